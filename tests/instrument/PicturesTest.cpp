// The calibration window after a calibration and the tester data panel, rendered as a person sees
// them: every control of their design inside the window, none overlapping another where the
// design places them apart, and a picture to look at.
#include "LayoutCheck.h"
#include "TesterFixture.h"

#include "TesterHost.h"

#include "velmoVORN/instrument/FCalibrateLeads.h"
#include "velmoVORN/instrument/XVORNData.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRawFont>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

using PicturesTest = TesterFixture;

TEST_F(PicturesTest, CalibrationWindowAfterACalibration)
{
    // The simulated reading of 0.125 Ohm is what the window shows as 125 with the prefix m.
    startTester({"--reading", "410=0.125,0,Ohm"});
    FCalibrateLeads window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The calibration runs to its end inside this click, so the port can be released and the
    // finished window examined right afterwards.
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdCalibrate")), Qt::LeftButton);
    tester_host::unassignTesterPort();

    const QStringList windowControls{"lblTitle", "lblHlpTxt", "pboCalibData", "xpbProgress",
                                     "cmdCalibrate", "cmdSave",  "cmdCancel"};
    const QStringList frameControls{"Image2", "lblMTIType", "txtMTIType", "lblSerial", "txtSerial", "lblCalib",
                                    "shpBorder", "lblValue", "lblMilli", "lblOhm"};
    // The progress bar is hidden once the calibration is complete (it shows while calibrating).
    QStringList shown = windowControls + frameControls;
    // Only the check for missing controls skips the progress bar; it stays in windowControls for
    // the overlap check.
    shown.removeAll(QStringLiteral("xpbProgress"));
    EXPECT_EQ(layout_check::outsideOrMissing(&window, shown), QStringList());
    EXPECT_EQ(layout_check::overlapping(&window, windowControls), QStringList());
    // Overlaps are checked in groups because not all controls have to be apart. No group pairs
    // shpBorder with lblValue, lblMilli or lblOhm, so the border may enclose them.
    const QStringList apart{"Image2", "lblMTIType", "txtMTIType", "lblSerial", "txtSerial", "lblCalib", "shpBorder"};
    EXPECT_EQ(layout_check::overlapping(&window, apart), QStringList());
    EXPECT_EQ(layout_check::overlapping(&window, {"lblValue", "lblMilli", "lblOhm", "lblCalib"}), QStringList());
    EXPECT_TRUE(layout_check::savePicture(&window, QStringLiteral("FCalibrateLeads")));
}

// Pixels that are not the label's background.
int inkedPixels(const QImage& image, const QColor& background)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != background) ++count;
    return count;
}

TEST_F(PicturesTest, TheOhmSignIsDrawnWhereverSymbolResolves)
{
    constexpr char16_t ohmSign = u'\u2126';
    // Where fontconfig gives "Symbol" a symbol-encoded font (fonts-urw-base35, which ghostscript
    // brings in), that font has no U+2126: a label in it would read "125 m".
    QFont symbol(QStringLiteral("Symbol"));
    const bool symbolHasTheSign = QRawFont::fromFont(symbol).supportsCharacter(QChar(ohmSign));
    // The properties go into the test report, where they tell which font situation a given machine
    // exercised.
    RecordProperty("SymbolResolvesTo", QFontInfo(symbol).family().toStdString());
    RecordProperty("SymbolHasTheOhmSign", symbolHasTheSign ? "yes" : "no");

    startTester({"--reading", "410=0.125,0,Ohm"});
    FCalibrateLeads window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdCalibrate")), Qt::LeftButton);
    tester_host::unassignTesterPort();
    // These are preconditions: without a completed calibration the label with the sign would prove
    // nothing.
    ASSERT_EQ(window.findChild<QLabel*>(QStringLiteral("lblValue"))->text(), QStringLiteral("125"));
    ASSERT_EQ(window.findChild<QLabel*>(QStringLiteral("lblMilli"))->text(), QStringLiteral("m"));

    auto* ohm = window.findChild<QLabel*>(QStringLiteral("lblOhm"));
    ASSERT_NE(ohm, nullptr);
    EXPECT_EQ(ohm->text(), QString(QChar(ohmSign)));
    // QRawFont looks at the font actually resolved, so this fails if the label's font lacks the
    // glyph, even when its text is right.
    EXPECT_TRUE(QRawFont::fromFont(ohm->font()).supportsCharacter(QChar(ohmSign))) << QFontInfo(ohm->font()).family().toStdString();
    EXPECT_EQ(QFontInfo(ohm->font()).pointSize(), 18);
    EXPECT_TRUE(ohm->font().bold());
    // The family is fixed only where Symbol can draw the sign; elsewhere any family that has the
    // glyph will do.
    if (symbolHasTheSign) {
        EXPECT_EQ(ohm->font().family(), QStringLiteral("Symbol"));
    }

    // The sign as drawn, against the same label without it.
    QCoreApplication::processEvents();
    const QImage withSign = ohm->grab().toImage();
    const QString sign = ohm->text();
    ohm->clear();
    const QImage without = ohm->grab().toImage();
    ohm->setText(sign);
    // Clearing the text could let the label shrink, and pixel counts compare fairly only between
    // images of equal size.
    ASSERT_EQ(withSign.size(), without.size());
    const QColor background = without.pixelColor(0, 0);
    // The corner pixel stands for the background only if the cleared label is one flat colour,
    // which a count of 0 confirms.
    EXPECT_EQ(inkedPixels(without, background), 0);
    // More than a fiftieth of the area must be inked: a label of 40 by 30 pixels has 1200, so at
    // least 25 must differ.
    EXPECT_GT(inkedPixels(withSign, background), withSign.width() * withSign.height() / 50);
}

TEST_F(PicturesTest, CalibrationWindowWhileCalibrating)
{
    startTester({"--reading", "410=0.125,0,Ohm"});
    FCalibrateLeads window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bool saved = false;
    QStringList outside;
    // The timer is queued before the click and fires when the calibration first lets events run,
    // while the progress bar is showing. The click returns only afterwards, so the captured locals
    // are still alive. If no events ran during the calibration, saved would stay false and the
    // test would fail.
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
    // Stored before useTester, so that selecting the serial number can find 125.
    store().setValue(calibrationKey, "SIM00001", std::int32_t{125});
    useTester(u"SIM00001", u"1.00");
    QWidget window;
    PlugInControl control = XVORNData::create(&window);
    ASSERT_TRUE(control);
    // The window takes exactly the panel's size, so a control reaching beyond the panel is
    // reported as outside.
    window.resize(control.widget->size());
    query_class<XVORNData>(control.object.get())->Initialize(nullptr, nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QStringList controls{"lblTitle", "lblMTIType", "txtMTIType", "lblSerial", "cboSerial",
                               "lblFWver", "txtFwVer",  "lblCalib",   "txtCalib"};
    EXPECT_EQ(layout_check::outsideOrMissing(&window, controls), QStringList());
    // Unlike in the calibration window, all nine controls must be clear of one another, so one
    // list serves both checks.
    EXPECT_EQ(layout_check::overlapping(&window, controls), QStringList());
    EXPECT_TRUE(layout_check::savePicture(&window, QStringLiteral("XVORNData")));
}

} // namespace
