// A PostgreSQL server of the test executable's own: Debian's server binaries
// (/usr/lib/postgresql/<version>/bin), a cluster made by initdb in a temporary folder, listening
// only on a Unix socket there, started by pg_ctl at the first test that asks for it and stopped
// when the executable ends. The server refuses to run as root, so under root it runs as the
// "postgres" system user (runuser). Each test gets a database of its own on it.
#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <optional>

class PostgresServer : public ::testing::Environment {
public:
    // The server of the running executable (registered in main), started on the first call; nothing
    // with `why` set when there is no server to be had (the package is not installed).
    static std::optional<QString> newDatabase(QString& why);
    // The socket folder, for an address of the test's own making.
    static QString socketFolder();
    // The address of the server's administration database.
    static QString adminAddress();

    PostgresServer();
    void TearDown() override;

private:
    bool start(QString& why);
    void stop();

    bool m_tried = false;
    bool m_running = false;
    QString m_why;
    QString m_folder;
    QString m_bin;
    int m_databases = 0;
};
