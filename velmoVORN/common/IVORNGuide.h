// The guide side of the run control: what a test or sequence asks of the test guide window it runs
// in. The window implements this interface and hands its tests a CVORNGuideLink to itself; tests
// and sequences call the window only through such a link, and only when they hold one.
//
//   class FTestGuide : public QDialog, public IVORNGuide {
//       ...
//       ~FTestGuide() override { m_link->Disconnect(); }
//       ComPtr<CVORNGuideLink> m_link = make<CVORNGuideLink>(this);
//   };
//   test->InitAutoRun(session, guide.link(), setup)   or   test->SetTestGuide(guide.link())
//
// The calls may come while the test waits for the tester, from inside its run.
#pragma once

#include "velmoVORN/host/HostContract.h"

class QWidget;

class IVORNGuide {
public:
    // The window's result list adds or updates the row of iteTest.
    virtual void ShowResult(ITestElement* iteTest) = 0;
    // The tester data panel shows the current shared tester data.
    virtual void RefreshMtiData() = 0;
    // Makes the window invisible, which ends its modal display.
    virtual void Hide() = 0;
    // The window itself, as the owner of a prompt shown over it.
    virtual QWidget* Window() = 0;

protected:
    ~IVORNGuide() = default;
};
