// Bytes from the serial line through the comms framer and the tester session's reply reading. A
// fake port stands in for the line: each message the session sends is answered with the next part
// of the input (parts separated by NUL bytes; no part left: silence), framed by the comms
// component's own LineFramer. An EOT byte (0x04) in a part hangs up the line after the bytes before
// it. Every input runs one whole standalone session: remote mode, test 610, result, end of session.
#include "FuzzHost.h"

#include "platform/automation/ComObject.h"
#include "platform/automation/Errors.h"
#include "velmoVORN/host/HostClasses.h"
#include "velmoVORN/instrument/CVORNInstrument.h"
#include "workbench/services/common/HostClassFactory.h"
#include "workbench/services/comms/CommMessage.h"
#include "workbench/services/comms/LineFramer.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>

namespace {

// The replies of the input being run, one part per message sent.
QList<QByteArray>& replies()
{
    static QList<QByteArray> parts;
    return parts;
}

class FakePort : public ComObject<FakePort, ICommPort> {
public:
    HRESULT STDMETHODCALLTYPE get_MessageCount(LONG* pVal) override
    {
        if (!pVal) return E_POINTER;
        *pVal = static_cast<LONG>(m_messages.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_IsOpen(VARIANT_BOOL* pVal) override
    {
        if (!pVal) return E_POINTER;
        *pVal = m_open ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Close() override
    {
        m_open = false;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CreateMessage(BSTR sCommand, VARIANT*, ICommMessage** pVal) override
    {
        if (!pVal) return E_POINTER;
        const Bstr command(sCommand);
        *pVal = make<workbench::CommMessage>(QString::fromStdU16String(std::u16string(command.view())), QStringList())
                    .detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Send(ICommMessage* pMessage) override
    {
        if (!pMessage) return E_POINTER;
        if (!m_open) return E_FAIL;
        if (replies().isEmpty()) return S_OK;
        QByteArray part = replies().takeFirst();
        const qsizetype hangUp = part.indexOf('\x04');
        if (hangUp >= 0) part.truncate(hangUp);
        for (const workbench::LineFramer::Line& line : m_framer.feed(part)) {
            if (!line.accepted()) continue;
            const workbench::LineFramer::Message message = workbench::LineFramer::split(line.text);
            m_messages.push_back(make<workbench::CommMessage>(message.command, message.parameters));
        }
        if (hangUp >= 0) {
            m_open = false;
            m_framer.reset();
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Receive(ICommMessage** pVal) override
    {
        if (!pVal) return E_POINTER;
        *pVal = nullptr;
        if (m_messages.empty()) return S_FALSE;
        *pVal = m_messages.front().detach();
        m_messages.pop_front();
        return S_OK;
    }

protected:
    ~FakePort() override = default;

private:
    workbench::LineFramer m_framer;
    std::deque<ComPtr<workbench::CommMessage>> m_messages;
    bool m_open = true;
};

class FakePortList : public ComObject<FakePortList, ICommPortList> {
public:
    HRESULT STDMETHODCALLTYPE Open(LONG lPort, BSTR, IDispatch** pVal) override
    {
        if (!pVal) return E_POINTER;
        *pVal = nullptr;
        if (lPort != 1) return E_INVALIDARG;
        return make<FakePort>()->QueryInterface(IDispatch::iid, reinterpret_cast<void**>(pVal));
    }
    HRESULT STDMETHODCALLTYPE FindPort(BSTR, BSTR, LONG* pVal) override
    {
        if (!pVal) return E_POINTER;
        *pVal = 1;
        return S_OK;
    }

protected:
    ~FakePortList() override = default;
};

class FakeCommsService : public ComObject<FakeCommsService, ICommsService> {
public:
    HRESULT STDMETHODCALLTYPE get_Ports(ICommPortList** pVal) override
    {
        if (!pVal) return E_POINTER;
        *pVal = make<FakePortList>().detach();
        return S_OK;
    }

protected:
    ~FakeCommsService() override = default;
};

HRESULT createFakeService(REFIID riid, void** ppv) { return make<FakeCommsService>()->QueryInterface(riid, ppv); }

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_host::start();
    // The latest registration of a class wins over the workbench's own comms service.
    DWORD cookie = 0;
    const ComPtr<workbench::HostClassFactory> factory = make<workbench::HostClassFactory>(&createFakeService);
    if (FAILED(CoRegisterClassObject(CLSID_CommsService, factory->identity(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                     &cookie))) {
        std::fprintf(stderr, "serial line: the fake comms service cannot be registered\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    replies() = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).split('\0');
    const ComPtr<CVORNInstrument> session = make<CVORNInstrument>();
    LONG states = 0;
    CVORNInstrument::Subscription subscription =
        session->Subscribe({.ResultReceived = [&](LONG&, SHORT) { ++states; }});
    session->OpenPort();
    session->RunTest(610, 1);
    session->EndSession();
    if (states == 0) {
        std::fprintf(stderr, "serial line: the session ended without a result event\n");
        std::abort();
    }
    replies().clear();
    fuzz_host::forgetErrors();
    return 0;
}
