// The summary line of a result in the host's service records: a status letter ("P", "F", "NA" or
// ""), a value text in which each value follows a "/" (" 12.5" after the plug-in's sign position,
// "/3/7/5" for a group), and whether the element's filter lets the record print.
//
// Text is the value text without its leading "/": "/3/7/5" reads "3/7/5", "/ 12.5" reads " 12.5",
// "" stays "". So a group that collects "/" and the trimmed text of each child's record gets every
// value once, and nested groups flatten into one list.
//
// Stored form:
//     <ServiceRecord Letter="P" Values="/ 12.5" Print="True"/>
// "Print" is "True" or "False"; a missing or other text reads as "True", a missing "Letter" or
// "Values" as "". Other attributes and children are ignored.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/FrameworkObjects.h"
#include "velmoVORN/host/HostServices.h"

#include <string>

namespace workbench {

class ServiceRecord : public ComObject<ServiceRecord, IServiceRecord> {
public:
    static constexpr GUID class_id = make_guid("A292EB6B-F4B6-4097-B807-D451405B92CE");

    ServiceRecord() = default;

    HRESULT STDMETHODCALLTYPE get_Text(BSTR* pVal) override;
    // A null filter lets the record print; a filter that cannot answer fails the call, which then
    // changes nothing.
    HRESULT STDMETHODCALLTYPE SetRecord(IElementFilter* iefFilter, BSTR sLetter, BSTR sValues) override;
    // A null element fails with E_POINTER; the log is not used.
    HRESULT STDMETHODCALLTYPE Load(IXmlElement* ixeIn, ILog* iprLog) override;
    HRESULT STDMETHODCALLTYPE Save(IXmlDocument* ixdOwner, IXmlElement** pVal) override;

    const std::u16string& letter() const noexcept { return m_letter; }
    const std::u16string& values() const noexcept { return m_values; }
    bool printEnabled() const noexcept { return m_printEnabled; }
    std::u16string text() const;

protected:
    ~ServiceRecord() override = default;

private:
    std::u16string m_letter;
    std::u16string m_values;
    bool m_printEnabled = true;
};

} // namespace workbench
