// The host's load log, handed to every Load: it collects the messages of one load for the host to
// show afterwards.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/FrameworkObjects.h"

#include <string>
#include <vector>

namespace workbench {

class LoadLog : public ComObject<LoadLog, ILog> {
public:
    static constexpr GUID class_id = make_guid("8F3A5C71-0E2D-4B96-B7C4-D15E92A06F48");

    void add(std::u16string message);
    const std::vector<std::u16string>& messages() const noexcept { return messages_; }
    void clear() noexcept;

protected:
    ~LoadLog() override;

private:
    std::vector<std::u16string> messages_;
};

} // namespace workbench
