// The host toolbar's status panel (ITgStatusPanel): the status word and the status text of the bar.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostServices.h"
#include "workbench/controls/CommandBar.h"

#include <QPointer>

namespace workbench {

class TgStatusPanel : public ComObject<TgStatusPanel, ITgStatusPanel> {
public:
    explicit TgStatusPanel(CommandBar* bar) : m_bar(bar) {}

    HRESULT STDMETHODCALLTYPE put_Status(SHORT iStatus) override;
    HRESULT STDMETHODCALLTYPE put_Text(BSTR sText) override;

protected:
    ~TgStatusPanel() override = default;

private:
    QPointer<CommandBar> m_bar;
};

} // namespace workbench
