/*
 * Checks the Win32-style window calls and the twip conversions against live Qt widgets. Each
 * window test gets its handles from handleOf(), passes them to SetParent, SetWindowPos or
 * IsWindow, and then looks at the widget itself for the effect. Widgets need a QApplication, so
 * main() creates one before the tests run.
 */
#include "platform/windowing/Twips.h"
#include "platform/windowing/WindowCalls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <memory>

namespace {

TEST(WindowHandles, AreStableDistinctAndWithdrawnWithTheirWidget)
{
    auto first = std::make_unique<QWidget>();
    auto second = std::make_unique<QWidget>();
    const HWND a = windowing::handleOf(first.get());
    const HWND b = windowing::handleOf(second.get());
    EXPECT_NE(a, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(windowing::handleOf(first.get()), a);
    EXPECT_EQ(windowing::widgetOf(a), first.get());
    EXPECT_TRUE(IsWindow(a));

    // Destroying the widget is all it takes: no call gives the handle back, yet both lookups must
    // stop knowing it.
    first.reset();
    EXPECT_EQ(windowing::widgetOf(a), nullptr);
    EXPECT_FALSE(IsWindow(a));
    // A new widget never gets the handle of a destroyed one.
    auto third = std::make_unique<QWidget>();
    EXPECT_NE(windowing::handleOf(third.get()), a);

    EXPECT_EQ(windowing::handleOf(nullptr), 0);
    EXPECT_EQ(windowing::widgetOf(0), nullptr);
    EXPECT_FALSE(IsWindow(12345));
}

TEST(SetParent, MovesAWindowIntoAnotherAndBackAndAnswersThePreviousParent)
{
    QWidget host;
    QWidget otherHost;
    // Created without a parent, so that the first SetParent answers 0. While the panel sits in a
    // host, that host owns it.
    auto* panel = new QLabel("panel");
    const HWND hostHandle = windowing::handleOf(&host);
    const HWND panelHandle = windowing::handleOf(panel);

    EXPECT_EQ(SetParent(panelHandle, hostHandle), 0) << "a top-level window has no parent handle";
    EXPECT_EQ(panel->parentWidget(), &host);
    EXPECT_FALSE(panel->isWindow());

    EXPECT_EQ(SetParent(panelHandle, windowing::handleOf(&otherHost)), hostHandle);
    EXPECT_EQ(panel->parentWidget(), &otherHost);

    SetParent(panelHandle, 0);
    EXPECT_EQ(panel->parentWidget(), nullptr);
    EXPECT_TRUE(panel->isWindow());
    // The panel has no parent again, so no host's destructor would delete it.
    delete panel;
}

TEST(SetParent, AChildKeepsItsOwnVisibleFlag)
{
    QWidget hidden;
    QWidget host;
    host.show();
    auto* shownChild = new QWidget(&hidden);
    shownChild->show();
    auto* hiddenChild = new QWidget(&hidden);
    hiddenChild->hide();

    // QWidget::setParent() hides the widget it moves, so SetParent has to restore the child's own
    // flag. Neither child is visible before the move, because their parent is not shown;
    // isVisible() alone could not tell them apart there.
    SetParent(windowing::handleOf(shownChild), windowing::handleOf(&host));
    SetParent(windowing::handleOf(hiddenChild), windowing::handleOf(&host));

    EXPECT_TRUE(shownChild->isVisible()) << "shown in a hidden window, it shows in a visible one";
    EXPECT_FALSE(hiddenChild->isVisible());
}

TEST(SetParent, RefusesUnknownHandlesAndCycles)
{
    QWidget outer;
    auto* inner = new QWidget(&outer);
    const HWND outerHandle = windowing::handleOf(&outer);
    const HWND innerHandle = windowing::handleOf(inner);

    struct Case {
        const char* name;
        HWND child;
        HWND parent;
    };
    const Case cases[] = {
        {"unknown child", 777, outerHandle},
        {"unknown parent", innerHandle, 777},
        {"parent inside the child", outerHandle, innerHandle},
        {"a window into itself", outerHandle, outerHandle},
    };
    // 0 is also the answer for a window that had no parent, so the return value alone does not
    // prove a refusal. The two parent checks do: inner must stay in outer, and outer must stay
    // top-level.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SetParent(c.child, c.parent), 0);
        EXPECT_EQ(inner->parentWidget(), &outer);
        EXPECT_EQ(outer.parentWidget(), nullptr);
    }
}

TEST(SetWindowPos, SwitchesStayingOnTopAndPlacesTheWindow)
{
    QWidget prompt;
    prompt.show();
    const HWND handle = windowing::handleOf(&prompt);

    ASSERT_TRUE(SetWindowPos(handle, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_TRUE(prompt.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(prompt.isVisible()) << "changing the flag must not hide the window";

    // With no flags given the numbers count, whereas the call above had its zeros ignored by
    // SWP_NOMOVE and SWP_NOSIZE.
    ASSERT_TRUE(SetWindowPos(handle, HWND_NOTOPMOST, 10, 20, 300, 200, 0));
    EXPECT_FALSE(prompt.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(prompt.size(), QSize(300, 200));

    EXPECT_FALSE(SetWindowPos(4242, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
}

TEST(Twips, ConvertAtTheLogicalDpiRoundingToTheNearestUnit)
{
    struct Case { int twips; double dpi; int pixels; };
    // Pixels are twips * dpi / 1440. At 96 dpi, 7 twips make 0.47 and round to 0, while 8 make
    // 0.53 and round to 1.
    constexpr Case cases[] = {
        {1440, 96, 96}, {15, 96, 1}, {7, 96, 0}, {8, 96, 1}, {4455, 96, 297},
        {1440, 192, 192}, {15, 192, 2}, {0, 96, 0}, {-30, 96, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.twips << " twips at " << c.dpi << " dpi");
        EXPECT_EQ(windowing::twipsToPixels(c.twips, c.dpi), c.pixels);
    }
    // The way back is pixels * 1440 / dpi: 297 * 1440 / 96 = 4455.
    EXPECT_EQ(windowing::pixelsToTwips(297, 96.0), 4455);
    EXPECT_EQ(windowing::pixelsToTwips(2, 192.0), 15);
}

TEST(Twips, UseTheWidgetsScreen)
{
    QWidget widget;
    const double dpi = windowing::logicalDpi(&widget);
    ASSERT_GT(dpi, 0);
    // A null widget is allowed and must give the same value as this widget's screen.
    EXPECT_EQ(windowing::logicalDpi(nullptr), dpi);
    const QRect rect = windowing::twipsRect(150, 300, 1440, 720, &widget);
    EXPECT_EQ(rect, QRect(windowing::twipsToPixels(150, dpi), windowing::twipsToPixels(300, dpi),
                          windowing::twipsToPixels(1440, dpi), windowing::twipsToPixels(720, dpi)));
    EXPECT_EQ(windowing::twipsSize(1440, 720, &widget), rect.size());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
