// The standards the user has chosen in this host (a global service, reached through
// HostServiceInstances): the host's limit editor offers a row for each of them, beside the
// element's own standards. None are chosen until the host chooses some (velmo setup --standards).
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/FrameworkObjects.h"

namespace workbench {

class StandardsChoice : public ComObject<StandardsChoice, IUnknown> {
public:
    StandardsChoice() = default;

    // Null: none chosen.
    IStandardCollection* standards() const noexcept { return m_standards.get(); }
    void choose(IStandardCollection* standards) noexcept;

protected:
    ~StandardsChoice() override = default;

private:
    ComPtr<IStandardCollection> m_standards;
};

} // namespace workbench
