// The icon-name rule and the bitmaps it names.
#include "PluginFixture.h"

#include "velmoVORN/common/BitmapResources.h"
#include "velmoVORN/plugin/IconNames.h"

#include <QFile>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// One row of the icon rule: the two arguments of IconNames::name and the name it must give. An
// empty name means that no icon belongs to the pair. The rows serve two tests: one checks the rule
// itself, the other looks up the bitmap behind each name that isn't empty.
struct IconCase {
    LONG id;
    LONG size;
    std::u16string_view name;
};

// Each row is checked on its own, so their order is free. The rows past 16 bits guard against
// silent truncation: 65536 + 610 cut to 16 bits would be 610 and wrongly give the ELC icon, and
// -32769 would wrap to 32767, which has a name.
constexpr IconCase iconCases[] = {
    // The plug-in's own icon, whatever the size.
    {0, 0, u"VORN(16x16)"},
    {0, 1, u"VORN(16x16)"},
    {0, 7, u"VORN(16x16)"},
    // Small icons of tests: the white form for its list, the plain one otherwise.
    {210, 0, u"TE:ITEM(16x16)"},
    {410, 0, u"TE:ITEM(16x16)"},
    {420, 0, u"TE:ITEM(16X16)_WHT"},
    {910, 0, u"TE:ITEM(16x16)"},
    {915, 0, u"TE:ITEM(16X16)_WHT"},
    {965, 0, u"TE:ITEM(16X16)_WHT"},
    {1115, 0, u"TE:ITEM(16X16)_WHT"},
    {1165, 0, u"TE:ITEM(16X16)_WHT"},
    {1210, 0, u"TE:ITEM(16X16)_WHT"},
    {1245, 0, u"TE:ITEM(16X16)_WHT"},
    {215, 0, u"TE:ITEM(16x16)"},
    // Large icons of tests by family.
    {210, 1, u"TE:MV(32X16)"},
    {410, 1, u"TE:PE(32X16)"},
    {420, 1, u"TE:PE(32X16)_WHT"},
    {610, 1, u"TE:ELC(32X16)"},
    {640, 1, u"TE:ELC(32X16)"},
    {710, 1, u"TE:ENC(32X16)"},
    {760, 1, u"TE:ENC(32X16)"},
    {910, 1, u"TE:PLC(32X16)"},
    {915, 1, u"TE:PLC(32X16)_WHT"},
    {965, 1, u"TE:PLC(32X16)_WHT"},
    {1110, 1, u"TE:PLC(32X16)"},
    {1165, 1, u"TE:PLC(32X16)_WHT"},
    {1010, 1, u"TE:ISO(32X16)"},
    {1020, 1, u"TE:ISO(32X16)"},
    {1210, 1, u"TE:ALC(32X16)"},
    {1220, 1, u"TE:ALC(32X16)"},
    {1230, 1, u"TE:CUR(32X16)"},
    {1245, 1, u"TE:CUR(32X16)"},
    // Outside the families, and just outside the ranges' bounds.
    {215, 1, u""},
    {605, 1, u""},
    {641, 1, u""},
    {709, 1, u""},
    {761, 1, u""},
    {966, 1, u""},
    {1030, 1, u""},
    {1166, 1, u""},
    {1225, 1, u""},
    {1250, 1, u""},
    // Ranges compare decimal texts, not numbers.
    {62, 1, u"TE:ELC(32X16)"},
    {75, 1, u"TE:ENC(32X16)"},
    {95, 1, u"TE:PLC(32X16)_WHT"},
    {96, 1, u"TE:PLC(32X16)"},
    {112, 1, u"TE:PLC(32X16)"},
    {6105, 1, u"TE:ELC(32X16)"},
    {61, 1, u""},
    // Only the two sizes have test icons.
    {610, 2, u""},
    {610, -1, u""},
    // Sequences and groups.
    {100, 0, u"TE:GROUP(16x16)"},
    {100, 1, u"TE:SEQ(32X16)"},
    {300, 0, u"TE:GROUP(16x16)"},
    {300, 1, u"TE:SEQ(32X16)"},
    {400, 0, u"TE:GROUP(16X16)_WHT"},
    {400, 1, u"TE:SEQ(32X16)_WHT"},
    {400, 5, u"TE:GROUP(16X16)_WHT"},
    {1000, 1, u"TE:SEQ(32X16)_WHT"},
    {1100, 1, u"TE:SEQ(32X16)"},
    {1200, 0, u"TE:GROUP(16X16)_WHT"},
    {1300, 1, u"TE:SEQ(32X16)_WHT"},
    {1400, 1, u"TE:SEQ(32X16)_WHT"},
    {1500, 0, u"TE:GROUP(16X16)_WHT"},
    {1600, 0, u"TE:GROUP(16x16)"},
    {1700, 1, u"TE:SEQ(32X16)_WHT"},
    {-100, 2, u"TE:GROUP(16x16)"},
    // The identifier is a 16-bit number.
    {32700, 1, u"TE:SEQ(32X16)"},
    {32767, 0, u"TE:ITEM(16x16)"},
    {32768, 0, u""},
    {65536 + 610, 1, u""},
    {-32769, 0, u""},
};

TEST(IconNamesTest, NamesTheIconOfEveryCase)
{
    for (const IconCase& c : iconCases) {
        // The table is checked in one test, so the trace is what tells a failing row from the
        // others; EXPECT lets the remaining rows run.
        SCOPED_TRACE("identifier " + std::to_string(c.id) + ", size " + std::to_string(c.size));
        EXPECT_EQ(IconNames::name(c.id, c.size), c.name);
    }
}

TEST(IconNamesTest, RangesIncludeBothBoundsAsTexts)
{
    EXPECT_TRUE(IconNames::textInRange(610, u"610", u"640"));
    EXPECT_TRUE(IconNames::textInRange(640, u"610", u"640"));
    EXPECT_FALSE(IconNames::textInRange(609, u"610", u"640"));
    EXPECT_FALSE(IconNames::textInRange(641, u"610", u"640"));
    // Compared as texts, "64" is above "610" because '4' follows '1' at the second character, and
    // below "640" because it ends first. As a number, 64 would be outside.
    EXPECT_TRUE(IconNames::textInRange(64, u"610", u"640")) << "a prefix of the upper bound sorts below it";
    EXPECT_FALSE(IconNames::textInRange(6, u"610", u"640")) << "a prefix of the lower bound sorts below it";
    // The minus sign sorts before the digits, so the text "-615" is below "610", although 615
    // would be inside.
    EXPECT_FALSE(IconNames::textInRange(-615, u"610", u"640"));
}

// The expected size in pixels is written out for each bitmap, since not every name carries one,
// such as "TAB:MTIDATA".
struct BitmapSize {
    std::u16string_view name;
    int width;
    int height;
};

// A bitmap added to the resources needs a row here too, otherwise the count comparison in the test
// below fails.
constexpr BitmapSize bitmapSizes[] = {
    {u"VORN(16x16)", 16, 16},         {u"VORN(32x32)", 32, 32},        {u"TE:ITEM(16x16)", 16, 16},
    {u"TE:ITEM(16X16)_WHT", 16, 16},  {u"TE:GROUP(16x16)", 16, 16},    {u"TE:GROUP(16X16)_WHT", 16, 16},
    {u"TE:SEQ(32X16)", 32, 16},       {u"TE:SEQ(32X16)_WHT", 32, 16},  {u"TE:MV(32X16)", 32, 16},
    {u"TE:PE(32X16)", 32, 16},        {u"TE:PE(32X16)_WHT", 32, 16},   {u"TE:ELC(32X16)", 32, 16},
    {u"TE:ENC(32X16)", 32, 16},       {u"TE:ALC(32X16)", 32, 16},      {u"TE:CUR(32X16)", 32, 16},
    {u"TE:PLC(32X16)", 32, 16},       {u"TE:PLC(32X16)_WHT", 32, 16},  {u"TE:ISO(32X16)", 32, 16},
    {u"TAB:MTIDATA", 32, 34},
    {u"MBOX:QUESTION", 32, 33},
    {u"MBOX:WARNING", 31, 32},
};

TEST(BitmapResourcesTest, CarriesEveryBitmapInItsSizeAndNoOther)
{
    // Equal counts, together with the lookup of each row below, rule out a bitmap that the table
    // doesn't list.
    EXPECT_EQ(BitmapResources::names().size(), static_cast<qsizetype>(std::size(bitmapSizes)));
    std::set<QByteArray> distinct;
    for (const BitmapSize& b : bitmapSizes) {
        // A string view promises no terminating zero, so the length is passed along.
        const QString name = QString::fromUtf16(b.name.data(), static_cast<qsizetype>(b.name.size()));
        SCOPED_TRACE(name.toStdString());
        const QImage image = BitmapResources::image(b.name);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), b.width);
        EXPECT_EQ(image.height(), b.height);
        // One common format makes the bytes comparable. At 32 bits a pixel the lines need no
        // padding: the 31 pixels of MBOX:WARNING take exactly 124 bytes.
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        // This constructor copies the bytes, so the entry outlives the image, which goes at the
        // end of the round.
        distinct.insert(QByteArray(reinterpret_cast<const char*>(rgb.constBits()), rgb.sizeInBytes()));

        // A real bitmap file: 24 bits a pixel.
        QFile file(QStringLiteral(":/velmoVORN/bitmaps/") + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Keeps the read at offset 28 below within the data.
        ASSERT_GT(bytes.size(), 30);
        EXPECT_EQ(bytes.left(2), QByteArray("BM"));
        // Offset 28 is 14 bytes of file header plus 14 into the info header: the low byte of the
        // bit count.
        EXPECT_EQ(static_cast<unsigned char>(bytes[28]), 24u);
    }
    // Two equal pictures would collapse into one entry of the set and make it smaller than the
    // table.
    EXPECT_EQ(distinct.size(), std::size(bitmapSizes)) << "every bitmap is a picture of its own";
}

// Ties the rule to the resources: a name that the rule can give but no bitmap carries fails here.
TEST(BitmapResourcesTest, EveryNameTheRuleGivesIsABitmapOfTheAskedSize)
{
    for (const IconCase& c : iconCases) {
        if (c.name.empty()) continue;
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        const QImage image = BitmapResources::image(c.name);
        ASSERT_FALSE(image.isNull());
        // Identifier 0 keeps its 16 x 16 picture even when the large icon is asked for. For the
        // others only LargeIcon gives 32 pixels; the row {400, 5} expects 16.
        const bool small = c.id == 0 || c.size != IconNames::LargeIcon;
        EXPECT_EQ(image.width(), small ? 16 : 32);
        EXPECT_EQ(image.height(), 16);
    }
}

TEST(BitmapResourcesTest, FindsNamesWithoutRegardToCase)
{
    // The result is the stored spelling, not the one asked for.
    EXPECT_EQ(BitmapResources::find(u"tab:MtiData"), QStringLiteral("TAB:MTIDATA"));
    EXPECT_EQ(BitmapResources::find(u"te:item(16X16)"), QStringLiteral("TE:ITEM(16x16)"));
    EXPECT_EQ(BitmapResources::find(u"TE:ITEM(16x16)_wht"), QStringLiteral("TE:ITEM(16X16)_WHT"));
    // Without the closing bracket the text is only the beginning of a name, and that must not
    // match.
    EXPECT_FALSE(BitmapResources::find(u"TE:ITEM(16x16"));
    EXPECT_FALSE(BitmapResources::find(u""));
    EXPECT_FALSE(BitmapResources::picture(u"TE:NONE(32X16)"));
}

TEST(BitmapResourcesTest, TheTesterDataPageIsDrawnOnPureRed)
{
    const QImage page = BitmapResources::image(u"tab:MtiData");
    ASSERT_FALSE(page.isNull());
    // The last column and row of the 32 x 34 page are 31 and 33.
    for (const QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 33), QPoint(31, 33)})
        EXPECT_EQ(page.pixel(corner), qRgb(255, 0, 0));
    EXPECT_NE(page.pixel(16, 17), qRgb(255, 0, 0)) << "the picture itself is not transparent";
}

class PluginIconTest : public PluginFixture {
protected:
    // With a null buffer the call is used for the size alone. A null picture or a failed call
    // gives the default QSize, which is -1 x -1 and so equals none of the expected sizes.
    static QSize sizeOf(IPictureDisp* picture)
    {
        LONG width = 0;
        LONG height = 0;
        if (!picture || FAILED(picture->GetBitmapBits(&width, &height, nullptr))) return {};
        return QSize(width, height);
    }
};

TEST_F(PluginIconTest, IconIsTheNamedBitmapAsAPicture)
{
    const ComPtr<CVORNPlugin> plugin = newPlugin();
    ASSERT_TRUE(plugin);
    ComPtr<IPictureDisp> picture;
    ASSERT_EQ(plugin->get_Icon(915, 1, 0, picture.put()), S_OK);
    EXPECT_EQ(sizeOf(picture.get()), QSize(32, 16));
    ASSERT_EQ(plugin->get_Icon(915, 0, 3, picture.put()), S_OK);
    EXPECT_EQ(sizeOf(picture.get()), QSize(16, 16));

    const QImage expected = BitmapResources::image(u"TE:PLC(32X16)_WHT").convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(plugin->get_Icon(915, 1, 0, picture.put()), S_OK);
    // One 32-bit value for each of the 32 x 16 pixels; the call gets no buffer length, so this
    // must match the picture.
    std::vector<std::uint32_t> pixels(32 * 16);
    LONG width = 0;
    LONG height = 0;
    ASSERT_EQ(picture->GetBitmapBits(&width, &height, pixels.data()), S_OK);
    EXPECT_EQ(pixels[0], expected.pixel(0, 0));
    // Row 5, column 12 is index 172 when rows run from the top with 32 pixels each. A pixel off
    // the corner also exposes a wrong row length or order.
    EXPECT_EQ(pixels[5 * 32 + 12], expected.pixel(12, 5));
}

TEST_F(PluginIconTest, OwnIconForIdentifierZeroAndNoPictureWithoutAName)
{
    const ComPtr<CVORNPlugin> plugin = newPlugin();
    ASSERT_TRUE(plugin);
    for (const LONG size : {0, 1, 2}) {
        ComPtr<IPictureDisp> picture;
        ASSERT_EQ(plugin->get_Icon(0, size, 0, picture.put()), S_OK);
        EXPECT_EQ(sizeOf(picture.get()), QSize(16, 16)) << "size " << size;
    }
    // Starts as a non-null pointer so that the check below proves the call writes null. It is only
    // compared, never used as a picture.
    IPictureDisp* none = reinterpret_cast<IPictureDisp*>(plugin.get());
    EXPECT_EQ(plugin->get_Icon(215, 1, 0, &none), S_OK);
    EXPECT_EQ(none, nullptr);
    // 70000 is beyond 16 bits, so even the small size finds no name, and that is again S_OK with a
    // null picture rather than an error.
    EXPECT_EQ(plugin->get_Icon(70000, 0, 0, &none), S_OK);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(plugin->get_Icon(610, 1, 0, nullptr), E_POINTER);
    // None of the calls above, the one refused with E_POINTER included, may leave a report with
    // the error service.
    EXPECT_TRUE(newReports().empty());
}

} // namespace
