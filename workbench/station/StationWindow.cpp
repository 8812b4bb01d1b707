/*
 * Ties the register, the run and the pages of one window together. A device is chosen by a scan,
 * by a row of the worklist or after adding it; each way ends in openDevice, which reads it and
 * sets m_current, the device that editing and running work on. start runs that device's procedure,
 * reads the register again and shows the summary, from which nextDevice clears the window.
 * m_running keeps the device from being changed during a run, and m_opening marks a choice that
 * came from the list itself. Without a database the window still opens, but no device can be.
 */
#include "workbench/station/StationWindow.h"

#include "platform/registry/RegistryStore.h"
#include "workbench/history/DatabaseAddress.h"
#include "workbench/history/HistoryError.h"
#include "workbench/history/Trend.h"
#include "workbench/history/TrendSettings.h"
#include "workbench/run/RunJob.h"
#include "workbench/run/RunOptions.h"
#include "workbench/run/RunStandards.h"
#include "workbench/station/DeviceEditor.h"
#include "workbench/station/DevicePage.h"
#include "workbench/station/DueListModel.h"
#include "workbench/station/HistoryPage.h"
#include "workbench/station/RunCapture.h"
#include "workbench/station/RunSummaryView.h"
#include "workbench/station/StationTexts.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTextStream>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>

namespace workbench::station {

namespace {

// start cuts this ending's length off the path without testing for it, so it must agree with the
// ending that RunOptions::defaultResultsPath gives, and with the one HistoryPage looks for.
constexpr const char* kResultsFileSuffix = ".results.xml";
// The worklist's columns, in average characters.
constexpr int kColumnCharacters[] = {16, 15, 13, 16, 16, 14, 14};

QLabel* caption(const char* key, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(StationTexts::text(key), parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

// build comes first, since say and the fields below need its widgets. A history that cannot be
// opened leaves m_database null, and the methods that use the register, or their callers, test for
// that. A name given on the command line goes before the remembered one.
StationWindow::StationWindow(StationOptions options, QWidget* parent) : QMainWindow(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("FStation"));
    setWindowTitle(StationTexts::text("1001::velmo station"));
    build();
    try {
        m_database = std::make_unique<history::ResultsDatabase>(history::DatabaseAddress::chosen(m_options.database));
    } catch (const history::HistoryError& failure) {
        say(StationTexts::text("1002::The results history cannot be opened: %%1", {failure.message()}), true);
    }
    m_technician->setText(m_options.technician.isEmpty() ? rememberedTechnician() : m_options.technician);
    reload();
}

StationWindow::~StationWindow() = default;

void StationWindow::build()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("wndStationCentral"));
    auto* rows = new QVBoxLayout(central);

    auto* top = new QHBoxLayout;
    m_scan = new QLineEdit(central);
    m_scan->setObjectName(QStringLiteral("edtScan"));
    m_scan->setPlaceholderText(StationTexts::text("1003::Scan or type the asset number, then Enter"));
    m_scan->setClearButtonEnabled(true);
    QFont scanFont = m_scan->font();
    scanFont.setPointSizeF(scanFont.pointSizeF() * 1.4);
    m_scan->setFont(scanFont);
    m_technician = new QLineEdit(central);
    m_technician->setObjectName(QStringLiteral("edtTechnician"));
    m_technician->setPlaceholderText(StationTexts::text("1004::your name"));
    top->addWidget(caption("1005::&Device:", m_scan, central));
    top->addWidget(m_scan, 3);
    top->addSpacing(fontMetrics().averageCharWidth() * 2);
    top->addWidget(caption("1006::&Technician:", m_technician, central));
    top->addWidget(m_technician, 1);
    rows->addLayout(top);

    auto* messageRow = new QHBoxLayout;
    m_message = new QLabel(central);
    m_message->setObjectName(QStringLiteral("lblMessage"));
    m_message->setWordWrap(true);
    // Messages carry scanned ids and error texts; as plain text, a < in them is shown and not read
    // as markup.
    m_message->setTextFormat(Qt::PlainText);
    m_message->hide();
    m_addScanned = new QPushButton(central);
    m_addScanned->setObjectName(QStringLiteral("btnAddScanned"));
    m_addScanned->hide();
    // The offer to add stands right after the message that explains it.
    messageRow->addWidget(m_message);
    messageRow->addWidget(m_addScanned);
    messageRow->addStretch(1);
    rows->addLayout(messageRow);

    auto* splitter = new QSplitter(Qt::Horizontal, central);
    auto* left = new QWidget(splitter);
    auto* leftRows = new QVBoxLayout(left);
    leftRows->setContentsMargins(0, 0, 0, 0);
    auto* searchRow = new QHBoxLayout;
    m_search = new QLineEdit(left);
    m_search->setObjectName(QStringLiteral("edtSearch"));
    m_search->setPlaceholderText(StationTexts::text("1007::Search the worklist"));
    m_search->setClearButtonEnabled(true);
    m_all = new QCheckBox(StationTexts::text("1008::&All devices"), left);
    m_all->setObjectName(QStringLiteral("chkAllDevices"));
    m_all->setToolTip(StationTexts::text("1009::List every device of the register, not only those due"));
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(m_all);
    leftRows->addLayout(searchRow);
    m_model = new DueListModel(this);
    m_list = new QTableView(left);
    m_list->setObjectName(QStringLiteral("tblWorklist"));
    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setWordWrap(false);
    m_list->verticalHeader()->hide();
    // Rows of one height and columns of set widths: the view never measures its many rows.
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_list->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + fontMetrics().height() / 2);
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_list->horizontalHeader()->setStretchLastSection(true);
    // Each column as wide as its heading or its usual text, whichever is wider.
    const int character = fontMetrics().averageCharWidth();
    // kColumnCharacters needs an entry for every column of the model.
    for (int column = 0; column < DueListModel::ColumnCount; ++column) {
        const QString heading = m_model->headerData(column, Qt::Horizontal).toString();
        // With a character of 8 pixels the first column gets 16 * 8 = 128; a heading of 110 pixels
        // would ask for 110 + 32 = 142 and win.
        m_list->setColumnWidth(column, std::max(character * kColumnCharacters[column], fontMetrics().horizontalAdvance(heading) + character * 4));
    }
    leftRows->addWidget(m_list, 1);
    auto* add = new QPushButton(StationTexts::text("1010::Add a &new device..."), left);
    add->setObjectName(QStringLiteral("btnAddDevice"));
    auto* addRow = new QHBoxLayout;
    addRow->addWidget(add);
    addRow->addStretch(1);
    leftRows->addLayout(addRow);

    m_tabs = new QTabWidget(splitter);
    m_tabs->setObjectName(QStringLiteral("tabDevice"));
    m_devicePage = new DevicePage(m_tabs);
    m_historyPage = new HistoryPage(m_tabs);
    m_tabs->addTab(m_devicePage, StationTexts::text("1011::Device"));
    m_tabs->addTab(m_historyPage, StationTexts::text("1012::History"));
    splitter->addWidget(left);
    splitter->addWidget(m_tabs);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    rows->addWidget(splitter, 1);
    setCentralWidget(central);

    m_list->installEventFilter(this);
    connect(m_scan, &QLineEdit::returnPressed, this, [this] { scanned(); });
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) { m_model->setSearch(text); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { focusScan(); });
    connect(m_all, &QCheckBox::toggled, this, [this] {
        reload();
        focusScan();
    });
    // Connected after setModel, which gives the view a new selection model.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { chooseFromWorklist(); });
    // m_unknownId is read at the click, so the button adds the id of the latest offer.
    connect(m_addScanned, &QPushButton::clicked, this, [this] { addDevice(m_unknownId); });
    connect(add, &QPushButton::clicked, this, [this] { addDevice({}); });
    connect(m_devicePage->editButton(), &QPushButton::clicked, this, [this] { editDevice(); });
    connect(m_devicePage->startButton(), &QPushButton::clicked, this, [this] { start(); });

    resize(character * 180, fontMetrics().lineSpacing() * 50);
}

bool StationWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A scanner types wherever the focus is: the keys of text typed into the worklist go to the
    // scan field (the arrows and the page keys still move in the list).
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Shift and the keypad are part of typing, while Ctrl, Alt and Meta leave the key to the
        // list: A with Shift goes to the scan field, Ctrl+A does not. Enter and Tab give text that
        // is not printable and stay with the list too.
        const bool typed = !key->text().isEmpty() && key->text().at(0).isPrint() &&
                           (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier;
        if (typed) {
            focusScan();
            // focusScan has selected the field's text; setText keeps that text, adds the key and
            // puts the cursor at the end, so the scanner's next keys follow it.
            m_scan->setText(m_scan->text() + key->text());
            // Eaten here, or the list would also jump to a row beginning with the key.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void StationWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    focusScan();
}

void StationWindow::focusScan()
{
    // After a dialog or the guide windows the window takes the keys back, for the scanner.
    activateWindow();
    m_scan->setFocus(Qt::OtherFocusReason);
    m_scan->selectAll();
}

// An empty text hides the line. An empty text or a problem also takes the offer to add away, while
// a plain message leaves that button alone; offerToAdd therefore calls this first and sets its
// width and button after it.
void StationWindow::say(const QString& text, bool problem)
{
    m_message->setText(text);
    m_message->setStyleSheet(problem ? QStringLiteral("color: #b71c1c;") : QString());
    m_message->setVisible(!text.isEmpty());
    m_message->setMinimumWidth(0);
    if (text.isEmpty() || problem) m_addScanned->hide();
}

// Fills the worklist anew and does not itself touch m_current. When the register cannot be read
// the old list stays.
void StationWindow::reload()
{
    if (!m_database) return;
    const QString kept = m_current ? m_current->id : QString();
    try {
        // Every device is due by the last day there is.
        const QDate until = m_all->isChecked() ? QDate(9999, 12, 31) : QDate::currentDate();
        m_model->setDevices(m_database->dueBy(until), QDate::currentDate());
    } catch (const history::HistoryError& failure) {
        say(StationTexts::text("1013::The register cannot be read: %%1", {failure.message()}), true);
        return;
    }
    if (!kept.isEmpty()) {
        // Without this the new selection would reach chooseFromWorklist, which would read the
        // device again and wipe the message.
        const QSignalBlocker quiet(m_list->selectionModel());
        if (const int row = m_model->rowOf(kept); row >= 0) m_list->selectRow(row);
    }
}

// Reads everything into locals before it changes the pages, so an id that is not found or a failed
// read leaves the former device shown whole. False means that no device was opened.
bool StationWindow::openDevice(const QString& id)
{
    if (!m_database) return false;
    std::optional<history::DeviceRecord> device;
    std::vector<history::StoredRun> runs;
    std::vector<history::TrendRun> trend;
    try {
        device = m_database->device(id);
        if (!device) return false;
        runs = m_database->runsOf(id);
        trend = history::Trend::of(runs, m_database->referenceRunOf(id), history::TrendSettings::read(RunStandards::defaultFile()));
    } catch (const history::HistoryError& failure) {
        say(StationTexts::text("1014::The device %%1 cannot be read: %%2", {id, failure.message()}), true);
        return false;
    }
    m_current = device;
    m_devicePage->showDevice(*device, runs, QDate::currentDate());
    m_historyPage->showRuns(std::move(trend));
    // When the user picked the row it is selected already. For a scanned or stored device the row
    // is set here with the signals held back, so that chooseFromWorklist does not open it a second
    // time.
    if (!m_opening) {
        const QSignalBlocker quiet(m_list->selectionModel());
        const int row = m_model->rowOf(id);
        if (row >= 0) m_list->selectRow(row);
        else m_list->clearSelection();
    }
    return true;
}

// Runs when the list's current row moves, by mouse, keys or code. nextDevice sets an invalid
// index, which ends here. During a run m_current has to stay the device under test, since start
// reads it again afterwards.
void StationWindow::chooseFromWorklist()
{
    const QModelIndex current = m_list->currentIndex();
    if (!current.isValid() || m_running) return;
    m_opening = true;
    openDevice(m_model->deviceAt(current.row()).device.id);
    m_opening = false;
    say({}, false);
}

void StationWindow::scanned()
{
    const QString id = m_scan->text().trimmed();
    // Cleared before the checks, so that a scan made during a run does not stand in front of the
    // next one.
    m_scan->clear();
    if (id.isEmpty() || m_running) return;
    if (openDevice(id)) {
        say({}, false);
        m_tabs->setCurrentWidget(m_devicePage);
        focusScan();
        return;
    }
    if (m_database) offerToAdd(id);
}

void StationWindow::offerToAdd(const QString& id)
{
    m_unknownId = id;
    say(StationTexts::text("1015::The register holds no device %%1.", {id}), false);
    // One line, the offer beside it.
    m_message->setMinimumWidth(m_message->fontMetrics().horizontalAdvance(m_message->text()) + fontMetrics().averageCharWidth());
    m_addScanned->setText(StationTexts::text("1016::&Add %%1...", {id}));
    m_addScanned->show();
    m_addScanned->setFocus();
}

// Hands the failure back as text, empty for success, through the function given to DeviceEditor.
// m_database is used untested: addDevice and editDevice check it before they open the editor.
QString StationWindow::storeDevice(const history::DeviceRecord& device, bool adding)
{
    try {
        if (adding) m_database->addDevice(device);
        else m_database->updateDevice(device);
    } catch (const history::HistoryError& failure) {
        return failure.message();
    }
    return {};
}

void StationWindow::addDevice(const QString& id)
{
    if (!m_database || m_running) return;
    history::DeviceRecord device;
    device.id = id;
    DeviceEditor editor(device, true, [this](const history::DeviceRecord& made) { return storeDevice(made, true); }, this);
    if (editor.exec() == QDialog::Accepted) {
        say({}, false);
        // The list is filled first, so that openDevice can find the new device's row. The id comes
        // from the editor, because the one passed in may be empty.
        reload();
        openDevice(editor.device().id);
        m_tabs->setCurrentWidget(m_devicePage);
    }
    focusScan();
}

void StationWindow::editDevice()
{
    if (!m_database || !m_current || m_running) return;
    DeviceEditor editor(*m_current, false, [this](const history::DeviceRecord& made) { return storeDevice(made, false); }, this);
    if (editor.exec() == QDialog::Accepted) {
        reload();
        openDevice(editor.device().id);
    }
    focusScan();
}

// A store that cannot be written gives a message and does not stop the run that start is about to
// make.
void StationWindow::rememberTechnician()
{
    const QString name = m_technician->text().trimmed();
    if (name.isEmpty() || name == rememberedTechnician()) return;
    try {
        registry::RegistryStore store;
        store.setValue(kSettingsKey, kTechnicianValue, name.toStdString());
    } catch (const std::exception& failure) {
        say(StationTexts::text("1017::Your name could not be remembered for the next time: %%1", {QString::fromLocal8Bit(failure.what())}), true);
    }
}

QString StationWindow::rememberedTechnician()
{
    try {
        const registry::RegistryStore store;
        const auto value = store.value(kSettingsKey, kTechnicianValue);
        if (value)
            if (const auto* text = std::get_if<std::string>(&*value)) return QString::fromStdString(*text);
    } catch (const std::exception&) {
        // An unreadable store leaves the field empty: the run then takes the account's name.
        return {};
    }
    return {};
}

void StationWindow::start()
{
    if (!m_current || m_running) return;
    rememberTechnician();
    const QString folder = history::DatabaseAddress::dataFolder() + QStringLiteral("/runs");
    if (!QDir().mkpath(folder)) {
        say(StationTexts::text("1018::The folder of the results files %%1 cannot be made", {folder}), true);
        return;
    }
    RunOptions options;
    options.deviceId = m_current->id;
    options.technician = m_technician->text().trimmed();
    options.database = m_options.database;
    options.simulate = m_options.simulate;
    options.scenario = m_options.scenario;
    options.simulatorLog = m_options.simulatorLog;
    options.attended = true;
    // The new UUID is there to keep two runs of one device on the same day from writing the same
    // file.
    options.results = RunOptions::defaultResultsPath(folder, QDate::currentDate(), m_current->id,
                                                     QUuid::createUuid().toString(QUuid::WithoutBraces));
    // A path ending in x.results.xml gives x.html beside it, where HistoryPage::reportOf looks for
    // it later.
    options.htmlReport = options.results.chopped(static_cast<qsizetype>(qstrlen(kResultsFileSuffix))) + QStringLiteral(".html");

    QString printed;
    QString problems;
    QTextStream output(&printed);
    QTextStream error(&problems);
    RunCapture capture;
    // Set before the run: should events reach this window while it goes on, scans, list choices,
    // adding, editing and a second start return without touching the device.
    m_running = true;
    m_devicePage->startButton()->setEnabled(false);
    say(StationTexts::text("1019::Testing %%1...", {m_current->id}), false);
    RunJob::run(options, output, error, &capture);
    // A QTextStream buffers, so the strings are complete only after the flush.
    output.flush();
    error.flush();
    m_running = false;
    m_devicePage->startButton()->setEnabled(true);
    // A copy, because openDevice takes the id by reference and replaces m_current.
    const QString id = m_current->id;
    say(problems.trimmed(), !problems.trimmed().isEmpty());
    reload();
    openDevice(id);
    // A run refused before it began leaves no record, and then only the message tells of it.
    if (capture.record()) showSummary(*capture.record(), options.htmlReport);
    focusScan();
}

// The trend is read after the run, so that it can hold the run just made. When it cannot be read
// the summary is shown all the same, without older values and warnings.
void StationWindow::showSummary(const RunRecord& record, const QString& report)
{
    std::vector<history::TrendRun> trend;
    if (m_database && m_current) {
        try {
            trend = history::Trend::of(m_database->runsOf(m_current->id), m_database->referenceRunOf(m_current->id),
                                       history::TrendSettings::read(RunStandards::defaultFile()));
        } catch (const history::HistoryError& failure) {
            say(StationTexts::text("1020::The history of the run cannot be read: %%1", {failure.message()}), true);
        }
    }
    RunSummaryView summary(record, trend, report, this);
    if (summary.exec() == QDialog::Accepted) nextDevice();
}

void StationWindow::nextDevice()
{
    m_current.reset();
    m_devicePage->clear();
    m_historyPage->clear();
    m_search->clear();
    m_list->clearSelection();
    // The current row goes as well as the selection: currentRowChanged is sent only when the row
    // changes, so picking the same device again would otherwise open nothing.
    m_list->setCurrentIndex({});
    say({}, false);
    m_tabs->setCurrentWidget(m_devicePage);
    focusScan();
}

} // namespace workbench::station
