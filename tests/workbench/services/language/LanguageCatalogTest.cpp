/*
 * Checks how a LanguageCatalog turns captions of the form number::default into text: a translation
 * from a section of a .lang file if there is one, otherwise the default. The tests follow this
 * from parsing a file, with its diagnostics, through choosing language and folder by environment
 * or registry, to translating a window of widgets and comparing the shipped German file with the
 * English one. LanguageFileTest supplies a temporary folder and a scoped environment;
 * WarningCapture redirects Qt's messages into a static list, so one capture may live at a time.
 */
#include "workbench/services/language/LanguageCatalog.h"

#include "ScopedEnvironment.h"

#include "platform/registry/RegistryStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <string_view>

using workbench::LanguageCatalog;

namespace {

const QString vorn = QStringLiteral("VORN");

void writeFile(const QString& path, QByteArrayView content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content.data(), content.size());
}

// Collects the warnings written while it lives.
class WarningCapture {
public:
    WarningCapture()
    {
        // Emptied before the handler goes in, because the list is static and still holds the
        // warnings of the last capture.
        messages().clear();
        previous_ = qInstallMessageHandler(&WarningCapture::handle);
    }
    ~WarningCapture() { qInstallMessageHandler(previous_); }
    const QStringList& warnings() const { return messages(); }

private:
    static QStringList& messages()
    {
        static QStringList list;
        return list;
    }
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        // Messages of other types are dropped while the capture lives, since the previous handler
        // is not called.
        if (type == QtWarningMsg) messages().append(message);
    }
    QtMessageHandler previous_ = nullptr;
};

class LanguageFileTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // Writing the same name again replaces the content, which the loop over malformed files relies
    // on.
    QString write(const QString& name, QByteArrayView content)
    {
        const QString path = folder.filePath(name);
        writeFile(path, content);
        return path;
    }

    // Members are destroyed in reverse order, so the environment goes before the folder that its
    // variables point to.
    QTemporaryDir folder;
    ScopedEnvironment environment;
};

// The doubled percent signs are literal: the marker in the file is %%1. Key 102 has an empty
// translation, which differs from a key that is absent, and entry 103 ends in a carriage return
// that must go while the spaces around the text stay.
constexpr std::string_view fixture = "; a comment\n"
                                     "# another comment\n"
                                     "[VORN]\n"
                                     "100=Übersetzt\n"
                                     "20805=Prüfung %%1 von %%2.\n"
                                     "101=Erst %%2, dann %%1\n"
                                     "102=\n"
                                     "103=  Leerzeichen bleiben  \r\n"
                                     "\n"
                                     "[OTHER]\n"
                                     "100=Anderer Abschnitt\n";

struct TextCase {
    const char* name;
    const char* section;
    const char* key;
    QStringList arguments;
    const char* expected;
};

// Text that is not a key comes back as it is, markers included; a key is digits that fit 32 bits
// followed by two colons. Arguments go in by a single pass: with %%2 and B, "%%1 von %%2" becomes
// "%%2 von B", the inserted marker staying as text. In "%%%1" the first sign is plain and the
// remaining %%1 is replaced, giving "%x". Markers count from 1, so %%0 is left alone.
const TextCase textCases[] = {
    {"translated", "VORN", "100::Translated", {}, "Übersetzt"},
    {"default when untranslated", "VORN", "999::Default text", {}, "Default text"},
    {"default in an unknown section", "NOPE", "100::Translated", {}, "Translated"},
    {"section chooses the text", "OTHER", "100::Translated", {}, "Anderer Abschnitt"},
    {"two arguments", "VORN", "20805::Test %%1 of %%2.", {"A", "B"}, "Prüfung A von B."},
    {"missing argument keeps its marker", "VORN", "20805::Test %%1 of %%2.", {"A"}, "Prüfung A von %%2."},
    {"no arguments keep both markers", "VORN", "20805::Test %%1 of %%2.", {}, "Prüfung %%1 von %%2."},
    {"markers in any order", "VORN", "101::x", {"eins", "zwei"}, "Erst zwei, dann eins"},
    {"arguments are not substituted again", "VORN", "20805::x", {"%%2", "B"}, "Prüfung %%2 von B."},
    {"default text takes arguments", "VORN", "998::%%1 and %%2", {"a"}, "a and %%2"},
    {"surplus arguments are ignored", "VORN", "998::%%1", {"a", "b", "c"}, "a"},
    {"percent signs that are no marker", "VORN", "998::100% %%0 %%%1", {"x"}, "100% %%0 %x"},
    {"empty translation", "VORN", "102::Not empty", {}, ""},
    {"translation kept exactly", "VORN", "103::x", {}, "  Leerzeichen bleiben  "},
    {"empty default", "VORN", "555::", {}, ""},
    {"default text holding ::", "VORN", "556::a::b", {}, "a::b"},
    {"not a key: plain text", "VORN", "Plain text %%1", {"x"}, "Plain text %%1"},
    {"not a key: no number", "VORN", "::Default", {}, "::Default"},
    {"not a key: letters in number", "VORN", "12a::Default", {}, "12a::Default"},
    {"not a key: sign", "VORN", "+100::Default", {}, "+100::Default"},
    {"not a key: single colon", "VORN", "100:Default", {}, "100:Default"},
    {"not a key: beyond 32 bits", "VORN", "99999999999::Default", {}, "99999999999::Default"},
    {"not a key: empty", "VORN", "", {}, ""},
};

TEST_F(LanguageFileTest, TextFollowsTheKeyRules)
{
    const LanguageCatalog catalog = LanguageCatalog::fromFile(write("de.lang", fixture), "de");
    EXPECT_TRUE(catalog.diagnostics().isEmpty()) << catalog.diagnostics().join('\n').toStdString();
    for (const TextCase& c : textCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(catalog.text(c.section, QString::fromUtf8(c.key), c.arguments).toStdString(), c.expected);
    }
}

TEST(LanguageCatalog, EnglishGivesTheDefaultTexts)
{
    const LanguageCatalog english;
    EXPECT_EQ(english.code(), "en");
    EXPECT_EQ(english.text(vorn, u"20000::VORN Safety Tester"), "VORN Safety Tester");
    EXPECT_EQ(english.text(vorn, u"20805::Test  %%1 %%2.", {"A", "B"}), "Test  A B.");
    EXPECT_EQ(english.text(vorn, u"no key"), "no key");
}

// line counts from 1 and tells where the first bad line of content stands.
struct MalformedCatalogCase {
    const char* name;
    const char* content;
    int line;
};

// Each content holds the good entries 1=OK and 2=Zwei, placed before, after or around the bad
// line, so that a parser that stops at the error or discards the section is caught. In the UTF-8
// case C3 announces a second byte in the range 80 to BF, but 28 is an opening parenthesis.
const MalformedCatalogCase malformedCases[] = {
    {"text without number", "[VORN]\n1=OK\nGarbage line\n2=Zwei\n", 3},
    {"key that is not a number", "[VORN]\n1=OK\nabc=def\n2=Zwei\n", 3},
    {"negative number", "[VORN]\n-1=minus\n1=OK\n2=Zwei\n", 2},
    {"unclosed section", "[VORN]\n1=OK\n2=Zwei\n[OTHER\n", 4},
    {"empty section name", "[VORN]\n1=OK\n2=Zwei\n[]\n", 4},
    {"key before any section", "0=vorher\n[VORN]\n1=OK\n2=Zwei\n", 1},
    {"invalid UTF-8", "[VORN]\n1=OK\n2=Zwei\n3=\xC3\x28\n", 4},
    {"several bad lines, first one named", "[VORN]\n1=OK\nbad\nworse\n2=Zwei\n", 3},
};

TEST_F(LanguageFileTest, MalformedFileIsReportedOnceWithFileAndLineAndTheGoodLinesStay)
{
    for (const MalformedCatalogCase& c : malformedCases) {
        SCOPED_TRACE(c.name);
        const QString path = write("bad.lang", c.content);
        // Set up before the load so that a warning written while parsing is caught; its scope ends
        // with the round, so the next file starts with an empty list.
        WarningCapture capture;
        const LanguageCatalog catalog = LanguageCatalog::fromFile(path, "de");
        // Asked three times because a lookup must not repeat the warning, of which exactly one is
        // expected below.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(catalog.text(vorn, u"2::Two"), "Zwei");
        EXPECT_EQ(catalog.text(vorn, u"1::One"), "OK");
        ASSERT_EQ(catalog.diagnostics().size(), 1);
        const QString expected = QStringLiteral("%1:%2:").arg(path).arg(c.line);
        EXPECT_TRUE(catalog.diagnostics().front().startsWith(expected)) << catalog.diagnostics().front().toStdString();
        ASSERT_EQ(capture.warnings().size(), 1);
        EXPECT_EQ(capture.warnings().front(), catalog.diagnostics().front());
    }
}

TEST_F(LanguageFileTest, ByteOrderMarkAndWindowsLineEndsAreAccepted)
{
    // If the byte order mark were left on, the first line would not start with a bracket and the
    // entries would belong to no section.
    const LanguageCatalog catalog =
        LanguageCatalog::fromFile(write("de.lang", "\xEF\xBB\xBF[VORN]\r\n1=OK\r\n2=Zwei\r\n"), "de");
    EXPECT_TRUE(catalog.diagnostics().isEmpty());
    EXPECT_EQ(catalog.text(vorn, u"2::Two"), "Zwei");
    EXPECT_EQ(catalog.numbers(vorn), (std::vector<std::uint32_t>{1, 2}));
}

TEST_F(LanguageFileTest, LanguageComesFromTheEnvironmentAndItsFolder)
{
    write("de.lang", fixture);
    environment.set("VELMO_LANG_DIR", folder.path().toLocal8Bit());
    environment.set("VELMO_LANGUAGE", "de");
    EXPECT_EQ(LanguageCatalog::languageFolder(), folder.path());
    const LanguageCatalog catalog = LanguageCatalog::current();
    EXPECT_EQ(catalog.code(), "de");
    EXPECT_EQ(catalog.text(vorn, u"100::Translated"), "Übersetzt");
}

TEST_F(LanguageFileTest, LanguageComesFromTheRegistryWhenTheEnvironmentIsSilent)
{
    write("fr.lang", "[VORN]\n100=Traduit\n");
    environment.set("VELMO_LANG_DIR", folder.path().toLocal8Bit());
    // The store is a file in the temporary folder, so the value set below is the one the catalogue
    // finds, and it goes away with the folder.
    environment.set("VELMO_REGISTRY", folder.filePath("registry.sqlite3").toLocal8Bit());
    environment.unset("VELMO_LANGUAGE");
    EXPECT_EQ(LanguageCatalog::currentLanguageCode(), "en");

    registry::RegistryStore store;
    // The choice is not cached: the same call gives en before this value is stored and fr after
    // it.
    store.setValue("HKEY_CURRENT_USER\\Software\\Tarvo\\velmo", "Language", std::string("fr"));
    EXPECT_EQ(LanguageCatalog::currentLanguageCode(), "fr");
    EXPECT_EQ(LanguageCatalog::current().text(vorn, u"100::Translated"), "Traduit");

    environment.set("VELMO_LANGUAGE", "en");
    EXPECT_EQ(LanguageCatalog::currentLanguageCode(), "en");

    // A number where a language code belongs is no choice.
    environment.unset("VELMO_LANGUAGE");
    store.setValue("HKEY_CURRENT_USER\\Software\\Tarvo\\velmo", "Language", std::int32_t{7});
    EXPECT_EQ(LanguageCatalog::currentLanguageCode(), "en");
}

TEST_F(LanguageFileTest, DamagedRegistryStoreLeavesEnglishWithAWarning)
{
    // Reading the store fails here instead of just finding no value; the language must still
    // resolve, and the warning must name the file.
    const QString store = write("registry.sqlite3", "this is no registry store, just text that is long enough");
    environment.set("VELMO_REGISTRY", store.toLocal8Bit());
    environment.unset("VELMO_LANGUAGE");
    WarningCapture capture;
    EXPECT_EQ(LanguageCatalog::currentLanguageCode(), "en");
    ASSERT_EQ(capture.warnings().size(), 1);
    EXPECT_TRUE(capture.warnings().front().contains(store)) << capture.warnings().front().toStdString();
}

TEST_F(LanguageFileTest, UnusableChoiceFallsBackToEnglishWithADiagnostic)
{
    // A code is part of a file name: one that climbs out of the folder must not load that file.
    ASSERT_TRUE(QDir(folder.path()).mkdir("lang"));
    write("outside.lang", "[VORN]\n100=Draußen\n");
    const QString langFolder = folder.filePath("lang");

    // From the folder lang, ../outside would lead to outside.lang, which exists with a text for
    // key 100. So a path that slipped through would show as Draußen, not just as a missing file.
    // The second code takes the same way behind a valid-looking beginning, the empty one names no
    // language, and xx is well formed but has no file.
    const struct {
        const char* code;
        const char* diagnosticPart;
    } cases[] = {
        {"../outside", "not usable"},
        {"de/../../outside", "not usable"},
        {"", "not usable"},
        {"xx", "not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        WarningCapture capture;
        const LanguageCatalog catalog = LanguageCatalog::fromFolder(langFolder, c.code);
        EXPECT_EQ(catalog.code(), "en");
        EXPECT_EQ(catalog.text(vorn, u"100::Translated"), "Translated");
        ASSERT_EQ(catalog.diagnostics().size(), 1);
        EXPECT_TRUE(catalog.diagnostics().front().contains(c.diagnosticPart));
        EXPECT_EQ(capture.warnings().size(), 1);
    }
    // English needs no file.
    EXPECT_TRUE(LanguageCatalog::fromFolder(langFolder, "en").diagnostics().isEmpty());
}

TEST(LanguageCatalog, GermanRunThroughTheEnvironmentFindsTheShippedFile)
{
    ScopedEnvironment environment;
    environment.unset("VELMO_LANG_DIR");
    environment.set("VELMO_LANGUAGE", "de");
    // Uninstalled, the files come from the source tree, whatever the working folder.
    EXPECT_EQ(LanguageCatalog::languageFolder(), QStringLiteral(VELMO_SOURCE_LANG_DIR));
    const LanguageCatalog german = LanguageCatalog::current();
    EXPECT_EQ(german.code(), "de");
    EXPECT_TRUE(german.diagnostics().isEmpty()) << german.diagnostics().join('\n').toStdString();
    EXPECT_EQ(german.text(vorn, u"20000::VORN Safety Tester"), "VORN-Sicherheitsprüfgerät");
    // The default passed here is English, so the German result must come from the file; the
    // arguments land at the markers of the German sentence and the double space is kept.
    EXPECT_EQ(german.text(vorn, u"20805::The connected VORN does not support the test  %%1 %%2. The test will be "
                                u"recorded as Not Applicable.",
                          {"Schutzleiter", "Leitung 1"}),
              "Das angeschlossene VORN unterstützt die Prüfung  Schutzleiter Leitung 1 nicht. Die Prüfung wird als "
              "„Nicht anwendbar“ erfasst.");
}

// Sorted because a translation may use the markers in another order: "%%2, %%1" and "%%1 of %%2"
// both give %%1, %%2. Repeats are kept, so a marker used twice in one language and once in the
// other differs.
QStringList markers(const QString& text)
{
    QStringList found;
    for (const auto& match : QRegularExpression(QStringLiteral("%%[1-9]")).globalMatch(text)) found.append(match.captured());
    found.sort();
    return found;
}

TEST(LanguageCatalog, GermanFileTranslatesEveryKeyOfTheEnglishFile)
{
    const QString folder = QStringLiteral(VELMO_SOURCE_LANG_DIR);
    const LanguageCatalog english = LanguageCatalog::fromFolder(folder, "en");
    const LanguageCatalog german = LanguageCatalog::fromFolder(folder, "de");
    EXPECT_TRUE(english.diagnostics().isEmpty());
    EXPECT_TRUE(german.diagnostics().isEmpty());
    // Guards the comparisons below: with two empty files they would pass without checking
    // anything.
    ASSERT_GE(english.numbers(vorn).size(), 60u);
    EXPECT_EQ(german.numbers(vorn), english.numbers(vorn));
    // Texts that German writes as English does: "&OK", and the catalogue's parameters and units.
    const std::vector<std::uint32_t> sameInBoth = {1, 21201, 21202, 21203, 21301, 21302, 21303, 21304, 21305, 21306, 21307};
    for (std::uint32_t number : english.numbers(vorn)) {
        SCOPED_TRACE(number);
        const QString en = english.translation(vorn, number).value_or(QString());
        const QString de = german.translation(vorn, number).value_or(QString());
        EXPECT_FALSE(de.trimmed().isEmpty());
        // Text equal to the English is taken as untranslated unless the number is listed above, so
        // a new entry that is rightly the same in both languages has to be added there.
        if (std::find(sameInBoth.begin(), sameInBoth.end(), number) == sameInBoth.end()) {
            EXPECT_NE(de, en) << en.toStdString();
        }
        EXPECT_EQ(markers(de), markers(en));
        // Counts the single ampersands, which mark access keys in Qt, while a doubled one is a
        // literal ampersand. For "R&&D &Test" that is 3 - 2 * 1 = 1, the same as for "&OK" with 1
        // - 0.
        EXPECT_EQ(de.count(u'&') - 2 * de.count(QStringLiteral("&&")), en.count(u'&') - 2 * en.count(QStringLiteral("&&")))
            << "access keys differ";
    }
}

// A small window with one of each kind of caption.
class CalibrationWindow : public QWidget {
public:
    // Sets the captions as keys, with a few plain texts among them as a control. The combo box and
    // line edit sit inside the group box, so translating just the direct children of the window
    // would miss them.
    CalibrationWindow()
    {
        setWindowTitle("20550::VORN Calibration");
        auto* layout = new QVBoxLayout(this);
        type = new QLabel("20312::MTI Type:", this);
        plain = new QLabel("Not a key", this);
        calibrate = new QPushButton("20553::Ca&librate", this);
        calibrate->setToolTip("20554::Start test lead calibration");
        skip = new QCheckBox("20773::Enable skip button in test guide", this);
        group = new QGroupBox("20790::General Test Settings", this);
        auto* inner = new QVBoxLayout(group);
        assign = new QComboBox(group);
        assign->addItems({"20702::No values", "20703::All values", "20704::Maximum value", "Plain entry"});
        inner->addWidget(assign);
        serial = new QLineEdit(group);
        serial->setPlaceholderText("20313::Serial number:");
        inner->addWidget(serial);
        tabs = new QTabWidget(this);
        tabs->addTab(new QWidget, "462::MTI Data");
        tabs->setTabToolTip(0, "462::MTI data");
        leads = new QTreeWidget(this);
        leads->setHeaderLabels({"20785::All Leads", "231::Value"});
        // A child below a top-level item, so the translation has to descend the tree; the 12 in
        // its second column is data, not a key.
        auto* all = new QTreeWidgetItem(leads, QStringList{"20785::All Leads"});
        new QTreeWidgetItem(all, QStringList{"20774::Lead 1", "12"});
        limits = new QTableWidget(1, 2, this);
        limits->setHorizontalHeaderLabels({"232::High limit", "233::Low limit"});
        limits->setVerticalHeaderLabels({"234::Unit"});
        values = new QListWidget(this);
        values->addItems({"20704::Maximum value", "20705::Minimum value"});
        for (QWidget* w : std::initializer_list<QWidget*>{type, plain, calibrate, skip, group, tabs, leads, limits, values})
            layout->addWidget(w);
    }

    // Plain pointers without a delete: Qt's parent and child tree owns the widgets and destroys
    // them with the window.
    QLabel* type;
    QLabel* plain;
    QPushButton* calibrate;
    QCheckBox* skip;
    QGroupBox* group;
    QComboBox* assign;
    QLineEdit* serial;
    QTabWidget* tabs;
    QTreeWidget* leads;
    QTableWidget* limits;
    QListWidget* values;
};

TEST(LanguageCatalog, TranslatesEveryCaptionOfAWindow)
{
    const LanguageCatalog german = LanguageCatalog::fromFolder(QStringLiteral(VELMO_SOURCE_LANG_DIR), "de");
    CalibrationWindow window;
    german.translateWidgets(vorn, &window);

    EXPECT_EQ(window.windowTitle(), "VORN-Kalibrierung");
    EXPECT_EQ(window.type->text(), "MTI-Typ:");
    EXPECT_EQ(window.plain->text(), "Not a key");
    EXPECT_EQ(window.calibrate->text(), "&Kalibrieren");
    EXPECT_EQ(window.calibrate->toolTip(), "Kalibrierung der Prüfleitung starten");
    EXPECT_EQ(window.skip->text(), "Schaltfläche „Überspringen“ im Testführer anbieten");
    EXPECT_EQ(window.group->title(), "Allgemeine Prüfeinstellungen");
    EXPECT_EQ(window.assign->itemText(0), "Keine Werte");
    EXPECT_EQ(window.assign->itemText(2), "Höchstwert");
    EXPECT_EQ(window.assign->itemText(3), "Plain entry");
    EXPECT_EQ(window.serial->placeholderText(), "Seriennummer:");
    EXPECT_EQ(window.tabs->tabText(0), "MTI-Daten");
    // Label and tooltip share the number 462 and differ just in the case of their defaults, so
    // both get the same German text.
    EXPECT_EQ(window.tabs->tabToolTip(0), "MTI-Daten");
    EXPECT_EQ(window.leads->headerItem()->text(1), "Wert");
    EXPECT_EQ(window.leads->topLevelItem(0)->text(0), "Alle Leitungen");
    EXPECT_EQ(window.leads->topLevelItem(0)->child(0)->text(0), "Leitung 1");
    EXPECT_EQ(window.leads->topLevelItem(0)->child(0)->text(1), "12");
    EXPECT_EQ(window.limits->horizontalHeaderItem(0)->text(), "Obergrenze");
    EXPECT_EQ(window.limits->horizontalHeaderItem(1)->text(), "Untergrenze");
    EXPECT_EQ(window.limits->verticalHeaderItem(0)->text(), "Einheit");
    EXPECT_EQ(window.values->item(1)->text(), "Tiefstwert");
}

TEST(LanguageCatalog, EnglishWindowLosesItsKeyNumbers)
{
    CalibrationWindow window;
    LanguageCatalog().translateWidgets(vorn, &window);
    EXPECT_EQ(window.windowTitle(), "VORN Calibration");
    EXPECT_EQ(window.calibrate->text(), "Ca&librate");
    EXPECT_EQ(window.assign->itemText(1), "All values");
    EXPECT_EQ(window.limits->verticalHeaderItem(0)->text(), "Unit");
    // Translating again changes nothing.
    LanguageCatalog().translateWidgets(vorn, &window);
    // The first pass removed 20312:: and what is left is no key, so the second returns it
    // unchanged.
    EXPECT_EQ(window.type->text(), "MTI Type:");
    // A null window must be tolerated; the call just has to return.
    LanguageCatalog().translateWidgets(vorn, nullptr);
}

} // namespace
