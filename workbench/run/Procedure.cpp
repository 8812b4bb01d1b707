/*
 * Reads a procedure, or the results file of an earlier run, into test elements, and writes the
 * results of a run as XML. load reads the bytes and fromXml gathers the stored elements, each with
 * the run record that follows it, before the loader makes objects of them. resultsXml writes the
 * same layout back: a root with the run's description, then each element followed by its record if
 * it has one. The rows of a record are tied to elements by position alone, so writer and reader
 * have to count them in the same order.
 */
#include "workbench/run/Procedure.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/ComObject.h"
#include "platform/automation/Errors.h"
#include "workbench/framework/ElementCore.h"
#include "workbench/framework/ElementLoader.h"
#include "workbench/framework/FrameworkXml.h"
#include "workbench/run/ResultRow.h"
#include "workbench/run/RunInfo.h"
#include "workbench/services/errors/LoadLog.h"
#include "workbench/services/files/InputFile.h"
#include "workbench/services/files/NativePath.h"
#include "workbench/services/xml/XmlDocument.h"
#include "workbench/services/xml/XmlElement.h"
#include "workbench/run/RunRecord.h"

#include <QFileInfo>

#include <span>
#include <string_view>

#include <cerrno>
#include <sys/stat.h>

namespace workbench {

namespace {

constexpr LONG kSaveModeTemplate = 1;
constexpr LONG kSaveModeResults = 3; // template and result

bool isStoredElement(std::u16string_view name)
{
    return name == u"TestElement" || name == u"Sequence";
}

void setAttribute(IXmlElement* element, std::u16string_view name, const QString& value)
{
    // A failure is passed over: the attribute may then be missing, but the rest is still written.
    ignore_failure(element->put_Attribute(Bstr(name).get(), Bstr(value.toStdU16String()).get()));
}

// The same test as isStoredElement, for a node of the parsed tree; the two lists of names must
// agree.
bool isStoredNode(const pugi::xml_node& node)
{
    const std::string_view name = node.name();
    return node.type() == pugi::node_element && (name == "TestElement" || name == "Sequence");
}

// Removes the stored results of `stored` and of every stored element inside it. A loop, not a
// recursion: the stored tree may nest deeper than the loader goes.
void dropResults(IXmlElement* stored)
{
    // The removal works on the pugixml node beneath the interface; an element of another class has
    // none to offer and is left as it is.
    const ComPtr<XmlElement> element = query_class<XmlElement>(stored);
    if (!element) return;
    const QByteArray resultName = QString::fromUtf16(ElementCore::result_name.data(),
                                                     static_cast<qsizetype>(ElementCore::result_name.size()))
                                      .toUtf8();
    std::vector<pugi::xml_node> pending{element->node()};
    while (!pending.empty()) {
        pugi::xml_node node = pending.back();
        pending.pop_back();
        for (pugi::xml_node child = node.first_child(); child;) {
            // Taken before the removal, which destroys the child and with it the way to its
            // sibling.
            const pugi::xml_node next = child.next_sibling();
            // Only direct children of a stored element are looked at. Results lying in any other
            // kind of node stay.
            if (child.type() == pugi::node_element && resultName == child.name()) {
                [[maybe_unused]] const bool removed = node.remove_child(child); // its own child: always
            } else if (isStoredNode(child)) {
                pending.push_back(child);
            }
            child = next;
        }
    }
}

QString unloadedLine(const LoadLog::Unloaded& element)
{
    const QString position = element.position.empty() ? QStringLiteral("?") : QString::fromStdU16String(element.position);
    QString testId = QString::fromStdU16String(element.testId);
    // A TestID that is a number is shown bare, any other in quotes: 12 stays 12, A7 becomes "A7",
    // and an empty one shows as a pair of quotes.
    bool isNumber = false;
    [[maybe_unused]] const long number = testId.toLong(&isNumber);
    if (!isNumber) testId = u'"' + testId + u'"';
    return QStringLiteral("element %1 (TestID %2 of plug-in \"%3\"): %4")
        .arg(position, testId, QString::fromStdU16String(element.plugInId), QString::fromStdU16String(element.reason));
}

QString isoTime(const QDateTime& time)
{
    // Written in UTC, so the text does not depend on the station's time zone; a time that was
    // never set gives an empty attribute.
    return time.isValid() ? time.toUTC().toString(Qt::ISODate) : QString();
}

constexpr std::u16string_view kRunRecord = u"RunRecord";

// What the run made of an element's rows beyond the stored results: the outcome it saw and the
// causes, for each row that has causes or an outcome of the run's own; null when there is none.
ComPtr<IXmlElement> runRecordOf(IXmlDocument* document, std::span<const ResultRow> rows)
{
    ComPtr<IXmlElement> record;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const ResultRow& row = rows[index];
        const bool ownOutcome = row.outcome == Outcome::Skipped || row.outcome == Outcome::Recorded ||
                                row.outcome == Outcome::NotJudged || row.outcome == Outcome::CannotMeasure;
        if (row.causes.empty() && !ownOutcome) continue;
        // Made at the first row that needs it, so that null is returned when no row does.
        if (!record) record = fwxml::createElement(document, kRunRecord);
        const ComPtr<IXmlElement> line = fwxml::createElement(document, u"Row");
        // A failure returns null as well, so resultsXml then writes the element without a record.
        if (!record || !line) return nullptr;
        // The position among all rows of the element, not among those written: if only the third
        // row has a cause, the record holds one Row with Index 2.
        setAttribute(line.get(), u"Index", QString::number(index));
        setAttribute(line.get(), u"Outcome", outcomeName(row.outcome));
        for (const Cause& cause : row.causes) {
            const ComPtr<IXmlElement> item = fwxml::createElement(document, u"Cause");
            if (!item) return nullptr;
            // S_OK is left out; the reader takes a missing code as 0, which is S_OK again.
            if (cause.code != S_OK) setAttribute(item.get(), u"Code", RunCauses::codeText(cause.code));
            setAttribute(item.get(), u"Text", cause.text);
            fwxml::appendChild(line.get(), item.get());
        }
        fwxml::appendChild(record.get(), line.get());
    }
    return record;
}

void flatten(ITestElement* element, std::vector<ITestElement*>& all)
{
    // The parent comes before its children, and each child's whole subtree before the next child:
    // a sequence with children A and B, where A holds C, gives sequence, A, C, B. The Index of a
    // record's Row counts in this order. The pointers are borrowed and hold no reference, so the
    // tree must outlive the list.
    all.push_back(element);
    for (const ComPtr<ITestElement>& child : ResultRow::childrenOf(element)) flatten(child.get(), all);
}

void readRunRecord(IXmlElement* record, ITestElement* element, RunCauses& causes)
{
    std::vector<ITestElement*> rows;
    flatten(element, rows);
    for (const ComPtr<IXmlElement>& line : fwxml::childElements(record)) {
        if (fwxml::nameOf(line.get()) != u"Row") continue;
        bool whole = false;
        const qsizetype index = QString::fromStdU16String(fwxml::attribute(line.get(), u"Index").value_or(u"")).toLongLong(&whole);
        // A missing or unreadable index, or one beyond the element's rows, drops that Row alone;
        // the others are still read.
        if (!whole || index < 0 || index >= static_cast<qsizetype>(rows.size())) continue;
        ITestElement* const row = rows[static_cast<std::size_t>(index)];
        // Of the stored outcomes only "skipped" is taken over; for the others just the causes are
        // read.
        if (fwxml::attribute(line.get(), u"Outcome").value_or(u"") == u"skipped") causes.markSkipped(row);
        std::vector<Cause> own;
        for (const ComPtr<IXmlElement>& item : fwxml::childElements(line.get())) {
            if (fwxml::nameOf(item.get()) != u"Cause") continue;
            const QString code = QString::fromStdU16String(fwxml::attribute(item.get(), u"Code").value_or(u""));
            // Read as unsigned hexadecimal, since a failure code such as 80004005 has its top bit
            // set and would not fit a signed int. An unreadable code becomes 0.
            own.push_back({static_cast<HRESULT>(code.toUInt(nullptr, 16)),
                           QString::fromStdU16String(fwxml::attribute(item.get(), u"Text").value_or(u""))});
        }
        causes.add(row, own);
    }
}

} // namespace

std::optional<Procedure> Procedure::load(const QString& path, QString& problem, Results results)
{
    // The name's own bytes, which may be no UTF-8.
    struct stat status {};
    // Only a missing file is reported here, which includes a link that leads nowhere. Any other
    // failure of stat is left to the read below, which gives its own reason.
    if (::stat(NativePath::encode(path).constData(), &status) != 0 && errno == ENOENT) {
        problem = QStringLiteral("the procedure %1 does not exist").arg(path);
        return std::nullopt;
    }
    QString reason;
    const std::optional<QByteArray> bytes = InputFile::read(path, reason);
    if (!bytes) {
        problem = QStringLiteral("the procedure %1 cannot be read: %2").arg(path, reason);
        return std::nullopt;
    }
    std::optional<Procedure> procedure = fromXml(*bytes, path, problem, results);
    // The name stays empty when the root has no Name or is itself a test. The file's name without
    // its last suffix then stands in: pump.v2.xml gives pump.v2.
    if (procedure && procedure->m_name.isEmpty()) procedure->m_name = QFileInfo(path).completeBaseName();
    return procedure;
}

std::optional<Procedure> Procedure::fromXml(const QByteArray& xml, const QString& source, QString& problem,
                                           Results results)
{
    const ComPtr<XmlDocument> document = make<XmlDocument>();
    // Checked before parsing, so that a file of nothing but white space is called empty and not
    // malformed.
    if (xml.trimmed().isEmpty()) {
        problem = QStringLiteral("the procedure %1 is empty").arg(source);
        return std::nullopt;
    }
    if (FAILED(document->loadUtf8(std::string_view(xml.constData(), static_cast<std::size_t>(xml.size()))))) {
        problem = QStringLiteral("the procedure %1 is not XML").arg(source);
        return std::nullopt;
    }
    ComPtr<IXmlElement> root;
    if (FAILED(document->get_DocumentElement(root.put())) || !root) {
        problem = QStringLiteral("the procedure %1 is empty").arg(source);
        return std::nullopt;
    }
    Procedure procedure;
    // Grows in step with `records`: each push to one needs a push to the other, as the loop below
    // uses one index for both.
    std::vector<ComPtr<IXmlElement>> stored;
    // The run's record of each stored element, the one after it; null where there is none.
    std::vector<ComPtr<IXmlElement>> records;
    // A file may hold a single test or sequence as its root, without a procedure around it; no run
    // record can follow it then.
    if (isStoredElement(fwxml::nameOf(root.get()))) {
        stored.push_back(root);
        records.emplace_back();
    } else {
        procedure.m_name = QString::fromStdU16String(fwxml::attribute(root.get(), u"Name").value_or(u""));
        for (ComPtr<IXmlElement>& child : fwxml::childElements(root.get())) {
            if (isStoredElement(fwxml::nameOf(child.get()))) {
                stored.push_back(std::move(child));
                records.emplace_back();
            } else if (fwxml::nameOf(child.get()) == kRunRecord && !stored.empty()) {
                // The record belongs to the last stored element before it. One that comes before
                // any element is ignored, and of two in a row the later one counts. Children with
                // other names are passed over.
                records.back() = std::move(child);
            }
        }
    }
    const ComPtr<LoadLog> log = make<LoadLog>();
    for (std::size_t index = 0; index < stored.size(); ++index) {
        // A results file performed again keeps neither its results nor the run's record of them.
        if (results == Results::Dropped) dropResults(stored[index].get());
        // An element that cannot be made is left out and loading goes on, so positions in
        // m_elements may differ from those in `stored`. The results have to be dropped before this
        // call, because the loader reads the stored form.
        if (ComPtr<ITestElement> made = ElementLoader::create(stored[index].get(), log.get())) {
            if (records[index] && results != Results::Dropped)
                readRunRecord(records[index].get(), made.get(), procedure.m_causes);
            procedure.m_elements.push_back(std::move(made));
        }
    }
    // These are kept on success too, so a caller can tell a procedure that loaded in part from one
    // that loaded whole.
    for (const std::u16string& message : log->messages()) procedure.m_problems.append(QString::fromStdU16String(message));
    for (const LoadLog::Unloaded& element : log->unloaded()) procedure.m_unloadable.append(unloadedLine(element));
    if (procedure.m_elements.empty()) {
        problem = stored.empty() ? QStringLiteral("the procedure %1 holds no test").arg(source)
                                 : QStringLiteral("the procedure %1: no test could be loaded (%2)")
                                       .arg(source, procedure.m_unloadable.join(QStringLiteral("; ")));
        // The hint depends on this wording in the loader's log; if the message changes there, this
        // text has to follow.
        if (procedure.m_problems.join(u' ').contains(QStringLiteral("the plug-in is not available")))
            problem += QStringLiteral("; is its plug-in registered (velmo plugin register LIBRARY)?");
        return std::nullopt;
    }
    return procedure;
}

namespace {

// Collects what pugixml prints, which may come in several pieces, in a string that must outlive
// the writer.
class TextWriter final : public pugi::xml_writer {
public:
    explicit TextWriter(std::string& out) : m_out(out) {}
    void write(const void* data, std::size_t size) override { m_out.append(static_cast<const char*>(data), size); }

private:
    std::string& m_out;
};

// `element` as the document prints it one level below its root.
std::string printedBelowTheRoot(IXmlElement* element)
{
    std::string text;
    const ComPtr<XmlElement> own = query_class<XmlElement>(element);
    if (!own) return text;
    TextWriter writer(text);
    // Depth 1 indents the element by one step of two blanks, so that it fits between the
    // separately printed root's lines. An empty text tells the caller that nothing could be
    // printed.
    own->node().print(writer, "  ", pugi::format_indent, pugi::encoding_utf8, 1);
    return text;
}

// The stored form of `element` with its results; a sequence without a result stores nothing with
// its results: its template then, so that the results hold the whole procedure.
ComPtr<IXmlElement> savedForm(ITestElement* element, IXmlDocument* document)
{
    ComPtr<IXmlElement> saved;
    // Success with a null result is the case of the sequence without results; a failure ends the
    // attempt, without trying the template.
    if (FAILED(element->Save(document, kSaveModeResults, saved.put()))) return nullptr;
    if (!saved && FAILED(element->Save(document, kSaveModeTemplate, saved.put()))) return nullptr;
    return saved;
}

} // namespace

// Any failure returns an empty array, never part of a file. `saved`, if given, keeps the printed
// text of each element between calls, so that a later call need not save and print them all again.
QByteArray Procedure::resultsXml(const RunRecord& record, SavedElements* saved) const
{
    const RunInfo& info = record.info;
    const ComPtr<XmlDocument> document = make<XmlDocument>();
    ComPtr<IXmlElement> root;
    ComPtr<IXmlElement> run;
    if (FAILED(document->CreateElement(Bstr(u"Procedure").get(), root.put())) ||
        FAILED(document->CreateElement(Bstr(u"Run").get(), run.put())))
        return {};
    setAttribute(root.get(), u"Name", m_name);
    // A value the run does not have is written as an empty attribute, such as DeviceId for a
    // device that is not registered.
    const std::pair<std::u16string_view, QString> runAttributes[] = {
        {u"Id", info.id},
        {u"Device", info.device.identification},
        {u"DeviceId", info.device.registered ? info.device.registered->id : QString()},
        {u"Standards", info.standards.join(QStringLiteral("; "))},
        {u"Editions", info.editions.join(QStringLiteral("; "))},
        {u"Operator", info.operatorMode},
        {u"Technician", info.technician},
        {u"Station", info.station},
        {u"Started", isoTime(info.started)},
        {u"Finished", isoTime(info.finished)},
        {u"State", info.state},
        {u"TesterType", info.testerType},
        {u"SerialNumber", info.serialNumber},
        {u"Firmware", info.firmware},
        {u"Calibration", info.calibration},
    };
    for (const auto& [name, value] : runAttributes) setAttribute(run.get(), name, value);
    // With Run inside it, the root is printed with an end tag of its own; an empty root would be
    // closed in its start tag, and the test for the end below would fail.
    if (FAILED(root->AppendChild(run.as<IXmlNode>().get()))) return {};
    if (FAILED(document->setDocumentElement(root.get()))) return {};
    // The root with the run's description, printed as the whole document is: the elements go
    // between it and the root's end, each printed one level below the root.
    std::string text = document->xml();
    const std::string end = "</Procedure>\n";
    // Elements can be put in only if the text ends exactly so; with any other layout it gives up.
    if (!text.ends_with(end)) return {};
    text.resize(text.size() - end.size());
    // One place for each element; texts already there are kept.
    if (saved) saved->texts.resize(m_elements.size());
    for (std::size_t index = 0; index < m_elements.size(); ++index) {
        std::string fresh;
        std::string& element = saved ? saved->texts[index] : fresh;
        // A text kept from an earlier call is used as it stands. Results that changed since then
        // show only if the caller emptied that element's text first.
        if (element.empty()) {
            const ComPtr<IXmlElement> form = savedForm(m_elements[index].get(), document.get());
            if (!form) return {};
            element = printedBelowTheRoot(form.get());
            if (element.empty()) return {};
        }
        text += element;
        // The record may cover fewer elements than the procedure has; those beyond it are written
        // without one. A run record is made anew in each call, not kept in `saved`, and goes right
        // after its element, where fromXml looks for it.
        if (index < record.elements.size())
            if (const ComPtr<IXmlElement> own = runRecordOf(document.get(), record.rowsOf(index)))
                text += printedBelowTheRoot(own.get());
    }
    text += end;
    return QByteArray::fromStdString(text);
}

} // namespace workbench
