// The result of one test or sequence: a status code, at most one measurement, the identifier of
// the instrument that produced it, the user's comment and the host's service record (status
// letter and value text). The host reads, stores and prints it through IResultData; the test
// element and the sequence fill it through the internal operations.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostContract.h"

#include <string>
#include <string_view>

class CVORNResultData : public ComObject<CVORNResultData, IResultData> {
public:
    static constexpr GUID class_id = make_guid("571F650E-D1EC-4756-8FD2-3A7C5808B3AE");

    // Status codes, as the host's ResultStatus has them.
    enum StatusCode : LONG {
        NotRun = contractValue(ResultStatus::NotRun),
        Passed = contractValue(ResultStatus::Passed),
        Failed = contractValue(ResultStatus::Failed),
        NotApplicable = contractValue(ResultStatus::NotApplicable),
        Aborted = contractValue(ResultStatus::Aborted),
    };

    CVORNResultData() = default;

    // IResultData
    HRESULT STDMETHODCALLTYPE get_Comment(BSTR* pVal) override;
    HRESULT STDMETHODCALLTYPE put_Comment(BSTR* sComment) override;
    HRESULT STDMETHODCALLTYPE get_HasDialog(VARIANT_BOOL* pVal) override;
    HRESULT STDMETHODCALLTYPE get_Status(LONG* pVal) override;
    HRESULT STDMETHODCALLTYPE get_Measurement(VARIANT vKey, IMeasurement** pVal) override;
    HRESULT STDMETHODCALLTYPE get_MeasurementCount(LONG* pVal) override;
    HRESULT STDMETHODCALLTYPE get_ServiceRecord(IServiceRecord** pVal) override;
    HRESULT STDMETHODCALLTYPE get_MTIID(LONG* pVal) override;
    // The element setup dialog carrying the detailed result panel, initialised with this result;
    // null when the panel cannot be made.
    HRESULT STDMETHODCALLTYPE CreateDialog(IDialog** pVal) override;
    HRESULT STDMETHODCALLTYPE Load(IXmlElement* ixeIn, ILog* iprLog) override;
    HRESULT STDMETHODCALLTYPE Save(IXmlDocument* ixdOwner, IXmlElement** pVal) override;
    HRESULT STDMETHODCALLTYPE PrintReport(IReport* iarReport, ITestSetup* itsSetup) override;

    // Internal operations. element is the test or sequence whose result this is.
    void SetMeasurement(IMeasurement* measurement) noexcept { m_measurement.reset(measurement); }
    void SetMTIID(LONG id) noexcept { m_mtiId = id; }
    void SetStatus(LONG status) noexcept { m_status = status; }
    LONG Status() const noexcept { return m_status; }
    LONG MTIID() const noexcept { return m_mtiId; }
    const std::u16string& Comment() const noexcept { return m_comment; }
    IMeasurement* Measurement() const noexcept { return m_measurement.get(); }
    IServiceRecord* ServiceRecord() const noexcept { return m_serviceRecord.get(); }

    // A new service record with the status letter and ServiceRecordValues; none for status 0 or 4.
    void BuildServiceRecord(ITestElement* element);
    // Removes the measurement, sets status and rebuilds the service record, here and in the
    // results of all children of a container, recursively.
    void ResetResults(ITestElement* element, LONG status);

    // The value text of the service record, chosen by the value filter of element's
    // configuration: "" for a not applicable result.
    std::u16string ServiceRecordValues(ITestElement* element) const;
    // For a sequence "/" and the trimmed service-record text of each child; for a test "/" and
    // the measurement's value with its sign position (" 12.5", "-3"); "" otherwise.
    std::u16string CollectValues(ITestElement* element) const;
    // "/" and the largest (or smallest) of the values CollectValues gives, each empty one counting
    // as 0; "" when it gives no value.
    enum class Extreme { Maximum, Minimum };
    std::u16string ExtremeValue(Extreme which, ITestElement* element) const;

    // The status letter of a status code: "P", "F", "NA", or "" for any other code.
    static std::u16string_view statusLetter(LONG status) noexcept;

protected:
    ~CVORNResultData() override = default;

private:
    ComPtr<IMeasurement> m_measurement;
    LONG m_status = NotRun;
    LONG m_mtiId = 0;
    std::u16string m_comment;
    ComPtr<IServiceRecord> m_serviceRecord;
};
