/*
 * Keeps the tester's identity and calibration in memory, backed by registry values, and copies
 * them into a run's instrument list. Selecting a serial number loads its calibration, and setting
 * a calibration writes it back under that serial number. An identity reply is stored first, then
 * registration publishes the current members, so registering earlier would publish the previous
 * tester. Registry and host failures are swallowed, leaving empty text, 0 or no record in their
 * place.
 */
#include "velmoVORN/instrument/CVORNData.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Conversions.h"
#include "platform/automation/EnumItems.h"
#include "platform/automation/Errors.h"
#include "platform/automation/Runtime.h"
#include "velmoVORN/host/HostClasses.h"
#include "velmoVORN/host/HostServices.h"
#include "velmoVORN/instrument/CVORNInstrument.h"

#include <string>

namespace {

// A new registry object opened on key below HKEY_LOCAL_MACHINE; null when none could be made.
ComPtr<IRegistryKey> openKey(std::u16string_view key)
{
    ComPtr<IRegistryKey> registry;
    ignore_failure(CoCreateInstance(CLSID_RegistryKey, nullptr, CLSCTX_INPROC_SERVER, IRegistryKey::iid,
                                    registry.put_void()));
    // The result of opening is dropped, so a non-null return tells the caller only that the object
    // exists, not that the key was opened.
    if (registry) ignore_failure(registry->OpenKey(rrLocalMachine, Bstr(key).get()));
    return registry;
}

Variant readValue(std::u16string_view key, std::u16string_view name)
{
    Variant value;
    if (ComPtr<IRegistryKey> registry = openKey(key)) ignore_failure(registry->GetValue(Bstr(name).get(), value.put()));
    return value;
}

void writeValue(std::u16string_view key, std::u16string_view name, const Variant& value)
{
    if (ComPtr<IRegistryKey> registry = openKey(key))
        ignore_failure(registry->SetValue(Bstr(name).get(), *value.get()));
}

// The text of a value; empty for a value without one.
std::u16string textOf(const Variant& value)
{
    std::u16string text;
    ignore_failure(automation::variantToText(*value.get(), text));
    return text;
}

// A value as a 32-bit integer; 0 for a missing or unconvertible one.
std::int32_t integerOf(const Variant& value)
{
    Variant converted;
    // Text such as "12" converts to 12, while "abc" gives 0, so a caller cannot tell a stored 0
    // from a missing value.
    if (FAILED(value.changeType(VT_I4, converted))) return 0;
    return converted.int32();
}

Bstr recordText(IMtiRecord* record, HRESULT (STDMETHODCALLTYPE IMtiRecord::*get)(BSTR*))
{
    Bstr text;
    ignore_failure((record->*get)(text.put()));
    return text;
}

} // namespace

CVORNData::CVORNData() : m_mtiType(PlugInID)
{
    // The last tester is remembered already: it is only made current.
    const std::u16string last = textOf(readValue(PlugInKey, LastMtiValue));
    if (!last.empty()) MakeCurrent(last);
}

void CVORNData::SelectSerial(std::u16string_view sSerial)
{
    MakeCurrent(sSerial);
    if (!sSerial.empty()) writeValue(PlugInKey, LastMtiValue, Variant(sSerial));
}

void CVORNData::MakeCurrent(std::u16string_view serial)
{
    m_serialNumber = serial;
    // Cleared first so that an empty serial number does not inherit the previous tester's
    // calibration.
    m_calibValue = 0;
    // The serial number itself is the name of the registry value, giving one value per tester
    // under the calibration key.
    if (!serial.empty()) m_calibValue = integerOf(readValue(CalibrationKey, serial));
}

void CVORNData::CalibValue(std::int32_t iVal)
{
    m_calibValue = iVal;
    if (m_serialNumber.empty()) return;
    writeValue(CalibrationKey, m_serialNumber, Variant(iVal));
}

void CVORNData::StoreTesterData(std::span<const Variant> avData)
{
    const auto item = [&](std::size_t index) {
        // The bounds check lets a short reply through: with two items, item(2) is empty and the
        // firmware version is cleared.
        return index < avData.size() ? CVORNInstrument::IdentityText(avData[index]) : std::u16string();
    };
    const std::u16string serial = item(1);
    // A reply without a serial number leaves the current one and its calibration in place; type
    // and firmware are replaced regardless.
    if (!serial.empty()) SelectSerial(serial);
    m_mtiType = item(0);
    m_firmwareVersion = item(2);
}

LONG CVORNData::RegisterInstrument(ITestSetup* itsSetup) const
{
    ComPtr<IMtiList> list;
    if (itsSetup) ignore_failure(itsSetup->get_Instruments(list.put()));
    if (!list) return 0;

    // A tester already listed is refreshed and keeps its identifier, so registering it again adds
    // no second entry.
    if (ComPtr<IMtiRecord> record = FindRecord(list.get())) {
        WriteInto(record.get());
        LONG id = 0;
        ignore_failure(record->get_ID(&id));
        return id;
    }

    LONG count = 0;
    ignore_failure(list->get_Count(&count));
    // With two records listed, the new one gets identifier 3.
    const LONG id = count + 1;
    ComPtr<IMtiRecord> record;
    ignore_failure(CoCreateInstance(CLSID_MtiRecord, nullptr, CLSCTX_INPROC_SERVER, IMtiRecord::iid,
                                    record.put_void()));
    if (record) {
        ignore_failure(record->Initialize(Bstr(PlugInID).get(), id));
        // Filled before it is added, so the list receives a record that already carries identity
        // and calibration.
        WriteInto(record.get());
        ignore_failure(list->Add(record.get()));
    }
    return id;
}

ComPtr<IMtiRecord> CVORNData::FindRecord(IMtiList* list) const
{
    // Both texts must match, since another plug-in's record may carry the same serial number; the
    // first match wins.
    for (const ComPtr<IMtiRecord>& record : collectionItems<IMtiRecord>(list))
        if (recordText(record.get(), &IMtiRecord::get_PlugInID) == PlugInID &&
            recordText(record.get(), &IMtiRecord::get_SerialNumber) == m_serialNumber)
            return record;
    return nullptr;
}

void CVORNData::WriteInto(IMtiRecord* record) const
{
    ignore_failure(record->SetData(Bstr(m_mtiType).get(), Bstr(m_serialNumber).get(), Bstr(m_firmwareVersion).get()));
    // The property takes text, so a calibration of -3 is passed as "-3".
    const Bstr calib(automation::toUtf16(std::to_string(m_calibValue)));
    ComPtr<IMtiProperties> properties;
    ignore_failure(record->get_Properties(properties.put()));
    if (!properties) {
        ignore_failure(record->AddProperty(Bstr(CalibProperty).get(), calib.get()));
        return;
    }
    ComPtr<IMtiProperty> property;
    ignore_failure(properties->get_Item(Bstr(CalibProperty).get(), property.put()));
    if (property) ignore_failure(property->put_Value(calib.get()));
}

std::optional<CVORNData::Instant> CVORNData::LastExchange(LONG lPort) const
{
    // Just one port is remembered: after an exchange on port 4, asking for port 3 yields nothing,
    // even if port 3 was used before.
    if (lPort != m_exchangePort) return std::nullopt;
    return m_lastExchange;
}

void CVORNData::NoteExchange(LONG lPort, Instant when)
{
    m_exchangePort = lPort;
    m_lastExchange = when;
}

CVORNData& TesterData()
{
    // The one global the plug-in keeps: it lives as long as the library is loaded.
    static CVORNData shared;
    return shared;
}
