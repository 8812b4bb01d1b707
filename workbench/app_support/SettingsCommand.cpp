/*
 * Shows, sets and removes the testing body's settings, which are kept as text under one registry
 * key. dispatch picks the action from the number of arguments and the leading dash; settingNamed
 * turns the typed name into an entry of TestingBody's table, whose valueName addresses the
 * registry. Reading goes through storedValue and shownValue, while a new value passes its checks
 * before the store is opened for writing, so a refused one leaves the old in place.
 */
#include "workbench/app_support/SettingsCommand.h"

#include "platform/registry/RegistryStore.h"
#include "workbench/app_support/CommandFailure.h"
#include "workbench/run/TestingBody.h"

#include <QFileInfo>
#include <QImageReader>

#include <string>
#include <variant>

namespace workbench {

namespace {

const TestingBody::Setting& settingNamed(const QString& name)
{
    const TestingBody::Setting* setting = TestingBody::setting(name);
    // failWith must not return, as the pointer is dereferenced right after.
    if (!setting) failWith(SettingsCommand::usage, QStringLiteral("no setting \"%1\" (velmo settings --help names them)").arg(excerpt(name)));
    return *setting;
}

std::optional<QString> storedValue(const registry::RegistryStore& store, const TestingBody::Setting& setting)
{
    const auto value = store.value(TestingBody::kKey, setting.valueName);
    if (!value) return std::nullopt;
    // A registry value can also hold something other than text; such a value is reported as not
    // set and so shown as "-".
    if (const auto* text = std::get_if<std::string>(&*value)) return fromUtf8(*text);
    return std::nullopt;
}

// A value as one line: the address's line breaks shown as "\n".
QString shownValue(const std::optional<QString>& value)
{
    // Copies first because replace changes the string in place. A stored empty text comes out as
    // an empty string, so it differs from the "-" of a missing value.
    return value ? QString(*value).replace(u'\n', QStringLiteral("\\n")) : QStringLiteral("-");
}

// The logo is kept by its absolute path, once it reads as a picture.
QString checkedLogo(const QString& path)
{
    const QFileInfo file(path);
    // Decodes the whole picture instead of judging by the file name. The absolute path keeps the
    // setting valid when a later command runs in another folder.
    QImageReader reader(file.absoluteFilePath());
    if (!file.isFile() || reader.read().isNull())
        failWith(SettingsCommand::failure, QStringLiteral("the logo %1 cannot be read as a picture: %2")
                                               .arg(excerpt(path), file.isFile() ? reader.errorString() : QStringLiteral("no such file")));
    return file.absoluteFilePath();
}

int list(QTextStream& output)
{
    const registry::RegistryStore store;
    for (const TestingBody::Setting& setting : TestingBody::settings())
        output << QString::fromLatin1(setting.name) << '\t' << shownValue(storedValue(store, setting)) << '\n';
    return SettingsCommand::success;
}

int dispatch(const QStringList& arguments, QTextStream& output)
{
    if (arguments.isEmpty()) return list(output);
    if (arguments[0] == u"--unset") {
        if (arguments.size() != 2) failWith(SettingsCommand::usage, SettingsCommand::usageText());
        const TestingBody::Setting& setting = settingNamed(arguments[1]);
        registry::RegistryStore store;
        // Removing a setting that is not there is reported but still succeeds.
        if (!store.deleteValue(TestingBody::kKey, setting.valueName))
            output << QString::fromLatin1(setting.name) << " was not set\n";
        return SettingsCommand::success;
    }
    // Only the name may not begin with a dash; a value may, since arguments[1] is not tested.
    if (arguments.size() > 2 || arguments[0].startsWith(u'-')) failWith(SettingsCommand::usage, SettingsCommand::usageText());
    const TestingBody::Setting& setting = settingNamed(arguments[0]);
    if (arguments.size() == 1) {
        const registry::RegistryStore store;
        output << shownValue(storedValue(store, setting)) << '\n';
        return SettingsCommand::success;
    }
    QString value = storableText(arguments[1], QStringLiteral("the value"), SettingsCommand::usage);
    // The table entry is recognised by its member pointer, so the check does not depend on the
    // setting's printed name.
    if (setting.field == &TestingBody::logo) value = checkedLogo(value);
    registry::RegistryStore store;
    store.setValue(TestingBody::kKey, setting.valueName, value.toStdString());
    return SettingsCommand::success;
}

} // namespace

int SettingsCommand::run(const QStringList& arguments, QTextStream& output, QTextStream& error)
{
    return guardedCommand<SettingsCommand>("settings", usageText(), output, error, [&] { return dispatch(arguments, output); });
}

QString SettingsCommand::usageText()
{
    QString text = QStringLiteral("usage: velmo settings [NAME [VALUE]]\n"
                                  "       velmo settings --unset NAME\n"
                                  "The testing body that every test record names at its top. Without NAME, every setting\n"
                                  "and its value (\"-\": not set); with NAME, its value; with a VALUE, sets it. Names:\n");
    for (const TestingBody::Setting& setting : TestingBody::settings())
        text += QStringLiteral("  %1  %2\n").arg(QString::fromLatin1(setting.name), -12).arg(QString::fromLatin1(setting.description));
    // Drops the line break after the last name, so the text ends without one like the usage texts
    // of the other commands.
    text.chop(1);
    return text;
}

} // namespace workbench
