/*
 * Turns host calls into calls on one CommandBar widget, and the widget's signals into events on
 * the host's sink. Host methods that need the widget first test m_bar, which goes null when the
 * widget is deleted. Objects handed out work on that same widget, except a chosen standard, which
 * holds copied names. A host that wants the first StandardChosen must set its sink before
 * AttachTest, because the event is raised inside that call.
 */
#include "workbench/controls/TgToolbar.h"

#include "workbench/controls/TgButton.h"
#include "workbench/controls/TgIndicator.h"
#include "workbench/controls/TgStandardChoice.h"
#include "workbench/controls/TgStatusPanel.h"
#include "workbench/framework/GuideContext.h"
#include "workbench/services/common/HostServiceInstances.h"
#include "workbench/services/language/Language.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Errors.h"
#include "platform/windowing/WindowHandles.h"
#include "velmoVORN/host/FrameworkObjects.h"

#include <QCursor>

#include <vector>

namespace workbench {

namespace {

// Reads the names in collection order. A null setup or a failing collection gives an empty list,
// not an error, so AttachTest carries on without standards.
std::vector<CommandBar::StandardName> selectedStandards(ITestSetup* setup)
{
    std::vector<CommandBar::StandardName> names;
    if (!setup) return names;
    ComPtr<IStandardCollection> standards;
    if (FAILED(setup->get_SelectedStandards(standards.put())) || !standards) return names;
    LONG count = 0;
    if (FAILED(standards->get_Count(&count))) return names;
    // The collection counts from 1: with a count of 3 it is asked for 1, 2 and 3. An entry that
    // cannot be found is skipped, so the list may be shorter than the count.
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IStandard> standard;
        if (FAILED(standards->Find(i, nullptr, nullptr, standard.put())) || !standard) continue;
        Bstr alpha;
        Bstr complete;
        ignore_failure(standard->get_AlphaName(alpha.put()));
        ignore_failure(standard->get_CompleteName(complete.put()));
        names.push_back({Language::toQString(alpha.get()), Language::toQString(complete.get())});
    }
    return names;
}

} // namespace

// The bar is also the context object of the connections, so they end with it. The lambdas hold a
// plain this, which stays valid because the destructor deletes the bar before the members go.
TgToolbar::TgToolbar() : m_bar(new CommandBar)
{
    QObject::connect(m_bar, &CommandBar::commandClicked, m_bar, [this](int id, bool flag) { raiseClick(id, flag); });
    QObject::connect(m_bar, &CommandBar::heightChanged, m_bar, [this] { raiseSizeChanged(); });
    QObject::connect(m_bar, &CommandBar::standardChosen, m_bar, [this] { raiseStandardChosen(); });
}

TgToolbar::~TgToolbar()
{
    // The widget goes with the object, also when a carrying window still holds it.
    delete m_bar.data();
}

// Each command id gets one button object, made on first use and kept in m_buttons, so get_Button
// and the Click event hand out the same object for the same id.
ComPtr<TgButton> TgToolbar::buttonObject(LONG id)
{
    ComPtr<TgButton>& button = m_buttons[id];
    if (!button) button = make<TgButton>(m_bar.data(), id);
    return button;
}

void TgToolbar::raiseClick(int id, bool flag)
{
    // The handler may run a whole test and drop the window's references meanwhile.
    const ComPtr<TgToolbar> self = selfRef();
    // The sink is held in a local too, so a handler that replaces it through putref_EventSink does
    // not release it in mid-call.
    const ComPtr<ITgToolbarEvents> sink = m_sink;
    if (!sink) return;
    const ComPtr<TgButton> button = buttonObject(id);
    ignore_failure(sink->Click(button.get(), flag ? VARIANT_TRUE : VARIANT_FALSE));
}

void TgToolbar::raiseSizeChanged()
{
    const ComPtr<TgToolbar> self = selfRef();
    const ComPtr<ITgToolbarEvents> sink = m_sink;
    if (sink) ignore_failure(sink->SizeChanged());
}

void TgToolbar::raiseStandardChosen()
{
    const ComPtr<TgToolbar> self = selfRef();
    const ComPtr<ITgToolbarEvents> sink = m_sink;
    if (sink) ignore_failure(sink->StandardChosen());
}

// plMask goes both ways: the wanted mask is read from it and the bar's answer is written back.
HRESULT TgToolbar::SetupButtons(LONG* plMask, LONG lStyle)
{
    if (!plMask) return E_POINTER;
    if (!m_bar) return E_UNEXPECTED;
    *plMask = m_bar->setupButtons(*plMask, lStyle);
    return S_OK;
}

HRESULT TgToolbar::AddCommand(LONG lCommandID, BSTR sCaption)
{
    if (!m_bar) return E_UNEXPECTED;
    return guarded([&] { m_bar->addCommand(lCommandID, Language::toQString(sCaption)); });
}

HRESULT TgToolbar::SetCommandLayout(LONG lCommandID, LONG lSetting1, LONG lSetting2)
{
    if (!m_bar) return E_UNEXPECTED;
    return m_bar->setCommandLayout(lCommandID, lSetting1, lSetting2) ? S_OK : E_INVALIDARG;
}

HRESULT TgToolbar::get_Button(LONG lCommandID, ITgButton** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    if (!m_bar) return E_UNEXPECTED;
    // An unknown command is not an error: the caller gets S_OK with a null button and has to test
    // the pointer.
    if (!m_bar->hasCommand(lCommandID)) return S_OK;
    return guarded([&] { *pVal = buttonObject(lCommandID).detach(); });
}

// The order matters: the standards reach the bar before StandardChosen is raised, so a handler
// that asks get_ChosenStandard meets the new list. A null setup gives no standards and raises no
// event.
HRESULT TgToolbar::AttachTest(ITestElement* iteTest, ITestSetup* itsSetup)
{
    if (!m_bar) return E_UNEXPECTED;
    return guarded([&] {
        m_test = ComPtr<ITestElement>(iteTest);
        m_setup = ComPtr<ITestSetup>(itsSetup);
        m_bar->setContext(contextOf(iteTest));
        const std::vector<CommandBar::StandardName> standards = selectedStandards(itsSetup);
        m_bar->setStandards(standards);
        // The first standard is chosen from the start: the window shows what it chose.
        if (!standards.empty()) raiseStandardChosen();
    });
}

QString TgToolbar::contextOf(ITestElement* element)
{
    if (!HostServiceInstances::exists<GuideContext>()) return {};
    const ComPtr<GuideContext> context = HostServiceInstances::instance<GuideContext>();
    const Language& language = *HostServiceInstances::instance<Language>();
    const auto text = [&language](const char* key, const QStringList& arguments) {
        return language.catalog().text(QStringLiteral("TGCL"), QString::fromUtf8(key), arguments);
    };
    QStringList parts;
    // A place with first 3, last 3 and count 7 takes text 3101 with 3 and 7; first 2 and last 4
    // take text 3102 with 2, 4 and 7. No place, or a count of 0, adds nothing.
    if (const std::optional<GuideContext::Place> place = context->placeOf(element); place && place->count > 0) {
        if (place->first == place->last)
            parts.append(text("3101::Test %%1 of %%2", {QString::number(place->first), QString::number(place->count)}));
        else if (place->first > 0)
            parts.append(text("3102::Tests %%1 to %%2 of %%3",
                              {QString::number(place->first), QString::number(place->last), QString::number(place->count)}));
    }
    if (!context->device().isEmpty()) parts.append(text("3103::Device: %%1", {context->device()}));
    return parts.join(QStringLiteral("  \u00B7  "));
}

HRESULT TgToolbar::put_RunState(LONG lState)
{
    if (!m_bar) return E_UNEXPECTED;
    // Only 0, 1 and 2 pass; 3 or -1 is refused before the bar is touched.
    if (lState < 0 || lState > 2) return E_INVALIDARG;
    m_bar->setRunState(lState);
    return S_OK;
}

// Each call makes a new panel object. It does not keep the toolbar alive, and once the bar is gone
// its own calls answer E_UNEXPECTED.
HRESULT TgToolbar::get_StatusPanel(ITgStatusPanel** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    if (!m_bar) return E_UNEXPECTED;
    return guarded([&] { *pVal = make<TgStatusPanel>(m_bar.data()).detach(); });
}

HRESULT TgToolbar::get_Indicator(ITgIndicator** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    if (!m_bar) return E_UNEXPECTED;
    return guarded([&] { *pVal = make<TgIndicator>(m_bar.data()).detach(); });
}

HRESULT TgToolbar::get_ChosenStandard(ITgStandardChoice** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    if (!m_bar) return E_UNEXPECTED;
    const std::optional<CommandBar::StandardName> chosen = m_bar->chosenStandard();
    // Having no chosen standard is reported as S_OK with a null pointer.
    if (!chosen) return S_OK;
    return guarded([&] { *pVal = make<TgStandardChoice>(chosen->alphaName, chosen->completeName).detach(); });
}

HRESULT TgToolbar::Update()
{
    if (!m_bar) return E_UNEXPECTED;
    m_bar->repaint();
    return S_OK;
}

HRESULT TgToolbar::ShowContextMenu()
{
    if (!m_bar) return E_UNEXPECTED;
    return guarded([&] { m_bar->showContextMenu(QCursor::pos()); });
}

HRESULT TgToolbar::get_hWnd(LONG* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = 0;
    if (!m_bar) return E_UNEXPECTED;
    *pVal = windowing::handleOf(m_bar.data());
    return S_OK;
}

// A null sink switches the events off.
HRESULT TgToolbar::putref_EventSink(ITgToolbarEvents* pSink)
{
    m_sink = ComPtr<ITgToolbarEvents>(pSink);
    return S_OK;
}

} // namespace workbench
