// The never-shown window of the element setup dialog: it carries the dialog's one control until
// the host docks it, and passes the input focus on to it.
#pragma once

#include <QWidget>

#include <functional>

class ElementSetupWindow : public QWidget {
public:
    ElementSetupWindow();

    // Called when the window receives the input focus.
    void setFocusHandler(std::function<void()> handler) { m_focused = std::move(handler); }

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    std::function<void()> m_focused;
};
