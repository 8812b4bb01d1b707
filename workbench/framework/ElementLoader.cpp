/*
 * Turns a stored element into a live one: create turns down what is nested too deep or names no
 * usable test, gets the plug-in from PlugInDirectory, has it make a fresh element and passes that
 * to load. Apart from a null argument, each element turned down is recorded through tellUnloaded
 * before null is returned; a failure inside load is recorded too, but the element is still
 * returned. The nesting and position helpers walk the pugixml tree directly, so they need the
 * host's own XmlElement.
 */
#include "workbench/framework/ElementLoader.h"

#include "workbench/framework/ElementCore.h"
#include "workbench/framework/FrameworkXml.h"
#include "workbench/framework/PlugInDirectory.h"
#include "workbench/services/errors/LoadLog.h"
#include "workbench/services/xml/XmlElement.h"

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

bool isStored(const pugi::xml_node& node)
{
    // The view makes the comparisons below go by characters; name() returns a plain pointer, and
    // == on that would compare addresses.
    const std::string_view name = node.name();
    return node.type() == pugi::node_element && (name == "TestElement" || name == "Sequence");
}

// Whether more than max_depth stored elements enclose `stored` in its document; false for an
// element of another XML implementation, whose ancestors this host cannot see.
bool nestedTooDeep(IXmlElement* stored)
{
    const ComPtr<XmlElement> element = query_class<XmlElement>(stored);
    if (!element) return false;
    // Counting starts at the parent, so `stored` itself does not count: with 256 stored elements
    // around it the answer is still false, and a 257th ends the walk with true. Elements of other
    // names in between add nothing.
    int enclosing = 0;
    for (pugi::xml_node above = element->node().parent(); above; above = above.parent())
        if (isStored(above) && ++enclosing > ElementLoader::max_depth) return true;
    return false;
}

// The place of `stored` among the stored elements of its document ("2.1"); empty for an element of
// another XML implementation.
std::u16string storedPosition(IXmlElement* stored)
{
    const ComPtr<XmlElement> element = query_class<XmlElement>(stored);
    if (!element) return {};
    // Built from the inside out: for the first test in the second outermost sequence, the test
    // gives "1", then its sequence puts "2." in front, which makes "2.1". Elements that are not
    // stored ones are neither numbered nor add a level.
    std::u16string position;
    for (pugi::xml_node node = element->node(); node; node = node.parent()) {
        if (!isStored(node)) continue;
        int number = 1;
        for (pugi::xml_node before = node.previous_sibling(); before; before = before.previous_sibling())
            if (isStored(before)) ++number;
        const std::u16string text = automation::toUtf16(std::to_string(number));
        position = position.empty() ? text : text + u"." + position;
    }
    return position;
}

// Tells the log that `stored` was left out or loaded in part, as a message and as an element.
void tellUnloaded(ILog* log, IXmlElement* stored, const std::u16string& plugInId, const std::u16string& testId,
                  const std::u16string& message, std::u16string reason)
{
    fwxml::logProblem(log, describe(plugInId, testId) + message);
    // Both records reach only a LoadLog, since logProblem makes the same query; with a log of
    // another kind nothing is written.
    if (const ComPtr<LoadLog> ours = query_class<LoadLog>(log))
        ours->addUnloaded({storedPosition(stored), plugInId, testId, std::move(reason)});
}

} // namespace

ComPtr<ITestElement> ElementLoader::create(IXmlElement* stored, ILog* log)
{
    if (!stored) return nullptr;
    const std::u16string plugInId = fwxml::attribute(stored, u"PlugInID").value_or(std::u16string());
    const std::u16string testIdText = fwxml::attribute(stored, u"TestID").value_or(std::u16string());
    // Tested before the plug-in is looked up, so an element that is too deep causes no plug-in to
    // be created and no recursion into its children.
    if (nestedTooDeep(stored)) {
        const std::u16string depth = automation::toUtf16(std::to_string(max_depth));
        tellUnloaded(log, stored, plugInId, testIdText,
                     u" was left out with everything inside it: it is nested deeper than " + depth + u" stored elements",
                     u"it is nested deeper than " + depth + u" stored elements");
        return nullptr;
    }
    std::int32_t testId = 0;
    // A missing and an unreadable attribute both arrive here as empty text, so one test covers
    // them.
    if (testIdText.empty() || FAILED(automation::roundToInt32(automation::leadingNumber(testIdText), testId))) {
        tellUnloaded(log, stored, plugInId, testIdText, u" has no valid \"TestID\" and was left out",
                     u"it has no valid \"TestID\"");
        return nullptr;
    }
    const ComPtr<IPlugIn> plugIn = PlugInDirectory::shared()->plugIn(plugInId, log);
    if (!plugIn) {
        tellUnloaded(log, stored, plugInId, testIdText, u" was left out: the plug-in is not available",
                     u"the plug-in is not available");
        return nullptr;
    }
    ComPtr<ITestElement> element;
    if (FAILED(plugIn->CreateTest(testId, element.put())) || !element) {
        tellUnloaded(log, stored, plugInId, testIdText, u" was left out: the plug-in offers no such test",
                     u"the plug-in offers no such test");
        return nullptr;
    }
    if (FAILED(load(element.get(), stored, log)))
        tellUnloaded(log, stored, plugInId, testIdText, u" could not be loaded completely",
                     u"it could not be loaded completely");
    return element;
}

HRESULT ElementLoader::load(ITestElement* element, IXmlElement* stored, ILog* log)
{
    if (!element || !stored) return E_POINTER;
    // The outcome is kept, not returned at once, so that a stored result is still tried after a
    // failing first Load. The returns below then report the earliest failure.
    const HRESULT loaded = element->Load(stored, log);
    ComPtr<IXmlElement> result;
    const HRESULT selected = stored->SelectChild(Bstr(ElementCore::result_name).get(), 0, result.put());
    HRESULT resultLoaded = S_OK;
    if (SUCCEEDED(selected) && result) resultLoaded = element->Load(result.get(), log);
    if (FAILED(loaded)) return loaded;
    if (FAILED(selected)) return selected;
    return resultLoaded;
}

} // namespace workbench
