/*
 * Changes environment variables and notes each earlier state first, so that the destructor can
 * undo the changes.
 */
#include "ScopedEnvironment.h"

#include <QtGlobal>

#include <ranges>

ScopedEnvironment::~ScopedEnvironment()
{
    // If a variable went from 1 to 2 to 3, undoing newest first ends at 1; the other order would
    // end at 2.
    for (const auto& [name, value] : std::views::reverse(saved_)) {
        if (value) qputenv(name.constData(), *value);
        else qunsetenv(name.constData());
    }
}

void ScopedEnvironment::set(const char* name, const QByteArray& value)
{
    remember(name);
    qputenv(name, value);
}

void ScopedEnvironment::unset(const char* name)
{
    remember(name);
    qunsetenv(name);
}

void ScopedEnvironment::remember(const char* name)
{
    std::optional<QByteArray> value;
    // An unset variable leaves this empty, which is distinct from one set to an empty text.
    if (qEnvironmentVariableIsSet(name)) value = qgetenv(name);
    saved_.emplace_back(name, std::move(value));
}
