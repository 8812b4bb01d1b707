/*
 * Reads one stored standard with its device-dependent limits, and works out which limits a given
 * kind of device gets. Reading splits the element into the ordinary standard and a list of class
 * entries whose words are already checked and normalised. Choosing then resolves each key for each
 * class and part the device could have, and merges the results into their tightest pair. The same
 * merging lets a standard already held by a test be made stricter, but never more lenient.
 */
#include "workbench/run/StandardLimits.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Errors.h"
#include "workbench/framework/FrameworkXml.h"
#include "workbench/services/errors/LoadLog.h"

#include <algorithm>

namespace workbench {

namespace {

constexpr char16_t kClassLimitElement[] = u"ClassLimit";

// The limits of some entries taken together: their tightest pair. `any` tells an entry without
// either limit from no entry at all.
struct Bounds {
    std::optional<float> high;
    std::optional<float> low;
    bool any = false;

    // The lower high and the higher low win: highs of 5000 and 50 give 50, lows of 200 and 207
    // give 207. A side the new limit leaves open keeps what was there.
    void tighten(const Limit& limit)
    {
        any = true;
        if (limit.high()) high = high ? std::min(*high, *limit.high()) : *limit.high();
        if (limit.low()) low = low ? std::max(*low, *limit.low()) : *limit.low();
    }
    void tighten(const Bounds& other)
    {
        any = any || other.any;
        if (other.high) high = high ? std::min(*high, *other.high) : *other.high;
        if (other.low) low = low ? std::max(*low, *other.low) : *other.low;
    }
    // The comparison includes `any`, so an entry without limits is not equal to having no entry.
    bool operator==(const Bounds&) const = default;
};

QString quoted(const std::u16string& text) { return u'"' + QString::fromStdU16String(text) + u'"'; }

// The values an attribute lists, each in its own spelling; nothing for an empty attribute, which is
// how a missing one reads.
std::optional<QStringList> listed(IXmlElement* element, std::u16string_view attribute, const QStringList& allowed,
                                  const char* what, const QString& standard, QString& problem)
{
    // Words are split at blanks, and repeated blanks yield no empty words.
    const QStringList words = QString::fromStdU16String(fwxml::attribute(element, attribute).value_or(u""))
                                  .split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) return std::nullopt;
    QStringList values;
    for (const QString& word : words) {
        const auto spelled = std::find_if(allowed.begin(), allowed.end(),
                                          [&](const QString& value) { return word.compare(value, Qt::CaseInsensitive) == 0; });
        if (spelled == allowed.end()) {
            problem = QStringLiteral("a ClassLimit of %1 names the %2 \"%3\", which is none of %4")
                          .arg(standard, QString::fromLatin1(what), word.left(40), allowed.join(QStringLiteral(", ")));
            return std::nullopt;
        }
        // The list's own spelling is stored, not the file's, because choose() compares classes and
        // parts case-sensitively.
        values.append(*spelled);
    }
    return values;
}

// Each key once, in order of first appearance, the defaults before the class entries. This is also
// the order of the entries in a chosen standard.
std::vector<std::u16string> keysOf(const Standard& defaults, const std::vector<ComPtr<Limit>>& classLimits)
{
    std::vector<std::u16string> keys;
    const auto note = [&](const Limit& limit) {
        if (std::find(keys.begin(), keys.end(), limit.key()) == keys.end()) keys.push_back(limit.key());
    };
    for (const ComPtr<Limit>& limit : defaults.limits()) note(*limit);
    for (const ComPtr<Limit>& limit : classLimits) note(*limit);
    return keys;
}

} // namespace

std::optional<StandardLimits> StandardLimits::read(IXmlElement* element, QString& problem)
{
    StandardLimits read;
    // The limits for every device read as the host's collection reads them.
    read.m_defaults = Standard::load(element, nullptr);
    const QString standard = quoted(read.m_defaults->alphaName());
    for (const ComPtr<IXmlElement>& child : fwxml::childElements(element)) {
        if (fwxml::nameOf(child.get()) != kClassLimitElement) continue;
        ClassLimit entry;
        QString fault;
        const std::optional<QStringList> classes =
            listed(child.get(), u"Class", DeviceKind::protectionClasses(), "protection class", standard, fault);
        const std::optional<QStringList> parts =
            listed(child.get(), u"AppliedPart", DeviceKind::appliedParts(), "applied part", standard, fault);
        // listed() returns nothing both for an absent attribute and for an unknown word. Only the
        // fault text tells them apart, so it must be checked before the next test.
        if (!fault.isEmpty()) {
            problem = fault;
            return std::nullopt;
        }
        if (!classes && !parts) {
            problem = QStringLiteral("a ClassLimit of %1 names neither a Class nor an AppliedPart").arg(standard);
            return std::nullopt;
        }
        // Limit::load reports bad values to the log instead of failing, so one message is enough
        // to refuse the standard.
        const ComPtr<LoadLog> log = make<LoadLog>();
        entry.limit = Limit::load(child.get(), log.get());
        if (!log->messages().empty()) {
            problem = QStringLiteral("a ClassLimit of %1: %2").arg(standard, QString::fromStdU16String(log->messages().front()));
            return std::nullopt;
        }
        // An absent attribute becomes an empty list, which choose() takes as any class or any
        // part.
        entry.classes = classes.value_or(QStringList());
        entry.parts = parts.value_or(QStringList());
        read.m_classLimits.push_back(std::move(entry));
    }
    return read;
}

StandardLimits::Choice StandardLimits::choose(const DeviceKind& kind) const
{
    Choice choice;
    // Without class entries the kind has no influence, and the merging into one entry a key is
    // skipped.
    if (!dependsOnDevice()) {
        choice.standard = m_defaults->clone();
        return choice;
    }
    choice.standard = make<Standard>(m_defaults->alphaName(), m_defaults->completeName(), m_defaults->flags());
    // An unknown class or part is replaced by all its possible values; a known one leaves a list
    // of one.
    const QStringList classes = kind.protectionClass.isEmpty() ? DeviceKind::protectionClasses() : QStringList{kind.protectionClass};
    const QStringList parts = kind.appliedPart.isEmpty() ? DeviceKind::appliedParts() : QStringList{kind.appliedPart};
    std::vector<ComPtr<Limit>> classLimits;
    for (const ClassLimit& entry : m_classLimits) classLimits.push_back(entry.limit);

    for (const std::u16string& key : keysOf(*m_defaults, classLimits)) {
        // What each kind the device could be gets, by class and part.
        std::vector<std::vector<Bounds>> byKind(static_cast<std::size_t>(classes.size()),
                                                std::vector<Bounds>(static_cast<std::size_t>(parts.size())));
        for (qsizetype c = 0; c < classes.size(); ++c) {
            for (qsizetype p = 0; p < parts.size(); ++p) {
                Bounds& bounds = byKind[static_cast<std::size_t>(c)][static_cast<std::size_t>(p)];
                // 0 while no class entry has matched, 1 for an entry naming a class or a part, 2
                // for one naming both.
                int mostSpecific = 0;
                for (const ClassLimit& entry : m_classLimits) {
                    if (entry.limit->key() != key) continue;
                    if (!entry.classes.isEmpty() && !entry.classes.contains(classes[c])) continue;
                    if (!entry.parts.isEmpty() && !entry.parts.contains(parts[p])) continue;
                    const int specific = int(!entry.classes.isEmpty()) + int(!entry.parts.isEmpty());
                    if (specific > mostSpecific) bounds = {};
                    if (specific >= mostSpecific) {
                        mostSpecific = specific;
                        bounds.tighten(*entry.limit);
                    }
                }
                // A matching class entry replaces the defaults instead of being combined with
                // them, so it may also be more lenient than they are.
                if (mostSpecific > 0) continue;
                for (const ComPtr<Limit>& limit : m_defaults->limits())
                    if (limit->key() == key) bounds.tighten(*limit);
            }
        }
        // With a default of 5000 and an entry of 50 for CF, an unknown part gives 50 for CF and
        // 5000 for the others: the result is 50 and strictestOfParts is set.
        Bounds strictest;
        for (std::size_t c = 0; c < byKind.size(); ++c) {
            for (std::size_t p = 0; p < byKind[c].size(); ++p) {
                strictest.tighten(byKind[c][p]);
                // Comparing with the first class (below, the first part) finds any difference
                // along that axis. A known class leaves a single row, so its flag stays false.
                if (!(byKind[c][p] == byKind[0][p])) choice.strictestOfClasses = true;
                if (!(byKind[c][p] == byKind[c][0])) choice.strictestOfParts = true;
            }
        }
        // The key occurs only in entries for other kinds of device, so this device gets no entry
        // for it.
        if (!strictest.any) continue;
        // The first unit that is not empty counts, looked for in the defaults before the class
        // entries.
        std::u16string unit;
        for (const ComPtr<Limit>& limit : m_defaults->limits())
            if (unit.empty() && limit->key() == key) unit = limit->unit();
        for (const ComPtr<Limit>& limit : classLimits)
            if (unit.empty() && limit->key() == key) unit = limit->unit();
        choice.standard->addLimit(make<Limit>(key, unit, strictest.high, strictest.low));
    }
    return choice;
}

bool StandardLimits::tighten(Standard& held, const Limit& limit)
{
    Bounds current;
    Limit* first = nullptr;
    for (const ComPtr<Limit>& entry : held.limits()) {
        if (entry->key() != limit.key()) continue;
        current.tighten(*entry);
        if (!first) first = entry.get();
    }
    Bounds wanted = current;
    wanted.tighten(limit);
    // The held entries are already at least as strict on both sides, so nothing is written.
    if (wanted == current) return false;
    if (!first) {
        // A copy is added, so that later changes to the held standard do not reach the caller's
        // limit.
        held.addLimit(limit.clone());
        return true;
    }
    // Rewriting the first entry is enough, because entries of one key act as their tightest pair.
    // Held highs of 100 and 80 with a limit of 50 become 50 and 80, which act as 50.
    ignore_failure(first->Initialize(Bstr(first->key()).get(), Bstr(first->unit()).get(), Bstr(Limit::limitText(wanted.high)).get(),
                                     Bstr(Limit::limitText(wanted.low)).get()));
    return true;
}

QString StandardLimits::shown(const Limit& limit)
{
    const auto number = [](std::optional<float> value) { return QString::fromStdU16String(Limit::limitText(value)); };
    // The blank belongs to the unit, so a limit without a unit ends right after its number.
    const QString unit = limit.unit().empty() ? QString() : u' ' + QString::fromStdU16String(limit.unit());
    if (limit.high() && limit.low()) return QStringLiteral("%1 to %2%3").arg(number(limit.low()), number(limit.high()), unit);
    if (limit.high()) return QStringLiteral("at most %1%2").arg(number(limit.high()), unit);
    if (limit.low()) return QStringLiteral("at least %1%2").arg(number(limit.low()), unit);
    return {};
}

} // namespace workbench
