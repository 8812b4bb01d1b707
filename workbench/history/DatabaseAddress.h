// Where the results history lives: an SQLite file (the embedded default) or a PostgreSQL server.
//
// The choice: the --database option, else $VELMO_RESULTS_DB, else
// $XDG_DATA_HOME/velmo/results.sqlite3 (~/.local/share/velmo/results.sqlite3). A server is given in
// libpq's URL form:
//     postgresql://[user@][host][:port][/dbname][?param=value&...]
// where host may be a percent-encoded socket folder ("%2Frun%2Fpostgresql") or be given as
// ?host=/run/postgresql; host, port, dbname and user may also be query parameters, and the other
// parameters (sslmode, connect_timeout, application_name, ...) go to libpq as they are. Anything
// that is not such a URL is the path of an SQLite file.
//
// A password is never part of the address: libpq takes it from $PGPASSWORD or the password file
// ($PGPASSFILE, else ~/.pgpass). An address holding one is refused, so that it is never printed
// or stored; shown() is the address as messages and `velmo doctor` show it.
#pragma once

#include <QString>
#include <QStringList>

namespace workbench::history {

class DatabaseAddress {
public:
    enum class Kind { Embedded, Server };

    // The address chosen by `option` (empty: not given), the environment and the default.
    // Throws HistoryError (kUsage) for a server URL it cannot take.
    static DatabaseAddress chosen(const QString& option);
    // `text` as an address: a postgresql:// (or postgres://) URL, else an SQLite file path.
    static DatabaseAddress parse(const QString& text);
    static DatabaseAddress embedded(const QString& path);
    // $XDG_DATA_HOME/velmo/results.sqlite3.
    static QString defaultEmbeddedPath();
    // $XDG_DATA_HOME/velmo/spool.sqlite3: the runs of a server that could not be reached, until
    // `velmo results sync` sends them.
    static QString spoolPath();
    // Where velmo keeps its data: $XDG_DATA_HOME/velmo (~/.local/share/velmo).
    static QString dataFolder();

    Kind kind() const { return m_kind; }
    // The SQLite file.
    const QString& path() const { return m_path; }
    // The server's host name, address or socket folder; empty: libpq's default.
    const QString& host() const { return m_host; }
    // -1: libpq's default.
    int port() const { return m_port; }
    const QString& databaseName() const { return m_databaseName; }
    const QString& user() const { return m_user; }
    // The other libpq parameters, "key=value" each.
    const QStringList& parameters() const { return m_parameters; }

    // "postgresql://velmo@db.example:5432/results", "/home/x/.local/share/velmo/results.sqlite3":
    // never a password.
    QString shown() const;

private:
    static DatabaseAddress parseServer(const QString& text);

    Kind m_kind = Kind::Embedded;
    QString m_path;
    QString m_host;
    int m_port = -1;
    QString m_databaseName;
    QString m_user;
    QStringList m_parameters;
};

} // namespace workbench::history
