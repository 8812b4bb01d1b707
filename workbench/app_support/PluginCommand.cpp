/*
 * Registers and unregisters plug-in libraries, lists the registered in-process servers and
 * installs template data in the registry store. The two public entry points wrap a dispatcher in
 * guardedCommand; the dispatcher picks the action from the first argument and the number of
 * arguments. Registration is done by the library's own entry point, called while the library is
 * loaded for that purpose, whereas template data is read, converted to UTF-8 and checked here
 * before it is stored. Every refusal leaves through failWith, so code after such a check can rely
 * on it.
 */
#include "workbench/app_support/PluginCommand.h"

#include "platform/automation/Errors.h"
#include "platform/automation/Runtime.h"
#include "platform/registry/RegistryError.h"
#include "platform/registry/RegistryStore.h"
#include "workbench/app_support/CommandFailure.h"
#include "workbench/services/files/InputFile.h"
#include "workbench/services/files/InstallLayout.h"
#include "workbench/services/files/NativePath.h"
#include "workbench/services/xml/XmlTree.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <dlfcn.h>
#include <optional>
#include <string>

namespace workbench {

namespace {

// A library loaded for one call of one of its entry points, unloaded afterwards.
class LoadedLibrary {
public:
    // When the load fails the constructor throws, and the destructor of an object that was never
    // completed does not run. So dlclose is called only with a handle that dlopen gave.
    explicit LoadedLibrary(const QString& path)
    {
        m_handle = dlopen(NativePath::encode(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!m_handle) {
            const char* why = dlerror();
            failWith(PluginCommand::failure,
                     QStringLiteral("cannot load %1: %2").arg(path, QString::fromLocal8Bit(why ? why : "unknown error")));
        }
    }
    ~LoadedLibrary() { dlclose(m_handle); }
    // A copy would hold the same handle and close it a second time.
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    // Null when the library has no such symbol. The pointer may be used only while this object
    // lives.
    void* entry(const char* name) const { return dlsym(m_handle, name); }

private:
    void* m_handle = nullptr;
};

int callServer(const QString& library, const char* entryName, const char* done, QTextStream& output)
{
    // The library's path becomes registered text.
    storableText(library, QStringLiteral("the library path"), PluginCommand::usage);
    const QFileInfo file(library);
    if (!file.isFile()) failWith(PluginCommand::failure, QStringLiteral("no library \"%1\"").arg(library));
    // The library registers the path it was loaded from: an absolute one.
    const QString path = file.absoluteFilePath();
    // Stays in scope to the end of the function, so the library remains loaded during the call and
    // while the failure message is put together.
    const LoadedLibrary loaded(path);
    auto server = reinterpret_cast<DllRegisterServerFn>(loaded.entry(entryName));
    if (!server)
        failWith(PluginCommand::failure, QStringLiteral("%1 is no in-process server: it has no %2")
                                             .arg(path, QString::fromLatin1(entryName)));
    // Error information left by an earlier call would otherwise be open to being taken for this
    // server's in failureText.
    automation::clearErrorInfo();
    const HRESULT hr = server();
    // FAILED tests for a negative code: 0x80004005 fails, while S_FALSE (1) counts as success.
    if (FAILED(hr))
        failWith(PluginCommand::failure,
                 QStringLiteral("%1 of %2 failed: %3").arg(QString::fromLatin1(entryName), path, failureText(hr)));
    output << done << ' ' << path << '\n';
    return PluginCommand::success;
}

// An absent value, a value that is not text and an empty text all come back as an empty string, so
// callers need a single empty() test.
std::string defaultValue(const registry::RegistryStore& store, const std::string& key)
{
    const std::optional<registry::Value> value = store.value(key, "");
    if (!value) return {};
    if (const std::string* text = std::get_if<std::string>(&*value)) return *text;
    return {};
}

// The description of a type library: the default value of its first version key.
std::string typeLibraryDescription(const registry::RegistryStore& store, const std::string& libraryId)
{
    const std::string key = "HKEY_CLASSES_ROOT\\TypeLib\\" + libraryId;
    // With an empty identity the key would name the TypeLib branch and no library in it, so that
    // case ends here.
    if (libraryId.empty() || !store.keyExists(key)) return {};
    for (const std::string& version : store.subKeys(key)) {
        const std::string description = defaultValue(store, key + "\\" + version);
        // A version without a description is passed over and the next one is tried.
        if (!description.empty()) return description;
    }
    return {};
}

int list(QTextStream& output)
{
    const registry::RegistryStore store;
    const std::string classes = "HKEY_CLASSES_ROOT\\CLSID";
    // A store without any classes is an empty list, not a failure: nothing is printed.
    if (!store.keyExists(classes)) return PluginCommand::success;
    for (const std::string& clsid : store.subKeys(classes)) {
        const std::string key = classes + "\\" + clsid;
        const std::string path = defaultValue(store, key + "\\InprocServer32");
        // Classes without a library path are left out, since only in-process servers are listed.
        if (path.empty()) continue;
        output << orDash(fromUtf8(defaultValue(store, key + "\\ProgID"))) << '\t' << fromUtf8(clsid) << '\t' << fromUtf8(path);
        // The mark is written before the next tab, so it belongs to the path column and each line
        // keeps its four columns.
        if (!QFileInfo::exists(fromUtf8(path))) output << " (missing)";
        output << '\t' << orDash(fromUtf8(typeLibraryDescription(store, defaultValue(store, key + "\\TypeLib")))) << '\n';
    }
    return PluginCommand::success;
}

// The template data as UTF-8 text: a byte-order mark tells UTF-16 (either order) or UTF-8; text
// without one must be UTF-8. Another encoding is refused by its name.
std::string templateText(const QString& fileName, const QByteArray& bytes)
{
    struct Mark {
        QByteArrayView bytes;
        const char* encoding;
        std::optional<QStringConverter::Encoding> decoder;
    };
    // The order matters: the UTF-32 mark FF FE 00 00 begins with the UTF-16 mark FF FE, so the
    // longer one must be tried first. Otherwise such a file would be decoded as UTF-16.
    const Mark marks[] = {
        {QByteArrayView("\x00\x00\xFE\xFF", 4), "UTF-32", std::nullopt},
        {QByteArrayView("\xFF\xFE\x00\x00", 4), "UTF-32", std::nullopt},
        {QByteArrayView("\xEF\xBB\xBF", 3), "UTF-8", QStringConverter::Utf8},
        {QByteArrayView("\xFE\xFF", 2), "UTF-16", QStringConverter::Utf16BE},
        {QByteArrayView("\xFF\xFE", 2), "UTF-16", QStringConverter::Utf16LE},
    };
    QByteArrayView body(bytes);
    const char* encoding = "UTF-8";
    QStringConverter::Encoding decoder = QStringConverter::Utf8;
    for (const Mark& mark : marks) {
        if (!body.startsWith(mark.bytes)) continue;
        if (!mark.decoder)
            failWith(PluginCommand::failure,
                     QStringLiteral("%1 is %2 text; template data is UTF-8 or UTF-16").arg(fileName, QLatin1String(mark.encoding)));
        // The mark is cut off before decoding so that it does not become the first character of
        // the stored text.
        body = body.sliced(mark.bytes.size());
        encoding = mark.encoding;
        decoder = *mark.decoder;
        break;
    }
    // Stateless makes an incomplete sequence at the end an error instead of something kept for a
    // next call: a UTF-8 file cut after the first byte of a two-byte character is refused.
    QStringDecoder decode(decoder, QStringConverter::Flag::Stateless);
    // The decoding happens when the result is turned into a QString, so this must stand before
    // hasError is asked.
    const QString text = decode(body);
    if (decode.hasError())
        failWith(PluginCommand::failure, QStringLiteral("%1 is not valid %2 text").arg(fileName, QLatin1String(encoding)));
    return text.toStdString();
}

// What the plug-in's catalogue needs of the data: well-formed XML whose document element holds a
// "TemplateData" element with entries in it.
void checkTemplateData(const QString& fileName, const std::string& text)
{
    XmlTree::ParseFault fault;
    const std::shared_ptr<XmlTree> tree = XmlTree::parse(text, fault);
    if (!tree)
        failWith(PluginCommand::failure, QStringLiteral("%1 is not well-formed XML: line %2, column %3: %4")
                                             .arg(fileName)
                                             .arg(fault.line)
                                             .arg(fault.column)
                                             .arg(QString::fromStdString(fault.reason)));
    // A missing element gives a null node, which tests as false, so no separate test of the
    // document element is needed.
    const pugi::xml_node templateData = tree->documentElement().child("TemplateData");
    if (!templateData)
        failWith(PluginCommand::failure,
                 QStringLiteral("%1 holds no template data: its document element has no TemplateData element").arg(fileName));
    // Only child elements count as entries; a TemplateData that holds just white space or a
    // comment is refused as empty.
    if (!templateData.find_child([](pugi::xml_node node) { return node.type() == pugi::node_element; }))
        failWith(PluginCommand::failure, QStringLiteral("%1 holds no template data: its TemplateData element is empty").arg(fileName));
}

// The entries of template data already checked (checkTemplateData).
int entryCount(const std::string& text)
{
    XmlTree::ParseFault fault;
    const std::shared_ptr<XmlTree> tree = XmlTree::parse(text, fault);
    int count = 0;
    if (tree)
        for (pugi::xml_node entry : tree->documentElement().child("TemplateData").children())
            if (entry.type() == pugi::node_element) ++count;
    return count;
}

// Checked before the store is touched: what is installed now stays when the new file is refused.
int install(const QString& fileName, QTextStream& output)
{
    QString problem;
    const std::optional<QByteArray> bytes = InputFile::read(fileName, problem);
    if (!bytes) failWith(PluginCommand::failure, QStringLiteral("cannot read %1").arg(problem));
    const std::string text = templateText(fileName, *bytes);
    checkTemplateData(fileName, text);
    registry::RegistryStore store;
    // Doctor's template check reads the same key and value name, so both must go on using these
    // constants.
    store.setValue(PluginCommand::templateKey, PluginCommand::templateValue, text);
    output << "installed the template data of " << QFileInfo(fileName).absoluteFilePath() << " ("
           << entryCount(text) << (entryCount(text) == 1 ? " entry" : " entries") << ") for the plug-in's catalogue\n";
    return PluginCommand::success;
}

int dispatch(const QStringList& arguments, QTextStream& output)
{
    const QString command = arguments.value(0);
    // Chosen before the command is known, and used only by register and unregister. With three or
    // more arguments neither accepts the call, so the default is never applied to it.
    const QString library = arguments.size() == 2 ? arguments[1] : InstallLayout::plugInLibrary();
    if (command == u"register" && arguments.size() <= 2)
        return callServer(library, "DllRegisterServer", "registered", output);
    if (command == u"unregister" && arguments.size() <= 2)
        return callServer(library, "DllUnregisterServer", "unregistered", output);
    if (command == u"list" && arguments.size() == 1) return list(output);
    // Reached for no arguments too, because value(0) then gives an empty command. failWith does
    // not return, so no exit code follows it.
    failWith(PluginCommand::usage, PluginCommand::usageText());
}

int dispatchTemplate(const QStringList& arguments, QTextStream& output)
{
    // As in dispatch, a surplus argument leads to the usage text and is not ignored.
    if (arguments.value(0) == u"install" && arguments.size() <= 2)
        return install(arguments.size() == 2 ? arguments[1] : InstallLayout::dataPath(u"template-data.xml"), output);
    failWith(PluginCommand::usage, PluginCommand::templateUsageText());
}

} // namespace

QString PluginCommand::usageText()
{
    return QStringLiteral("usage: velmo plugin register [LIBRARY]\n"
                          "       velmo plugin unregister [LIBRARY]\n"
                          "       velmo plugin list\n"
                          "LIBRARY: the installed VORN plug-in (lib/velmo/libvelmoVORN.so) when left out");
}

QString PluginCommand::templateUsageText()
{
    return QStringLiteral("usage: velmo template install [FILE]\n"
                          "FILE: the shipped template data (share/velmo/template-data.xml) when left out");
}

int PluginCommand::run(const QStringList& arguments, QTextStream& output, QTextStream& error)
{
    return guardedCommand<PluginCommand>("plugin", usageText(), output, error,
                                        [&] { return dispatch(arguments, output); });
}

int PluginCommand::runTemplate(const QStringList& arguments, QTextStream& output, QTextStream& error)
{
    // The usage text passed here must be the one dispatchTemplate fails with, since guardedCommand
    // compares the two; other messages start with "velmo template: ".
    return guardedCommand<PluginCommand>("template", templateUsageText(), output, error,
                                        [&] { return dispatchTemplate(arguments, output); });
}

} // namespace workbench
