// One command of the host's toolbar (ITgButton), by its identifier. It holds the bar weakly: once
// the bar is gone its settings fail with E_UNEXPECTED and its identifier still answers.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostServices.h"
#include "workbench/controls/CommandBar.h"

#include <QPointer>

namespace workbench {

class TgButton : public ComObject<TgButton, ITgButton> {
public:
    TgButton(CommandBar* bar, LONG id) : m_bar(bar), m_id(id) {}

    HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL fEnabled) override;
    HRESULT STDMETHODCALLTYPE get_ID(LONG* pVal) override;
    HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL fVisible) override;

protected:
    ~TgButton() override = default;

private:
    QPointer<CommandBar> m_bar;
    LONG m_id;
};

} // namespace workbench
