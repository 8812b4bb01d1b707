/*
 * Turns a stored element back into a live one by asking its plug-in for a fresh test and letting
 * that test read its own data. create() refuses in stages, each told to the log with the text from
 * describe(): nesting, then "TestID", then plug-in, then the test itself. What passes goes to
 * load(), which calls the element's Load once or twice.
 */
#include "workbench/framework/ElementLoader.h"

#include "workbench/framework/ElementCore.h"
#include "workbench/framework/FrameworkXml.h"
#include "workbench/framework/PlugInDirectory.h"
#include "workbench/services/XmlElement.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Conversions.h"
#include "platform/automation/Errors.h"

#include <optional>
#include <string>
#include <string_view>

namespace workbench {

namespace {

std::u16string describe(const std::u16string& plugInId, const std::u16string& testId)
{
    return u"the stored element " + testId + u" of plug-in \"" + plugInId + u"\"";
}

// Whether more than max_depth stored elements enclose `stored` in its document; false for an
// element of another XML implementation, whose ancestors this host cannot see.
bool nestedTooDeep(IXmlElement* stored)
{
    const ComPtr<XmlElement> element = query_class<XmlElement>(stored);
    if (!element) return false;
    int enclosing = 0;
    // Counts the ancestors named TestElement or Sequence; other wrappers are passed over. With
    // max_depth 256, an element inside 256 of them is still loaded, and the walk stops at the
    // 257th.
    for (pugi::xml_node above = element->node().parent(); above; above = above.parent()) {
        const std::string_view name = above.name();
        if (name == "TestElement" || name == "Sequence")
            if (++enclosing > ElementLoader::max_depth) return true;
    }
    return false;
}

} // namespace

ComPtr<ITestElement> ElementLoader::create(IXmlElement* stored, ILog* log)
{
    if (!stored) return nullptr;
    const std::u16string plugInId = fwxml::attribute(stored, u"PlugInID").value_or(std::u16string());
    const std::u16string testIdText = fwxml::attribute(stored, u"TestID").value_or(std::u16string());
    // Checked before the plug-in is looked up, so no plug-in is asked for an element that is left
    // out for its depth.
    if (nestedTooDeep(stored)) {
        fwxml::logProblem(log, describe(plugInId, testIdText) +
                                   u" was left out with everything inside it: it is nested deeper than " +
                                   automation::toUtf16(std::to_string(max_depth)) + u" stored elements");
        return nullptr;
    }
    std::int32_t testId = 0;
    // A missing "TestID" reads as "" and is refused before a number is taken from it.
    if (testIdText.empty() || FAILED(automation::roundToInt32(automation::leadingNumber(testIdText), testId))) {
        fwxml::logProblem(log, describe(plugInId, testIdText) + u" has no valid \"TestID\" and was left out");
        return nullptr;
    }
    const ComPtr<IPlugIn> plugIn = PlugInDirectory::shared()->plugIn(plugInId, log);
    if (!plugIn) {
        fwxml::logProblem(log, describe(plugInId, testIdText) + u" was left out: the plug-in is not available");
        return nullptr;
    }
    ComPtr<ITestElement> element;
    if (FAILED(plugIn->CreateTest(testId, element.put())) || !element) {
        fwxml::logProblem(log, describe(plugInId, testIdText) + u" was left out: the plug-in offers no such test");
        return nullptr;
    }
    if (FAILED(load(element.get(), stored, log)))
        fwxml::logProblem(log, describe(plugInId, testIdText) + u" could not be loaded completely");
    return element;
}

HRESULT ElementLoader::load(ITestElement* element, IXmlElement* stored, ILog* log)
{
    if (!element || !stored) return E_POINTER;
    const HRESULT loaded = element->Load(stored, log);
    ComPtr<IXmlElement> result;
    const HRESULT selected = stored->SelectChild(Bstr(ElementCore::result_name).get(), 0, result.put());
    HRESULT resultLoaded = S_OK;
    // A null result after success means there is no result element, which is no failure:
    // resultLoaded stays S_OK.
    if (SUCCEEDED(selected) && result) resultLoaded = element->Load(result.get(), log);
    // Judged after both steps, so that a failed first Load does not keep the result from being
    // tried; its code outranks the later ones.
    if (FAILED(loaded)) return loaded;
    if (FAILED(selected)) return selected;
    return resultLoaded;
}

} // namespace workbench
