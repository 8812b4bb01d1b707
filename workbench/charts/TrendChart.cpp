/*
 * Turns a prepared TrendSeries into a Qt chart and delivers it as a widget, as SVG or through a
 * given painter. chart() does the building, and each call makes a new, independent chart. view()
 * hands that chart to a QChartView, while paint() puts it in a temporary scene and renders the
 * scene; svg() calls paint() with an SVG generator as the device. The stored series is only read,
 * so the outputs can be asked for in any order and number.
 */
#include "workbench/charts/TrendChart.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QGraphicsScene>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPen>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QValueAxis>

#include <algorithm>
#include <limits>

namespace workbench::charts {

namespace {

// The colours carry no alpha byte; QColor built from a QRgb ignores alpha and is opaque.
constexpr QRgb kReadingColour = 0x1f5fa8;
constexpr QRgb kFailedColour = 0xc62828;
constexpr QRgb kHighLimitColour = 0xc62828;
constexpr QRgb kLowLimitColour = 0x8e24aa;
constexpr QRgb kReferenceColour = 0xef6c00;
// A chart of one run still spans time: a day either side.
constexpr qint64 kSingleRunMargin = 24LL * 3600 * 1000;

// QDateTimeAxis measures in milliseconds since the epoch, so the points must use the same unit to
// land on it.
double xOf(const QDateTime& time)
{
    return static_cast<double>(time.toMSecsSinceEpoch());
}

QString limitName(const TrendLimitLine& line)
{
    const QString bound = line.high ? QStringLiteral("high limit") : QStringLiteral("low limit");
    return line.standard.isEmpty() ? bound : QStringLiteral("%1 %2").arg(bound, line.standard);
}

// Starts inverted, with low above high, so the first added value sets both ends and an untouched
// range can be recognised as empty.
struct Range {
    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();

    void add(double value)
    {
        low = std::min(low, value);
        high = std::max(high, value);
    }
    bool empty() const { return low > high; }
};

// Widens the range by a tenth of its span at each end: 2 to 12 becomes 1 to 13. A flat range has
// no span, so a tenth of the value is used, but at least 1: 50 alone gives 45 to 55, and 0 alone
// gives -1 to 1. An empty range becomes 0 to 1.
void padded(Range& range)
{
    if (range.empty()) {
        range = {0, 1};
        return;
    }
    const double span = range.high - range.low;
    const double pad = span > 0 ? span * 0.1 : std::max(std::abs(range.high) * 0.1, 1.0);
    range.low -= pad;
    range.high += pad;
}

// Like the two helpers below, returns a series that nobody owns yet; chart() passes it to
// QChart::addSeries, which takes ownership.
QLineSeries* readingLine(const TrendSeries& series)
{
    auto line = std::make_unique<QLineSeries>();
    line->setName(QStringLiteral("reading"));
    line->setPen(QPen(QColor(kReadingColour), 2));
    line->setPointsVisible(true);
    for (const TrendPoint& point : series.points) line->append(xOf(point.time), point.value);
    return line.release();
}

QScatterSeries* marks(const QString& name, QRgb colour, QScatterSeries::MarkerShape shape, qreal size)
{
    auto scatter = std::make_unique<QScatterSeries>();
    scatter->setName(name);
    scatter->setMarkerShape(shape);
    scatter->setMarkerSize(size);
    scatter->setColor(QColor(colour));
    scatter->setBorderColor(QColor(colour).darker(130));
    return scatter.release();
}

// `end` is the time of the last point, or a day later when the axis was widened for a single time.
// A limit last recorded before that is drawn level up to it.
QLineSeries* limitLine(const TrendLimitLine& limit, qint64 end)
{
    auto line = std::make_unique<QLineSeries>();
    line->setName(limitName(limit));
    QPen pen(QColor(limit.high ? kHighLimitColour : kLowLimitColour), 1.5, Qt::DashLine);
    line->setPen(pen);
    for (const auto& [time, value] : limit.points) line->append(xOf(time), value);
    // The newest limit holds to the end of the axis.
    if (!limit.points.empty()) line->append(static_cast<double>(end), limit.points.back().second);
    return line.release();
}

} // namespace

TrendChart::TrendChart(TrendSeries series)
    : m_series(std::move(series))
{
}

std::unique_ptr<QChart> TrendChart::chart() const
{
    auto chart = std::make_unique<QChart>();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTitle(m_series.notShown == 0 ? m_series.title
                                           : QStringLiteral("%1 - %2 run(s) without a reading in %3 not shown")
                                                 .arg(m_series.title).arg(m_series.notShown).arg(m_series.unit));
    chart->legend()->setAlignment(Qt::AlignBottom);

    // A series without points is charted around the present moment; first and last are then equal,
    // so the margin below applies.
    qint64 first = QDateTime::currentMSecsSinceEpoch();
    qint64 last = first;
    if (!m_series.points.empty()) {
        // Relies on the points being ordered oldest first.
        first = m_series.points.front().time.toMSecsSinceEpoch();
        last = m_series.points.back().time.toMSecsSinceEpoch();
    }
    if (first == last) {
        first -= kSingleRunMargin;
        last += kSingleRunMargin;
    }

    auto* xAxis = new QDateTimeAxis;
    xAxis->setFormat(QStringLiteral("yyyy-MM-dd"));
    xAxis->setTitleText(QStringLiteral("run"));
    xAxis->setRange(QDateTime::fromMSecsSinceEpoch(first), QDateTime::fromMSecsSinceEpoch(last));
    // One tick for each point, held between 3 and 6: 1 point gives 3 ticks, 4 give 4 and 50 give
    // 6.
    xAxis->setTickCount(std::clamp(static_cast<int>(m_series.points.size()), 3, 6));
    auto* yAxis = new QValueAxis;
    yAxis->setTitleText(m_series.unit);
    yAxis->setLabelFormat(QStringLiteral("%g"));
    // The axes have to belong to the chart before a series can be attached to them.
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);

    Range range;
    std::vector<QAbstractSeries*> all;
    all.push_back(readingLine(m_series));
    for (const TrendPoint& point : m_series.points) range.add(point.value);
    for (const TrendLimitLine& limit : m_series.limits) {
        all.push_back(limitLine(limit, last));
        // Limits count towards the range as well, so a limit far from all readings still lies
        // inside the plot. The reference needs no such step, since TrendSeries::of takes it from
        // the points.
        for (const auto& each : limit.points) range.add(each.second);
    }
    QScatterSeries* failed = marks(QStringLiteral("failed"), kFailedColour, QScatterSeries::MarkerShapeCircle, 11);
    for (const TrendPoint& point : m_series.points)
        if (point.status == 2) failed->append(xOf(point.time), point.value);
    all.push_back(failed);
    QScatterSeries* reference = marks(QStringLiteral("reference"), kReferenceColour, QScatterSeries::MarkerShapeStar, 18);
    if (m_series.reference) reference->append(xOf(m_series.reference->time), m_series.reference->value);
    all.push_back(reference);

    padded(range);
    yAxis->setRange(range.low, range.high);
    // Rounds the ends outwards to even tick values, so it must follow setRange.
    yAxis->applyNiceNumbers();
    for (QAbstractSeries* each : all) {
        // A series has to be in the chart before attachAxis; without the attachment it would not
        // follow the axis ranges.
        chart->addSeries(each);
        each->attachAxis(xAxis);
        each->attachAxis(yAxis);
    }
    // A legend entry for a mark nobody sees would only puzzle.
    if (failed->count() == 0) chart->legend()->markers(failed).front()->setVisible(false);
    // Legend markers exist only for series already added, which is why the hiding waits until
    // after the loop.
    if (reference->count() == 0) chart->legend()->markers(reference).front()->setVisible(false);
    return chart;
}

std::unique_ptr<QChartView> TrendChart::view(QWidget* parent) const
{
    // The view takes over the released chart. When a parent is given it would delete the view too,
    // so the caller must release the returned pointer or let it go before the parent dies.
    auto view = std::make_unique<QChartView>(chart().release(), parent);
    view->setObjectName(QString::fromLatin1(kViewName));
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

void TrendChart::paint(QPainter& painter, const QRectF& target, const QSizeF& layoutSize) const
{
    // A layout size with a zero or negative side counts as not given.
    const QSizeF size = layoutSize.isEmpty() ? target.size() : layoutSize;
    QGraphicsScene scene;
    std::unique_ptr<QChart> drawn = chart();
    drawn->setGeometry(QRectF(QPointF(0, 0), size));
    QChart* owned = drawn.release();
    // The scene owns the chart from here and deletes it with itself.
    scene.addItem(owned);
    scene.setSceneRect(owned->geometry());
    // The caller's painter gets its own settings back after the drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Scaling is uniform: a layout of 800 by 400 drawn into a 400 by 400 target takes up 400 by
    // 200.
    scene.render(&painter, target, QRectF(QPointF(0, 0), size), Qt::KeepAspectRatio);
    painter.restore();
}

QByteArray TrendChart::svg(const QSize& size) const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    // With the view box equal to the size, one drawing unit is one pixel.
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(m_series.title);
    generator.setDescription(QStringLiteral("readings over the device's runs"));
    {
        // The painter lives in its own block because the generator writes the document out when
        // painting ends; the buffer is complete only after that.
        QPainter painter(&generator);
        paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return buffer.data();
}

} // namespace workbench::charts
