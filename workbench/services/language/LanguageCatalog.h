// The texts of one user-interface language and the rules that turn a language key into the text
// shown.
//
// A language key is a number, "::" and the default text ("20000::VORN Safety Tester"). Its text is
// the translation of that number in the asked section of the current language, or the default text
// when the language has none; "%%1" to "%%9" in it take the arguments, a marker without an argument
// stays as it is. A text that is not a key is returned unchanged.
//
// Languages are files "<code>.lang" in the language folder, UTF-8, INI style:
//     ; comment (also "#")
//     [VORN]
//     20000=VORN-Sicherheitsprüfgerät
// The text is everything after the first "=", exactly (a trailing CR is dropped). A line that is
// none of blank, comment, "[section]" or "number=text" is malformed: the file is reported once, with
// its path and the first bad line, and every malformed line is skipped; the good lines are used.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

class QWidget;

namespace workbench {

class LanguageCatalog {
public:
    // English: every key gives its default text.
    LanguageCatalog() = default;

    // The current language, read from the language folder: see currentLanguageCode().
    static LanguageCatalog current();
    // The language `code` from `folder`; a missing file or an unusable code gives English and a
    // diagnostic ("en" without a file is plain English, no diagnostic).
    static LanguageCatalog fromFolder(const QString& folder, const QString& code);
    // One language file, parsed as described above.
    static LanguageCatalog fromFile(const QString& path, const QString& code);

    // $VELMO_LANG_DIR, else lang/ of the data folder (InstallLayout).
    static QString languageFolder();
    // $VELMO_LANGUAGE, else the text of the registry value "Language" under
    // HKEY_CURRENT_USER\Software\Tarvo\velmo, else "en".
    static QString currentLanguageCode();
    // Language codes name a file, so only letters, digits, "-" and "_" are accepted ("de", "pt_BR").
    static bool isValidCode(QStringView code);

    // The number and default text of a key; nothing when `text` is not a key.
    struct Key {
        std::uint32_t number;
        QStringView defaultText;
    };
    static std::optional<Key> parseKey(QStringView text);
    // Replaces "%%n" (n = 1..9) by arguments[n-1] in one pass; markers without argument stay.
    static QString substitute(QStringView text, const QStringList& arguments);

    QString code() const { return code_; }
    QString text(const QString& section, QStringView key, const QStringList& arguments = {}) const;
    // The translation of `number` in `section`, if this language has one.
    std::optional<QString> translation(const QString& section, std::uint32_t number) const;
    // The numbers this language translates in `section`, ascending.
    std::vector<std::uint32_t> numbers(const QString& section) const;
    // Replaces every caption, title, tooltip and list entry below and including `root` that is a
    // key by its text.
    void translateWidgets(const QString& section, QWidget* root) const;

    // Problems found while loading; each was also written to the warning log once.
    const QStringList& diagnostics() const { return diagnostics_; }

private:
    void parse(const QByteArray& content, const QString& path);
    void report(const QString& message);

    QString code_ = QStringLiteral("en");
    QHash<QString, QHash<std::uint32_t, QString>> sections_;
    QStringList diagnostics_;
};

} // namespace workbench
