// The worklist of a register of many devices: the order of `velmo due`, the devices not due left
// out until All devices is ticked, and the search narrowing the list as it is typed.
#include "StationFixture.h"

#include "workbench/station/DueListModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace workbench;

namespace {

constexpr int kDevices = 600;

class WorklistTest : public StationFixture {
protected:
    void SetUp() override
    {
        StationFixture::SetUp();
        const std::unique_ptr<history::ResultsDatabase> register_ = database();
        std::vector<history::DeviceRecord> devices;
        const char* makers[] = {"Medica", "Vitalis", "Corpus"};
        const char* locations[] = {"ICU 3", "Ward 12", "Theatre 1"};
        for (int i = 0; i < kDevices; ++i) {
            history::DeviceRecord device;
            device.id = QStringLiteral("INV-%1").arg(i, 4, 10, QLatin1Char('0'));
            device.manufacturer = QString::fromLatin1(makers[i % 3]);
            device.location = QString::fromLatin1(locations[(i / 3) % 3]);
            device.model = QStringLiteral("Pump %1").arg(i % 7);
            device.intervalMonths = 12;
            devices.push_back(device);
        }
        register_->importDevices(devices);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Every fourth device tested a month ago (not due), every fourth from the second tested
        // 13 + i/100 months ago (overdue, the oldest first); the others never.
        for (int i = 0; i < kDevices; i += 4) storeRun(*register_, devices[i].id, now.addMonths(-1), 100);
        for (int i = 1; i < kDevices; i += 4) storeRun(*register_, devices[i].id, now.addMonths(-13 - i / 100), 100);
    }
};

TEST_F(WorklistTest, TheDueComeInTheOrderOfVelmoDueAndTheSearchNarrowsThemAsItIsTyped)
{
    auto window = openStation();
    const station::DueListModel& list = window->worklist();
    auto* view = child<QTableView>(window.get(), "tblWorklist");
    ASSERT_EQ(list.rowCount(), kDevices * 3 / 4) << "those tested a month ago are not due";
    EXPECT_EQ(view->model()->rowCount(), list.rowCount());
    const int neverTested = kDevices / 2;
    for (int row = 0; row < neverTested; ++row) ASSERT_FALSE(list.deviceAt(row).due.isValid()) << "never tested first: " << row;
    for (int row = neverTested + 1; row < list.rowCount(); ++row)
        ASSERT_LE(list.deviceAt(row - 1).due, list.deviceAt(row).due) << "then the oldest due date first: " << row;
    EXPECT_EQ(list.deviceAt(neverTested).device.id, u"INV-0501") << "tested longest ago";

    struct Search {
        const char* typed;
        int rows;
    };
    // Of the 450 due: a maker every third device, a location every third of three.
    const Search searches[] = {
        {"inv-0001", 1},      {"MEDICA", 150},   {"medica icu", 50}, {"corpus ward 12", 51},
        {"vitalis ward 12", 50}, {"nothing like it", 0}, {"", 450},
    };
    auto* search = child<QLineEdit>(window.get(), "edtSearch");
    for (const Search& each : searches) {
        SCOPED_TRACE(each.typed);
        search->clear();
        QTest::keyClicks(search, QString::fromLatin1(each.typed));
        EXPECT_EQ(list.search(), QString::fromLatin1(each.typed)) << "narrowed with every key";
        EXPECT_EQ(view->model()->rowCount(), each.rows);
    }

    // A device chosen in the list; then a scan while the list has the focus opens the scanned one.
    search->clear();
    view->setFocus();
    view->selectRow(3);
    ASSERT_TRUE(window->currentDevice());
    EXPECT_EQ(window->currentDevice()->id, list.deviceAt(3).device.id);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(window->currentDevice()->id, list.deviceAt(4).device.id) << "the arrows still move in the list";
    QTest::keyClicks(view, QStringLiteral("INV-0501"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(window->currentDevice()->id, u"INV-0501") << "the scanner's keys reached the scan field";

    auto* all = child<QCheckBox>(window.get(), "chkAllDevices");
    all->click();
    EXPECT_EQ(list.deviceCount(), static_cast<std::size_t>(kDevices)) << "every device with All devices";
    EXPECT_EQ(view->model()->rowCount(), kDevices);
    savePicture(window.get(), QStringLiteral("station-worklist"));
}

} // namespace
