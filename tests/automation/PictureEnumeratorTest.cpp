/*
 * Tests two kinds of runtime object through their COM interfaces: a picture built from a pixel
 * list, and an enumerator built from a list of variants. The picture tests read back size, pixels
 * and handle and try sizes that do not fit the pixels. The enumerator tests follow the position
 * through Next, Skip, Reset and Clone, and take ownership of the fetched values through
 * Variant::attach.
 */
#include "TestSupport.h"

#include "platform/automation/Picture.h"
#include "platform/automation/Runtime.h"
#include "platform/automation/VariantEnumerator.h"

#include <vector>

namespace {

using PictureTest = RuntimeTest;
using EnumeratorTest = RuntimeTest;

TEST_F(PictureTest, HoldsItsBitmap)
{
    ComPtr<IPictureDisp> picture = makePicture(2, 1, {0xFF0000FFu, 0x80FFFFFFu});
    SHORT type = 0;
    EXPECT_EQ(picture->get_Type(&type), S_OK);
    EXPECT_EQ(type, PICTYPE_BITMAP);
    OLE_XSIZE_HIMETRIC width = 0;
    EXPECT_EQ(picture->get_Width(&width), S_OK);
    // 2 * 2540 / 96 is 52.9, so the width is rounded to the nearest unit and not cut to 52.
    EXPECT_EQ(width, 53) << "2 pixels at 96 an inch in hundredths of a millimetre";
    LONG w = 0;
    LONG h = 0;
    // Without a buffer the call only reports the size, which the second call needs for its vector.
    EXPECT_EQ(picture->GetBitmapBits(&w, &h, nullptr), S_OK);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w * h));
    EXPECT_EQ(picture->GetBitmapBits(&w, &h, pixels.data()), S_OK);
    EXPECT_EQ(pixels, (std::vector<std::uint32_t>{0xFF0000FFu, 0x80FFFFFFu}));
    OLE_HANDLE handle = 0;
    EXPECT_EQ(picture->get_Handle(&handle), S_OK);
    EXPECT_NE(handle, 0u);
    EXPECT_TRUE(picture.as<IDispatch>());
    ComPtr<Picture> own = query_class<Picture>(picture.get());
    ASSERT_TRUE(own);
    EXPECT_EQ(own->pixels().size(), 2u);
}

TEST_F(PictureTest, SizeMustMatchThePixels)
{
    EXPECT_THROW(makePicture(2, 2, {1, 2, 3}), HResultError);
    // -1 * -1 is 1 and would match the single pixel, so the sign must be checked apart from the
    // product.
    EXPECT_THROW(makePicture(-1, -1, {1}), HResultError);
    EXPECT_NO_THROW(makePicture(0, 0, {}));
}

TEST_F(EnumeratorTest, NextHandsOutCopiesUntilTheEnd)
{
    ComPtr<IEnumVARIANT> items = makeEnumerator({Variant(u"a"), Variant(std::int32_t{2}), Variant(u"c")});
    VARIANT out[2];
    ULONG fetched = 0;
    ASSERT_EQ(items->Next(2, out, &fetched), S_OK);
    EXPECT_EQ(fetched, 2u);
    // Next hands over ownership; the temporary Variant frees the string before the slot is used
    // again.
    EXPECT_EQ(Variant::attach(out[0]).text(), u"a");
    EXPECT_EQ(Variant::attach(out[1]).int32(), 2);
    // One of three values is left: a short batch gives S_FALSE but still delivers what there was.
    ASSERT_EQ(items->Next(2, out, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(Variant::attach(out[0]).text(), u"c");
    EXPECT_EQ(items->Next(1, out, nullptr), S_FALSE);
    EXPECT_EQ(items->Next(2, out, nullptr), E_POINTER) << "several values need a count";
}

TEST_F(EnumeratorTest, SkipResetAndCloneKeepTheirOwnPositions)
{
    ComPtr<IEnumVARIANT> items = makeEnumerator({Variant(std::int32_t{1}), Variant(std::int32_t{2}), Variant(std::int32_t{3})});
    // The clone starts at position 2, where its original stands, so its first value is 3.
    EXPECT_EQ(items->Skip(2), S_OK);
    ComPtr<IEnumVARIANT> clone;
    ASSERT_EQ(items->Clone(clone.put()), S_OK);
    VARIANT out;
    ASSERT_EQ(clone->Next(1, &out, nullptr), S_OK);
    EXPECT_EQ(Variant::attach(out).int32(), 3);
    EXPECT_EQ(items->Reset(), S_OK);
    ASSERT_EQ(items->Next(1, &out, nullptr), S_OK);
    EXPECT_EQ(Variant::attach(out).int32(), 1) << "the clone did not move the original";
    // Two values remain here. Skipping five reports S_FALSE and leaves the position at the end.
    EXPECT_EQ(items->Skip(5), S_FALSE);
    EXPECT_EQ(items->Next(1, &out, nullptr), S_FALSE);
}

} // namespace
