// The station's page of a device's record (the tab "Device"): every field of the record
// (lbl_<field>), its last verdict (lblLastVerdict) and when its retest is due (lblDue), with
// Start (btnStart: the device's procedure in the guide windows) and Edit (btnEdit).
#pragma once

#include "workbench/history/DeviceRecord.h"
#include "workbench/history/StoredRun.h"

#include <QDate>
#include <QWidget>

#include <map>
#include <vector>

class QLabel;
class QPushButton;

namespace workbench::station {

class DevicePage : public QWidget {
    Q_OBJECT

public:
    explicit DevicePage(QWidget* parent = nullptr);

    // `runs` newest first.
    void showDevice(const history::DeviceRecord& device, const std::vector<history::StoredRun>& runs, const QDate& today);
    void clear();

    QPushButton* startButton() const { return m_start; }
    QPushButton* editButton() const { return m_edit; }

    // The day the retest of a device with `runs` (newest first) is due; invalid: never tested.
    static QDate dueOf(const history::DeviceRecord& device, const std::vector<history::StoredRun>& runs);

private:
    std::map<QString, QLabel*> m_fields;
    QLabel* m_title = nullptr;
    QLabel* m_lastVerdict = nullptr;
    QLabel* m_due = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_edit = nullptr;
};

} // namespace workbench::station
