// The tester data panel of the test guide's "MTI Data" page: type, serial number, firmware version
// and lead calibration value of a tester. It shows the tester recorded with a result when the
// result names an instrument of the run, otherwise the shared tester data (TesterData), and lets
// the user choose or enter the serial number of the tester in use, which makes that tester
// current with its stored calibration value.
//
// A control of the plug-in (PlugInControl.h): its window is one ControlWidget that keeps it alive;
// the guide's content pane shows the page through the window handle.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/common/PlugInControl.h"
#include "velmoVORN/host/FrameworkObjects.h"
#include "velmoVORN/host/HostContract.h"

#include <QPointer>

class ControlWidget;
class QComboBox;
class QLineEdit;

class XVORNData : public ComObject<XVORNData, IDispatch> {
public:
    static constexpr GUID class_id = make_guid("6F2D8B1E-7A43-4C95-B0E8-3D5A9C1F7E24");

    // The panel made inside parent (PlugInControl.h).
    static PlugInControl create(QWidget* parent);

    // The panel's background colour, 0x00BBGGRR or a system colour (0x80000000 | index).
    LONG BackColor() const noexcept { return m_backColor; }
    void BackColor(LONG colour);
    // The panel's window handle; 0 once the window is gone.
    LONG hWnd() const;
    // Shows the shared tester data and repaints.
    void Refresh();
    // Lists the serial numbers that have a stored calibration value, and shows the tester
    // recorded with ird in the run of its when ird has been run, else the shared tester data.
    void Initialize(IResultData* ird, ITestSetup* its);

    QWidget* widget() const noexcept;

    XVORNData() = default;

protected:
    ~XVORNData() override = default;

private:
    void build(QWidget* parent);
    void fillSerialList();
    void showSharedData();
    bool showRecordedTester(IResultData* ird, ITestSetup* its);
    // An entry chosen from the list.
    void serialChosen(int index);
    // The serial number field lost the focus.
    void serialLeft();

    QPointer<ControlWidget> m_widget;
    QPointer<QLineEdit> txtMTIType;
    QPointer<QComboBox> cboSerial;
    QPointer<QLineEdit> txtFwVer;
    QPointer<QLineEdit> txtCalib;
    LONG m_backColor = static_cast<LONG>(0x8000000Fu);
};
