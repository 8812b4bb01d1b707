// The chart of one test's readings over a device's runs (Qt Charts): time on the x axis, the
// readings as a line with a point a run, the failed ones marked red, each limit of each standard as
// a dashed line, the reference run's reading as a star. The same chart goes to three places: a
// QChartView in a window, an SVG document for an HTML page, and any QPainter (a QPdfWriter's page:
// vector paths, no picture).
#pragma once

#include "workbench/charts/TrendSeries.h"

#include <QByteArray>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <memory>

class QPainter;
class QWidget;

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
QT_END_NAMESPACE

namespace workbench::charts {

class TrendChart {
public:
    // The object name of the view, for the tests and a person's accessibility tools.
    static constexpr const char* kViewName = "trendChart";

    explicit TrendChart(TrendSeries series);

    const TrendSeries& series() const { return m_series; }
    // A new chart of the series, without animations.
    std::unique_ptr<QChart> chart() const;
    // A view that owns a new chart, antialiased, named kViewName.
    std::unique_ptr<QChartView> view(QWidget* parent = nullptr) const;
    // The chart laid out at `layoutSize` (in the units its fonts are sized for, pixels at 96 DPI;
    // empty: the target's size) and drawn scaled into `target` of `painter`.
    void paint(QPainter& painter, const QRectF& target, const QSizeF& layoutSize = {}) const;
    // An SVG document of the chart at `size` pixels.
    QByteArray svg(const QSize& size) const;

private:
    TrendSeries m_series;
};

} // namespace workbench::charts
