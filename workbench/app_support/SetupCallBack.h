// The host's callback that the element setup window hands to its dialogs (IDialog CallBack): it
// passes the name of each event a dialog's control raises ("Change") to the window.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/FrameworkObjects.h"

#include <functional>
#include <string_view>

namespace workbench {

class SetupCallBack : public ComObject<SetupCallBack, ICallBack> {
public:
    explicit SetupCallBack(std::function<void(std::u16string_view event)> told) : m_told(std::move(told)) {}

    // Stops passing events on (the window is going).
    void disconnect() noexcept { m_told = nullptr; }

    HRESULT STDMETHODCALLTYPE Notify(BSTR sEvent, VARIANT* avArgs) override;

protected:
    ~SetupCallBack() override = default;

private:
    std::function<void(std::u16string_view)> m_told;
};

} // namespace workbench
