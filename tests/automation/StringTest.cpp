/*
 * Tests length-prefixed strings, first through the raw Sys functions and then through the owning
 * Bstr wrapper. Null counts as an empty string, and the stored length, not the first NUL, decides
 * where a string ends. Strings that leave the wrapper through detach or copy belong to the test
 * and are freed by hand.
 */
#include "TestSupport.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Runtime.h"

namespace {

using StringTest = RuntimeTest;

TEST_F(StringTest, NullStringsAreEmpty)
{
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    SysFreeString(nullptr);
    Bstr none;
    EXPECT_TRUE(none.isNull());
    EXPECT_EQ(none.size(), 0u);
    EXPECT_EQ(none, Bstr(u""));
}

TEST_F(StringTest, LengthPrefixedWithEmbeddedNuls)
{
    const char16_t text[] = {u'a', u'\0', u'b', u'\0'};
    // Takes three of the four characters: a, NUL and b. That makes 6 bytes, and the NUL inside
    // does not end the string.
    BSTR s = SysAllocStringLen(text, 3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 3u);
    EXPECT_EQ(SysStringByteLen(s), 6u);
    EXPECT_EQ(s[3], u'\0') << "terminated after the last character";
    EXPECT_EQ(std::u16string_view(s, 3), std::u16string_view(text, 3));
    Bstr owned = Bstr::attach(s);
    EXPECT_EQ(owned.view(), std::u16string_view(text, 3));

    // A length without a source text still allocates a string of that length.
    BSTR zeros = SysAllocStringLen(nullptr, 2);
    ASSERT_NE(zeros, nullptr);
    EXPECT_EQ(SysStringLen(zeros), 2u);
    EXPECT_EQ(zeros[0], u'\0');
    SysFreeString(zeros);

    BSTR plain = SysAllocString(u"plain");
    EXPECT_EQ(SysStringLen(plain), 5u);
    SysFreeString(plain);
}

TEST_F(StringTest, BstrCopiesAreIndependentAndMovesSteal)
{
    Bstr a(std::u16string_view(u"x\0y", 3));
    Bstr b(a);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a, b);
    EXPECT_EQ(b.size(), 3u);
    Bstr c(std::move(a));
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(c, b);
    a = c;
    EXPECT_EQ(a, c);
    a = std::move(c);
    EXPECT_TRUE(c.isNull());
    // a holds x, NUL and y here. A comparison stopping at the NUL would call the two equal.
    EXPECT_FALSE(a == Bstr(u"x"));
}

TEST_F(StringTest, PutFreesAndDetachHandsOver)
{
    Bstr s(u"old");
    // put frees "old" before it exposes the slot, so the pointer written into it does not leak the
    // earlier string.
    BSTR* slot = s.put();
    EXPECT_EQ(*slot, nullptr);
    *slot = SysAllocString(u"new");
    EXPECT_EQ(s, Bstr(u"new"));
    BSTR raw = s.detach();
    EXPECT_TRUE(s.isNull());
    EXPECT_EQ(std::u16string_view(raw), u"new");
    SysFreeString(raw);
    BSTR copy = Bstr(u"copy").copy();
    EXPECT_EQ(std::u16string_view(copy), u"copy");
    SysFreeString(copy);
    EXPECT_EQ(Bstr().copy(), nullptr);
}

TEST_F(StringTest, Utf8RoundTrip)
{
    // The literal is split after \xBC because the f of "fung" is a hex digit and would join the
    // escape. The last four bytes become a surrogate pair in UTF-16.
    const Bstr s = Bstr::fromUtf8("Pr\xC3\xBC" "fung \xE2\x82\xAC \xF0\x9D\x84\x9E");
    EXPECT_EQ(s.view(), u"Pr\u00FCfung \u20AC \U0001D11E");
    EXPECT_EQ(s.toUtf8(), "Pr\xC3\xBC" "fung \xE2\x82\xAC \xF0\x9D\x84\x9E");
}

} // namespace
