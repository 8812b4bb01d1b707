/*
 * Turns the template text kept in the registry into a tree of tests and sequences, and sorts the
 * failures met on the way into those to pass on, to report or to ignore. Control runs from
 * readTemplateData through readValue to the registry, and from build through Build::root to
 * element and make, which call each other once per nesting level. The helpers throw HResultError;
 * the two public operations and element catch it, and in the build classify decides what becomes
 * of it. They share the thread of pending error information: raise leaves it set for the caller,
 * while report and the ignored paths clear it, so that a failure already dealt with is not taken
 * for a later one.
 */
#include "velmoVORN/plugin/CatalogueBuilder.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Conversions.h"
#include "platform/automation/Errors.h"
#include "platform/automation/Runtime.h"
#include "platform/automation/Variant.h"
#include "velmoVORN/common/RecordSupport.h"
#include "velmoVORN/common/VORNConstants.h"
#include "velmoVORN/execution/CVORNSequence.h"
#include "velmoVORN/execution/CVORNTestElement.h"
#include "velmoVORN/execution/ElementSupport.h"
#include "velmoVORN/host/HostClasses.h"
#include "velmoVORN/host/VORNTest.h"

#include <cstdint>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr std::u16string_view RegistryKeyPath = vorn::kRegistryKey;
constexpr std::u16string_view TemplateValueName = u"Configuration";
constexpr std::u16string_view TemplateDataName = u"TemplateData";
constexpr std::u16string_view EntryName = u"TestElement";
constexpr std::u16string_view IdName = u"ID";
constexpr std::u16string_view KeyAttributeName = u"LID";

// Level 3 goes with errors that this code gives their number, level 1 with errors that arrive
// already numbered and are raised again on their way up.
constexpr LONG DetectedLevel = 3;
constexpr LONG PassedOnLevel = 1;
constexpr LONG AppendRelation = 1;

// The platform's codes for a file that is not found, a path that is not found and a bad file name.
constexpr HRESULT FileNotFound = hresult_from_bits(0x80070002u);
constexpr HRESULT PathNotFound = hresult_from_bits(0x80070003u);
constexpr HRESULT BadFileName = hresult_from_bits(0x8007007Bu);

// What the build does with a failure code: raise it again unchanged, raise it under one of two
// host numbers, ignore it, or report it.
enum class Disposition { PassOn, FileNotFound, BadPath, PassOver, Other };

// The single place where codes are sorted; step, escalate, element and build all rely on it, so a
// code moved to another group changes its treatment at every nesting level.
Disposition classify(HRESULT hr) noexcept
{
    // These are also the numbers that escalate raises for the two groups below. A missing library
    // in an entry at depth 2 is therefore numbered HOST_E_FILE_NOT_FOUND there at level 3, and, if
    // the service answers that same number, depth 1 and then build find it here and raise it again
    // at level 1.
    if (hr == HOST_E_FILE_NOT_FOUND || hr == HOST_E_INVALID_TEMPLATE || hr == HOST_E_NO_CONFIGURATION ||
        hr == HOST_E_BAD_PATH)
        return Disposition::PassOn;
    if (hr == FileNotFound || hr == CO_E_DLLNOTFOUND) return Disposition::FileNotFound;
    if (hr == PathNotFound || hr == BadFileName) return Disposition::BadPath;
    if (hr == HOST_E_IGNORABLE) return Disposition::PassOver;
    return Disposition::Other;
}

// Made anew for each error; raise and report both cope with a null result.
ComPtr<IErrorService> errorService() noexcept { return testdata::createHostObject<IErrorService>(CLSID_ErrorService); }

// Raises number through the host's error service and answers the code to return; the error
// information is pending. Without an error service the plug-in sets the information itself. An
// error passed on keeps what its own description said (the registry's names the damaged file)
// after the service's text.
HRESULT raise(HRESULT number, std::u16string_view source, LONG level, std::u16string_view ownDescription = {}) noexcept
{
    try {
        if (const ComPtr<IErrorService> errors = errorService()) {
            const HRESULT hr = errors->RaiseError(Bstr(element_support::PlugInID).get(), number, Bstr(source).get(), level);
            // The service is expected to answer with a failure code, and that code, not number, is
            // then returned. A success code falls through to the plug-in's own error information
            // below.
            if (FAILED(hr)) {
                if (!ownDescription.empty()) {
                    // Taking the information removes it, so it has to be set again with the longer
                    // text: "A" from the service and "B" from the caller give "A: B". If the
                    // service left none, the caller's source and text stand alone.
                    const std::optional<automation::ErrorText> raised = automation::takeErrorInfo();
                    const std::u16string said = raised ? raised->description + u": " : std::u16string();
                    ignore_failure(automation::setErrorInfo(raised ? std::u16string_view(raised->source) : source,
                                                            said + std::u16string(ownDescription)));
                }
                return hr;
            }
        }
        const std::u16string description = ownDescription.empty() ? u"error raised by " + std::u16string(vorn::kPlugInId)
                                                                  : std::u16string(ownDescription);
        ignore_failure(automation::setErrorInfo(source, description));
    } catch (...) {
        // Stale or half-made information would describe the wrong error, so none is left; the
        // caller still gets number.
        automation::clearErrorInfo();
    }
    return number;
}

// Leaves by exception with the information that raise has just made pending, so the catching level
// sees the service's code and text.
[[noreturn]] void throwRaised(HRESULT number, std::u16string_view source, LONG level)
{
    throw_hresult(raise(number, source, level));
}

// Ends the life of a failure: it is told to the error service and nothing stays pending, even when
// the service cannot be made or the report itself fails.
void report(HRESULT number, std::u16string_view source, std::u16string_view description) noexcept
{
    try {
        if (const ComPtr<IErrorService> errors = errorService())
            ignore_failure(errors->ReportError(number, Bstr(source).get(), Bstr(description).get(),
                                               Bstr(CatalogueBuilder::ErrorSource).get()));
    } catch (...) {
        // Nothing more can be told when even the report cannot be made.
    }
    automation::clearErrorInfo();
}

void report(const HResultError& e) noexcept { report(e.code(), e.source(), e.description()); }

// Raises the error that e stands for, when it is one that the build passes on or that stops it
// with a number of the plug-in's own; returns for the others.
void escalate(const HResultError& e)
{
    switch (classify(e.code())) {
    // throwRaised does not return, so these cases cannot fall through into the next one.
    case Disposition::PassOn: throwRaised(e.code(), e.source(), PassedOnLevel);
    case Disposition::FileNotFound: throwRaised(HOST_E_FILE_NOT_FOUND, CatalogueBuilder::ErrorSource, DetectedLevel);
    case Disposition::BadPath: throwRaised(HOST_E_BAD_PATH, CatalogueBuilder::ErrorSource, DetectedLevel);
    case Disposition::PassOver:
    case Disposition::Other: return;
    }
}

// One step of the build: true when it succeeded, false when it failed with the host warning that
// the build passes over; any other failure is thrown with its error information.
bool step(HRESULT hr)
{
    if (SUCCEEDED(hr)) return true;
    if (classify(hr) == Disposition::PassOver) {
        // The warning may have brought error information, which would otherwise be picked up with
        // the next failure.
        automation::clearErrorInfo();
        // Callers that ignore this result go on with the initial value of their output: a null
        // object, an empty text or a count of 0.
        return false;
    }
    throw_hresult(hr);
}

// For objects the build cannot do without. A null can follow a passed-over warning as well as a
// success code, so callers test the pointer and not only the step. E_POINTER falls under Other, so
// build reports it and stops.
[[noreturn]] void missing(std::u16string_view what)
{
    throw HResultError(E_POINTER, std::u16string(what) + u" is missing", std::u16string(CatalogueBuilder::ErrorSource));
}

// Null after the passed-over warning; any other failure to create the object is thrown, which is
// how a library that cannot be loaded reaches classify.
template <class T>
ComPtr<T> hostObject(REFCLSID clsid)
{
    ComPtr<T> object;
    if (!step(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, T::iid, object.put_void()))) object.reset();
    return object;
}

// Empty when the step was passed over; an empty name matches none of the names looked for, so such
// a child is ignored.
std::u16string nameOf(IXmlElement* element)
{
    Bstr name;
    step(element->get_Name(name.put()));
    return name.str();
}

std::u16string attributeOf(IXmlElement* element, std::u16string_view name)
{
    Bstr value;
    step(element->get_Attribute(Bstr(name).get(), value.put()));
    return value.str();
}

// The child elements of element with their names, in document order; other nodes are left out.
std::vector<std::pair<std::u16string, ComPtr<IXmlElement>>> childElements(IXmlElement* element)
{
    std::vector<std::pair<std::u16string, ComPtr<IXmlElement>>> children;
    ComPtr<IXmlNodeList> nodes;
    if (!step(element->get_ChildNodes(nodes.put())) || !nodes) return children;
    LONG count = 0;
    step(nodes->get_Count(&count));
    // One node that is passed over or null costs only itself; the nodes after it are still read.
    for (LONG index = 0; index < count; ++index) {
        ComPtr<IXmlNode> node;
        if (!step(nodes->get_item(index, node.put())) || !node) continue;
        // The conversion gives null for nodes that are not elements. std::move is only a cast
        // here: nameOf has finished before emplace_back builds the pair, so child is still valid
        // while its name is read.
        if (ComPtr<IXmlElement> child = node.as<IXmlElement>()) children.emplace_back(nameOf(child.get()), std::move(child));
    }
    return children;
}

// Gives a number from 1 to 2147483647 or throws. "610" gives 610 and "611.5" gives 612, while
// "0.5" rounds to 0 and is refused as not positive. The codes thrown all fall under Other, so
// element reports them and leaves out just that entry.
LONG identifierOf(const std::u16string& text)
{
    const std::u16string source(CatalogueBuilder::ErrorSource);
    double value = 0;
    const HRESULT read = automation::textToNumber(text, value);
    // Overflow is let through here because the text is a number, only too large; the next check
    // gives it the fitting message.
    if (FAILED(read) && read != DISP_E_OVERFLOW)
        throw HResultError(DISP_E_TYPEMISMATCH, u"the test identifier \"" + text + u"\" is not a number", source);
    std::int32_t id = 0;
    if (FAILED(read) || FAILED(automation::roundToInt32(value, id)))
        throw HResultError(DISP_E_OVERFLOW, u"the test identifier \"" + text + u"\" is beyond 32 bits", source);
    if (id <= 0) throw HResultError(E_INVALIDARG, u"the test identifier \"" + text + u"\" is not positive", source);
    return id;
}

// The texts of an entry, by the names of its children.
struct EntryTexts {
    std::u16string type;
    std::u16string name;
    std::u16string parameter;
    std::u16string unit;

    // Points into this object, so the result is valid only as long as the EntryTexts is. Null
    // marks a child that carries no text, such as a nested entry.
    std::u16string* slot(std::u16string_view childName) noexcept
    {
        if (childName == u"Type") return &type;
        if (childName == u"Name") return &name;
        if (childName == u"Parameter") return &parameter;
        if (childName == u"Unit") return &unit;
        return nullptr;
    }
};

// One build: the host services it uses, made once.
class Build {
public:
    // A missing language service is no error: languageText then answers empty texts and the tree
    // is built all the same.
    Build() : language_(testdata::createHostObject<ILanguage>(CLSID_Language)) {}

    ComPtr<ITestContainer> root(std::u16string_view text)
    {
        const ComPtr<IXmlTools> tools = hostObject<IXmlTools>(CLSID_XmlTools);
        if (!tools) missing(u"the host's XML service");
        ComPtr<IXmlDocument> document;
        step(tools->NewDocument(document.put()));
        if (!document) missing(u"a new XML document");
        // The parser is another interface of the same document, so what LoadXml reads is found
        // through document afterwards.
        const ComPtr<IXmlParser> parser = document.as<IXmlParser>();
        if (!parser) missing(u"the XML parser");
        step(parser->LoadXml(Bstr(text).get()));

        ComPtr<IXmlElement> top;
        step(document->get_DocumentElement(top.put()));
        ComPtr<IXmlElement> templateData;
        if (top) step(top->SelectChild(Bstr(TemplateDataName).get(), 0, templateData.put()));
        VARIANT_BOOL hasChildren = VARIANT_FALSE;
        if (templateData) step(templateData->HasChildNodes(&hasChildren));
        // Only the lack of any child stops the build. Children of which none is named TestElement
        // pass this test and give an empty root.
        if (!templateData || hasChildren == VARIANT_FALSE)
            throwRaised(HOST_E_INVALID_TEMPLATE, CatalogueBuilder::ErrorSource, DetectedLevel);

        ComPtr<CVORNSequence> sequence;
        if (!step(CVORNSequence::Create(sequence)) || !sequence) missing(u"the catalogue's root sequence");
        const ComPtr<ITestContainer> newRoot(sequence->interface<ITestContainer>());
        // Entries directly below TemplateData have depth 1. A null entry has already been dealt
        // with in element, but a failure of Add on the root is thrown to build and ends the whole
        // build.
        for (const auto& [name, child] : childElements(templateData.get())) {
            if (name != EntryName) continue;
            if (const ComPtr<ITestElement> entry = element(child.get(), 1))
                step(newRoot->Add(entry.get(), nullptr, AppendRelation));
        }
        return newRoot;
    }

private:
    // The element of one entry; null when the entry is left out.
    ComPtr<ITestElement> element(IXmlElement* entry, int depth)
    {
        try {
            return make(entry, depth);
        } catch (const HResultError& e) {
            // Throws for errors that must stop the build. An exception thrown inside a handler is
            // not caught by the handlers beside it, so it leaves element and reaches the level
            // above.
            escalate(e);
            // report clears the pending information itself; this branch reports nothing and so has
            // to clear it.
            if (classify(e.code()) == Disposition::PassOver) automation::clearErrorInfo();
            else report(e);
        } catch (const std::bad_alloc&) {
            report(E_OUTOFMEMORY, CatalogueBuilder::ErrorSource, u"out of memory while building an entry");
        }
        return nullptr;
    }

    // Builds the element first, then its texts, then its members. Whatever is thrown on the way
    // discards the element with the members it has so far, and element decides whether only this
    // entry or the whole build is lost.
    ComPtr<ITestElement> make(IXmlElement* entry, int depth)
    {
        // Checked before anything is made, so the recursion ends here: depth 64 is still built,
        // depth 65 is reported and left out.
        if (depth > CatalogueBuilder::MaxDepth)
            throw HResultError(E_FAIL, u"an entry nested deeper than 64 levels is left out",
                               std::u16string(CatalogueBuilder::ErrorSource));
        const std::u16string idText = attributeOf(entry, IdName);
        if (idText.empty()) throwRaised(HOST_E_INVALID_TEMPLATE, CatalogueBuilder::ErrorSource, DetectedLevel);
        const LONG id = identifierOf(idText);

        // The rounded identifier decides the kind: 610 % 100 is 10, which makes a test, and 700 %
        // 100 is 0, which makes a sequence.
        ComPtr<ITestElement> made = id % 100 != 0 ? newTest() : newSequence();
        if (!made) return nullptr;
        Bstr plugInId(element_support::PlugInID);
        // Initialize takes the address of a BSTR, hence the local variable; the text itself
        // belongs to plugInId, which must outlive the call.
        BSTR plugInIdText = plugInId.get();
        step(made->Initialize(&plugInIdText, id, id));
        setTexts(made.get(), entry);

        // Null for an element that cannot hold members, whose nested entries are then never looked
        // at.
        if (const ComPtr<ITestContainer> container = made.as<ITestContainer>()) {
            for (const auto& [name, child] : childElements(entry)) {
                if (name != EntryName) continue;
                // A member that fails in its own build is missing alone. A failure of Add is
                // thrown from this call instead, so it costs the containing entry with all its
                // members.
                if (const ComPtr<ITestElement> member = element(child.get(), depth + 1))
                    step(container->Add(member.get(), nullptr, AppendRelation));
            }
        }
        return made;
    }

    static ComPtr<ITestElement> newTest()
    {
        ComPtr<CVORNTestElement> test;
        if (!step(CVORNTestElement::Create(test)) || !test) return nullptr;
        return ComPtr<ITestElement>(test->interface<ITestElement>());
    }

    static ComPtr<ITestElement> newSequence()
    {
        ComPtr<CVORNSequence> sequence;
        if (!step(CVORNSequence::Create(sequence)) || !sequence) return nullptr;
        return ComPtr<ITestElement>(sequence->interface<ITestElement>());
    }

    // The language text of the child's key; "" without a key or when the language cannot answer.
    std::u16string languageText(IXmlElement* child) const
    {
        Bstr key;
        // Failures here and below leave their error information pending; setTexts clears it once
        // at its end.
        if (FAILED(child->get_Attribute(Bstr(KeyAttributeName).get(), key.put())) || key.empty() || !language_) return {};
        Variant noArguments;
        Bstr text;
        if (FAILED(language_->GetText(Bstr(testdata::LanguageSection).get(), key.get(), noArguments.get(), text.put())))
            return {};
        return text.str();
    }

    // Texts are never a reason to lose an entry, so nothing leaves this method. All texts are
    // collected before the first one is set: a failure while reading the children leaves the
    // element without any of them.
    void setTexts(ITestElement* made, IXmlElement* entry) const noexcept
    {
        try {
            EntryTexts texts;
            // A repeated child overwrites the earlier text even when its own text is empty.
            for (const auto& [name, child] : childElements(entry))
                if (std::u16string* slot = texts.slot(name)) *slot = languageText(child.get());
            // Type "Mains supply" with Parameter "L1" gives "Mains supply - L1"; without a
            // Parameter it gives "Mains supply", and without either the name stays empty.
            if (texts.name.empty())
                texts.name = texts.parameter.empty() ? texts.type : texts.type + u" - " + texts.parameter;

            ComPtr<IElementInfo> info;
            ignore_failure(made->get_Info(info.put()));
            if (info) {
                ignore_failure(info->put_Name(Bstr(texts.name).get()));
                ignore_failure(info->SetTypeAndParameter(Bstr(texts.type).get(), Bstr(texts.parameter).get()));
            }
            if (const ComPtr<IVORNTest> test = ComPtr<ITestElement>(made).as<IVORNTest>())
                ignore_failure(test->put_ExpectedUnits(Bstr(texts.unit).get()));
        } catch (...) {
            // The texts are passed over: the entry keeps what it could be given.
        }
        automation::clearErrorInfo();
    }

    ComPtr<ILanguage> language_;
};

// Reading steps: a missing value is passed over, any other failure thrown.
bool readStep(HRESULT hr)
{
    if (SUCCEEDED(hr)) return true;
    if (hr == REGKEY_E_VALUE_MISSING) {
        automation::clearErrorInfo();
        return false;
    }
    throw_hresult(hr);
}

std::u16string readValue()
{
    const ComPtr<IRegistryKey> key = hostObject<IRegistryKey>(CLSID_RegistryKey);
    if (!key) missing(u"the host's registry key");
    // Reading goes through readStep and not step, because the code that may be ignored here is the
    // registry's and not the host's warning.
    readStep(key->OpenKey(rrLocalMachine, Bstr(RegistryKeyPath).get()));
    LONG count = 0;
    readStep(key->get_ValueCount(&count));
    if (count == 0) {
        // Raising first lets the error service word the error; reportPending then takes that
        // wording at once, so nothing is pending when the empty text is returned.
        CatalogueBuilder::reportPending(raise(HOST_E_NO_CONFIGURATION, CatalogueBuilder::ErrorSource, DetectedLevel));
        return {};
    }
    Variant value;
    readStep(key->GetValue(Bstr(TemplateValueName).get(), value.put()));
    std::u16string text;
    // A value that has no text form counts as empty text and not as a failure.
    if (FAILED(automation::variantToText(*value.get(), text))) text.clear();
    return text;
}

} // namespace

void CatalogueBuilder::reportPending(HRESULT hr) noexcept
{
    // Taken before anything else, because report calls the error service and clears the pending
    // information at its end.
    std::optional<automation::ErrorText> pending = automation::takeErrorInfo();
    if (pending) report(hr, pending->source, pending->description);
    else report(hr, ErrorSource, {});
}

HRESULT CatalogueBuilder::readTemplateData(std::u16string& text) noexcept
{
    text.clear();
    try {
        text = readValue();
        return S_OK;
    } catch (const HResultError& e) {
        // Only these two codes go to the caller as failures, with the registry's own description
        // added to the service's text. All others end here as a report and S_FALSE.
        if (e.code() == REGKEY_E_CANNOT_OPEN || e.code() == REGKEY_E_STORE_FAILED)
            return raise(e.code(), e.source(), PassedOnLevel, e.description());
        report(e);
    } catch (const std::bad_alloc&) {
        report(E_OUTOFMEMORY, ErrorSource, u"out of memory while reading the template data");
    }
    text.clear();
    return S_FALSE;
}

HRESULT CatalogueBuilder::build(std::u16string_view templateData, ComPtr<ITestContainer>& root) noexcept
{
    try {
        Build build;
        // Built into a local pointer and moved to root only when complete, so a build that stops
        // halfway releases its partial tree and leaves the caller's catalogue alone.
        ComPtr<ITestContainer> built = build.root(templateData);
        root = std::move(built);
        return S_OK;
    } catch (const HResultError& e) {
        switch (classify(e.code())) {
        case Disposition::PassOn: return raise(e.code(), e.source(), PassedOnLevel);
        case Disposition::FileNotFound: return raise(HOST_E_FILE_NOT_FOUND, ErrorSource, DetectedLevel);
        case Disposition::BadPath: return raise(HOST_E_BAD_PATH, ErrorSource, DetectedLevel);
        // Unlike in element, the host's warning is reported here, since at this level there is no
        // next entry to go on with.
        case Disposition::PassOver:
        case Disposition::Other: report(e); break;
        }
    } catch (const std::bad_alloc&) {
        report(E_OUTOFMEMORY, ErrorSource, u"out of memory while building the catalogue");
    }
    return S_FALSE;
}
