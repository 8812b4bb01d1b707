/*
 * Prepares a scratch station for a test and carries out the steps the tests share. SetUp points
 * the data folders into the temporary folder and then runs the velmo command to register the
 * plug-in and install the template, so it has to finish before a database or window is opened.
 * Tests then write devices and runs straight into the history, open the window on it, and read the
 * history again through a new database object. The last helper measures the laid-out widgets of a
 * window that is already on screen.
 */
#include "StationFixture.h"

#include "VelmoCommand.h"

#include "workbench/history/DatabaseAddress.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUuid>

using namespace workbench;

void StationFixture::SetUp()
{
    ASSERT_TRUE(m_folder.isValid());
    m_environment.set("XDG_DATA_HOME", path(QStringLiteral("data")).toLocal8Bit());
    m_environment.set("XDG_RUNTIME_DIR", m_folder.path().toLocal8Bit());
    // Copied after the two folders are set, so that the commands below work on the same scratch
    // data as the test; variables set later would not reach this copy.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The commands run one after the other and each must end with code 0; a failure here is fatal
    // and keeps the test body from running.
    ASSERT_EQ(VelmoCommand::run({"plugin", "register", QStringLiteral(VELMOVORN_LIBRARY)}, environment).code, 0);
    ASSERT_EQ(VelmoCommand::run({"template", "install", QStringLiteral(VELMO_EXAMPLES_DIR "/template-data.xml")}, environment).code, 0);
}

std::unique_ptr<history::ResultsDatabase> StationFixture::database() const
{
    // Each call makes a separate object owned by the caller, so a check made after the window has
    // acted does not rely on an object opened earlier.
    return std::make_unique<history::ResultsDatabase>(history::DatabaseAddress::chosen({}));
}

QString StationFixture::procedure(const QString& name) const
{
    const QString copy = path(name);
    // QFile::copy does not overwrite, so a second call for the same name would fail without this;
    // that there is usually nothing to remove does no harm.
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(QStringLiteral(VELMO_EXAMPLES_DIR "/procedures/") + name, copy)) << name.toStdString();
    return copy;
}

std::unique_ptr<station::StationWindow> StationFixture::openStation(station::StationOptions options) const
{
    auto window = std::make_unique<station::StationWindow>(std::move(options));
    window->show();
    // The waits are EXPECT and not ASSERT because GoogleTest's fatal checks need a function that
    // returns void; a window that is late is reported and still returned.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // On an X server the window is active, and its field has the keyboard, only once the server
    // said so: a person's first keys come after that too.
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    return window;
}

// Writes the run already complete, then its single reading under the run's id. The verdict follows
// from the value, so callers choose pass or fail by the number alone.
QString StationFixture::storeRun(history::ResultsDatabase& database, const QString& device, const QDateTime& started, double value,
                                 const QString& resultsFile)
{
    history::RunRecord run;
    run.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    run.deviceId = device;
    run.procedureName = QStringLiteral("class I");
    run.started = started;
    run.ended = started.addSecs(300);
    run.state = QStringLiteral("complete");
    // The limit itself still passes: 189 and 500 give "passed", 500.5 gives "failed". The
    // reading's status and outcome below follow the same comparison and must stay in step with it.
    run.verdict = value <= 500 ? QStringLiteral("passed") : QStringLiteral("failed");
    run.technician = QStringLiteral("Anna Test");
    run.testerType = QStringLiteral("VORN(IN)");
    run.testerSerial = QStringLiteral("SIM00042");
    run.resultsFile = resultsFile;
    // The run goes in first, as the reading is stored against its id.
    database.beginRun(run);
    history::Reading reading;
    reading.elementPath = QStringLiteral("1");
    reading.testId = 620;
    reading.lead = 1;
    reading.name = QStringLiteral("Earth leakage - normal condition");
    reading.value = QString::number(value);
    reading.unit = QStringLiteral("uA");
    reading.limits = {{QStringLiteral("EN 62353"), std::nullopt, 500.0, QStringLiteral("uA")}};
    reading.status = value <= 500 ? 1 : 2;
    reading.outcome = run.verdict;
    database.storeReading(run.id, reading);
    return run.id;
}

void saveStationPicture(QWidget* window, const QString& name)
{
    QString folder = qEnvironmentVariable("VELMO_TEST_PICTURES");
    if (folder.isEmpty()) folder = QDir::current().filePath(QStringLiteral("pictures"));
    QDir().mkpath(folder);
    const QString scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR") : QStringLiteral("1");
    const QString file = QDir(folder).filePath(QStringLiteral("%1-x%2.png").arg(name, scale));
    EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
}

// Compares the width a text needs in the widget's own font with the width it was given. Hidden
// widgets are skipped, so pages not on show are not measured.
void expectWholeTexts(QWidget* window)
{
    for (const QPushButton* button : window->findChildren<QPushButton*>()) {
        if (!button->isVisible() || button->text().isEmpty()) continue;
        // The & marks the shortcut letter and takes no room of its own on screen.
        const QString caption = QString(button->text()).remove(QLatin1Char('&'));
        const int picture = button->icon().isNull() ? 0 : button->iconSize().width();
        EXPECT_LE(button->fontMetrics().horizontalAdvance(caption) + picture, button->width()) << button->objectName().toStdString();
    }
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        // A label that wraps may be narrower than its text, so its width says nothing about
        // clipping.
        if (!label->isVisible() || label->text().isEmpty() || label->wordWrap()) continue;
        const QString text = QString(label->text()).remove(QLatin1Char('&'));
        // The contents rectangle leaves out frame and margins; one pixel more is allowed for
        // rounding.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(text), label->contentsRect().width() + 1)
            << label->objectName().toStdString() << ": " << text.toStdString();
    }
}
