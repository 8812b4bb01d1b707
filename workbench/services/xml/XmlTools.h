// The host's XML utility service (a global service): new documents, and the status and value
// elements that records write and read.
//
// Stored forms, read back exactly as written:
//     <Status>2</Status>                      status 2, empty text
//     <Status Text="Lead 3 open">2</Status>   status 2 with a text
//     <Value>.35</Value>                      a text (the form records write)
//     <Value Type="R8">12.5</Value>           a typed value: Type is one of Empty, Null, I2, I4, R4,
//                                             R8, Date, Bool, UI1; numbers in the invariant form,
//                                             Booleans "True" / "False", Empty and Null without
//                                             content
// Reading takes whatever element it is given, whatever its name. A status or typed value whose
// text does not read as its type fails with DISP_E_TYPEMISMATCH and leaves the outputs as they were.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostServices.h"

namespace workbench {

class XmlTools : public ComObject<XmlTools, IXmlTools> {
public:
    HRESULT STDMETHODCALLTYPE NewDocument(IXmlDocument** pVal) override;
    // ixdOwner must be a document of this host.
    HRESULT STDMETHODCALLTYPE WriteStatus(IXmlDocument* ixdOwner, LONG lStatus, BSTR sText, IXmlElement** pVal) override;
    // Both outputs are by reference: the old text is freed when a new one is stored.
    HRESULT STDMETHODCALLTYPE ReadStatus(IXmlElement* ixeIn, LONG* plStatus, BSTR* psText) override;
    // pvValue is by reference too: the old value is released when a new one is stored.
    HRESULT STDMETHODCALLTYPE ReadValue(IXmlElement* ixeIn, VARIANT* pvValue) override;
    // vValue: a text or one of the typed values above (DISP_E_BADVARTYPE for objects, arrays and
    // others); lFlags is reserved (0).
    HRESULT STDMETHODCALLTYPE WriteValue(IXmlDocument* ixdOwner, VARIANT vValue, LONG lFlags, IXmlElement** pVal) override;

protected:
    ~XmlTools() override = default;
};

} // namespace workbench
