/*
 * Finds buttons by object name below a window and tells whether they can be used; a null window or
 * a missing button counts as not offered.
 */
#include "workbench/run/GuideControls.h"

#include <QAbstractButton>
#include <QWidget>

namespace workbench {

namespace {

bool offered(const QAbstractButton* button)
{
    // isVisibleTo asks about the button within its window, so a hidden panel around it counts, but
    // a window not shown yet does not.
    return button && button->isVisibleTo(button->window()) && button->isEnabled();
}

} // namespace

QAbstractButton* GuideControls::command(QWidget* window, ToolbarCommand id)
{
    return window ? window->findChild<QAbstractButton*>(QStringLiteral("cmd%1").arg(contractValue(id))) : nullptr;
}

bool GuideControls::commandReady(QWidget* window, ToolbarCommand id)
{
    return offered(command(window, id));
}

QAbstractButton* GuideControls::button(QWidget* window, const QString& name)
{
    return window ? window->findChild<QAbstractButton*>(name) : nullptr;
}

bool GuideControls::buttonReady(QWidget* window, const QString& name)
{
    return offered(button(window, name));
}

bool GuideControls::running(QWidget* guide)
{
    // While both or neither are offered, the guide does not count as running.
    return commandReady(guide, ToolbarCommand::Stop) && !commandReady(guide, ToolbarCommand::Run);
}

} // namespace workbench
