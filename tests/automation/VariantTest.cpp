/*
 * Tests the Variant wrapper and the raw Variant functions: construction, copying, ownership and
 * conversion. Copies are deep for strings and arrays, share objects by reference count and keep
 * references as plain pointers. put, attach and detach move ownership between the wrapper and a
 * bare VARIANT. Conversions are driven by a table of cases, and a failed one must leave its
 * destination as it was.
 */
#include "TestSupport.h"

#include "platform/automation/Runtime.h"
#include "platform/automation/SafeArray.h"
#include "platform/automation/Variant.h"

namespace {

using VariantTest = RuntimeTest;

TEST_F(VariantTest, ConstructorsSetTypeAndValue)
{
    EXPECT_TRUE(Variant().isEmpty());
    EXPECT_TRUE(Variant::null().isNull());
    EXPECT_EQ(Variant(std::int16_t{-7}).int16(), -7);
    EXPECT_EQ(Variant(std::int32_t{70000}).int32(), 70000);
    EXPECT_EQ(Variant(2.5f).real32(), 2.5f);
    EXPECT_EQ(Variant(2.5).real64(), 2.5);
    EXPECT_EQ(Variant(true).get()->boolVal, VARIANT_TRUE);
    EXPECT_EQ(Variant(false).get()->boolVal, VARIANT_FALSE);
    EXPECT_EQ(Variant(u"text").text(), u"text");
    EXPECT_EQ(Variant::fromUtf8("\xC3\xBC").text(), u"\u00FC");
    // The variant holds a VT_I4, so asking for a double gives 0.0 and not 1.0. Callers must check
    // the type or convert first.
    EXPECT_EQ(Variant(std::int32_t{1}).real64(), 0.0) << "accessors do not convert";
    // A missing argument is an error variant with one particular code; the same type holding
    // E_FAIL does not count as missing.
    Variant missing = Variant::missing();
    EXPECT_EQ(missing.vt(), VT_ERROR);
    EXPECT_EQ(missing.scode(), DISP_E_PARAMNOTFOUND);
    EXPECT_TRUE(missing.isMissing());
    EXPECT_FALSE(Variant::error(E_FAIL).isMissing());
}

TEST_F(VariantTest, CopyIsDeepForTextAndSharesObjects)
{
    // Outlives the block, so the last check sees the count after every variant has been destroyed.
    CountingFake fake;
    {
        Variant text(std::u16string_view(u"a\0b", 3));
        Variant copy(text);
        EXPECT_NE(copy.bstr(), text.bstr());
        EXPECT_EQ(copy.text(), text.text());
        EXPECT_EQ(copy.text().size(), 3u);

        Variant object(static_cast<IUnknown*>(&fake));
        // One reference is the fake's own and one belongs to object; the copy below makes it
        // three.
        EXPECT_EQ(fake.refs, 2u);
        Variant shared = object;
        EXPECT_EQ(fake.refs, 3u);
        EXPECT_EQ(shared.unknown(), &fake);
        shared = text;
        EXPECT_EQ(fake.refs, 2u) << "assignment releases what was held";
    }
    EXPECT_EQ(fake.refs, 1u);
}

TEST_F(VariantTest, ReferencesAreCopiedAsReferences)
{
    LONG value = 5;
    VARIANT byRef;
    VariantInit(&byRef);
    // The variant holds the address of value and not the number 5, so value must outlive it and
    // its copies.
    byRef.vt = VT_BYREF | VT_I4;
    byRef.plVal = &value;
    Variant copy = Variant::copyOf(byRef);
    EXPECT_EQ(copy.vt(), VT_BYREF | VT_I4);
    EXPECT_EQ(copy.get()->plVal, &value);
    // Clearing a reference drops only the pointer. The variable it points to belongs to someone
    // else and keeps its 5.
    copy.clear();
    EXPECT_EQ(value, 5);

    // A conversion reads through the reference.
    Variant text;
    ASSERT_EQ(Variant::copyOf(byRef).changeType(VT_BSTR, text), S_OK);
    EXPECT_EQ(text.text(), u"5");
}

TEST_F(VariantTest, PutClearsAndDetachHandsOver)
{
    CountingFake fake;
    Variant v(static_cast<IUnknown*>(&fake));
    // The object held so far is released before the slot is handed out, which takes the count from
    // 2 to 1. Without that, filling the slot would lose the reference.
    VARIANT* slot = v.put();
    EXPECT_EQ(fake.refs, 1u);
    EXPECT_EQ(slot->vt, VT_EMPTY);
    slot->vt = VT_BSTR;
    slot->bstrVal = SysAllocString(u"given");
    VARIANT raw = v.detach();
    EXPECT_TRUE(v.isEmpty());
    EXPECT_EQ(std::u16string_view(raw.bstrVal), u"given");
    // attach empties raw as it takes over, so the string has one owner and is freed once.
    Variant back = Variant::attach(raw);
    EXPECT_EQ(raw.vt, VT_EMPTY);
    EXPECT_EQ(back.text(), u"given");
}

TEST_F(VariantTest, CopyOverwritesAndClearFreesEverything)
{
    VARIANT target;
    VariantInit(&target);
    target.vt = VT_BSTR;
    target.bstrVal = SysAllocString(u"replaced");
    Variant source(std::int32_t{3});
    ASSERT_EQ(VariantCopy(&target, source.get()), S_OK) << "the old string is freed (the sanitizer checks)";
    EXPECT_EQ(target.vt, VT_I4);
    // Copying onto itself must not clear the destination first, since that would destroy the
    // source; the 3 has to survive.
    EXPECT_EQ(VariantCopy(&target, &target), S_OK);
    EXPECT_EQ(target.lVal, 3);
    EXPECT_EQ(VariantClear(&target), S_OK);
    EXPECT_EQ(target.vt, VT_EMPTY);
    EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
}

TEST_F(VariantTest, ArraysAreCopiedDeeply)
{
    SafeArray array(VT_BSTR, 2);
    ASSERT_EQ(array.put({0}, Variant(u"one")), S_OK);
    // detach passes the array to the variant, which frees it from then on.
    Variant v = Variant::fromArray(array.detach());
    EXPECT_EQ(v.vt(), VT_ARRAY | VT_BSTR);
    Variant copy(v);
    ASSERT_NE(copy.array(), nullptr);
    EXPECT_NE(copy.array(), v.array());
    Variant element;
    const VARIANT raw = copy.detach();
    // The temporary SafeArray takes over the array and frees it at the end of this statement.
    // element holds its own copy of the text, so it can still be read.
    ASSERT_EQ(SafeArray::attach(raw.parray).get({0}, element), S_OK);
    EXPECT_EQ(element.text(), u"one");
}

// One conversion to try. what names the case in a failure message, and expected is ignored when hr
// is a failure.
struct Change {
    const char* what;
    Variant from;
    VARTYPE to;
    HRESULT hr;
    Variant expected;
};

TEST_F(VariantTest, ChangeTypeUsesTheInvariantForms)
{
    // Halves go to the even neighbour: 12.5 gives 12, 13.5 gives 14 and 85.5 gives 86. Spaces
    // around a number are accepted, but text after it is not. True becomes -1 as a number, any
    // non-zero number becomes True, and fractions are written without a leading zero, as in ".35".
    // 40000 overflows VT_I2, whose largest value is 32767.
    const Change cases[] = {
        {"text to I4, half to even", Variant(u"12.5"), VT_I4, S_OK, Variant(std::int32_t{12})},
        {"text to I4", Variant(u" 13.5 "), VT_I4, S_OK, Variant(std::int32_t{14})},
        {"text with junk", Variant(u"12.5abc"), VT_I4, DISP_E_TYPEMISMATCH, Variant()},
        {"empty text", Variant(u""), VT_R8, DISP_E_TYPEMISMATCH, Variant()},
        {"double to I2", Variant(85.5), VT_I2, S_OK, Variant(std::int16_t{86})},
        {"double too large for I4", Variant(1e10), VT_I4, DISP_E_OVERFLOW, Variant()},
        {"double too large for I2", Variant(40000.0), VT_I2, DISP_E_OVERFLOW, Variant()},
        {"double too large for R4", Variant(1e39), VT_R4, DISP_E_OVERFLOW, Variant()},
        {"Boolean to I4", Variant(true), VT_I4, S_OK, Variant(std::int32_t{-1})},
        {"zero to Boolean", Variant(std::int32_t{0}), VT_BOOL, S_OK, Variant(false)},
        {"text true to Boolean", Variant(u"true"), VT_BOOL, S_OK, Variant(true)},
        {"text number to Boolean", Variant(u"-2"), VT_BOOL, S_OK, Variant(true)},
        {"double to text", Variant(0.35), VT_BSTR, S_OK, Variant(u".35")},
        {"single to text", Variant(0.1f), VT_BSTR, S_OK, Variant(u".1")},
        {"Boolean to text", Variant(false), VT_BSTR, S_OK, Variant(u"False")},
        {"empty to I4", Variant(), VT_I4, S_OK, Variant(std::int32_t{0})},
        {"empty to text", Variant(), VT_BSTR, S_OK, Variant(u"")},
        {"null to I4", Variant::null(), VT_I4, DISP_E_TYPEMISMATCH, Variant()},
        {"null to text", Variant::null(), VT_BSTR, DISP_E_TYPEMISMATCH, Variant()},
        {"missing to text", Variant::missing(), VT_BSTR, DISP_E_TYPEMISMATCH, Variant()},
        {"I2 to R4", Variant(std::int16_t{-3}), VT_R4, S_OK, Variant(-3.0f)},
    };
    for (const Change& c : cases) {
        SCOPED_TRACE(c.what);
        // A marker value: after a failed conversion it must still be there.
        Variant out(u"untouched");
        EXPECT_EQ(c.from.changeType(c.to, out), c.hr);
        if (FAILED(c.hr)) {
            EXPECT_EQ(out.text(), u"untouched");
            continue;
        }
        // The type is compared first because the accessors do not convert. Each target type with a
        // succeeding case has its own comparison below; a case with a new type needs one too, or
        // only its type is checked.
        ASSERT_EQ(out.vt(), c.expected.vt());
        if (out.vt() == VT_BSTR) {
            EXPECT_EQ(out.text(), c.expected.text());
        }
        if (out.vt() == VT_I4) {
            EXPECT_EQ(out.int32(), c.expected.int32());
        }
        if (out.vt() == VT_I2) {
            EXPECT_EQ(out.int16(), c.expected.int16());
        }
        if (out.vt() == VT_R4) {
            EXPECT_EQ(out.real32(), c.expected.real32());
        }
        if (out.vt() == VT_BOOL) {
            EXPECT_EQ(out.get()->boolVal, c.expected.get()->boolVal);
        }
    }
}

TEST_F(VariantTest, ChangeTypeInPlaceReplacesTheSource)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(u"42");
    // Source and destination are the same variant, so the string has to be read before it is freed
    // and overwritten by the 42.
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK) << "the string is freed (the sanitizer checks)";
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, 42);
    EXPECT_EQ(VariantChangeType(&v, &v, 0, VT_DISPATCH), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(v.lVal, 42) << "a failed change leaves the destination alone";
}

TEST_F(VariantTest, ObjectsChangeBetweenUnknownAndDispatch)
{
    // Declared before the variants and so destroyed after them, which lets their destructors still
    // call Release on it.
    CountingFake fake;
    Variant unknown(static_cast<IUnknown*>(&fake));
    Variant out;
    EXPECT_EQ(unknown.changeType(VT_DISPATCH, out), DISP_E_TYPEMISMATCH) << "the fake is no IDispatch";
    EXPECT_EQ(unknown.changeType(VT_UNKNOWN, out), S_OK);
    // The fake's own reference, the one in unknown and the one in out make three; the failed
    // change before added none.
    EXPECT_EQ(fake.refs, 3u);
}

} // namespace
