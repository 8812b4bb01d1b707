// The host toolbar's activity indicator (ITgIndicator): the bar's busy bar, shown and animated
// apart.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostServices.h"
#include "workbench/controls/CommandBar.h"

#include <QPointer>

namespace workbench {

class TgIndicator : public ComObject<TgIndicator, ITgIndicator> {
public:
    explicit TgIndicator(CommandBar* bar) : m_bar(bar) {}

    HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL fVisible) override;
    HRESULT STDMETHODCALLTYPE put_Active(VARIANT_BOOL fActive) override;

protected:
    ~TgIndicator() override = default;

private:
    QPointer<CommandBar> m_bar;
};

} // namespace workbench
