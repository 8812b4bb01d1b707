/*
 * Loads the testing body's details from the registry store through one table, which pairs each
 * setting's name and registry value with the field it fills. The lookup by name and the reading
 * both walk that table, so a row added there reaches both.
 */
#include "workbench/run/TestingBody.h"

#include "platform/registry/RegistryStore.h"

#include <exception>
#include <string>
#include <variant>

namespace workbench {

const std::array<TestingBody::Setting, 4>& TestingBody::settings()
{
    static const std::array<Setting, 4> kSettings{{
        {"organisation", "Organisation", "the testing body's name, at the top of every record", &TestingBody::organisation},
        {"address", "Address", "its address, under the name (lines separated by line breaks)", &TestingBody::address},
        {"logo", "Logo", "a picture file (PNG, JPEG or SVG) shown beside the name", &TestingBody::logo},
        {"evaluator", "Evaluator", "the printed name under \"Evaluated by\"", &TestingBody::evaluator},
    }};
    return kSettings;
}

const TestingBody::Setting* TestingBody::setting(const QString& name)
{
    for (const Setting& setting : settings())
        if (name == QLatin1String(setting.name)) return &setting;
    return nullptr;
}

TestingBody TestingBody::read(QString* problem)
{
    TestingBody body;
    try {
        const registry::RegistryStore store;
        for (const Setting& setting : settings()) {
            const auto value = store.value(kKey, setting.valueName);
            // A missing value, or one that holds something other than text, leaves its field
            // empty, and the settings after it are still read.
            if (!value) continue;
            if (const auto* text = std::get_if<std::string>(&*value)) body.*setting.field = QString::fromStdString(*text);
        }
    } catch (const std::exception& failure) {
        // The record is printed without the testing body; the caller may say why.
        if (problem) *problem = QString::fromUtf8(failure.what());
        // Fields filled before the failure are dropped with the local body, so the caller never
        // gets a half-read one.
        return {};
    }
    return body;
}

} // namespace workbench
