// Starts the scanner simulator (tests/sim/scanner_sim.py) as a child process
// and talks to its control socket. Simulated serial devices are
// pseudo-terminals; simulated HID devices are reached through the fake hidapi
// library, which start() points at this simulator (TOLVANE_FAKEHID_SOCKET).
#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QProcess;

namespace testsupport {

class ScannerSim
{
public:
    ScannerSim();
    ~ScannerSim(); // stops the simulator
    ScannerSim(const ScannerSim &) = delete;
    ScannerSim &operator=(const ScannerSim &) = delete;

    // Starts the simulator and waits (up to a minute) until it is ready.
    bool start();
    void stop();
    bool isRunning() const;
    QString error() const { return m_error; }
    QString hidSocket() const { return m_hidSocket; }

    // One control request; the answer object ({"ok": false, "error": ...}
    // when anything failed, also kept in error()). Waits a minute at most
    // for the answer; after a request that got none the control link is
    // given up (a late answer would be taken for the next request's) and
    // every request fails, saying which one went unanswered.
    QJsonObject request(const QJsonObject &req);

    // Devices. add* return the device path ("" on failure): the pty slave
    // (/dev/pts/N) or the HID path the fake library lists.
    QString addSerial(const QString &id, const QString &persona, const QJsonObject &options = {});
    QString addHid(const QString &id, const QString &persona, const QString &layout /* dev | pos */,
                   const QJsonObject &options = {});
    // Unplug: pty closed / HID device gone. A serial device's pty number
    // stays this simulator's until stop(): the test holds the slave open,
    // so its /dev/pts node is gone (an open of the path fails as for any
    // unplugged port) and the kernel cannot give the number to a pty of
    // another program, which a reopen of the path would then reach.
    bool remove(const QString &id);
    bool fault(const QString &id, const QJsonObject &fault);
    // Sends the answers a "hold" fault kept; the number sent, -1 on failure.
    int release(const QString &id);
    bool setOptions(const QString &id, const QJsonObject &options);
    // The device sends bytes (framed by its port) or one raw input report.
    bool send(const QString &id, const QByteArray &bytes);
    bool sendReport(const QString &id, const QByteArray &report);

    // What the device received: the payload bytes, the raw output reports
    // (HID) and the recognised requests' phase names.
    QByteArray received(const QString &id);
    QList<QByteArray> reports(const QString &id);
    QStringList phases(const QString &id);
    int receivedCount(const QString &id);
    // What the device's loader rebuilt and noticed, or an rx bridge's timing
    // (tests/sim: the persona's state()).
    QJsonObject state(const QString &id);
    int connectionCount(const QString &id);
    bool clearLog(const QString &id);
    // The line settings the program applied to a serial device's pty, in
    // order, as "9600 7_1_E" (baud, data bits, stop bits, parity letter);
    // needs a test program linked with tolvane_ptyline.
    QStringList lineSettings(const QString &id);
    // Polls until the device has received at least count bytes (a minute by
    // default: it ends when they are there).
    bool waitReceived(const QString &id, int count, int timeoutMs = 60000);

    // True when the hidapi functions of this process are the fake library's
    // (LD_LIBRARY_PATH put it first), so no real device can be touched.
    static bool fakeHidLoaded();

private:
    QProcess *m_process = nullptr;
    QTemporaryDir *m_dir = nullptr;
    int m_control = -1;
    QByteArray m_pending;
    QString m_hidSocket;
    QString m_error;
    QString m_linkLost;                    // why the control link was given up, if it was
    QHash<QString, QString> m_serialPaths; // id -> pty slave
    QList<int> m_heldSlaves;               // of removed serial devices
};

// Whether the chunks appear in the bytes in this order (a device's byte
// log holding these requests one after another, anything between them).
inline bool bytesInOrder(const QByteArray &bytes, const QList<QByteArray> &chunks)
{
    int from = 0;
    for (const QByteArray &chunk : chunks) {
        const int at = bytes.indexOf(chunk, from);
        if (at < 0)
            return false;
        from = at + chunk.size();
    }
    return true;
}

} // namespace testsupport
