/*
 * Loads the plug-in through its registration and either lists its entries, as a tab-separated tree
 * or one XML document, or makes a new element from an entry, fills in its limits and stores it in
 * a file. Both ways go through loadPlugIn(), which initialises the plug-in before its entries are
 * read, and storedForm() turns elements into XML. The inspection form takes its element from
 * PlugInDirectory instead and needs neither that plug-in nor a standards file. Failures that end a
 * command are thrown by failWith() with an exit code and a message, while a single name, unit or
 * number that cannot be read becomes an empty text or 0.
 */
#include "workbench/app_support/CatalogueCommand.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/ComObject.h"
#include "platform/automation/Errors.h"
#include "platform/automation/Runtime.h"
#include "velmoVORN/host/HostClasses.h"
#include "velmoVORN/host/VORNTest.h"
#include "workbench/app_support/CommandFailure.h"
#include "workbench/framework/ElementCore.h"
#include "workbench/framework/PlugInDirectory.h"
#include "workbench/inspection/InspectionElement.h"
#include "workbench/run/RunStandards.h"
#include "workbench/run/StandardsLibrary.h"
#include "workbench/services/errors/ErrorService.h"
#include "workbench/services/errors/LoadLog.h"
#include "workbench/services/xml/XmlDocument.h"


#include <optional>
#include <utility>
#include <vector>

namespace workbench {

namespace {

// The size is passed on because a view need not end in a null character.
QString qtext(std::u16string_view text) { return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())); }
QString qtext(const Bstr& text) { return qtext(text.view()); }

// Null when the service cannot be created; loadPlugIn() accepts that and leaves its reports empty.
ComPtr<ErrorService> errorService()
{
    ComPtr<IErrorService> service;
    if (FAILED(CoCreateInstance(CLSID_ErrorService, nullptr, CLSCTX_INPROC_SERVER, IErrorService::iid, service.put_void())))
        return nullptr;
    return query_class<ErrorService>(service.get());
}

// The plug-in, made through its registration and initialised, with what it reported meanwhile.
struct LoadedPlugIn {
    ComPtr<IPlugIn> plugIn;
    std::vector<ErrorService::Report> reports;
};

// Returns only with a plug-in that exists and has been initialised, so callers use the pointer
// without a test; each step that fails throws with the failure exit code.
LoadedPlugIn loadPlugIn()
{
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(CatalogueCommand::progId, &clsid);
    // A store that cannot be read says nothing about the registration.
    if (hr == REGDB_E_READREGDB)
        failWith(CatalogueCommand::failure,
                 QStringLiteral("cannot look up the plug-in %1: %2").arg(qtext(CatalogueCommand::progId), failureText(hr)));
    // Every other failure of the lookup is told as a missing registration, with the command that
    // makes one. The unreadable store has to be sorted out first, or its user would be sent to
    // register a plug-in that may be registered already.
    if (FAILED(hr))
        failWith(CatalogueCommand::failure,
                 QStringLiteral("the plug-in %1 is not registered (velmo plugin register LIBRARY) %2")
                     .arg(qtext(CatalogueCommand::progId), failureText(hr)));
    LoadedPlugIn loaded;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IPlugIn::iid, loaded.plugIn.put_void());
    // A success code with no object counts as a failure too, since Initialize() is called through
    // the pointer below.
    if (FAILED(hr) || !loaded.plugIn)
        failWith(CatalogueCommand::failure,
                 QStringLiteral("cannot create %1: %2").arg(qtext(CatalogueCommand::progId), failureText(hr)));

    const ComPtr<ErrorService> errors = errorService();
    const ErrorService::Report* last = errors && !errors->reports().empty() ? &errors->reports().back() : nullptr;
    const ComPtr<LoadLog> log = make<LoadLog>();
    hr = loaded.plugIn->Initialize(log.get());
    if (FAILED(hr))
        failWith(CatalogueCommand::failure,
                 QStringLiteral("the plug-in failed to initialise: %1").arg(failureText(hr)));
    if (errors) {
        auto first = errors->reports().begin();
        for (auto report = errors->reports().begin(); report != errors->reports().end(); ++report)
            if (&*report == last) first = report + 1;
        loaded.reports.assign(first, errors->reports().end());
    }
    return loaded;
}

// `group` is the command word that opens each line. A report with number 0x80004005, no source and
// no description reads "velmo create: the plug-in reported error 0x80004005 from (unknown
// source)".
void tellReports(const char* group, const std::vector<ErrorService::Report>& reports, QTextStream& error)
{
    for (const ErrorService::Report& report : reports) {
        error << "velmo " << group << ": the plug-in reported error " << hexCode(report.number) << " from "
              << (report.source.empty() ? QStringLiteral("(unknown source)") : qtext(report.source));
        if (!report.description.empty()) error << ": " << qtext(report.description);
        error << Qt::endl;
    }
}

// An identifier that cannot be read comes out as 0, both in the tree and in failure messages.
LONG idOf(ITestElement* element)
{
    LONG id = 0;
    if (FAILED(element->get_ID(&id))) return 0;
    return id;
}

// Empty when the element has no info object or the name cannot be read; printTree() then shows a
// dash.
QString nameOf(ITestElement* element)
{
    ComPtr<IElementInfo> info;
    Bstr name;
    if (SUCCEEDED(element->get_Info(info.put())) && info) ignore_failure(info->get_Name(name.put()));
    return qtext(name);
}

// Only elements that offer IVORNTest have an expected unit; for others, such as sequences without
// that interface, the text stays empty.
QString unitOf(ITestElement* element)
{
    Bstr unit;
    if (const ComPtr<IVORNTest> test = ComPtr<ITestElement>(element).as<IVORNTest>())
        ignore_failure(test->get_ExpectedUnits(unit.put()));
    return qtext(unit);
}

// The entries are held by references of their own, so the result stays usable after the container
// is released. A null container, or one whose count cannot be read, gives an empty list.
std::vector<ComPtr<ITestElement>> entriesOf(ITestContainer* container)
{
    std::vector<ComPtr<ITestElement>> entries;
    LONG count = 0;
    if (!container || FAILED(container->get_Count(&count))) return entries;
    // The container counts from 1: with a count of 3 the indexes asked for are 1, 2 and 3. An
    // entry that cannot be fetched is left out, so a position in the result need not match the
    // container's index.
    for (LONG index = 1; index <= count; ++index) {
        ComPtr<ITestElement> entry;
        if (SUCCEEDED(container->get_item(index, entry.put())) && entry) entries.push_back(std::move(entry));
    }
    return entries;
}

// One line an entry: its number, its kind, its name and its unit, members indented below it.
void printTree(ITestContainer* container, int depth, QTextStream& output)
{
    for (const ComPtr<ITestElement>& entry : entriesOf(container)) {
        // What makes an entry a sequence is that it offers ITestContainer; the same pointer then
        // serves for the descent into its members.
        const ComPtr<ITestContainer> members = entry.as<ITestContainer>();
        // The indentation comes before the identifier, inside the first column: an entry at depth
        // 2 starts with four blanks. A reader that splits at the tabs has to trim that column.
        // Empty names and units become "-", so each line keeps its four columns.
        output << QString(depth * 2, u' ') << idOf(entry.get()) << '\t' << (members ? "sequence" : "test") << '\t'
               << orDash(nameOf(entry.get())) << '\t' << orDash(unitOf(entry.get())) << '\n';
        if (members) printTree(members.get(), depth + 1, output);
    }
}

// `read` is one of the IPlugIn getters that fill a BSTR. A failed read gives an empty text, which
// leaves a gap in the heading or an empty attribute in the XML.
QString textOf(HRESULT (STDMETHODCALLTYPE IPlugIn::*read)(BSTR*), IPlugIn* plugIn)
{
    Bstr text;
    if (FAILED((plugIn->*read)(text.put()))) return {};
    return qtext(text);
}

// Null on failure, which entriesOf() takes as an empty catalogue.
ComPtr<ITestContainer> testsOf(IPlugIn* plugIn)
{
    ComPtr<ITestContainer> tests;
    if (FAILED(plugIn->get_Tests(tests.put()))) tests.reset();
    return tests;
}

// `document` must be the one that will hold the result, as the callers do with it afterwards. Null
// is possible when Save() succeeds without giving an element, so a caller that needs one has to
// test for it.
ComPtr<IXmlElement> storedForm(ITestElement* element, IXmlDocument* document)
{
    ComPtr<IXmlElement> stored;
    const HRESULT hr = element->Save(document, contractValue(SaveMode::Template), stored.put());
    if (FAILED(hr))
        failWith(CatalogueCommand::failure,
                 QStringLiteral("entry %1 cannot be stored: %2").arg(idOf(element)).arg(failureText(hr)));
    return stored;
}

// Passes every success code, S_FALSE included; a call that may succeed without an object needs a
// test of its pointer as well. The message reads as `what`, a colon and the failure text.
void check(HRESULT hr, const QString& what)
{
    if (FAILED(hr)) failWith(CatalogueCommand::failure, what + QStringLiteral(": ") + failureText(hr));
}

// The top element is filled first and made the document's root last, then the whole is written out
// as text. Only the top level of the catalogue is walked here; there is no descent into members as
// in printTree().
std::string catalogueXml(IPlugIn* plugIn)
{
    const ComPtr<XmlDocument> document = make<XmlDocument>();
    ComPtr<IXmlElement> top;
    check(document->CreateElement(Bstr(u"Catalogue").get(), top.put()), QStringLiteral("no catalogue element"));
    const std::pair<const char16_t*, QString> attributes[] = {
        {u"PlugInID", textOf(&IPlugIn::get_ID, plugIn)},
        {u"Name", textOf(&IPlugIn::get_Name, plugIn)},
        {u"Version", textOf(&IPlugIn::get_Version, plugIn)},
    };
    for (const auto& [name, value] : attributes)
        check(top->put_Attribute(Bstr(name).get(), Bstr(value.toStdU16String()).get()), QStringLiteral("no attribute"));
    // The container may already be released when the loop body runs; the list's own references
    // keep the entries alive.
    for (const ComPtr<ITestElement>& entry : entriesOf(testsOf(plugIn).get())) {
        const ComPtr<IXmlElement> stored = storedForm(entry.get(), document.get());
        // An entry that stores nothing is left out instead of ending the export.
        if (!stored) continue;
        check(top->AppendChild(stored.as<IXmlNode>().get()), QStringLiteral("entry %1 cannot be added").arg(idOf(entry.get())));
    }
    check(document->setDocumentElement(top.get()), QStringLiteral("no catalogue document"));
    return document->xml();
}

int catalogue(const QStringList& arguments, QTextStream& output, QTextStream& error)
{
    const bool xml = arguments.size() == 1 && arguments[0] == u"--xml";
    if (!arguments.isEmpty() && !xml) failWith(CatalogueCommand::usage, CatalogueCommand::usageText());
    const LoadedPlugIn loaded = loadPlugIn();
    IPlugIn* plugIn = loaded.plugIn.get();
    if (xml) {
        // The XML is complete before any of it is written, so a failure while it is built leaves
        // standard output empty.
        output << QString::fromStdString(catalogueXml(plugIn));
    } else {
        output << textOf(&IPlugIn::get_Name, plugIn) << ' ' << textOf(&IPlugIn::get_Version, plugIn) << " ("
               << textOf(&IPlugIn::get_ID, plugIn) << ")\n";
        printTree(testsOf(plugIn).get(), 0, output);
    }
    // The catalogue goes out before the reports, which keeps the two in order where both streams
    // show on one terminal.
    output.flush();
    tellReports("catalogue", loaded.reports, error);
    // Reports make the command fail even though the catalogue has been printed in full.
    return loaded.reports.empty() ? CatalogueCommand::success : CatalogueCommand::failure;
}

struct CreateArguments {
    QString out;
    QString standardsFile;
    // A part that was not given on the command line stays as DeviceKind starts it; fillLimits()
    // gets it that way.
    DeviceKind kind;
};

// The spelling DeviceKind gives `value`; wrong usage when it has none.
QString spelledOrRefused(const QString& option, const QString& value, const std::optional<QString>& spelled,
                         const QStringList& allowed)
{
    if (!spelled)
        failWith(CatalogueCommand::usage,
                 QStringLiteral("%1 \"%2\" is none of %3").arg(option, excerpt(value), allowed.join(QStringLiteral(", "))));
    return *spelled;
}

// Reads option and value pairs from index 1, as index 0 is the entry's identifier. The result has
// a non-empty `out` and a standards file, given or default.
CreateArguments createArguments(const QStringList& arguments)
{
    CreateArguments parsed;
    QString protectionClass;
    QString appliedPart;
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        const QString& option = arguments[i];
        QString* target = option == u"--out"            ? &parsed.out
                          : option == u"--standards"    ? &parsed.standardsFile
                          : option == u"--class"        ? &protectionClass
                          : option == u"--applied-part" ? &appliedPart
                                                        : nullptr;
        // An empty target means "not given yet", which is how a repeated option is refused. Empty
        // values must be refused as well, or a repetition after one would go unnoticed.
        if (!target || !target->isEmpty() || arguments[i + 1].isEmpty())
            failWith(CatalogueCommand::usage, CatalogueCommand::createUsageText());
        *target = arguments[i + 1];
    }
    if (!protectionClass.isEmpty())
        parsed.kind.protectionClass =
            spelledOrRefused(QStringLiteral("--class"), protectionClass, DeviceKind::spelledClass(protectionClass), DeviceKind::protectionClasses());
    if (!appliedPart.isEmpty())
        parsed.kind.appliedPart =
            spelledOrRefused(QStringLiteral("--applied-part"), appliedPart, DeviceKind::spelledPart(appliedPart), DeviceKind::appliedParts());
    // Identifier plus pairs makes an odd count. "7 --out a.xml --class" has four arguments: the
    // loop reads the pair at 1, stops at 3, and the option without a value is caught here.
    if (arguments.size() % 2 == 0 || parsed.out.isEmpty()) failWith(CatalogueCommand::usage, CatalogueCommand::createUsageText());
    // The default is filled in after the loop, because a target set beforehand would make
    // --standards look repeated.
    if (parsed.standardsFile.isEmpty()) parsed.standardsFile = RunStandards::defaultFile();
    return parsed;
}

// velmo create inspection [--name TEXT] [--item TEXT ...] --out FILE
int createInspection(const QStringList& arguments)
{
    QString out;
    QString name;
    QStringList items;
    if (arguments.size() % 2 == 0) failWith(CatalogueCommand::usage, CatalogueCommand::createUsageText());
    // "inspection --item Plug --item Cord --out f.xml" has seven arguments, read as pairs at 1, 3
    // and 5, and gives the items Plug and Cord in that order.
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        const QString& option = arguments[i];
        const QString& value = arguments[i + 1];
        QString* once = option == u"--out" ? &out : option == u"--name" ? &name : nullptr;
        // `once` is null both for --item and for an unknown option, so the last condition tells
        // them apart. Values of blanks alone are refused, but others are kept with their outer
        // blanks.
        if (value.trimmed().isEmpty() || (once && !once->isEmpty()) || (!once && option != u"--item"))
            failWith(CatalogueCommand::usage, CatalogueCommand::createUsageText());
        if (once) *once = value;
        else items.append(value);
    }
    if (out.isEmpty()) failWith(CatalogueCommand::usage, CatalogueCommand::createUsageText());
    const ComPtr<IPlugIn> host = PlugInDirectory::shared()->plugIn(PlugInDirectory::host_elements_id, nullptr);
    if (!host) failWith(CatalogueCommand::failure, QStringLiteral("the workbench's own elements are not registered"));
    ComPtr<ITestElement> created;
    check(host->CreateTest(InspectionElement::kTestId, created.put()), QStringLiteral("the inspection cannot be created"));
    // The checklist is set through the class itself, so the element made through the interface is
    // taken back to it.
    const ComPtr<InspectionElement> inspection = query_class<InspectionElement>(created.get());
    if (!inspection) failWith(CatalogueCommand::failure, QStringLiteral("the inspection cannot be created"));
    // Without --item the element keeps the checklist it was created with, and without --name its
    // own name.
    if (!items.isEmpty()) inspection->setItems(items);
    if (!name.isEmpty()) {
        ComPtr<IElementInfo> info;
        check(created->get_Info(info.put()), QStringLiteral("the inspection has no name"));
        check(info->put_Name(Bstr(name.toStdU16String()).get()), QStringLiteral("the inspection cannot be named"));
    }
    const ComPtr<XmlDocument> document = make<XmlDocument>();
    const ComPtr<IXmlElement> stored = storedForm(created.get(), document.get());
    check(document->setDocumentElement(stored.get()), QStringLiteral("no document for the inspection"));
    check(document->saveFile(out), QStringLiteral("cannot write %1").arg(out));
    return CatalogueCommand::success;
}

// The steps run from cheap to costly: arguments, standards file, plug-in. The output file is
// written last, so a failure before that leaves an existing file as it was.
int create(const QStringList& arguments, QTextStream& error)
{
    if (arguments.isEmpty()) failWith(CatalogueCommand::usage, CatalogueCommand::createUsageText());
    if (arguments[0] == u"inspection") return createInspection(arguments);
    const CreateArguments parsed = createArguments(arguments);
    bool isNumber = false;
    // Base 10 only: "012" is entry 12, "0x10" is refused, and so is 2147483648, which does not fit
    // an int.
    const LONG id = arguments[0].toInt(&isNumber, 10);
    if (!isNumber) failWith(CatalogueCommand::usage, QStringLiteral("\"%1\" is not a test identifier").arg(excerpt(arguments[0])));
    QString problem;
    const std::optional<StandardsLibrary> library = StandardsLibrary::load(parsed.standardsFile, problem);
    if (!library) failWith(CatalogueCommand::failure, problem);

    const LoadedPlugIn loaded = loadPlugIn();
    tellReports("create", loaded.reports, error);
    ComPtr<ITestElement> created;
    check(loaded.plugIn->CreateTest(id, created.put()), QStringLiteral("entry %1 cannot be created").arg(id));
    if (!created) failWith(CatalogueCommand::failure, QStringLiteral("the catalogue has no entry %1").arg(id));
    StrictestLimits strictest;
    // The limits must be in place before storedForm() below, which stores the element as it is at
    // that moment.
    library->fillLimits(created.get(), parsed.kind, strictest);
    if (!strictest.empty()) error << "velmo create: " << strictest.line() << Qt::endl;

    const ComPtr<XmlDocument> document = make<XmlDocument>();
    const ComPtr<IXmlElement> stored = storedForm(created.get(), document.get());
    if (!stored) failWith(CatalogueCommand::failure, QStringLiteral("entry %1 stores nothing").arg(id));
    check(document->setDocumentElement(stored.get()), QStringLiteral("no document for entry %1").arg(id));
    check(document->saveFile(parsed.out), QStringLiteral("cannot write %1").arg(parsed.out));
    return CatalogueCommand::success;
}

} // namespace

QString CatalogueCommand::usageText() { return QStringLiteral("usage: velmo catalogue [--xml]"); }

// Also the message for each wrong use of either form. The default name and items told here are
// those the inspection element brings along, since createInspection() sets neither on its own;
// keep them in step.
QString CatalogueCommand::createUsageText()
{
    return QStringLiteral(
        "usage: velmo create ID --out FILE [--standards FILE] [--class I|II|IP] [--applied-part none|B|BF|CF]\n"
        "       velmo create inspection [--name TEXT] [--item TEXT ...] --out FILE\n"
        "Stores a new test or sequence from the catalogue entry ID in FILE. Each test gets the limits\n"
        "that the standards file gives its family, for every standard that has one.\n"
        "  --standards FILE     the standards file (default: share/velmo/standards.xml of the installation)\n"
        "  --class I|II|IP      the limits for a device of this protection class (IP: internally powered)\n"
        "  --applied-part none|B|BF|CF  and with applied parts of this type; where the standards file's\n"
        "                       limits differ by one not given, the strictest (said on standard error)\n"
        "\"inspection\" stores the workbench's visual inspection and functional check instead, which the\n"
        "operator answers item by item (passed, failed, not applicable, with a remark):\n"
        "  --name TEXT          its name (default: \"Visual inspection and functional check\")\n"
        "  --item TEXT          an item of its checklist, in order (repeatable; default: enclosure, mains\n"
        "                       cord and plug, labels and markings, accessories, function)");
}

// A CommandFailure must not get past this call: runGroup() in main.cpp revokes the host classes
// only after a normal return.
int CatalogueCommand::run(const QStringList& arguments, QTextStream& output, QTextStream& error)
{
    return guardedCommand<CatalogueCommand>("catalogue", usageText(), output, error,
                                           [&] { return catalogue(arguments, output, error); });
}

int CatalogueCommand::runCreate(const QStringList& arguments, QTextStream& output, QTextStream& error)
{
    return guardedCommand<CatalogueCommand>("create", createUsageText(), output, error,
                                           [&] { return create(arguments, error); });
}

} // namespace workbench
