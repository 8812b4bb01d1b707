// The host's load log, handed to every Load: it collects the messages of one load for the host to
// show afterwards, and apart from them the stored elements that could not be loaded, so that a run
// can name each.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/FrameworkObjects.h"

#include <string>
#include <vector>

namespace workbench {

class LoadLog : public ComObject<LoadLog, ILog> {
public:
    static constexpr GUID class_id = make_guid("8F3A5C71-0E2D-4B96-B7C4-D15E92A06F48");

    // A stored element that was left out or loaded only in part. `position` is its place in its
    // document: the numbers (from 1) of it and of the stored elements that enclose it among their
    // stored siblings, outermost first, joined by "." ("2.1"); empty when it cannot be told.
    struct Unloaded {
        std::u16string position;
        std::u16string plugInId;
        std::u16string testId;
        std::u16string reason;
    };

    void add(std::u16string message);
    const std::vector<std::u16string>& messages() const noexcept { return messages_; }
    void addUnloaded(Unloaded element);
    const std::vector<Unloaded>& unloaded() const noexcept { return unloaded_; }
    void clear() noexcept;

protected:
    ~LoadLog() override;

private:
    std::vector<std::u16string> messages_;
    std::vector<Unloaded> unloaded_;
};

} // namespace workbench
