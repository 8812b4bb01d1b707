/*
 * Gives tests databases on one shared cluster, reached through the pointer the constructor sets.
 * The first request tries to start it; a failure is remembered with its reason in m_why, so later
 * requests get that reason at once instead of another attempt. TearDown reports a failed stop as a
 * test failure.
 */
#include "PostgresServer.h"

namespace {

// The environment gtest owns; the tests reach it through the static functions.
PostgresServer* g_server = nullptr;

} // namespace

PostgresServer::PostgresServer() { g_server = this; }

std::optional<QString> PostgresServer::newDatabase(QString& why)
{
    if (!g_server) {
        why = QStringLiteral("no PostgreSQL server environment is registered");
        return std::nullopt;
    }
    PostgresServer& server = *g_server;
    if (!server.m_tried) {
        server.m_tried = true;
        static_cast<void>(server.m_cluster.start({}, server.m_why));
    }
    if (!server.m_cluster.running()) {
        why = server.m_why;
        return std::nullopt;
    }
    return server.m_cluster.newDatabase(why);
}

QString PostgresServer::adminAddress() { return g_server ? g_server->m_cluster.adminAddress() : QString(); }

void PostgresServer::TearDown()
{
    QString why;
    if (!m_cluster.stop(why)) ADD_FAILURE() << "the test's PostgreSQL server did not stop: " << why.toStdString();
}
