/*
 * Turns the text that names a results database into its parts, a file path for the embedded kind
 * or host, port, user, database name and parameters for a server, and writes an address back as
 * text. chosen picks the text, parse tells the kind by how it starts, and parseServer takes a URL
 * apart. Names are cut out while still percent-encoded and decoded afterwards, so that an encoded
 * delimiter stays part of its name.
 */
#include "workbench/history/DatabaseAddress.h"

#include "workbench/history/HistoryError.h"

#include <QByteArray>
#include <QDir>
#include <QUrl>

namespace workbench::history {

namespace {

constexpr char kResultsVariable[] = "VELMO_RESULTS_DB";

QString decoded(const QString& text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

// The Qt driver hands its options to libpq as "key=value" words separated by blanks: a value with a
// blank, a quote or a backslash would change what libpq reads.
void checkParameterValue(const QString& key, const QString& value)
{
    // The semicolon is refused as well because it separates the entries of Qt's connect options.
    // The message names the key and leaves the value out.
    for (QChar c : value)
        if (c.isSpace() || c == u'\'' || c == u'\\' || c == u';' || c.unicode() < 0x20)
            refuse(QStringLiteral("the database address's parameter \"%1\" holds a blank, quote, backslash or semicolon").arg(key));
}

} // namespace

DatabaseAddress DatabaseAddress::chosen(const QString& option)
{
    // An empty option or variable counts as not given, so the order is option, environment
    // variable, default file.
    if (!option.isEmpty()) return parse(option);
    const QString variable = qEnvironmentVariable(kResultsVariable);
    if (!variable.isEmpty()) return parse(variable);
    return embedded(defaultEmbeddedPath());
}

DatabaseAddress DatabaseAddress::parse(const QString& text)
{
    if (text.startsWith(QLatin1String("postgresql://")) || text.startsWith(QLatin1String("postgres://")))
        return parseServer(text);
    // The message shows just the text after the last "@", so that a user name or password in front
    // of it is not repeated.
    if (text.contains(QLatin1String("://")))
        refuse(QStringLiteral("the database address \"%1\" is neither a postgresql:// URL nor a file").arg(text.section(u'@', -1)));
    return embedded(text);
}

DatabaseAddress DatabaseAddress::embedded(const QString& path)
{
    DatabaseAddress address;
    address.m_kind = Kind::Embedded;
    address.m_path = path;
    return address;
}

QString DatabaseAddress::dataFolder()
{
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored; it would make the folder depend on the working
    // directory.
    const QString base = !data.isEmpty() && QDir::isAbsolutePath(data) ? data : QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/velmo");
}

QString DatabaseAddress::defaultEmbeddedPath() { return dataFolder() + QStringLiteral("/results.sqlite3"); }

QString DatabaseAddress::spoolPath() { return dataFolder() + QStringLiteral("/spool.sqlite3"); }

DatabaseAddress DatabaseAddress::parseServer(const QString& text)
{
    DatabaseAddress address;
    address.m_kind = Kind::Server;
    QString rest = text.mid(text.indexOf(QLatin1String("://")) + 3);
    QString query;
    // The query is cut off first, so that a "/", "@" or ":" inside it is not taken for a delimiter
    // of the parts before it.
    if (const qsizetype mark = rest.indexOf(u'?'); mark >= 0) {
        query = rest.mid(mark + 1);
        rest.truncate(mark);
    }
    QString authority = rest;
    if (const qsizetype slash = rest.indexOf(u'/'); slash >= 0) {
        authority = rest.left(slash);
        address.m_databaseName = decoded(rest.mid(slash + 1));
    }
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0) {
        const QString userInfo = authority.left(at);
        authority = authority.mid(at + 1);
        // The test sees the encoded text, so a user name that contains a colon passes when it is
        // written as "%3A".
        if (userInfo.contains(u':'))
            refuse(QStringLiteral("the database address holds a password: give it in PGPASSWORD or the password file (~/.pgpass) instead"));
        address.m_user = decoded(userInfo);
    }
    QString portText;
    // An IPv6 host has colons of its own, so the brackets are handled before a port's colon is
    // looked for: "[::1]:5433" gives the host "::1" and the port text "5433".
    if (authority.startsWith(u'[')) {
        const qsizetype close = authority.indexOf(u']');
        if (close < 0) refuse(QStringLiteral("the database address's host \"%1\" lacks its \"]\"").arg(authority));
        address.m_host = authority.mid(1, close - 1);
        portText = authority.mid(close + 1).startsWith(u':') ? authority.mid(close + 2) : QString();
    } else if (const qsizetype colon = authority.lastIndexOf(u':'); colon >= 0) {
        address.m_host = decoded(authority.left(colon));
        portText = authority.mid(colon + 1);
    } else {
        address.m_host = decoded(authority);
    }
    for (const QString& pair : query.split(u'&', Qt::SkipEmptyParts)) {
        const QString key = decoded(pair.section(u'=', 0, 0));
        const QString value = decoded(pair.section(u'=', 1));
        if (key == u"password") refuse(QStringLiteral("the database address holds a password: give it in PGPASSWORD or the password file (~/.pgpass) instead"));
        else if (key == u"host") address.m_host = value;
        else if (key == u"port") portText = value;
        else if (key == u"dbname") address.m_databaseName = value;
        else if (key == u"user") address.m_user = value;
        else {
            checkParameterValue(key, value);
            checkParameterValue(key, key);
            address.m_parameters.append(key + u'=' + value);
        }
    }
    if (!portText.isEmpty()) {
        bool ok = false;
        address.m_port = portText.toInt(&ok);
        if (!ok || address.m_port < 1 || address.m_port > 65535)
            refuse(QStringLiteral("the database address's port \"%1\" is not a port number").arg(portText));
    }
    // These are checked last because the query may have replaced them.
    for (const QString* part : {&address.m_host, &address.m_databaseName, &address.m_user})
        checkParameterValue(QStringLiteral("host, dbname or user"), *part);
    return address;
}

QString DatabaseAddress::shown() const
{
    if (m_kind == Kind::Embedded) return m_path;
    QString text = QStringLiteral("postgresql://");
    if (!m_user.isEmpty()) text += QString::fromUtf8(QUrl::toPercentEncoding(m_user)) + u'@';
    const bool socket = m_host.startsWith(u'/');
    if (!socket) text += m_host.contains(u':') ? u'[' + m_host + u']' : m_host;
    if (m_port > 0) text += u':' + QString::number(m_port);
    text += u'/' + QString::fromUtf8(QUrl::toPercentEncoding(m_databaseName));
    QStringList query;
    if (socket) query.append(QStringLiteral("host=") + m_host);
    query.append(m_parameters);
    if (!query.isEmpty()) text += u'?' + query.join(u'&');
    return text;
}

} // namespace workbench::history
