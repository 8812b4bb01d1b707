// Lets a control that is no QObject hear the events of one of its widgets: the hook is a child of
// the watched widget (it goes with it) and hands every event to its handler before the widget
// sees it. The handler answers true to take the event away from the widget.
#pragma once

#include <QObject>

#include <functional>

class QEvent;

class EventHook : public QObject {
public:
    using Handler = std::function<bool(QEvent* event)>;

    // Installs a new hook on watched; it is owned by watched.
    static EventHook* install(QObject* watched, Handler handler);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EventHook(QObject* watched, Handler handler);

    Handler m_handler;
};
