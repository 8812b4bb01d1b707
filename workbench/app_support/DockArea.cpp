/*
 * Docks a dialog into a widget and keeps it as large as the widget: docking and each later resize
 * both end in placeDialog, which does nothing until a dialog is set.
 */
#include "workbench/app_support/DockArea.h"

#include "platform/automation/Errors.h"
#include "platform/windowing/Twips.h"
#include "platform/windowing/WindowHandles.h"

#include <QResizeEvent>

namespace workbench {

DockArea::DockArea(QWidget* parent) : QWidget(parent) {}

bool DockArea::dock(IDialog* dialog)
{
    m_dialog.reset(dialog);
    if (!dialog) return false;
    ignore_failure(dialog->Dock(windowing::handleOf(this)));
    VARIANT_BOOL docked = VARIANT_FALSE;
    ignore_failure(dialog->get_IsDocked(&docked));
    const QList<QWidget*> placed = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    if (docked == VARIANT_FALSE || placed.isEmpty()) return false;
    // The size is read before placeDialog stretches the dialog over the area; afterwards the
    // design size would be lost as a minimum.
    setMinimumSize(placed.front()->size());
    ignore_failure(dialog->Show(0));
    placeDialog();
    return true;
}

void DockArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeDialog();
}

void DockArea::placeDialog()
{
    if (!m_dialog) return;
    const auto twips = [this](int pixels) { return static_cast<FLOAT>(windowing::pixelsToTwips(pixels, this)); };
    ignore_failure(m_dialog->Move(0, 0, twips(width()), twips(height())));
}

} // namespace workbench
