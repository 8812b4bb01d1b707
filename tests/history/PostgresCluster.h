// A PostgreSQL server of a test or benchmark process's own: Debian's server binaries
// (/usr/lib/postgresql/<version>/bin), a cluster made by initdb in a temporary folder, listening only
// on a Unix socket there, started and stopped by pg_ctl. The server refuses to run as root, so
// under root it runs as the "postgres" system user (runuser), and the folder is that user's.
#pragma once

#include <QString>

#include <optional>

class PostgresCluster {
public:
    struct Settings {
        // The tests' server skips the flushes to disk that only a power cut would need.
        bool durable = false;
    };

    PostgresCluster() = default;
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // Makes and starts the cluster; false with `why` set when there is none to be had (the package
    // is not installed, no postgres user under root) or it did not start.
    bool start(const Settings& settings, QString& why);
    // Stops the server (at once: nothing of it is kept) and removes its folder; false with `why`.
    bool stop(QString& why);
    // Stops the server at once as a crash or a cut cable would, keeping its data, and starts it again.
    bool pause(QString& why);
    bool resume(QString& why);
    bool running() const { return m_running; }

    // A new empty database; its address (postgresql://...), or nothing with `why`.
    std::optional<QString> newDatabase(QString& why);
    QString socketFolder() const { return m_folder + QStringLiteral("/socket"); }
    QString adminAddress() const;

private:
    bool m_running = false;
    QString m_folder;
    QString m_bin;
    QString m_options;
    int m_databases = 0;
};
