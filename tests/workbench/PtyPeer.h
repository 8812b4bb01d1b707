// A bare pseudo-terminal for tests that need a peer the simulator cannot play (a frame cut off in
// the middle): the test writes the master side, the component opens the slave path. The peer
// keeps a raw slave descriptor open itself, as vorn-sim does, so bytes written before the
// component opens the path wait in the slave's queue unchanged.
#pragma once

#include <QByteArray>
#include <QString>

class PtyPeer {
public:
    PtyPeer();
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    bool valid() const { return m_master >= 0 && m_slave >= 0; }
    const QString& path() const { return m_path; }
    bool write(const QByteArray& bytes);
    // Leaves the line's control flags (termios c_cflag) as an earlier client might have: the
    // flags in `set` on, those in `clear` off.
    bool changeControlFlags(unsigned set, unsigned clear);
    // Closes the master side: the slave side hangs up.
    void hangUp();

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
};
