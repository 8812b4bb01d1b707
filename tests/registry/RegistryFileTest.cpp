/*
 * Checks how RegistryStore treats the file beneath it: creating it, committing writes, refusing
 * damaged or foreign files, working read-only and choosing the default path. Where a file must
 * stay untouched, the test keeps its bytes, provokes the error and compares the bytes afterwards.
 * Stores are closed at the end of a block before such bytes are taken, because SQLite moves the
 * write-ahead log into the main file when the last connection closes. The permission tests open
 * the store in a forked child and learn the outcome from its exit code.
 */
#include "ChildProcess.h"
#include "ScopedEnvironment.h"
#include "TempDir.h"

#include "platform/registry/RegistryStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <csignal>

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace registry::test {
namespace {

using namespace std::string_literals;
using Kind = RegistryError::Kind;
namespace fs = std::filesystem;

constexpr const char* deviceKey = "HKLM\\Software\\Tarvo\\velmo\\VORN(IN)";

// A file that cannot be opened reads as an empty string, without an error. Permissions therefore
// have to allow reading before bytes are compared.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    // The temporary stream ends with this statement, so the bytes are written out and the file is
    // closed on return.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The same seed gives the same bytes in every run, so a failing case can be repeated.
std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xff);
    return bytes;
}

// A closed store of many pages, all of them in the main file.
std::string validStoreBytes(const fs::path& file) {
    {
        RegistryStore store(file);
        // 300 values of 200 bytes make 60,000 bytes of data, spread over seven keys. For i = 30
        // the key ends in MTI2, as 30 % 7 is 2, the name is "serial 30" and the text consists of
        // "e", as 30 % 26 is 4.
        for (int i = 0; i < 300; ++i)
            store.setValue(std::string(deviceKey) + "\\MTI" + std::to_string(i % 7), "serial " + std::to_string(i),
                           std::string(200, static_cast<char>('a' + i % 26)));
    }
    return readBytes(file);
}

void runSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Opens `file` and gives the kind of RegistryError it raised, checking that it names the file.
std::optional<Kind> openError(const fs::path& file) {
    // An empty result means that the store opened without an error. Comparing it with any Kind
    // then fails, so callers need no separate check.
    try {
        RegistryStore store(file);
    } catch (const RegistryError& error) {
        EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
        EXPECT_EQ(error.file(), file);
        return error.kind();
    }
    return std::nullopt;
}

class RegistryFileTest : public ::testing::Test {
protected:
    // Points the default store into the temporary folder, so that a store made without a path does
    // not reach the registry of the user who runs the tests.
    RegistryFileTest() { registryEnv.set("VELMO_REGISTRY", QByteArray::fromStdString((dir / "default.sqlite3").string())); }

    // Has to stay above file, whose initialiser uses it: members are initialised in the order of
    // their declaration.
    TempDir dir;
    ScopedEnvironment registryEnv;
    fs::path file = dir / "registry.sqlite3";
};

TEST_F(RegistryFileTest, MissingFileAndFoldersAreCreated) {
    const auto deep = dir / "a" / "b" / "c" / "registry.sqlite3";
    {
        RegistryStore store(deep);
        EXPECT_EQ(store.file(), deep);
        store.setValue(deviceKey, "LastMTI", std::int32_t{12345});
    }
    EXPECT_TRUE(fs::is_regular_file(deep));
    // Reads through a new store, so the value has to come from the file. The comparison covers its
    // type as well as its number.
    EXPECT_EQ(RegistryStore(deep).value(deviceKey, "LastMTI"), Value(std::int32_t{12345}));
}

TEST_F(RegistryFileTest, ANameLikeAUriIsAPlainFile) {
    const auto previous = fs::current_path();
    // SQLite can take a name that begins with "file:" as a URI, and mode=memory would then give a
    // database that is lost on closing. The name must be relative to begin that way, hence the
    // change of the current folder.
    fs::current_path(dir.path());
    const fs::path uriLike = "file:registry?mode=memory";
    {
        RegistryStore store(uriLike);
        store.setValue(deviceKey, "kept", std::int32_t{1});
    }
    EXPECT_EQ(RegistryStore(uriLike).value(deviceKey, "kept"), Value(std::int32_t{1}));
    fs::current_path(previous);
    EXPECT_TRUE(fs::is_regular_file(dir / uriLike));
}

TEST_F(RegistryFileTest, AnEmptyFileBecomesAnEmptyStore) {
    // SQLite treats a file of no length as a new database, so this is not damage, while a file of
    // a single byte is.
    writeBytes(file, "");
    RegistryStore store(file);
    EXPECT_TRUE(store.subKeys("HKLM").empty());
    store.setValue(deviceKey, "v", "x"s);
    EXPECT_EQ(store.value(deviceKey, "v"), Value("x"s));
}

TEST_F(RegistryFileTest, DamagedFilesAreReportedAndLeftAsTheyWere) {
    const std::string valid = validStoreBytes(dir / "valid.sqlite3");
    // Four pages of 4096 bytes are the least that the cases below need: the overwritten page
    // covers bytes 8192 to 12287, and half of the file must still be more than two pages.
    ASSERT_GT(valid.size(), 16384u);
    // The length is given because the zero byte at the end belongs to the header; without it the
    // string would stop before that byte.
    const std::string magic("SQLite format 3\0", 16);

    std::string overwrittenPage = valid;
    overwrittenPage.replace(2 * 4096, 4096, randomBytes(4096, 3));

    struct Case {
        const char* name;
        std::string bytes;
    };
    // The cases range from files that are no database, through a correct header followed by
    // nothing or by random bytes, to a real store that was cut or altered. In the last ones the
    // beginning looks right, so checking the header alone would not find the damage.
    const std::vector<Case> cases{
        {"random bytes", randomBytes(4096, 1)},
        {"a short text", "registry\n"},
        {"one byte", "\0"s},
        {"the header alone", magic},
        {"the header and random bytes", magic + randomBytes(8192, 2)},
        {"a database cut to its first page", valid.substr(0, 4096)},
        {"a database cut in half", valid.substr(0, valid.size() / 2)},
        {"a database cut inside its header", valid.substr(0, 60)},
        {"a database with a page overwritten", overwrittenPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto damaged = dir / (std::string(c.name) + ".sqlite3");
        writeBytes(damaged, c.bytes);
        EXPECT_EQ(openError(damaged), Kind::Damaged);
        EXPECT_EQ(readBytes(damaged), c.bytes) << "the file must be left byte for byte";
        EXPECT_EQ(openError(damaged), Kind::Damaged) << "and stay reported on the next open";
    }
}

TEST_F(RegistryFileTest, ForeignDatabasesAreNotTakenOver) {
    // This is a sound SQLite database with a table of its own, so Damaged also covers files that
    // are intact but are no registry store.
    runSql(file, "CREATE TABLE other(x); INSERT INTO other VALUES (1);");
    const std::string before = readBytes(file);
    EXPECT_EQ(openError(file), Kind::Damaged);
    EXPECT_EQ(readBytes(file), before);

    const auto newer = dir / "newer.sqlite3";
    RegistryStore{newer}.setValue(deviceKey, "v", std::int32_t{1});
    // Only the version number is changed in a store that RegistryStore made itself. Nothing else
    // can be the reason for the refusal, and its kind must differ from Damaged.
    runSql(newer, "PRAGMA user_version = 99");
    const std::string newerBefore = readBytes(newer);
    EXPECT_EQ(openError(newer), Kind::UnsupportedVersion);
    EXPECT_EQ(readBytes(newer), newerBefore);
}

// The journal mode the file itself records.
std::string journalMode(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string mode;
    // Opened read-only, so that asking cannot change the file. Write-ahead logging is recorded in
    // the database file, which is why a new connection sees the mode chosen by an earlier one; a
    // failed open gives an empty text.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            db, "PRAGMA journal_mode",
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) = values[0] != nullptr ? values[0] : "";
                return 0;
            },
            &mode, nullptr);
    }
    // The handle has to be closed after a failed open too, as SQLite may hand one out even then.
    sqlite3_close(db);
    return mode;
}

// A process killed right after its writes, without closing the store, loses none of them: each
// write is committed before it returns. The file keeps the write-ahead log as its journal.
TEST_F(RegistryFileTest, EveryWriteIsCommittedWhenItReturns) {
    ChildProcess child([&] {
        RegistryStore store(file);
        store.setValue(deviceKey, "LastMTI", "M123456"s);
        store.setValue(std::string(deviceKey) + "\\MTI", "M123456", std::int32_t{87});
        store.setValue(deviceKey, "LastMTI", "M654321"s);
        ::raise(SIGKILL);
        return 0;
    });
    // SIGKILL cannot be caught, so no destructor closes the store and the return after it is not
    // reached. wait gives crashed for an end by signal; a 0 would mean that the child lived on.
    EXPECT_EQ(child.wait(), ChildProcess::crashed);

    // The killed child left its log behind, so this open has to recover the writes from it. The
    // newer of the two LastMTI values must win.
    RegistryStore store(file);
    EXPECT_EQ(store.value(deviceKey, "LastMTI"), Value("M654321"s));
    EXPECT_EQ(store.value(std::string(deviceKey) + "\\MTI", "M123456"), Value(std::int32_t{87}));
    EXPECT_EQ(journalMode(file), "wal");
}

TEST_F(RegistryFileTest, ADirectoryInPlaceOfTheFileCannotBeOpened) {
    fs::create_directory(file);
    EXPECT_EQ(openError(file), Kind::CannotOpen);
    EXPECT_TRUE(fs::is_directory(file));
}

// Permissions do not bind root, so these checks run in a child that has become "nobody" first.
class RegistryPermissionTest : public RegistryFileTest {
protected:
    // These numbers travel as exit codes, which keep only eight bits. They have to stay apart from
    // one another, from 99 for an error that does not name the file, and from the 125 and 126 of
    // ChildProcess.
    static constexpr int noError = 1;
    static constexpr int wrongRead = 2;
    static int code(Kind kind) { return 10 + static_cast<int>(kind); }

    // Gives the child's exit code: code(kind) for a RegistryError, noError without one.
    static int whenOpened(const std::function<void(RegistryStore&)>& use, const fs::path& file) {
        try {
            RegistryStore store(file);
            use(store);
        } catch (const RegistryError& error) {
            const bool named = std::string(error.what()).find(file.string()) != std::string::npos;
            return named ? code(error.kind()) : 99;
        }
        return noError;
    }

    // If the tests do not run as root, the child keeps the current user, whom the permissions bind
    // already.
    int runUnprivileged(std::function<int()> body) {
        ChildProcess child(std::move(body), true);
        return child.wait();
    }

    void SetUp() override {
        fs::permissions(dir.path(), fs::perms::all);  // anybody may enter and create files
    }
};

TEST_F(RegistryPermissionTest, UnreadableFileCannotBeOpened) {
    const std::string bytes = validStoreBytes(file);
    fs::permissions(file, fs::perms::none);
    const int result = runUnprivileged([&] { return whenOpened([](RegistryStore&) {}, file); });
    if (result == ChildProcess::cannotDropPrivileges)
        GTEST_SKIP() << "cannot become an unprivileged user";
    EXPECT_EQ(result, code(Kind::CannotOpen));
    fs::permissions(file, fs::perms::owner_read);  // so that a non-root test run can compare
    EXPECT_EQ(readBytes(file), bytes);
}

TEST_F(RegistryPermissionTest, ReadOnlyFileCanBeReadButNotWritten) {
    {
        RegistryStore store(file);
        store.setValue(deviceKey, "LastMTI", std::int32_t{4711});
    }
    const std::string bytes = readBytes(file);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    struct Case {
        const char* name;
        std::function<void(RegistryStore&)> write;
    };
    const std::vector<Case> writes{
        {"setValue", [](RegistryStore& s) { s.setValue(deviceKey, "LastMTI", std::int32_t{1}); }},
        {"createKey", [](RegistryStore& s) { s.createKey(std::string(deviceKey) + "\\New"); }},
        {"deleteValue", [](RegistryStore& s) { s.deleteValue(deviceKey, "LastMTI"); }},
        {"deleteKey", [](RegistryStore& s) { s.deleteKey(deviceKey); }},
    };
    for (const Case& c : writes) {
        SCOPED_TRACE(c.name);
        // Each operation gets a child and a store of its own, so an earlier refusal cannot
        // influence the next one.
        const int result = runUnprivileged([&] {
            return whenOpened(
                [&](RegistryStore& store) {
                    // Reading first shows that the store opened and has its contents, so the
                    // ReadOnly that follows comes from the write. The callback returns nothing, so
                    // a wrong value leaves the child at once with its own code.
                    if (store.value(deviceKey, "LastMTI") != Value(std::int32_t{4711}))
                        ::_exit(wrongRead);
                    c.write(store);
                },
                file);
        });
        if (result == ChildProcess::cannotDropPrivileges)
            GTEST_SKIP() << "cannot become an unprivileged user";
        EXPECT_EQ(result, code(Kind::ReadOnly));
        EXPECT_EQ(readBytes(file), bytes);
    }
    EXPECT_EQ(RegistryStore(file).value(deviceKey, "LastMTI"), Value(std::int32_t{4711}));
}

TEST_F(RegistryPermissionTest, ReadOnlyFileInAFolderThatCannotBeWrittenCanBeRead) {
    const auto folder = dir / "shared";
    fs::create_directory(folder);
    const auto shared = folder / "registry.sqlite3";
    {
        RegistryStore store(shared);
        store.setValue(deviceKey, "LastMTI", std::string("A1"));
        store.setValue(std::string(deviceKey) + "\\MTI", "A1", std::int32_t{25});
    }
    const std::string bytes = readBytes(shared);
    const auto readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(shared, readable);
    // The execute bits let the child enter the folder; without write permission it cannot create
    // files there. That matters because SQLite normally puts the log and its shared index beside a
    // database that uses write-ahead logging.
    fs::permissions(folder, readable | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
    const int result = runUnprivileged([&] {
        return whenOpened(
            [&](RegistryStore& store) {
                if (!store.readOnly() || store.value(deviceKey, "LastMTI") != Value(std::string("A1")) ||
                    store.valueNames(std::string(deviceKey) + "\\MTI") != std::vector<std::string>{"A1"})
                    ::_exit(wrongRead);
                // Must throw, which whenOpened turns into code(Kind::ReadOnly). A write that
                // succeeded would give noError instead.
                store.setValue(deviceKey, "LastMTI", std::string("B2"));
            },
            shared);
    });
    // Comes before the skip below, so that the folder can be emptied again whichever way the test
    // ends.
    fs::permissions(folder, fs::perms::all);
    if (result == ChildProcess::cannotDropPrivileges)
        GTEST_SKIP() << "cannot become an unprivileged user";
    EXPECT_EQ(result, code(Kind::ReadOnly));
    EXPECT_EQ(readBytes(shared), bytes);
    EXPECT_EQ(fs::directory_iterator(folder)->path(), shared) << "nothing was made beside it";
}

TEST_F(RegistryPermissionTest, FolderThatCannotBeCreated) {
    const auto locked = dir / "locked";
    fs::create_directory(locked);
    // The folder can be listed and entered but not written to, so creating "velmo" inside it is
    // what fails.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const auto target = locked / "velmo" / "registry.sqlite3";
    const int result = runUnprivileged([&] { return whenOpened([](RegistryStore&) {}, target); });
    if (result == ChildProcess::cannotDropPrivileges)
        GTEST_SKIP() << "cannot become an unprivileged user";
    EXPECT_EQ(result, code(Kind::CannotOpen));
    EXPECT_FALSE(fs::exists(locked / "velmo"));
}

// A tmpfs that is mounted read-only after the store was written: the store is read, never written.
TEST_F(RegistryFileTest, AStoreOnAReadOnlyMountCanBeReadButNotWritten) {
    // A read-only mount binds root as well, so this test needs no unprivileged child, but mounting
    // does need root.
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a file system needs root";
    const auto mountPoint = dir / "mount";
    fs::create_directory(mountPoint);
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
    const auto stored = mountPoint / "registry.sqlite3";
    {
        RegistryStore store(stored);
        store.setValue(deviceKey, "LastMTI", std::string("A1"));
    }
    const std::string bytes = readBytes(stored);
    // A remount keeps the contents, whereas a new tmpfs would be empty. The store had to be closed
    // before, as a file system with a file open for writing cannot be made read-only.
    ASSERT_EQ(::mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m"), 0) << std::strerror(errno);
    {
        RegistryStore store(stored);
        EXPECT_TRUE(store.readOnly());
        EXPECT_EQ(store.value(deviceKey, "LastMTI"), Value(std::string("A1")));
        EXPECT_TRUE(store.keyExists(deviceKey));
        try {
            store.setValue(deviceKey, "LastMTI", std::string("B2"));
            // Without this line the test would pass if setValue returned normally, as the checks
            // in the handler would not run.
            ADD_FAILURE() << "a write to a read-only store succeeded";
        } catch (const RegistryError& error) {
            EXPECT_EQ(error.kind(), Kind::ReadOnly);
            EXPECT_EQ(std::string(error.what()), "registry store \"" + stored.string() + "\": is read-only");
        }
        EXPECT_THROW(store.deleteKey(deviceKey), RegistryError);
    }
    EXPECT_EQ(readBytes(stored), bytes);
    // MNT_DETACH takes the mount out of the folder tree even if something still uses it. The mount
    // point cannot be removed while it is mounted.
    EXPECT_EQ(::umount2(mountPoint.c_str(), MNT_DETACH), 0);
}

TEST(RegistryDefaultPathTest, FollowsTheEnvironment) {
    struct Case {
        const char* name;
        std::optional<std::string> registry;
        std::optional<std::string> dataHome;
        std::optional<std::string> home;
        std::string expected;
    };
    // No value means that the variable is unset, "" that it is set but empty; both must lead to
    // the next choice. In the last case "data" is not an absolute path, so the result is built
    // from /home/u instead.
    const std::vector<Case> cases{
        {"VELMO_REGISTRY first", "/tmp/x/own.db", "/data", "/home/u", "/tmp/x/own.db"},
        {"then XDG_DATA_HOME", std::nullopt, "/data", "/home/u", "/data/velmo/registry.sqlite3"},
        {"an empty VELMO_REGISTRY is unset", "", "/data", "/home/u", "/data/velmo/registry.sqlite3"},
        {"then HOME", std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share/velmo/registry.sqlite3"},
        {"an empty XDG_DATA_HOME is unset", std::nullopt, "", "/home/u",
         "/home/u/.local/share/velmo/registry.sqlite3"},
        {"a relative XDG_DATA_HOME is ignored", std::nullopt, "data", "/home/u",
         "/home/u/.local/share/velmo/registry.sqlite3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, and put handles all three variables every time, so neither the
        // previous case nor the environment of the test run decides the result.
        ScopedEnvironment environment;
        const auto put = [&](const char* name, const std::optional<std::string>& value) {
            if (value)
                environment.set(name, QByteArray::fromStdString(*value));
            else
                environment.unset(name);
        };
        put("VELMO_REGISTRY", c.registry);
        put("XDG_DATA_HOME", c.dataHome);
        put("HOME", c.home);
        EXPECT_EQ(RegistryStore::defaultPath(), fs::path(c.expected));
    }
}

TEST(RegistryDefaultPathTest, DefaultConstructedStoreUsesIt) {
    TempDir dir;
    const auto file = dir / "env" / "registry.sqlite3";
    ScopedEnvironment registry;
    registry.set("VELMO_REGISTRY", QByteArray::fromStdString(file.string()));
    {
        RegistryStore store;
        EXPECT_EQ(store.file(), file);
        store.setValue(deviceKey, "v", std::int32_t{5});
    }
    EXPECT_TRUE(fs::is_regular_file(file));
    // Opens the file by its explicit path, which shows that the default store really wrote there.
    EXPECT_EQ(RegistryStore(file).value(deviceKey, "v"), Value(std::int32_t{5}));
}

}  // namespace
}  // namespace registry::test
