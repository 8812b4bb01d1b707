// The values that both sides of the host boundary speak, as typed enumerations with the numbers
// the host's interfaces carry (LONG). Each number has this one home: the plug-in and the workbench
// both name the enumerator, so a divergence does not compile. contractValue gives the LONG that
// crosses the boundary.
#pragma once

#include "platform/automation/Types.h"

#include <string_view>
#include <type_traits>

// A result's status (IResultData Status), as stored in "ResultItem".
enum class ResultStatus : LONG {
    NotRun = 0,
    Passed = 1,
    Failed = 2,
    NotApplicable = 3,
    Aborted = 4,
};

// The step a performed element asks its setup for (ITestSetup SetNextStep).
enum class NextStep : LONG {
    Next = 0,
    Previous = 1,
    Abort = 2,
    Skip = 3,
    NotApplicable = 4,
};

// The commands of the host's test guide toolbar (ITgToolbar), by identifier: the button "cmdID".
enum class ToolbarCommand : LONG {
    Abort = 101,
    Previous = 102,
    Next = 103,
    Stop = 201,
    Run = 202,
    NotApplicable = 301,
    Skip = 302,
    Help = 501,
    Calibrate = 900,
};

// Bits of the save mode of Save (ITestElement, ISequence, the framework's elements).
enum class SaveMode : LONG {
    Template = 1,    // configuration and limits ("PlugInData", "ExpectedResult")
    ResultsOnly = 2, // what holds a result ("ResultItem")
};

template <class E>
    requires std::is_enum_v<E>
constexpr LONG contractValue(E value) noexcept
{
    return static_cast<LONG>(value);
}

// Whether the save mode mode has the bit.
constexpr bool hasSaveMode(LONG mode, SaveMode bit) noexcept { return (mode & contractValue(bit)) != 0; }

// The key of the one limit entry of a VORN test's standard (Limit Key, IMeasurement LimitKey).
inline constexpr std::u16string_view kNoLimitKey = u"NO LIMIT KEY";
