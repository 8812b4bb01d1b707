// The serial ports known to the comms component, numbered from 1.
//
// The assignments live in the registry store under
//     HKEY_LOCAL_MACHINE\Software\Tarvo\velmo\Comms
//         Devices    one 32-bit value per device identifier: its port number
//                    ("VORN(IN)" = 1)
//         Ports      one text value per port number, named by the number in decimal: the path of
//                    its device ("1" = "/dev/ttyUSB0", "2" = "/dev/pts/4")
// Device identifiers match without regard to ASCII case. `velmo ports assign` and `unassign`
// write them (PortAssignments); the store is read anew by every FindPort and Open, so an
// assignment made by another process counts at once. The comms service's override (CommsService.h)
// comes before the store.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostServices.h"

namespace workbench {

class CommPortList : public ComObject<CommPortList, ICommPortList> {
public:
    static constexpr GUID class_id = make_guid("A47D2E90-5C31-4B6F-8E0A-D19B3C6F2478");

    CommPortList() = default;

    // ICommPortList
    // Opens port lPort with the line settings sSettings ("9600,O,8,1") and answers a new CommPort
    // (ICommPort). Failures, each with error information whose description names the device path
    // ("cannot open <path>: ..."): E_INVALIDARG for malformed settings; E_FAIL when the device
    // does not exist, is not a terminal or cannot be opened. E_FAIL naming the port number when
    // the number has no device path; the store's own failures. Every failure is also reported to
    // the host's error service (the error log and the console).
    HRESULT STDMETHODCALLTYPE Open(LONG lPort, BSTR sSettings, IDispatch** pVal) override;
    // The port number assigned to sDeviceID, 0 when none. sReserved is not used.
    HRESULT STDMETHODCALLTYPE FindPort(BSTR sDeviceID, BSTR sReserved, LONG* pVal) override;

protected:
    ~CommPortList() override = default;

private:
    HRESULT openPort(LONG lPort, BSTR sSettings, IDispatch** pVal);
};

} // namespace workbench
