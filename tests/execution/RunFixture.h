// The set-up of a test or sequence run against vorn-sim on a pseudo-terminal: the simulator with
// its frame log, the tester's port assigned, the workbench's run setup with a standard selected
// from the example standards, a guide window that records what the tests ask of it, and a person
// who reads every pretest prompt and clicks OK.
#pragma once

#include "ModalScript.h"
#include "QtPrinters.h"
#include "SimulatorProcess.h"

#include "platform/automation/ComPtr.h"
#include "velmoVORN/common/CVORNGuideLink.h"
#include "velmoVORN/common/IVORNGuide.h"
#include "velmoVORN/execution/CVORNSequence.h"
#include "velmoVORN/execution/CVORNTestElement.h"
#include "workbench/framework/TestSetup.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

// The guide side of a run: "ShowResult <test ID>" and "RefreshMtiData", in order; a hook may act
// on each call (as a person clicking Stop would).
class RecordingGuide : public IVORNGuide {
public:
    void ShowResult(ITestElement* iteTest) override;
    void RefreshMtiData() override;
    void Hide() override;
    QWidget* Window() override { return nullptr; }

    QStringList calls;
    std::function<void(const QString& call)> hook;
};

class RunFixture : public ::testing::Test {
protected:
    static constexpr const char* kStandard = "EN 62353";

    RunFixture();
    void SetUp() override;
    void TearDown() override;

    // Starts the simulator with options and assigns its port to the tester.
    void startTester(const QStringList& options = {});
    // The commands the simulator received (each once however often it was sent), once it logged at least count of them (or after 2 s).
    QStringList received(qsizetype count = 0) const;
    // Every frame the simulator received, retransmissions too, once it logged at least count.
    QStringList transmissions(qsizetype count) const;
    // The texts of the pretest prompts the person closed, in order.
    const QStringList& prompts() const noexcept { return m_prompts; }

    // A new test or sequence with the example limits of its family (the family's limits for a test
    // of a family in the example standards; none otherwise).
    ComPtr<CVORNTestElement> newTest(LONG testId, std::u16string_view expectedUnits = u"");
    ComPtr<CVORNSequence> newSequence(LONG testId);
    // Gives element the limits of the example family.
    static void giveFamilyLimits(ITestElement* element, std::u16string_view family);

    // Runs element through IVORNTest as its guide window does: standalone, with the setup and, when
    // withGuide, the recording guide; afterwards the element lets go of them.
    template <class Element>
    void runStandalone(Element& element, bool withGuide = true)
    {
        element.SetSetup(ComPtr<ITestSetup>(setup.get()));
        if (withGuide) element.SetTestGuide(link);
        element.SetStandalone(true);
        EXPECT_EQ(element.RunTest(), S_OK);
        element.SetStandalone(false);
        EXPECT_EQ(element.ResetAutoRun(), S_OK);
    }

    // What the element's result holds: status (-1 without a result), value and unit of its
    // measurement (nothing without one).
    struct Recorded {
        LONG status = -1;
        std::optional<double> value;
        QString valueText;
        QString unit;
        QString flags;
        LONG mtiId = 0;
        QString serviceLetter;
    };
    static Recorded recorded(ITestElement* element);
    // The element saved with save mode 2 (results), as XML text.
    static std::string savedResults(ITestElement* element);
    // The test identifiers of the elements the setup was told were done, in order.
    QStringList elementsDone() const;

    // The causes the plug-in reports to the host's error service: markCauses() notes where the
    // test's own begin; causes(code) gives those of that code reported since, in order, as
    // "<source>: <description>" ("VORN test 600: 1 of 2 tests was not measured").
    static void markCauses();
    static QStringList causes(HRESULT code);

    QTemporaryDir m_folder;
    std::optional<SimulatorProcess> m_tester;
    ComPtr<workbench::TestSetup> setup;
    RecordingGuide guide;
    ComPtr<CVORNGuideLink> link;
    ModalScript person;

private:
    QStringList m_prompts;
};
