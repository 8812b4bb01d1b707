// The host's content pane as the test guide uses it: set up with a test, given the result view and
// a page by their window handles, attached to the window, moved in twips, cleared.
#include "ControlTestSupport.h"
#include "StubTestElement.h"

#include "workbench/controls/ContentPane.h"
#include "workbench/controls/TgContentPane.h"
#include "workbench/controls/TgPage.h"
#include "workbench/controls/TgToolbar.h"
#include "workbench/framework/ElementInfo.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Picture.h"
#include "platform/windowing/Twips.h"
#include "platform/windowing/WindowCalls.h"
#include "platform/windowing/WindowHandles.h"

#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>

using controls_test::WidgetControl;
using workbench::ContentPane;
using workbench::TgContentPane;
using workbench::TgPage;

namespace {

// Pixels are alpha, red, green, blue from the highest byte down, so this is opaque red. It must
// stay the same colour as the mask set in page(), or the background would not turn transparent.
constexpr std::uint32_t kRed = 0xFFFF0000;
// Differs from the mask colour, so the mark must survive the masking; the first test reads it back
// from the tab's icon.
constexpr std::uint32_t kBlue = 0xFF1565C0;

// A page picture as the plug-in's resources draw them: a blue mark on a pure red background.
ComPtr<IPictureDisp> pagePicture()
{
    // The picture has 32 by 34 pixels. The mark covers x 8 to 23 and y 8 to 25, so pixel (0, 0) is
    // background and (16, 17) is mark; the icon check uses these two points.
    constexpr LONG width = 32;
    constexpr LONG height = 34;
    std::vector<std::uint32_t> pixels(width * height, kRed);
    // Paints over the red row by row. The first marked pixel, (8, 8), has the index 8 * 32 + 8 =
    // 264.
    for (LONG y = 8; y < 26; ++y)
        for (LONG x = 8; x < 24; ++x) pixels[static_cast<std::size_t>(y * width + x)] = kBlue;
    return makePicture(width, height, std::move(pixels));
}

// A test element with only its element information.
class InfoElement : public StubTestElement<InfoElement> {
public:
    // Takes over the reference to the information that get_Info answers later. The rest of the
    // element interface comes from the stub base.
    explicit InfoElement(ComPtr<IElementInfo> info) : m_info(std::move(info)) {}
    HRESULT STDMETHODCALLTYPE get_Info(IElementInfo** pVal) override { return m_info.copy_to(pVal); }

protected:
    // Protected, so test code can neither put an element on the stack nor delete it directly; its
    // life is left to the reference count.
    ~InfoElement() override = default;

private:
    ComPtr<IElementInfo> m_info;
};

// The window owns the result list and the label, and the two controls lend them to the pane. The
// tests watch the widgets' parents to see where they are and whether they come back.
class ContentPaneTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_window = std::make_unique<QWidget>();
        m_window->setObjectName(QStringLiteral("frmGuide"));
        // A twip is 1/1440 inch, so at 96 dpi, with 15 twips to a pixel, this is 720 by 373
        // pixels.
        m_window->resize(windowing::twipsSize(10800, 5595, m_window.get()));
        // The plug-in's controls belong to its window, as the guide's result list and data panel do.
        m_results = new QTreeWidget(m_window.get());
        m_results->setObjectName(QStringLiteral("xrvResultView"));
        m_results->setHeaderLabels({QStringLiteral("Test"), QStringLiteral("Result")});
        m_results->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("Protective earth - 10 A"), QStringLiteral("P")}));
        m_data = new QLabel(QStringLiteral("Serial number: 123456"), m_window.get());
        m_data->setObjectName(QStringLiteral("xstShowMTI"));
        // The control keeps a guarded pointer to the widget, which stays the property of m_window.
        m_resultControl = make<WidgetControl>(m_results);
        m_dataControl = make<WidgetControl>(m_data);
    }

    // Describes a page whose window is given by its handle. One picture serves for both the normal
    // and the selected state. The checks are EXPECTs because the function returns a value.
    ComPtr<TgPage> page(LONG handle, const char16_t* caption)
    {
        const ComPtr<TgPage> descriptor = make<TgPage>();
        // Here red is the lowest byte, so 255 is pure red, the same colour as kRed in its other
        // byte order.
        EXPECT_EQ(descriptor->put_MaskColor(255), S_OK);
        EXPECT_EQ(descriptor->put_hWnd(handle), S_OK);
        const ComPtr<IPictureDisp> picture = pagePicture();
        EXPECT_EQ(descriptor->putref_Picture(picture.get()), S_OK);
        EXPECT_EQ(descriptor->putref_SelectedPicture(picture.get()), S_OK);
        const Bstr text(caption);
        EXPECT_EQ(descriptor->put_Caption(text.get()), S_OK);
        return descriptor;
    }

    // Looks the tabs up through the pane on each call, so it must not be used once m_pane has been
    // reset.
    QTabWidget* tabs() const { return m_pane->pane()->findChild<QTabWidget*>(QStringLiteral("tabPages")); }
    LONG windowHandle() const { return windowing::handleOf(m_window.get()); }

    std::unique_ptr<QWidget> m_window;
    QTreeWidget* m_results = nullptr;
    QLabel* m_data = nullptr;
    ComPtr<WidgetControl> m_resultControl;
    ComPtr<WidgetControl> m_dataControl;
    // Declared last and so destroyed first. The pane can then hand the borrowed widgets back while
    // their window and the controls still exist.
    ComPtr<TgContentPane> m_pane = make<TgContentPane>();
};

// Goes through the calls in the guide's order: set up, result view, page, visible, attach, move.
// Then it checks the pane's place, texts, tabs and icon.
TEST_F(ContentPaneTest, SetUpAsTheGuideDoesItShowsTheTestTheResultsAndThePage)
{
    const auto info = make<workbench::ElementInfo>();
    const Bstr name(u"Earth bond of the housing");
    ASSERT_EQ(info->put_Name(name.get()), S_OK);
    const Bstr type(u"Protective earth");
    const Bstr parameter(u"10 A");
    // The pane joins the two parts for its description line, with an en dash between them.
    ASSERT_EQ(info->SetTypeAndParameter(type.get(), parameter.get()), S_OK);
    const auto test = make<InfoElement>(ComPtr<IElementInfo>(info.get()));

    ASSERT_EQ(m_pane->Setup(test.get(), nullptr), S_OK);
    ASSERT_EQ(m_pane->putref_ResultView(m_resultControl.get()), S_OK);
    // Starts at -1 so that the 0 below proves the call wrote it. The index counts added pages: the
    // first one is 0 although it is tab 1, behind the Results tab.
    LONG index = -1;
    ASSERT_EQ(m_pane->AddPage(page(windowing::handleOf(m_data), u"MTI Data").get(), m_dataControl.get(), &index), S_OK);
    EXPECT_EQ(index, 0);
    ASSERT_EQ(m_pane->put_Visible(VARIANT_TRUE), S_OK);
    ASSERT_EQ(m_pane->Attach(windowHandle()), S_OK);
    ASSERT_EQ(m_pane->Move(0, 0, 10800, 4950), S_OK);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));

    ContentPane* pane = m_pane->pane();
    EXPECT_EQ(pane->parentWidget(), m_window.get());
    EXPECT_TRUE(pane->isVisible());
    // The expected place is converted from twips with the pane's own scale, so the check does not
    // depend on the screen's resolution.
    EXPECT_EQ(pane->geometry(), windowing::twipsRect(0, 0, 10800, 4950, pane));
    EXPECT_EQ(pane->findChild<QLabel*>(QStringLiteral("lblTestName"))->text(), QStringLiteral("Earth bond of the housing"));
    EXPECT_EQ(pane->findChild<QLabel*>(QStringLiteral("lblTestDescription"))->text(),
              QStringLiteral("Protective earth \u2013 10 A"));
    ASSERT_EQ(tabs()->count(), 2);
    EXPECT_EQ(tabs()->tabText(0), QStringLiteral("Results"));
    EXPECT_EQ(tabs()->tabText(1), QStringLiteral("MTI Data"));
    // Being inside the pane means the list was moved there from its place directly on the window.
    EXPECT_TRUE(pane->isAncestorOf(m_results));
    EXPECT_TRUE(m_results->isVisible());
    EXPECT_TRUE(pane->isAncestorOf(m_data));

    // The page's picture: its red background transparent, its mark kept.
    const QImage icon = tabs()->tabIcon(1).pixmap(QSize(32, 34)).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(icon.isNull());
    // An alpha of 0 in the corner shows the red was masked out, and the pixel in the middle shows
    // the mark kept its exact colour.
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    EXPECT_EQ(icon.pixel(16, 17), kBlue);

    // A tab widget shows the current page alone, so the label becomes visible only once its tab is
    // chosen. The Results tab is chosen again for the picture.
    tabs()->setCurrentIndex(1);
    EXPECT_TRUE(m_data->isVisible());
    tabs()->setCurrentIndex(0);
    EXPECT_FALSE(controls_test::savePicture(m_window.get(), QStringLiteral("content-pane")).isEmpty());
}

// Covers two ways back for borrowed widgets: an explicit Clear after Detach, and the release of a
// pane that still shows one.
TEST_F(ContentPaneTest, ClearAndTheEndOfThePaneHandTheBorrowedWidgetsBack)
{
    ASSERT_EQ(m_pane->putref_ResultView(m_resultControl.get()), S_OK);
    // The index may be left out by passing null.
    ASSERT_EQ(m_pane->AddPage(page(windowing::handleOf(m_data), u"MTI Data").get(), m_dataControl.get(), nullptr), S_OK);
    ASSERT_EQ(m_pane->Attach(windowHandle()), S_OK);
    ASSERT_TRUE(m_pane->pane()->isAncestorOf(m_results));

    ASSERT_EQ(m_pane->Detach(windowHandle()), S_OK);
    EXPECT_EQ(m_pane->pane()->parentWidget(), nullptr);
    ASSERT_EQ(m_pane->Clear(), S_OK);
    // The widgets return to the parent they had before they were lent, even though the pane is
    // detached and has no parent itself.
    EXPECT_EQ(m_results->parentWidget(), m_window.get());
    EXPECT_EQ(m_data->parentWidget(), m_window.get());
    // Clear removes the added page and keeps the Results tab.
    EXPECT_EQ(tabs()->count(), 1);

    // A pane released while it shows them gives them back too.
    ASSERT_EQ(m_pane->putref_ResultView(m_resultControl.get()), S_OK);
    // Guarded, because the pane's widget must die with the control in the next step and a plain
    // pointer could not be checked afterwards.
    QPointer<QWidget> paneWidget = m_pane->pane();
    m_pane.reset();
    EXPECT_FALSE(paneWidget);
    EXPECT_EQ(m_results->parentWidget(), m_window.get());
}

// First puts the pane in a known place, then makes refused calls and compares parent, geometry and
// tab count with what they were.
TEST_F(ContentPaneTest, BadArgumentsFailAndChangeNothing)
{
    ASSERT_EQ(m_pane->Attach(windowHandle()), S_OK);
    ASSERT_EQ(m_pane->Move(0, 0, 6000, 3000), S_OK);
    const QRect placed = m_pane->pane()->geometry();
    struct Case {
        const char* label;
        FLOAT left, top, width, height;
    };
    // A NaN compares false with everything, so a check for "less than zero" alone would let it
    // through. It needs a case of its own.
    constexpr Case moves[] = {{"negative height", 0, 0, 6000, -645},
                              {"negative width", 0, 0, -1, 3000},
                              {"not a number", 0, 0, std::numeric_limits<FLOAT>::quiet_NaN(), 3000}};
    for (const Case& c : moves) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(m_pane->Move(c.left, c.top, c.width, c.height), E_INVALIDARG);
        EXPECT_EQ(m_pane->pane()->geometry(), placed);
    }
    // No window has this handle. The failed call must leave the pane on the window it was attached
    // to before.
    EXPECT_EQ(m_pane->Attach(123456789), E_INVALIDARG);
    EXPECT_EQ(m_pane->pane()->parentWidget(), m_window.get());
    QWidget other;
    // Detaching from a window the pane is not on counts as success and does nothing.
    EXPECT_EQ(m_pane->Detach(windowing::handleOf(&other)), S_OK) << "a pane on another window stays";
    EXPECT_EQ(m_pane->pane()->parentWidget(), m_window.get());

    // A descriptor that is not the host's, and an object without a window, add no page.
    EXPECT_EQ(m_pane->AddPage(nullptr, nullptr, nullptr), E_INVALIDARG);
    // Null is accepted as "no result view"; the Results tab stays and is the one tab counted
    // below.
    ASSERT_EQ(m_pane->putref_ResultView(nullptr), S_OK);
    EXPECT_EQ(tabs()->count(), 1);
}

// Puts the toolbar and the pane on one window and checks that they do not overlap. The scale comes
// from the environment of the run, so two runs are needed for the two pictures.
TEST_F(ContentPaneTest, ThePaneAboveTheToolbarFillsTheGuideAtTwoScales)
{
    // The whole of what the guide carries, for a look at 100 % and 200 %.
    const auto toolbar = make<workbench::TgToolbar>();
    LONG bar = 0;
    ASSERT_EQ(toolbar->get_hWnd(&bar), S_OK);
    ASSERT_NE(SetParent(bar, windowHandle()), -1);
    // Not const, because SetupButtons takes the address and writes the mask it applied back into
    // it.
    LONG mask = 7;
    ASSERT_EQ(toolbar->SetupButtons(&mask, 3), S_OK);
    const Bstr calibrate(u"Calibrate...");
    ASSERT_EQ(toolbar->AddCommand(900, calibrate.get()), S_OK);
    ASSERT_EQ(toolbar->SetCommandLayout(900, 76, 8), S_OK);
    ASSERT_EQ(m_pane->putref_ResultView(m_resultControl.get()), S_OK);
    ASSERT_EQ(m_pane->AddPage(page(windowing::handleOf(m_data), u"MTI Data").get(), m_dataControl.get(), nullptr), S_OK);
    ASSERT_EQ(m_pane->put_Visible(VARIANT_TRUE), S_OK);
    ASSERT_EQ(m_pane->Attach(windowHandle()), S_OK);
    // Widens the window when the bar needs more room. This has to come before the pane is sized,
    // because Move below takes the window's width.
    m_window->resize(std::max(m_window->width(), toolbar->bar()->minimumSizeHint().width()), m_window->height());
    // The pane gets the height the bar leaves, turned into twips for Move. With a window of 373
    // and a bar of 43 pixels at 96 dpi, that is 330 * 15 = 4950.
    const int paneHeight = windowing::pixelsToTwips(m_window->height() - toolbar->bar()->height(), m_window.get());
    ASSERT_EQ(m_pane->Move(0, 0, static_cast<FLOAT>(windowing::pixelsToTwips(m_window->width(), m_window.get())),
                           static_cast<FLOAT>(paneHeight)),
              S_OK);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    // QRect::bottom() is the last row inside, so a pane of 330 rows ends at 329 while the bar
    // starts at 330. Allowing equality leaves one pixel for rounding.
    EXPECT_LE(m_pane->pane()->geometry().bottom(), toolbar->bar()->geometry().top());
    // The scale becomes part of the file name, so pictures taken at different scales do not
    // overwrite each other.
    const QString scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR")
                                                                       : QStringLiteral("1");
    EXPECT_FALSE(controls_test::savePicture(m_window.get(), QStringLiteral("guide-controls-x") + scale).isEmpty());
}

} // namespace
