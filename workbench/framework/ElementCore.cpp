/*
 * Holds the parts shared by test elements and sequences and moves them between COM callers, copies
 * and stored XML. Loading fills the configuration, limits and result objects already held and does
 * not create them, so they must be set first. save and cloneInto throw on failure, whereas load
 * and print go on with the next part.
 */
#include "workbench/framework/ElementCore.h"

#include "workbench/framework/FrameworkXml.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/ComObject.h"
#include "platform/automation/Conversions.h"
#include "platform/automation/Errors.h"

#include <optional>

namespace workbench {

namespace {

constexpr std::u16string_view plug_in_id_attribute = u"PlugInID";
constexpr std::u16string_view test_id_attribute = u"TestID";
constexpr std::u16string_view id_attribute = u"ID";

// The added reference belongs to the caller, who must release it. A null object still gives S_OK,
// so the pointer needs a test as well as the result.
template <class T>
HRESULT copyOut(T* object, T** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = object;
    if (object) object->AddRef();
    return S_OK;
}

std::u16string numberText(LONG value) { return automation::toUtf16(automation::invariantNumber(value)); }

// The stored number, or nothing when the attribute is missing, empty or out of range.
std::optional<LONG> storedNumber(IXmlElement* stored, std::u16string_view name)
{
    const std::optional<std::u16string> text = fwxml::attribute(stored, name);
    if (!text || text->empty()) return std::nullopt;
    std::int32_t value = 0;
    // "610x" gives 610 and "x" gives 0, while "3000000000" exceeds 32 bits and counts as nothing,
    // so the caller keeps its old value.
    if (FAILED(automation::roundToInt32(automation::leadingNumber(*text), value))) return std::nullopt;
    return value;
}

// Throws when the part's Save failed; a Save that succeeded without an element adds nothing. part
// has to stay a reference, because the call that fills it runs in the same argument list.
void appendPart(IXmlElement* element, HRESULT saved, const ComPtr<IXmlElement>& part)
{
    THROW_IF_FAILED(saved);
    if (part) fwxml::appendChild(element, part.get());
}

} // namespace

// info_ and filter_ exist from here on, and detach leaves them alone, so the other methods use
// both without a null test.
ElementCore::ElementCore() : info_(make<ElementInfo>()), filter_(make<ElementFilter>()) {}

HRESULT ElementCore::getConfiguration(IConfigData** pVal) const { return copyOut(configuration_.get(), pVal); }

HRESULT ElementCore::setConfiguration(IConfigData* configuration)
{
    configuration_.reset(configuration);
    return S_OK;
}

HRESULT ElementCore::getLimits(ILimitData** pVal) const { return copyOut(limits_.get(), pVal); }

HRESULT ElementCore::setLimits(ILimitData* limits)
{
    limits_.reset(limits);
    return S_OK;
}

HRESULT ElementCore::getResult(IResultData** pVal) const { return copyOut(result_.get(), pVal); }

HRESULT ElementCore::setResult(IResultData* result)
{
    result_.reset(result);
    return S_OK;
}

// The interface is named because info_ holds an ElementInfo: T would otherwise be deduced as two
// different types.
HRESULT ElementCore::getInfo(IElementInfo** pVal) const { return copyOut<IElementInfo>(info_.get(), pVal); }

HRESULT ElementCore::getFilter(IElementFilter** pVal) const { return copyOut<IElementFilter>(filter_.get(), pVal); }

HRESULT ElementCore::getParent(ITestElement** pVal) const
{
    if (!pVal) return E_POINTER;
    *pVal = parent_;
    if (parent_) parent_->AddRef();
    return S_OK;
}

// No reference is taken: a container holds its children, and a counted link back would keep both
// alive. Whoever sets the link must see it cleared before the parent ends.
HRESULT ElementCore::setParent(ITestElement* parent)
{
    parent_ = parent;
    return S_OK;
}

HRESULT ElementCore::getPlugInId(BSTR* pVal) const
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] { *pVal = Bstr(plugInId_).detach(); });
}

HRESULT ElementCore::getTestId(LONG* pVal) const
{
    if (!pVal) return E_POINTER;
    *pVal = testId_;
    return S_OK;
}

HRESULT ElementCore::getId(LONG* pVal) const
{
    if (!pVal) return E_POINTER;
    *pVal = id_;
    return S_OK;
}

HRESULT ElementCore::setId(LONG id)
{
    id_ = id;
    return S_OK;
}

HRESULT ElementCore::initialize(BSTR* sPlugInID, LONG lTestID, LONG lID)
{
    return guarded([&] {
        // The text goes first because only this step can throw; on failure both numbers keep their
        // old values.
        plugInId_ = text::view(sPlugInID ? *sPlugInID : nullptr);
        testId_ = lTestID;
        id_ = lID;
    });
}

// A failing Clone throws part way and leaves copy half filled, so the caller has to drop it. Parts
// this element lacks are cleared in copy too.
void ElementCore::cloneInto(ElementCore& copy) const
{
    copy.plugInId_ = plugInId_;
    copy.testId_ = testId_;
    copy.id_ = id_;
    copy.info_ = info_->clone();
    copy.filter_ = filter_->clone();
    copy.configuration_.reset();
    if (configuration_) THROW_IF_FAILED(configuration_->Clone(copy.configuration_.put()));
    copy.limits_.reset();
    if (limits_) THROW_IF_FAILED(limits_->Clone(copy.limits_.put()));
    copy.result_.reset();
    copy.parent_ = nullptr;
}

ComPtr<IXmlElement> ElementCore::save(IXmlDocument* document, LONG saveMode, std::u16string_view elementName) const
{
    const ComPtr<IXmlElement> element = fwxml::createElement(document, elementName);
    fwxml::setAttribute(element.get(), plug_in_id_attribute, plugInId_);
    fwxml::setAttribute(element.get(), test_id_attribute, numberText(testId_));
    fwxml::setAttribute(element.get(), id_attribute, numberText(id_));

    fwxml::appendChild(element.get(), info_->save(document).get());
    fwxml::appendChild(element.get(), filter_->save(document).get());

    // With saveMode 3 both blocks run, with 2 only the result is added, and with 0 the element
    // keeps just its identifiers, Info and Filter.
    if (hasSaveMode(saveMode, SaveMode::Template)) {
        ComPtr<IXmlElement> part;
        if (configuration_) appendPart(element.get(), configuration_->Save(document, part.put()), part);
        if (limits_) appendPart(element.get(), limits_->Save(document, part.put()), part);
    }
    if (hasSaveMode(saveMode, SaveMode::ResultsOnly) && result_) {
        ComPtr<IXmlElement> part;
        appendPart(element.get(), result_->Save(document, part.put()), part);
    }
    return element;
}

void ElementCore::load(IXmlElement* stored, ILog* log)
{
    if (!stored) return;
    // A result element is handled before loadAttributes, so attributes of its own cannot overwrite
    // the identifiers.
    if (fwxml::nameOf(stored) == result_name) {
        if (result_ && FAILED(result_->Load(stored, log)))
            fwxml::logProblem(log, u"the result could not be loaded");
        return;
    }
    loadAttributes(stored);
    for (const ComPtr<IXmlElement>& part : fwxml::childElements(stored)) {
        const std::u16string name = fwxml::nameOf(part.get());
        if (name == info_name) {
            info_->load(part.get());
        } else if (name == filter_name) {
            filter_->load(part.get());
        } else if (name == configuration_name && configuration_) {
            // A failed Load is logged and the loop goes on. A stored part whose object is not held
            // is passed over without a log entry.
            if (FAILED(configuration_->Load(part.get(), log)))
                fwxml::logProblem(log, u"the configuration could not be loaded");
        } else if (name == limits_name && limits_) {
            if (FAILED(limits_->Load(part.get(), log))) fwxml::logProblem(log, u"the limits could not be loaded");
        }
    }
}

// Each attribute is judged by itself: TestID="" with ID="5" keeps the old test number and sets id_
// to 5.
void ElementCore::loadAttributes(IXmlElement* stored)
{
    if (const std::optional<std::u16string> plugInId = fwxml::attribute(stored, plug_in_id_attribute);
        plugInId && !plugInId->empty())
        plugInId_ = *plugInId;
    if (const std::optional<LONG> testId = storedNumber(stored, test_id_attribute)) testId_ = *testId;
    if (const std::optional<LONG> id = storedNumber(stored, id_attribute)) id_ = *id;
}

void ElementCore::print(IReport* report, ITestSetup* setup) const
{
    if (configuration_) ignore_failure(configuration_->PrintReport(report));
    if (limits_) ignore_failure(limits_->PrintReport(report, setup));
    if (result_) ignore_failure(result_->PrintReport(report, setup));
}

// Identifiers, info and filter stay, so a detached element can still be saved.
void ElementCore::detach() noexcept
{
    configuration_.reset();
    limits_.reset();
    result_.reset();
    parent_ = nullptr;
}

} // namespace workbench
