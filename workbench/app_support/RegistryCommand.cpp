/*
 * Lists, reads, writes and deletes registry keys and values from the command line. run hands
 * dispatchRegistry to guardedCommand; the dispatcher checks the argument count and form, then the
 * key, the name and the new value, and opens the RegistryStore after all of that, so wrong
 * arguments never reach the store. Each helper then makes its store calls and returns success, or
 * leaves through failWith, which does not return. Texts are QString on the command side and UTF-8
 * std::string on the store side; utf8 and fromUtf8 convert at that border.
 */
#include "workbench/app_support/RegistryCommand.h"

#include "platform/registry/KeyPath.h"
#include "platform/registry/RegistryStore.h"
#include "workbench/app_support/CommandFailure.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace workbench {

namespace {

std::string utf8(const QString& text) { return text.toStdString(); }

// Keeps a listed name or text on one line and within its tab-separated column. The backslash is
// escaped too, so a stored backslash followed by n (shown as \\n) differs from a stored line feed
// (shown as \n). Other control characters become exactly two hex digits: 0x1B gives \x1b.
QString escaped(const std::string& text)
{
    QString out;
    for (const QChar c : fromUtf8(text)) {
        if (c == u'\\') out += QStringLiteral("\\\\");
        else if (c == u'\n') out += QStringLiteral("\\n");
        else if (c == u'\r') out += QStringLiteral("\\r");
        else if (c == u'\t') out += QStringLiteral("\\t");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F) out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
        else out += c;
    }
    return out;
}

QString shownName(const std::string& name) { return name.empty() ? QStringLiteral("(default)") : escaped(name); }

// The key as the store takes it; a malformed key is a usage error.
std::string checkedKey(const QString& key)
{
    // Checked before parsing, so that the parser and the store get a text that can be stored.
    storableText(key, QStringLiteral("the key"), RegistryCommand::usage);
    try {
        (void)registry::KeyPath::parse(utf8(key));
    } catch (const std::invalid_argument& e) {
        failWith(RegistryCommand::usage, QString::fromUtf8(e.what()));
    }
    // The parsed form is dropped: the store gets the key as the user spelled it.
    return utf8(key);
}

// Hexadecimal input is read as unsigned and keeps its 32 bits: 0xFFFFFFFF is stored as -1 and
// 0x80000000 as -2147483648. Decimal input is signed, so 4294967295 is out of range and ends as a
// usage error, as does a bare "0x".
std::int32_t dwordOf(const QString& text)
{
    bool ok = false;
    if (text.startsWith(u"0x", Qt::CaseInsensitive)) {
        const std::uint32_t bits = text.mid(2).toUInt(&ok, 16);
        if (ok && text.size() > 2) return static_cast<std::int32_t>(bits);
    } else {
        const int number = text.toInt(&ok, 10);
        if (ok) return number;
    }
    failWith(RegistryCommand::usage, QStringLiteral("\"%1\" is not a 32-bit number").arg(excerpt(text)));
}

// The text comes back unescaped, which get relies on to print the value as it is; list escapes
// texts itself.
QString valueText(const registry::Value& value)
{
    if (const auto* number = std::get_if<std::int32_t>(&value)) return QString::number(*number);
    return fromUtf8(std::get<std::string>(value));
}

int list(registry::RegistryStore& store, const std::string& key, QTextStream& output)
{
    if (!store.keyExists(key)) failWith(RegistryCommand::failure, QStringLiteral("no key \"%1\"").arg(excerpt(fromUtf8(key))));
    for (const std::string& sub : store.subKeys(key)) output << escaped(sub) << "\\\n";
    for (const std::string& name : store.valueNames(key)) {
        const std::optional<registry::Value> value = store.value(key, name);
        // A name whose value can no longer be read is left out, and the listing goes on.
        if (!value) continue;
        const bool text = std::holds_alternative<std::string>(*value);
        output << shownName(name) << '\t' << (text ? "text" : "dword") << '\t'
               << (text ? escaped(std::get<std::string>(*value)) : valueText(*value)) << '\n';
    }
    return RegistryCommand::success;
}

int get(registry::RegistryStore& store, const std::string& key, const std::string& name, QTextStream& output)
{
    const std::optional<registry::Value> value = store.value(key, name);
    if (!value)
        failWith(RegistryCommand::failure,
                 QStringLiteral("no value \"%1\" in \"%2\"").arg(excerpt(fromUtf8(name)), excerpt(fromUtf8(key))));
    output << valueText(*value) << '\n';
    return RegistryCommand::success;
}

// An absent name and an empty one differ: std::nullopt deletes the whole key, while an engaged
// empty string deletes the key's unnamed value.
int remove(registry::RegistryStore& store, const std::string& key, const std::optional<std::string>& name)
{
    if (name) {
        if (!store.deleteValue(key, *name))
            failWith(RegistryCommand::failure,
                     QStringLiteral("no value \"%1\" in \"%2\"").arg(excerpt(fromUtf8(*name)), excerpt(fromUtf8(key))));
        return RegistryCommand::success;
    }
    // Tested before deleteKey, so that a bare root is refused without asking the store to delete
    // it.
    if (registry::KeyPath::parse(key).isRoot())
        failWith(RegistryCommand::failure, QStringLiteral("the root \"%1\" cannot be deleted").arg(excerpt(fromUtf8(key))));
    if (!store.deleteKey(key)) failWith(RegistryCommand::failure, QStringLiteral("no key \"%1\"").arg(excerpt(fromUtf8(key))));
    return RegistryCommand::success;
}

int dispatchRegistry(const QStringList& arguments, QTextStream& output)
{
    // value(0) yields an empty string when there are no arguments, which matches no command and so
    // ends in the usage text.
    const QString command = arguments.value(0);
    const qsizetype count = arguments.size();
    // The later indexing rests on these counts: arguments[1] exists for every accepted command,
    // and arguments[2] to arguments[4] for set.
    const bool wellFormed = (command == u"list" && count == 2) || (command == u"get" && (count == 2 || count == 3)) ||
                            (command == u"delete" && (count == 2 || count == 3)) ||
                            (command == u"set" && count == 5 && (arguments[3] == u"--text" || arguments[3] == u"--dword"));
    if (!wellFormed) failWith(RegistryCommand::usage, RegistryCommand::usageText());

    const std::string key = checkedKey(arguments[1]);
    if (count >= 3) storableText(arguments[2], QStringLiteral("the value name"), RegistryCommand::usage);
    if (command == u"set" && arguments[3] == u"--text") storableText(arguments[4], QStringLiteral("the text"), RegistryCommand::usage);
    // Holds a value for set alone, which is why the dereference in the last store call is valid.
    const std::optional<registry::Value> newValue =
        command != u"set"            ? std::nullopt
        : arguments[3] == u"--text" ? std::optional<registry::Value>(utf8(arguments[4]))
                                     : std::optional<registry::Value>(dwordOf(arguments[4]));
    registry::RegistryStore store;
    if (command == u"list") return list(store, key, output);
    // Without a NAME, value(2) is an empty string, the name of the unnamed value.
    if (command == u"get") return get(store, key, utf8(arguments.value(2)), output);
    // The count decides, not the text: delete KEY "" has three arguments and removes the unnamed
    // value, delete KEY has two and removes the key.
    if (command == u"delete")
        return remove(store, key, count == 3 ? std::optional<std::string>(utf8(arguments[2])) : std::nullopt);
    store.setValue(key, utf8(arguments[2]), *newValue);
    return RegistryCommand::success;
}

} // namespace

QString RegistryCommand::usageText()
{
    return QStringLiteral("usage: velmo registry list KEY\n"
                          "       velmo registry get KEY [NAME]\n"
                          "       velmo registry set KEY NAME --text T | --dword N\n"
                          "       velmo registry delete KEY [NAME]\n"
                          "KEY: HKEY_LOCAL_MACHINE\\Software\\... (or HKEY_CURRENT_USER, HKEY_CLASSES_ROOT)");
}

int RegistryCommand::run(const QStringList& arguments, QTextStream& output, QTextStream& error)
{
    return guardedCommand<RegistryCommand>("registry", usageText(), output, error,
                                          [&] { return dispatchRegistry(arguments, output); });
}

} // namespace workbench
