#include "sharedmemory.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <sys/ipc.h>
#include <sys/shm.h>

namespace platform {

namespace {

// QSharedMemory's key file for a key (System V flavour, as Qt builds it on
// Linux): the prefix, the key's ASCII letters and the SHA-1 of the key.
QString keyFilePath(const QString &key)
{
    QString name = QStringLiteral("qipc_sharedmemory_");
    for (const QChar ch : key) {
        if ((ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) || (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')))
            name += ch;
    }
    name += QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex());
    return QDir::tempPath() + QLatin1Char('/') + name;
}

} // namespace

bool isSharedMemoryHeld(const QString &key)
{
    if (key.isEmpty())
        return false;
    const QByteArray file = QFile::encodeName(keyFilePath(key));
    const key_t ipcKey = ftok(file.constData(), 'Q'); // fails when there is no key file
    if (ipcKey == -1)
        return false;
    // Asking for read and write permission is the check a read-write
    // attach makes.
    const int id = shmget(ipcKey, 0, 0600);
    if (id == -1)
        return false;
    struct shmid_ds info;
    if (shmctl(id, IPC_STAT, &info) != 0)
        return false;
    return info.shm_nattch > 0;
}

} // namespace platform
