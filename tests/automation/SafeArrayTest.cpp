/*
 * Exercises safe arrays through the SafeArray wrapper and the raw SafeArray functions beneath it.
 * The tests cover bounds, the order of elements in memory, conversion on put, deep copies and the
 * release of strings and objects held as elements. Ownership moves with attach and detach, also
 * into and out of a Variant. The wrapper takes an element type followed by a count and a lower
 * bound for each dimension.
 */
#include "TestSupport.h"

#include "platform/automation/Runtime.h"
#include "platform/automation/Conversions.h"
#include "platform/automation/SafeArray.h"

#include <string>

namespace {

using SafeArrayTest = RuntimeTest;

TEST_F(SafeArrayTest, VectorHasItsBounds)
{
    // Four elements from lower bound 1, so the valid indices are 1 to 4 and 0 and 5 fall just
    // outside.
    SafeArray a(VT_I4, 4, 1);
    EXPECT_EQ(a.dims(), 1u);
    EXPECT_EQ(a.vt(), VT_I4);
    EXPECT_EQ(a.lower(), 1);
    EXPECT_EQ(a.upper(), 4);
    EXPECT_EQ(a.count(), 4u);
    ASSERT_EQ(a.put({4}, Variant(u"40")), S_OK) << "values are converted to the element type";
    EXPECT_EQ(a.at(4).int32(), 40);
    EXPECT_EQ(a.at(1).int32(), 0) << "new elements are zero";
    Variant out;
    EXPECT_EQ(a.get({0}, out), DISP_E_BADINDEX);
    EXPECT_EQ(a.get({5}, out), DISP_E_BADINDEX);
    // Two indices for a one-dimensional array count as a bad index, even though 1 alone would be
    // valid.
    EXPECT_EQ(a.get({1, 1}, out), DISP_E_BADINDEX);
    EXPECT_THROW(a.at(9), HResultError);
    LONG bound = 0;
    // Dimensions are numbered from 1, so 2 asks for one more than this vector has.
    EXPECT_EQ(SafeArrayGetLBound(a.get(), 2, &bound), DISP_E_BADINDEX);
}

TEST_F(SafeArrayTest, TwoDimensionsStoreTheirBoundsRightmostFirst)
{
    // a(1 To 3, 0 To 1)
    SAFEARRAYBOUND leftmostFirst[2] = {{3, 1}, {2, 0}};
    // The bounds go in leftmost first but are stored reversed: rgsabound[0] holds {2, 0}, the
    // second dimension. The functions taking a dimension number still count from the left.
    SafeArray a = SafeArray::attach(SafeArrayCreate(VT_R8, 2, leftmostFirst));
    ASSERT_TRUE(a);
    EXPECT_EQ(a.get()->rgsabound[0].cElements, 2u);
    EXPECT_EQ(a.get()->rgsabound[0].lLbound, 0);
    EXPECT_EQ(a.lower(1), 1);
    EXPECT_EQ(a.upper(1), 3);
    EXPECT_EQ(a.lower(2), 0);
    EXPECT_EQ(a.upper(2), 1);

    // The leftmost index varies fastest.
    LONG first[2] = {1, 0};
    LONG next[2] = {2, 0};
    LONG nextColumn[2] = {1, 1};
    void* p1 = nullptr;
    void* p2 = nullptr;
    void* p3 = nullptr;
    ASSERT_EQ(SafeArrayPtrOfIndex(a.get(), first, &p1), S_OK);
    ASSERT_EQ(SafeArrayPtrOfIndex(a.get(), next, &p2), S_OK);
    ASSERT_EQ(SafeArrayPtrOfIndex(a.get(), nextColumn, &p3), S_OK);
    // The offset is (r - 1) + 3 * c: index {2, 0} lies 1 element after {1, 0}, and {1, 1} lies 3
    // after it, a whole column.
    EXPECT_EQ(static_cast<double*>(p2) - static_cast<double*>(p1), 1);
    EXPECT_EQ(static_cast<double*>(p3) - static_cast<double*>(p1), 3);

    // Each cell gets a value that names its place, such as 31 for (3, 1), so swapped or mixed-up
    // indices show.
    for (LONG r = 1; r <= 3; ++r)
        for (LONG c = 0; c <= 1; ++c) ASSERT_EQ(a.put({r, c}, Variant(r * 10.0 + c)), S_OK);
    SafeArray copy(a);
    EXPECT_EQ(copy.at(3, 1).real64(), 31.0);
    EXPECT_EQ(copy.at(2, 0).real64(), 20.0);
    LONG outside[2] = {1, 2};
    EXPECT_EQ(SafeArrayPtrOfIndex(a.get(), outside, &p1), DISP_E_BADINDEX);
}

// Tables of texts and of variants, as the host hands them over: a(-1 To 1, 5 To 6), every cell
// its own, copies independent, and a variant holding the table copies and frees it whole.
TEST_F(SafeArrayTest, TwoDimensionalTextsAndVariantsKeepEveryCell)
{
    // Gives each cell its own text, for example "-1:5", so a cell stored in the wrong place cannot
    // go unnoticed.
    auto cell = [](LONG r, LONG c) { return automation::toUtf16(std::to_string(r) + ":" + std::to_string(c)); };
    for (VARTYPE vt : {VARTYPE{VT_BSTR}, VARTYPE{VT_VARIANT}}) {
        SCOPED_TRACE(vt);
        // Count and lower bound come in pairs: 3 from -1 gives rows -1 to 1, and 2 from 5 gives
        // columns 5 to 6.
        SafeArray table(vt, 3, -1, 2, 5);
        EXPECT_EQ(table.lower(1), -1);
        EXPECT_EQ(table.upper(1), 1);
        EXPECT_EQ(table.lower(2), 5);
        EXPECT_EQ(table.upper(2), 6);
        for (LONG r = -1; r <= 1; ++r)
            for (LONG c = 5; c <= 6; ++c) ASSERT_EQ(table.put({r, c}, Variant(cell(r, c))), S_OK);
        Variant out;
        EXPECT_EQ(table.get({-2, 5}, out), DISP_E_BADINDEX);
        EXPECT_EQ(table.get({1, 7}, out), DISP_E_BADINDEX);
        EXPECT_EQ(table.get({1, 4}, out), DISP_E_BADINDEX);

        SafeArray copy(table);
        // Changes one cell of the copy only. The loop below expects the table to keep all its
        // texts and the copy to differ at (0, 6) alone.
        ASSERT_EQ(copy.put({0, 6}, Variant(u"changed")), S_OK);
        for (LONG r = -1; r <= 1; ++r) {
            for (LONG c = 5; c <= 6; ++c) {
                SCOPED_TRACE(automation::toUtf8(cell(r, c)));
                EXPECT_EQ(table.at(r, c).text(), cell(r, c));
                if (r != 0 || c != 6) {
                    EXPECT_EQ(copy.at(r, c).text(), cell(r, c));
                }
            }
        }
        EXPECT_EQ(copy.at(0, 6).text(), u"changed");

        // The variant becomes the owner of the array, and table no longer holds it.
        Variant held = Variant::fromArray(table.detach());
        EXPECT_EQ(held.vt(), VT_ARRAY | vt);
        Variant heldCopy(held);
        ASSERT_NE(heldCopy.array(), held.array());
        // Clearing the original first means the cells read below must belong to the copy; shared
        // storage would be gone by now.
        held.clear();
        SafeArray survivor = SafeArray::attach(heldCopy.detach().parray);
        EXPECT_EQ(survivor.dims(), 2u);
        EXPECT_EQ(survivor.at(1, 6).text(), cell(1, 6));
    }
}

TEST_F(SafeArrayTest, ElementsOfEveryTypeLiveAndDie)
{
    // Declared outside the block so that it outlives the arrays, whose destructors must have
    // released it before the last check.
    CountingFake fake;
    {
        SafeArray strings(VT_BSTR, 2);
        ASSERT_EQ(strings.put({0}, Variant(u"a")), S_OK);
        ASSERT_EQ(strings.put({0}, Variant(u"b")), S_OK) << "the old string is freed";
        SafeArray stringsCopy(strings);
        EXPECT_EQ(stringsCopy.at(0).text(), u"b");
        // An element never assigned may read back as an empty variant or as an empty text; both
        // are accepted.
        EXPECT_TRUE(stringsCopy.at(1).isEmpty() || stringsCopy.at(1).text().empty());

        SafeArray objects(VT_UNKNOWN, 2, 5);
        ASSERT_EQ(objects.put({6}, Variant(static_cast<IUnknown*>(&fake))), S_OK);
        // One reference is the fake's own and one the array's. The temporary Variant passed to put
        // has already released its own.
        EXPECT_EQ(fake.refs, 2u);
        SafeArray objectsCopy(objects);
        // Copying the array adds a reference to the object and does not copy the object.
        EXPECT_EQ(fake.refs, 3u);
        EXPECT_EQ(objectsCopy.at(6).unknown(), &fake);

        SafeArray variants(VT_VARIANT, 3);
        ASSERT_EQ(variants.put({0}, Variant(u"text")), S_OK);
        ASSERT_EQ(variants.put({1}, Variant(static_cast<IUnknown*>(&fake))), S_OK);
        ASSERT_EQ(variants.put({2}, Variant(std::int16_t{2})), S_OK);
        EXPECT_EQ(variants.at(0).text(), u"text");
        EXPECT_EQ(variants.at(2).vt(), VT_I2) << "variants keep their own type";

        SafeArray shorts(VT_I2, 1);
        SafeArray flags(VT_BOOL, 1);
        ASSERT_EQ(shorts.put({0}, Variant(std::int32_t{-5})), S_OK);
        ASSERT_EQ(flags.put({0}, Variant(true)), S_OK);
        EXPECT_EQ(shorts.at(0).int16(), -5);
        EXPECT_TRUE(flags.at(0).boolean());
        // 1000000 is beyond the 32767 that fits a VT_I2, so put reports overflow instead of
        // cutting the value.
        EXPECT_EQ(shorts.put({0}, Variant(1e6)), DISP_E_OVERFLOW);
    }
    EXPECT_EQ(fake.refs, 1u);
}

TEST_F(SafeArrayTest, LockedArrayIsNotDestroyed)
{
    SAFEARRAY* raw = SafeArrayCreateVector(VT_I4, 0, 1);
    ASSERT_EQ(SafeArrayLock(raw), S_OK);
    // The refused call leaves the array intact, so it can still be unlocked and then destroyed.
    EXPECT_EQ(SafeArrayDestroy(raw), DISP_E_ARRAYISLOCKED);
    ASSERT_EQ(SafeArrayUnlock(raw), S_OK);
    // The one lock is already given back, so a second unlock has nothing to match.
    EXPECT_EQ(SafeArrayUnlock(raw), E_UNEXPECTED);
    EXPECT_EQ(SafeArrayDestroy(raw), S_OK);
    EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
}

TEST_F(SafeArrayTest, UnsupportedOrHugeArraysAreNotCreated)
{
    // 0x10000 * 0x10000 is 2^32 elements, which wraps to 0 in 32 bits; creation must notice this
    // and not allocate too little.
    SAFEARRAYBOUND huge[2] = {{0x10000, 0}, {0x10000, 0}};
    EXPECT_EQ(SafeArrayCreate(VT_VARIANT, 2, huge), nullptr);
    EXPECT_EQ(SafeArrayCreateVector(VT_DATE, 0, 1), nullptr);
    EXPECT_EQ(SafeArrayCreate(VT_I4, 0, huge), nullptr);
    SafeArray empty(VT_I4, 0);
    EXPECT_EQ(empty.count(), 0u);
    // The upper bound is lower + count - 1, so an empty array from 0 ends at -1 and a loop over
    // its bounds does not run.
    EXPECT_EQ(empty.upper(), -1);
}

} // namespace
