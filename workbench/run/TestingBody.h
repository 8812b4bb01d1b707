// The testing body that a test record names at its top: the organisation, its address, an optional
// logo (a picture file) and the person who evaluates the records, as the workbench keeps them in the
// registry store (velmo settings). Every record printed shows them as they are set when it is
// printed.
#pragma once

#include <QString>

#include <array>
#include <string_view>

namespace workbench {

struct TestingBody {
    QString organisation;
    // Lines separated by line breaks.
    QString address;
    // The path of the logo's picture (PNG, JPEG or SVG); empty: no logo.
    QString logo;
    // The printed name under "Evaluated by"; empty: a line to write it on.
    QString evaluator;

    // The registry key of the settings.
    static constexpr std::string_view kKey = "HKEY_LOCAL_MACHINE\\Software\\Tarvo\\velmo\\Record";

    struct Setting {
        // The name velmo settings takes.
        const char* name;
        // The value's name in the registry key.
        const char* valueName;
        const char* description;
        QString TestingBody::*field;
    };
    static const std::array<Setting, 4>& settings();
    // The setting of that name; null for none.
    static const Setting* setting(const QString& name);

    // The settings as the registry store holds them; a store that cannot be read gives an empty
    // body, with `problem` saying why when asked.
    static TestingBody read(QString* problem = nullptr);

    bool operator==(const TestingBody&) const = default;
};

} // namespace workbench
