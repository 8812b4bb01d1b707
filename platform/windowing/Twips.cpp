/*
 * Converts lengths between twips and pixels, with the widget overloads looking up the screen's DPI
 * and passing it to the plain arithmetic ones.
 */
#include "Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace windowing {

namespace {
constexpr double kFallbackDpi = 96.0;
}

double logicalDpi(const QWidget* widget)
{
    const QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return kFallbackDpi;
    const double dpi = screen->logicalDotsPerInch();
    // A DPI of zero would make pixelsToTwips divide by zero.
    return dpi > 0 ? dpi : kFallbackDpi;
}

int twipsToPixels(int twips, double dpi)
{
    // At 96 DPI, 100 twips are 6.67 and give 7 pixels, which convert back to 105 twips; halves
    // round away from zero.
    return static_cast<int>(std::lround(twips * dpi / kTwipsPerInch));
}

int pixelsToTwips(int pixels, double dpi)
{
    return static_cast<int>(std::lround(pixels * kTwipsPerInch / dpi));
}

int twipsToPixels(int twips, const QWidget* widget)
{
    return twipsToPixels(twips, logicalDpi(widget));
}

int pixelsToTwips(int pixels, const QWidget* widget)
{
    return pixelsToTwips(pixels, logicalDpi(widget));
}

QRect twipsRect(int left, int top, int width, int height, const QWidget* widget)
{
    // One DPI serves all four numbers, but each is rounded alone, so left plus width may differ by
    // a pixel from the converted right edge.
    const double dpi = logicalDpi(widget);
    return {twipsToPixels(left, dpi), twipsToPixels(top, dpi), twipsToPixels(width, dpi),
            twipsToPixels(height, dpi)};
}

QSize twipsSize(int width, int height, const QWidget* widget)
{
    const double dpi = logicalDpi(widget);
    return {twipsToPixels(width, dpi), twipsToPixels(height, dpi)};
}

} // namespace windowing
