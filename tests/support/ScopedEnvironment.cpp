#include "ScopedEnvironment.h"

#include <QtGlobal>

ScopedEnvironment::~ScopedEnvironment()
{
    // Newest first, so that a variable set twice ends with the value it had before the first set.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        const auto& [name, value] = *it;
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
    if (qEnvironmentVariableIsSet(name)) value = qgetenv(name);
    saved_.emplace_back(name, std::move(value));
}
