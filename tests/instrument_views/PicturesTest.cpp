// The calibration window after a calibration and the tester data panel, rendered as a person sees
// them: every control of their design inside the window, none overlapping another where the
// design places them apart, and a picture to look at.
#include "LayoutCheck.h"
#include "TesterFixture.h"

#include "TesterHost.h"

#include "velmoVORN/instrument/FCalibrateLeads.h"
#include "velmoVORN/instrument/XVORNData.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

using PicturesTest = TesterFixture;

TEST_F(PicturesTest, CalibrationWindowAfterACalibration)
{
    // The simulator has to be on the tester's port before the click, because the calibration
    // starts from the button.
    startTester({"--reading", "410=0.125,0,Ohm"});
    FCalibrateLeads window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdCalibrate")), Qt::LeftButton);
    tester_host::unassignTesterPort();

    const QStringList windowControls{"lblTitle", "lblHlpTxt", "pboCalibData", "xpbProgress",
                                     "cmdCalibrate", "cmdSave",  "cmdCancel"};
    const QStringList frameControls{"Image2", "lblMTIType", "txtMTIType", "lblSerial", "txtSerial", "lblCalib",
                                    "shpBorder", "lblValue", "lblMilli", "lblOhm"};
    // The progress bar is hidden once the calibration is complete (it shows while calibrating).
    QStringList shown = windowControls + frameControls;
    // Only the check for missing controls leaves the bar out; it stays in windowControls for the
    // overlap check.
    shown.removeAll(QStringLiteral("xpbProgress"));
    // The checks are compared with an empty list, so a failure prints the entries that were
    // returned.
    EXPECT_EQ(layout_check::outsideOrMissing(&window, shown), QStringList());
    EXPECT_EQ(layout_check::overlapping(&window, windowControls), QStringList());
    const QStringList apart{"Image2", "lblMTIType", "txtMTIType", "lblSerial", "txtSerial", "lblCalib", "shpBorder"};
    EXPECT_EQ(layout_check::overlapping(&window, apart), QStringList());
    // The reading's labels are compared with one another and with lblCalib only. They are kept out
    // of the list above, which contains shpBorder.
    EXPECT_EQ(layout_check::overlapping(&window, {"lblValue", "lblMilli", "lblOhm", "lblCalib"}), QStringList());
    EXPECT_TRUE(layout_check::savePicture(&window, QStringLiteral("FCalibrateLeads")));
}

TEST_F(PicturesTest, CalibrationWindowWhileCalibrating)
{
    startTester({"--reading", "410=0.125,0,Ohm"});
    FCalibrateLeads window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bool saved = false;
    QStringList outside;
    // The timer is set before the click and can fire only when events are processed. The results
    // are checked straight after mouseClick returns, so the picture has to be taken while the
    // click is still being handled; otherwise saved stays false.
    QTimer::singleShot(0, &window, [&] {
        outside = layout_check::outsideOrMissing(&window, {"xpbProgress"});
        saved = layout_check::savePicture(&window, QStringLiteral("FCalibrateLeads-calibrating"));
    });
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdCalibrate")), Qt::LeftButton);
    EXPECT_TRUE(saved);
    EXPECT_EQ(outside, QStringList());
}

TEST_F(PicturesTest, TesterDataPanel)
{
    // Stored before useTester, which selects the serial number together with its stored value, so
    // the panel has a calibration value to show.
    store().setValue(calibrationKey, "SIM00001", std::int32_t{125});
    useTester(u"SIM00001", u"1.00");
    QWidget window;
    PlugInControl control = XVORNData::create(&window);
    ASSERT_TRUE(control);
    // The window gets exactly the panel's size, so a control that reaches past the panel's edge
    // also lies outside the window and is reported.
    window.resize(control.widget->size());
    query_class<XVORNData>(control.object.get())->Initialize(nullptr, nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QStringList controls{"lblTitle", "lblMTIType", "txtMTIType", "lblSerial", "cboSerial",
                               "lblFWver", "txtFwVer",  "lblCalib",   "txtCalib"};
    EXPECT_EQ(layout_check::outsideOrMissing(&window, controls), QStringList());
    EXPECT_EQ(layout_check::overlapping(&window, controls), QStringList());
    EXPECT_TRUE(layout_check::savePicture(&window, QStringLiteral("XVORNData")));
}

} // namespace
