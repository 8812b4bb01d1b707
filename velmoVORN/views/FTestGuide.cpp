/*
 * Runs a test or sequence in a dialog that joins a host toolbar, a content pane, a result list and
 * a data panel. The constructor makes the controls, and Initialize must follow, because it sets
 * the current test and element that the toolbar handlers work on. Handlers that call the test take
 * their own reference first, since events go on during a run and unload clears the fields.
 * Failures of host calls are mostly dropped so that the window stays usable; the pane and toolbar
 * setup instead throw at the first failure, which Initialize contains.
 */
#include "velmoVORN/views/FTestGuide.h"

#include "velmoVORN/common/BitmapResources.h"
#include "velmoVORN/common/CVORNGuideLink.h"
#include "velmoVORN/common/QtText.h"
#include "velmoVORN/common/RecordSupport.h"
#include "velmoVORN/host/FrameworkObjects.h"
#include "velmoVORN/host/HostClasses.h"
#include "velmoVORN/instrument/FCalibrateLeads.h"
#include "velmoVORN/instrument/XVORNData.h"
#include "velmoVORN/testdata/CVORNTestConfiguration.h"
#include "velmoVORN/views/TestGuideEvents.h"
#include "velmoVORN/views/XVORNResultView.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Errors.h"
#include "platform/automation/SafeArray.h"
#include "platform/automation/Variant.h"
#include "platform/windowing/Twips.h"
#include "platform/windowing/WindowCalls.h"
#include "platform/windowing/WindowHandles.h"

#include <QCloseEvent>
#include <QTreeWidget>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QResizeEvent>

#include <memory>
#include <vector>

using testdata::createHostObject;
using testdata::languageText;

namespace {

using vorn::toQString;

constexpr LONG kHostIconID = 101;
constexpr LONG kPageMaskColor = 255;
constexpr LONG kButtonStyle = 3;
constexpr LONG kCalibrateSetting1 = 76;
constexpr LONG kCalibrateSetting2 = 8;
constexpr LONG kMaskAll = 7;
constexpr LONG kMaskSkip = 1;
constexpr LONG kMaskNotApplicable = 2;
constexpr LONG kRunStateIdle = 0;
constexpr LONG kRunStateRunning = 1;
constexpr LONG kRunStateResult = 2;
constexpr SHORT kRightButton = 2;

constexpr std::u16string_view kCaptionKey = u"200::TEST GUIDE";
constexpr std::u16string_view kCalibrateKey = u"20301::Calibrate...";
constexpr std::u16string_view kPerformingKey = u"20310::Performing safety test. Please wait...";
constexpr std::u16string_view kStoppingKey = u"20309::Stopping safety test. Please wait...";
constexpr std::u16string_view kMtiPageCaptionKey = u"462::MTI Data";
constexpr std::u16string_view kMtiPagePicture = u"tab:MtiData";

// Asks for the bits twice: with a null buffer to learn the size, then with a buffer of width times
// height pixels. A null picture, a failed call or an empty size gives a null icon.
QIcon iconOf(IPictureDisp* picture)
{
    if (!picture) return {};
    LONG width = 0;
    LONG height = 0;
    if (FAILED(picture->GetBitmapBits(&width, &height, nullptr)) || width <= 0 || height <= 0) return {};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (FAILED(picture->GetBitmapBits(&width, &height, pixels.data()))) return {};
    QImage image(width, height, QImage::Format_ARGB32);
    // Copied row by row, because the image has its own scan lines while the buffer is packed: in a
    // picture 16 pixels wide, row 2 starts at pixel 32.
    for (LONG y = 0; y < height; ++y)
        std::copy_n(pixels.data() + static_cast<std::size_t>(y * width), width,
                    reinterpret_cast<QRgb*>(image.scanLine(y)));
    return QIcon(QPixmap::fromImage(image));
}

ComPtr<IResultData> resultOf(ITestElement* element)
{
    ComPtr<IResultData> result;
    if (element) ignore_failure(element->get_Result(result.put()));
    return result;
}

// A missing result, a failed read and a real status of 0 all give 0, which runProcedure takes as
// no outcome.
LONG statusOf(IResultData* result)
{
    LONG status = 0;
    if (result) ignore_failure(result->get_Status(&status));
    return status;
}

} // namespace

FTestGuide::FTestGuide()
{
    load();
}

FTestGuide::~FTestGuide()
{
    unload();
}

// A host control that cannot be created leaves its field null, and the rest of the window is still
// built. The link and the event object come first, because the toolbar is given the event object
// as soon as it is placed.
void FTestGuide::load()
{
    setObjectName(QStringLiteral("FTestGuide"));
    setSizeGripEnabled(true);
    m_link = make<CVORNGuideLink>(this);
    m_events = make<TestGuideEvents>(this);

    if (const auto images = createHostObject<IHostImages>(CLSID_HostImages)) {
        ComPtr<IPictureDisp> picture;
        if (SUCCEEDED(images->get_Picture(kHostIconID, picture.put()))) setWindowIcon(iconOf(picture.get()));
    }

    xtwWizard = createHostObject<XTgContentPane>(CLSID_XTgContentPane);
    if (xtwWizard) placeHostControl(xtwWizard.get(), "xtwWizard");
    xtbToolbar = createHostObject<XTgToolbar>(CLSID_XTgToolbar);
    if (xtbToolbar) {
        placeHostControl(xtbToolbar.get(), "xtbToolbar");
        ignore_failure(xtbToolbar->putref_EventSink(m_events.get()));
    }

    xrvResultView = XVORNResultView::create(this);
    if (xrvResultView) {
        xrvResultView.widget->setObjectName(QStringLiteral("xrvResultView"));
        xrvResultView.widget->setGeometry(windowing::twipsRect(600, 2520, 8175, 2535, this));
        if (XVORNResultView* view = ResultView())
            view->SetMouseDownHandler([this](SHORT& Button, SHORT&, float&, float&) { xrvResultView_MouseDown(Button); });
    }
    xstShowMTI = XVORNData::create(this);
    if (xstShowMTI) {
        xstShowMTI.widget->setObjectName(QStringLiteral("xstShowMTI"));
        xstShowMTI.widget->setGeometry(windowing::twipsRect(3360, 120, 5175, 3495, this));
    }

    // The design's client area, no narrower than what the toolbar's commands need.
    QSize size = windowing::twipsSize(kClientWidth, kClientHeight, this);
    LONG bar = 0;
    // expandedTo takes the larger value of each dimension, so the 0 leaves the design height
    // alone. At 96 dpi the design is 592 by 373 pixels; a toolbar that needs 700 makes it 700 by
    // 373.
    if (xtbToolbar && SUCCEEDED(xtbToolbar->get_hWnd(&bar)))
        if (QWidget* widget = windowing::widgetOf(bar)) size = size.expandedTo(QSize(widget->minimumSizeHint().width(), 0));
    resize(size);
}

// The window handle comes from the control's own interface, so the two known types are tried in
// turn. If the handle leads to no Qt widget, the control is neither moved into this window nor
// named.
void FTestGuide::placeHostControl(IDispatch* control, const char* name)
{
    LONG handle = 0;
    ComPtr<XTgToolbar> toolbar;
    ComPtr<XTgContentPane> pane;
    if (SUCCEEDED(control->QueryInterface(XTgToolbar::iid, toolbar.put_void())))
        ignore_failure(toolbar->get_hWnd(&handle));
    else if (SUCCEEDED(control->QueryInterface(XTgContentPane::iid, pane.put_void())))
        ignore_failure(pane->get_hWnd(&handle));
    QWidget* widget = windowing::widgetOf(handle);
    if (!widget) return;
    SetParent(handle, windowing::handleOf(this));
    widget->setObjectName(QString::fromLatin1(name));
}

void FTestGuide::unload() noexcept
{
    // A second call does nothing, so the pane is detached and the links are cut once.
    if (m_unloaded) return;
    m_unloaded = true;
    if (xtwWizard) {
        ignore_failure(xtwWizard->Detach(windowing::handleOf(this)));
        ignore_failure(xtwWizard->Clear());
    }
    // The toolbar lets go of its sink before the sink is disconnected, so the event source is cut
    // off first.
    if (xtbToolbar) ignore_failure(xtbToolbar->putref_EventSink(nullptr));
    if (m_events) m_events->Disconnect();
    if (m_link) m_link->Disconnect();
    // Drops the window's references. A procedure still running keeps the test alive through its
    // own copy.
    m_currentTest.reset();
    m_currentElement.reset();
}

XVORNResultView* FTestGuide::ResultView() const noexcept
{
    // The reference returned by query_class ends with this statement; the raw pointer stays valid
    // because xrvResultView still holds the object. Callers must test for null, which means that
    // the control was not made or is of another class. DataPanel works the same way.
    return query_class<XVORNResultView>(xrvResultView.object.get()).get();
}

void FTestGuide::Initialize(ITestElement* iteTest, ITestSetup* itsSetup)
{
    m_currentElement = ComPtr<ITestElement>(iteTest);
    // Cleared before the query, so an element without IVORNTest does not leave the previous test
    // in place. The commands sent to the test then do nothing, while results are still read from
    // m_currentElement.
    m_currentTest.reset();
    if (iteTest) ignore_failure(iteTest->QueryInterface(IVORNTest::iid, m_currentTest.put_void()));

    Bstr caption;
    if (const auto titles = createHostObject<IElementTitle>(CLSID_ElementTitle))
        ignore_failure(titles->GetCaption(iteTest, caption.put()));
    setWindowTitle(caption.view().empty() ? toQString(languageText(kCaptionKey)) : toQString(caption.view()));

    if (XVORNData* panel = DataPanel()) {
        const ComPtr<IResultData> result = resultOf(iteTest);
        ignore_failure(guarded([&] { panel->Initialize(result.get(), itsSetup); }));
    }
    showResults(iteTest);
    ignore_failure(guarded([&] { paneSetUp(iteTest, itsSetup); }));
    // Guarded apart from the pane, so a failure there does not keep the toolbar from being set up.
    ignore_failure(guarded([&] { toolbarSetUp(iteTest, itsSetup); }));
}

// Walks the element tree depth first, an element before its children: a sequence with two tests
// shows its own result, then the first test's, then the second's. Elements without a result are
// passed over, but their children are still visited.
void FTestGuide::showResults(ITestElement* element)
{
    if (!element) return;
    if (resultOf(element)) ShowResult(element);
    ComPtr<ITestContainer> container;
    if (FAILED(element->QueryInterface(ITestContainer::iid, container.put_void())) || !container) return;
    LONG count = 0;
    if (FAILED(container->get_Count(&count))) return;
    // Container items count from 1, so the last index equals the count. A child that cannot be
    // read is skipped and the walk goes on.
    for (LONG index = 1; index <= count; ++index) {
        ComPtr<ITestElement> child;
        if (SUCCEEDED(container->get_item(index, child.put()))) showResults(child.get());
    }
}

// Each step throws on failure, which ends the setup there: a page that cannot be added leaves the
// pane neither shown nor attached by this call. The result view and the page are handed over
// before the pane becomes visible.
void FTestGuide::paneSetUp(ITestElement* iteTest, ITestSetup* itsSetup)
{
    if (!xtwWizard) throw HResultError(E_POINTER);
    THROW_IF_FAILED(xtwWizard->Setup(iteTest, itsSetup));
    ComPtr<IDispatch> view;
    if (xrvResultView) THROW_IF_FAILED(xrvResultView.object->QueryInterface(IDispatch::iid, view.put_void()));
    THROW_IF_FAILED(xtwWizard->putref_ResultView(view.get()));
    ComPtr<IDispatch> panel;
    if (xstShowMTI) THROW_IF_FAILED(xstShowMTI.object->QueryInterface(IDispatch::iid, panel.put_void()));
    addPage(kMtiPageCaptionKey, windowing::handleOf(xstShowMTI.widget), kMtiPagePicture, kMtiPagePicture, panel.get());
    THROW_IF_FAILED(xtwWizard->put_Visible(VARIANT_TRUE));
    THROW_IF_FAILED(xtwWizard->Attach(windowing::handleOf(this)));
    // Sizes the pane now, since no resize event need follow the attachment.
    layout();
}

void FTestGuide::addPage(std::u16string_view captionKey, LONG hWnd, std::u16string_view pictureKey,
                         std::u16string_view selectedPictureKey, IDispatch* control)
{
    // The page is filled completely before AddPage hands it over, so a failure on the way adds
    // nothing to the pane.
    ComPtr<ITgPage> page;
    THROW_IF_FAILED(CoCreateInstance(CLSID_TgPage, nullptr, CLSCTX_INPROC_SERVER, ITgPage::iid, page.put_void()));
    THROW_IF_FAILED(page->put_MaskColor(kPageMaskColor));
    THROW_IF_FAILED(page->put_hWnd(hWnd));
    THROW_IF_FAILED(page->putref_Picture(BitmapResources::picture(pictureKey).get()));
    THROW_IF_FAILED(page->putref_SelectedPicture(BitmapResources::picture(selectedPictureKey).get()));
    const Bstr caption(languageText(captionKey));
    THROW_IF_FAILED(page->put_Caption(caption.get()));
    LONG index = 0;
    THROW_IF_FAILED(xtwWizard->AddPage(page.get(), control, &index));
}

void FTestGuide::toolbarSetUp(ITestElement* iteTest, ITestSetup* itsSetup)
{
    if (!xtbToolbar) throw HResultError(E_POINTER);
    // Starts with every button and takes away those the configuration does not offer. With neither
    // option set, 7 loses 2 and 1 and leaves 4; with the skip option alone, 7 loses 2 and leaves
    // 5. A configuration of another class, or none, keeps 7.
    LONG mask = kMaskAll;
    ComPtr<IConfigData> configuration;
    if (iteTest) ignore_failure(iteTest->get_Configuration(configuration.put()));
    if (const ComPtr<CVORNTestConfiguration> own = query_class<CVORNTestConfiguration>(configuration.get())) {
        const LONG options = own->Options();
        if (!(options & CVORNTestConfiguration::NAButton)) mask &= ~kMaskNotApplicable;
        if (!(options & CVORNTestConfiguration::SkipButton)) mask &= ~kMaskSkip;
    }
    THROW_IF_FAILED(xtbToolbar->SetupButtons(&mask, kButtonStyle));
    const Bstr calibrate(languageText(kCalibrateKey));
    THROW_IF_FAILED(xtbToolbar->AddCommand(contractValue(ToolbarCommand::Calibrate), calibrate.get()));
    THROW_IF_FAILED(xtbToolbar->SetCommandLayout(contractValue(ToolbarCommand::Calibrate), kCalibrateSetting1, kCalibrateSetting2));
    ComPtr<ITgButton> hidden;
    THROW_IF_FAILED(xtbToolbar->get_Button(contractValue(ToolbarCommand::Help), hidden.put()));
    if (!hidden) throw HResultError(E_POINTER);
    THROW_IF_FAILED(hidden->put_Visible(VARIANT_FALSE));
    // Comes last, so the test is attached to a toolbar whose commands are complete; a failure in
    // an earlier step skips it.
    THROW_IF_FAILED(xtbToolbar->AttachTest(iteTest, itsSetup));
}

void FTestGuide::ShowResult(ITestElement* iteTest)
{
    if (XVORNResultView* view = ResultView()) ignore_failure(guarded([&] { view->ShowResult(iteTest); }));
}

void FTestGuide::RefreshMtiData()
{
    if (XVORNData* panel = DataPanel()) ignore_failure(guarded([&] { panel->Refresh(); }));
}

XVORNData* FTestGuide::DataPanel() const noexcept { return query_class<XVORNData>(xstShowMTI.object.get()).get(); }

// Making a QDialog invisible also leaves its exec loop, so this ends the modal display.
void FTestGuide::Hide() { setVisible(false); }

void FTestGuide::xtbToolbar_Click(ITgButton* button, bool fFlag)
{
    LONG id = 0;
    if (!button || FAILED(button->get_ID(&id))) return;
    // The test may be dropped by a handler entered again while this one waits.
    const ComPtr<IVORNTest> test = m_currentTest;
    switch (static_cast<ToolbarCommand>(id)) {
    case ToolbarCommand::Abort:
        if (test) ignore_failure(test->AbortTest());
        break;
    case ToolbarCommand::Previous:
        if (test) ignore_failure(test->PrevTest());
        break;
    case ToolbarCommand::Next:
        if (test) ignore_failure(test->NextTest());
        break;
    case ToolbarCommand::Stop: stopProcedure(); break;
    // Run has three outcomes. During a run it asks for a stop if fFlag is set and otherwise does
    // nothing, so no second run starts inside the first. When idle, with fFlag set and a result
    // status of 1 or 2, it goes on to the next test. Otherwise it starts a run, so without fFlag a
    // finished test is run again.
    case ToolbarCommand::Run:
        if (m_busy) {
            if (fFlag) stopProcedure();
        } else if (fFlag && showsPassedOrFailed()) {
            if (test) ignore_failure(test->NextTest());
        } else {
            runProcedure();
        }
        break;
    case ToolbarCommand::NotApplicable:
        if (test) ignore_failure(test->NATest());
        break;
    case ToolbarCommand::Skip:
        if (test) ignore_failure(test->SkipTest());
        break;
    case ToolbarCommand::Calibrate: calibrationProcedure(); break;
    default: break;
    }
}

// Asks the host's utilities whether the current status is in the list {1, 2}. It is read anew at
// each click, and a missing result or a failed call counts as no.
bool FTestGuide::showsPassedOrFailed() const
{
    const ComPtr<IResultData> result = resultOf(m_currentElement.get());
    if (!result) return false;
    LONG status = 0;
    if (FAILED(result->get_Status(&status))) return false;
    const auto utilities = createHostObject<IUtilities>(CLSID_Utilities);
    if (!utilities) return false;
    // The lambda answers S_OK for found and S_FALSE for not found. Both are success codes, so the
    // comparison must be with S_OK itself; a thrown failure also compares unequal and gives false.
    return guarded([&] {
               SafeArray list(VT_VARIANT, 2);
               THROW_IF_FAILED(list.put({0}, Variant(std::int32_t{1})));
               THROW_IF_FAILED(list.put({1}, Variant(std::int32_t{2})));
               Variant values = Variant::fromArray(list.detach());
               VARIANT_BOOL inList = VARIANT_FALSE;
               THROW_IF_FAILED(utilities->IsInList(*Variant(std::int32_t{status}).get(), values.get(), &inList));
               return inList != VARIANT_FALSE ? S_OK : S_FALSE;
           }) == S_OK;
}

ComPtr<ITgStatusPanel> FTestGuide::statusPanel() const
{
    ComPtr<ITgStatusPanel> panel;
    if (xtbToolbar) ignore_failure(xtbToolbar->get_StatusPanel(panel.put()));
    return panel;
}

ComPtr<ITgIndicator> FTestGuide::indicator() const
{
    ComPtr<ITgIndicator> busy;
    if (xtbToolbar) ignore_failure(xtbToolbar->get_Indicator(busy.put()));
    return busy;
}

void FTestGuide::enableCommand(ToolbarCommand command, bool enabled)
{
    ComPtr<ITgButton> button;
    if (xtbToolbar && SUCCEEDED(xtbToolbar->get_Button(contractValue(command), button.put())) && button)
        ignore_failure(button->put_Enabled(enabled ? VARIANT_TRUE : VARIANT_FALSE));
}

// Prepares the controls, runs the test and puts the controls back. RunTest handles window events
// while it waits, so other handlers can run in the middle of this method; the local references
// keep the test, the element and the toolbar parts usable even if unload clears the fields.
void FTestGuide::runProcedure()
{
    const ComPtr<IVORNTest> test = m_currentTest;
    const ComPtr<ITestElement> element = m_currentElement;
    const ComPtr<ITgStatusPanel> panel = statusPanel();
    const ComPtr<ITgIndicator> busy = indicator();
    // Set before the first call that starts the run, so a Run click arriving meanwhile takes the
    // stop branch.
    m_busy = true;
    if (panel) ignore_failure(panel->put_Status(0));
    if (xtbToolbar) ignore_failure(xtbToolbar->put_RunState(kRunStateRunning));
    enableCommand(ToolbarCommand::Calibrate, false);
    if (busy) {
        ignore_failure(busy->put_Visible(VARIANT_TRUE));
        ignore_failure(busy->put_Active(VARIANT_TRUE));
    }
    if (panel) {
        const Bstr text(languageText(kPerformingKey));
        ignore_failure(panel->put_Text(text.get()));
    }
    if (xtbToolbar) ignore_failure(xtbToolbar->Update());
    if (XVORNResultView* view = ResultView()) view->ClearDisplay();

    if (test) ignore_failure(test->RunTest());

    // Read after the run from the local element, because the outcome is stored in its result and
    // not returned by RunTest.
    const LONG status = statusOf(resultOf(element.get()).get());
    // Status 0 returns the toolbar to idle. With status 2, for example, the toolbar goes to the
    // result state and the status panel receives 2.
    if (xtbToolbar) ignore_failure(xtbToolbar->put_RunState(status == 0 ? kRunStateIdle : kRunStateResult));
    if (status != 0 && panel) ignore_failure(panel->put_Status(static_cast<SHORT>(status)));
    enableCommand(ToolbarCommand::Calibrate, true);
    // A null string is an empty text for COM, so this removes the performing message, or the
    // stopping message if stopProcedure replaced it.
    if (panel) ignore_failure(panel->put_Text(nullptr));
    if (busy) {
        ignore_failure(busy->put_Active(VARIANT_FALSE));
        ignore_failure(busy->put_Visible(VARIANT_FALSE));
    }
    // Cleared last, after the controls are restored, so a Run click during the calls above still
    // finds the window busy.
    m_busy = false;
}

// Asks for the stop without waiting for it. When called during a run, it works inside RunTest, and
// runProcedure does the tidying once that call returns. Disabling the Stop command keeps the same
// button from repeating the request.
void FTestGuide::stopProcedure()
{
    const ComPtr<IVORNTest> test = m_currentTest;
    if (test) ignore_failure(test->StopTest());
    if (const ComPtr<ITgStatusPanel> panel = statusPanel()) {
        const Bstr text(languageText(kStoppingKey));
        ignore_failure(panel->put_Text(text.get()));
    }
    enableCommand(ToolbarCommand::Stop, false);
}

void FTestGuide::calibrationProcedure()
{
    // Made and deleted here: the calibration window's modal display ends before it is unloaded.
    auto calibration = std::make_unique<FCalibrateLeads>(this);
    calibration->exec();
    // A cancelled calibration leaves the data panel as it is; otherwise the panel is refreshed to
    // show the current data.
    if (!calibration->Cancelled()) RefreshMtiData();
    calibration.reset();
}

void FTestGuide::xtbToolbar_SizeChanged() { layout(); }

void FTestGuide::xtbToolbar_StandardChosen()
{
    if (!xtbToolbar) return;
    ComPtr<ITgStandardChoice> chosen;
    if (FAILED(xtbToolbar->get_ChosenStandard(chosen.put())) || !chosen) return;
    Bstr alpha;
    Bstr complete;
    // A name that cannot be read stays empty, and the selection is still passed to the view.
    ignore_failure(chosen->get_AlphaName(alpha.put()));
    ignore_failure(chosen->get_CompleteName(complete.put()));
    if (XVORNResultView* view = ResultView())
        ignore_failure(guarded([&] { view->SelectStandard(alpha.str(), complete.str()); }));
}

void FTestGuide::xrvResultView_MouseDown(SHORT Button)
{
    if (Button == kRightButton && xtbToolbar) ignore_failure(xtbToolbar->ShowContextMenu());
}

// Gives the pane the full width and the height left above the toolbar; the toolbar itself is not
// moved here. Move takes twips: at 96 dpi a 592 by 373 window with a toolbar 40 pixels high gives
// 8880 by 333 * 15 = 4995. Without a toolbar widget the height taken off stays 0.
void FTestGuide::layout()
{
    if (!xtwWizard) return;
    int toolbarHeight = 0;
    LONG bar = 0;
    if (xtbToolbar && SUCCEEDED(xtbToolbar->get_hWnd(&bar)))
        if (const QWidget* widget = windowing::widgetOf(bar)) toolbarHeight = widget->height();
    const auto height = static_cast<FLOAT>(windowing::pixelsToTwips(this->height() - toolbarHeight, this));
    const auto width = static_cast<FLOAT>(windowing::pixelsToTwips(this->width(), this));
    // A negative height fails: the pane keeps its previous size.
    ignore_failure(xtwWizard->Move(0, 0, width, height));
}

void FTestGuide::resizeEvent(QResizeEvent* event)
{
    // The base class handles the event first, as it also places the size grip.
    QDialog::resizeEvent(event);
    layout();
}

void FTestGuide::closeEvent(QCloseEvent* event)
{
    // The run ends at the tester's next reply; the modal display ends after it.
    if (m_busy && m_currentTest) ignore_failure(m_currentTest->StopTest());
    // Closing goes on at once, while runProcedure may still be waiting in RunTest further up the
    // call stack.
    QDialog::closeEvent(event);
}
