// A place in a host window that a docked dialog fills: the host hands the dialog this widget's
// window handle (IDialog Dock) and moves the dialog over the whole area (IDialog Move, in twips)
// whenever the area changes size. The area asks at least the size the docked control was made
// with, so that the control is shown at its design size.
#pragma once

#include "platform/automation/ComPtr.h"
#include "velmoVORN/host/HostContract.h"

#include <QWidget>

namespace workbench {

class DockArea : public QWidget {
public:
    explicit DockArea(QWidget* parent = nullptr);

    // Docks dialog here, shows it and lays it over the area; false when the dialog took no
    // window into the area.
    bool dock(IDialog* dialog);
    IDialog* dialog() const noexcept { return m_dialog.get(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeDialog();

    ComPtr<IDialog> m_dialog;
};

} // namespace workbench
