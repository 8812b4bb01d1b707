// The station's worklist: the devices of the register in the order of `velmo due` (never tested
// first, then the oldest due date), narrowed as the search text is typed. Every word of the search
// must occur, in any letter case, in one of the device's id, serial number, manufacturer, model,
// type, location or owner.
//
// Searching is a scan of one prepared lower-case text a device, so that a key typed into the
// search at many thousands of devices costs a fraction of a frame.
#pragma once

#include "workbench/history/ResultsDatabase.h"

#include <QAbstractTableModel>
#include <QDate>

#include <vector>

namespace workbench::station {

class DueListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Id, Due, LastTested, Manufacturer, Model, Type, Location, ColumnCount };

    explicit DueListModel(QObject* parent = nullptr);

    // The devices, in the order given; `today` tells which are overdue.
    void setDevices(std::vector<history::ResultsDatabase::DueDevice> devices, const QDate& today);
    void setSearch(const QString& text);
    const QString& search() const { return m_search; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const history::ResultsDatabase::DueDevice& deviceAt(int row) const;
    // The row of the device `id` as the search leaves the list; -1 when it is not shown.
    int rowOf(const QString& id) const;
    // Every device, shown or not.
    std::size_t deviceCount() const { return m_devices.size(); }

private:
    void narrow();

    std::vector<history::ResultsDatabase::DueDevice> m_devices;
    std::vector<QString> m_haystacks;
    std::vector<int> m_shown;
    QString m_search;
    QDate m_today;
};

} // namespace workbench::station
