// The device editor as the station opens it: what the register refuses is said in the editor,
// which stays open with what was typed; a record that is taken is stored and shown at once, and the
// id of a device that is there cannot be changed.
#include "ModalScript.h"
#include "StationFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace workbench;

namespace {

// Adds nothing to the fixture; it gives the suite its own name.
class DeviceEditorTest : public StationFixture {};

// Runs two rounds on one station window: four ids the register refuses, then an edit of the device
// stored beforehand. The editor is modal, so its checks sit in scripts registered before the click
// that opens it; the click returns once the editor has closed.
TEST_F(DeviceEditorTest, WhatTheRegisterRefusesIsSaidAndTheEditorStaysOpen)
{
    {
        history::DeviceRecord there;
        there.id = QStringLiteral("INV-1");
        database()->addDevice(there);
    }
    // The problem is matched as a part of the label's text, so the editor may say more around it.
    struct Case {
        const char* name;
        const char* id;
        const char* problem;
    };
    const Case cases[] = {
        {"TheIdIsThere", "INV-1", "the device \"INV-1\" is there already"},
        {"NoId", "", "the device's id is empty"},
        {"BlankAtTheEnd", "INV-2 ", "begins or ends with a blank"},
        {"Tab", "INV\t3", "id holds a tab"},
    };
    auto window = openStation();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool answered = false;
        ModalScript watch;
        watch.then(QStringLiteral("FDeviceEditor"), [&](QWidget* editor) {
            answered = true;
            child<QLineEdit>(editor, "edt_id")->setText(QString::fromUtf8(c.id));
            QTest::mouseClick(child<QPushButton>(editor, "btnSave"), Qt::LeftButton);
            auto* problem = child<QLabel>(editor, "lblProblem");
            EXPECT_TRUE(editor->isVisible()) << "stays open";
            EXPECT_TRUE(problem->isVisible() && problem->text().contains(QString::fromUtf8(c.problem))) << problem->text().toStdString();
            // The refused editor is still open here; Cancel closes it so that the click on
            // btnAddDevice can return and the next case can start.
            QTest::mouseClick(child<QPushButton>(editor, "btnCancel"), Qt::LeftButton);
        });
        QTest::mouseClick(child<QPushButton>(window.get(), "btnAddDevice"), Qt::LeftButton);
        // The expectations above live inside the script, so without this check a case whose editor
        // never opened would pass unnoticed.
        EXPECT_TRUE(answered);
    }
    // The one device left is INV-1 from the start of the test.
    EXPECT_EQ(database()->devices().size(), 1u) << "nothing refused was stored";

    ASSERT_TRUE(window->openDevice(QStringLiteral("INV-1")));
    ModalScript watch;
    watch.then(QStringLiteral("FDeviceEditor"), [&](QWidget* editor) {
        EXPECT_FALSE(child<QLineEdit>(editor, "edt_id")->isEnabled()) << "a device's id stays";
        child<QLineEdit>(editor, "edt_location")->setText(QStringLiteral("ICU 3"));
        QTest::mouseClick(child<QPushButton>(editor, "btnSave"), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(window.get(), "btnEdit"), Qt::LeftButton);
    // The label shows that the open window was refreshed, the next line that a database opened
    // anew holds the change.
    EXPECT_EQ(child<QLabel>(window.get(), "lbl_location")->text(), u"ICU 3");
    EXPECT_EQ(database()->device(QStringLiteral("INV-1"))->location, u"ICU 3");
}

} // namespace
