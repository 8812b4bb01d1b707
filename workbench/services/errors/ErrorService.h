// The host's error service (a global service).
//
// RaiseError makes the caller's call fail: it sets the thread's error information (the source given
// and a description naming the number, the plug-in and the level) and answers the number as the
// code that the caller returns. A number that is not a failure code (0 or positive) cannot fail a
// call: RaiseError then answers E_INVALIDARG, so that an error is never passed on as success.
//
// ReportError writes the error to the host's error log (ErrorLog) and always succeeds; the last
// reports are also kept for the workbench to show and for tests to inspect. A report that the
// workbench shows itself (a run shows a test's causes in its progress line) goes to the log file
// only, so that standard error does not say it a second time.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostServices.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace workbench {

class ErrorService : public ComObject<ErrorService, IErrorService> {
public:
    static constexpr GUID class_id = make_guid("C41E8A27-5D93-4B0F-A6E2-7F18D3C95B06");
    static constexpr std::size_t kept_reports = 256;

    struct Report {
        HRESULT number;
        std::u16string source;
        std::u16string description;
        std::u16string className;
    };

    HRESULT STDMETHODCALLTYPE RaiseError(BSTR sPlugInID, LONG lNumber, BSTR sSource, LONG lLevel) override;
    HRESULT STDMETHODCALLTYPE ReportError(LONG lNumber, BSTR sSource, BSTR sDescription, BSTR sClassName) override;

    // The latest reports, oldest first (at most kept_reports).
    const std::deque<Report>& reports() const noexcept { return reports_; }
    // How many reports were made since the service began, the dropped ones included: a mark for
    // reportsSince.
    std::uint64_t reportCount() const noexcept { return made_; }
    // The reports made after `mark` (an earlier reportCount), oldest first, as far as they are kept.
    std::vector<Report> reportsSince(std::uint64_t mark) const;
    // Reports for which `shown` answers true go to the log file only; an empty function (the
    // default) sends every report to standard error as well.
    void showElsewhere(std::function<bool(const Report&)> shown) { shownElsewhere_ = std::move(shown); }

    // What the host calls an error number: "the template data is not valid" for 0x8004A22C and so
    // on; "" for numbers it does not know.
    static std::u16string meaning(HRESULT number);

protected:
    ~ErrorService() override = default;

private:
    std::deque<Report> reports_;
    std::uint64_t made_ = 0;
    std::function<bool(const Report&)> shownElsewhere_;
};

} // namespace workbench
