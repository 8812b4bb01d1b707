#include "workbench/run/Procedure.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/ComObject.h"
#include "platform/automation/Errors.h"
#include "workbench/framework/ElementCore.h"
#include "workbench/framework/ElementLoader.h"
#include "workbench/framework/FrameworkXml.h"
#include "workbench/run/RunInfo.h"
#include "workbench/services/InputFile.h"
#include "workbench/services/LoadLog.h"
#include "workbench/services/NativePath.h"
#include "workbench/services/XmlDocument.h"
#include "workbench/services/XmlElement.h"

#include <QFileInfo>

#include <string_view>

#include <cerrno>
#include <sys/stat.h>

namespace workbench {

namespace {

constexpr LONG saveModeTemplate = 1;
constexpr LONG saveModeResults = 3; // template and result

bool isStoredElement(std::u16string_view name)
{
    return name == u"TestElement" || name == u"Sequence";
}

void setAttribute(IXmlElement* element, std::u16string_view name, const QString& value)
{
    ignore_failure(element->put_Attribute(Bstr(name).get(), Bstr(value.toStdU16String()).get()));
}

bool isStoredNode(const pugi::xml_node& node)
{
    const std::string_view name = node.name();
    return node.type() == pugi::node_element && (name == "TestElement" || name == "Sequence");
}

// Removes the stored results of `stored` and of every stored element inside it. A loop, not a
// recursion: the stored tree may nest deeper than the loader goes.
void dropResults(IXmlElement* stored)
{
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
            const pugi::xml_node next = child.next_sibling();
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
    bool isNumber = false;
    [[maybe_unused]] const long number = testId.toLong(&isNumber);
    if (!isNumber) testId = u'"' + testId + u'"';
    return QStringLiteral("element %1 (TestID %2 of plug-in \"%3\"): %4")
        .arg(position, testId, QString::fromStdU16String(element.plugInId), QString::fromStdU16String(element.reason));
}

QString isoTime(const QDateTime& time)
{
    return time.isValid() ? time.toUTC().toString(Qt::ISODate) : QString();
}

} // namespace

std::optional<Procedure> Procedure::load(const QString& path, QString& problem, Results results)
{
    // The name's own bytes, which may be no UTF-8.
    struct stat status {};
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
    if (procedure && procedure->m_name.isEmpty()) procedure->m_name = QFileInfo(path).completeBaseName();
    return procedure;
}

std::optional<Procedure> Procedure::fromXml(const QByteArray& xml, const QString& source, QString& problem,
                                           Results results)
{
    const ComPtr<XmlDocument> document = make<XmlDocument>();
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
    std::vector<ComPtr<IXmlElement>> stored;
    if (isStoredElement(fwxml::nameOf(root.get()))) {
        stored.push_back(root);
    } else {
        procedure.m_name = QString::fromStdU16String(fwxml::attribute(root.get(), u"Name").value_or(u""));
        for (ComPtr<IXmlElement>& child : fwxml::childElements(root.get()))
            if (isStoredElement(fwxml::nameOf(child.get()))) stored.push_back(std::move(child));
    }
    const ComPtr<LoadLog> log = make<LoadLog>();
    for (const ComPtr<IXmlElement>& element : stored) {
        if (results == Results::Dropped) dropResults(element.get());
        if (ComPtr<ITestElement> made = ElementLoader::create(element.get(), log.get()))
            procedure.m_elements.push_back(std::move(made));
    }
    for (const std::u16string& message : log->messages()) procedure.m_problems.append(QString::fromStdU16String(message));
    for (const LoadLog::Unloaded& element : log->unloaded()) procedure.m_unloadable.append(unloadedLine(element));
    if (procedure.m_elements.empty()) {
        problem = stored.empty() ? QStringLiteral("the procedure %1 holds no test").arg(source)
                                 : QStringLiteral("the procedure %1: no test could be loaded (%2)")
                                       .arg(source, procedure.m_unloadable.join(QStringLiteral("; ")));
        if (procedure.m_problems.join(u' ').contains(QStringLiteral("the plug-in is not available")))
            problem += QStringLiteral("; is its plug-in registered (velmo plugin register LIBRARY)?");
        return std::nullopt;
    }
    return procedure;
}

QByteArray Procedure::resultsXml(const RunInfo& info) const
{
    const ComPtr<XmlDocument> document = make<XmlDocument>();
    ComPtr<IXmlElement> root;
    ComPtr<IXmlElement> run;
    if (FAILED(document->CreateElement(Bstr(u"Procedure").get(), root.put())) ||
        FAILED(document->CreateElement(Bstr(u"Run").get(), run.put())))
        return {};
    setAttribute(root.get(), u"Name", m_name);
    const std::pair<std::u16string_view, QString> runAttributes[] = {
        {u"Device", info.device},
        {u"Standards", info.standards.join(QStringLiteral("; "))},
        {u"Operator", info.operatorMode},
        {u"Started", isoTime(info.started)},
        {u"Finished", isoTime(info.finished)},
        {u"State", info.state},
        {u"TesterType", info.testerType},
        {u"SerialNumber", info.serialNumber},
        {u"Firmware", info.firmware},
        {u"Calibration", info.calibration},
    };
    for (const auto& [name, value] : runAttributes) setAttribute(run.get(), name, value);
    if (FAILED(root->AppendChild(run.as<IXmlNode>().get()))) return {};
    for (const ComPtr<ITestElement>& element : m_elements) {
        ComPtr<IXmlElement> saved;
        if (FAILED(element->Save(document.get(), saveModeResults, saved.put()))) return {};
        // A sequence without a result stores nothing with its results: keep its template, so that
        // the results hold the whole procedure.
        if (!saved && FAILED(element->Save(document.get(), saveModeTemplate, saved.put()))) return {};
        if (!saved) return {};
        if (FAILED(root->AppendChild(saved.as<IXmlNode>().get()))) return {};
    }
    if (FAILED(document->setDocumentElement(root.get()))) return {};
    return QByteArray::fromStdString(document->xml());
}

} // namespace workbench
