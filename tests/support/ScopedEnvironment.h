// Sets environment variables for one test and restores their earlier values when it ends.
#pragma once

#include <QByteArray>

#include <optional>
#include <utility>
#include <vector>

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment();

    void set(const char* name, const QByteArray& value);
    void unset(const char* name);

private:
    void remember(const char* name);

    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> saved_;
};
