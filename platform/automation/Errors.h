// Error plumbing: codes become exceptions inside our code and exceptions become codes at the
// interface boundary, in exactly one place (hresult_from_exception).
#pragma once

#include "Types.h"

#include <optional>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

// A failure code travelling as an exception, with the error information that came with it.
class HResultError : public std::runtime_error {
public:
    explicit HResultError(HRESULT code, std::u16string description = {}, std::u16string source = {});
    HRESULT code() const noexcept { return m_code; }
    const std::u16string& description() const noexcept { return m_description; }
    const std::u16string& source() const noexcept { return m_source; }

private:
    HRESULT m_code;
    std::u16string m_description;
    std::u16string m_source;
};

// Throws HResultError for hr, carrying the calling thread's pending error information (taken).
[[noreturn]] void throw_hresult(HRESULT hr);

// Turns the exception being handled into a code and sets the thread's error information from
// it: std::bad_alloc gives E_OUTOFMEMORY, HResultError its own code, anything else E_FAIL.
// Call only inside a catch block.
HRESULT hresult_from_exception() noexcept;

// Runs an interface method body: its code (or S_OK for a void body), or the code of what it threw.
template <class F>
HRESULT guarded(F&& body) noexcept
{
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
            body();
            return S_OK;
        } else {
            return body();
        }
    } catch (...) {
        return hresult_from_exception();
    }
}

namespace automation {

// Receives each failure that ignore_failure passes over, with the site of the call.
using IgnoredFailureSink = void (*)(HRESULT hr, const std::source_location& where) noexcept;
// Installs sink (null for none) and answers the one installed before. The workbench's error
// service installs one that writes to the logging category "velmo.ignored".
IgnoredFailureSink setIgnoredFailureSink(IgnoredFailureSink sink) noexcept;
// Hands a failure to the installed sink, if there is one.
void reportIgnoredFailure(HRESULT hr, const std::source_location& where) noexcept;

} // namespace automation

// Marks a step whose failure is deliberately ignored: the operation goes on with its next step.
// The failure is only handed to the sink of setIgnoredFailureSink, so that it can be seen.
inline void ignore_failure(HRESULT hr, const std::source_location& where = std::source_location::current()) noexcept
{
    if (FAILED(hr)) automation::reportIgnoredFailure(hr, where);
}

#define RETURN_IF_FAILED(expr)                                                                     \
    do {                                                                                           \
        const HRESULT velmo_hr_ = (expr);                                                          \
        if (FAILED(velmo_hr_)) return velmo_hr_;                                                   \
    } while (false)

#define THROW_IF_FAILED(expr)                                                                      \
    do {                                                                                           \
        const HRESULT velmo_hr_ = (expr);                                                          \
        if (FAILED(velmo_hr_)) ::throw_hresult(velmo_hr_);                                         \
    } while (false)

namespace automation {

struct ErrorText {
    std::u16string source;
    std::u16string description;
};

// Sets the calling thread's error information (replacing any pending one).
HRESULT setErrorInfo(std::u16string_view source, std::u16string_view description, const GUID& guid = GUID_NULL);
// Takes the calling thread's pending error information: a second call finds nothing.
std::optional<ErrorText> takeErrorInfo();
// Drops any pending error information.
void clearErrorInfo() noexcept;

} // namespace automation
