// Pictures of the test guide from a real guided sequence against the simulator: idle, running,
// with a failed row, on the MTI data page, with the abort question and with the calibration
// window. scripts/screenshots runs these at 100 % and 200 % into docs/images (in the language of
// $VELMO_PICTURE_LANGUAGE, English by default); each picture is also checked for what a person
// must be able to read on it.
#include "GuideFixture.h"

#include "velmoVORN/views/XVORNResultView.h"
#include "workbench/controls/CommandBar.h"

#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

QString pictureFolder()
{
    QString folder = qEnvironmentVariable("VELMO_TEST_PICTURES");
    if (folder.isEmpty()) folder = QDir::current().filePath(QStringLiteral("pictures"));
    QDir().mkpath(folder);
    return folder;
}

// "guide-idle-x1.png" at 100 %, "-x2" at 200 %.
void savePicture(QWidget* window, const char* name)
{
    const QString scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR")
                                                                       : QStringLiteral("1");
    const QString path = QDir(pictureFolder()).filePath(QStringLiteral("%1-x%2.png").arg(QLatin1String(name), scale));
    EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
}

// Every visible button shows its whole caption.
void expectWholeCaptions(QWidget* window)
{
    for (const QPushButton* button : window->findChildren<QPushButton*>()) {
        if (!button->isVisible() || button->text().isEmpty()) continue;
        const QString caption = QString(button->text()).remove(QLatin1Char('&'));
        const int picture = button->icon().isNull() ? 0 : button->iconSize().width();
        const int needed = button->fontMetrics().horizontalAdvance(caption) + picture;
        EXPECT_LE(needed, button->width()) << button->objectName().toStdString();
    }
}

class GuidePicturesTest : public GuideFixture {};

TEST_F(GuidePicturesTest, TheGuideThroughAGuidedSequence)
{
    // The earth bond reads 0.5 Ohm: 500 mOhm, over the example limit of 300.
    startTester({"--reading", "410=0.5"});
    chooseExampleStandard();
    const auto sequence = newSequence(100, u"Class I appliance");
    const auto earth = newTest(410, u"Protective earth - 10 A");
    // The unit the catalogue gives an earth test, in which its reading is recorded.
    ASSERT_EQ(earth->put_ExpectedUnits(Bstr(u"mOhm").get()), S_OK);
    const auto touch = newTest(610, u"Touch current - normal condition");
    const auto insulation = newTest(1010, u"Insulation resistance - 500 V");
    giveFamilyLimits(element(earth.get()), u"PE");
    giveFamilyLimits(element(touch.get()), u"ELC");
    giveFamilyLimits(element(insulation.get()), u"ISO");
    for (CVORNTestElement* t : {earth.get(), touch.get(), insulation.get()}) add(sequence.get(), element(t));

    bool runningSaved = false;
    m_script
        .then("FTestGuide",
              [&](QWidget* w) {
                  expectWholeCaptions(w);
                  savePicture(w, "guide-idle");
                  ModalScript::click(w, "cmd202");
              })
        .then(
            "FTestGuide",
            [&](QWidget* w) {
                savePicture(w, "guide-running");
                runningSaved = true;
            },
            [](QWidget* w) {
                // Running, with the first result in the list.
                const FTestGuide* g = guide(w);
                return g->Busy() && g->ResultView()->list()->topLevelItemCount() >= 1;
            })
        .then(
            "FTestGuide",
            [&](QWidget* w) {
                expectWholeCaptions(w);
                EXPECT_FALSE(toolbarOf(w)->findChild<QLabel*>(QStringLiteral("lblStatusWord"))->isHidden());
                savePicture(w, "guide-failed");
                auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("tabPages"));
                tabs->setCurrentIndex(1);
                QCoreApplication::processEvents();
                savePicture(w, "guide-mti-data");
                tabs->setCurrentIndex(0);
                ModalScript::click(w, "cmd101");
            },
            idleAfterRun)
        .then("FYesNoPrompt",
              [](QWidget* w) {
                  expectWholeCaptions(w);
                  savePicture(w, "guide-abort-question");
                  QTest::keyClick(w, Qt::Key_N);
              })
        .then("FTestGuide", [](QWidget* w) { ModalScript::click(w, "cmd900"); })
        .then("FCalibrateLeads",
              [](QWidget* w) {
                  expectWholeCaptions(w);
                  savePicture(w, "guide-calibration");
                  ModalScript::click(w, "cmdCancel");
              })
        .then(
            "FTestGuide", [](QWidget* w) { ModalScript::click(w, "cmd103"); },
            [](QWidget* w) { return !w->findChild<QDialog*>(QStringLiteral("FCalibrateLeads")); });
    perform(element(sequence.get()));
    EXPECT_TRUE(runningSaved);
    EXPECT_EQ(statusOf(element(earth.get())), 2);
    EXPECT_EQ(statusOf(element(sequence.get())), 2);
}

} // namespace
