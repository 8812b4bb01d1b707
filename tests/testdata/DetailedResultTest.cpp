// The detailed result panel: the result's comment under its translated title, read only on the
// button face, its layout rule, and the ICustomControl operations as the host sees them.
#include "FakeElement.h"
#include "QtPrinters.h"
#include "RecordingCallBack.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Variant.h"
#include "platform/windowing/Twips.h"
#include "platform/windowing/WindowHandles.h"
#include "velmoVORN/testdata/CVORNResultData.h"
#include "velmoVORN/testdata/XDetailedResult.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives the detailed result panel through the interface the host calls, and looks at the Qt
// widgets behind it for the effect. The fixture creates the panel in a plain parent window and
// finds its label and text box by object name; initializeWith feeds a comment in as a result
// record wrapped in a VARIANT. The tests then check the displayed text, VARIANTs that carry no
// result, scrolling, geometry and the property answers. The last test does without the fixture,
// because there the parent window has to die before the panel's interface does.
struct DetailedResultPanel : testing::Test {
    DetailedResultPanel()
    {
        const PlugInControl made = XDetailedResult::create(&window);
        panel = ComPtr<IUnknown>(made.object).as<ICustomControl>();
        widget = made.widget;
        // findChild yields null when no child has the name, which is why the first test asserts
        // both pointers before it uses them.
        title = widget->findChild<QLabel*>(QStringLiteral("lblTitle"));
        comment = widget->findChild<QPlainTextEdit*>(QStringLiteral("txtComment"));
    }

    // A failed ASSERT leaves just this helper: the failure is recorded, but the calling test runs
    // on.
    void initializeWith(std::u16string_view text)
    {
        const ComPtr<CVORNResultData> result = make<CVORNResultData>();
        Bstr value(text);
        BSTR passed = value.get();
        ASSERT_EQ(result->put_Comment(&passed), S_OK);
        // The result travels as a plain IDispatch, like the element in the test of VARIANTs
        // without a result, so the panel has to find out for itself what the object is.
        const Variant held(static_cast<IDispatch*>(result->interface<IResultData>()));
        ASSERT_EQ(panel->Initialize(*held.get()), S_OK);
    }

    // Declared first and so destroyed last: the panel's interface is released while its parent
    // window still exists. The last test covers the opposite order.
    QWidget window;
    ComPtr<ICustomControl> panel;
    QWidget* widget = nullptr;
    QLabel* title = nullptr;
    QPlainTextEdit* comment = nullptr;
};

TEST_F(DetailedResultPanel, ShowsTheCommentReadOnlyOnTheButtonFace)
{
    ASSERT_TRUE(title && comment);
    EXPECT_EQ(title->text(), QStringLiteral("Comment")) << "the caption key is translated at creation";
    EXPECT_TRUE(title->font().bold() && title->font().italic());

    struct Case {
        const char* name;
        std::u16string_view comment;
    };
    // In the last text U+2126 takes one UTF-16 unit and U+1F50C a surrogate pair, so the way into
    // the box and back must keep both forms.
    const Case cases[] = {
        {"a comment", u"Lead replaced, retested."},
        {"an empty comment", u""},
        {"characters beyond Latin-1", u"Prüfung \u2126 \U0001F50C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        initializeWith(c.comment);
        EXPECT_EQ(comment->toPlainText().toStdU16String(), c.comment);
        EXPECT_TRUE(comment->isReadOnly());
        // Two roles of the same palette are compared instead of a fixed colour, so the check holds
        // under different styles.
        EXPECT_EQ(comment->palette().color(QPalette::Base), comment->palette().color(QPalette::Button));
    }
}

TEST_F(DetailedResultPanel, AVariantWithoutAResultLeavesTheBoxEmptyButReadOnly)
{
    const Variant cases[] = {Variant(), Variant(std::int32_t{12}), Variant(u"text"),
                             Variant(static_cast<IDispatch*>(FakeElement::test()->element()))};
    for (const Variant& value : cases) {
        SCOPED_TRACE(value.vt());
        // Text and edit state are set to the opposite of what is expected, so the checks prove
        // that Initialize itself resets both.
        comment->setPlainText(QStringLiteral("before"));
        comment->setReadOnly(false);
        EXPECT_EQ(panel->Initialize(*value.get()), S_OK);
        EXPECT_TRUE(comment->toPlainText().isEmpty());
        EXPECT_TRUE(comment->isReadOnly());
    }
}

TEST_F(DetailedResultPanel, ALongCommentScrollsAndCannotBeEdited)
{
    std::u16string longText;
    for (int line = 0; line < 200; ++line) longText += u"A line of the comment\n";
    initializeWith(longText);
    window.show();
    widget->show();
    // The scroll range follows from the laid out size, so the pending show and resize events are
    // handled before it is read.
    QApplication::processEvents();
    EXPECT_GT(comment->verticalScrollBar()->maximum(), 0);
    comment->setFocus();
    QTest::keyClicks(comment, "typed");
    EXPECT_EQ(comment->toPlainText().toStdU16String(), longText);
}

TEST_F(DetailedResultPanel, LaysOutTitleAndCommentByTheRule)
{
    window.show();
    widget->show();
    // At 96 dpi, 15 twips make a pixel: the panel becomes 400 by 300 and the indent 8, so title
    // and comment are both 392 wide.
    widget->resize(windowing::twipsSize(6000, 4500, widget));
    const int indent = windowing::twipsToPixels(120, widget);
    const QSize inner = widget->size();
    EXPECT_EQ(title->geometry(), QRect(indent, 0, inner.width() - indent, title->height()));
    EXPECT_EQ(comment->geometry(),
              QRect(indent, title->height(), inner.width() - indent, inner.height() - title->height()));

    // Too small for the rule: the sizes that cannot be set stay.
    const QSize before = comment->size();
    // With an indent of 8 the new width is 4, which would leave 4 - 8 = -4 for the comment; its
    // height would be negative too.
    widget->resize(indent / 2, title->height() / 2);
    EXPECT_EQ(comment->size(), before);
}

TEST_F(DetailedResultPanel, AnswersTheHostAsTheTableSays)
{
    LONG handle = 0;
    EXPECT_EQ(panel->get_hWnd(&handle), S_OK);
    EXPECT_EQ(windowing::widgetOf(handle), widget);

    EXPECT_EQ(panel->put_Visible(VARIANT_FALSE), S_OK);
    VARIANT_BOOL visible = VARIANT_TRUE;
    EXPECT_EQ(panel->get_Visible(&visible), S_OK);
    EXPECT_EQ(visible, VARIANT_FALSE);
    // The parent window is still hidden here, so Visible has to answer the panel's own state;
    // asking whether it is on screen would give false.
    EXPECT_EQ(panel->put_Visible(VARIANT_TRUE), S_OK);
    EXPECT_EQ(panel->get_Visible(&visible), S_OK);
    EXPECT_EQ(visible, VARIANT_TRUE);

    EXPECT_EQ(panel->put_Locked(VARIANT_TRUE), S_OK);
    VARIANT_BOOL locked = VARIANT_TRUE;
    EXPECT_EQ(panel->get_Locked(&locked), S_OK);
    EXPECT_EQ(locked, VARIANT_FALSE) << "always false, although the box is read only";

    const ComPtr<RecordingCallBack> host = make<RecordingCallBack>();
    ComPtr<ICallBack> callBack;
    // The panel accepts the call back with S_OK but answers null when asked for it.
    EXPECT_EQ(panel->putref_CallBack(host.get()), S_OK);
    EXPECT_EQ(panel->get_CallBack(callBack.put()), S_OK);
    EXPECT_FALSE(callBack);

    window.show();
    widget->show();
    window.activateWindow();
    // Qt reports a focus widget just for the active window, so the focus check needs this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(panel->SetFocus(), S_OK);
    EXPECT_EQ(QApplication::focusWidget(), comment);
    EXPECT_EQ(panel->Refresh(), S_OK);
}

// Handle and visibility fail once the widget is gone, while SetFocus and Initialize still answer
// S_OK.
TEST(DetailedResultWindow, GoneWindowIsReportedByHandleAndVisibility)
{
    ComPtr<ICustomControl> panel;
    {
        QWidget window;
        panel = ComPtr<IUnknown>(XDetailedResult::create(&window).object).as<ICustomControl>();
    }
    // Starts at 1 so that the zero below shows the getter cleared it despite failing.
    LONG handle = 1;
    EXPECT_TRUE(FAILED(panel->get_hWnd(&handle)));
    EXPECT_EQ(handle, 0);
    VARIANT_BOOL visible = VARIANT_TRUE;
    EXPECT_TRUE(FAILED(panel->get_Visible(&visible)));
    EXPECT_TRUE(FAILED(panel->put_Visible(VARIANT_TRUE)));
    EXPECT_EQ(panel->SetFocus(), S_OK);
    EXPECT_EQ(panel->Initialize(*Variant().get()), S_OK);
}

} // namespace
