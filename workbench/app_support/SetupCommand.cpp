/*
 * Opens the setup window for one stored test element, or writes pictures of the window and its
 * panes to a folder. setup parses the arguments, loads the XML file, has ElementLoader make the
 * element from its root and, with --standards, hands the matching standards to the shared
 * StandardsChoice before the window is built. It then either runs the event loop until the user is
 * done or lays the window out, grabs it and returns. Errors leave through failWith, and COM
 * results that may fail harmlessly go through ignore_failure.
 */
#include "workbench/app_support/SetupCommand.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Errors.h"
#include "workbench/app_support/CommandFailure.h"
#include "workbench/app_support/SetupWindow.h"
#include "workbench/framework/ElementLoader.h"
#include "workbench/framework/StandardCollection.h"
#include "workbench/run/StandardsLibrary.h"
#include "workbench/services/common/HostServiceInstances.h"
#include "workbench/services/errors/LoadLog.h"
#include "workbench/services/utility/StandardsChoice.h"
#include "workbench/services/xml/XmlDocument.h"

#include <QApplication>
#include <QGuiApplication>
#include <QDir>
#include <QPixmap>

namespace workbench {

namespace {

struct Arguments {
    QString file;
    QString pictureFolder; // empty: wait for the user
    QString standardsFile; // empty: none chosen
};

// An empty field means "not given yet", which is how a repeated option or a second file is caught.
// That is why an empty option value is refused: it would look as if the option had never been
// there.
Arguments parse(const QStringList& arguments)
{
    Arguments parsed;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // The value is taken with ++i, so the loop does not see it as an argument of its own: in
        // "a.xml --standards b.xml" index 1 takes index 2, and b.xml is not mistaken for a second
        // file. An option at the very end fails the bounds test and ends in the usage error.
        if (arguments[i] == u"--offscreen-png" && i + 1 < arguments.size() && parsed.pictureFolder.isEmpty()) {
            parsed.pictureFolder = arguments[++i];
            if (parsed.pictureFolder.isEmpty()) failWith(SetupCommand::usage, SetupCommand::usageText());
        } else if (arguments[i] == u"--standards" && i + 1 < arguments.size() && parsed.standardsFile.isEmpty()) {
            parsed.standardsFile = arguments[++i];
            if (parsed.standardsFile.isEmpty()) failWith(SetupCommand::usage, SetupCommand::usageText());
        } else if (!arguments[i].startsWith(u'-') && parsed.file.isEmpty()) {
            parsed.file = arguments[i];
        } else {
            failWith(SetupCommand::usage, SetupCommand::usageText());
        }
    }
    if (parsed.file.isEmpty()) failWith(SetupCommand::usage, SetupCommand::usageText());
    return parsed;
}

// The standards to offer for a test: a stored standard collection, or from a standards library the
// collection of the family whose "TestIDs" name the test (none when no family does).
ComPtr<StandardCollection> chosenStandards(const QString& path, LONG testId, ILog* log)
{
    const ComPtr<XmlDocument> document = make<XmlDocument>();
    HRESULT hr = document->loadFile(path);
    if (FAILED(hr)) failWith(SetupCommand::failure, QStringLiteral("cannot read %1: %2").arg(path, failureText(hr)));
    ComPtr<IXmlElement> top;
    hr = document->get_DocumentElement(top.put());
    if (FAILED(hr) || !top) failWith(SetupCommand::failure, QStringLiteral("%1 holds no standards").arg(path));
    Bstr name;
    ignore_failure(top->get_Name(name.put()));
    // Any root other than a library is taken as a collection itself.
    ComPtr<IXmlElement> chosen = top;
    if (name.view() == u"StandardsLibrary") {
        chosen.reset();
        // The number of families is not asked for; the loop ends when SelectChild fails or gives
        // null. The first family that names the test wins, even if a later one names it too.
        for (LONG index = 0;; ++index) {
            ComPtr<IXmlElement> family;
            if (FAILED(top->SelectChild(Bstr(u"Standards").get(), index, family.put())) || !family) break;
            Bstr testIds;
            // On failure testIds stays empty and is still passed to the test.
            ignore_failure(family->get_Attribute(Bstr(u"TestIDs").get(), testIds.put()));
            if (StandardsLibrary::namesTest(QString::fromStdU16String(testIds.str()), testId)) {
                chosen = family;
                break;
            }
        }
    }
    const ComPtr<StandardCollection> standards = make<StandardCollection>();
    // Without a matching family the collection is returned empty, not null, so the caller can pass
    // it on without a check.
    if (chosen) standards->load(chosen.get(), log);
    return standards;
}

// One result is enough, so only the first ResultItem child is asked for. A call that succeeds but
// yields null counts as no result.
bool holdsResult(IXmlElement* stored)
{
    ComPtr<IXmlElement> result;
    return SUCCEEDED(stored->SelectChild(Bstr(u"ResultItem").get(), 0, result.put())) && result;
}

void writePicture(QWidget* widget, const QDir& folder, const char* name, QTextStream& output)
{
    // A pane without a box gets no picture and no line of output, which is not an error.
    if (!widget) return;
    const QString path = folder.filePath(QString::fromLatin1(name));
    if (!widget->grab().save(path, "PNG"))
        failWith(SetupCommand::failure, QStringLiteral("cannot write the picture %1").arg(path));
    // Printed only after the save succeeded, so each path in the output names a picture that was
    // written.
    output << path << '\n';
}

int setup(const QStringList& arguments, QTextStream& output, QTextStream& error)
{
    const Arguments parsed = parse(arguments);
    // A window on the offscreen platform would wait for a user who cannot see it.
    if (parsed.pictureFolder.isEmpty() && QGuiApplication::platformName() == u"offscreen")
        failWith(SetupCommand::failure,
                 QStringLiteral("there is no display to show the window on (--offscreen-png DIR writes its pictures)"));
    const ComPtr<XmlDocument> document = make<XmlDocument>();
    HRESULT hr = document->loadFile(parsed.file);
    if (FAILED(hr)) failWith(SetupCommand::failure, QStringLiteral("cannot read %1: %2").arg(parsed.file, failureText(hr)));
    ComPtr<IXmlElement> stored;
    hr = document->get_DocumentElement(stored.put());
    if (FAILED(hr) || !stored) failWith(SetupCommand::failure, QStringLiteral("%1 holds no stored element").arg(parsed.file));

    const ComPtr<LoadLog> log = make<LoadLog>();
    const ComPtr<ITestElement> element = ElementLoader::create(stored.get(), log.get());
    // Printed before the element is tested, so the loader's reasons appear ahead of the failure
    // message when no element was made. They are also shown when it was made.
    for (const std::u16string& message : log->messages())
        error << "velmo setup: " << QString::fromStdU16String(message) << Qt::endl;
    if (!element) failWith(SetupCommand::failure, QStringLiteral("no plug-in makes the element stored in %1").arg(parsed.file));

    if (!parsed.standardsFile.isEmpty()) {
        // Stays 0 when the element gives no test id.
        LONG testId = 0;
        ignore_failure(element->get_TestID(&testId));
        const ComPtr<StandardCollection> offered = chosenStandards(parsed.standardsFile, testId, log.get());
        HostServiceInstances::instance<StandardsChoice>()->choose(offered.get());
    }
    // Declared after the element and so destroyed before it, which keeps the element alive for as
    // long as the window uses it.
    SetupWindow window(element.get(), parsed.file, holdsResult(stored.get()));
    window.show();
    if (parsed.pictureFolder.isEmpty()) {
        // Blocks until the application quits. The loop's own return value is ignored, so closing
        // the window counts as success.
        QApplication::exec();
        return SetupCommand::success;
    }
    QDir folder(parsed.pictureFolder);
    // Makes the folder with any missing parents, and succeeds when it is already there.
    if (!folder.mkpath(QStringLiteral(".")))
        failWith(SetupCommand::failure, QStringLiteral("cannot make the folder %1").arg(parsed.pictureFolder));
    // Lay the window out as it is shown before it is photographed.
    QApplication::processEvents();
    // The pictures are written one by one, so those before a failed one stay in the folder.
    writePicture(window.paneBox(SetupWindow::ConfigurationPane), folder, "configuration.png", output);
    writePicture(window.paneBox(SetupWindow::LimitsPane), folder, "limits.png", output);
    writePicture(window.paneBox(SetupWindow::ResultPane), folder, "result.png", output);
    writePicture(&window, folder, "setup.png", output);
    return SetupCommand::success;
}

} // namespace

QString SetupCommand::usageText() { return QStringLiteral("usage: velmo setup FILE [--standards FILE] [--offscreen-png DIR]"); }

int SetupCommand::run(const QStringList& arguments, QTextStream& output, QTextStream& error)
{
    // setup gets the error stream as well because it prints the loader's messages itself, even in
    // a run that succeeds.
    return guardedCommand<SetupCommand>("setup", usageText(), output, error,
                                       [&] { return setup(arguments, output, error); });
}

} // namespace workbench
