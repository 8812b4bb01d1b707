// The system's text of an errno value, for the messages of the file services.
#pragma once

#include <QString>

#include <cstring>

namespace workbench {

inline QString systemErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

} // namespace workbench
