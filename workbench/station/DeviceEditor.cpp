/*
 * Builds a dialog with a row for each name in DeviceRecord::fieldNames() and carries texts between
 * the record and the controls. fieldControl chooses the control, m_controls keeps it under the
 * field's name, and setFieldText and fieldText write and read it by its widget type. save gathers
 * the texts into a copy of the record; the copy has to pass the record's checks and then the
 * caller's function before it replaces m_device and the dialog closes.
 */
#include "workbench/station/DeviceEditor.h"

#include "workbench/history/HistoryError.h"
#include "workbench/station/StationTexts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace workbench::station {

namespace {

struct FieldLabel {
    const char* field;
    const char* key;
};

constexpr FieldLabel kFieldLabels[] = {
    {"id", "1201::Asset number"},          {"serial_number", "1202::Serial number"},
    {"manufacturer", "1203::Manufacturer"}, {"model", "1204::Model"},
    {"type", "1205::Type"},                {"location", "1206::Location"},
    {"owner", "1207::Owner"},              {"protection_class", "1208::Protection class"},
    {"applied_part", "1209::Applied part"}, {"interval_months", "1210::Retest interval (months)"},
    {"procedure", "1211::Procedure"},       {"notes", "1212::Notes"},
};

// A field the table does not list falls back to its stored name, which then serves as the key.
QString labelKeyOf(const QString& field)
{
    for (const FieldLabel& label : kFieldLabels)
        if (field == QLatin1String(label.field)) return QString::fromLatin1(label.key);
    return field;
}

QComboBox* choice(const QStringList& values, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->addItems(values);
    return box;
}

} // namespace

DeviceEditor::DeviceEditor(const history::DeviceRecord& device, bool adding, Save save, QWidget* parent)
    : QDialog(parent), m_device(device), m_save(std::move(save))
{
    setObjectName(QStringLiteral("FDeviceEditor"));
    setWindowTitle(adding ? StationTexts::text("1220::Add a device") : StationTexts::text("1221::Edit the device %%1", {device.id}));
    auto* rows = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    for (const QString& field : history::DeviceRecord::fieldNames()) {
        QWidget* control = fieldControl(field);
        control->setObjectName(QStringLiteral("edt_") + field);
        // Registered before setFieldText below, which finds the control through this map and
        // throws for a field that is not in it.
        m_controls.emplace(field, control);
        auto* label = new QLabel(StationTexts::text(labelKeyOf(field).toUtf8().constData()), this);
        label->setBuddy(control);
        // The procedure's control is a line edit inside a row with its button; the form needs that
        // whole row, while the label's buddy stays the line edit.
        form->addRow(label, field == u"procedure" ? control->parentWidget() : control);
        setFieldText(field, device.field(field));
    }
    // A disabled control still answers fieldText, so save writes the same id back.
    if (!adding) m_controls.at(QStringLiteral("id"))->setEnabled(false);
    rows->addLayout(form);
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("lblProblem"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #b71c1c;"));
    m_problem->hide();
    rows->addWidget(m_problem);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* saveButton = buttons->addButton(StationTexts::text("1222::&Save"), QDialogButtonBox::AcceptRole);
    saveButton->setObjectName(QStringLiteral("btnSave"));
    saveButton->setDefault(true);
    QPushButton* cancel = buttons->addButton(StationTexts::text("1223::Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // Goes to save and not straight to accept, so the dialog can stay open when the record is
    // refused.
    connect(saveButton, &QPushButton::clicked, this, [this] { this->save(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    rows->addWidget(buttons);
    // Only the width has a minimum: with a hint of 400 by 500 and characters 7 wide, the size
    // becomes 490 by 500.
    resize(sizeHint().expandedTo(QSize(fontMetrics().averageCharWidth() * 70, 0)));
}

QWidget* DeviceEditor::fieldControl(const QString& field)
{
    if (field == u"protection_class") return choice({QString(), QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("IP")}, this);
    if (field == u"applied_part")
        return choice({QString(), QStringLiteral("none"), QStringLiteral("B"), QStringLiteral("BF"), QStringLiteral("CF")}, this);
    if (field == u"interval_months") {
        auto* months = new QSpinBox(this);
        months->setRange(1, history::DeviceRecord::kMaxIntervalMonths);
        return months;
    }
    if (field == u"notes") {
        auto* notes = new QPlainTextEdit(this);
        notes->setTabChangesFocus(true);
        notes->setFixedHeight(fontMetrics().lineSpacing() * 4);
        return notes;
    }
    if (field == u"procedure") {
        auto* row = new QWidget(this);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* path = new QLineEdit(row);
        auto* browse = new QPushButton(StationTexts::text("1224::Choose..."), row);
        browse->setObjectName(QStringLiteral("btnChooseProcedure"));
        connect(browse, &QPushButton::clicked, this, [this, path] {
            const QString chosen = QFileDialog::getOpenFileName(this, StationTexts::text("1225::The device's procedure"), path->text(),
                                                                StationTexts::text("1226::Procedures (*.xml)"));
            // A cancelled dialog answers an empty string, and the path typed so far stays.
            if (!chosen.isEmpty()) path->setText(chosen);
        });
        layout->addWidget(path, 1);
        layout->addWidget(browse);
        // The line edit is returned, not the row: it is what fieldText and setFieldText work on.
        return path;
    }
    return new QLineEdit(this);
}

// A control of a new type needs a branch here and in setFieldText; without one its text reads as
// empty.
QString DeviceEditor::fieldText(const QString& field) const
{
    QWidget* control = m_controls.at(field);
    if (auto* line = qobject_cast<QLineEdit*>(control)) return line->text();
    if (auto* box = qobject_cast<QComboBox*>(control)) return box->currentText();
    if (auto* months = qobject_cast<QSpinBox*>(control)) return QString::number(months->value());
    if (auto* notes = qobject_cast<QPlainTextEdit*>(control)) return notes->toPlainText();
    return {};
}

void DeviceEditor::setFieldText(const QString& field, const QString& text)
{
    QWidget* control = m_controls.at(field);
    if (auto* line = qobject_cast<QLineEdit*>(control)) line->setText(text);
    // findText answers -1 for a text that is not offered; max turns that into 0, the empty first
    // entry.
    if (auto* box = qobject_cast<QComboBox*>(control)) box->setCurrentIndex(std::max(0, box->findText(text)));
    // toInt gives 0 for a text that is no number, and the spin box raises it to its minimum of 1.
    if (auto* months = qobject_cast<QSpinBox*>(control)) months->setValue(text.toInt());
    if (auto* notes = qobject_cast<QPlainTextEdit*>(control)) notes->setPlainText(text);
}

void DeviceEditor::save()
{
    // Work on a copy, so that a refusal halfway through the fields leaves m_device as it was.
    history::DeviceRecord device = m_device;
    try {
        for (const QString& field : history::DeviceRecord::fieldNames()) {
            QString text = fieldText(field);
            // As `velmo device` keeps it: a run finds it from any folder.
            if (field == u"procedure" && !text.trimmed().isEmpty()) text = QFileInfo(text.trimmed()).absoluteFilePath();
            device.setField(field, text);
        }
        device.check();
    } catch (const history::HistoryError& refused) {
        m_problem->setText(refused.message());
        m_problem->show();
        return;
    }
    // The caller's function runs outside the try block and reports trouble by its returned text.
    const QString problem = m_save(device);
    if (!problem.isEmpty()) {
        m_problem->setText(problem);
        m_problem->show();
        return;
    }
    // Set before accept, so that device() is already up to date for whoever reacts to the closing.
    m_device = device;
    accept();
}

} // namespace workbench::station
