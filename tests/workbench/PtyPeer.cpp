/*
 * Makes a pseudo-terminal pair, puts its slave side into raw mode and lets a test write to it,
 * alter its line flags or hang it up. The constructor reports no error and returns at the first
 * step that fails, so callers ask valid() before they go on.
 */
#include "PtyPeer.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

PtyPeer::PtyPeer()
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) return;
    const char* name = ::ptsname(m_master);
    if (!name) return;
    m_path = QString::fromLocal8Bit(name);
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw {};
    if (m_slave < 0 || ::tcgetattr(m_slave, &raw) != 0) return;
    ::cfmakeraw(&raw);
    ::tcsetattr(m_slave, TCSANOW, &raw);
}

PtyPeer::~PtyPeer()
{
    hangUp();
    if (m_slave >= 0) ::close(m_slave);
}

bool PtyPeer::write(const QByteArray& bytes)
{
    // A short write counts as failure as well.
    return m_master >= 0 && ::write(m_master, bytes.constData(), size_t(bytes.size())) == bytes.size();
}

bool PtyPeer::changeControlFlags(unsigned set, unsigned clear)
{
    termios settings {};
    if (m_slave < 0 || ::tcgetattr(m_slave, &settings) != 0) return false;
    // clear is applied last, so a flag named in both ends up off.
    settings.c_cflag = (settings.c_cflag | set) & ~tcflag_t(clear);
    return ::tcsetattr(m_slave, TCSANOW, &settings) == 0;
}

void PtyPeer::hangUp()
{
    if (m_master >= 0) ::close(m_master);
    // Makes a second call, such as the destructor's after a test hung up, do nothing, and lets
    // write() fail.
    m_master = -1;
}
