#include "velmoVORN/common/ControlWidget.h"

#include <QFocusEvent>
#include <QResizeEvent>

ControlWidget::ControlWidget(QWidget* parent, IUnknown* object) : QWidget(parent), m_object(object)
{
    // The control takes the focus only to pass it on.
    setFocusPolicy(Qt::StrongFocus);
}

ControlWidget::~ControlWidget()
{
    // The handlers may capture the control; drop them before the last reference to it.
    m_resized = nullptr;
    m_focused = nullptr;
}

void ControlWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_resized) m_resized(event->size());
}

void ControlWidget::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (m_focused) m_focused();
}
