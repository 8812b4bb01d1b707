/*
 * Builds the tester data panel and carries data between its fields, the registry key of stored
 * calibration values and the shared tester data behind TesterData(). create() makes the object and
 * its window, and Initialize() then fills the serial list before it shows either the tester
 * recorded with a result or the shared data. Input by the user runs the other way: choosing an
 * entry or leaving the serial field selects that serial number in the shared data, and the fields
 * are then brought up to date from there. The object can outlive its window, so methods that use
 * the fields check first that the window or field still exists.
 */
#include "velmoVORN/instrument/XVORNData.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Errors.h"
#include "platform/automation/Variant.h"
#include "platform/windowing/Twips.h"
#include "platform/windowing/WindowHandles.h"
#include "velmoVORN/common/ControlWidget.h"
#include "velmoVORN/common/EventHook.h"
#include "velmoVORN/common/QtText.h"
#include "velmoVORN/common/RecordSupport.h"
#include "velmoVORN/host/HostClasses.h"
#include "velmoVORN/instrument/CVORNData.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

#include <string>

namespace {

using vorn::toQString;

// Design geometry, twips: the panel as the guide's page places it, a title, then one row of a
// caption and a field for each datum.
constexpr int kPanelWidth = 5175;
// The last row, row 3, starts at 720 + 3 * 480 = 2160 twips and ends at 2475, so it fits this
// height; a further row needs the same check.
constexpr int kPanelHeight = 3495;
constexpr int kCaptionLeft = 120;
constexpr int kCaptionWidth = 1935;
constexpr int kFieldLeft = 2160;
constexpr int kFieldWidth = 2775;
constexpr int kRowHeight = 315;
constexpr int kFirstRowTop = 720;
constexpr int kRowStep = 480;

QString decimal(std::int32_t value) { return QString::number(value); }

// The colour of a 0x00BBGGRR value, or of the palette role of a system colour.
QColor colourOf(LONG value, const QPalette& palette)
{
    // The sign bit marks a system colour, whose index is the low byte: 0x8000000F gives index 15,
    // the Button role. Otherwise red is the lowest byte, so 0x000000FF becomes pure red and not
    // blue.
    const auto bits = static_cast<std::uint32_t>(value);
    if (bits & 0x80000000u) {
        switch (bits & 0xFFu) {
        case 5: return palette.color(QPalette::Base);
        case 8: return palette.color(QPalette::WindowText);
        case 15: return palette.color(QPalette::Button);
        default: return palette.color(QPalette::Window);
        }
    }
    return QColor(static_cast<int>(bits & 0xFFu), static_cast<int>((bits >> 8) & 0xFFu),
                  static_cast<int>((bits >> 16) & 0xFFu));
}

// Null when the registry object cannot be made or the key cannot be opened; callers then carry on
// as if no calibration value were stored.
ComPtr<IRegistryKey> calibrationKey()
{
    ComPtr<IRegistryKey> key = testdata::createHostObject<IRegistryKey>(CLSID_RegistryKey);
    if (key && FAILED(key->OpenKey(rrLocalMachine, Bstr(CVORNData::CalibrationKey).get()))) key.reset();
    return key;
}

// Whether the registry holds a calibration value for serial.
bool hasStoredCalibration(const std::u16string& serial)
{
    // A missing key, a failed read and an empty value all count as not stored.
    const ComPtr<IRegistryKey> key = calibrationKey();
    Variant value;
    return key && SUCCEEDED(key->GetValue(Bstr(serial).get(), value.put())) && !value.isEmpty();
}

// Reads one text property through its getter. A null object skips the call, so a lookup that found
// nothing can be passed straight in.
template <class Object>
QString textOf(Object* object, HRESULT (STDMETHODCALLTYPE Object::*get)(BSTR*))
{
    Bstr text;
    if (object) ignore_failure((object->*get)(text.put()));
    return toQString(text.view());
}

QLabel* caption(const char* name, const char* key, int row, QWidget* panel)
{
    auto* label = new QLabel(QString::fromUtf8(key), panel);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(windowing::twipsRect(kCaptionLeft, kFirstRowTop + row * kRowStep, kCaptionWidth, kRowHeight, panel));
    return label;
}

template <class Field>
Field* field(const char* name, int row, QWidget* panel)
{
    auto* widget = new Field(panel);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(windowing::twipsRect(kFieldLeft, kFirstRowTop + row * kRowStep, kFieldWidth, kRowHeight, panel));
    return widget;
}

} // namespace

PlugInControl XVORNData::create(QWidget* parent)
{
    // This reference keeps the panel alive while build() hands its identity to the window.
    ComPtr<XVORNData> panel = make<XVORNData>();
    panel->build(parent);
    translateCaptions(panel->m_widget);
    QWidget* widget = panel->m_widget;
    return {ComPtr<IUnknown>(panel->identity()), widget};
}

void XVORNData::build(QWidget* parent)
{
    auto* widget = new ControlWidget(parent, identity());
    widget->setObjectName(QStringLiteral("XVORNData"));
    widget->resize(windowing::twipsSize(kPanelWidth, kPanelHeight, widget));
    widget->setAutoFillBackground(true);

    auto* title = new QLabel(QStringLiteral("462::MTI data"), widget);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont(QStringLiteral("Arial Black"));
    titleFont.setPointSize(12);
    titleFont.setWeight(QFont::Black); // kept by a substitute family
    title->setFont(titleFont);
    title->setGeometry(windowing::twipsRect(kCaptionLeft, 120, kPanelWidth - 2 * kCaptionLeft, 435, widget));

    caption("lblMTIType", "20312::MTI Type:", 0, widget);
    txtMTIType = field<QLineEdit>("txtMTIType", 0, widget);
    caption("lblSerial", "20313::Serial number:", 1, widget);
    cboSerial = field<QComboBox>("cboSerial", 1, widget);
    cboSerial->setEditable(true);
    // A typed serial number becomes current when the field is left, not as a new list entry.
    cboSerial->setInsertPolicy(QComboBox::NoInsert);
    caption("lblFWver", "20315::Firmware version:", 2, widget);
    txtFwVer = field<QLineEdit>("txtFwVer", 2, widget);
    caption("lblCalib", "20314::Calibration value:", 3, widget);
    txtCalib = field<QLineEdit>("txtCalib", 3, widget);
    // The panel never reads these back: they only show.
    for (QLineEdit* shown : {txtMTIType.data(), txtFwVer.data(), txtCalib.data()}) shown->setReadOnly(true);

    m_widget = widget;
    // Has to follow the assignment of m_widget, because BackColor() only records the colour while
    // there is no window.
    BackColor(m_backColor);
    // The handlers hold no reference: the widget already holds one, and each connection and
    // hook goes with its widget.
    QObject::connect(cboSerial.data(), &QComboBox::activated, cboSerial.data(), [this](int index) { serialChosen(index); });
    // Opening the drop-down list also takes the focus away, with the popup reason; the user is
    // still choosing then, so that loss must not commit the text.
    const auto left = [this](QEvent* event) {
        if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            serialLeft();
        return false;
    };
    EventHook::install(cboSerial.data(), left);
    // Both the box and its inner editor are watched, as either may receive the focus event. If
    // both do, the second call does no harm: Refresh() has put the current serial number in the
    // field, so serialLeft() finds it unchanged.
    EventHook::install(cboSerial->lineEdit(), left);
}

QWidget* XVORNData::widget() const noexcept { return m_widget.data(); }

void XVORNData::BackColor(LONG colour)
{
    // Kept even without a window, so that BackColor() reports it and build() can apply it later.
    m_backColor = colour;
    if (!m_widget) return;
    QPalette palette = m_widget->palette();
    palette.setColor(QPalette::Window, colourOf(colour, palette));
    m_widget->setPalette(palette);
}

LONG XVORNData::hWnd() const { return windowing::handleOf(m_widget.data()); }

void XVORNData::Refresh()
{
    showSharedData();
    if (m_widget) m_widget->repaint();
}

void XVORNData::showSharedData()
{
    if (!m_widget) return;
    const CVORNData& tester = TesterData();
    // Setting the text from code does not raise activated, so showing data does not lead back into
    // serialChosen().
    cboSerial->setEditText(toQString(tester.SerialNumber()));
    txtMTIType->setText(toQString(tester.MtiType()));
    txtCalib->setText(decimal(tester.CalibValue()));
    txtFwVer->setText(toQString(tester.FirmwareVersion()));
}

void XVORNData::Initialize(IResultData* ird, ITestSetup* its)
{
    if (!m_widget) return;
    // The list comes first because filling it puts the old field text back; the tester shown
    // afterwards then replaces that text.
    fillSerialList();
    if (!showRecordedTester(ird, its)) showSharedData();
}

void XVORNData::fillSerialList()
{
    // A list filled again lists each serial number once; the field keeps its text.
    const QString shown = cboSerial->currentText();
    cboSerial->clear();
    // clear() also empties the edit field. The text is restored here already because the method
    // returns below when there is no key.
    cboSerial->setEditText(shown);
    const ComPtr<IRegistryKey> key = calibrationKey();
    if (!key) return;
    LONG count = 0;
    ignore_failure(key->get_ValueCount(&count));
    // Value names are numbered from 1. A failed count leaves 0 and the list empty; a name that
    // cannot be read is skipped.
    for (LONG index = 1; index <= count; ++index) {
        Bstr name;
        if (SUCCEEDED(key->get_ValueName(index, name.put()))) cboSerial->addItem(toQString(name.view()));
    }
    // Adding the first entry to an empty box makes it current and puts its text in the field. Both
    // are undone here, or the first stored serial number would appear to be the tester in use.
    cboSerial->setCurrentIndex(-1);
    cboSerial->setEditText(shown);
}

// Returns false before any field is changed, so that Initialize() can fall back to the shared
// data. On success only the fields change: the recorded tester does not become the shared one.
bool XVORNData::showRecordedTester(IResultData* ird, ITestSetup* its)
{
    if (!ird) return false;
    LONG status = 0;
    ignore_failure(ird->get_Status(&status));
    // Also taken when the status could not be read, since it then keeps its starting value.
    if (status == 0) return false;
    LONG id = 0;
    ignore_failure(ird->get_MTIID(&id));
    ComPtr<IMtiList> instruments;
    if (its) ignore_failure(its->get_Instruments(instruments.put()));
    ComPtr<IMtiRecord> record;
    if (instruments) ignore_failure(instruments->Find(Bstr(CVORNData::PlugInID).get(), id, record.put()));
    if (!record) return false;

    cboSerial->setEditText(textOf(record.get(), &IMtiRecord::get_SerialNumber));
    txtMTIType->setText(textOf(record.get(), &IMtiRecord::get_Type));
    txtFwVer->setText(textOf(record.get(), &IMtiRecord::get_FirmwareVersion));
    ComPtr<IMtiProperties> properties;
    ignore_failure(record->get_Properties(properties.put()));
    ComPtr<IMtiProperty> calib;
    if (properties) ignore_failure(properties->get_Item(Bstr(CVORNData::CalibProperty).get(), calib.put()));
    // A record without the calibration property passes null here, which replaces the value left
    // from an earlier tester.
    txtCalib->setText(textOf(calib.get(), &IMtiProperty::get_Value));
    return true;
}

void XVORNData::serialChosen(int index)
{
    // Enter in the field also activates, with the entry it names; typed text of no entry waits
    // for the field to be left.
    if (!cboSerial || index < 0 || cboSerial->itemText(index) != cboSerial->currentText()) return;
    CVORNData& tester = TesterData();
    tester.SelectSerial(cboSerial->currentText().toStdU16String());
    txtCalib->setText(decimal(tester.CalibValue()));
}

void XVORNData::serialLeft()
{
    if (!cboSerial) return;
    CVORNData& tester = TesterData();
    const std::u16string serial = cboSerial->currentText().toStdU16String();
    // Leaving the field without a change must not reach the lines below, which would clear the
    // firmware version.
    if (serial == tester.SerialNumber()) return;
    // Asked before the selection, so that the answer describes the registry as the user's entry
    // found it. CalibValue(0) names no serial number and so has to follow SelectSerial().
    const bool stored = hasStoredCalibration(serial);
    tester.SelectSerial(serial);
    // A new serial number is stored with 0, so that the next list offers it.
    if (!stored && !serial.empty()) tester.CalibValue(0);
    // The version shown so far belongs to the tester that was current before.
    tester.FirmwareVersion(u"");
    Refresh();
}
