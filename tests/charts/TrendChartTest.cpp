// The trend chart of one test over a device's runs: which runs become points, the limit lines and
// the reference, and the same chart in a window, as SVG and on a PDF page (vector, no picture).
#include "workbench/charts/TrendChart.h"

#include <QChartView>
#include <QImage>
#include <QPdfWriter>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <QXmlStreamReader>

using namespace workbench::charts;
using namespace workbench::history;

namespace {

// Both colours carry no alpha byte. That is enough here, because QColor built from a QRgb ignores
// alpha and pixelsNear compares red, green and blue alone.
constexpr QRgb kLineColour = 0x1f5fa8;
constexpr QRgb kStarColour = 0xef6c00;

// One run to build, reduced to what the tests vary. The defaults let a case name just the fields
// that differ: `{"1"}` is a reading of 1 uA with a high limit of 500 and status 1.
struct RunSpec {
    QString value;
    QString unit = QStringLiteral("uA");
    double high = 500;
    int status = 1;
};

Reading leakageReading(const RunSpec& spec, int lead = 1)
{
    Reading reading;
    reading.elementPath = QStringLiteral("1");
    reading.testId = 610;
    reading.lead = lead;
    reading.name = QStringLiteral("Leakage current");
    reading.value = spec.value;
    reading.unit = spec.unit;
    reading.limits = {{QStringLiteral("EN 62353"), std::nullopt, spec.high, spec.unit}};
    reading.status = spec.status;
    return reading;
}

// Runs lie a week apart, so dayOf(1) is 8 January 2024, 08:00. UTC has no clock change, so the
// times compare exactly.
QDateTime dayOf(int day)
{
    return QDateTime(QDate(2024, 1, 1), QTime(8, 0), Qt::UTC).addDays(day * 7);
}

// The device's trend of runs made from `specs` (oldest first), with the run `referenceIndex` its reference.
std::vector<TrendRun> trendOf(const std::vector<RunSpec>& specs, int referenceIndex)
{
    std::vector<StoredRun> newestFirst;
    for (std::size_t i = 0; i < specs.size(); ++i) {
        StoredRun stored;
        stored.run.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        stored.run.deviceId = QStringLiteral("INV-1");
        stored.run.started = dayOf(static_cast<int>(i));
        stored.run.state = QStringLiteral("complete");
        stored.readings.push_back(leakageReading(specs[i]));
        // Inserting at the front turns the oldest-first specs into the newest-first order that
        // Trend::of is given here.
        newestFirst.insert(newestFirst.begin(), stored);
    }
    // The index counts from the oldest run, but the vector now starts with the newest, so it is
    // mirrored: with 30 specs, reference 3 is element 30 - 1 - 3 = 26. A negative index means no
    // reference; any other has to be below specs.size().
    const QString reference = referenceIndex < 0 ? QString() : newestFirst[specs.size() - 1 - static_cast<std::size_t>(referenceIndex)].run.id;
    return Trend::of(newestFirst, reference, {});
}

std::vector<RunSpec> thirtyRuns()
{
    std::vector<RunSpec> specs;
    // Values rise by 10 from 100 to 390, and the high limit drops from 500 to 400 at run 20. A
    // value that a test expects thus tells which run it came from.
    for (int i = 0; i < 30; ++i) specs.push_back({QString::number(100 + 10 * i), QStringLiteral("uA"), i < 20 ? 500.0 : 400.0});
    // Runs 10 and 12 are the two that give no point. Both lie before the limit change at run 20,
    // which moves the step two places forward in the limit line.
    specs[10] = {QStringLiteral("0.25"), QStringLiteral("mA"), 0.5};
    specs[12] = {QString(), QStringLiteral("uA"), 500, 0};
    specs[25].status = 2;
    // 420 replaces the computed 350 and lies above the limit of 400 that holds for run 25, in
    // keeping with its status 2.
    specs[25].value = QStringLiteral("420");
    return specs;
}

// The key is taken from a reading with no value, yet it has to find the series of readings that
// have one, so it must not depend on the measured value.
const QString kKey = Trend::keyOf(leakageReading({}), 0);

TEST(TrendSeriesTest, OnlyReadingsInTheNewestUnitArePointsAndALimitThatChangedIsAStep)
{
    const std::vector<TrendRun> trend = trendOf(thirtyRuns(), 3);
    const TrendSeries series = TrendSeries::of(trend, kKey);

    EXPECT_EQ(series.title, u"Leakage current (test 610, lead 1)");
    EXPECT_EQ(series.unit, u"uA");
    ASSERT_EQ(series.points.size(), 28u) << "the run in mA and the run without a reading are no points";
    EXPECT_EQ(series.notShown, 2);
    EXPECT_TRUE(std::is_sorted(series.points.begin(), series.points.end(),
                               [](const TrendPoint& a, const TrendPoint& b) { return a.time < b.time; }))
        << "oldest first";
    EXPECT_EQ(series.points.front().value, 100);
    EXPECT_EQ(series.points.back().value, 390);
    ASSERT_TRUE(series.reference);
    EXPECT_EQ(series.reference->time, dayOf(3));
    // Run 3 has the value 100 + 10 * 3.
    EXPECT_EQ(series.reference->value, 130);
    const auto failed = std::count_if(series.points.begin(), series.points.end(), [](const TrendPoint& p) { return p.status == 2; });
    EXPECT_EQ(failed, 1);

    ASSERT_EQ(series.limits.size(), 1u);
    const TrendLimitLine& high = series.limits.front();
    EXPECT_TRUE(high.high);
    EXPECT_EQ(high.standard, u"EN 62353");
    ASSERT_EQ(high.points.size(), 29u) << "one point a run and the step where the limit changed";
    // Runs 0 to 19 without 10 and 12 fill indexes 0 to 17. Run 20 then appears twice at the same
    // time, first with the old limit and then with the new one, which draws a vertical step
    // instead of a slope.
    EXPECT_EQ(high.points[18], std::make_pair(dayOf(20), 500.0));
    EXPECT_EQ(high.points[19], std::make_pair(dayOf(20), 400.0));
}

TEST(TrendSeriesTest, EveryTestOfTheTrendIsOfferedOnceNewestRunFirst)
{
    std::vector<StoredRun> newestFirst(2);
    newestFirst[0].run.id = QStringLiteral("new");
    newestFirst[0].run.started = dayOf(1);
    newestFirst[0].readings = {leakageReading({QStringLiteral("1")}, 2), leakageReading({QStringLiteral("2")}, 2)};
    Reading sequence = leakageReading({});
    // Without a test number this reading must not be offered as a chart, although it belongs to
    // the newest run.
    sequence.testId = 0;
    sequence.elementPath = QStringLiteral("2");
    newestFirst[0].readings.push_back(sequence);
    newestFirst[1].run.id = QStringLiteral("old");
    newestFirst[1].run.started = dayOf(0);
    newestFirst[1].readings = {leakageReading({QStringLiteral("3")}, 1), leakageReading({QStringLiteral("4")}, 2)};

    const std::vector<TrendSeries::Test> tests = TrendSeries::testsOf(Trend::of(newestFirst, {}, {}));
    std::vector<QString> titles;
    for (const TrendSeries::Test& test : tests) titles.push_back(test.title);
    // Both lead 2 readings come from the newest run, then lead 1 from the older one. The older
    // run's lead 2 reading adds no title, because it is the first of its kind in that run and
    // shares the key of tests[0].
    EXPECT_EQ(titles, (std::vector<QString>{QStringLiteral("Leakage current (test 610, lead 2)"),
                                            QStringLiteral("Leakage current (test 610, lead 2)"),
                                            QStringLiteral("Leakage current (test 610, lead 1)")}))
        << "a test measured twice in a run is two charts; a sequence without a test number is none";
    EXPECT_NE(tests[0].key, tests[1].key);
    EXPECT_EQ(TrendSeries::of(Trend::of(newestFirst, {}, {}), tests[1].key).points.size(), 1u)
        << "the second reading of lead 2 exists only in the newest run";
}

struct DrawCase {
    const char* name;
    int runs;
    int referenceIndex;
};

// GoogleTest finds this function through the argument's namespace. Without it a failing case would
// be printed as the raw bytes of the struct.
void PrintTo(const DrawCase& drawCase, std::ostream* out)
{
    *out << drawCase.name;
}

class TrendChartDrawing : public ::testing::TestWithParam<DrawCase> {
protected:
    TrendChart chart() const
    {
        std::vector<RunSpec> specs = thirtyRuns();
        // Cuts from the newest end: with one run, just run 0 with the value 100 remains, so the
        // reference index has to be below the number of runs.
        specs.resize(static_cast<std::size_t>(GetParam().runs));
        return TrendChart(TrendSeries::of(trendOf(specs, GetParam().referenceIndex), kKey));
    }
};

int pixelsNear(const QImage& image, QRgb colour)
{
    int count = 0;
    const QColor wanted(colour);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The three channel differences are added, so a blended edge pixel still counts when
            // it is close. For a wanted 31, 95, 168 a pixel of 41, 105, 178 differs by 30 and
            // counts, while 45, 109, 182 differs by 42 and does not.
            if (std::abs(pixel.red() - wanted.red()) + std::abs(pixel.green() - wanted.green()) + std::abs(pixel.blue() - wanted.blue()) < 40)
                ++count;
        }
    return count;
}

TEST_P(TrendChartDrawing, TheWindowShowsTheReadingsAndTheReferenceStar)
{
    const TrendChart trend = chart();
    std::unique_ptr<QChartView> view = trend.view();
    EXPECT_EQ(view->objectName(), u"trendChart");
    view->resize(640, 400);
    view->show();
    const QImage image = view->grab().toImage();
    // With a single run there is no segment between two readings, so that case needs the line
    // colour to show without one, even though the star marks the same reading.
    EXPECT_GT(pixelsNear(image, kLineColour), 20) << "the readings are drawn";
    EXPECT_GT(pixelsNear(image, kStarColour), 20) << "the reference is marked";
}

TEST_P(TrendChartDrawing, SvgAndPdfAreVectorsWithTheTitle)
{
    const TrendChart trend = chart();
    const QByteArray svg = trend.svg(QSize(640, 400));
    QXmlStreamReader reader(svg);
    int paths = 0;  // the axes, the grid, the lines
    bool images = false;
    bool titled = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && (reader.name() == u"path" || reader.name() == u"polyline")) ++paths;
        if (reader.isStartElement() && reader.name() == u"image") images = true;
        // The title has to be character data in the document; letters drawn as outlines would not
        // be found here.
        if (reader.isCharacters() && reader.text().contains(u"Leakage current (test 610, lead 1)")) titled = true;
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_GT(paths, 5);
    EXPECT_FALSE(images) << "an SVG of paths, no picture inside";
    EXPECT_TRUE(titled);

    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("chart.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setResolution(1200);
        // The painter is declared after the writer and so is destroyed first. Both must be gone at
        // the end of this block, because that completes the PDF before it is read below.
        QPainter painter(&writer);
        const QRectF page(QPointF(0, 0), QSizeF(writer.width(), writer.height() / 2.0));
        trend.paint(painter, page, QSizeF(640, 400));
    }
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The dictionary of a PDF image stands outside the compressed stream data, so a plain search
    // of the bytes can find it.
    EXPECT_FALSE(file.readAll().contains("/Subtype /Image")) << "vector paths on the page, no picture";
    QProcess text;
    // Needs pdftotext on the search path; the dash sends the text to standard output. If the
    // program cannot be started, waitForFinished returns false and the assertion below ends the
    // test.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    EXPECT_TRUE(text.readAllStandardOutput().contains("Leakage current (test 610, lead 1)"));
}

constexpr DrawCase kDrawCases[] = {
    {"OneRunItsOwnReference", 1, 0},
    {"ThirtyRuns", 30, 3},
};

// The case name becomes the end of the test name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Runs, TrendChartDrawing, ::testing::ValuesIn(kDrawCases),
                         [](const ::testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

} // namespace
