/*
 * Filters a widget's events through a handler: a true answer stops the event before the widget,
 * while an empty handler or another object falls through to QObject.
 */
#include "velmoVORN/common/EventHook.h"

EventHook* EventHook::install(QObject* watched, Handler handler)
{
    if (!watched) return nullptr;
    return new EventHook(watched, std::move(handler)); // owned by watched
}

EventHook::EventHook(QObject* watched, Handler handler) : QObject(watched), m_handler(std::move(handler))
{
    watched->installEventFilter(this);
}

bool EventHook::eventFilter(QObject* watched, QEvent* event)
{
    if (m_handler && watched == parent() && m_handler(event)) return true;
    return QObject::eventFilter(watched, event);
}
