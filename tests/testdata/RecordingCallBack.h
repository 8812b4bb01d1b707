// The host's callback for the tests: it records the names of the events it is told.
#pragma once

#include "platform/automation/Bstr.h"
#include "platform/automation/ComObject.h"
#include "velmoVORN/host/FrameworkObjects.h"

#include <string>
#include <vector>

class RecordingCallBack : public ComObject<RecordingCallBack, ICallBack> {
public:
    HRESULT STDMETHODCALLTYPE Notify(BSTR sEvent, VARIANT*) override
    {
        events.push_back(Bstr(sEvent ? sEvent : u"").toUtf8());
        return S_OK;
    }

    std::vector<std::string> events;

protected:
    ~RecordingCallBack() override = default;
};
