// The host's progress bar as the calibration window uses it: made by its class identity, placed
// through its window handle, with text, visibility, busy state and redraw.
#include "platform/automation/Bstr.h"
#include "platform/automation/ComObjectCounter.h"
#include "platform/automation/Runtime.h"
#include "platform/windowing/WindowCalls.h"
#include "platform/windowing/WindowHandles.h"
#include "velmoVORN/host/HostClasses.h"
#include "workbench/controls/TgProgressBar.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

ComPtr<XTgProgressBar> newBar()
{
    ComPtr<XTgProgressBar> bar;
    EXPECT_EQ(CoCreateInstance(CLSID_XTgProgressBar, nullptr, CLSCTX_INPROC_SERVER, XTgProgressBar::iid, bar.put_void()),
              S_OK);
    return bar;
}

QWidget* windowOf(XTgProgressBar* bar)
{
    LONG handle = 0;
    EXPECT_EQ(bar->get_hWnd(&handle), S_OK);
    return windowing::widgetOf(handle);
}

TEST(ProgressBarTest, ShowsTextVisibilityAndBusyState)
{
    ComPtr<XTgProgressBar> bar = newBar();
    ASSERT_TRUE(bar);
    QWidget* window = windowOf(bar.get());
    ASSERT_NE(window, nullptr);
    auto* text = window->findChild<QLabel*>(QStringLiteral("lblProgressText"));
    auto* progress = window->findChild<QProgressBar*>(QStringLiteral("pbrProgress"));
    ASSERT_NE(text, nullptr);
    ASSERT_NE(progress, nullptr);

    ASSERT_EQ(bar->put_Text(Bstr(u"Calibrating. Please wait...").get()), S_OK);
    ASSERT_EQ(bar->put_Visible(VARIANT_TRUE), S_OK);
    ASSERT_EQ(bar->put_Busy(VARIANT_TRUE), S_OK);
    ASSERT_EQ(bar->Refresh(), S_OK);
    EXPECT_EQ(text->text(), QStringLiteral("Calibrating. Please wait..."));
    EXPECT_FALSE(window->isHidden());
    EXPECT_EQ(progress->maximum(), 0); // runs without an end

    ASSERT_EQ(bar->put_Busy(VARIANT_FALSE), S_OK);
    ASSERT_EQ(bar->put_Visible(VARIANT_FALSE), S_OK);
    EXPECT_TRUE(window->isHidden());
    EXPECT_GT(progress->maximum(), 0);
}

TEST(ProgressBarTest, WindowGoesWithTheControlOrWithTheWindowItWasPlacedOn)
{
    // Released first: the control destroys its window, also one placed on a form.
    {
        auto form = std::make_unique<QWidget>();
        ComPtr<XTgProgressBar> bar = newBar();
        QPointer<QWidget> window = windowOf(bar.get());
        SetParent(windowing::handleOf(window), windowing::handleOf(form.get()));
        ASSERT_EQ(window->parentWidget(), form.get());
        bar.reset();
        EXPECT_TRUE(window.isNull());
    }
    // The form destroyed first: the control's window goes with it and the control answers none.
    {
        auto form = std::make_unique<QWidget>();
        ComPtr<XTgProgressBar> bar = newBar();
        QPointer<QWidget> window = windowOf(bar.get());
        SetParent(windowing::handleOf(window), windowing::handleOf(form.get()));
        form.reset();
        EXPECT_TRUE(window.isNull());
        LONG handle = -1;
        EXPECT_EQ(bar->get_hWnd(&handle), S_OK);
        EXPECT_EQ(handle, 0);
        EXPECT_EQ(bar->put_Text(Bstr(u"x").get()), S_OK);
        EXPECT_EQ(bar->put_Visible(VARIANT_TRUE), S_OK);
        EXPECT_EQ(bar->Refresh(), S_OK);
    }
}

} // namespace
