/*
 * Shows one device record as read-only labels with its last verdict and retest date. The
 * constructor builds the widgets once and ends in clear; after that showDevice fills them and
 * clear blanks them, which also switches the two buttons on and off. The page acts on neither
 * button itself: it hands them out through its accessors. Both showDevice and dueOf rely on the
 * runs being ordered newest first.
 */
#include "workbench/station/DevicePage.h"

#include "workbench/station/StationTexts.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace workbench::station {

namespace {

struct ShownField {
    const char* field;
    const char* key;
};

// id is left out because the title shows it. procedure has to stay, as showDevice looks its label
// up by name and at() throws when it is missing.
constexpr ShownField kShownFields[] = {
    {"serial_number", "1401::Serial number"}, {"manufacturer", "1402::Manufacturer"},
    {"model", "1403::Model"},                 {"type", "1404::Type"},
    {"location", "1405::Location"},           {"owner", "1406::Owner"},
    {"protection_class", "1407::Protection class"}, {"applied_part", "1408::Applied part"},
    {"interval_months", "1409::Retest interval (months)"}, {"procedure", "1410::Procedure"},
    {"notes", "1411::Notes"},
};

QLabel* valueLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Record texts are shown as typed; by default a QLabel would render one that looks like rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    return label;
}

} // namespace

DevicePage::DevicePage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pageDevice"));
    auto* rows = new QVBoxLayout(this);
    m_title = valueLabel(QStringLiteral("lblDeviceId"), this);
    QFont large = m_title->font();
    large.setPointSizeF(large.pointSizeF() * 1.6);
    large.setBold(true);
    m_title->setFont(large);
    rows->addWidget(m_title);
    auto* form = new QFormLayout;
    m_lastVerdict = valueLabel(QStringLiteral("lblLastVerdict"), this);
    m_due = valueLabel(QStringLiteral("lblDue"), this);
    form->addRow(StationTexts::text("1420::Last verdict"), m_lastVerdict);
    form->addRow(StationTexts::text("1421::Retest due"), m_due);
    for (const ShownField& shown : kShownFields) {
        const QString field = QString::fromLatin1(shown.field);
        QLabel* value = valueLabel(QStringLiteral("lbl_") + field, this);
        m_fields.emplace(field, value);
        form->addRow(StationTexts::text(shown.key), value);
    }
    rows->addLayout(form);
    rows->addStretch(1);
    auto* buttons = new QHBoxLayout;
    m_edit = new QPushButton(StationTexts::text("1422::&Edit..."), this);
    m_edit->setObjectName(QStringLiteral("btnEdit"));
    m_start = new QPushButton(StationTexts::text("1423::&Start"), this);
    m_start->setObjectName(QStringLiteral("btnStart"));
    QFont bold = m_start->font();
    bold.setBold(true);
    m_start->setFont(bold);
    buttons->addWidget(m_edit);
    buttons->addStretch(1);
    buttons->addWidget(m_start);
    rows->addLayout(buttons);
    // Last, since it touches labels and buttons that must exist by now.
    clear();
}

// The first complete run counts, whatever its verdict; newer runs in another state are passed
// over. The device's present interval is added to its start day, so editing the interval moves the
// due date. A start on the 31st plus one month lands on the last day of a shorter month.
QDate DevicePage::dueOf(const history::DeviceRecord& device, const std::vector<history::StoredRun>& runs)
{
    for (const history::StoredRun& run : runs)
        if (run.run.state == u"complete") return run.run.started.date().addMonths(device.intervalMonths);
    return {};
}

void DevicePage::clear()
{
    m_title->setText(StationTexts::text("1424::No device open: scan or choose one"));
    m_lastVerdict->clear();
    m_due->clear();
    for (auto& [field, label] : m_fields) label->clear();
    m_start->setEnabled(false);
    m_edit->setEnabled(false);
}

void DevicePage::showDevice(const history::DeviceRecord& device, const std::vector<history::StoredRun>& runs, const QDate& today)
{
    m_title->setText(device.id);
    // The procedure is shortened to its file name; the tooltip below keeps the full path.
    for (auto& [field, label] : m_fields) label->setText(field == u"procedure" && !device.procedure.isEmpty()
                                                              ? QFileInfo(device.procedure).fileName()
                                                              : device.field(field));
    m_fields.at(QStringLiteral("procedure"))->setToolTip(device.procedure);
    if (runs.empty()) {
        m_lastVerdict->setText(StationTexts::text("1425::never tested"));
    } else {
        const history::RunRecord& last = runs.front().run;
        // A run without a verdict shows its state instead.
        const QString verdict = last.verdict.isEmpty() ? last.state : last.verdict;
        m_lastVerdict->setText(StationTexts::text("1426::%%1 on %%2", {verdict, last.started.toLocalTime().date().toString(Qt::ISODate)}));
    }
    // Runs may exist and none be complete: then the line above shows the last state and this one
    // still says never tested.
    const QDate due = dueOf(device, runs);
    if (!due.isValid()) m_due->setText(StationTexts::text("1427::now (never tested)"));
    else if (due < today) m_due->setText(StationTexts::text("1428::%%1 (overdue)", {due.toString(Qt::ISODate)}));
    else m_due->setText(due.toString(Qt::ISODate));
    // Red starts a day before the word: due today is a plain date in red, due yesterday is red and
    // marked overdue. The empty style takes the red of the previous device away.
    m_due->setStyleSheet(!due.isValid() || due <= today ? QStringLiteral("color: #b71c1c; font-weight: bold;") : QString());
    m_start->setEnabled(true);
    m_start->setToolTip(device.procedure.isEmpty() ? StationTexts::text("1429::The device has no procedure yet: edit it first")
                                                   : device.procedure);
    m_edit->setEnabled(true);
}

} // namespace workbench::station
