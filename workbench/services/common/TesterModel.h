// What the workbench knows of the one tester model it drives, in one place: the identifier under
// which the plug-in of the VORN tester names itself, which is also the device its port is
// assigned to, and the registration of that plug-in. A second tester model adds its own row of
// these (see CONTRIBUTING.md, "Adding a tester model").
#pragma once

#include "velmoVORN/host/PluginIdentity.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace workbench::tester_model {

// The plug-in identifier and the comms device of the VORN tester.
inline constexpr char kTesterId[] = "VORN(IN)";

namespace detail {
template <std::size_t N>
constexpr std::array<char16_t, N> widened(const char (&text)[N]) noexcept
{
    std::array<char16_t, N> wide{};
    for (std::size_t i = 0; i < N; ++i) wide[i] = static_cast<char16_t>(static_cast<unsigned char>(text[i]));
    return wide;
}
inline constexpr std::array<char16_t, sizeof kTesterId> kTesterIdWide = widened(kTesterId);
} // namespace detail

// The same identifier as an automation string.
inline constexpr std::u16string_view kTesterId16{detail::kTesterIdWide.data(), detail::kTesterIdWide.size() - 1};

// Where the tester's plug-in keeps the serial number of the tester it last identified at this
// station: the tester a run will meet, before it has answered.
inline constexpr std::string_view kLastTesterKey = "HKEY_LOCAL_MACHINE\\Software\\Tarvo\\velmo\\VORN(IN)";
inline constexpr std::string_view kLastTesterValue = "LastMTI";

// The programmatic identifier under which the tester's plug-in is registered.
inline constexpr std::u16string_view kPlugInProgId = PROGID_CVORNPlugin;

} // namespace workbench::tester_model
