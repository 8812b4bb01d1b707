// The test guide's ear on its toolbar (ITgToolbarEvents): passes the toolbar's events to the
// window while it is connected. The window cuts the connection when it unloads, so that a toolbar
// that outlives it raises its events into nothing.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostServices.h"

class FTestGuide;

class TestGuideEvents : public ComObject<TestGuideEvents, ITgToolbarEvents> {
public:
    explicit TestGuideEvents(FTestGuide* guide) noexcept : m_guide(guide) {}

    void Disconnect() noexcept { m_guide = nullptr; }

    HRESULT STDMETHODCALLTYPE Click(ITgButton* pButton, VARIANT_BOOL fFlag) override;
    HRESULT STDMETHODCALLTYPE SizeChanged() override;
    HRESULT STDMETHODCALLTYPE StandardChosen() override;

protected:
    ~TestGuideEvents() override = default;

private:
    FTestGuide* m_guide;
};
