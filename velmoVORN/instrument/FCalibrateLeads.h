// The modal window in which the user measures the resistance of the tester's test lead (the
// tester's test 410, lead code 0, with the enclosure clip on the ground of the tester's own power
// socket) and stores it, in milliohm, as the calibration value of a tester serial number. The
// test guide creates it, shows it with exec() as the guide's child, reads Cancelled afterwards
// and deletes it.
//
// States: loaded (Calibrate enabled, Save disabled), calibrating (both disabled, Cancel stays
// enabled), calibrated (a valid reading shown: Save enabled while a serial number is entered),
// not calibrated (over range or no reading: Save disabled), closed (Save & Close or Cancel hid
// the window, which ends exec()).
//
// The tester's port is free once the window is hidden: Save & Close is offered while the session
// still leaves remote mode, and Cancel while it measures, so a click then leaves the window shown
// (every button disabled, the progress bar telling why) until the session has ended and closed
// the port; a Cancel during the measurement stops it at the tester's next reply. Otherwise the
// window's owner, or a run started right after it, would find the port still held. For the same
// reason a Calibrate click while the last session ends starts the next one after it.
#pragma once

#include "platform/automation/ComPtr.h"
#include "platform/automation/Variant.h"
#include "velmoVORN/host/HostServices.h"
#include "velmoVORN/instrument/CVORNInstrument.h"

#include <QDialog>
#include <QPointer>

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

class FCalibrateLeads : public QDialog {
public:
    static constexpr std::int16_t CalibrationTest = 410;
    static constexpr std::int16_t CalibrationLeadCode = 0;

    // Loads the window: captions translated, the shared tester data shown.
    explicit FCalibrateLeads(QWidget* parent = nullptr);
    ~FCalibrateLeads() override;

    // True when the window was left with Cancel (or closed without saving).
    bool Cancelled() const noexcept { return m_cancelled; }
    bool calibrated() const noexcept { return m_calibrated; }

    // Escape and the window's close button cancel.
    void reject() override;

private:
    void build();
    void Form_Load();
    void cmdCalibrate_Click();
    // One session: the measurement, the buttons offered again, the end of the session.
    void calibrate();
    void cmdSave_Click();
    void cmdCancel_Click();
    // Ends the window with that outcome now, or once the running session has ended.
    void leave(bool cancelled);
    void txtSerial_Change();
    void mVTI_GotMtiData(CVORNInstrument::ReplyItems& avData);
    void mVTI_ResultReceived(LONG& ecsCommsState, SHORT iTestNo);

    void showProgress(bool show, std::u16string_view key);
    void setLocked(QLineEdit* field, bool locked);
    void enableSave();
    // Stores the shown value for the entered serial number; false (after telling the user) when
    // it could not be stored.
    bool storeCalibration();

    bool m_calibrated = false;
    bool m_cancelled = false;
    // Save & Close or Cancel was clicked while a session was running: the window ends with it.
    bool m_leaving = false;
    // Calibrate was clicked again while the last session was ending.
    bool m_calibrateAgain = false;
    std::optional<std::vector<Variant>> m_testerIdentity;
    ComPtr<CVORNInstrument> mVTI;
    CVORNInstrument::Subscription m_subscription;
    ComPtr<XTgProgressBar> xpbProgress;

    QPointer<QLabel> lblValue;
    QPointer<QLineEdit> txtMTIType;
    QPointer<QLineEdit> txtSerial;
    QPointer<QPushButton> cmdCalibrate;
    QPointer<QPushButton> cmdSave;
    QPointer<QPushButton> cmdCancel;
};
