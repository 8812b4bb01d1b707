/*
 * Loads the families of standards from the standards file and brings them to the tests of a run,
 * walking down through containers to the single tests. A test's ID selects its family, and the
 * device's kind selects the limits within each of the family's standards. From there one path adds
 * standards a test does not hold, one only reports limits that are lacking, and one tightens
 * limits the test already has. Tests are named in the messages by their position in the tree, such
 * as 2.1, and their ID.
 */
#include "workbench/run/StandardsLibrary.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/ComObject.h"
#include "platform/automation/Errors.h"
#include "workbench/framework/FrameworkXml.h"
#include "workbench/framework/Standard.h"
#include "workbench/services/xml/XmlDocument.h"

#include <string_view>

namespace workbench {

namespace {

// Empty for an element that is no container. The container counts its members from 1, and a member
// it does not hand out is left out.
std::vector<ComPtr<ITestElement>> membersOf(ITestElement* element)
{
    std::vector<ComPtr<ITestElement>> members;
    const ComPtr<ITestContainer> container = ComPtr<ITestElement>(element).as<ITestContainer>();
    LONG count = 0;
    if (!container || FAILED(container->get_Count(&count))) return members;
    for (LONG index = 1; index <= count; ++index) {
        ComPtr<ITestElement> member;
        if (SUCCEEDED(container->get_item(index, member.put())) && member) members.push_back(std::move(member));
    }
    return members;
}

bool isContainer(ITestElement* element)
{
    return static_cast<bool>(ComPtr<ITestElement>(element).as<ITestContainer>());
}

// `limits` is handed back as well, because a null result has two meanings: without limit data
// nothing can be stored, while with it a collection can still be loaded into it.
ComPtr<IStandardCollection> standardsOf(ITestElement* element, ComPtr<ILimitData>& limits)
{
    ComPtr<IStandardCollection> standards;
    if (FAILED(element->get_Limits(limits.put())) || !limits || FAILED(limits->get_Standards(standards.put())))
        standards.reset();
    return standards;
}

// The test's own standard of these names, as the host made it; null when it holds none.
ComPtr<Standard> ownStandard(IStandardCollection* standards, const std::u16string& alphaName,
                             const std::u16string& completeName)
{
    if (!standards) return nullptr;
    ComPtr<IStandard> found;
    if (FAILED(standards->Find(0, Bstr(alphaName).get(), Bstr(completeName).get(), found.put())) || !found)
        return nullptr;
    // The implementing class is needed, since the limits are read and tightened through Standard
    // and not through the interface.
    return query_class<Standard>(found.get());
}

// An entry of the key with neither a high nor a low does not count, and a null standard bounds
// nothing.
bool boundsKey(const Standard* standard, std::u16string_view key)
{
    if (!standard) return false;
    for (const ComPtr<Limit>& limit : standard->limits())
        if (limit->key() == key && limit->setsBound()) return true;
    return false;
}

// Both names must match. The pointer refers into the family and is valid only as long as the
// library is.
const StandardLimits* familyStandard(const StandardsLibrary::Family& family, const RunStandards::Named& named)
{
    for (const StandardLimits& standard : family.standards)
        if (standard.named().isNamed(named.alphaName.toStdU16String(), named.completeName.toStdU16String())) return &standard;
    return nullptr;
}

QString positionText(const QString& position, LONG testId)
{
    return QStringLiteral("element %1 (TestID %2)").arg(position).arg(testId);
}

// An ID that cannot be read counts as 0, which belongs to no family unless the TestIDs cover 0.
LONG testIdOf(ITestElement* element)
{
    LONG id = 0;
    if (FAILED(element->get_TestID(&id))) return 0;
    return id;
}

} // namespace

// The tests whose own limit one standard's limit for the device made stricter.
struct StandardsLibrary::Tightened {
    QString standard;
    QString limit;
    // Positions with IDs, such as "element 2.1 (TestID 7)", so that one line can name all tests
    // the same limit was applied to.
    QStringList elements;
};

// Children with other names are skipped, but a single faulty standard refuses the whole file, so a
// run never works with part of its limits.
std::optional<StandardsLibrary> StandardsLibrary::load(const QString& path, QString& problem)
{
    const ComPtr<XmlDocument> document = make<XmlDocument>();
    ComPtr<IXmlElement> root;
    if (FAILED(document->loadFile(path)) || FAILED(document->get_DocumentElement(root.put())) || !root) {
        problem = QStringLiteral("the standards file %1 cannot be read as XML").arg(path);
        return std::nullopt;
    }
    StandardsLibrary library;
    // Kept beyond loading, because fillLimits() saves standards into elements of this document.
    library.m_document = document;
    for (const ComPtr<IXmlElement>& child : fwxml::childElements(root.get())) {
        if (fwxml::nameOf(child.get()) != u"Standards") continue;
        Family family;
        family.name = QString::fromStdU16String(fwxml::attribute(child.get(), u"Family").value_or(u""));
        family.testIds = QString::fromStdU16String(fwxml::attribute(child.get(), u"TestIDs").value_or(u""));
        for (const ComPtr<IXmlElement>& stored : fwxml::childElements(child.get())) {
            if (fwxml::nameOf(stored.get()) != u"Standard") continue;
            QString fault;
            std::optional<StandardLimits> standard = StandardLimits::read(stored.get(), fault);
            if (!standard) {
                problem = QStringLiteral("the standards file %1, family \"%2\": %3").arg(path, family.name, fault);
                return std::nullopt;
            }
            family.standards.push_back(std::move(*standard));
        }
        library.m_families.push_back(std::move(family));
    }
    return library;
}

// The list holds single IDs and ranges with both ends included: "5 10-12" names 5, 10, 11 and 12.
// Parts such as "5-", "-5" or "1-2-3" match nothing, and neither does a reversed range such as
// "12-10".
bool StandardsLibrary::namesTest(const QString& testIds, LONG testId)
{
    for (const QString& part : testIds.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList bounds = part.split(u'-');
        bool firstOk = false;
        bool lastOk = false;
        const long first = bounds.value(0).toLong(&firstOk);
        const long last = bounds.size() == 2 ? bounds[1].toLong(&lastOk) : first;
        if (firstOk && (bounds.size() == 1 || lastOk) && first <= testId && testId <= last) return true;
    }
    return false;
}

// Families are tried in file order, so the first one wins where ranges overlap.
const StandardsLibrary::Family* StandardsLibrary::familyOf(LONG testId) const
{
    for (const Family& family : m_families)
        if (namesTest(family.testIds, testId)) return &family;
    return nullptr;
}

// The limits are worked out anew for each call, and `strictest` is told of each choice, so that it
// can be reported where an unknown class or part led to the strictest limit.
ComPtr<StandardCollection> StandardsLibrary::standardsFor(const Family& family, const DeviceKind& kind, StrictestLimits& strictest)
{
    const ComPtr<StandardCollection> standards = make<StandardCollection>();
    for (const StandardLimits& standard : family.standards) {
        const StandardLimits::Choice choice = standard.choose(kind);
        strictest.note(family.name, choice);
        standards->add(choice.standard);
    }
    return standards;
}

void StandardsLibrary::fillLimits(ITestElement* element, const DeviceKind& kind, StrictestLimits& strictest) const
{
    if (!element) return;
    // Limits belong to the single tests; those of a container itself are not touched.
    if (isContainer(element)) {
        for (const ComPtr<ITestElement>& member : membersOf(element)) fillLimits(member.get(), kind, strictest);
        return;
    }
    const Family* family = familyOf(testIdOf(element));
    if (!family) return;
    ComPtr<ILimitData> limits;
    const ComPtr<IStandardCollection> own = standardsOf(element, limits);
    if (!limits) return;
    const ComPtr<StandardCollection> given = standardsFor(*family, kind, strictest);
    // Without a collection there is nothing to add to, so the whole family is saved as XML and
    // loaded into the test's limit data.
    if (!own) {
        ComPtr<IXmlElement> stored;
        if (SUCCEEDED(given->Save(m_document.get(), stored.put())) && stored) ignore_failure(limits->Load(stored.get(), nullptr));
        return;
    }
    // A standard the test already holds under both names keeps its own limits here; only
    // applyDeviceLimits() makes them stricter.
    for (const ComPtr<Standard>& standard : given->standards())
        if (!ownStandard(own.get(), standard->alphaName(), standard->completeName())) ignore_failure(own->Add(standard.get()));
}

// Changes nothing in the tests and returns one line for each pair of test and chosen standard that
// lacks a limit.
QStringList StandardsLibrary::missingLimits(const std::vector<ComPtr<ITestElement>>& elements,
                                            const QList<RunStandards::Named>& chosen, const DeviceKind& kind) const
{
    QStringList lines;
    for (std::size_t index = 0; index < elements.size(); ++index)
        checkElement(elements[index].get(), QString::number(index + 1), chosen, kind, lines);
    return lines;
}

void StandardsLibrary::checkElement(ITestElement* element, const QString& position, const QList<RunStandards::Named>& chosen,
                                    const DeviceKind& kind, QStringList& lines) const
{
    if (isContainer(element)) {
        const std::vector<ComPtr<ITestElement>> members = membersOf(element);
        // The number within the container is appended after a point: the first member of element 2
        // is 2.1.
        for (std::size_t index = 0; index < members.size(); ++index)
            checkElement(members[index].get(), position + u'.' + QString::number(index + 1), chosen, kind, lines);
        return;
    }
    const LONG testId = testIdOf(element);
    const Family* family = familyOf(testId);
    if (!family) return;
    ComPtr<ILimitData> limits;
    const ComPtr<IStandardCollection> own = standardsOf(element, limits);
    for (const RunStandards::Named& named : chosen) {
        const StandardLimits* standard = familyStandard(*family, named);
        if (!standard) continue;
        const ComPtr<Standard> given = standard->choose(kind).standard;
        const ComPtr<Standard> held = ownStandard(own.get(), given->alphaName(), given->completeName());
        // Only the presence of a limit counts, not its value. A test without the standard lacks
        // each bounding limit, yet several lacking keys still give one line.
        bool lacking = false;
        for (const ComPtr<Limit>& limit : given->limits())
            if (limit->setsBound() && !boundsKey(held.get(), limit->key())) lacking = true;
        if (lacking)
            lines.append(QStringLiteral("%1 holds no limit of \"%2\", which the standards file gives its family \"%3\"")
                             .arg(positionText(position, testId), named.alphaName, family->name));
    }
}

// Changes the standards the tests hold at the time of the call. The lines can be written only
// after the whole walk, when each group has all its tests.
QStringList StandardsLibrary::applyDeviceLimits(const std::vector<ComPtr<ITestElement>>& elements,
                                                const QList<RunStandards::Named>& chosen, const DeviceKind& kind,
                                                StrictestLimits& strictest) const
{
    std::vector<Tightened> tightened;
    for (std::size_t index = 0; index < elements.size(); ++index)
        tightenElement(elements[index].get(), QString::number(index + 1), chosen, kind, strictest, tightened);
    QStringList lines;
    for (const Tightened& group : tightened)
        lines.append(QStringLiteral("the limit of \"%1\" for this device, %2, is stricter than the own limit of %3: judged by it")
                         .arg(group.standard, group.limit, group.elements.join(QStringLiteral(", "))));
    return lines;
}

void StandardsLibrary::tightenElement(ITestElement* element, const QString& position, const QList<RunStandards::Named>& chosen,
                                      const DeviceKind& kind, StrictestLimits& strictest, std::vector<Tightened>& tightened) const
{
    if (isContainer(element)) {
        const std::vector<ComPtr<ITestElement>> members = membersOf(element);
        for (std::size_t index = 0; index < members.size(); ++index)
            tightenElement(members[index].get(), position + u'.' + QString::number(index + 1), chosen, kind, strictest, tightened);
        return;
    }
    const LONG testId = testIdOf(element);
    const Family* family = familyOf(testId);
    if (!family) return;
    ComPtr<ILimitData> limits;
    const ComPtr<IStandardCollection> own = standardsOf(element, limits);
    for (const RunStandards::Named& named : chosen) {
        const StandardLimits* standard = familyStandard(*family, named);
        // Limits that are the same for all devices do not override a test's own; only a standard
        // with class entries does.
        if (!standard || !standard->dependsOnDevice()) continue;
        const StandardLimits::Choice choice = standard->choose(kind);
        strictest.note(family->name, choice);
        const ComPtr<Standard> held = ownStandard(own.get(), choice.standard->alphaName(), choice.standard->completeName());
        // A chosen standard the test does not hold is not added here.
        if (!held) continue;
        for (const ComPtr<Limit>& limit : choice.standard->limits()) {
            // The order matters: tighten() changes the held standard, and would add an entry even
            // for a limit that sets no bound. A held limit that is already as strict gives no
            // message.
            if (!limit->setsBound() || !StandardLimits::tighten(*held, *limit)) continue;
            const QString shown = StandardLimits::shown(*limit);
            // Tests are grouped by standard and by the limit as shown. If two tests with own highs
            // of 100 and 200 uA both get 50 uA, they share the line "at most 50 uA".
            auto group = std::find_if(tightened.begin(), tightened.end(),
                                      [&](const Tightened& t) { return t.standard == named.alphaName && t.limit == shown; });
            // Inserting may move the vector's contents, so the iterator is taken from the
            // insertion's result.
            if (group == tightened.end()) group = tightened.insert(tightened.end(), Tightened{named.alphaName, shown, {}});
            group->elements.append(positionText(position, testId));
        }
    }
}

} // namespace workbench
