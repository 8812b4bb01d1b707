/*
 * Holds the rules for a device's fields and the mapping between stored names and members. Text
 * enters through setField, which checks it, brings it to its stored form and assigns it last, so a
 * refused text leaves the record unchanged. field is the way back to text, and check sends each
 * field through both to test a record whose members were filled directly. fieldNames, field and
 * setField each list the names, so a new field has to be added to all three.
 */
#include "workbench/history/DeviceRecord.h"

#include "workbench/history/HistoryError.h"
#include "workbench/services/xml/StoredText.h"

#include <array>

namespace workbench::history {

namespace {

constexpr std::array kProtectionClasses{u"I", u"II", u"IP"};
constexpr std::array kAppliedParts{u"none", u"B", u"BF", u"CF"};

// Returns the entry of `allowed` that equals the text in any letter case, so "bf" is stored as
// "BF". Whole strings are compared, so "I" does not match "II". An empty text passes, as the value
// for not recorded.
template <std::size_t N>
QString spelled(const QString& name, const QString& text, const std::array<const char16_t*, N>& allowed)
{
    if (text.isEmpty()) return text;
    for (const char16_t* value : allowed)
        if (text.compare(QString::fromUtf16(value), Qt::CaseInsensitive) == 0) return QString::fromUtf16(value);
    QStringList names;
    for (const char16_t* value : allowed) names.append(QString::fromUtf16(value));
    refuse(QStringLiteral("%1 \"%2\" is none of %3").arg(name, text.left(40), names.join(QStringLiteral(", "))));
}

// The checks common to all fields. With multiLine, used for notes, the XML check is followed by a
// scan for control characters other than tab and line breaks.
void checkText(const QString& name, const QString& text, bool multiLine)
{
    const std::u16string_view view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
    const std::optional<StoredText::Fault> fault = multiLine ? StoredText::xmlFault(view) : StoredText::lineFault(view);
    if (fault) refuse(QStringLiteral("%1 holds %2").arg(name, QString::fromStdString(StoredText::describe(*fault))));
    if (multiLine) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            // Covers the controls below 0x20, DEL and the range 0x80 to 0x9F. A DEL as the third
            // character is reported as U+007F at position 3: the code is padded to four digits and
            // positions count from 1.
            if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0x7F || (c >= 0x80 && c < 0xA0))
                refuse(QStringLiteral("%1 holds the control character U+%2 at position %3")
                           .arg(name, QString::number(c, 16).toUpper().rightJustified(4, u'0'))
                           .arg(i + 1));
        }
    }
    // Sizes are in UTF-16 units, so a character outside the basic plane counts as two; the limit
    // is 1048576.
    if (text.size() > DeviceRecord::kMaxFieldLength)
        refuse(QStringLiteral("%1 is longer than %2 characters").arg(name).arg(DeviceRecord::kMaxFieldLength));
}

} // namespace

const QStringList& DeviceRecord::fieldNames()
{
    static const QStringList names{QStringLiteral("id"),           QStringLiteral("serial_number"),
                                   QStringLiteral("manufacturer"), QStringLiteral("model"),
                                   QStringLiteral("type"),         QStringLiteral("location"),
                                   QStringLiteral("owner"),        QStringLiteral("protection_class"),
                                   QStringLiteral("applied_part"), QStringLiteral("interval_months"),
                                   QStringLiteral("procedure"),    QStringLiteral("notes")};
    return names;
}

bool DeviceRecord::isField(const QString& name) { return fieldNames().contains(name); }

QString DeviceRecord::field(const QString& name) const
{
    if (name == u"id") return id;
    if (name == u"serial_number") return serialNumber;
    if (name == u"manufacturer") return manufacturer;
    if (name == u"model") return model;
    if (name == u"type") return type;
    if (name == u"location") return location;
    if (name == u"owner") return owner;
    if (name == u"protection_class") return protectionClass;
    if (name == u"applied_part") return appliedPart;
    if (name == u"interval_months") return QString::number(intervalMonths);
    if (name == u"procedure") return procedure;
    if (name == u"notes") return notes;
    // An unknown name gives an empty string here, whereas setField refuses it.
    return {};
}

void DeviceRecord::setField(const QString& name, const QString& text)
{
    // Runs before the name is looked at, so the rules for single fields below can assume text
    // without forbidden characters.
    checkText(name, text, name == u"notes");
    if (name == u"id") {
        if (text.isEmpty()) refuse(QStringLiteral("the device's id is empty"));
        if (text.size() > kMaxIdLength) refuse(QStringLiteral("id is longer than %1 characters").arg(kMaxIdLength));
        if (text.trimmed() != text) refuse(QStringLiteral("id \"%1\" begins or ends with a blank").arg(text));
        // trimmed() has caught tabs at the ends; this catches one inside, which would shift the
        // columns of the tab-separated lists.
        if (text.contains(u'\t')) refuse(QStringLiteral("id holds a tab"));
        id = text;
    } else if (name == u"serial_number") serialNumber = text;
    else if (name == u"manufacturer") manufacturer = text;
    else if (name == u"model") model = text;
    else if (name == u"type") type = text;
    else if (name == u"location") location = text;
    else if (name == u"owner") owner = text;
    else if (name == u"protection_class") protectionClass = spelled(name, text, kProtectionClasses);
    else if (name == u"applied_part") appliedPart = spelled(name, text, kAppliedParts);
    else if (name == u"interval_months") {
        bool ok = false;
        // ok stays false for an empty text, which is why the range check is skipped for it and the
        // default of 24 is taken. "1" and "240" are accepted; "0", "241" and "abc" are refused.
        const int months = text.isEmpty() ? kDefaultIntervalMonths : text.toInt(&ok);
        if (!text.isEmpty() && (!ok || months < 1 || months > kMaxIntervalMonths))
            refuse(QStringLiteral("interval_months \"%1\" is not a number of months from 1 to %2").arg(text.left(40)).arg(kMaxIntervalMonths));
        intervalMonths = months;
    } else if (name == u"procedure") procedure = text;
    else if (name == u"notes") notes = text;
    else refuse(QStringLiteral("\"%1\" is not a field of a device (%2)").arg(name.left(40), fieldNames().join(QStringLiteral(", "))));
}

void DeviceRecord::check() const
{
    // Works on a throwaway copy, so the record itself is not altered. An interval of 0 assigned
    // directly becomes "0" and is refused, as is an empty id. referenceRun is not among the names
    // and is not checked.
    DeviceRecord copy;
    for (const QString& name : fieldNames()) copy.setField(name, field(name));
}

} // namespace workbench::history
