// The window of a plug-in control (PlugInControl.h): a plain widget that keeps its control object
// alive while it exists and tells the control when it is resized, so that the control applies its
// layout rule.
#pragma once

#include "platform/automation/ComPtr.h"
#include "platform/automation/Interfaces.h"

#include <QWidget>

#include <functional>

class ControlWidget : public QWidget {
public:
    // parent: the window the control is created in; object: the control, referenced until this
    // widget is destroyed.
    ControlWidget(QWidget* parent, IUnknown* object);
    ~ControlWidget() override;

    // Called after every resize with the new inner size in pixels.
    void setResizeHandler(std::function<void(QSize)> handler) { m_resized = std::move(handler); }
    // Called when the widget itself receives the input focus (it passes it on to a part of it).
    void setFocusHandler(std::function<void()> handler) { m_focused = std::move(handler); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    ComPtr<IUnknown> m_object;
    std::function<void(QSize)> m_resized;
    std::function<void()> m_focused;
};
