// The PostgreSQL server of the test executable (PostgresCluster): registered in main, started by
// the first test that asks for a database on it, stopped when the executable ends. Each test gets
// a database of its own.
#pragma once

#include "PostgresCluster.h"

#include <gtest/gtest.h>

#include <QString>

#include <optional>

class PostgresServer : public ::testing::Environment {
public:
    PostgresServer();
    // A new database on the server, started on the first call; nothing with `why` set when there
    // is no server to be had.
    static std::optional<QString> newDatabase(QString& why);
    // The address of the server's administration database.
    static QString adminAddress();

    void TearDown() override;

private:
    PostgresCluster m_cluster;
    bool m_tried = false;
    QString m_why;
};
