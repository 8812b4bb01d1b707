/*
 * Sets up a PostgreSQL server for tests in a temporary folder, reached through a socket there and
 * not over the network. start() finds the installed programs, makes the data folder and ends in
 * resume(); pause() and resume() stop and start the server on the same data, and stop() also
 * removes the folder. newDatabase() gives a running server's caller the address of an empty
 * database. Failures come back as a false or empty result, with the reason in why.
 */
#include "PostgresCluster.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// The longest wait for one command. pg_ctl is given the same 60 seconds to see the server start.
constexpr int kCommandLimitMs = 60000;
constexpr char kClusterUser[] = "velmo";

// Returns an empty text when no server is installed. Versions are compared as numbers, since by
// text "9" would come after "15"; a name that is not a whole number, such as "9.6", counts as 0.
QString newestBinFolder()
{
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QString found;
    int newest = -1;
    for (const QString& version : versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // The client package alone makes a version folder too, but without pg_ctl.
        if (!QFileInfo::exists(versions.filePath(version + QStringLiteral("/bin/pg_ctl")))) continue;
        if (version.toInt() > newest) {
            newest = version.toInt();
            found = versions.filePath(version + QStringLiteral("/bin"));
        }
    }
    return found;
}

// Runs `program` with `arguments`, as the postgres user when the process runs as root.
bool runAsServerUser(const QString& program, const QStringList& arguments, QString& why)
{
    QProcess process;
    if (geteuid() == 0)
        process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + arguments);
    else process.start(program, arguments);
    // waitForFinished() is also false when the program could not be started or took too long, so
    // those cases end here as well.
    if (!process.waitForFinished(kCommandLimitMs) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        why = QStringLiteral("%1 failed: %2%3").arg(QFileInfo(program).fileName(), QString::fromLocal8Bit(process.readAllStandardError()),
                                                   QString::fromLocal8Bit(process.readAllStandardOutput()));
        return false;
    }
    return true;
}

// Only root has to hand the folders over: initdb and the server refuse to run as root and are run
// as postgres. For another user the process owns the folders already.
bool giveToServerUser(const QString& path, QString& why)
{
    if (geteuid() != 0) return true;
    const passwd* user = getpwnam("postgres");
    if (!user) {
        why = QStringLiteral("there is no \"postgres\" system user to run the server as (this process runs as root)");
        return false;
    }
    if (chown(QFile::encodeName(path).constData(), user->pw_uid, user->pw_gid) != 0) {
        why = QStringLiteral("cannot give %1 to the postgres user").arg(path);
        return false;
    }
    return true;
}

} // namespace

PostgresCluster::~PostgresCluster()
{
    // A cluster still there at the end of its owner is stopped and removed; its owner, going away,
    // has no one left to tell that this failed.
    QString why;
    // The folder is asked about too, because a paused cluster or a start() that failed halfway
    // leaves one with no server running.
    if (m_running || !m_folder.isEmpty()) static_cast<void>(stop(why));
}

bool PostgresCluster::start(const Settings& settings, QString& why)
{
    m_bin = newestBinFolder();
    if (m_bin.isEmpty()) {
        why = QStringLiteral("the PostgreSQL server is not installed (Debian's postgresql package; scripts/install-deps installs it)");
        return false;
    }
    // mkdtemp() writes the name it chose over the six X's, so it needs a buffer it can change.
    QByteArray folder = QFile::encodeName(QDir::tempPath()) + "/velmo-pg-XXXXXX";
    if (!mkdtemp(folder.data())) {
        why = QStringLiteral("cannot make a folder for the server");
        return false;
    }
    // Kept before the steps that can fail, so that stop() or the destructor finds the folder and
    // removes it.
    m_folder = QFile::decodeName(folder);
    // The server's user must reach its folders below this one.
    QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                        QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    const QString data = m_folder + QStringLiteral("/data");
    const QString socket = socketFolder();
    if (!QDir().mkpath(data) || !QDir().mkpath(socket) || !giveToServerUser(data, why) || !giveToServerUser(socket, why) ||
        !giveToServerUser(m_folder, why))
        return false;
    // With trust the server asks for no password, so the addresses given out need none. Leaving
    // out the sync to disk makes initdb faster.
    if (!runAsServerUser(m_bin + QStringLiteral("/initdb"),
                         {QStringLiteral("-D"), data, QStringLiteral("-U"), QString::fromLatin1(kClusterUser), QStringLiteral("-A"),
                          QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--no-sync")},
                         why))
        return false;
    // An empty listen_addresses turns TCP off and leaves only the socket. The options are kept in
    // a member because resume() needs the same ones after each pause().
    m_options = QStringLiteral("-k %1 -c listen_addresses= -c max_connections=60").arg(socket);
    // Without these two settings' protection a crash of the machine could damage the data, though
    // not the death of the server process alone.
    if (!settings.durable) m_options += QStringLiteral(" -c fsync=off -c full_page_writes=off");
    return resume(why);
}

bool PostgresCluster::resume(QString& why)
{
    if (m_running) return true;
    // -w waits until the server takes connections, so a caller can connect at once. -l sends the
    // server's output to a file instead of the pipes of this process.
    m_running = runAsServerUser(m_bin + QStringLiteral("/pg_ctl"),
                                {QStringLiteral("-D"), m_folder + QStringLiteral("/data"), QStringLiteral("-l"), m_folder + QStringLiteral("/server.log"),
                                 QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-o"), m_options,
                                 QStringLiteral("start")},
                                why);
    return m_running;
}

bool PostgresCluster::pause(QString& why)
{
    if (!m_running) return true;
    m_running = false;
    // An immediate stop ends the server without a clean shutdown, as a crash would. The next
    // resume() recovers what was committed from the write-ahead log.
    return runAsServerUser(m_bin + QStringLiteral("/pg_ctl"),
                           {QStringLiteral("-D"), m_folder + QStringLiteral("/data"), QStringLiteral("-m"), QStringLiteral("immediate"),
                            QStringLiteral("-w"), QStringLiteral("stop")},
                           why);
}

bool PostgresCluster::stop(QString& why)
{
    // The server has to end before its files are removed. The folder goes even when that failed,
    // and the result still tells of the failure.
    const bool stopped = pause(why);
    if (!m_folder.isEmpty()) QDir(m_folder).removeRecursively();
    m_folder.clear();
    return stopped;
}

QString PostgresCluster::adminAddress() const
{
    // Names the postgres database, which initdb makes, so this address works before newDatabase()
    // has been called.
    return QStringLiteral("postgresql://%1@/postgres?host=%2").arg(QString::fromLatin1(kClusterUser), socketFolder());
}

std::optional<QString> PostgresCluster::newDatabase(QString& why)
{
    if (!m_running) {
        why = QStringLiteral("the server is not running");
        return std::nullopt;
    }
    // Process 4711 gets db_4711_1, then db_4711_2. The number goes up even when creating fails, so
    // a name is not tried twice. A database name cannot be a bound value, and this one needs no
    // quoting.
    const QString name = QStringLiteral("db_%1_%2").arg(getpid()).arg(++m_databases);
    // Qt keeps connections by name for the whole process, so a random name avoids replacing one in
    // use.
    const QString connection = QStringLiteral("admin-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool made = false;
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        admin.setHostName(socketFolder());
        admin.setDatabaseName(QStringLiteral("postgres"));
        admin.setUserName(QString::fromLatin1(kClusterUser));
        if (admin.open()) {
            QSqlQuery query(admin);
            made = query.exec(QStringLiteral("CREATE DATABASE %1").arg(name));
            if (!made) why = query.lastError().text();
        } else {
            why = admin.lastError().text();
        }
        admin.close();
    }
    // Qt wants no QSqlDatabase or QSqlQuery left on a connection when it is removed; the block
    // above has ended the life of both.
    QSqlDatabase::removeDatabase(connection);
    if (!made) return std::nullopt;
    return QStringLiteral("postgresql://%1@/%2?host=%3").arg(QString::fromLatin1(kClusterUser), name, socketFolder());
}
