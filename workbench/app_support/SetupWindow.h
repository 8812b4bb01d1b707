// The host's element setup window for a stored test or sequence (velmo setup): the dialogs of
// its configuration, its limits and (when it has one) its result, docked side by side, each in a
// titled pane, and Save and Close buttons. Every change the dialogs make goes straight into the
// element; a change they tell the window's callback ("Change") is shown in the status line until
// Save writes the element back to its file (its template part, and its result when the file held
// one). Closing the window unloads the dialogs.
#pragma once

#include "platform/automation/ComPtr.h"
#include "velmoVORN/host/HostContract.h"

#include <QString>
#include <QWidget>

#include <vector>

class QLabel;

namespace workbench {

class DockArea;
class SetupCallBack;

class SetupWindow : public QWidget {
public:
    // The panes, in their order; each pane's dock area is named after it ("pnlConfiguration", ...).
    enum Pane { ConfigurationPane, LimitsPane, ResultPane };

    // element: the loaded element; path: its file; storesResult: whether Save writes the result.
    SetupWindow(ITestElement* element, QString path, bool storesResult);
    ~SetupWindow() override;

    // The dock area of a pane; null when the element offers no dialog for it.
    DockArea* dockArea(Pane pane) const;
    // The titled box around a pane's dock area; null as above.
    QWidget* paneBox(Pane pane) const;
    // Writes the element to its file; false (and the reason in the status line) on failure.
    bool save();

private:
    void addPane(QWidget* row, Pane pane, ComPtr<IDialog> dialog);
    QString text(const char* key, const QStringList& arguments = {}) const;

    ComPtr<ITestElement> m_element;
    QString m_path;
    bool m_storesResult;
    std::vector<DockArea*> m_areas;
    QLabel* m_status = nullptr;
    ComPtr<SetupCallBack> m_callBack;
};

} // namespace workbench
