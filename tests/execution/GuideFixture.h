// The guided performance against the simulator: a tester on a pseudo-terminal assigned to the
// plug-in's device, a host setup, tests and sequences made as the catalogue makes them, and a
// scripted person at the keyboard.
#pragma once

#include "ModalScript.h"
#include "QtPrinters.h"
#include "SimulatorProcess.h"

#include "platform/automation/ComPtr.h"
#include "velmoVORN/execution/CVORNSequence.h"
#include "velmoVORN/execution/CVORNTestElement.h"
#include "velmoVORN/views/FTestGuide.h"
#include "workbench/controls/CommandBar.h"
#include "workbench/framework/TestSetup.h"

#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

class GuideFixture : public testing::Test {
public:
    // The window's parts by their object names, as a person finds them.
    static workbench::CommandBar* toolbarOf(QWidget* window);
    static QPushButton* command(QWidget* window, int id);
    // The status word the toolbar shows; empty while it shows none.
    static QString statusWord(QWidget* window);
    // The names in the result list, top to bottom.
    static QStringList rowNames(QWidget* window);

protected:
    void SetUp() override;
    void TearDown() override;

    void startTester(const QStringList& options = {});
    // A new setup for the next case; the old one lets go of the elements it was told were done
    // (each of which holds the setup).
    void newSetup();
    // The commands the tester received, in order, each once however often it was sent.
    QStringList received() const;

    static ComPtr<CVORNTestElement> newTest(LONG testId, const char16_t* name = nullptr);
    static ComPtr<CVORNSequence> newSequence(LONG testId, const char16_t* name = nullptr);
    static void add(CVORNSequence* sequence, ITestElement* child);
    static ITestElement* element(CVORNTestElement* test) { return test->interface<ITestElement>(); }
    static ITestElement* element(CVORNSequence* sequence) { return sequence->interface<ITestElement>(); }
    // The status of the element's result; nothing when it has none.
    static std::optional<LONG> statusOf(ITestElement* element);
    // The run judges by the example standard "EN 62353"; the element gets the example limits of
    // its family ("PE", "ISO", ...).
    void chooseExampleStandard();
    static void giveFamilyLimits(ITestElement* element, std::u16string_view family);

    // The guide window a step acts on.
    static FTestGuide* guide(QWidget* window) { return qobject_cast<FTestGuide*>(window); }
    // A step condition: the guide is idle and its toolbar has left the run state 1.
    static bool idleAfterRun(QWidget* window);

    // Performs the element with the setup while the script acts; fails when steps are left.
    void perform(ITestElement* element);

    QTemporaryDir m_folder;
    std::optional<SimulatorProcess> m_tester;
    ComPtr<workbench::TestSetup> m_setup = make<workbench::TestSetup>();
    ModalScript m_script;
};
