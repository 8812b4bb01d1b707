// The result of an inspection element (InspectionElement): the stored status and the answer of
// each item, as a host result object (IResultData) that holds no measurement.
//
// Stored form, inside the element (save mode bit 2):
//     <ResultItem>
//       <Status>2</Status>
//       <Answer Item="1" Value="passed" Remark="" />
//       <Answer Item="2" Value="failed" Remark="insulation cut at the plug" />
//     </ResultItem>
// "Item" counts the element's items from 1; "Value" is "passed", "failed" or "na" (an item without
// an "Answer" is unanswered). The status is the checklist's verdict when the answers were given
// (Checklist.h), or 4 when the operator aborted the inspection. Loading reads what it can: an
// answer of another item number or word is passed over and told to the load log.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostContract.h"
#include "workbench/inspection/Checklist.h"

#include <vector>

namespace workbench {

class InspectionResult : public ComObject<InspectionResult, IResultData> {
public:
    static constexpr GUID class_id = make_guid("5C0E2B71-3F4D-4A86-9E15-7B2D8C4A61F0");

    InspectionResult() = default;

    HRESULT STDMETHODCALLTYPE get_Comment(BSTR* pVal) override;
    HRESULT STDMETHODCALLTYPE put_Comment(BSTR* sComment) override;
    HRESULT STDMETHODCALLTYPE get_HasDialog(VARIANT_BOOL* pVal) override;
    HRESULT STDMETHODCALLTYPE get_Status(LONG* pVal) override;
    HRESULT STDMETHODCALLTYPE get_Measurement(VARIANT vKey, IMeasurement** pVal) override;
    HRESULT STDMETHODCALLTYPE get_MeasurementCount(LONG* pVal) override;
    HRESULT STDMETHODCALLTYPE get_ServiceRecord(IServiceRecord** pVal) override;
    HRESULT STDMETHODCALLTYPE get_MTIID(LONG* pVal) override;
    HRESULT STDMETHODCALLTYPE CreateDialog(IDialog** pVal) override;
    HRESULT STDMETHODCALLTYPE Load(IXmlElement* ixeIn, ILog* iprLog) override;
    HRESULT STDMETHODCALLTYPE Save(IXmlDocument* ixdOwner, IXmlElement** pVal) override;
    HRESULT STDMETHODCALLTYPE PrintReport(IReport* iarReport, ITestSetup* itsSetup) override;

    ResultStatus status() const noexcept { return m_status; }
    void setStatus(ResultStatus status) noexcept { m_status = status; }
    // The answer and remark of each item, by item index; shorter than the items when answers are
    // missing.
    const std::vector<CheckItem>& answers() const noexcept { return m_answers; }
    void setAnswers(std::vector<CheckItem> answers) { m_answers = std::move(answers); }

protected:
    ~InspectionResult() override = default;

private:
    ResultStatus m_status = ResultStatus::NotRun;
    std::vector<CheckItem> m_answers;
    std::u16string m_comment;
};

} // namespace workbench
