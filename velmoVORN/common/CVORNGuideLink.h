// A counted handle on a test guide window (IVORNGuide), the form in which a window is lent to the
// tests it runs (InitAutoRun's frmTestGuide, recognised by a QueryInterface for class_id). A window
// lives by its creator's rules, not by references: it makes one link to itself and cuts it with
// Disconnect before it goes, so a test that still holds the link afterwards calls nothing.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/common/IVORNGuide.h"

class CVORNGuideLink : public ComObject<CVORNGuideLink, IUnknown> {
public:
    static constexpr GUID class_id = make_guid("3D6B1E84-7C25-4A9F-B0E3-58A2C91F6D47");

    explicit CVORNGuideLink(IVORNGuide* guide) noexcept : m_guide(guide) {}

    // From now on the calls reach no window.
    void Disconnect() noexcept { m_guide = nullptr; }
    bool Connected() const noexcept { return m_guide != nullptr; }

    // The window's operations; nothing happens once disconnected. They may re-enter the caller.
    void ShowResult(ITestElement* iteTest);
    void RefreshMtiData();
    void Hide();
    // The window, null once disconnected.
    QWidget* Window() const;

protected:
    ~CVORNGuideLink() override = default;

private:
    IVORNGuide* m_guide;
};
