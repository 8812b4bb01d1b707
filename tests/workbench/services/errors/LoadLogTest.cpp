// The host's load log: the messages of one load, in order.
#include "workbench/services/errors/LoadLog.h"

#include "platform/automation/ComPtr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(LoadLogTest, CollectsMessagesInOrder)
{
    const ComPtr<workbench::LoadLog> log = make<workbench::LoadLog>();
    const ComPtr<ILog> asHandedIn(log->interface<ILog>());
    EXPECT_EQ(query_class<workbench::LoadLog>(asHandedIn.get()), log);
    log->add(u"first");
    log->add(u"second");
    EXPECT_EQ(log->messages(), (std::vector<std::u16string>{u"first", u"second"}));
    log->clear();
    EXPECT_TRUE(log->messages().empty());
}

} // namespace
