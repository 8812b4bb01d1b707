/*
 * Keeps one pending error object per thread and carries failures between codes and exceptions
 * through it. throw_hresult empties that slot into an HResultError, and hresult_from_exception
 * fills it again from whatever was caught, so texts survive a trip through C++ frames. The sink
 * for ignored failures is separate and shared by all threads.
 */
#include "Errors.h"

#include "Conversions.h"
#include "ErrorInfo.h"
#include "Runtime.h"

#include <atomic>
#include <cstdio>
#include <new>

namespace {

ComPtr<IErrorInfo>& pendingErrorInfo() noexcept
{
    thread_local ComPtr<IErrorInfo> pending;
    return pending;
}

std::string messageOf(HRESULT code, const std::u16string& description)
{
    // Without a description the code stands in as eight hex digits: E_FAIL gives "HRESULT
    // 0x80004005".
    if (!description.empty()) return automation::toUtf8(description);
    char text[32];
    std::snprintf(text, sizeof text, "HRESULT 0x%08X", static_cast<unsigned>(code));
    return text;
}

} // namespace

// The base is initialized first, so messageOf reads description before it is moved from.
HResultError::HResultError(HRESULT code, std::u16string description, std::u16string source)
    : std::runtime_error(messageOf(code, description)), m_code(code), m_description(std::move(description)),
      m_source(std::move(source))
{
}

void throw_hresult(HRESULT hr)
{
    if (std::optional<automation::ErrorText> info = automation::takeErrorInfo())
        throw HResultError(hr, std::move(info->description), std::move(info->source));
    throw HResultError(hr);
}

HRESULT hresult_from_exception() noexcept
{
    try {
        // Rethrows the current exception to sort it by type; with none being handled this would
        // terminate the program.
        throw;
    } catch (const std::bad_alloc&) {
        automation::clearErrorInfo();
        return E_OUTOFMEMORY;
    } catch (const HResultError& e) {
        try {
            // With no texts to pass on, the slot is cleared so that an older failure's information
            // is not taken for this one's.
            if (e.description().empty() && e.source().empty()) automation::clearErrorInfo();
            else ignore_failure(automation::setErrorInfo(e.source(), e.description()));
        } catch (...) {
            // Building the error information can itself throw; the code is still returned, only
            // without texts.
            automation::clearErrorInfo();
        }
        return e.code();
    } catch (const std::exception& e) {
        try {
            ignore_failure(automation::setErrorInfo(u"", automation::toUtf16(e.what())));
        } catch (...) {
            automation::clearErrorInfo();
        }
        return E_FAIL;
    } catch (...) {
        automation::clearErrorInfo();
        return E_FAIL;
    }
}

namespace automation {

HRESULT setErrorInfo(std::u16string_view source, std::u16string_view description, const GUID& guid)
{
    ComPtr<ErrorInfo> info = make<ErrorInfo>(guid, source, description);
    return SetErrorInfo(0, info.get());
}

std::optional<ErrorText> takeErrorInfo()
{
    ComPtr<IErrorInfo> info;
    // An empty slot answers S_FALSE, a success code, hence the comparison with S_OK.
    if (GetErrorInfo(0, info.put()) != S_OK || !info) return std::nullopt;
    Bstr source;
    Bstr description;
    ignore_failure(info->GetSource(source.put()));
    ignore_failure(info->GetDescription(description.put()));
    return ErrorText{source.str(), description.str()};
}

void clearErrorInfo() noexcept { pendingErrorInfo().reset(); }

} // namespace automation

extern "C" {

HRESULT SetErrorInfo(ULONG, IErrorInfo* perrinfo)
{
    pendingErrorInfo().reset(perrinfo);
    return S_OK;
}

HRESULT GetErrorInfo(ULONG, IErrorInfo** pperrinfo)
{
    // Returns before detach, so the pending information stays in place.
    if (!pperrinfo) return E_INVALIDARG;
    *pperrinfo = pendingErrorInfo().detach();
    return *pperrinfo ? S_OK : S_FALSE;
}

} // extern "C"

namespace automation {

namespace {

std::atomic<IgnoredFailureSink>& ignoredFailureSink() noexcept
{
    static std::atomic<IgnoredFailureSink> sink{nullptr};
    return sink;
}

} // namespace

IgnoredFailureSink setIgnoredFailureSink(IgnoredFailureSink sink) noexcept { return ignoredFailureSink().exchange(sink); }

void reportIgnoredFailure(HRESULT hr, const std::source_location& where) noexcept
{
    // Loaded once, so a concurrent change to null cannot fall between test and call; a sink just
    // replaced may still be called.
    if (const IgnoredFailureSink sink = ignoredFailureSink().load(std::memory_order_relaxed)) sink(hr, where);
}

} // namespace automation
