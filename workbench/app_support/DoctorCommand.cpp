/*
 * Answers velmo doctor by running one small function for each thing a station needs and printing
 * what each found. Each function returns a finding with the thing's name, an ok flag and a detail
 * text, and check() collects them in the order they are shown. The registry store is opened once
 * and handed to the checks that read it; without a store, fixed findings say what to do instead.
 * Expected failures become a finding that is not ok, so one bad thing does not hide the others.
 * The exit code is success only when every finding is ok.
 */
#include "workbench/app_support/DoctorCommand.h"

#include "platform/registry/RegistryStore.h"
#include "workbench/app_support/CatalogueCommand.h"
#include "workbench/app_support/CommandFailure.h"
#include "workbench/app_support/PluginCommand.h"
#include "workbench/history/DatabaseAddress.h"
#include "workbench/history/HistoryError.h"
#include "workbench/history/ResultsDatabase.h"
#include "workbench/history/RunHistory.h"
#include "workbench/services/comms/TesterPortCheck.h"
#include "workbench/services/files/InstallLayout.h"
#include "workbench/services/language/LanguageCatalog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <dlfcn.h>

namespace workbench {

namespace {

using Finding = StationFinding;

// A value that is absent and a value that holds something other than text both give nullopt, so
// the callers treat a wrongly typed entry as not installed.
std::optional<std::string> textValue(const registry::RegistryStore& store, const std::string& key, const char* name)
{
    const std::optional<registry::Value> value = store.value(key, name);
    if (!value) return std::nullopt;
    if (const std::string* text = std::get_if<std::string>(&*value)) return *text;
    return std::nullopt;
}

Finding files()
{
    const QString data = InstallLayout::dataFolder();
    const QString where = InstallLayout::isInstalled() ? QStringLiteral("installed in %1").arg(InstallLayout::prefix())
                                                       : QStringLiteral("run from the build tree");
    if (!QFileInfo(data).isDir()) return {"files", false, QStringLiteral("%1; no data folder %2").arg(where, data)};
    return {"files", true, QStringLiteral("%1; data in %2").arg(where, data)};
}

// Whether `path` loads as an in-process server; the reason when it does not.
std::optional<QString> loadProblem(const QString& path)
{
    // RTLD_NOW resolves the library's symbols during the load, so a missing dependency shows up
    // here and not at a later call. Loading also runs the library's initialisers inside velmo.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror hands out its text once and may return null, so it is read straight after the
        // failed call and has a fallback.
        const char* why = dlerror();
        return QStringLiteral("does not load: %1").arg(QString::fromLocal8Bit(why ? why : "unknown error"));
    }
    // The answer is kept in a bool because the handle may not be used after dlclose.
    const bool isServer = dlsym(handle, "DllGetClassObject") != nullptr;
    dlclose(handle);
    if (!isServer) return QStringLiteral("is no in-process server (no DllGetClassObject)");
    return std::nullopt;
}

// What a fresh account shows for each check that needs the store: what to do about it.
Finding plugInMissing()
{
    return {"plug-in", false,
            QStringLiteral("%1 is not registered: velmo plugin register (%2)")
                .arg(QString::fromUtf16(CatalogueCommand::progId), InstallLayout::plugInLibrary())};
}

Finding templateMissing() { return {"template", false, QStringLiteral("not installed: velmo template install")}; }

Finding plugIn(const registry::RegistryStore& store)
{
    const std::string progId = QString::fromUtf16(CatalogueCommand::progId).toStdString();
    const std::optional<std::string> clsid = textValue(store, "HKEY_CLASSES_ROOT\\" + progId + "\\CLSID", "");
    // The two lookups are chained: the class identity found under the programmatic identifier
    // names the key that holds the library path. Without the first, the second is not tried and
    // library stays empty.
    const std::optional<std::string> library =
        clsid ? textValue(store, "HKEY_CLASSES_ROOT\\CLSID\\" + *clsid + "\\InprocServer32", "") : std::nullopt;
    const QString installed = InstallLayout::plugInLibrary();
    if (!library || library->empty()) return plugInMissing();
    const QString path = fromUtf8(*library);
    QString detail = QStringLiteral("%1 registered as %2").arg(fromUtf8(progId), path);
    // Canonical paths are compared so that a symbolic link to velmo's own library counts as the
    // same file. Another library only adds a note to the detail; it does not make the finding
    // fail.
    if (QFileInfo(path).canonicalFilePath() != QFileInfo(installed).canonicalFilePath())
        detail += QStringLiteral(" (velmo's own is %1)").arg(installed);
    // The file is looked for before it is loaded, so a deleted library is reported as missing and
    // not with the loader's message.
    if (!QFileInfo(path).isFile()) return {"plug-in", false, detail + QStringLiteral(", which is missing")};
    if (const std::optional<QString> problem = loadProblem(path)) return {"plug-in", false, detail + QStringLiteral(", ") + *problem};
    return {"plug-in", true, detail + QStringLiteral(", loads")};
}

Finding templateData(const registry::RegistryStore& store)
{
    const std::optional<std::string> stored = textValue(store, PluginCommand::templateKey, PluginCommand::templateValue);
    if (!stored || stored->empty()) return templateMissing();
    QString detail = QStringLiteral("installed, %1 bytes").arg(stored->size());
    QFile shipped(InstallLayout::dataPath(u"template-data.xml"));
    // The comparison is byte for byte and only informs: data that differs from the shipped file is
    // still ok. When the shipped file cannot be opened, the detail ends after the size.
    if (shipped.open(QIODevice::ReadOnly))
        detail += shipped.readAll().toStdString() == *stored ? QStringLiteral(", the shipped %1").arg(shipped.fileName())
                                                             : QStringLiteral(", not the shipped %1").arg(shipped.fileName());
    return {"template", true, detail};
}

// The choice in the store is read only from a store that exists: doctor creates none.
Finding language(bool storeExists)
{
    // An empty VELMO_LANGUAGE counts as unset. With neither a store nor that variable, "en" is
    // assumed without asking the catalogue.
    const QString code = storeExists || !qEnvironmentVariableIsEmpty("VELMO_LANGUAGE")
                             ? LanguageCatalog::currentLanguageCode()
                             : QStringLiteral("en");
    const QString folder = LanguageCatalog::languageFolder();
    // The code becomes part of a file name further down, so its form is checked first.
    if (!LanguageCatalog::isValidCode(code))
        return {"language", false, QStringLiteral("\"%1\" is no language code (letters, digits, - and _)").arg(code)};
    const QString file = QDir(folder).filePath(code + QStringLiteral(".lang"));
    if (QFileInfo(file).isFile()) return {"language", true, QStringLiteral("%1, %2").arg(code, file)};
    // This comes after the file test, so an en.lang in the folder is named when there is one;
    // English without a file is still ok because its texts are built in.
    if (code == u"en") return {"language", true, QStringLiteral("en, the built-in texts")};
    return {"language", false, QStringLiteral("%1: no %2, English is shown").arg(code, file)};
}

// The X socket of a local display (":0", ":1.0", "unix:0"); empty for a remote one.
QString xSocket(const QString& display)
{
    // For ":1.0" the colon is at 0, the host is empty, and the part up to the dot is "1", which
    // gives /tmp/.X11-unix/X1. "box:0" has a host other than unix and gives an empty path, as does
    // a text without a colon.
    const qsizetype colon = display.lastIndexOf(u':');
    const QString host = display.left(colon);
    if (colon < 0 || !(host.isEmpty() || host == u"unix")) return {};
    const QString number = display.mid(colon + 1).section(u'.', 0, 0);
    return QStringLiteral("/tmp/.X11-unix/X") + number;
}

Finding display()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    const QString x = qEnvironmentVariable("DISPLAY");
    // The first variable that is not empty decides, in the order QT_QPA_PLATFORM, WAYLAND_DISPLAY,
    // DISPLAY. A Wayland display whose socket is missing is therefore reported as such, even when
    // DISPLAY is set too.
    if (!platform.isEmpty()) return {"display", true, QStringLiteral("the platform %1 (QT_QPA_PLATFORM)").arg(platform)};
    if (!wayland.isEmpty()) {
        // A plain name is looked up in the runtime folder: wayland-0 with /run/user/1000 gives
        // /run/user/1000/wayland-0. An absolute path is taken as it is.
        const QString socket = wayland.startsWith(u'/') ? wayland : QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(wayland);
        if (QFileInfo::exists(socket)) return {"display", true, QStringLiteral("Wayland %1").arg(socket)};
        return {"display", false, QStringLiteral("WAYLAND_DISPLAY=%1, but there is no %2").arg(wayland, socket)};
    }
    if (!x.isEmpty()) {
        const QString socket = xSocket(x);
        if (socket.isEmpty()) return {"display", true, QStringLiteral("DISPLAY=%1 (remote, not checked)").arg(x)};
        if (QFileInfo::exists(socket)) return {"display", true, QStringLiteral("DISPLAY=%1, %2").arg(x, socket)};
        return {"display", false, QStringLiteral("DISPLAY=%1, but there is no %2").arg(x, socket)};
    }
    return {"display", true, QStringLiteral("none: windows open offscreen, unseen (unattended runs need no display)")};
}

// Where the runs are kept, shown without a password; an embedded database not made yet is made by
// the first run. A server is asked.
Finding results()
{
    using history::DatabaseAddress;
    // Declared outside the try because the steps below need it. Choosing and opening have separate
    // handlers: only after the choice is there an address to put before the message.
    DatabaseAddress address;
    try {
        address = DatabaseAddress::chosen(QString());
    } catch (const history::HistoryError& failure) {
        return {"results", false, failure.message()};
    }
    const QString shown = address.shown();
    // Answered before the database is opened below, and ok although there is no file yet.
    if (address.kind() == DatabaseAddress::Kind::Embedded && !QFileInfo::exists(address.path()))
        return {"results", true, QStringLiteral("%1, made by the first run").arg(shown)};
    try {
        // The object is made only to see whether its constructor throws; it is gone again at the
        // return.
        const history::ResultsDatabase database(address);
        return {"results", true, QStringLiteral("%1, opens").arg(shown)};
    } catch (const history::HistoryError& failure) {
        return {"results", false, QStringLiteral("%1: %2").arg(shown, failure.message())};
    }
}

// Runs stored in the local spool while the server was out of reach, which velmo results sync sends.
Finding spool()
{
    int waiting = 0;
    try {
        waiting = history::RunHistory::waitingRuns();
    } catch (const history::HistoryError& failure) {
        return {"spool", false, QStringLiteral("%1: %2").arg(history::DatabaseAddress::spoolPath(), failure.message())};
    }
    // Waiting runs make the finding fail, so doctor ends with the failure code until they are
    // sent. One run reads "1 run waits", three read "3 runs wait".
    if (waiting == 0) return {"spool", true, QStringLiteral("0 runs wait to be sent")};
    return {"spool", false,
            QStringLiteral("%1 %2 to be sent in %3: velmo results sync")
                .arg(waiting)
                .arg(waiting == 1 ? QStringLiteral("run waits") : QStringLiteral("runs wait"), history::DatabaseAddress::spoolPath())};
}

int check(QTextStream& output)
{
    // No step here adds the line about the registry store itself; openStore is given the list for
    // that, which is why files() must already be in it.
    std::vector<Finding> findings{files()};
    std::optional<registry::RegistryStore> store = TesterPortCheck::openStore(findings);
    if (store) {
        findings.push_back(plugIn(*store));
        findings.push_back(templateData(*store));
        findings.push_back(TesterPortCheck::port(*store));
    } else {
        // These stand in for the three checks above in the same order, so the report keeps its
        // sequence with or without a store.
        findings.push_back(plugInMissing());
        findings.push_back(templateMissing());
        findings.push_back(TesterPortCheck::portMissing());
    }
    findings.push_back(language(store.has_value()));
    findings.push_back(display());
    findings.push_back(results());
    findings.push_back(spool());

    bool allOk = true;
    // Printing starts after the last check has returned, so an exception that escapes a check
    // leaves only the error line of guardedCommand. The loop goes on after a failed finding.
    for (const Finding& finding : findings) {
        output << finding.line() << '\n';
        allOk = allOk && finding.ok;
    }
    return allOk ? DoctorCommand::success : DoctorCommand::failure;
}

} // namespace

QString DoctorCommand::usageText() { return QStringLiteral("usage: velmo doctor"); }

int DoctorCommand::run(const QStringList& arguments, QTextStream& output, QTextStream& error)
{
    return guardedCommand<DoctorCommand>("doctor", usageText(), output, error, [&] {
        // The code and the text must be exactly these for guardedCommand to show the usage alone,
        // without "velmo doctor: " before it.
        if (!arguments.isEmpty()) failWith(usage, usageText());
        return check(output);
    });
}

} // namespace workbench
