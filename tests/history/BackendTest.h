// The fixture that runs a test against both back ends of the results history: an SQLite file in a
// scratch folder, and a database of its own on the executable's PostgreSQL server. A test without
// a server to be had skips with the reason.
#pragma once

#include "PostgresServer.h"

#include "workbench/history/DatabaseAddress.h"
#include "workbench/history/ResultsDatabase.h"

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

enum class Backend { SQLite, PostgreSQL };

void PrintTo(Backend backend, std::ostream* out);
std::string backendName(const ::testing::TestParamInfo<Backend>& info);

class BackendTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override;

    // The address of the test's own database ("postgresql://..." or a file path).
    const QString& address() const { return m_address; }
    workbench::history::DatabaseAddress parsedAddress() const { return workbench::history::DatabaseAddress::parse(m_address); }
    std::unique_ptr<workbench::history::ResultsDatabase> open() const;
    const QTemporaryDir& folder() const { return m_folder; }

private:
    QTemporaryDir m_folder;
    QString m_address;
};

#define VELMO_BOTH_BACKENDS(suite) \
    INSTANTIATE_TEST_SUITE_P(Backends, suite, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName)
