// The element setup dialog as the data objects and the host use it: its one control made from a
// component identifier, docking into a host window, showing, hiding and moving it there, giving
// it back and unloading it, and the operations it passes on to the control.
#include "QtPrinters.h"
#include "RecordingCallBack.h"
#include "RecordingControl.h"

#include "platform/automation/Variant.h"
#include "platform/windowing/Twips.h"
#include "platform/windowing/WindowHandles.h"
#include "velmoVORN/testdata/FElementSetup.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Exercises the element setup dialog as a go-between for one control and a host window.
// CreateSetupCtrl puts the control into the dialog's own window, Dock moves it into the host
// window named by a handle, and Show, Hide and Move then act on it there, until UnDock or Unload
// takes it back. The docking tests share a fixture that watches the control through a QPointer,
// since some of them end with the widget destroyed by the dialog or by the host window. The other
// tests look at how the control is created, what happens without one, and which calls reach a
// control that records them.
bool isDocked(FElementSetup& dialog)
{
    // Starts as docked, so an answer of false can only come from the getter.
    VARIANT_BOOL docked = VARIANT_TRUE;
    EXPECT_EQ(dialog.get_IsDocked(&docked), S_OK);
    return docked != VARIANT_FALSE;
}

// A dialog carrying the detailed result panel, and a shown host window to dock it into.
struct ElementSetupDocking : testing::Test {
    ElementSetupDocking()
    {
        dialog->CreateSetupCtrl(u"velmoVORN.XDetailedResult");
        control = dialog->ControlEntry().widget;
        host->resize(800, 600);
        // A child widget counts as visible only while its parents are, so
        // ShowAndHideActOnTheControlOnlyWhileDocked needs the host on screen.
        host->show();
    }

    LONG hostHandle() { return windowing::handleOf(host.get()); }

    // Members are destroyed in reverse order, so a control still docked at the end of a test dies
    // with the host window before the dialog is released, as in
    // AHostWindowClosedFirstTakesTheControlAndLeavesTheDialogHarmless.
    ComPtr<FElementSetup> dialog = make<FElementSetup>();
    // Held by pointer so that a test can destroy the host window before the dialog.
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    // Turns null when the widget is destroyed, which lets the tests check for deletion without
    // touching a dead object.
    QPointer<QWidget> control;
};

TEST(ElementSetup, CreatesItsControlFromAComponentIdentifier)
{
    // Declared before the cases run, because the last one asks for RecordingControl by its
    // identifier.
    RecordingControlRegistration registration;
    struct Case {
        const char* name;
        std::u16string_view identifier;
        bool created;
    };
    const Case cases[] = {
        {"empty identifier", u"", false},
        {"identifier of no installed component", u"velmoVORN.XNothing", false},
        {"a host class that is no control", u"Velmo.Language", false},
        {"the plug-in's detailed result panel", u"velmoVORN.XDetailedResult", true},
        {"the same identifier in other letter case", u"VELMOVORN.xdetailedresult", true},
        {"the host's limit editor", u"VelmoView.XLimitView", true},
        {"a registered host control", RecordingControl::progId, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh dialog: a dialog keeps its first control and answers it to later
        // calls, whatever identifier they bring.
        ComPtr<FElementSetup> dialog = make<FElementSetup>();
        const PlugInControl entry = dialog->CreateSetupCtrl(c.identifier);
        EXPECT_EQ(static_cast<bool>(entry), c.created);
        EXPECT_EQ(dialog->ControlInterface() != nullptr, c.created);
        if (!entry) continue;
        EXPECT_EQ(entry.widget->objectName(), QStringLiteral("isc"));
        EXPECT_EQ(entry.widget->parentWidget(), dialog->Window());
        // findChildren searches the whole subtree, so a count of 1 also rules out a second copy
        // nested deeper.
        EXPECT_EQ(dialog->Window()->findChildren<QWidget*>(QStringLiteral("isc")).size(), 1);
        // isHidden tells the widget's own state; isVisible would be false anyway inside a window
        // that is not shown.
        EXPECT_TRUE(entry.widget->isHidden()) << "a control added to the window starts invisible";
    }
}

TEST(ElementSetup, TheWindowIsNeverShownAndCarriesOneControl)
{
    ComPtr<FElementSetup> dialog = make<FElementSetup>();
    EXPECT_EQ(dialog->Window()->objectName(), QStringLiteral("FElementSetup"));
    EXPECT_EQ(dialog->Window()->windowTitle(), QStringLiteral("(never displayed)"));
    // At 96 dpi this is 287 by 164 pixels (4305 / 15 and 2460 / 15).
    EXPECT_EQ(dialog->Window()->size(), windowing::twipsSize(4305, 2460, dialog->Window()));
    EXPECT_FALSE(dialog->Window()->isVisible());

    const PlugInControl first = dialog->CreateSetupCtrl(u"velmoVORN.XDetailedResult");
    const PlugInControl second = dialog->CreateSetupCtrl(u"VelmoView.XLimitView");
    // On a fresh dialog the empty identifier gives no control, but here it answers the first one:
    // an existing control takes precedence over the identifier.
    const PlugInControl third = dialog->CreateSetupCtrl(u"");
    EXPECT_EQ(second.widget, first.widget) << "a second control cannot be added under the same name";
    EXPECT_EQ(third.widget, first.widget);
    EXPECT_EQ(dialog->Window()->findChildren<QWidget*>(QStringLiteral("isc")).size(), 1);
}

// Dock answers S_OK whether or not it moved the control, so the outcome shows only in IsDocked and
// in the control's parent.
TEST_F(ElementSetupDocking, DockPutsTheControlIntoTheHostWindowOnlyForALiveHandle)
{
    EXPECT_EQ(dialog->Dock(0), S_OK);
    EXPECT_FALSE(isDocked(*dialog));
    EXPECT_EQ(control->parentWidget(), dialog->Window());

    LONG stale = 0;
    {
        // Destroyed at the end of the block, which leaves a handle that did name a window once,
        // unlike the 0 above.
        QWidget gone;
        stale = windowing::handleOf(&gone);
    }
    EXPECT_EQ(dialog->Dock(stale), S_OK);
    EXPECT_FALSE(isDocked(*dialog)) << "a window that no longer exists takes nothing";
    EXPECT_EQ(control->parentWidget(), dialog->Window());

    EXPECT_EQ(dialog->Dock(hostHandle()), S_OK);
    EXPECT_TRUE(isDocked(*dialog));
    EXPECT_EQ(control->parentWidget(), host.get());
}

TEST_F(ElementSetupDocking, ShowAndHideActOnTheControlOnlyWhileDocked)
{
    EXPECT_EQ(dialog->Show(0), S_OK);
    EXPECT_TRUE(control->isHidden()) << "Show before Dock changes nothing";
    EXPECT_FALSE(dialog->Window()->isVisible());

    // Shown directly, because Show does not do it before Dock and Hide would have nothing to
    // change.
    dialog->Window()->show();
    EXPECT_EQ(dialog->Hide(), S_OK);
    EXPECT_FALSE(dialog->Window()->isVisible()) << "Hide before Dock hides the dialog's window";

    ASSERT_EQ(dialog->Dock(hostHandle()), S_OK);
    EXPECT_EQ(dialog->Show(0), S_OK);
    EXPECT_TRUE(control->isVisible());
    EXPECT_EQ(dialog->Hide(), S_OK);
    EXPECT_FALSE(control->isVisible());
    EXPECT_TRUE(host->isVisible());
}

TEST_F(ElementSetupDocking, MoveTakesTwipsAndRefusesANegativeSize)
{
    QWidget* window = dialog->Window();
    ASSERT_EQ(dialog->Move(150, 300, 3000, 1500), S_OK);
    // Only the size is compared, since a window manager may place a top-level window elsewhere
    // than asked.
    EXPECT_EQ(window->geometry().size(), windowing::twipsSize(3000, 1500, window)) << "before Dock: the window moves";

    ASSERT_EQ(dialog->Dock(hostHandle()), S_OK);
    ASSERT_EQ(dialog->Move(150, 300, 4500, 3000), S_OK);
    // At 96 dpi the control lands at (10, 20) with a size of 300 by 200 pixels.
    const QRect placed = windowing::twipsRect(150, 300, 4500, 3000, control);
    EXPECT_EQ(control->geometry(), placed) << "docked: the control moves inside the host window";

    struct Case {
        const char* name;
        float left, top, width, height;
    };
    // Each case defeats a simpler check. A height of -1 twip is about -0.07 pixel and would round
    // to 0, so the sign has to be tested before the conversion. Not a number compares false with
    // everything, so a test for "less than zero" alone misses it. 3.0e38 is a valid float, but far
    // outside the range of an int.
    const Case refused[] = {
        {"negative width", 0, 0, -15, 300},
        {"negative height", 0, 0, 300, -1},
        {"not a number", 0, std::numeric_limits<float>::quiet_NaN(), 300, 300},
        {"beyond any window", 0, 0, 3.0e38f, 300},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dialog->Move(c.left, c.top, c.width, c.height), S_OK);
        // A refused call must not move the control either: the cases ask for left 0, while it
        // stands at 150 twips.
        EXPECT_EQ(control->geometry(), placed);
    }
}

// IsDocked stays true after UnDock although the control is back in the dialog's window, so it does
// not tell where the control is at the moment.
TEST_F(ElementSetupDocking, UnDockGivesTheControlBackAndStillAnswersDocked)
{
    ASSERT_EQ(dialog->Dock(hostHandle()), S_OK);
    EXPECT_EQ(dialog->UnDock(), S_OK);
    EXPECT_EQ(control->parentWidget(), dialog->Window());
    EXPECT_TRUE(isDocked(*dialog));
}

TEST_F(ElementSetupDocking, UnloadWhileDockedReturnsTheControlAndDestroysBoth)
{
    ASSERT_EQ(dialog->Dock(hostHandle()), S_OK);
    QPointer<QWidget> window = dialog->Window();
    EXPECT_EQ(dialog->Unload(), S_OK);
    EXPECT_TRUE(control.isNull());
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(host->findChildren<QWidget*>().isEmpty());

    // Whatever the host still calls afterwards does nothing.
    EXPECT_EQ(dialog->Show(0), S_OK);
    EXPECT_EQ(dialog->Move(0, 0, 100, 100), S_OK);
    // The handle is still good here; Dock does nothing because the control is gone.
    EXPECT_EQ(dialog->Dock(hostHandle()), S_OK);
    EXPECT_EQ(dialog->Unload(), S_OK);
    EXPECT_FALSE(dialog->ControlEntry());
}

TEST_F(ElementSetupDocking, ADialogReleasedWithoutUnloadTakesItsDockedControlAlong)
{
    ASSERT_EQ(dialog->Dock(hostHandle()), S_OK);
    // Drops the fixture's reference while the control is a child of the host window. Qt would keep
    // it alive there, so the dialog has to destroy it itself.
    dialog = nullptr;
    EXPECT_TRUE(control.isNull());
    EXPECT_TRUE(host->findChildren<QWidget*>().isEmpty());
}

TEST_F(ElementSetupDocking, AHostWindowClosedFirstTakesTheControlAndLeavesTheDialogHarmless)
{
    ASSERT_EQ(dialog->Dock(hostHandle()), S_OK);
    // Qt deletes child widgets together with their parent, so the control dies here behind the
    // dialog's back and the calls below must cope with that.
    host.reset();
    EXPECT_TRUE(control.isNull());
    EXPECT_EQ(dialog->Show(0), S_OK);
    EXPECT_EQ(dialog->Move(0, 0, 100, 100), S_OK);
    EXPECT_EQ(dialog->Unload(), S_OK);
}

TEST(ElementSetup, PassesTheOtherOperationsToTheControl)
{
    RecordingControlRegistration registration;
    ComPtr<FElementSetup> dialog = make<FElementSetup>();
    ASSERT_TRUE(dialog->CreateSetupCtrl(RecordingControl::progId));
    const ComPtr<RecordingCallBack> callBack = make<RecordingCallBack>();

    EXPECT_EQ(dialog->putref_CallBack(callBack.get()), S_OK);
    ComPtr<ICallBack> answered;
    EXPECT_EQ(dialog->get_CallBack(answered.put()), S_OK);
    EXPECT_EQ(answered.get(), static_cast<ICallBack*>(callBack.get()));
    EXPECT_EQ(dialog->put_Locked(VARIANT_TRUE), S_OK);
    VARIANT_BOOL locked = VARIANT_FALSE;
    EXPECT_EQ(dialog->get_Locked(&locked), S_OK);
    EXPECT_EQ(locked, VARIANT_TRUE);
    // The 7 comes back in the recorded "Initialize 7", which shows that the argument reaches the
    // control.
    EXPECT_EQ(dialog->Initialize(*Variant(std::int32_t{7}).get()), S_OK);
    EXPECT_EQ(dialog->Refresh(), S_OK);
    EXPECT_EQ(dialog->SetFocus(), S_OK);
    // The dialog's window passes the input focus it receives on to the control.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
    // Sent straight to the window, so the test does not depend on the window being active.
    QApplication::sendEvent(dialog->Window(), &focusIn);

    // SetFocus stands twice, once for the direct call and once for the focus event. The lists must
    // match in order and length, so a call passed on twice would fail as well.
    const std::vector<std::string> expected = {"set CallBack", "get CallBack", "set Locked true", "get Locked",
                                               "Initialize 7", "Refresh", "SetFocus", "SetFocus"};
    EXPECT_EQ(RecordingControl::calls(), expected);
}

TEST(ElementSetup, WithoutAControlEveryOperationDoesNothing)
{
    ComPtr<FElementSetup> dialog = make<FElementSetup>();
    ASSERT_FALSE(dialog->CreateSetupCtrl(u"velmoVORN.XNothing"));
    ComPtr<ICallBack> answered;
    EXPECT_EQ(dialog->get_CallBack(answered.put()), S_OK);
    EXPECT_FALSE(answered);
    // Starts as true, so the false below must have been written although no control is there to
    // ask.
    VARIANT_BOOL locked = VARIANT_TRUE;
    EXPECT_EQ(dialog->get_Locked(&locked), S_OK);
    EXPECT_EQ(locked, VARIANT_FALSE);
    EXPECT_EQ(dialog->Initialize(*Variant().get()), S_OK);
    EXPECT_EQ(dialog->Refresh(), S_OK);
    EXPECT_EQ(dialog->SetFocus(), S_OK);
    QWidget host;
    EXPECT_EQ(dialog->Dock(windowing::handleOf(&host)), S_OK);
    EXPECT_TRUE(isDocked(*dialog)) << "a control without a window of its own counts as docked";
    EXPECT_EQ(dialog->Unload(), S_OK);
}

} // namespace
