/*
 * Lets a later start of the program hand over to the running one through a local socket. Both
 * sides get the same path from singleInstanceSocketPath(); the later start sends its message with
 * singleInstanceNotifyRunning(), and SingleInstanceServer collects it and emits
 * activationRequested. The sender disconnects after writing, which marks the end of the message.
 * Probe before calling listen(), since listen() removes whatever socket stands at the path.
 */
#include "core/app/singleinstance.h"

#include "core/logger.h"
#include "platform/folders.h"

#include <QLocalSocket>
#include <QTimer>

#include <memory>

namespace {
const QByteArray kActivate("ACTIVATE");
const QString kKey = QStringLiteral("TolvaneSingletonKey");
// A Unix socket path holds at most 107 bytes.
constexpr int kSocketPathMax = 107;
} // namespace

QString singleInstanceSocketPath()
{
    // Passes 20: the slash and the 19 characters of the key appended below.
    const QString folder = platform::userRuntimeFolder(1 + kKey.size());
    if (!folder.isEmpty())
        return folder + QLatin1Char('/') + kKey;
    // No short private folder: the private temporary folder, when the path
    // fits there.
    const QString path = platform::userTempFolder() + QLatin1Char('/') + kKey;
    return path.toLocal8Bit().size() <= kSocketPathMax ? path : QString();
}

bool singleInstanceNotifyRunning(const QString &path, int probeMs)
{
    QLocalSocket socket;
    socket.connectToServer(path, QIODevice::ReadWrite);
    if (!socket.waitForConnected(probeMs)) {
        socket.abort();
        return false;
    }
    socket.write(kActivate);
    socket.flush();
    socket.waitForBytesWritten(probeMs);
    socket.disconnectFromServer();
    // The disconnect may already be complete, and QLocalSocket warns when asked to wait for it in
    // the unconnected state.
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(probeMs);
    return true;
}

SingleInstanceServer::SingleInstanceServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstanceServer::onNewConnection);
}

bool SingleInstanceServer::listen(const QString &path)
{
    QLocalServer::removeServer(path);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    return m_server.listen(path);
}

void SingleInstanceServer::onNewConnection()
{
    while (QLocalSocket *client = m_server.nextPendingConnection()) {
        // What one client has sent so far; lives and dies with the client.
        auto *state = new QObject(client);
        // Each connection below holds its own copy of the lambda, so the bytes and the done flag
        // are shared through pointers.
        auto *buffer = new QByteArray;
        connect(state, &QObject::destroyed, [buffer] { delete buffer; });
        auto done = std::make_shared<bool>(false);
        auto finish = [client, done] {
            *done = true;
            // abort() can emit disconnected before it returns, which enters examine again; done is
            // already set, so that call does nothing.
            client->abort();
            client->deleteLater();
        };
        // Activates on exactly "ACTIVATE" followed by the end of the
        // connection; gives up on anything that cannot become it.
        auto examine = [this, client, buffer, done, finish](bool atEnd) {
            if (*done)
                return;
            // Never holds more than 9 bytes: with 5 in the buffer at most 4 are read, and a ninth
            // byte proves the message too long.
            buffer->append(client->read(kActivate.size() + 1 - buffer->size()));
            atEnd = atEnd || client->state() != QLocalSocket::ConnectedState;
            // "ACT" on an open connection waits for more; "ACTX", or "ACT" at the end, is refused.
            if (buffer->size() > kActivate.size() || !kActivate.startsWith(*buffer) ||
                (atEnd && *buffer != kActivate)) {
                YV_LOG(2, "single instance: ignored a client that did not send the activation message");
                finish();
            } else if (atEnd) {
                finish();
                emit activationRequested();
            }
        };
        client->setReadBufferSize(kActivate.size() + 1);
        connect(client, &QLocalSocket::readyRead, state, [examine] { examine(false); });
        connect(client, &QLocalSocket::disconnected, state, [examine] { examine(true); });
        // Counts as the end too, so a complete message is accepted at the time-out even if the
        // client has not closed.
        QTimer::singleShot(kMessageTimeoutMs, state, [examine] { examine(true); });
        // Bytes or a disconnect that came before the connections above were made would not be
        // signalled again.
        examine(false);
    }
}
