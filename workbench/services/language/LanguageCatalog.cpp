/*
 * Looks up numbered texts by section and puts them in place of captions written as "12::Open", a
 * number and a default text. fromFolder() and fromFile() build a catalog, and parse() fills
 * sections_ from the language file; the lookups and translateWidgets() then only read it. A
 * missing or unreadable file does not stop the caller: the catalog stays empty and the default
 * text inside each key is shown. Problems go through report(), which both keeps and logs them.
 */
#include "workbench/services/language/LanguageCatalog.h"

#include "platform/registry/RegistryStore.h"
#include "workbench/services/files/InputFile.h"
#include "workbench/services/files/InstallLayout.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStringDecoder>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBox>
#include <QTreeWidget>
#include <QWidget>
#include <QtGlobal>

#include <algorithm>
#include <exception>
#include <string>
#include <variant>

namespace workbench {

namespace {

const QString englishCode = QStringLiteral("en");

// Takes plain ASCII digits only; toUInt() alone would also accept a leading plus sign. Empty input
// and values above 4294967295 give nullopt, and "007" is the same number as "7".
std::optional<std::uint32_t> parseNumber(QStringView digits)
{
    if (digits.isEmpty()) return std::nullopt;
    for (QChar c : digits)
        if (c < u'0' || c > u'9') return std::nullopt;
    bool ok = false;
    const uint value = digits.toUInt(&ok);
    if (!ok) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

QString environmentText(const char* name)
{
    // An unset variable and one holding only blanks both come back empty, so callers treat them
    // alike.
    return qEnvironmentVariable(name).trimmed();
}

// The user's choice as the host's options store it. A text value only; a store that cannot be read
// leaves the choice to the default, with a warning naming the file.
std::optional<QString> registryLanguage()
{
    try {
        const registry::RegistryStore store;
        const auto value = store.value("HKEY_CURRENT_USER\\Software\\Tarvo\\velmo", "Language");
        if (!value) return std::nullopt;
        if (const auto* text = std::get_if<std::string>(&*value)) return QString::fromStdString(*text);
    } catch (const std::exception& error) {
        qWarning("language choice not read: %s", error.what());
    }
    return std::nullopt;
}

// Applies `translate` to one text property and writes it back only when it changed, so that
// widgets whose texts are no keys see no property change at all.
template <class Get, class Set, class Translate>
void translateProperty(Get get, Set set, const Translate& translate)
{
    const QString before = get();
    const QString after = translate(before);
    if (after != before) set(after);
}

// Translates the item in every column and then its children, depth first, so the recursion goes as
// deep as the tree.
template <class Translate>
void translateTreeItem(QTreeWidgetItem* item, const Translate& translate)
{
    for (int column = 0; column < item->columnCount(); ++column) {
        translateProperty([&] { return item->text(column); },
                          [&](const QString& t) { item->setText(column, t); }, translate);
        translateProperty([&] { return item->toolTip(column); },
                          [&](const QString& t) { item->setToolTip(column, t); }, translate);
    }
    for (int child = 0; child < item->childCount(); ++child) translateTreeItem(item->child(child), translate);
}

// Translates header captions only; the cells of the table are left alone. A column or row whose
// header was never given an item yields null and is skipped.
template <class Translate>
void translateTableHeader(QTableWidget* table, const Translate& translate)
{
    const auto each = [&](QTableWidgetItem* item) {
        if (!item) return;
        translateProperty([&] { return item->text(); }, [&](const QString& t) { item->setText(t); }, translate);
        translateProperty([&] { return item->toolTip(); }, [&](const QString& t) { item->setToolTip(t); },
                          translate);
    };
    for (int column = 0; column < table->columnCount(); ++column) each(table->horizontalHeaderItem(column));
    for (int row = 0; row < table->rowCount(); ++row) each(table->verticalHeaderItem(row));
}

// Translates the captions of this one widget; its child widgets are the caller's task. Items of
// lists, trees, combo boxes and tab bars are no widgets, so a search for child widgets would not
// find them and they are handled here with their owner. A QTabWidget needs no case of its own,
// because its QTabBar is a child widget.
template <class Translate>
void translateOneWidget(QWidget* widget, const Translate& translate)
{
    translateProperty([&] { return widget->windowTitle(); }, [&](const QString& t) { widget->setWindowTitle(t); },
                      translate);
    translateProperty([&] { return widget->toolTip(); }, [&](const QString& t) { widget->setToolTip(t); },
                      translate);
    translateProperty([&] { return widget->statusTip(); }, [&](const QString& t) { widget->setStatusTip(t); },
                      translate);
    for (QAction* action : widget->actions()) {
        // The text goes first because QAction::toolTip() falls back to it when no tool tip was
        // set. Read afterwards, the fallback is already translated and is not written back as a
        // fixed tool tip.
        translateProperty([&] { return action->text(); }, [&](const QString& t) { action->setText(t); }, translate);
        translateProperty([&] { return action->toolTip(); }, [&](const QString& t) { action->setToolTip(t); },
                          translate);
    }
    if (auto* label = qobject_cast<QLabel*>(widget))
        translateProperty([&] { return label->text(); }, [&](const QString& t) { label->setText(t); }, translate);
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        translateProperty([&] { return button->text(); }, [&](const QString& t) { button->setText(t); }, translate);
    if (auto* group = qobject_cast<QGroupBox*>(widget))
        translateProperty([&] { return group->title(); }, [&](const QString& t) { group->setTitle(t); }, translate);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        translateProperty([&] { return edit->placeholderText(); },
                          [&](const QString& t) { edit->setPlaceholderText(t); }, translate);
    if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
        for (int i = 0; i < tabs->count(); ++i) {
            translateProperty([&] { return tabs->tabText(i); }, [&](const QString& t) { tabs->setTabText(i, t); },
                              translate);
            translateProperty([&] { return tabs->tabToolTip(i); },
                              [&](const QString& t) { tabs->setTabToolTip(i, t); }, translate);
        }
    }
    if (auto* box = qobject_cast<QToolBox*>(widget)) {
        for (int i = 0; i < box->count(); ++i) {
            translateProperty([&] { return box->itemText(i); }, [&](const QString& t) { box->setItemText(i, t); },
                              translate);
            translateProperty([&] { return box->itemToolTip(i); },
                              [&](const QString& t) { box->setItemToolTip(i, t); }, translate);
        }
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        for (int i = 0; i < combo->count(); ++i)
            translateProperty([&] { return combo->itemText(i); }, [&](const QString& t) { combo->setItemText(i, t); },
                              translate);
    }
    if (auto* list = qobject_cast<QListWidget*>(widget)) {
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            translateProperty([&] { return item->text(); }, [&](const QString& t) { item->setText(t); }, translate);
            translateProperty([&] { return item->toolTip(); }, [&](const QString& t) { item->setToolTip(t); },
                              translate);
        }
    }
    if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
        // The header is an item of its own and does not appear among the top-level items.
        if (QTreeWidgetItem* header = tree->headerItem()) translateTreeItem(header, translate);
        for (int i = 0; i < tree->topLevelItemCount(); ++i) translateTreeItem(tree->topLevelItem(i), translate);
    }
    if (auto* table = qobject_cast<QTableWidget*>(widget)) translateTableHeader(table, translate);
}

} // namespace

// Splits at the first "::", so the default text may contain further ones: "12::a::b" is number 12
// with "a::b". A missing separator, nothing before it or anything but digits there means that the
// text is no key. "12::" is a key with an empty default text.
std::optional<LanguageCatalog::Key> LanguageCatalog::parseKey(QStringView text)
{
    const qsizetype separator = text.indexOf(u"::");
    if (separator <= 0) return std::nullopt;
    const auto number = parseNumber(text.first(separator));
    if (!number) return std::nullopt;
    return Key{*number, text.sliced(separator + 2)};
}

// Replaces %%1 to %%9 in a single pass. Inserted arguments are not scanned again, so an argument
// that itself contains "%%2" appears as it is. With the one argument "x", "%%1 of %%2" becomes "x
// of %%2", since a marker without an argument stays in the text. Only one digit is read: "%%10" is
// the first argument followed by "0".
QString LanguageCatalog::substitute(QStringView text, const QStringList& arguments)
{
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const bool marker = i + 2 < text.size() && text[i] == u'%' && text[i + 1] == u'%' &&
                            text[i + 2] >= u'1' && text[i + 2] <= u'9';
        if (marker) {
            const int index = text[i + 2].unicode() - u'1';
            if (index < arguments.size()) {
                result += arguments[index];
                i += 3;
                continue;
            }
        }
        // Moving on by one character lets a marker start inside a run of percent signs: "%%%1"
        // gives "%" and then the first argument.
        result += text[i];
        ++i;
    }
    return result;
}

// The code becomes a file name in fromFolder(). Without dots and slashes it cannot lead out of the
// language folder, so a new character must not be allowed here without regard to that.
bool LanguageCatalog::isValidCode(QStringView code)
{
    if (code.isEmpty() || code.size() > 32) return false;
    for (QChar c : code) {
        const bool allowed = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                             c == u'-' || c == u'_';
        if (!allowed) return false;
    }
    return true;
}

// A text that is no key comes back unchanged, markers included; translateWidgets() relies on this
// to leave ordinary captions alone. A key without a translation uses its default text with the
// same arguments.
QString LanguageCatalog::text(const QString& section, QStringView key, const QStringList& arguments) const
{
    const auto parsed = parseKey(key);
    if (!parsed) return key.toString();
    if (const auto translated = translation(section, parsed->number)) return substitute(*translated, arguments);
    return substitute(parsed->defaultText, arguments);
}

// nullopt means that there is no entry. An entry with an empty text, from a line such as "5=", is
// a translation and hides the default text.
std::optional<QString> LanguageCatalog::translation(const QString& section, std::uint32_t number) const
{
    const auto texts = sections_.constFind(section);
    if (texts == sections_.cend()) return std::nullopt;
    const auto found = texts->constFind(number);
    if (found == texts->cend()) return std::nullopt;
    return *found;
}

// The numbers come in ascending order; an unknown section gives an empty list.
std::vector<std::uint32_t> LanguageCatalog::numbers(const QString& section) const
{
    std::vector<std::uint32_t> result;
    const auto texts = sections_.constFind(section);
    if (texts != sections_.cend()) result.assign(texts->keyBegin(), texts->keyEnd());
    std::sort(result.begin(), result.end());
    return result;
}

// Overwrites the keys with their texts, so a widget is translated once: a later call with another
// catalog finds ordinary captions and normally changes nothing.
void LanguageCatalog::translateWidgets(const QString& section, QWidget* root) const
{
    if (!root) return;
    const auto translate = [&](const QString& caption) { return text(section, caption); };
    translateOneWidget(root, translate);
    // findChildren() searches all levels below the root but leaves out the root itself, which is
    // why that is translated separately.
    for (QWidget* child : root->findChildren<QWidget*>()) translateOneWidget(child, translate);
}

// The environment comes before the stored choice, and English is the last resort. The code is
// returned unchecked; fromFolder() validates it.
QString LanguageCatalog::currentLanguageCode()
{
    const QString fromEnvironment = environmentText("VELMO_LANGUAGE");
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    if (const auto stored = registryLanguage(); stored && !stored->trimmed().isEmpty()) return stored->trimmed();
    return englishCode;
}

// The environment variable replaces the standard folder entirely: a language file missing there is
// not looked for in the data folder.
QString LanguageCatalog::languageFolder()
{
    const QString fromEnvironment = environmentText("VELMO_LANG_DIR");
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    return InstallLayout::dataPath(u"lang");
}

LanguageCatalog LanguageCatalog::current()
{
    return fromFolder(languageFolder(), currentLanguageCode());
}

LanguageCatalog LanguageCatalog::fromFolder(const QString& folder, const QString& code)
{
    if (!isValidCode(code)) {
        // A catalog without entries serves as English, because text() then falls back to the
        // default text in each key.
        LanguageCatalog english;
        english.report(QStringLiteral("language code \"%1\" is not usable (letters, digits, - and _ only); "
                                      "using English")
                           .arg(code));
        return english;
    }
    const QString path = QDir(folder).filePath(code + QStringLiteral(".lang"));
    if (!QFileInfo::exists(path)) {
        LanguageCatalog english;
        // English needs no file, so its absence is not reported. An "en.lang" that does exist is
        // loaded like any other language.
        if (code != englishCode)
            english.report(QStringLiteral("%1: language file not found; using English").arg(path));
        return english;
    }
    return fromFile(path, code);
}

LanguageCatalog LanguageCatalog::fromFile(const QString& path, const QString& code)
{
    LanguageCatalog catalog;
    QString problem;
    const std::optional<QByteArray> bytes = InputFile::read(path, problem);
    if (!bytes) {
        catalog.report(QStringLiteral("cannot read the language file %1; using English").arg(problem));
        return catalog;
    }
    // Set only once the content has been read, so a catalog whose file failed keeps its initial
    // code.
    catalog.code_ = code;
    catalog.parse(*bytes, path);
    return catalog;
}

// Reads "[section]" headers and "number=text" entries; blank lines and lines starting with ";" or
// "#" are skipped. A malformed line costs only itself. A section that occurs again is continued,
// and for a repeated number the later text is the one found.
void LanguageCatalog::parse(const QByteArray& content, const QString& path)
{
    QByteArrayView rest(content);
    if (rest.startsWith("\xEF\xBB\xBF")) rest = rest.sliced(3);
    QString section;
    bool inSection = false;
    int lineNumber = 0;
    int firstBadLine = 0;
    int badLines = 0;
    // The second condition gives empty content one pass, as a single blank line. A last line
    // without a line feed empties `rest` and so ends the loop.
    while (!rest.isEmpty() || lineNumber == 0) {
        ++lineNumber;
        const qsizetype end = rest.indexOf('\n');
        QByteArrayView raw = end < 0 ? rest : rest.first(end);
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        if (raw.endsWith('\r')) raw.chop(1);

        // A new decoder for each line keeps an encoding error from marking the lines after it as
        // bad.
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString line = decoder(raw);
        const QString trimmed = line.trimmed();
        bool good = !decoder.hasError();
        if (good && !trimmed.isEmpty() && !trimmed.startsWith(u';') && !trimmed.startsWith(u'#')) {
            if (trimmed.startsWith(u'[')) {
                // "[]" is malformed, while "[ Main ]" names the section "Main".
                good = trimmed.endsWith(u']') && trimmed.size() > 2;
                if (good) {
                    section = trimmed.sliced(1, trimmed.size() - 2).trimmed();
                    inSection = true;
                }
            } else {
                // Only the number is trimmed. The text is everything after the first equals sign
                // of the untrimmed line, so "7 = a=b" stores " a=b" under 7, with its leading
                // blank.
                const qsizetype equals = line.indexOf(u'=');
                const auto number = equals < 0 ? std::nullopt : parseNumber(QStringView(line).first(equals).trimmed());
                // An entry before the first section header has no place to go and counts as
                // malformed.
                good = inSection && number.has_value();
                if (good) sections_[section].insert(*number, line.sliced(equals + 1));
            }
        }
        // The count rises only for bad lines, and the first of them sets the line number, so a
        // file yields one message however many lines are bad.
        if (!good && badLines++ == 0) firstBadLine = lineNumber;
    }
    if (badLines == 1) report(QStringLiteral("%1:%2: malformed line skipped").arg(path).arg(firstBadLine));
    if (badLines > 1)
        report(QStringLiteral("%1:%2: malformed line skipped (%3 malformed lines in this file)")
                   .arg(path)
                   .arg(firstBadLine)
                   .arg(badLines));
}

void LanguageCatalog::report(const QString& message)
{
    diagnostics_.append(message);
    // The message is passed as an argument and not as the format, since a path in it may contain
    // percent signs.
    qWarning("%s", qUtf8Printable(message));
}

} // namespace workbench
