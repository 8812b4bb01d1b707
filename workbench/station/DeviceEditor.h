// The editor of a device's record (FDeviceEditor): one control a field of the history's device,
// each named "edt_" and the field's stored name (edt_id, edt_serial_number, ..., edt_notes). Save
// checks every field as the register does and hands the record to the caller's `save`, which
// stores it and answers what went wrong (empty: stored); the editor then closes, else it shows
// the problem (lblProblem) and stays open. The id of a device that is there cannot be changed.
#pragma once

#include "workbench/history/DeviceRecord.h"

#include <QDialog>

#include <functional>
#include <map>

class QLabel;
class QWidget;

namespace workbench::station {

class DeviceEditor : public QDialog {
    Q_OBJECT

public:
    using Save = std::function<QString(const history::DeviceRecord&)>;

    // `device` as it is (adding: only the id, or nothing); `adding` lets its id be typed.
    DeviceEditor(const history::DeviceRecord& device, bool adding, Save save, QWidget* parent = nullptr);

    // The record as stored by the last successful Save.
    const history::DeviceRecord& device() const { return m_device; }

private:
    QWidget* fieldControl(const QString& field);
    QString fieldText(const QString& field) const;
    void setFieldText(const QString& field, const QString& text);
    void save();

    history::DeviceRecord m_device;
    Save m_save;
    std::map<QString, QWidget*> m_controls;
    QLabel* m_problem = nullptr;
};

} // namespace workbench::station
