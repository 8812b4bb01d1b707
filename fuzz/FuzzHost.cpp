/*
 * Builds one process-wide host on the first start() and keeps it until exit. The environment is
 * set first, then come the application, the class registration, the template data and the plug-in,
 * each relying on those before it. A step that fails aborts the process, so no input runs against
 * a half-made host.
 */
#include "FuzzHost.h"

#include "platform/automation/Errors.h"
#include "platform/registry/RegistryStore.h"
#include "velmoVORN/plugin/CVORNPlugin.h"
#include "workbench/app/HostRegistration.h"
#include "workbench/framework/PlugInDirectory.h"
#include "workbench/services/errors/LoadLog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzz_host {

namespace {

struct Host {
    std::unique_ptr<QTemporaryDir> scratch;
    std::unique_ptr<QApplication> application;
    ComPtr<CVORNPlugin> plugIn;
};

// start() calls this before it registers its exit handler, so the static is still alive when that
// handler runs.
Host& host()
{
    static Host made;
    return made;
}

// Aborting makes a broken setup show up as a crash instead of a run that tests nothing.
[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz host: %s\n", what);
    std::abort();
}

// Must follow the setting of VELMO_REGISTRY, so that the write lands in the scratch store, and
// precede the making of the plug-in.
void installTemplateData()
{
    QFile file(QStringLiteral(VELMO_EXAMPLES_DIR "/template-data.xml"));
    if (!file.open(QIODevice::ReadOnly)) fail("the example template data cannot be read");
    registry::RegistryStore().setValue("HKEY_LOCAL_MACHINE\\Software\\Tarvo\\velmo\\VORN(IN)", "Configuration",
                                       file.readAll().toStdString());
}

} // namespace

void start()
{
    Host& h = host();
    // The application doubles as the mark that setup has begun.
    if (h.application) return;
    h.scratch = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/velmo-fuzz-XXXXXX"));
    if (!h.scratch->isValid()) fail("no scratch folder");
    const QByteArray folder = h.scratch->path().toLocal8Bit();
    setenv("VELMO_REGISTRY", (folder + "/registry.sqlite3").constData(), 1);
    setenv("XDG_DATA_HOME", (folder + "/data").constData(), 1);
    setenv("VELMO_LOG", (folder + "/velmo.log").constData(), 1);
    setenv("VORN_TIME_SCALE", "0.000001", 1);
    // The final 0 keeps a platform the caller has already chosen; the settings above overwrite
    // theirs.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // QApplication keeps referring to argc and argv for its whole life, hence the statics.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    h.application = std::make_unique<QApplication>(argc, argv);
    if (FAILED(workbench::registerHostClasses())) fail("the host classes cannot be registered");
    installTemplateData();
    if (FAILED(guarded([&] { h.plugIn = make<CVORNPlugin>(); }))) fail("no plug-in");
    const ComPtr<workbench::LoadLog> log = make<workbench::LoadLog>();
    if (FAILED(h.plugIn->Initialize(log.get()))) fail("the plug-in does not initialise");
    if (FAILED(workbench::PlugInDirectory::shared()->add(h.plugIn->interface<IPlugIn>())))
        fail("the plug-in cannot be added to the directory");
    forgetErrors();
    // Torn down before the statics that Qt and the runtime still need, in the host's own order.
    std::atexit([] {
        // Fetched again because a handler for atexit cannot capture. The folder goes last, as its
        // removal deletes the store and log files.
        Host& h = host();
        workbench::PlugInDirectory::shared()->clear();
        h.plugIn.reset();
        workbench::revokeHostClasses();
        h.application.reset();
        h.scratch.reset();
    });
}

// Needs start() first; until then the plug-in held here is null.
IPlugIn* plugIn() { return host().plugIn->interface<IPlugIn>(); }

std::string_view bytes(const std::uint8_t* data, std::size_t size)
{
    // A view, not a copy: it is valid only as long as the fuzzer's buffer.
    return {reinterpret_cast<const char*>(data), size};
}

void forgetErrors() { automation::clearErrorInfo(); }

} // namespace fuzz_host
