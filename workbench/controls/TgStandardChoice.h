// The standard chosen in the host's toolbar (ITgStandardChoice): its first (alpha) and second
// (complete) name, as they were when the toolbar was asked.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostServices.h"

#include <QString>

namespace workbench {

class TgStandardChoice : public ComObject<TgStandardChoice, ITgStandardChoice> {
public:
    TgStandardChoice(QString alphaName, QString completeName)
        : m_alphaName(std::move(alphaName)), m_completeName(std::move(completeName))
    {
    }

    HRESULT STDMETHODCALLTYPE get_AlphaName(BSTR* pVal) override;
    HRESULT STDMETHODCALLTYPE get_CompleteName(BSTR* pVal) override;

protected:
    ~TgStandardChoice() override = default;

private:
    QString m_alphaName;
    QString m_completeName;
};

} // namespace workbench
