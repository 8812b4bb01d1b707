// The station window (FStation), where a technician starts from: the worklist of the devices due
// (tblWorklist, as `velmo due` orders them; chkAllDevices lists every device) with search as you
// type (edtSearch); the scan field (edtScan), which has the focus whenever nothing else needs it,
// for a barcode scanner that types the asset number and Enter: a known device opens, an unknown one
// is offered to be added (lblMessage, btnAddScanned); the technician's name (edtTechnician,
// remembered for the account); the open device's record (tab "Device": DevicePage) and history
// (tab "History": HistoryPage), the editor of a record (btnAddDevice, btnEdit: DeviceEditor).
//
// Start (btnStart) performs the device's procedure as `velmo run --device ID --technician NAME`
// does, with this window's --database and --simulate: the same run engine in this process, the
// guide windows over this one, the same results and history, and an HTML report beside the
// results file in the runs folder. At its end the summary window (RunSummaryView) shows the run;
// its Next device comes back to the worklist with the scan field focused. A run that is refused
// before it begins says why in lblMessage.
#pragma once

#include "workbench/history/DeviceRecord.h"
#include "workbench/history/ResultsDatabase.h"
#include "workbench/station/StationOptions.h"

#include <QMainWindow>

#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace workbench {
struct RunRecord;
}

namespace workbench::station {

class DevicePage;
class DueListModel;
class HistoryPage;

class StationWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit StationWindow(StationOptions options, QWidget* parent = nullptr);
    ~StationWindow() override;

    // The device open; nothing when none is.
    const std::optional<history::DeviceRecord>& currentDevice() const { return m_current; }
    const DueListModel& worklist() const { return *m_model; }
    // Reads the worklist from the history again.
    void reload();
    // Opens the device `id` of the register; false when the register holds none.
    bool openDevice(const QString& id);

    // Where the account's technician name is kept in the registry store.
    static constexpr const char* kSettingsKey = "HKEY_CURRENT_USER\\Software\\Tarvo\\velmo\\Station";
    static constexpr const char* kTechnicianValue = "Technician";

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void scanned();
    void offerToAdd(const QString& id);
    void addDevice(const QString& id);
    void editDevice();
    QString storeDevice(const history::DeviceRecord& device, bool adding);
    void start();
    void showSummary(const RunRecord& record, const QString& report);
    void nextDevice();
    void chooseFromWorklist();
    void say(const QString& text, bool problem);
    void focusScan();
    void rememberTechnician();
    static QString rememberedTechnician();

    StationOptions m_options;
    std::unique_ptr<history::ResultsDatabase> m_database;
    DueListModel* m_model = nullptr;
    QLineEdit* m_scan = nullptr;
    QLineEdit* m_technician = nullptr;
    QLineEdit* m_search = nullptr;
    QCheckBox* m_all = nullptr;
    QTableView* m_list = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_addScanned = nullptr;
    QString m_unknownId;
    QTabWidget* m_tabs = nullptr;
    DevicePage* m_devicePage = nullptr;
    HistoryPage* m_historyPage = nullptr;
    std::optional<history::DeviceRecord> m_current;
    bool m_running = false;
    bool m_opening = false;
};

} // namespace workbench::station
