// The velmo application's plug-in commands, run as a user runs them, against a registry store of
// their own: register the library, install template data, show the catalogue, create an entry.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "SmallFileSystem.h"
#include "VelmoCommand.h"

#include "platform/automation/ComObject.h"
#include "workbench/framework/FrameworkXml.h"
#include "workbench/framework/StandardCollection.h"
#include "workbench/run/StandardsLibrary.h"
#include "workbench/services/xml/XmlDocument.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// Runs the plug-in, template, catalogue and create commands as separate processes and checks their
// exit codes, messages and written files. The runs of one test are tied together by the registry
// store in its temporary folder: registering the library and installing a template come first, and
// the catalogue and create commands build on both. Some tests write to the store or damage it
// directly to reach states the commands refuse to make. Stored limits are read back in the test's
// own process with the workbench's classes, to compare them with the standards file.
class PluginCommandsTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    // The temporary folder is also the working directory, so relative names such as "test.xml" are
    // written and looked up there. The offscreen platform lets Qt start without a display.
    CommandRun velmo(const QStringList& arguments) const
    {
        QProcessEnvironment environment = VelmoCommand::environmentIn(m_folder.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return VelmoCommand::run(arguments, environment, m_folder.path());
    }

    // The file is closed when the method returns, so a command started afterwards reads the
    // complete content. The result is the full path. A failed open is only noted, since fatal
    // assertions need a void method.
    QString writeFile(const QString& name, const QByteArray& content) const
    {
        QFile file(m_folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    }

    // A file that cannot be opened reads as empty text, which then fails the caller's check of its
    // content.
    QString readFile(const QString& name) const
    {
        QFile file(m_folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll());
    }

    // Absolute, because the command runs in another directory, where a relative build path would
    // lead nowhere. The expected messages show the same path.
    static QString library() { return QFileInfo(QStringLiteral(VELMOVORN_LIBRARY)).absoluteFilePath(); }
    static QString exampleTemplate() { return QStringLiteral(VELMO_EXAMPLES_DIR "/template-data.xml"); }

    // A failed assertion leaves only this method; the calling test goes on and fails at its own
    // checks.
    void registerAndInstall()
    {
        ASSERT_EQ(velmo({"plugin", "register", library()}).code, 0);
        ASSERT_EQ(velmo({"template", "install", exampleTemplate()}).code, 0);
    }

    QTemporaryDir m_folder;
};

TEST_F(PluginCommandsTest, TemplateInstallSaysWhatItInstalled)
{
    const CommandRun run = velmo({"template", "install", exampleTemplate()});
    ASSERT_EQ(run.code, 0) << run.error.toStdString();
    EXPECT_EQ(run.output, QStringLiteral("installed the template data of %1 (11 entries) for the plug-in's catalogue\n")
                              .arg(QFileInfo(exampleTemplate()).absoluteFilePath()));
}

TEST_F(PluginCommandsTest, RegisterListAndUnregister)
{
    // With an empty store the list prints nothing, so the line checked further down can come only
    // from the registration in between.
    EXPECT_EQ(velmo({"plugin", "list"}).output, QString());
    const CommandRun registered = velmo({"plugin", "register", library()});
    ASSERT_EQ(registered.code, 0) << registered.error.toStdString();
    EXPECT_EQ(registered.output, QStringLiteral("registered %1\n").arg(library()));

    const CommandRun listed = velmo({"plugin", "list"});
    EXPECT_EQ(listed.code, 0);
    // Four columns separated by tabs: programmatic identifier, class identifier, library path and
    // the type library's name.
    EXPECT_EQ(listed.output, QStringLiteral("velmoVORN.CVORNPlugin\t{7C6BB59C-1E13-48CD-9822-14F2F42AA8A3}\t%1\tvelmo VORN plug-in\n")
                                 .arg(library()));

    ASSERT_EQ(velmo({"plugin", "unregister", library()}).code, 0);
    EXPECT_EQ(velmo({"plugin", "list"}).output, QString());
}

TEST_F(PluginCommandsTest, RegisterRefusesWhatIsNoServer)
{
    // Code 2 stands for a wrong command line, such as two libraries or an unknown subcommand. Code
    // 1 stands for a correct command that could not be carried out, such as a library that is
    // absent or a file that exists but cannot be loaded as a server.
    const struct {
        QStringList arguments;
        int code;
        const char* message;
    } cases[] = {
        {{"plugin", "register", "no-such-library.so"}, 1, "no library"},
        {{"plugin", "register", QStringLiteral(VELMO_APP_PATH)}, 1, "cannot load"},
        {{"plugin", "register", "one.so", "two.so"}, 2, "usage: velmo plugin"},
        {{"template", "install", "one.xml", "two.xml"}, 2, "usage: velmo template"},
        {{"plugin", "install", "x"}, 2, "usage: velmo plugin"},
        {{"template", "install", "no-such-file.xml"}, 1, "cannot read"},
        {{"template", "remove"}, 2, "usage: velmo template"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const CommandRun run = velmo(c.arguments);
        EXPECT_EQ(run.code, c.code);
        EXPECT_TRUE(run.error.contains(QString::fromUtf8(c.message))) << run.error.toStdString();
    }
    // None of the refused commands may have left a registration behind.
    EXPECT_EQ(velmo({"plugin", "list"}).output, QString());
}

TEST_F(PluginCommandsTest, CatalogueShowsTheTreeWithNamesAndUnits)
{
    registerAndInstall();
    const CommandRun run = velmo({"catalogue"});
    ASSERT_EQ(run.code, 0) << run.error.toStdString();
    const QStringList lines = run.output.split(u'\n', Qt::SkipEmptyParts);
    // One title line and the 66 entries of the catalogue.
    ASSERT_EQ(lines.size(), 67);
    EXPECT_EQ(lines[0], QStringLiteral("VORN Safety Tester 2.2.2 (VORN(IN))"));
    EXPECT_EQ(lines[1], QStringLiteral("100\tsequence\tMains supply\t-"));
    // Two blanks of indentation for each level: 210 lies in sequence 100, while 1010 has four
    // because its sequence 2100 is itself a member of another. Sequences show a dash in place of a
    // unit.
    EXPECT_EQ(lines[2], QStringLiteral("  210\ttest\tMains voltage - L - N\tV"));
    EXPECT_TRUE(lines.contains(QStringLiteral("  915\ttest\tPatient leakage - mains on applied part\tuA")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  2100\tsequence\tEarth and insulation\t-")));
    EXPECT_TRUE(lines.contains(QStringLiteral("    1010\ttest\tInsulation - 500 V, mains to earth\tMOhm")));
    EXPECT_FALSE(run.output.contains(QStringLiteral("TE:"))) << "no resource names of icons";
}

TEST_F(PluginCommandsTest, CatalogueAsXmlIsTheHostsStoredForm)
{
    registerAndInstall();
    const CommandRun run = velmo({"catalogue", "--xml"});
    ASSERT_EQ(run.code, 0) << run.error.toStdString();
    EXPECT_TRUE(run.output.contains(
        QStringLiteral("<Catalogue PlugInID=\"VORN(IN)\" Name=\"VORN Safety Tester\" Version=\"2.2.2\">")));
    EXPECT_TRUE(run.output.contains(QStringLiteral("<Sequence PlugInID=\"VORN(IN)\" TestID=\"1100\" ID=\"1100\">")));
    EXPECT_TRUE(run.output.contains(QStringLiteral("<VORNConfig Options=\"7\"")))
        << "a single-lead test selects lead 1";
    // The blank after the name limits the count to opening tags of exactly this name. 53 tests and
    // 13 sequences add up to the 66 entries.
    EXPECT_EQ(run.output.count(QStringLiteral("<TestElement ")), 53);
    EXPECT_EQ(run.output.count(QStringLiteral("<Sequence ")), 13);
}

TEST_F(PluginCommandsTest, CreateStoresANewEntry)
{
    registerAndInstall();
    // The relative name ends up in the temporary folder, where readFile looks for it.
    ASSERT_EQ(velmo({"create", "610", "--out", "test.xml"}).code, 0);
    const QString test = readFile(QStringLiteral("test.xml"));
    EXPECT_TRUE(test.contains(QStringLiteral("<TestElement PlugInID=\"VORN(IN)\" TestID=\"610\" ID=\"610\">"))) << test.toStdString();
    EXPECT_TRUE(test.contains(QStringLiteral("Name=\"Earth leakage - normal condition\"")));

    ASSERT_EQ(velmo({"create", "2000", "--out", "sequence.xml"}).code, 0);
    const QString sequence = readFile(QStringLiteral("sequence.xml"));
    EXPECT_TRUE(sequence.startsWith(QStringLiteral("<?xml")));
    // The count takes in the outer sequence: 2000 itself and two sequences inside it, which
    // together hold five tests.
    EXPECT_EQ(sequence.count(QStringLiteral("<Sequence ")), 3);
    EXPECT_EQ(sequence.count(QStringLiteral("<TestElement ")), 5);

    // 611 is a proper number that the catalogue lacks, so it fails with code 1. "six" is no number
    // at all and counts as misuse, with code 2.
    const struct {
        QStringList arguments;
        int code;
        const char* message;
    } failures[] = {
        {{"create", "611", "--out", "x.xml"}, 1, "the catalogue has no entry 611"},
        {{"create", "six", "--out", "x.xml"}, 2, "is not a test identifier"},
        {{"create", "610"}, 2, "usage: velmo create"},
        {{"create", "610", "--out", "no/such/folder/x.xml"}, 1, "cannot write"},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const CommandRun run = velmo(c.arguments);
        EXPECT_EQ(run.code, c.code);
        EXPECT_TRUE(run.error.contains(QString::fromUtf8(c.message))) << run.error.toStdString();
    }
    // The refused commands named x.xml, so a file here would mean that the output was opened
    // before the request was checked.
    EXPECT_FALSE(QFileInfo::exists(m_folder.filePath(QStringLiteral("x.xml"))));
}

// Each standard with its limits, one line each: names, then key, unit, high and low of every limit.
QStringList limitLines(const workbench::StandardCollection* standards)
{
    // A null collection gives an empty list, the same result as a collection without standards.
    QStringList lines;
    if (!standards) return lines;
    for (const ComPtr<workbench::Standard>& standard : standards->standards()) {
        QString line = QString::fromStdU16String(standard->alphaName() + u" | " + standard->completeName());
        // A missing bound leaves its place empty. A limit with high 250 and no low therefore ends
        // in "uA 250 " with a trailing blank, which the expected texts must contain.
        for (const ComPtr<workbench::Limit>& limit : standard->limits())
            line += QString::fromStdU16String(u" | " + limit->key() + u" " + limit->unit() + u" " +
                                              workbench::Limit::limitText(limit->high()) + u" " +
                                              workbench::Limit::limitText(limit->low()));
        lines.append(line);
    }
    return lines;
}

// The test identifier and the stored limits of every test stored in `file`, at any depth.
std::vector<std::pair<LONG, QStringList>> storedLimits(const QString& file)
{
    std::vector<std::pair<LONG, QStringList>> found;
    const ComPtr<workbench::XmlDocument> document = make<workbench::XmlDocument>();
    ComPtr<IXmlElement> root;
    // The steps run in this order and stop at the first failure. The failure is recorded by hand,
    // because a fatal assertion cannot be used in a function that returns a value.
    if (FAILED(document->loadFile(file)) || FAILED(document->get_DocumentElement(root.put())) || !root) {
        ADD_FAILURE() << "no stored element in " << file.toStdString();
        return found;
    }
    // A stack in place of recursion. The element added last is handled first, so the results are
    // not in document order; callers go by the test identifier.
    std::vector<ComPtr<IXmlElement>> pending{root};
    while (!pending.empty()) {
        const ComPtr<IXmlElement> element = pending.back();
        pending.pop_back();
        const std::u16string name = workbench::fwxml::nameOf(element.get());
        // A fresh collection for each element, so limits are never mixed with those of a parent or
        // a neighbour.
        const ComPtr<workbench::StandardCollection> limits = make<workbench::StandardCollection>();
        for (const ComPtr<IXmlElement>& child : workbench::fwxml::childElements(element.get())) {
            const std::u16string childName = workbench::fwxml::nameOf(child.get());
            // Nested elements wait on the stack for their own turn; their limits are not read
            // here.
            if (childName == u"TestElement" || childName == u"Sequence") pending.push_back(child);
            if (childName == u"ExpectedResult") limits->load(child.get(), nullptr);
        }
        // Sequences are walked through but not reported. A test without a TestID would be listed
        // as 0.
        if (name == u"TestElement")
            found.emplace_back(QString::fromStdU16String(workbench::fwxml::attribute(element.get(), u"TestID").value_or(u"")).toLong(),
                               limitLines(limits.get()));
    }
    return found;
}

TEST_F(PluginCommandsTest, CreateGivesEachTestTheLimitsOfItsFamily)
{
    registerAndInstall();
    QString problem;
    // The expected limits are worked out here from the standards file itself, so the checks follow
    // when its contents change, apart from the few figures written out below.
    const std::optional<workbench::StandardsLibrary> shipped =
        workbench::StandardsLibrary::load(QStringLiteral(VELMO_EXAMPLES_DIR "/standards.xml"), problem);
    ASSERT_TRUE(shipped) << problem.toStdString();
    const auto familyLines = [&](LONG testId) {
        // A test that belongs to no family gives a null pointer, which becomes an empty list.
        const workbench::StandardsLibrary::Family* family = shipped->familyOf(testId);
        // Given no class or applied part: the strictest where the limits differ by them.
        workbench::StrictestLimits strictest;
        return family ? limitLines(workbench::StandardsLibrary::standardsFor(*family, {}, strictest).get()) : QStringList();
    };

    ASSERT_EQ(velmo({"create", "610", "--out", "test.xml"}).code, 0);
    const auto test = storedLimits(m_folder.filePath(QStringLiteral("test.xml")));
    ASSERT_EQ(test.size(), 1u);
    EXPECT_EQ(test[0].second.size(), 3);
    // A figure written out by hand: high limit 500, no low limit. Without it, a fault in the
    // shared limit code could affect both sides of the next comparison and go unseen.
    EXPECT_TRUE(test[0].second.value(0).endsWith(QStringLiteral("| NO LIMIT KEY uA 500 "))) << test[0].second.join(u'\n').toStdString();
    EXPECT_EQ(test[0].second, familyLines(610));

    // Every test of a sequence, at any depth.
    ASSERT_EQ(velmo({"create", "2000", "--out", "sequence.xml"}).code, 0);
    const auto members = storedLimits(m_folder.filePath(QStringLiteral("sequence.xml")));
    ASSERT_EQ(members.size(), 5u);
    for (const auto& [testId, lines] : members) {
        SCOPED_TRACE(testId);
        // Two empty lists would be equal too, so a test that received no limits must fail here
        // first.
        EXPECT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines, familyLines(testId));
    }

    // A standards file of one's own: only its standards.
    const QString own = writeFile(QStringLiteral("own.xml"), QByteArray(R"(<StandardsLibrary>
  <Standards Family="ELC" TestIDs="610-640">
    <Standard AlphaName="House" CompleteName="House rule" Flags="1"><Limit Key="NO LIMIT KEY" Unit="uA" High="250" /></Standard>
  </Standards>
</StandardsLibrary>
)"));
    // 620 lies within the file's range 610-640, so its single standard applies.
    ASSERT_EQ(velmo({"create", "620", "--out", "own-test.xml", "--standards", own}).code, 0);
    const auto ownTest = storedLimits(m_folder.filePath(QStringLiteral("own-test.xml")));
    ASSERT_EQ(ownTest.size(), 1u);
    // The whole list is compared, so a shipped standard added to the file's own would fail here.
    // The parts are short name, full name, key, unit, high limit and an empty low limit.
    EXPECT_EQ(ownTest[0].second, QStringList{QStringLiteral("House | House rule | NO LIMIT KEY uA 250 ")});
    // A test of no family of the file has no limits.
    ASSERT_EQ(velmo({"create", "410", "--out", "no-family.xml", "--standards", own}).code, 0);
    // 410 lies outside 610-640. The entry is still created, only without limits.
    const auto noFamily = storedLimits(m_folder.filePath(QStringLiteral("no-family.xml")));
    ASSERT_EQ(noFamily.size(), 1u);
    EXPECT_TRUE(noFamily[0].second.isEmpty());

    // An unreadable standards file must stop the command; it may not fall back to other limits or
    // leave an output file.
    const CommandRun missing = velmo({"create", "610", "--out", "x.xml", "--standards", "none.xml"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.error.contains(QStringLiteral("the standards file none.xml cannot be read as XML"))) << missing.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_folder.filePath(QStringLiteral("x.xml"))));
}

TEST_F(PluginCommandsTest, ACreatedEntryThatCannotBeWrittenFailsWithTheCauseAndKeepsTheOldFile)
{
    registerAndInstall();
    SmallFileSystem disk(64);
    // Where the small file system cannot be mounted, the test is skipped and does not count as
    // failed.
    if (!disk.mounted()) GTEST_SKIP() << disk.skipReason().toStdString();
    const QString out = disk.filePath(QStringLiteral("sequence.xml"));
    const QByteArray old(63000, 'o'); // the stored sequence does not fit beside it
    {
        QFile previous(out);
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        // The old content must fit on the disk by itself, or the full disk would prove nothing
        // about the new file.
        ASSERT_EQ(previous.write(old), old.size());
    }
    // Three ways to fail: a disk with too little room left, a device that reports itself full on
    // writing, and a place under /proc where no file can be made. Each message must name the path
    // as given and the system's cause.
    const struct {
        QString out;
        QString cause;
    } cases[] = {
        {out, out + QStringLiteral(": No space left on device")},
        {QStringLiteral("/dev/full"), QStringLiteral("/dev/full: No space left on device")},
        {QStringLiteral("/proc/version"), QStringLiteral("/proc/version: No such file or directory")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out.toStdString());
        const CommandRun run = velmo({"create", "2000", "--out", c.out});
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(run.error.contains(QStringLiteral("cannot write ") + c.out)) << run.error.toStdString();
        EXPECT_TRUE(run.error.contains(c.cause)) << run.error.toStdString();
    }
    QFile kept(out);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The old bytes must be complete, which rules out emptying the file before the new content has
    // been written.
    EXPECT_EQ(kept.readAll(), old);
    // Hidden files are listed too, so a leftover temporary file with a leading dot would be found.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"sequence.xml"});
}

TEST_F(PluginCommandsTest, InstallRefusesWhatIsNoTemplateDataAndKeepsTheInstalledOne)
{
    registerAndInstall();
    const QString before = velmo({"catalogue"}).output;
    // Without this check, two failed catalogue runs with empty output would pass as equal at the
    // end.
    ASSERT_TRUE(before.contains(QStringLiteral("610"))) << before.toStdString();
    // Opening a FIFO for reading waits until somebody writes to it. The command has to see what
    // kind of file it is first, or this test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(m_folder.filePath(QStringLiteral("fifo"))).constData(), 0600), 0);

    // The files are written while the table is built, before the first run. The UTF-32 text needs
    // its length of 8 because it contains zero bytes, at which a plain string would end. Its mark
    // FF FE 00 00 begins with FF FE, the mark of little-endian UTF-16, so the longer one has to be
    // recognised first. In the Latin-1 file the byte E9 would start a sequence of three bytes in
    // UTF-8, but "<" cannot continue it.
    const struct {
        const char* label;
        QString file;
        QString message;
    } cases[] = {
        {"empty", writeFile(QStringLiteral("empty.xml"), ""), QStringLiteral("empty.xml is not well-formed XML: line 1, column 1: ")},
        {"garbage", writeFile(QStringLiteral("garbage.xml"), "\x01\x02 not xml"), QStringLiteral("garbage.xml is not well-formed XML: ")},
        {"not UTF-8", writeFile(QStringLiteral("latin1.xml"), "<T><TemplateData><E/></TemplateData>\xe9</T>"),
         QStringLiteral("latin1.xml is not valid UTF-8 text")},
        {"UTF-32", writeFile(QStringLiteral("utf32.xml"), QByteArray("\xff\xfe\x00\x00<\x00\x00\x00", 8)),
         QStringLiteral("utf32.xml is UTF-32 text; template data is UTF-8 or UTF-16")},
        {"no TemplateData", writeFile(QStringLiteral("other.xml"), "<T><Other/></T>"),
         QStringLiteral("other.xml holds no template data: its document element has no TemplateData element")},
        {"empty TemplateData", writeFile(QStringLiteral("bare.xml"), "<T><TemplateData> </TemplateData></T>"),
         QStringLiteral("bare.xml holds no template data: its TemplateData element is empty")},
        {"endless device", QStringLiteral("/dev/zero"), QStringLiteral("cannot read /dev/zero: not a regular file")},
        {"FIFO", m_folder.filePath(QStringLiteral("fifo")), QStringLiteral("fifo: not a regular file")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const CommandRun run = velmo({"template", "install", c.file});
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(run.error.startsWith(QStringLiteral("velmo template: "))) << run.error.toStdString();
        EXPECT_TRUE(run.error.contains(c.message)) << run.error.toStdString();
    }
    // After the eight refusals the catalogue must read as it did before the first.
    EXPECT_EQ(velmo({"catalogue"}).output, before);
}

TEST_F(PluginCommandsTest, InstallReadsUtf16WithAByteOrderMark)
{
    // Only the library is registered, so in the first round the names in the catalogue can come
    // only from the UTF-16 file.
    ASSERT_EQ(velmo({"plugin", "register", library()}).code, 0);
    QFile example(exampleTemplate());
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(example.readAll());
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        // A new encoder for each round, because the byte order mark is written only at the start
        // of an encoder's output.
        QStringEncoder encode(bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE,
                              QStringConverter::Flag::WriteBom);
        // The declaration inside the text must agree with the new encoding. The replacement works
        // on a copy, since replace changes its string and the second round needs the original.
        const QByteArray utf16 = encode(QString(text).replace(QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"UTF-16\"")));
        const CommandRun installed = velmo({"template", "install", writeFile(QStringLiteral("template16.xml"), utf16)});
        ASSERT_EQ(installed.code, 0) << installed.error.toStdString();
        const CommandRun run = velmo({"catalogue"});
        EXPECT_EQ(run.code, 0) << run.error.toStdString();
        EXPECT_TRUE(run.output.contains(QStringLiteral("Earth leakage - normal condition"))) << run.output.toStdString();
    }
}

TEST_F(PluginCommandsTest, CatalogueSaysWhatWasWrongWithTheTemplate)
{
    ASSERT_EQ(velmo({"plugin", "register", library()}).code, 0);
    // The source tells which step failed: the XML service for text that cannot be parsed, the
    // plug-in for XML it cannot build a catalogue from. The last two cases also hold a valid entry
    // 610, which does not save the template. The negative identifier gives 0x80070057, the
    // system's code for an invalid argument.
    const struct {
        const char* templateData;
        const char* number;
        const char* source;
    } cases[] = {
        {"not XML at all", "0x8004A6C1", "Velmo.XmlDocument"},
        {"<T><Other/></T>", "0x8004A22C", "CVORNPlugin"},
        {"<T><TemplateData><TestElement ID=\"610\"/><TestElement/></TemplateData></T>", "0x8004A22C", "CVORNPlugin"},
        {"<T><TemplateData><TestElement ID=\"-5\"/><TestElement ID=\"610\"/></TemplateData></T>", "0x80070057",
         "CVORNPlugin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templateData);
        // Written past the install check, as a damaged or hand-edited store would hold it.
        ASSERT_EQ(velmo({"registry", "set", "HKEY_LOCAL_MACHINE\\Software\\Tarvo\\velmo\\VORN(IN)", "Configuration",
                         "--text", QString::fromUtf8(c.templateData)})
                      .code,
                  0);
        const CommandRun run = velmo({"catalogue"});
        EXPECT_EQ(run.code, 1);
        // The title still appears, because the plug-in can give its name and version even when its
        // catalogue fails.
        EXPECT_TRUE(run.output.startsWith(QStringLiteral("VORN Safety Tester 2.2.2 (VORN(IN))\n")));
        EXPECT_TRUE(run.error.contains(QStringLiteral("velmo catalogue: the plug-in reported error %1 from %2")
                                           .arg(QString::fromUtf8(c.number), QString::fromUtf8(c.source))))
            << run.error.toStdString();
    }
}

TEST_F(PluginCommandsTest, CatalogueWithoutARegisteredPlugInFails)
{
    const CommandRun run = velmo({"catalogue"});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.error.contains(QStringLiteral("velmoVORN.CVORNPlugin is not registered"))) << run.error.toStdString();

    // A registration whose library is gone.
    const QString copy = m_folder.filePath(QStringLiteral("libvelmoVORN-copy.so"));
    // Works on a copy, so that removing the library leaves the built one in place for other tests.
    ASSERT_TRUE(QFile::copy(QFileInfo(library()).canonicalFilePath(), copy));
    ASSERT_EQ(velmo({"plugin", "register", copy}).code, 0);
    ASSERT_TRUE(QFile::remove(copy));
    // The list reads the registration and marks the absent file; it does not leave the entry out.
    EXPECT_TRUE(velmo({"plugin", "list"}).output.contains(copy + QStringLiteral(" (missing)")));
    const CommandRun missing = velmo({"catalogue"});
    EXPECT_EQ(missing.code, 1);
    // The lookup succeeds this time and only the creation fails, so the message must differ from
    // the one for a missing registration.
    EXPECT_TRUE(missing.error.contains(QStringLiteral("cannot create velmoVORN.CVORNPlugin"))) << missing.error.toStdString();
}

TEST_F(PluginCommandsTest, AStoreThatCannotBeReadIsNotBlamedOnTheRegistration)
{
    // Takes the place of the store before the first command runs. The content is no database, so
    // the lookup itself fails.
    writeFile(QStringLiteral("registry.sqlite3"), QByteArray(4096, 'x'));
    const CommandRun run = velmo({"catalogue"});
    EXPECT_EQ(run.code, 1);
    // Advice to register the plug-in would mislead here, since the store could not say whether it
    // is registered. The message has to name the store file and its damage.
    EXPECT_FALSE(run.error.contains(QStringLiteral("not registered"))) << run.error.toStdString();
    EXPECT_TRUE(run.error.contains(QStringLiteral("cannot look up the plug-in velmoVORN.CVORNPlugin: registry store \"") +
                                   m_folder.filePath(QStringLiteral("registry.sqlite3")) + QStringLiteral("\": is damaged")))
        << run.error.toStdString();
}

} // namespace
