// One message of the comms component: a command word and its parameter texts, made by
// ICommPort CreateMessage or received from the line.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostServices.h"

#include <QString>
#include <QStringList>

namespace workbench {

class CommMessage : public ComObject<CommMessage, ICommMessage> {
public:
    static constexpr GUID class_id = make_guid("5B0E4C61-2A7D-4F3B-9C18-6E2D9A47B0C3");

    CommMessage(QString command, QStringList parameters);

    // ICommMessage
    HRESULT STDMETHODCALLTYPE get_Command(BSTR* pVal) override;
    HRESULT STDMETHODCALLTYPE get_ParameterCount(LONG* pVal) override;
    // DISP_E_BADINDEX for an index outside 0 to ParameterCount - 1.
    HRESULT STDMETHODCALLTYPE get_Parameter(LONG lIndex, BSTR* pVal) override;

    const QString& command() const { return m_command; }
    const QStringList& parameters() const { return m_parameters; }

protected:
    ~CommMessage() override = default;

private:
    QString m_command;
    QStringList m_parameters;
};

} // namespace workbench
