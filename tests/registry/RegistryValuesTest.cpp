/*
 * Checks the registry store's behaviour within one process: typed values, names and their order,
 * key paths, limits and deletion. Each test gets a fresh temporary folder and opens a store on a
 * file in it, so no test sees another's keys. Data often goes in under one spelling of a path and
 * is read back under another, which shows that both reach the same key. Tests of persistence close
 * the store and open a second one on the same file. Refused calls are followed by a look at the
 * keys, to show that nothing was written halfway.
 */
#include "ScopedEnvironment.h"
#include "TempDir.h"

#include "platform/registry/RegistryStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace registry::test {
namespace {

using namespace std::string_literals;
using Names = std::vector<std::string>;

constexpr std::string_view vornKey = "HKEY_LOCAL_MACHINE\\Software\\Tarvo\\velmo\\VORN(IN)";

class RegistryValuesTest : public ::testing::Test {
protected:
    // Nothing here may reach the user's own store, even through a default-constructed one.
    RegistryValuesTest() { registryEnv.set("VELMO_REGISTRY", QByteArray::fromStdString((dir / "default.sqlite3").string())); }

    // Must stay the first member: the initializer of file and the constructor body both use it,
    // and it is destroyed last, after the members that depend on the folder.
    TempDir dir;
    ScopedEnvironment registryEnv;
    // The fixture never makes the "store" folder, so opening a store here also relies on missing
    // parent folders being created.
    std::filesystem::path file = dir / "store" / "registry.sqlite3";
};

TEST_F(RegistryValuesTest, TypedValuesSurviveReopening) {
    struct Case {
        const char* name;
        Value value;
    };
    // The s suffix matters for the embedded NULs: it keeps all 13 characters of "before\0after\0",
    // where a plain C string would end after 6. The text "42" is here to show that digits do not
    // come back as a number.
    const std::vector<Case> cases{
        {"text", Value("COM3"s)},
        {"empty text", Value(""s)},
        {"embedded NUL", Value("before\0after\0"s)},
        {"UTF-8 text", Value("Prüfgerät Ω 測試 \xF0\x9F\x94\x8C"s)},
        {"long text", Value(std::string(100000, 'x'))},
        {"zero", Value(std::int32_t{0})},
        {"minus one", Value(std::int32_t{-1})},
        {"largest", Value(std::numeric_limits<std::int32_t>::max())},
        {"smallest", Value(std::numeric_limits<std::int32_t>::min())},
        {"digits as text", Value("42"s)},
    };
    {
        // The inner scope closes this store, so the values read below come from the file and not
        // from anything this object held.
        RegistryStore store(file);
        for (const Case& c : cases)
            store.setValue(vornKey, c.name, c.value);
    }
    RegistryStore reopened(file);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto stored = reopened.value(vornKey, c.name);
        // Stops the test here if nothing was stored, because the next lines dereference the
        // result.
        ASSERT_TRUE(stored.has_value());
        // Compares the kind of value apart from its content, so a text that came back as a number
        // is reported as such.
        EXPECT_EQ(stored->index(), c.value.index());
        EXPECT_EQ(*stored, c.value);
    }
}

TEST_F(RegistryValuesTest, MissingKeyOrValueIsEmptyNotAnError) {
    RegistryStore store(file);
    // One real value makes both cases testable: a missing value in an existing key, and a key that
    // does not exist at all.
    store.setValue(vornKey, "LastMTI", std::int32_t{7});
    EXPECT_FALSE(store.value(vornKey, "Configuration").has_value());
    EXPECT_FALSE(store.value("HKLM\\Nowhere", "LastMTI").has_value());
    EXPECT_FALSE(store.value(vornKey, "").has_value()) << "the unnamed value is a value of its own";
    EXPECT_TRUE(store.valueNames("HKLM\\Nowhere").empty());
    EXPECT_TRUE(store.subKeys("HKLM\\Nowhere").empty());
    // Deleting what is not there reports false instead of throwing.
    EXPECT_FALSE(store.deleteValue(vornKey, "Configuration"));
    EXPECT_FALSE(store.deleteValue("HKLM\\Nowhere", "x"));
    EXPECT_FALSE(store.deleteKey("HKLM\\Nowhere"));
}

TEST_F(RegistryValuesTest, OverwriteChangesValueAndTypeInPlace) {
    RegistryStore store(file);
    store.setValue(vornKey, "a", "first"s);
    store.setValue(vornKey, "b", std::int32_t{1});
    // The types change in both directions: "a" goes from text to number, "b" from number to text.
    store.setValue(vornKey, "a", std::int32_t{2});
    store.setValue(vornKey, "b", "now text"s);
    EXPECT_EQ(store.value(vornKey, "a"), Value(std::int32_t{2}));
    EXPECT_EQ(store.value(vornKey, "b"), Value("now text"s));
    EXPECT_EQ(store.valueNames(vornKey), (Names{"a", "b"}));
}

TEST_F(RegistryValuesTest, NamesKeepFirstWriteOrder) {
    {
        RegistryStore store(file);
        for (const char* name : {"zeta", "alpha", "mid", "Beta"})
            store.setValue(vornKey, name, std::int32_t{1});
        store.setValue(vornKey, "alpha", std::int32_t{2});  // overwriting keeps the position
        EXPECT_EQ(store.valueNames(vornKey), (Names{"zeta", "alpha", "mid", "Beta"}));

        // From zeta, alpha, mid, Beta this leaves alpha, mid, Beta. Rewriting zeta puts it last,
        // and deleting Beta then gives alpha, mid, zeta.
        ASSERT_TRUE(store.deleteValue(vornKey, "zeta"));
        store.setValue(vornKey, "zeta", std::int32_t{3});  // deleted and written again: at the end
        ASSERT_TRUE(store.deleteValue(vornKey, "Beta"));
        EXPECT_EQ(store.valueNames(vornKey), (Names{"alpha", "mid", "zeta"}));
        store.setValue(vornKey, "Beta", std::int32_t{4});  // the most recent name deleted and rewritten
    }
    // A new store on the same file must list the same order, so the order has to be kept in the
    // file.
    EXPECT_EQ(RegistryStore(file).valueNames(vornKey), (Names{"alpha", "mid", "zeta", "Beta"}));
}

TEST_F(RegistryValuesTest, AwkwardNamesAreStoredExactly) {
    const std::vector<std::string> names{
        "",
        "it's \"quoted\"",
        "back\\slash\\",
        "\\",
        "x'); DROP TABLE keys;--",
        "x\"); DROP TABLE entries;--",
        "%_*?",
        "Prüfgerät 測試",
        "nul\0inside"s,
        " leading and trailing ",
    };
    RegistryStore store(file);
    // Each name gets its own position as its value, so two names taken for one another would
    // return the wrong number.
    for (std::size_t i = 0; i < names.size(); ++i)
        store.setValue(vornKey, names[i], static_cast<std::int32_t>(i));
    EXPECT_EQ(store.valueNames(vornKey), names);
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(store.value(vornKey, names[i]), Value(static_cast<std::int32_t>(i)));
    }
    // The SQL-looking names changed nothing but their own rows.
    EXPECT_TRUE(store.keyExists(vornKey));
    ASSERT_TRUE(store.deleteValue(vornKey, "x'); DROP TABLE keys;--"));
    EXPECT_EQ(store.valueNames(vornKey).size(), names.size() - 1);
    // As an SQL LIKE pattern, "%" would match any of the names still stored.
    EXPECT_FALSE(store.value(vornKey, "%").has_value()) << "no pattern matching on names";
}

TEST_F(RegistryValuesTest, AwkwardKeyComponentsAreStoredExactly) {
    // No component contains a backslash, since that separates the levels of a path.
    const std::vector<std::string> components{"it's", "x'); DROP TABLE keys;--", "%", "_", "Ω 測試", "a b"};
    RegistryStore store(file);
    for (const std::string& component : components)
        store.setValue("HKCU\\" + component, "v", "of " + component);
    // Written through the short root name and listed through the long one, in the order of
    // creation.
    EXPECT_EQ(store.subKeys("HKEY_CURRENT_USER"), components);
    for (const std::string& component : components) {
        SCOPED_TRACE(component);
        EXPECT_EQ(store.value("HKCU\\" + component, "v"), Value("of " + component));
    }
}

TEST_F(RegistryValuesTest, CaseInsensitiveLookupKeepsStoredSpelling) {
    RegistryStore store(file);
    store.setValue("HKLM\\Software\\Tarvo", "LastMTI", std::int32_t{1});
    // Differs from the first write only in case, so it overwrites 1 with 2 and leaves the spelling
    // of the key and the name as first stored.
    store.setValue("hkey_local_machine\\SOFTWARE\\tarvo", "lastmti", std::int32_t{2});
    store.createKey("HKLM\\software\\TARVO\\MTI");

    EXPECT_EQ(store.value("HKLM\\SoFtWaRe\\TARVO", "LASTMTI"), Value(std::int32_t{2}));
    EXPECT_EQ(store.valueNames("hklm\\software\\tarvo"), (Names{"LastMTI"}));
    EXPECT_EQ(store.subKeys("HKLM"), (Names{"Software"}));
    EXPECT_EQ(store.subKeys("HKLM\\SOFTWARE"), (Names{"Tarvo"}));
    EXPECT_EQ(store.subKeys("HKLM\\Software\\Tarvo"), (Names{"MTI"}));
    EXPECT_TRUE(store.keyExists("HKLM\\SOFTWARE\\TARVO\\mti"));

    // Only ASCII letters fold: these are two different names.
    store.setValue("HKLM\\Software", "Ä", std::int32_t{3});
    // If these letters folded together, this write would replace the 3 stored just before.
    store.setValue("HKLM\\Software", "ä", std::int32_t{4});
    EXPECT_EQ(store.value("HKLM\\Software", "Ä"), Value(std::int32_t{3}));
    EXPECT_EQ(store.valueNames("HKLM\\Software"), (Names{"Ä", "ä"}));
}

TEST_F(RegistryValuesTest, RootsAndTheirAliasesAreTheSameKeys) {
    struct Case {
        const char* alias;
        const char* full;
    };
    constexpr Case cases[]{
        {"HKLM", "HKEY_LOCAL_MACHINE"}, {"HKCU", "HKEY_CURRENT_USER"}, {"hkcr", "HKEY_CLASSES_ROOT"}};
    RegistryStore store(file);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alias);
        // Nothing has been written under this root yet: roots exist in a new store without being
        // created.
        EXPECT_TRUE(store.keyExists(c.full));
        EXPECT_TRUE(store.keyExists(c.alias));
        // The unnamed value holds the root's full name, so a mix-up between roots would return the
        // wrong text.
        store.setValue(std::string(c.alias) + "\\Key", "", std::string(c.full));
        EXPECT_EQ(store.value(std::string(c.full) + "\\key", ""), Value(std::string(c.full)));
        store.setValue(c.full, "on the root", std::int32_t{1});
        EXPECT_EQ(store.valueNames(c.alias), (Names{"on the root"}));
    }
    // Runs as a second loop because only now do all three roots hold a key, and a leak from one
    // into another would show as an extra entry.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.full);
        EXPECT_EQ(store.subKeys(c.full), (Names{"Key"})) << "each root has only its own keys";
        // A root cannot be deleted, and trying to is an error, unlike deleting a missing key,
        // which returns false.
        EXPECT_THROW(store.deleteKey(c.alias), std::invalid_argument);
    }
}

TEST_F(RegistryValuesTest, MalformedKeyPathsAreRejected) {
    // Covers an empty path, a missing or unsupported root, a root name with an extra letter, and
    // empty components at the start, in the middle and at the end.
    constexpr const char* malformed[]{
        "",
        "Software\\Tarvo",
        "HKEY_USERS\\x",
        "HKLMX\\x",
        "HKLM\\\\x",
        "HKLM\\x\\",
        "\\HKLM\\x",
        "HKLM\\",
        "\\",
    };
    RegistryStore store(file);
    // Reads and deletes must throw too: a malformed path is not treated as a key that happens to
    // be missing.
    for (const char* path : malformed) {
        SCOPED_TRACE(path);
        EXPECT_THROW(store.value(path, "v"), std::invalid_argument);
        EXPECT_THROW(store.setValue(path, "v", std::int32_t{1}), std::invalid_argument);
        EXPECT_THROW(store.keyExists(path), std::invalid_argument);
        EXPECT_THROW(store.createKey(path), std::invalid_argument);
        EXPECT_THROW(store.valueNames(path), std::invalid_argument);
        EXPECT_THROW(store.subKeys(path), std::invalid_argument);
        EXPECT_THROW(store.deleteValue(path, "v"), std::invalid_argument);
        EXPECT_THROW(store.deleteKey(path), std::invalid_argument);
    }
    // For example, "HKLM\\x\\" must not have created x before its empty last component was
    // noticed.
    EXPECT_TRUE(store.subKeys("HKLM").empty()) << "a rejected write must leave nothing behind";
}

// The root is not counted as a level: deepKey(2) is "HKLM\\k\\k", and the length is 4 + 2 * levels
// characters.
std::string deepKey(std::size_t levels) {
    std::string path = "HKLM";
    for (std::size_t i = 0; i < levels; ++i)
        path += "\\k";
    return path;
}

// Returns the message so that it can be compared in full. Other exception types pass through and
// fail the test, and the fallback text matches none of the expected messages.
std::string thrownBy(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::invalid_argument& error) {
        return error.what();
    }
    return "(nothing thrown)";
}

// The platform's limits hold exactly, counted in characters, and a refusal quotes only the start.
TEST_F(RegistryValuesTest, PathsAndNamesBeyondThePlatformsLimitsAreRefused) {
    RegistryStore store(file);
    const std::string ohm = "\xE2\x84\xA6";  // one character, three bytes
    // 255 characters take 765 bytes here, so a limit counted in bytes would wrongly refuse this
    // name.
    std::string longestKeyName;
    for (int i = 0; i < 255; ++i)
        longestKeyName += ohm;
    std::string longestValueName;
    for (int i = 0; i < 16383; ++i)
        longestValueName += ohm;

    // Exactly at the limits, so these writes must succeed; the cases below go past them.
    store.setValue(deepKey(512), "v", std::int32_t{1});
    store.setValue("HKLM\\" + longestKeyName, longestValueName, std::int32_t{2});
    EXPECT_EQ(store.value("HKLM\\" + longestKeyName, longestValueName), Value(std::int32_t{2}));

    // 80 characters are "HKLM" and 38 times "\\k", so the excerpt is the same for 513 and for
    // 20,000 levels.
    const std::string excerptOfDeep = deepKey(512).substr(0, 80) + "...";
    struct Case {
        const char* name;
        std::function<void()> call;
        std::string message;
    };
    // Excerpts are cut at 80 characters, not bytes. "HKLM\\" uses 5 of them, which leaves 75
    // three-byte characters of the key name; a value name has no prefix and shows 80. The limits
    // apply to reads as well as writes.
    const Case cases[] = {
        {"513 levels", [&] { store.setValue(deepKey(513), "v", std::int32_t{1}); },
         "registry key \"" + excerptOfDeep + "\" is deeper than 512 levels"},
        {"20,000 levels read", [&] { (void)store.keyExists(deepKey(20000)); },
         "registry key \"" + excerptOfDeep + "\" is deeper than 512 levels"},
        {"key name of 256", [&] { store.createKey("HKLM\\" + longestKeyName + "x"); },
         "registry key \"HKLM\\" + longestKeyName.substr(0, 3 * 75) + "...\" has a name longer than 255 characters"},
        {"value name of 16,384", [&] { store.setValue(vornKey, longestValueName + "x", std::int32_t{1}); },
         "registry value name \"" + longestValueName.substr(0, 3 * 80) + "...\" is longer than 16383 characters"},
        {"value name read", [&] { (void)store.value(vornKey, std::string(10'000'000, 'n')); },
         "registry value name \"" + std::string(80, 'n') + "...\" is longer than 16383 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(thrownBy(c.call), c.message);
    }
    // "Software" would appear here if the refused value name had still created its key.
    EXPECT_EQ(store.subKeys("HKLM"), (Names{"k", longestKeyName})) << "a refused write leaves nothing";
}

TEST_F(RegistryValuesTest, SetValueAndCreateKeyCreateEveryParent) {
    RegistryStore store(file);
    store.setValue("HKLM\\A\\B\\C", "v", std::int32_t{1});
    store.createKey("HKLM\\A\\X\\Y");
    for (const char* path : {"HKLM\\A", "HKLM\\A\\B", "HKLM\\A\\B\\C", "HKLM\\A\\X", "HKLM\\A\\X\\Y"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(store.keyExists(path));
    }
    // B was created below A only, so it must not be found directly under the root.
    EXPECT_FALSE(store.keyExists("HKLM\\B"));
    EXPECT_FALSE(store.keyExists("HKCU\\A")) << "roots are separate";
    EXPECT_EQ(store.subKeys("HKLM\\A"), (Names{"B", "X"})) << "creation order";
    EXPECT_TRUE(store.valueNames("HKLM\\A\\X\\Y").empty());

    store.createKey("HKLM\\A\\B");  // existing: nothing changes
    EXPECT_EQ(store.subKeys("HKLM\\A"), (Names{"B", "X"}));
    EXPECT_EQ(store.value("HKLM\\A\\B\\C", "v"), Value(std::int32_t{1}));
}

TEST_F(RegistryValuesTest, DeleteKeyRemovesItsTreeAndNothingElse) {
    RegistryStore store(file);
    store.setValue("HKLM\\Tree", "own", std::int32_t{1});
    store.setValue("HKLM\\Tree\\Child", "v", std::int32_t{2});
    store.setValue("HKLM\\Tree\\Child\\Grandchild", "v", std::int32_t{3});
    // Siblings whose folded paths sort right beside the tree's: "tree" followed by '[', ']', a
    // letter, or the same name under another root or as a value name.
    constexpr const char* neighbours[]{"HKLM\\Tree[", "HKLM\\Tree]", "HKLM\\Tree]x", "HKLM\\TreeB",
                                       "HKLM\\Tre", "HKCU\\Tree", "HKLM\\Other\\Tree"};
    // Each neighbour stores its own path as its value. In ASCII, '[', the backslash and ']' follow
    // one another, so a deletion by a range of paths that is off by one would take one of these
    // along.
    for (const char* neighbour : neighbours)
        store.setValue(neighbour, "v", std::string(neighbour));
    store.setValue("HKLM", "Tree", "a value named like the key"s);

    // Spelled differently from the stored key, since deletion ignores case as lookup does.
    EXPECT_TRUE(store.deleteKey("hklm\\TREE"));
    for (const char* gone : {"HKLM\\Tree", "HKLM\\Tree\\Child", "HKLM\\Tree\\Child\\Grandchild"}) {
        SCOPED_TRACE(gone);
        EXPECT_FALSE(store.keyExists(gone));
        EXPECT_TRUE(store.valueNames(gone).empty());
    }
    for (const char* neighbour : neighbours) {
        SCOPED_TRACE(neighbour);
        EXPECT_EQ(store.value(neighbour, "v"), Value(std::string(neighbour)));
    }
    EXPECT_EQ(store.value("HKLM", "Tree"), Value("a value named like the key"s));
    EXPECT_FALSE(store.deleteKey("HKLM\\Tree")) << "already gone";

    // A recreated key starts empty.
    store.createKey("HKLM\\Tree");
    // Child keys or values left behind by the deletion would come back to light under the
    // recreated key.
    EXPECT_TRUE(store.subKeys("HKLM\\Tree").empty());
    EXPECT_FALSE(store.value("HKLM\\Tree", "own").has_value());
}

TEST_F(RegistryValuesTest, DeleteKeyOfALeafAndDeleteValueAreIndependent) {
    RegistryStore store(file);
    store.setValue("HKLM\\K\\Leaf", "a", std::int32_t{1});
    store.setValue("HKLM\\K\\Leaf", "b", std::int32_t{2});
    // The value stored as "a" is found as "A", and its neighbour "b" must survive.
    EXPECT_TRUE(store.deleteValue("HKLM\\k\\leaf", "A"));
    EXPECT_TRUE(store.keyExists("HKLM\\K\\Leaf")) << "a key without values stays";
    EXPECT_EQ(store.valueNames("HKLM\\K\\Leaf"), (Names{"b"}));
    EXPECT_TRUE(store.deleteKey("HKLM\\K\\Leaf"));
    EXPECT_TRUE(store.keyExists("HKLM\\K")) << "the parent stays";
    EXPECT_TRUE(store.subKeys("HKLM\\K").empty());
}

}  // namespace
}  // namespace registry::test
