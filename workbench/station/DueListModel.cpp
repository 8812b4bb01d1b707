/*
 * Serves the device list to a Qt view through three linked vectors. m_devices and m_haystacks run
 * in parallel, and m_shown holds the indices of the devices that match the search, so a view row
 * goes through m_shown to reach its device. setDevices and setSearch both call narrow, which
 * rebuilds m_shown, and wrap the change in a model reset because the rows may all differ
 * afterwards.
 */
#include "workbench/station/DueListModel.h"

#include "workbench/station/StationTexts.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include <algorithm>

namespace workbench::station {

namespace {

constexpr QRgb kOverdueColour = 0xb71c1c;

// The line break keeps fields apart: without it, id 12 followed by serial number 34 would match a
// search for 23.
QString haystackOf(const history::DeviceRecord& device)
{
    return QStringList{device.id, device.serialNumber, device.manufacturer, device.model, device.type, device.location, device.owner}
        .join(u'\n')
        .toLower();
}

} // namespace

DueListModel::DueListModel(QObject* parent) : QAbstractTableModel(parent) {}

void DueListModel::setDevices(std::vector<history::ResultsDatabase::DueDevice> devices, const QDate& today)
{
    beginResetModel();
    m_devices = std::move(devices);
    m_today = today;
    m_haystacks.clear();
    m_haystacks.reserve(m_devices.size());
    for (const auto& entry : m_devices) m_haystacks.push_back(haystackOf(entry.device));
    // Needs the new haystacks, which it reads by the same index as m_devices. The search text set
    // earlier stays in force.
    narrow();
    endResetModel();
}

void DueListModel::setSearch(const QString& text)
{
    // An unchanged text is no reason for a reset, which would cost a view its selection.
    if (text == m_search) return;
    beginResetModel();
    m_search = text;
    narrow();
    endResetModel();
}

void DueListModel::narrow()
{
    const QStringList words = m_search.toLower().split(u' ', Qt::SkipEmptyParts);
    m_shown.clear();
    m_shown.reserve(m_devices.size());
    for (std::size_t i = 0; i < m_devices.size(); ++i) {
        const QString& haystack = m_haystacks[i];
        // The words may match in different fields: "infu ward" finds an infusion pump in Ward 3.
        // With no words all_of is true and every device is shown.
        if (std::all_of(words.begin(), words.end(), [&haystack](const QString& word) { return haystack.contains(word); }))
            m_shown.push_back(static_cast<int>(i));
    }
}

int DueListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

int DueListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// row counts the shown devices. A row out of range throws, -1 included, as the cast makes it a
// huge index.
const history::ResultsDatabase::DueDevice& DueListModel::deviceAt(int row) const
{
    return m_devices.at(static_cast<std::size_t>(m_shown.at(static_cast<std::size_t>(row))));
}

int DueListModel::rowOf(const QString& id) const
{
    for (std::size_t row = 0; row < m_shown.size(); ++row)
        if (m_devices[static_cast<std::size_t>(m_shown[row])].device.id == id) return static_cast<int>(row);
    return -1;
}

QVariant DueListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const history::ResultsDatabase::DueDevice& entry = deviceAt(index.row());
    // No due date counts as overdue; a due date of today does not yet.
    const bool overdue = !entry.due.isValid() || entry.due < m_today;
    if (role == Qt::ForegroundRole && index.column() == Due && overdue) return QBrush(QColor(kOverdueColour));
    if (role == Qt::FontRole && index.column() == Id) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    const history::DeviceRecord& device = entry.device;
    switch (index.column()) {
    case Id: return device.id;
    case Due: return entry.due.isValid() ? entry.due.toString(Qt::ISODate) : StationTexts::text("1101::never tested");
    case LastTested: return entry.lastTested.isValid() ? entry.lastTested.toLocalTime().date().toString(Qt::ISODate) : QString();
    case Manufacturer: return device.manufacturer;
    case Model: return device.model;
    case Type: return device.type;
    case Location: return device.location;
    default: return {};
    }
}

// A new column needs a case here and in data, or its header and cells stay empty.
QVariant DueListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case Id: return StationTexts::text("1110::Device");
    case Due: return StationTexts::text("1111::Due");
    case LastTested: return StationTexts::text("1112::Last tested");
    case Manufacturer: return StationTexts::text("1113::Manufacturer");
    case Model: return StationTexts::text("1114::Model");
    case Type: return StationTexts::text("1115::Type");
    case Location: return StationTexts::text("1116::Location");
    default: return {};
    }
}

} // namespace workbench::station
