// One Tolvane per user: the first start listens on a local socket in a short
// folder private to the user; a later start sends "ACTIVATE" there and ends.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <functional>

// The full path of the socket, "TolvaneSingletonKey" in a folder only this
// user can use ($XDG_RUNTIME_DIR, else a folder named by the user id under
// the system's temporary folder), so another user can neither see nor take
// it and the path fits a Unix socket (at most 107 bytes) however long the
// home folder's path is. Empty when no such path can be had.
QString singleInstanceSocketPath();

// Connects to a running instance for up to probeMs; when one answers, sends
// "ACTIVATE" (waiting up to probeMs for the write) and returns true.
bool singleInstanceNotifyRunning(const QString &path, int probeMs = 500);

// The running instance's end of the socket. A client activates the window
// only by sending exactly "ACTIVATE"; anything else, or silence for the
// time-out, closes it. Reads are bounded.
class SingleInstanceServer : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMessageTimeoutMs = 2000;

    explicit SingleInstanceServer(QObject *parent = nullptr);
    // Removes a stale socket left by an instance that ended abnormally, then
    // listens (user access only).
    bool listen(const QString &path);
    QString errorString() const { return m_server.errorString(); }

signals:
    void activationRequested();

private:
    void onNewConnection();
    QLocalServer m_server;
};
