// Design geometry of forms is in twips (1/1440 inch). A pixel is 1440 / logical DPI twips: 15 at
// 96 DPI, 7.5 at 192 DPI. Every window converts through these functions and uses no other fixed
// pixel sizes.
#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace windowing {

inline constexpr int kTwipsPerInch = 1440;

// The logical DPI of the screen the widget is on (its primary screen while it is not shown);
// 96 when there is no screen at all.
double logicalDpi(const QWidget* widget);

// Twips to pixels at the given logical DPI, rounded to the nearest pixel.
int twipsToPixels(int twips, double dpi);
// Pixels to twips at the given logical DPI, rounded to the nearest twip.
int pixelsToTwips(int pixels, double dpi);

// The same for the widget's screen.
int twipsToPixels(int twips, const QWidget* widget);
int pixelsToTwips(int pixels, const QWidget* widget);
QRect twipsRect(int left, int top, int width, int height, const QWidget* widget);
QSize twipsSize(int width, int height, const QWidget* widget);

} // namespace windowing
