// The host's registry key over a temporary registry store, created and called as the plug-in does.
#include "workbench/app/HostRegistration.h"
#include "workbench/services/utility/RegistryKey.h"

#include "ScopedEnvironment.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Conversions.h"
#include "platform/automation/Errors.h"
#include "platform/automation/Runtime.h"
#include "platform/automation/Variant.h"
#include "platform/registry/RegistryStore.h"
#include "velmoVORN/host/HostClasses.h"
#include "velmoVORN/host/HostServices.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The path is relative to a root, which is passed separately to OpenKey; the store itself puts the
// root's name in front.
constexpr char16_t plugInKey[] = u"Software\\Tarvo\\velmo\\VORN(IN)";

// Each test has a temporary folder and therefore a registry store of its own, so values written by
// one test are not seen by another.
class RegistryKeyTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The store's path is set before the host classes are registered, so no service can start
        // out with a different store.
        environment.set("VELMO_REGISTRY", storePath().toLocal8Bit());
        ASSERT_EQ(workbench::registerHostClasses(), S_OK);
        // Error information outlives the call that set it. Clearing it keeps description() from
        // reporting a failure of an earlier test.
        automation::clearErrorInfo();
    }

    // Later tests of this executable find the process as it was: no host classes, no services.
    void TearDown() override { workbench::revokeHostClasses(); }

    QString storePath() const { return folder.filePath(QStringLiteral("registry.sqlite3")); }

    // A new key object, as the plug-in makes one for each use.
    static ComPtr<IRegistryKey> newKey()
    {
        // Goes from the program identifier to the class identifier and then to the object, so the
        // registration of both is exercised by every key.
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromProgID(PROGID_RegistryKey, &clsid), S_OK);
        ComPtr<IRegistryKey> key;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IRegistryKey::iid, key.put_void()), S_OK);
        return key;
    }

    // Succeeds for a key that does not exist as well; nothing in the result tells the two apart.
    // Tests that expect OpenKey to fail use newKey instead.
    static ComPtr<IRegistryKey> openedKey(LONG root = rrLocalMachine, std::u16string_view path = plugInKey)
    {
        ComPtr<IRegistryKey> key = newKey();
        EXPECT_EQ(key->OpenKey(root, Bstr(path).get()), S_OK);
        return key;
    }

    // Returns the result unchecked, because many tests expect a particular failure.
    static HRESULT get(IRegistryKey* key, std::u16string_view name, Variant& value)
    {
        return key->GetValue(Bstr(name).get(), value.put());
    }

    static HRESULT set(IRegistryKey* key, std::u16string_view name, const Variant& value)
    {
        return key->SetValue(Bstr(name).get(), *value.get());
    }

    // Value numbers run from 1 up to and including the count. The count starts at -1, so if the
    // query fails without writing it, the loop does not run.
    static std::vector<std::u16string> names(IRegistryKey* key)
    {
        LONG count = -1;
        EXPECT_EQ(key->get_ValueCount(&count), S_OK);
        std::vector<std::u16string> result;
        for (LONG i = 1; i <= count; ++i) {
            Bstr name;
            EXPECT_EQ(key->get_ValueName(i, name.put()), S_OK);
            result.push_back(name.str());
        }
        return result;
    }

    // Gives an empty text when no error information is set, so a test can require a message simply
    // by comparing with "".
    static std::string description()
    {
        const std::optional<automation::ErrorText> info = automation::takeErrorInfo();
        return info ? automation::toUtf8(info->description) : std::string();
    }

    QTemporaryDir folder;
    ScopedEnvironment environment;
};

TEST_F(RegistryKeyTest, AKeyThatDoesNotExistOpensEmptyAndIsMadeByTheFirstValue)
{
    const ComPtr<IRegistryKey> key = openedKey();
    EXPECT_TRUE(names(key.get()).empty());
    ASSERT_EQ(set(key.get(), u"LastMTI", Variant(u"A1234")), S_OK);
    EXPECT_EQ(names(key.get()), std::vector<std::u16string>{u"LastMTI"});

    // Reads the file directly, past the service, while the key is still open: the value must
    // already be stored, under the root's full name followed by the path.
    const registry::RegistryStore store(storePath().toStdString());
    EXPECT_EQ(store.value("HKEY_LOCAL_MACHINE\\Software\\Tarvo\\velmo\\VORN(IN)", "LastMTI"),
              registry::Value(std::string("A1234")));
}

TEST_F(RegistryKeyTest, ValuesKeepTheirTypeAndEveryCharacter)
{
    // Stored and read values are listed separately because a 16-bit integer comes back as a 32-bit
    // one; the other cases come back as they went in.
    struct Case {
        const char16_t* name;
        Variant stored;
        Variant read;
    };
    // The length is given because a plain literal would end at the embedded null: 6 characters,
    // the null and 5 more make 12.
    const std::u16string withNul(u"before\0after", 12);
    const Case cases[] = {
        {u"Configuration", Variant(u"<Root>\r\n  <TemplateData>Grüße Ω 漢字 \U0001F600</TemplateData>\n</Root>"),
         Variant(u"<Root>\r\n  <TemplateData>Grüße Ω 漢字 \U0001F600</TemplateData>\n</Root>")},
        {u"Embedded", Variant(std::u16string_view(withNul)), Variant(std::u16string_view(withNul))},
        {u"Empty", Variant(u""), Variant(u"")},
        {u"Calibration", Variant(std::int32_t{-2147483647 - 1}), Variant(std::int32_t{-2147483647 - 1})},
        {u"Short", Variant(std::int16_t{-7}), Variant(std::int32_t{-7})},
        {u"名前", Variant(std::int32_t{42}), Variant(std::int32_t{42})},
    };
    {
        // The writer is released at the end of this block, so the values are read back through a
        // different key object.
        const ComPtr<IRegistryKey> writer = openedKey();
        for (const Case& c : cases) ASSERT_EQ(set(writer.get(), c.name, c.stored), S_OK);
    }
    const ComPtr<IRegistryKey> reader = openedKey();
    for (const Case& c : cases) {
        SCOPED_TRACE(automation::toUtf8(c.name));
        Variant value;
        ASSERT_EQ(get(reader.get(), c.name, value), S_OK);
        // The type is asserted first, since the comparison below picks the text or the integer by
        // it.
        ASSERT_EQ(value.vt(), c.read.vt());
        if (value.vt() == VT_BSTR) EXPECT_EQ(value.text(), c.read.text());
        else EXPECT_EQ(value.int32(), c.read.int32());
    }
}

TEST_F(RegistryKeyTest, ValueNamesCountFromOneInTheOrderFirstWritten)
{
    const ComPtr<IRegistryKey> key = openedKey(rrLocalMachine, u"Software\\Tarvo\\velmo\\VORN(IN)\\MTI");
    // The names are deliberately not in alphabetical order, so a sorted enumeration would fail.
    for (const char16_t* serial : {u"B200", u"A100", u"C300"}) ASSERT_EQ(set(key.get(), serial, Variant(0)), S_OK);
    // Writing "a100" replaces the value of "A100". The name keeps its place and its first
    // spelling, and no fourth name appears.
    ASSERT_EQ(set(key.get(), u"a100", Variant(15)), S_OK) << "names match without regard to case";
    EXPECT_EQ(names(key.get()), (std::vector<std::u16string>{u"B200", u"A100", u"C300"}));
    Variant value;
    EXPECT_EQ(get(key.get(), u"A100", value), S_OK);
    EXPECT_EQ(value.int32(), 15);

    // With three names the valid numbers are 1 to 3, so 4 is the first one past the end. The name
    // starts out filled to show that a bad number leaves a null string and not the old text.
    for (LONG outside : {0, -1, 4}) {
        SCOPED_TRACE(outside);
        Bstr name(u"previous");
        EXPECT_EQ(key->get_ValueName(outside, name.put()), DISP_E_BADINDEX);
        EXPECT_TRUE(name.isNull());
    }
}

TEST_F(RegistryKeyTest, RootsAreSeparate)
{
    ASSERT_EQ(set(openedKey(rrCurrentUser).get(), u"Language", Variant(u"de")), S_OK);
    Variant value;
    // The path is the same in both keys and only the root differs, so the value written for the
    // current user must not be found here.
    EXPECT_EQ(get(openedKey(rrLocalMachine).get(), u"Language", value), REGKEY_E_VALUE_MISSING);
    EXPECT_EQ(get(openedKey(rrCurrentUser).get(), u"Language", value), S_OK);
    EXPECT_EQ(value.text(), u"de");
    // An empty path opens the root itself, which does not list the values of the keys below it.
    EXPECT_EQ(names(openedKey(rrClassesRoot, u"").get()).size(), 0u) << "a root opens as a key of its own";
}

TEST_F(RegistryKeyTest, AMissingValueGivesEmptyAndValueMissing)
{
    const ComPtr<IRegistryKey> existing = openedKey();
    ASSERT_EQ(set(existing.get(), u"Other", Variant(1)), S_OK);
    // The first key exists and holds another value, the second was never written. Both report a
    // missing value alike, so a caller cannot tell from the result whether the key exists.
    for (const ComPtr<IRegistryKey>& key : {existing, openedKey(rrLocalMachine, u"Software\\Nobody\\Here")}) {
        // Filled beforehand to show that a missing value empties the output.
        Variant value(u"previous");
        EXPECT_EQ(get(key.get(), u"Configuration", value), REGKEY_E_VALUE_MISSING);
        EXPECT_TRUE(value.isEmpty());
        EXPECT_NE(description().find("Configuration"), std::string::npos);
    }
}

TEST_F(RegistryKeyTest, KeysThatCannotBeOpened)
{
    struct Case {
        const char* label;
        LONG root;
        const char16_t* path;
    };
    // The path cases all contain an empty component, in the middle, at the end or at the start.
    // The cast is needed because 0x80000003 does not fit a signed LONG as it stands.
    const Case cases[] = {
        {"unknown root", 0x7FFFFFFF, plugInKey},
        {"users root is not offered", static_cast<LONG>(0x80000003u), plugInKey},
        {"empty component", rrLocalMachine, u"Software\\\\velmo"},
        {"trailing separator", rrLocalMachine, u"Software\\velmo\\"},
        {"leading separator", rrLocalMachine, u"\\Software"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new object for each case, so the closed state seen below comes from this failure and
        // not from the one before.
        const ComPtr<IRegistryKey> key = newKey();
        EXPECT_EQ(key->OpenKey(c.root, Bstr(c.path).get()), REGKEY_E_CANNOT_OPEN);
        EXPECT_NE(description(), "");
        Variant value;
        EXPECT_EQ(get(key.get(), u"Configuration", value), REGKEY_E_CANNOT_OPEN)
            << "a key that failed to open stays closed";
    }

    // A key on which OpenKey was never called answers like one that failed to open, and the count
    // is set to 0 rather than left at -1.
    const ComPtr<IRegistryKey> unopened = newKey();
    LONG count = -1;
    EXPECT_EQ(unopened->get_ValueCount(&count), REGKEY_E_CANNOT_OPEN);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(set(unopened.get(), u"x", Variant(1)), REGKEY_E_CANNOT_OPEN);
}

TEST_F(RegistryKeyTest, ADamagedStoreCannotBeOpenedAndIsLeftAsItIs)
{
    // The store's file exists but its content is no database. Opening must fail instead of
    // starting a new store over it, which would destroy whatever could still be recovered.
    QFile damaged(storePath());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(4096, 'x'));
    // Closing writes the buffered bytes to disk, so the key finds all 4096 of them.
    damaged.close();

    const ComPtr<IRegistryKey> key = newKey();
    EXPECT_EQ(key->OpenKey(rrLocalMachine, Bstr(plugInKey).get()), REGKEY_E_CANNOT_OPEN);
    EXPECT_NE(description().find("registry.sqlite3"), std::string::npos) << "the message names the file";
    EXPECT_EQ(QFileInfo(storePath()).size(), 4096);
}

TEST_F(RegistryKeyTest, OnlyTextsAndIntegersAreStored)
{
    const ComPtr<IRegistryKey> key = openedKey();
    // A boolean is refused although automation keeps it as a 16-bit integer; the type decides, not
    // the representation.
    for (const Variant& value : {Variant(1.5), Variant(true), Variant::null(), Variant()}) {
        SCOPED_TRACE(value.vt());
        EXPECT_EQ(set(key.get(), u"Odd", value), DISP_E_TYPEMISMATCH);
    }
    // A refused value leaves no trace, not even its name.
    EXPECT_TRUE(names(key.get()).empty());
}

// Permissions do not bind root: the write runs in a child that has become "nobody" first.
TEST_F(RegistryKeyTest, AStoreThatCannotBeWrittenGivesStoreFailed)
{
    // Writes a first value while that is still allowed. The key is a temporary and is gone before
    // the fork, so the child works with a key of its own.
    ASSERT_EQ(set(openedKey().get(), u"LastMTI", Variant(u"A1")), S_OK);
    // The folder is opened to everyone so that another user can reach the file. What stops the
    // write is then the mode of the file itself, which is readable by all and writable by nobody.
    std::filesystem::permissions(folder.path().toStdString(), std::filesystem::perms::all);
    std::filesystem::permissions(storePath().toStdString(), std::filesystem::perms::owner_read |
                                                                std::filesystem::perms::group_read |
                                                                std::filesystem::perms::others_read);
    // Must differ from the child's other exit codes (0 and 2 to 5), because it leads to a skipped
    // test and not to a failed one.
    constexpr int cannotDrop = 125;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit on every path. A normal return would run the fixture's
    // destructors there and remove the temporary folder the parent still uses. Expectations that
    // fail in the child do not reach the parent either, so only the exit code counts.
    if (child == 0) {
        // The group is changed first, because after giving up root the process may no longer
        // change it. When not started as root, the child simply goes on as the current user.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(cannotDrop);
        const ComPtr<IRegistryKey> key = newKey();
        if (key->OpenKey(rrLocalMachine, Bstr(plugInKey).get()) != S_OK) ::_exit(2);
        Variant value;
        // Opening and reading must still work on a store that cannot be written; code 3 means that
        // they did not.
        if (key->GetValue(Bstr(u"LastMTI").get(), value.put()) != S_OK || value.text() != u"A1") ::_exit(3);
        // The child ends with 0 if the write gives the store's failure and the message names the
        // file, with 4 if only the message is wrong, and with 5 for a different result.
        const HRESULT hr = key->SetValue(Bstr(u"LastMTI").get(), *Variant(u"B2").get());
        ::_exit(hr == REGKEY_E_STORE_FAILED && description().find("registry.sqlite3") != std::string::npos ? 0
                : hr == REGKEY_E_STORE_FAILED                                                      ? 4
                                                                                                              : 5);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit code, so this is checked before the code is read.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == cannotDrop) GTEST_SKIP() << "cannot become an unprivileged user";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The failed write must leave the old value "A1" in place.
    Variant value;
    EXPECT_EQ(get(openedKey().get(), u"LastMTI", value), S_OK);
    EXPECT_EQ(value.text(), u"A1");
}

} // namespace
