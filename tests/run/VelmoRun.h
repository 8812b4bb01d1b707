// `velmo run` as a user runs it, for the end-to-end tests: a scratch folder with the example
// procedures, the plug-in registered and the example template installed in the test's registry
// store, the data home (results history, runs folder) in the scratch folder, tester pauses scaled
// down, and the results read back through the host's loader.
//
// A run given no --results stores them beside its procedure, NAME.results.xml, as these tests read
// them: the fixture adds the option. A test of the run's own choice of file calls
// useTheRunsFolder() first.
#pragma once

#include "VelmoCommand.h"

#include "workbench/run/ResultRow.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

class VelmoRunTest : public testing::Test {
public:
    static constexpr const char* timeScale = "0.02";

    // What xmllint says of `file` against the JUnit schema (tests/run/junit.xsd); empty when the
    // file is valid.
    static QString lintedAgainstTheJUnitSchema(const QString& file);

protected:
    void SetUp() override;
    void TearDown() override;

    // velmo with `arguments`, to its end (at most `limit` ms).
    CommandRun velmo(const QStringList& arguments, int limit = 120000) const;
    // velmo started and left running; its standard output goes to outputFile unless that is empty.
    std::unique_ptr<QProcess> startVelmo(const QStringList& arguments, const QString& outputFile = {}) const;
    static CommandRun finish(QProcess& process, int limit = 60000) { return VelmoCommand::finish(process, limit); }
    // velmo with `arguments`, to its end, its standard output appended to `file` and its comms
    // trace (VELMO_COMMS_TRACE) written there too: each line goes out whole as it is written, so the
    // file holds what velmo printed and the frames it sent and received in the order they happened.
    // The run's output is the whole file.
    CommandRun velmoBesideItsTrace(const QStringList& arguments, const QString& file, int limit = 120000) const;

    // velmo run started from now on in this test chooses its results file itself.
    void useTheRunsFolder() { m_resultsBesideTheProcedure = false; }
    // The folder where a run given no --results stores them.
    QString runsFolder() const { return path(QStringLiteral("data/velmo/runs")); }

    // velmo started from now on in this test runs its tester at this time scale (VORN_TIME_SCALE).
    void useTimeScale(const char* scale) { m_timeScale = scale; }

    QString path(const QString& name) const { return m_folder.filePath(name); }
    QString writeFile(const QString& name, const QByteArray& content) const;
    QString readFile(const QString& name) const;
    // A copy of examples/procedures/NAME in the scratch folder without the visual inspection the
    // examples begin with, so that the tests of the tester's work number its tests from 1
    // (tests/inspection runs the examples with it).
    QString procedure(const QString& name) const;
    // The same copy as shipped.
    QString procedureAsShipped(const QString& name) const;
    static QString scenario(const QString& name);

    // The rows of a results file loaded back through the host's loader, judged by `standard` of
    // the example standards, with the causes the file records; fails the test when it does not load.
    std::vector<workbench::ResultRow> loadResults(const QString& file, const QString& standard = QStringLiteral("EN 62353")) const;
    // outcome name per test number
    static std::map<int, QString> outcomes(const std::vector<workbench::ResultRow>& rows);
    // The "State" of the run stored in a results file.
    QString storedState(const QString& file) const;
    // How often the simulator's log holds a line whose kind and text contain `text`; a received
    // command ("RX ...") counts once however often the session sent it in a row.
    int logCount(const QString& log, const QString& text) const;

    QProcessEnvironment processEnvironment() const;

    // `arguments` of a velmo run with --results NAME.results.xml beside the procedure, unless they
    // name a results file or the test asked for the runs folder.
    QStringList withResults(const QStringList& arguments) const;

    QTemporaryDir m_folder;
    const char* m_timeScale = timeScale;
    bool m_resultsBesideTheProcedure = true;
};
