/*
 * Carries an inspection through its life as a test element: made, loaded, performed, printed and
 * saved. What it shares with other elements (identifiers, parent, info, filter, result) is held by
 * the ElementCore, while the items' texts are held here. The answers are not kept with the texts
 * but in the InspectionResult that the core holds, and answeredItems joins the two by position.
 * Perform feeds that joined list to the window and stores what comes back as a new result;
 * PrintReport prints the same joined list. Because position is the only link, changing the order
 * of the items moves existing answers to other texts.
 */
#include "workbench/inspection/InspectionElement.h"

#include "workbench/framework/FrameworkXml.h"
#include "workbench/inspection/InspectionWindow.h"
#include "workbench/services/language/LanguageCatalog.h"
#include "workbench/services/report/ReportDocument.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Errors.h"

namespace workbench {

namespace {

constexpr const char* kReportSection = "Velmo";
// The indent, answer and remark columns of the report's table; the item takes the rest.
constexpr LONG kIndentWidth = 560;
constexpr LONG kAnswerWidth = 1800;
constexpr LONG kReportRemarkWidth = 3200;

QString reportText(const char* key)
{
    static const LanguageCatalog catalog = LanguageCatalog::current();
    return catalog.text(QString::fromLatin1(kReportSection), QString::fromUtf8(key));
}

std::u16string decimal(LONG value) { return QString::number(value).toStdU16String(); }

// The format, border and spacing are set before AddTable. Each failure is ignored, so a report
// that refuses one of the settings is still given the table.
void addTable(IReport* report, const std::u16string& columns, const std::u16string& header, const std::u16string& rows)
{
    ignore_failure(report->put_TableFormat(7));
    ignore_failure(report->put_TableBorder(0));
    ignore_failure(report->put_TableSpacing(1));
    // By reference: the report may replace a text, so each is handed over and taken back.
    BSTR texts[] = {Bstr(columns).detach(), Bstr(header).detach(), Bstr(rows).detach()};
    ignore_failure(report->AddTable(&texts[0], &texts[1], &texts[2], 0, 0, 0));
    // Each temporary Bstr takes its string back and frees it, whether or not AddTable succeeded.
    for (BSTR text : texts) Bstr::attach(text);
}

} // namespace

HRESULT STDMETHODCALLTYPE InspectionElement::get_PlugInID(BSTR* pVal) { return m_core.getPlugInId(pVal); }
HRESULT STDMETHODCALLTYPE InspectionElement::get_TestID(LONG* pVal) { return m_core.getTestId(pVal); }
HRESULT STDMETHODCALLTYPE InspectionElement::get_ID(LONG* pVal) { return m_core.getId(pVal); }
HRESULT STDMETHODCALLTYPE InspectionElement::put_ID(LONG lID) { return m_core.setId(lID); }
HRESULT STDMETHODCALLTYPE InspectionElement::get_Parent(ITestElement** pVal) { return m_core.getParent(pVal); }
HRESULT STDMETHODCALLTYPE InspectionElement::putref_Parent(ITestElement* itePar) { return m_core.setParent(itePar); }
HRESULT STDMETHODCALLTYPE InspectionElement::get_Info(IElementInfo** pVal) { return m_core.getInfo(pVal); }
HRESULT STDMETHODCALLTYPE InspectionElement::get_Filter(IElementFilter** pVal) { return m_core.getFilter(pVal); }
HRESULT STDMETHODCALLTYPE InspectionElement::get_Result(IResultData** pVal) { return m_core.getResult(pVal); }
HRESULT STDMETHODCALLTYPE InspectionElement::get_Limits(ILimitData** pVal) { return m_core.getLimits(pVal); }
HRESULT STDMETHODCALLTYPE InspectionElement::get_Configuration(IConfigData** pVal) { return m_core.getConfiguration(pVal); }

HRESULT STDMETHODCALLTYPE InspectionElement::Initialize(BSTR* sPlugInID, LONG lTestID, LONG lID)
{
    return m_core.initialize(sPlugInID, lTestID, lID);
}

// The copy gets its own list of items, so a later setItems or Load on either element leaves the
// other's texts alone.
HRESULT STDMETHODCALLTYPE InspectionElement::Clone(ITestElement** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] {
        const ComPtr<InspectionElement> copy = make<InspectionElement>();
        m_core.cloneInto(copy->m_core);
        copy->m_items = m_items;
        *pVal = ComPtr<ITestElement>(copy->interface<ITestElement>()).detach();
    });
}

// The title for the window. When it comes out empty, the window puts its own default title in its
// place.
QString InspectionElement::name() const
{
    ComPtr<IElementInfo> info;
    Bstr text;
    if (SUCCEEDED(m_core.getInfo(info.put())) && info) ignore_failure(info->get_Name(text.put()));
    return QString::fromStdU16String(text.str());
}

// Starts with every item unanswered and lays the result's answers over them by index. The shorter
// list sets the limit: with five items and two stored answers, items 3 to 5 stay unanswered, and
// answers beyond the last item are ignored. The text is taken from the element, since a result
// loaded from XML holds only answers and remarks.
std::vector<CheckItem> InspectionElement::answeredItems() const
{
    std::vector<CheckItem> items;
    for (const QString& text : m_items) items.push_back({text, CheckAnswer::None, {}});
    if (const ComPtr<InspectionResult> result = query_class<InspectionResult>(m_core.result()))
        for (std::size_t index = 0; index < items.size() && index < result->answers().size(); ++index) {
            items[index].answer = result->answers()[index].answer;
            items[index].remark = result->answers()[index].remark;
        }
    return items;
}

// Makes a new result object instead of changing the current one, so whoever still holds the
// earlier result sees it unaltered. It throws on failure and is therefore called inside guarded.
void InspectionElement::keepResult(ResultStatus status, std::vector<CheckItem> answers)
{
    const ComPtr<InspectionResult> result = make<InspectionResult>();
    result->setStatus(status);
    result->setAnswers(std::move(answers));
    THROW_IF_FAILED(m_core.setResult(result.get()));
}

HRESULT STDMETHODCALLTYPE InspectionElement::Perform(ITestSetup* itsSetup)
{
    if (!itsSetup) return E_POINTER;
    // The window's event loop may release the last other reference.
    const ComPtr<InspectionElement> self(this);
    return guarded([&] {
        // A performance again starts from the answers given before.
        const InspectionWindow::Answered answered = InspectionWindow::ask(name(), answeredItems());
        // OK can only be pressed once each item is answered, so the verdict here is NotRun only
        // for an element without items.
        if (answered.confirmed) {
            keepResult(Checklist::statusOf(answered.items), answered.items);
        } else {
            // The verdict is not worked out for an aborted inspection, even if an item was already
            // marked as failed; the answers are kept for the next performance.
            keepResult(ResultStatus::Aborted, answered.items);
            ignore_failure(itsSetup->SetNextStep(contractValue(NextStep::Abort)));
        }
        // Comes last, after the result is stored, so that the setup finds the new result when it
        // is told.
        ignore_failure(itsSetup->ElementDone(this));
    });
}

// Replaces the items only if a checklist element is there; without one the present items, such as
// the defaults from CreateTest, remain. An empty checklist element leaves no items.
void InspectionElement::loadChecklist(IXmlElement* stored)
{
    for (const ComPtr<IXmlElement>& child : fwxml::childElements(stored)) {
        if (fwxml::nameOf(child.get()) != kChecklistName) continue;
        m_items.clear();
        // A check without an Item attribute becomes an empty text instead of being skipped, so the
        // items after it keep their numbers and with them their answers.
        for (const ComPtr<IXmlElement>& check : fwxml::childElements(child.get()))
            if (fwxml::nameOf(check.get()) == kCheckName)
                m_items.append(QString::fromStdU16String(fwxml::attribute(check.get(), u"Item").value_or(std::u16string())));
    }
}

// Takes two kinds of element. A result element replaces only the result and leaves the items and
// shared parts as they are; any other name is read as the stored test element, shared parts first
// and then the checklist.
HRESULT STDMETHODCALLTYPE InspectionElement::Load(IXmlElement* ixeIn, ILog* iprLog)
{
    if (!ixeIn) return E_POINTER;
    return guarded([&] {
        if (fwxml::nameOf(ixeIn) == ElementCore::result_name) {
            const ComPtr<InspectionResult> result = make<InspectionResult>();
            THROW_IF_FAILED(result->Load(ixeIn, iprLog));
            THROW_IF_FAILED(m_core.setResult(result.get()));
            return;
        }
        m_core.load(ixeIn, iprLog);
        loadChecklist(ixeIn);
    });
}

// The ResultsOnly bit is taken out of the mode passed to the core and looked at here instead,
// because the result has to follow the checklist. The checklist is written whatever the mode, even
// when it has no items.
HRESULT STDMETHODCALLTYPE InspectionElement::Save(IXmlDocument* ixdOwner, LONG lSaveMode, IXmlElement** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] {
        // The shared parts first, the result after the checklist.
        const ComPtr<IXmlElement> stored =
            m_core.save(ixdOwner, lSaveMode & ~contractValue(SaveMode::ResultsOnly), kElementName);
        const ComPtr<IXmlElement> checklist = fwxml::createElement(ixdOwner, kChecklistName);
        for (const QString& item : m_items) {
            const ComPtr<IXmlElement> check = fwxml::createElement(ixdOwner, kCheckName);
            fwxml::setAttribute(check.get(), u"Item", item.toStdU16String());
            fwxml::appendChild(checklist.get(), check.get());
        }
        fwxml::appendChild(stored.get(), checklist.get());
        if (hasSaveMode(lSaveMode, SaveMode::ResultsOnly) && m_core.result()) {
            ComPtr<IXmlElement> result;
            THROW_IF_FAILED(m_core.result()->Save(ixdOwner, result.put()));
            if (result) fwxml::appendChild(stored.get(), result.get());
        }
        *pVal = ComPtr<IXmlElement>(stored).detach();
    });
}

HRESULT STDMETHODCALLTYPE InspectionElement::PrintReport(IReport* iarReport, ITestSetup*)
{
    if (!iarReport) return E_POINTER;
    return guarded([&] {
        LONG width = ReportDocument::standardPageWidth;
        // Set again after a failure, since the call may have changed the variable before it
        // failed.
        if (FAILED(iarReport->get_Width(ReportDocument::pageWidthQuery, &width))) width = ReportDocument::standardPageWidth;
        // The item column gets what the two indents, the answer and the remark leave over, but at
        // least the answer's width. A page width of 10000 leaves 10000 - 1120 - 1800 - 3200 =
        // 3880; a width of 7000 would leave 880, so 1800 is used.
        const LONG itemWidth = std::max<LONG>(kAnswerWidth, width - 2 * kIndentWidth - kAnswerWidth - kReportRemarkWidth);
        const std::u16string columns = u"<+" + decimal(kIndentWidth) + u"|<" + decimal(itemWidth) + u"|<" +
                                       decimal(kAnswerWidth) + u"|<+!" + decimal(kReportRemarkWidth) + u"|<+" +
                                       decimal(kIndentWidth) + u";";
        const QString header = QStringLiteral("|{\\i\\b %1}|{\\i\\b %2}|{\\i\\b %3};")
                                   .arg(reportText("30411::Item"), reportText("30413::Answer"), reportText("30412::Remark"));
        QString rows;
        const std::vector<CheckItem> items = answeredItems();
        for (std::size_t index = 0; index < items.size(); ++index) {
            const CheckItem& item = items[index];
            // The leading bar leaves the indent column empty. The number is filled in first; the
            // next call then fills the three remaining places together, so a percent sign with a
            // digit in an item's text is not taken for a place.
            rows += QStringLiteral("|%1. %2|%3|%4;\n")
                        .arg(index + 1)
                        .arg(item.text, Checklist::shownWord(item.answer), item.remark);
        }
        // An element without items prints nothing, not even the header.
        if (!rows.isEmpty()) addTable(iarReport, columns, header.toStdU16String(), rows.toStdU16String());
    });
}

HRESULT STDMETHODCALLTYPE InspectionElement::QuerySetParent(ITestElement*, VARIANT_BOOL* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = VARIANT_TRUE;
    return S_OK;
}

// Lets go of what the core holds; the items' texts stay.
HRESULT STDMETHODCALLTYPE InspectionElement::Terminate()
{
    m_core.detach();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE InspectionElement::UpdateReferences() { return S_OK; }

// The list is an empty VARIANT, as an inspection measures nothing. VariantInit does not free
// earlier contents, so the caller passes a variant that owns none.
HRESULT STDMETHODCALLTYPE InspectionElement::GetMeasurementList(VARIANT* pVal)
{
    if (!pVal) return E_POINTER;
    VariantInit(pVal);
    return S_OK;
}

} // namespace workbench
