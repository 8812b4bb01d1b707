// The window in which a VORN test or sequence is run (the test guide). A test or sequence asked to
// Perform creates it (load), calls Initialize with itself and the host's setup, shows it modally
// without an owner and deletes it (unload) when the modal display has ended: when a navigation
// command made it invisible, or when the user closed it.
//
// Its four controls: the host's toolbar xtbToolbar along the bottom edge, the host's content pane
// xtwWizard above it, the result list xrvResultView (handed to the pane) and the tester data panel
// xstShowMTI (the pane's page "MTI Data"). Every toolbar command becomes a call of the test's
// run-control interface (IVORNTest) or one of the window's procedures: run, stop, calibrate.
//
// While a run waits for the tester the window keeps handling its events: the click handler is
// entered again; the busy flag guards only the run command. Closing the window during a run asks
// the test to stop; the run ends at the tester's next reply and the modal display after it.
//
// The tests reach the window through its link (Link(), a CVORNGuideLink), which the window cuts
// when it unloads.
#pragma once

#include "platform/automation/ComPtr.h"
#include "velmoVORN/common/IVORNGuide.h"
#include "velmoVORN/common/PlugInControl.h"
#include "velmoVORN/host/HostServices.h"
#include "velmoVORN/host/VORNTest.h"

#include <QDialog>

class CVORNGuideLink;
class TestGuideEvents;
class XVORNData;
class XVORNResultView;

class FTestGuide : public QDialog, public IVORNGuide {
    Q_OBJECT

public:
    // Design geometry of the client area and the controls, in twips.
    static constexpr int kClientWidth = 8880;
    static constexpr int kClientHeight = 5595;

    // Load: the controls are made and the window icon set.
    FTestGuide();
    // Unload: the pane detached from the window and cleared, the link and the toolbar's events cut.
    ~FTestGuide() override;

    void Initialize(ITestElement* iteTest, ITestSetup* itsSetup);
    // IVORNGuide
    void ShowResult(ITestElement* iteTest) override;
    void RefreshMtiData() override;
    void Hide() override;
    QWidget* Window() override { return this; }

    CVORNGuideLink* Link() const noexcept { return m_link.get(); }
    bool Busy() const noexcept { return m_busy; }
    XTgToolbar* Toolbar() const noexcept { return xtbToolbar.get(); }
    XTgContentPane* Pane() const noexcept { return xtwWizard.get(); }
    XVORNResultView* ResultView() const noexcept;
    XVORNData* DataPanel() const noexcept;

    // The toolbar's events (through TestGuideEvents).
    void xtbToolbar_Click(ITgButton* button, bool fFlag);
    void xtbToolbar_SizeChanged();
    void xtbToolbar_StandardChosen();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void load();
    void unload() noexcept;
    void placeHostControl(IDispatch* control, const char* name);
    void showResults(ITestElement* element);
    void paneSetUp(ITestElement* iteTest, ITestSetup* itsSetup);
    void addPage(std::u16string_view captionKey, LONG hWnd, std::u16string_view pictureKey,
                 std::u16string_view selectedPictureKey, IDispatch* control);
    void toolbarSetUp(ITestElement* iteTest, ITestSetup* itsSetup);
    void layout();
    void runProcedure();
    void stopProcedure();
    void calibrationProcedure();
    bool showsPassedOrFailed() const;
    void enableCommand(ToolbarCommand command, bool enabled);
    ComPtr<ITgStatusPanel> statusPanel() const;
    ComPtr<ITgIndicator> indicator() const;
    void xrvResultView_MouseDown(SHORT Button);

    ComPtr<IVORNTest> m_currentTest;
    ComPtr<ITestElement> m_currentElement;
    bool m_busy = false;
    ComPtr<XTgToolbar> xtbToolbar;
    ComPtr<XTgContentPane> xtwWizard;
    PlugInControl xrvResultView;
    PlugInControl xstShowMTI;
    ComPtr<TestGuideEvents> m_events;
    ComPtr<CVORNGuideLink> m_link;
    bool m_unloaded = false;
};
