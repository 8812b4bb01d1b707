/*
 * Turns a standards file into the collection a run is judged against. The steps feed one another:
 * readFile gathers the distinct standards of the XML tree, choose narrows them to the names asked
 * for, and collection wraps the result in host objects. The first two answer nullopt on failure
 * and write the reason to `problem`, which they leave untouched on success.
 */
#include "workbench/run/RunStandards.h"

#include "platform/automation/ComObject.h"
#include "workbench/framework/FrameworkXml.h"
#include "workbench/services/files/InstallLayout.h"
#include "workbench/services/xml/XmlDocument.h"


namespace workbench {

namespace {

QString text(const std::optional<std::u16string>& value)
{
    return value ? QString::fromStdU16String(*value) : QString();
}

// Descends through every element that is not a Standard, so the depth and the names of the
// enclosing elements do not matter. A Standard's own children are not searched.
void collect(IXmlElement* element, QList<RunStandards::Named>& found)
{
    for (const ComPtr<IXmlElement>& child : fwxml::childElements(element)) {
        if (fwxml::nameOf(child.get()) != u"Standard") {
            collect(child.get(), found);
            continue;
        }
        const RunStandards::Named named{text(fwxml::attribute(child.get(), u"AlphaName")),
                                           text(fwxml::attribute(child.get(), u"CompleteName")),
                                           text(fwxml::attribute(child.get(), u"Edition"))};
        // Both names must match for a duplicate; the edition is not compared, so the one met first
        // in the file is kept.
        const bool known = std::any_of(found.begin(), found.end(), [&](const RunStandards::Named& other) {
            return other.alphaName == named.alphaName && other.completeName == named.completeName;
        });
        if (!known) found.append(named);
    }
}

} // namespace

std::optional<QList<RunStandards::Named>> RunStandards::readFile(const QString& path, QString& problem)
{
    const ComPtr<XmlDocument> document = make<XmlDocument>();
    if (FAILED(document->loadFile(path))) {
        problem = QStringLiteral("the standards file %1 cannot be read as XML").arg(path);
        return std::nullopt;
    }
    ComPtr<IXmlElement> root;
    if (FAILED(document->get_DocumentElement(root.put())) || !root) {
        problem = QStringLiteral("the standards file %1 is empty").arg(path);
        return std::nullopt;
    }
    QList<Named> found;
    collect(root.get(), found);
    // Because of this check, a list that is returned holds at least one standard.
    if (found.isEmpty()) {
        problem = QStringLiteral("the standards file %1 holds no standard").arg(path);
        return std::nullopt;
    }
    return found;
}

std::optional<QList<RunStandards::Named>> RunStandards::choose(const QList<Named>& available,
                                                                     const QStringList& names, QString& problem)
{
    if (names.isEmpty()) return available;
    // All names are checked before anything is chosen, so one unknown name fails the whole choice
    // instead of being dropped silently.
    for (const QString& name : names) {
        const bool known = std::any_of(available.begin(), available.end(), [&](const Named& standard) {
            return standard.alphaName == name || standard.completeName == name;
        });
        if (!known) {
            problem = QStringLiteral("unknown standard \"%1\"").arg(name);
            return std::nullopt;
        }
    }
    // Walking the available standards rather than the names keeps the file's order and ignores
    // repeated names: from A, B, C the names C, A, C give A, C. One name can pick out several
    // standards that share it.
    QList<Named> chosen;
    for (const Named& standard : available)
        if (names.contains(standard.alphaName) || names.contains(standard.completeName)) chosen.append(standard);
    return chosen;
}

ComPtr<StandardCollection> RunStandards::collection(const QList<Named>& chosen)
{
    const ComPtr<StandardCollection> selected = make<StandardCollection>();
    for (const Named& standard : chosen)
        selected->add(make<Standard>(standard.alphaName.toStdU16String(), standard.completeName.toStdU16String()));
    return selected;
}

QString RunStandards::defaultFile()
{
    return InstallLayout::dataPath(u"standards.xml");
}

} // namespace workbench
