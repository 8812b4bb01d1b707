/*
 * Measures the resistance of the test leads with the tester and stores it, in milliohms, under the
 * tester's serial number. Construction builds the controls and fills them from the shared tester
 * data. A click on Calibrate runs one whole session inside the click handler, and the session's
 * events bring in identity and reading while its waits keep the dialog responsive. Clicks can
 * therefore arrive in the middle of a session: a set mVTI marks that state, and a repeat or a
 * close is then only noted in a flag and carried out once the session has ended. Nothing reaches
 * the tester data before Save.
 */
#include "velmoVORN/instrument/FCalibrateLeads.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Conversions.h"
#include "platform/automation/Errors.h"
#include "platform/windowing/Twips.h"
#include "platform/windowing/WindowCalls.h"
#include "platform/windowing/WindowHandles.h"
#include "velmoVORN/common/BitmapResources.h"
#include "velmoVORN/common/PlugInControl.h"
#include "velmoVORN/common/QtText.h"
#include "velmoVORN/common/RecordSupport.h"
#include "velmoVORN/host/HostClasses.h"
#include "velmoVORN/instrument/CVORNData.h"

#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QRawFont>

#include <cstdint>
#include <initializer_list>
#include <string>

namespace {

using vorn::toQString;

// Each key joins a number and an English text with "::", and language() hands the whole string to
// the lookup.
constexpr std::u16string_view kCalibratingText = u"20558::Calibrating. Please wait...";
constexpr std::u16string_view kCompleteText = u"20559::Calibration complete.";
constexpr std::u16string_view kLeavingText = u"20562::Ending the tester's remote mode. Please wait...";
constexpr std::u16string_view kOverRangeText = u"20343::OL";
// A single "&" is enough here, because message text has no mnemonics; the caption of the Save
// button has to double it.
constexpr std::u16string_view kNotStoredText =
    u"20560::The calibration value could not be stored for this serial number. Make sure that the "
    u"workstation's registry can be written, then click Save & Close again.";
constexpr std::u16string_view kTooLargeText = u"20561::The calibration value is too large to be stored.";
constexpr std::u16string_view kOhmUnit = u"Ohm";
constexpr double kMilliPerOhm = 1000;
constexpr char16_t kOhmSign = u'\u2126';

// Design geometry, twips (left, top, width, height).
struct Rect {
    int left, top, width, height;
};
// A twip is 1/1440 inch, so 6600 by 4920 twips make 440 by 328 pixels at 96 dpi. The full-width
// rows keep a margin of 120 on both sides: 120 + 6360 + 120 = 6600.
constexpr int kClientWidth = 6600;
constexpr int kClientHeight = 4920;
constexpr Rect kTitle{120, 120, 6360, 480};
constexpr Rect kHelp{120, 660, 6360, 720};
constexpr Rect kCalibData{120, 1500, 6360, 2100};
// Inside the calibration data frame.
constexpr Rect kImage{120, 120, 480, 480};
constexpr Rect kTypeCaption{720, 165, 1980, 285};
constexpr Rect kTypeField{2760, 120, 3360, 315};
constexpr Rect kSerialCaption{720, 645, 1980, 285};
constexpr Rect kSerialField{2760, 600, 3360, 315};
constexpr Rect kCalibCaption{720, 1320, 1980, 285};
constexpr Rect kBorder{2760, 1080, 3360, 840};
// Value, "m" and ohm sign adjoin without a gap (2880 + 2220 = 5100, 5100 + 420 = 5520), so that
// right-aligned number and unit read as one quantity. They end at 6000, inside the border's right
// edge at 6120.
constexpr Rect kValue{2880, 1140, 2220, 720};
constexpr Rect kMilli{5100, 1140, 420, 720};
constexpr Rect kOhm{5520, 1140, 480, 720};
// Below the frame.
constexpr Rect kProgress{120, 3720, 6360, 375};
constexpr Rect kCalibrateButton{120, 4320, 1980, 435};
constexpr Rect kSaveButton{2310, 4320, 2190, 435};
constexpr Rect kCancelButton{4710, 4320, 1770, 435};

QString language(std::u16string_view key) { return toQString(testdata::languageText(key)); }

std::u16string itemText(const Variant& item)
{
    std::u16string text;
    ignore_failure(automation::variantToText(*item.get(), text));
    return text;
}

template <class Widget>
Widget* place(Widget* widget, const char* name, const Rect& at)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(windowing::twipsRect(at.left, at.top, at.width, at.height, widget));
    return widget;
}

QLabel* label(QWidget* parent, const char* name, const char* caption, const Rect& at)
{
    return place(new QLabel(QString::fromUtf8(caption), parent), name, at);
}

QFont namedFont(const char* family, int points, bool bold = false)
{
    QFont font(QString::fromLatin1(family));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// The font of the ohm sign: "Symbol" when the font it resolves to has the sign, else the first of
// fallbacks that has it. Fontconfig may resolve "Symbol" to a symbol-encoded font without U+2126
// (the URW fonts that ghostscript brings): the sign would then draw as nothing.
QFont ohmSignFont(const QFont& symbol, std::initializer_list<QFont> fallbacks)
{
    // Asks the one font that the request resolves to, without the substitution from other fonts
    // that normal text drawing may add.
    const auto drawsTheSign = [](const QFont& font) {
        return QRawFont::fromFont(font).supportsCharacter(QChar(kOhmSign));
    };
    if (drawsTheSign(symbol)) return symbol;
    for (const QFont& font : fallbacks)
        if (drawsTheSign(font)) return font;
    // None has it: the first fallback, whose family the toolkit may still complete.
    return fallbacks.size() ? *fallbacks.begin() : symbol;
}

// The calibration value stored for serial, if any.
std::optional<std::int32_t> storedCalibration(const std::u16string& serial)
{
    // Reads the registry directly instead of asking the tester data, so that the answer shows what
    // was really written. The value's name is the serial number.
    ComPtr<IRegistryKey> key = testdata::createHostObject<IRegistryKey>(CLSID_RegistryKey);
    if (!key || FAILED(key->OpenKey(rrLocalMachine, Bstr(CVORNData::CalibrationKey).get()))) return std::nullopt;
    Variant value;
    // A value of another type than a 32-bit integer counts as not stored, just like a missing key
    // or value.
    if (FAILED(key->GetValue(Bstr(serial).get(), value.put())) || value.vt() != VT_I4) return std::nullopt;
    return value.int32();
}

} // namespace

FCalibrateLeads::FCalibrateLeads(QWidget* parent) : QDialog(parent)
{
    build();
    Form_Load();
}

FCalibrateLeads::~FCalibrateLeads()
{
    // The progress bar's window is a child of this window: its control goes first.
    xpbProgress.reset();
}

void FCalibrateLeads::build()
{
    setObjectName(QStringLiteral("FCalibrateLeads"));
    setWindowTitle(QStringLiteral("20550::VORN Calibration"));
    setModal(true);
    setFixedSize(windowing::twipsSize(kClientWidth, kClientHeight, this));

    QLabel* title = label(this, "lblTitle",
                          "20551::Connect enclosure clip to ground on VORN's power socket and click Calibrate.", kTitle);
    title->setFont(namedFont("Verdana", 9, true));
    title->setWordWrap(true);
    QLabel* help = label(this, "lblHlpTxt",
                         "20552::Enter a serial number and click Save & Close to return to the Test Guide. The serial "
                         "number may be provided by the test instrument.",
                         kHelp);
    help->setWordWrap(true);

    auto* frame = place(new QFrame(this), "pboCalibData", kCalibData);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* border = place(new QFrame(frame), "shpBorder", kBorder);
    border->setFrameShape(QFrame::Box);
    auto* image = place(new QLabel(frame), "Image2", kImage);
    image->setPixmap(QPixmap::fromImage(BitmapResources::image(u"VORN(32x32)")));
    label(frame, "lblMTIType", "20312::MTI Type:", kTypeCaption);
    txtMTIType = place(new QLineEdit(frame), "txtMTIType", kTypeField);
    label(frame, "lblSerial", "20313::Serial number:", kSerialCaption);
    txtSerial = place(new QLineEdit(frame), "txtSerial", kSerialField);
    label(frame, "lblCalib", "20314::Calibration value:", kCalibCaption);
    lblValue = label(frame, "lblValue", "0", kValue);
    lblValue->setFont(namedFont("Arial", 18, true));
    lblValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLabel* milli = label(frame, "lblMilli", "m", kMilli);
    milli->setFont(namedFont("Arial", 18, true));
    milli->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLabel* ohm = place(new QLabel(QString(QChar(kOhmSign)), frame), "lblOhm", kOhm);
    QFont plain = ohm->font();
    plain.setPointSize(18);
    plain.setBold(true);
    // Arial, the font of the "m" beside it, is tried before the dialog's own font, so that the
    // unit keeps one look where possible.
    ohm->setFont(ohmSignFont(namedFont("Symbol", 18, true), {milli->font(), plain}));
    ohm->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    cmdCalibrate = place(new QPushButton(QStringLiteral("20553::Ca&librate"), this), "cmdCalibrate", kCalibrateButton);
    cmdCalibrate->setToolTip(QStringLiteral("20554::Start test lead calibration"));
    cmdSave = place(new QPushButton(QStringLiteral("20555::&Save && Close"), this), "cmdSave", kSaveButton);
    cmdSave->setToolTip(QStringLiteral("20556::Store calibration value on the given serial number"));
    cmdCancel = place(new QPushButton(QStringLiteral("2::&Cancel"), this), "cmdCancel", kCancelButton);
    cmdCancel->setToolTip(QStringLiteral("20557::Close window and return to test"));
    // Push buttons in a QDialog are auto-default unless told otherwise: Enter in the serial number
    // field would then click one of them, for instance start a calibration.
    for (QPushButton* button : {cmdCalibrate.data(), cmdSave.data(), cmdCancel.data()}) button->setAutoDefault(false);

    // The host's progress bar, placed on this window through its window handle.
    xpbProgress = testdata::createHostObject<XTgProgressBar>(CLSID_XTgProgressBar);
    LONG bar = 0;
    if (xpbProgress) ignore_failure(xpbProgress->get_hWnd(&bar));
    QWidget* widget = windowing::widgetOf(bar);
    // SetParent answers the previous parent, 0 for a top-level window: the new parent tells.
    if (widget) ignore_failure(SetParent(bar, windowing::handleOf(this)) ? S_OK : S_FALSE);
    // Only a bar that really became a child of this window is positioned, since the geometry is
    // relative to the dialog.
    if (widget && widget->parentWidget() == this) {
        widget->setObjectName(QStringLiteral("xpbProgress"));
        widget->setGeometry(windowing::twipsRect(kProgress.left, kProgress.top, kProgress.width, kProgress.height, this));
        // By design the bar shows only while a calibration runs.
        ignore_failure(xpbProgress->put_Visible(VARIANT_FALSE));
    }

    connect(cmdCalibrate.data(), &QPushButton::clicked, this, [this] { cmdCalibrate_Click(); });
    connect(cmdSave.data(), &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel.data(), &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(txtSerial.data(), &QLineEdit::textChanged, this, [this] { txtSerial_Change(); });
}

void FCalibrateLeads::Form_Load()
{
    translateCaptions(this);
    setWindowTitle(language(u"20550::VORN Calibration"));
    const CVORNData& tester = TesterData();
    txtSerial->setText(toQString(tester.SerialNumber()));
    txtMTIType->setText(toQString(tester.MtiType()));
    lblValue->setText(QString::number(tester.CalibValue()));
    // Called explicitly because textChanged is not emitted when the serial number set above equals
    // the text already in the field, as with an empty one.
    enableSave();
}

void FCalibrateLeads::cmdCalibrate_Click()
{
    showProgress(true, kCalibratingText);
    cmdCalibrate->setEnabled(false);
    cmdSave->setEnabled(false);
    // Also keeps Save disabled during the measurement: a change of the serial number field calls
    // enableSave(), which would otherwise enable it on the strength of the previous reading.
    m_calibrated = false;
    // Clicked again while the last session leaves remote mode: the call running that session
    // measures again once it has closed the port.
    if (mVTI) {
        m_calibrateAgain = true;
        return;
    }
    // A second click during EndSession runs nested inside calibrate(), sets the flag and returns.
    // When the outer calibrate() comes back, the flag is set and the loop measures once more.
    // Clearing it before each pass makes one request give one repeat, and a dialog that is being
    // left does not start another.
    do {
        m_calibrateAgain = false;
        calibrate();
    } while (m_calibrateAgain && !m_leaving);
    // A close requested during a session is completed here, after calibrate() has returned, so the
    // dialog's modal loop does not end while the session is still using the dialog.
    if (m_leaving) done(m_cancelled ? QDialog::Rejected : QDialog::Accepted);
}

void FCalibrateLeads::calibrate()
{
    showProgress(true, kCalibratingText);
    m_calibrated = false;
    // The local reference keeps the session alive to the end of the function; mVTI serves the
    // handlers and tells the click handlers that a session is in progress.
    const ComPtr<CVORNInstrument> session = make<CVORNInstrument>();
    mVTI = session;
    m_subscription = session->Subscribe({
        .GotMtiData = [this](CVORNInstrument::ReplyItems& avData) { mVTI_GotMtiData(avData); },
        .ResultReceived = [this](LONG& ecsCommsState, SHORT iTestNo) { mVTI_ResultReceived(ecsCommsState, iTestNo); },
    });
    session->OpenPort();
    // Without an assigned port no test runs, m_calibrated stays false and Save remains disabled.
    // EndSession below is called in either case.
    if (session->PortNumber() >= 1) session->RunTest(CalibrationTest, CalibrationLeadCode);

    // The buttons come back before EndSession, which may pause and wait for a reply in the event
    // loop. The user can save, repeat or cancel meanwhile; mVTI is still set, so those handlers
    // defer their work.
    if (!m_leaving) {
        showProgress(false, kCompleteText);
        cmdCalibrate->setEnabled(true);
        enableSave();
    }
    session->EndSession();
    m_subscription.reset();
    // Cleared last: from here on a click on Calibrate starts its own session and leave() closes
    // the dialog at once.
    mVTI.reset();
}

void FCalibrateLeads::mVTI_GotMtiData(CVORNInstrument::ReplyItems& avData)
{
    // Item 1 is the serial number and item 0 the type. A serial number from the tester replaces
    // the typed one and locks both fields; without one, the typed serial number stays and both
    // fields can be edited.
    const QString serial = toQString(CVORNInstrument::IdentityText(avData[1]));
    if (serial.isEmpty()) {
        setLocked(txtSerial, false);
        setLocked(txtMTIType, false);
    } else {
        txtSerial->setText(serial);
        setLocked(txtSerial, true);
        setLocked(txtMTIType, true);
    }
    txtMTIType->setText(toQString(CVORNInstrument::IdentityText(avData[0])));
    // Kept aside until Save, so that cancelling leaves the tester data without this identity.
    m_testerIdentity.emplace(avData.begin(), avData.end());
}

void FCalibrateLeads::mVTI_ResultReceived(LONG& ecsCommsState, SHORT iTestNo)
{
    if (m_leaving) {
        // Cancelled while measuring: the session takes the exchange as failed and goes no further
        // than ending the session.
        if (iTestNo == CalibrationTest || ecsCommsState == CVORNInstrument::csRemoteEntered)
            ecsCommsState = CVORNInstrument::csCommandFailed;
        return;
    }
    // The handler hears every exchange of the session, including remote mode and test start, whose
    // states differ from csResultReady. Only the result of the calibration test carries a reading.
    if (ecsCommsState != CVORNInstrument::csResultReady || iTestNo != CalibrationTest || !mVTI) return;
    // An over-range reading shows a text instead of a number. With m_calibrated false Save stays
    // disabled, so storeCalibration() does not get to parse that text.
    if (itemText(mVTI->ReplyData(3)) == CVORNInstrument::OverRangeMark) {
        lblValue->setText(language(kOverRangeText));
        m_calibrated = false;
        return;
    }
    // The label is in milliohms: "0.25" with the unit "Ohm" becomes 250, while a reading with any
    // other unit text is taken as it stands.
    double value = automation::leadingNumber(itemText(mVTI->ReplyData(2)));
    if (itemText(mVTI->ReplyData(4)) == kOhmUnit) value *= kMilliPerOhm;
    m_calibrated = true;
    // The label is also where the reading is kept: storeCalibration() parses this text again. Up
    // to 15 significant digits are written, without trailing zeros.
    lblValue->setText(QString::number(value, 'g', 15));
}

void FCalibrateLeads::cmdSave_Click()
{
    if (m_leaving || !storeCalibration()) return;
    leave(false);
}

bool FCalibrateLeads::storeCalibration()
{
    CVORNData& tester = TesterData();
    // The identity goes in first, because the comparison below must see the serial number that the
    // tester data holds afterwards. A serial number edited by the user is then selected before the
    // value is set.
    if (m_testerIdentity) tester.StoreTesterData(*m_testerIdentity);
    const std::u16string serial = txtSerial->text().toStdU16String();
    if (serial != tester.SerialNumber()) tester.SelectSerial(serial);

    double shown = 0;
    std::int32_t value = 0;
    // The shown value is rounded to a whole number of milliohms, 249.6 to 250 for example; text
    // that is no number or a result beyond 32 bits ends in the message, and the dialog stays open.
    if (FAILED(automation::textToNumber(lblValue->text().toStdU16String(), shown)) ||
        FAILED(automation::roundToInt32(shown, value))) {
        QMessageBox::warning(this, windowTitle(), language(kTooLargeText));
        return false;
    }
    // Set before the registry is read back. A failed read gives no value, which compares unequal
    // to any number and so counts as not stored.
    tester.CalibValue(value);
    // The tester data keeps going after a failed write; the user must not believe it stored.
    if (storedCalibration(serial) != value) {
        QMessageBox::warning(this, windowTitle(), language(kNotStoredText));
        return false;
    }
    return true;
}

void FCalibrateLeads::cmdCancel_Click() { leave(true); }

void FCalibrateLeads::leave(bool cancelled)
{
    // The first decision stands: a later Cancel or Escape does not turn an accepted close into a
    // rejected one.
    if (m_leaving) return;
    m_cancelled = cancelled;
    if (!mVTI) {
        done(cancelled ? QDialog::Rejected : QDialog::Accepted);
        return;
    }
    // With a session in progress the dialog is only marked as leaving. The result handler then
    // fails the running exchange, calibrate() ends the session, and cmdCalibrate_Click() closes
    // the dialog with the outcome kept in m_cancelled.
    m_leaving = true;
    for (QWidget* control : std::initializer_list<QWidget*>{cmdCalibrate, cmdSave, cmdCancel, txtSerial})
        if (control) control->setEnabled(false);
    showProgress(true, kLeavingText);
}

// Escape and the window's close button arrive here in a QDialog. Going through leave() keeps them
// from closing the window while a session is running.
void FCalibrateLeads::reject() { cmdCancel_Click(); }

void FCalibrateLeads::txtSerial_Change() { enableSave(); }

void FCalibrateLeads::enableSave()
{
    // Save needs a serial number to store under and a valid reading from this dialog; the stored
    // value that Form_Load shows does not count as one.
    if (cmdSave) cmdSave->setEnabled(!m_leaving && !txtSerial->text().isEmpty() && m_calibrated);
}

void FCalibrateLeads::showProgress(bool show, std::u16string_view key)
{
    // The bar is optional: without the host's control a calibration runs the same way, only
    // without progress display.
    if (!xpbProgress) return;
    const VARIANT_BOOL flag = show ? VARIANT_TRUE : VARIANT_FALSE;
    ignore_failure(xpbProgress->put_Text(Bstr(testdata::languageText(key)).get()));
    ignore_failure(xpbProgress->put_Visible(flag));
    ignore_failure(xpbProgress->put_Busy(flag));
    ignore_failure(xpbProgress->Refresh());
}

void FCalibrateLeads::setLocked(QLineEdit* field, bool locked)
{
    // Locked: read only on the system's button face; unlocked: editable on the window background.
    field->setReadOnly(locked);
    QPalette palette = field->palette();
    // The unlocked colour comes from the application's palette, because locking has overwritten
    // the base colour in the field's own palette.
    palette.setColor(QPalette::Base,
                     locked ? palette.color(QPalette::Button) : QApplication::palette(field).color(QPalette::Base));
    field->setPalette(palette);
}
