/*
 * Lets two child processes write to one registry file at the same time and checks from the parent
 * that no write was lost. The children block on a pipe until the parent closes it, then write
 * their values, read them back and report through their exit codes. Once both have ended, the
 * parent opens the file itself and checks the number, order and content of the values. The test
 * runs once with the file missing and once with it already made.
 */
#include "ChildProcess.h"
#include "TempDir.h"

#include "platform/registry/RegistryStore.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace registry::test {
namespace {

constexpr int valuesPerWriter = 500;
constexpr int writers = 2;
constexpr int exitLostWrite = 2;
constexpr int exitRegistryError = 3;
constexpr const char* sharedKey = "HKLM\\Software\\Tarvo\\velmo\\Shared";

// Writer 1 at index 7 gives "w1-7", so the writers share a key but never a name.
std::string valueName(int writer, int index) {
    return "w" + std::to_string(writer) + "-" + std::to_string(index);
}

// Each writer waits on the pipe so that all of them start together, then opens its own store.
int writeValues(const std::filesystem::path& file, int startPipe, int writer) {
    char go = 0;
    // End of file returns 0 and is the signal to start; only a negative result is a failure.
    if (::read(startPipe, &go, 1) < 0)
        return ChildProcess::crashed;
    try {
        RegistryStore store(file);
        for (int i = 0; i < valuesPerWriter; ++i) {
            // Writer 0 stores 0 to 499 and writer 1 stores 100000 to 100499, so a value under the
            // wrong writer's name would show.
            store.setValue(sharedKey, valueName(writer, i), writer * 100000 + i);
            // One value per writer is overwritten again and again, ending at 500, so updates
            // compete as well as inserts.
            store.setValue("HKLM\\Software\\Tarvo\\velmo\\Shared\\" + std::to_string(writer), "count", i + 1);
        }
        // Every write must be visible to this writer at once, whatever the other one did.
        for (int i = 0; i < valuesPerWriter; ++i) {
            if (store.value(sharedKey, valueName(writer, i)) != Value(writer * 100000 + i))
                return exitLostWrite;
        }
    } catch (const RegistryError& error) {
        std::fprintf(stderr, "writer %d: %s\n", writer, error.what());
        return exitRegistryError;
    }
    return 0;
}

// Whether the writers find the file already made or have to create it together.
class RegistrySharingTest : public ::testing::TestWithParam<bool> {};

TEST_P(RegistrySharingTest, TwoProcessesWritingAtOnceLoseNothing) {
    TempDir dir;
    const auto file = dir / "shared" / "registry.sqlite3";
    const bool existing = GetParam();
    // The temporary store is gone before the children start, and the key holds no values that
    // would add to the count below.
    if (existing)
        RegistryStore{file}.createKey(sharedKey);

    std::array<int, 2> start{};
    ASSERT_EQ(::pipe(start.data()), 0);
    std::vector<std::unique_ptr<ChildProcess>> children;
    for (int writer = 0; writer < writers; ++writer)
        children.push_back(std::make_unique<ChildProcess>(
            [&, writer] {
                ::close(start[1]);  // or this child would never see the pipe end
                return writeValues(file, start[0], writer);
            }));
    ::close(start[0]);
    ::close(start[1]);  // end of file on the pipe: go

    for (int writer = 0; writer < writers; ++writer)
        EXPECT_EQ(children[writer]->wait(), 0) << "writer " << writer << " (2: lost a write, 3: error)";

    RegistryStore store(file);
    const auto names = store.valueNames(sharedKey);
    EXPECT_EQ(names.size(), static_cast<std::size_t>(writers * valuesPerWriter));
    for (int writer = 0; writer < writers; ++writer) {
        SCOPED_TRACE(writer);
        EXPECT_EQ(store.value(std::string(sharedKey) + "\\" + std::to_string(writer), "count"), Value(valuesPerWriter));
        std::vector<std::string> own;
        for (const std::string& name : names) {
            // The dash ends the number: "w1-" would not match a name such as "w10-0".
            if (name.starts_with("w" + std::to_string(writer) + "-"))
                own.push_back(name);
        }
        ASSERT_EQ(own.size(), static_cast<std::size_t>(valuesPerWriter));
        for (int i = 0; i < valuesPerWriter; ++i) {
            EXPECT_EQ(own[i], valueName(writer, i)) << "each writer's names in its own write order";
            EXPECT_EQ(store.value(sharedKey, own[i]), Value(writer * 100000 + i));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(File, RegistrySharingTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Existing" : "CreatedTogether"; });

}  // namespace
}  // namespace registry::test
