// The firmware-upgrade window end to end against the simulator's loaders:
// the IAP loader on the fake hidapi library, the scanner's text mode behind
// rx, the dongle's wireless loader that comes back as a HID interface of its
// own, and a remote behind a dongle whose radio module enters and leaves its
// special set around the upgrade. The file is chosen through Qt's own file
// dialog; every result is checked on what the loaders rebuilt.
#include "core/paths.h"
#include "device/firmware_container.h"
#include "pages/firmware_rules.h"
#include "pages/savepath.h"
#include "pages/yvchildrenwidget_firmewareupdate.h"
#include "dialoganswerer.h"
#include "upgradetest.h"

#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace enginetest;
using namespace upgradetest;

namespace {

const char kSuccess[] = "Upgrade completed:Update successful!";
const char kTimeout[] = "Upgrade failed:timeout!";
const char kRunning[] = "Please do not restart or power off during the upgrade process!";
const char kDongleSerial[] = "D23010000001";
const char kDisconnected[] = "Upgrade failed:The device was disconnected!";

// A record as the detected-device list hands it over.
_sdevicePortInfo record(const QString &id, const _commuPortInfo &port, uint32_t productType,
                        const QMap<QString, QString> &info = {}, uint32_t vid = 0x1234, uint32_t pid = 0x001A)
{
    _sdevicePortInfo d;
    d.id = id;
    d.portInfo = port;
    d.productType = productType;
    d.VID = vid;
    d.PID = pid;
    d.deviceInfo = info;
    d.deviceInfo.insert("productName", "Test " + id);
    return d;
}

// A dongle's record: its own family, product and section, and the serial
// number the list read from it.
QMap<QString, QString> dongleInfo(const QString &serial, const QString &section = "2")
{
    return {{"productType", QString::number(kDongleFamily)},
            {"product_id", QString::number(kDongleProduct)},
            {"productSection", section},
            {"serianNumber", serial}};
}

// A 0x7E frame with an empty payload, its CRC computed by Python's binascii
// (CRC-CCITT, initial value 0, low byte first on the wire).
QByteArray emptyFramePy(int type)
{
    const QString script = QString("import binascii,sys;h=bytes([0x7e,%1,0,0]);c=binascii.crc_hqx(h,0);"
                                   "sys.stdout.write((h+bytes([c&255,c>>8,0x7f])).hex())")
                               .arg(type);
    QByteArray out;
    if (testsupport::runProgram("/usr/bin/python3", {"-c", script}, &out, 20000) != 0)
        return QByteArray();
    return QByteArray::fromHex(out.trimmed());
}

using Window = yvChildrenWidget_FirmewareUpdate;

} // namespace

class TestFirmwareWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void iapListForm();
    void iapEndings_data();
    void iapEndings();
    void textModeDecryptsTheContainer();
    void wirelessLoaders_data();
    void wirelessLoaders();
    void remoteBehindDongle_data();
    void remoteBehindDongle();
    void refusedFiles_data();
    void refusedFiles();
    void closeRefusedInModes3And4_data();
    void closeRefusedInModes3And4();
    void unplugMidUpgrade_data();
    void unplugMidUpgrade();
    void lossAndAddition();
    void emptyListCloses();

private:
    // Opens the window (owned by the test through a guard; it deletes
    // itself when it closes) and chooses path through the file dialog.
    Window *show(Window *window, const QString &path);
    QString statusOf(Window *w) const { return w->statusLabel()->text(); }

    Fixture m_fx;
    testsupport::ScannerSim &m_sim = m_fx.sim;
    std::unique_ptr<testsupport::TempAppFolder> m_app;
    QPointer<Window> m_window;
};

void TestFirmwareWindow::initTestCase()
{
    QVERIFY2(m_fx.start(), qPrintable(m_fx.error()));
    Window::Timings t;
    t.lostLoaderMs = 50;
    t.specialSetMs = 500;
    // Longer than the simulated dongle takes to come back as its loader, so
    // that the first search sees every loader there is.
    t.loaderPauseMs = 150;
    t.leaveLeadMs = 10;
    t.leaveSettleMs = 30;
    Window::setTimings(t);
}

void TestFirmwareWindow::init()
{
    m_app.reset(new testsupport::TempAppFolder);
}

void TestFirmwareWindow::cleanup()
{
    delete m_window.data();
    m_app.reset();
}

Window *TestFirmwareWindow::show(Window *window, const QString &path)
{
    m_window = window;
    window->show();
    if (!path.isEmpty()) {
        testsupport::DialogAnswerer answer;
        answer.answerFile(path);
        window->loadButton()->click();
        if (answer.pending() || window->pathBox()->text() != path)
            return nullptr;
    }
    return window;
}

// Product type 1 through the list form: the window opens its own engine,
// the bar follows the loader, the device writing its flash cannot be left,
// and the loader's image is the file.
void TestFirmwareWindow::iapListForm()
{
    const QString id = "iap-list";
    // The device takes its time writing and verifying, so that the test
    // sees the phase in which the window cannot be left.
    const QString path = m_sim.addHid(id, "iap", "dev", {{"progress_pause_ms", 100}});
    const QByteArray image = iapImage(6000);
    const QString file = m_fx.file(image);
    Window *w = show(new Window(QVector<_sdevicePortInfo>{record(id, hidPort(kPortHidDev, path), 1)}), file);
    QVERIFY(w);
    QCOMPARE(yvSVC_readSavePath(SavePathKey::FirmwareFile), QFileInfo(file).absolutePath());
    QCOMPARE(w->pidValue()->text(), QString("0x001A"));
    QSignalSpy open(w, &Window::signal_noityDeviceOpenStatus);
    QSignalSpy closed(w, &Window::signal_firmwareClose);

    QSignalSpy bar(w->progressBar(), &QProgressBar::valueChanged);
    w->upgradeButton()->click();
    QVERIFY2(w->isUpgrading(), qPrintable(statusOf(w)));
    QCOMPARE(statusOf(w), QString(kRunning));
    QCOMPARE(w->exitButton()->text(), QString("UPGRADE CANCLE"));
    QVERIFY(!w->upgradeButton()->isEnabled() && !w->loadButton()->isEnabled() && !w->portCombo()->isEnabled());
    // A second start does nothing.
    w->slot_firmwareStart();
    QTRY_VERIFY(w->isNoCancelPhase());
    // The data went out in full; the device's writing and verifying then
    // move the bar from 0 again.
    QVERIFY(bar.contains(QList<QVariant>{10000}));
    QVERIFY(!w->exitButton()->isEnabled());
    QVERIFY(!w->close());
    w->slot_firmwareStop();
    QVERIFY(w->isVisible());
    QCOMPARE(closed.count(), 0);

    QTRY_COMPARE(statusOf(w), QString(kSuccess));
    QVERIFY(!w->isUpgrading());
    QCOMPARE(w->progressBar()->value(), 10000);
    QVERIFY(w->upgradeButton()->isEnabled() && w->exitButton()->isEnabled());
    QCOMPARE(w->exitButton()->text(), QString("EXIT"));
    const QJsonObject state = m_sim.state(id);
    QCOMPARE(state.value("verdict").toString(), QString("ok"));
    QCOMPARE(QByteArray::fromHex(state.value("image").toString().toLatin1()), image);
    QVERIFY(!m_sim.phases(id).contains("iap:abort"));
    // The window's own engine was announced and given back.
    QCOMPARE(open.count(), 2);
    QCOMPARE(open.at(0), (QList<QVariant>{id, true}));
    QCOMPARE(open.at(1), (QList<QVariant>{id, false}));
    QVERIFY(w->close());
    QCOMPARE(closed.count(), 1);
}

void TestFirmwareWindow::iapEndings_data()
{
    QTest::addColumn<QJsonObject>("options");
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("dataSent");
    const QJsonObject slowBatches{{"kind", "delay"}, {"phase", "iap:data:*"}, {"delay_ms", 30}, {"times", 0}};
    QTest::newRow("cancel before writing") << QJsonObject() << slowBatches << true
                                           << "Upgrade completed:Manually cancel!" << true;
    QTest::newRow("device status error") << QJsonObject() << variant("status:18", "iap:description") << false
                                         << "Upgrade failed:Abnormal firmware version number!" << false;
    QTest::newRow("foreign image") << QJsonObject{{"model", "XX-1000"}} << QJsonObject() << false
                                   << "Upgrade failed:Abnormal device model!" << false;
}

void TestFirmwareWindow::iapEndings()
{
    QFETCH(QJsonObject, options);
    QFETCH(QJsonObject, fault);
    QFETCH(bool, cancel);
    QFETCH(QString, text);
    QFETCH(bool, dataSent);
    const QString id = QString("iap-end-%1").arg(QTest::currentDataTag()).replace(' ', '-');
    const QString path = m_sim.addHid(id, "iap", "dev", options);
    if (!fault.isEmpty())
        QVERIFY(m_sim.fault(id, fault));
    Window *w = show(new Window(QVector<_sdevicePortInfo>{record(id, hidPort(kPortHidDev, path), 1)}),
                     m_fx.file(iapImage(40000)));
    QVERIFY(w);
    w->upgradeButton()->click();
    if (cancel) {
        QTRY_VERIFY(w->progressBar()->value() > 0);
        QVERIFY(w->exitButton()->isEnabled());
        w->exitButton()->click();
        QVERIFY(w->isVisible()); // the cancel ends the upgrade, not the window
    }
    QTRY_COMPARE(statusOf(w), text);
    QVERIFY(!w->isUpgrading());
    const QStringList phases = m_sim.phases(id);
    QVERIFY(!phases.contains("iap:end"));
    QCOMPARE(phases.filter("iap:data").isEmpty(), !dataSent);
}

// Product type 2 on the platform "desktop": the container is decrypted
// into the private temporary folder and its plaintext goes to rx through
// the text mode; the copy is gone when the window closes.
void TestFirmwareWindow::textModeDecryptsTheContainer()
{
    const QString out = m_fx.dir.filePath("rx-window.bin");
    const QString id = "text-desktop";
    // The engine's waits for the loader's answers four times longer: rx and
    // the simulator are programs on a maybe busy machine, the loader they
    // stand for answers at once.
    enginetest::SlowClock slow(4);
    const QString tty = m_sim.addSerial(id, "rx_bridge", {{"out", out}, {"c_delay_ms", 20}});
    EngineRig rig;
    rig.engine.reset(new yvSVC_protocolParser(serialPort(tty)));
    QCOMPARE(rig.engine->yvSVC_openDevice(), 1);

    const QByteArray plain = pattern(3000, 7);
    const QByteArray container = yvFirmware_makeContainer(plain, "heron.bin", "test");
    QVERIFY(!container.isEmpty());
    _sdevicePortInfo device = record(id, serialPort(tty), 2, {{"platform", "desktop"}});
    device.parser = rig.engine.get();
    Window *w = show(new Window(device), m_fx.file(container));
    QVERIFY(w);
    QVERIFY(w->isSingleForm() && !w->portCombo()->isEnabled());
    w->upgradeButton()->click();
    QVERIFY(!w->exitButton()->isEnabled());
    QVERIFY(w->firmwarePath().startsWith(yvSVC_tempPath() + "/"));
    QTRY_COMPARE(statusOf(w), QString(kSuccess));
    QCOMPARE(w->progressBar()->value(), 10000);
    QCOMPARE(testsupport::readFile(out), plain + QByteArray(3 * 1024 - plain.size(), '\0'));
    QCOMPARE(m_sim.state(id).value("rx_exit").toInt(), 0);
    QVERIFY(w->close());
    QTRY_VERIFY(m_window.isNull());
    QVERIFY(QDir(yvSVC_tempPath()).entryList({"temp_d_firmware*"}, QDir::AllEntries | QDir::System).isEmpty());
    // The borrowed engine stays with its page.
    QVERIFY(rig.engine->isOpen());
}

void TestFirmwareWindow::wirelessLoaders_data()
{
    QTest::addColumn<QString>("dongleSerial");  // what the dongle (and so its loader) reports
    QTest::addColumn<QString>("recordSerial");  // what the list read from the dongle
    QTest::addColumn<QString>("otherLoader");   // a loader present beside it, or none
    QTest::addColumn<bool>("upgrades");
    QTest::newRow("loader with the dongle's serial") << kDongleSerial << kDongleSerial << "" << true;
    QTest::newRow("a foreign loader beside it") << kDongleSerial << kDongleSerial << "F00000000009" << true;
    QTest::newRow("loader only under the fallback serial")
        << "00000000011C" << kDongleSerial << "" << true;
    QTest::newRow("two loaders, empty serial") << kDongleSerial << "" << "F00000000009" << false;
    QTest::newRow("no loader of this device") << kDongleSerial << "D99999999999" << "" << false;
}

// A dongle of VID 0x0461 in the list form, not yet in its loader: 20008,
// the dongle leaves the bus and a loader comes back after a delay; the
// window picks the loader by serial number and opens an engine of its own.
void TestFirmwareWindow::wirelessLoaders()
{
    QFETCH(QString, dongleSerial);
    QFETCH(QString, recordSerial);
    QFETCH(QString, otherLoader);
    QFETCH(bool, upgrades);
    FastClock clock(5); // the 2 s loader search in 400 ms
    const QString id = QString("wl-%1").arg(QTest::currentDataTag()).replace(' ', '-');
    const QString path = m_sim.addHid(id, "dongle", "dev", {{"identity", QJsonObject{{"serial", dongleSerial}}}});
    const QString otherId = id + "-other";
    if (!otherLoader.isEmpty())
        m_sim.addHid(otherId, "dongle", "dev", {{"vid", 0xFACE}, {"pid", 0x4D85}, {"serial", otherLoader}});
    const QByteArray image = wirelessFile(1000);
    Window *w = show(new Window(QVector<_sdevicePortInfo>{record(id, hidPort(kPortHidDev, path), 4,
                                                                 dongleInfo(recordSerial), 0x0461, 0x2301)}),
                     m_fx.file(image));
    QVERIFY(w);
    QCOMPARE(w->nameValue()->text(), "Test " + id + " \"DONGLE\"");
    QSignalSpy open(w, &Window::signal_noityDeviceOpenStatus);
    w->upgradeButton()->click();
    QVERIFY(!w->exitButton()->isEnabled());
    QTRY_COMPARE(statusOf(w), QString(upgrades ? kSuccess : kTimeout));
    QCOMPARE(m_sim.phases(id), QStringList({"bin:51:switch"}));
    const QString loaderId = id + ":loader";
    if (upgrades) {
        const QJsonObject state = m_sim.state(loaderId).value("wireless").toObject();
        QCOMPARE(QByteArray::fromHex(state.value("image").toString().toLatin1()), image);
        QCOMPARE(state.value("finished").toString(), QString("ok"));
        // The entry of the vanished dongle is gone from the list.
        QCOMPARE(w->entries().size(), 0);
        QCOMPARE(w->portCombo()->count(), 0);
    } else {
        QCOMPARE(m_sim.connectionCount(loaderId), 0);
    }
    if (!otherLoader.isEmpty())
        QCOMPARE(m_sim.connectionCount(otherId), 0);
    // Every engine the window opened was given back.
    int opened = 0;
    for (const QList<QVariant> &args : open)
        opened += args.at(1).toBool() ? 1 : -1;
    QCOMPARE(opened, 0);
    m_sim.remove(loaderId);
    if (!otherLoader.isEmpty())
        m_sim.remove(otherId);
}

void TestFirmwareWindow::remoteBehindDongle_data()
{
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("transfer"); // the remote's loader was reached
    QTest::newRow("success") << QJsonObject() << kSuccess << true;
    QTest::newRow("write failed") << variant("byte:14", "loader:result") << "Upgrade failed:Write failed!" << true;
    // The module takes any answer of the right type as consent; one that
    // does not answer in time refuses.
    QTest::newRow("special set unanswered") << fault("silence", "bin:06")
                                            << "Failed to update the firmware of the module!" << false;
}

// A remote speaking STX/ETX behind a dongle, single form: the file is no
// wireless image, so the radio module enters its special set first and
// leaves it afterwards, on success and on failure.
void TestFirmwareWindow::remoteBehindDongle()
{
    QFETCH(QJsonObject, fault);
    QFETCH(QString, text);
    QFETCH(bool, transfer);
    const QByteArray enter = emptyFramePy(0x06);
    const QByteArray leave = emptyFramePy(0x07);
    QCOMPARE(enter, QByteArray::fromHex("7e0600008f527f"));
    QCOMPARE(leave, QByteArray::fromHex("7e070000bf657f"));
    QCOMPARE(firmwarerules::enterModuleFrame(), enter);
    QCOMPARE(firmwarerules::leaveModuleFrame(), leave);

    EngineRig rig = m_fx.open("dev", "dongle", {{"remote", "stx"}});
    QVERIFY(rig.engine);
    if (!fault.isEmpty())
        QVERIFY(m_sim.fault(rig.id, fault));
    const QByteArray image = pattern(2500, 3);
    _sdevicePortInfo device = record(rig.id, rig.engine->portInfo(), 4,
                                     {{"productType", "1"}, {"productSection", "2"}}, 0x0461);
    device.compoistType = 2;
    device.parser = rig.engine.get();
    Window *w = show(new Window(device), m_fx.file(image));
    QVERIFY(w);
    QCOMPARE(w->nameValue()->text(), "Test " + rig.id + " \"REMOTE\"");
    w->upgradeButton()->click();
    QTRY_COMPARE(statusOf(w), text);
    QTRY_VERIFY(!w->isUpgrading());
    const QByteArray sent = m_sim.received(rig.id);
    QVERIFY(sent.startsWith(enter));
    const QJsonObject remote = m_sim.state(rig.id).value("remote").toObject();
    if (transfer) {
        QVERIFY2(sent.endsWith(leave), sent.right(16).toHex().constData());
        QCOMPARE(sent.count(leave), 1);
        QVERIFY(m_sim.phases(rig.id).contains("remote:textmode:leave"));
        if (text == kSuccess)
            QCOMPARE(QByteArray::fromHex(remote.value("image").toString().toLatin1()), image);
    } else {
        QCOMPARE(sent, enter);
        QVERIFY(m_sim.phases(rig.id).filter("remote:").isEmpty());
    }
}

void TestFirmwareWindow::refusedFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("corrupt container") << "container" << "Firmware file exception!";
    QTest::newRow("no file chosen") << "none" << "Firmware file exception!";
    QTest::newRow("wireless file failing its check") << "wireless" << "This firmware upgrade is not supported!";
    QTest::newRow("wireless file, loader section only") << "section" << "This firmware upgrade is not supported!";
}

// A file that cannot be the device's never starts a transfer: the
// simulator sees no byte.
void TestFirmwareWindow::refusedFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    EngineRig rig;
    _sdevicePortInfo device;
    QString file;
    if (kind == "container" || kind == "none") {
        rig = m_fx.open("pty", "stx");
        QVERIFY(rig.engine);
        device = record(rig.id, rig.engine->portInfo(), 2, {{"platform", "desktop"}});
        QByteArray broken = yvFirmware_makeContainer(pattern(2000, 1), "x.bin", "test");
        broken[100] = char(broken.at(100) ^ 0x40);
        if (kind == "container")
            file = m_fx.file(broken);
    } else {
        rig = m_fx.open("dev", "dongle");
        QVERIFY(rig.engine);
        // compoistType 0: no remote that a special set would reach.
        device = record(rig.id, rig.engine->portInfo(), 4, dongleInfo(kDongleSerial), 0x0461);
        file = m_fx.file(kind == "wireless" ? wirelessFile(600, kDongleProduct, kDongleFamily, true)
                                            : wirelessFile(600));
    }
    device.parser = rig.engine.get();
    Window *w = show(new Window(device), file);
    QVERIFY(w);
    w->upgradeButton()->click();
    QCOMPARE(statusOf(w), text);
    QVERIFY(!w->isUpgrading());
    QVERIFY(w->upgradeButton()->isEnabled());
    rig.rec->settle(100);
    QCOMPARE(m_sim.received(rig.id), QByteArray());
}

void TestFirmwareWindow::closeRefusedInModes3And4_data()
{
    QTest::addColumn<bool>("dongle");
    QTest::newRow("text mode, list form") << false;
    QTest::newRow("remote behind a dongle, single form") << true;
}

// A text-mode or wireless upgrade cannot be cancelled (EXIT is disabled);
// a close from the window manager is refused as well until the result, so
// the device is never left with half an image or in its text mode.
void TestFirmwareWindow::closeRefusedInModes3And4()
{
    QFETCH(bool, dongle);
    const QByteArray image = pattern(5000, 21);
    EngineRig rig;
    Window *w = nullptr;
    QString id;
    if (dongle) {
        rig = m_fx.open("dev", "dongle", {{"remote", "stx"}});
        QVERIFY(rig.engine);
        id = rig.id;
        _sdevicePortInfo device = record(id, rig.engine->portInfo(), 4,
                                         {{"productType", "1"}, {"productSection", "2"}}, 0x0461);
        device.compoistType = 2;
        device.parser = rig.engine.get();
        w = show(new Window(device), m_fx.file(image));
    } else {
        id = "close-text";
        const QString tty = m_sim.addSerial(id, "stx");
        w = show(new Window(QVector<_sdevicePortInfo>{record(id, serialPort(tty), 2)}), m_fx.file(image));
    }
    QVERIFY(w);
    QSignalSpy closed(w, &Window::signal_firmwareClose);
    w->upgradeButton()->click();
    // The wireless upgrade starts once the radio module has entered its
    // special set.
    QTRY_VERIFY(w->isUpgrading());
    QVERIFY(!w->exitButton()->isEnabled());
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    QCOMPARE(closed.count(), 0);
    QTRY_COMPARE(statusOf(w), QString(kSuccess));
    QJsonObject state = m_sim.state(id);
    if (dongle)
        state = state.value("remote").toObject();
    QCOMPARE(QByteArray::fromHex(state.value("image").toString().toLatin1()), image);
    // The scanner left its text mode (the module's leave frame may follow);
    // nothing answers that command, so the simulator may still be reading it.
    QTRY_VERIFY(m_sim.phases(id).contains(dongle ? "remote:textmode:leave" : "textmode:leave"));
    QTRY_VERIFY(!w->isUpgrading());
    QVERIFY(w->close());
    QCOMPARE(closed.count(), 1);
    delete m_window.data(); // before the page's engine goes
}

void TestFirmwareWindow::unplugMidUpgrade_data()
{
    QTest::addColumn<QString>("form");     // "list" (two devices), "list of one", "single" (the page's engine)
    QTest::addColumn<bool>("textMode");    // an STX/ETX scanner in its text mode, else the IAP loader
    QTest::addColumn<bool>("noticeFirst"); // the page area's loss notice before the engine's failure
    QTest::newRow("list form, loss notice first") << "list" << false << true;
    QTest::newRow("list form, engine's failure first") << "list" << false << false;
    QTest::newRow("list form of one device, loss notice first") << "list of one" << false << true;
    QTest::newRow("list form of one device, engine's failure first") << "list of one" << false << false;
    QTest::newRow("single form, loss notice first") << "single" << false << true;
    QTest::newRow("single form, engine's failure first") << "single" << false << false;
    QTest::newRow("single form, text mode, engine's failure first") << "single" << true << false;
    QTest::newRow("list form of one device, text mode, engine's failure first")
        << "list of one" << true << false;
}

// The device being upgraded is unplugged: the window says it went away,
// whichever notice comes first, and stays open with that text until the
// user closes it (a window of one device too, which an idle loss would
// close); no success, the entry leaves the list, another device stays
// selectable.
void TestFirmwareWindow::unplugMidUpgrade()
{
    QFETCH(QString, form);
    QFETCH(bool, textMode);
    QFETCH(bool, noticeFirst);
    const QString a = QString("unplug-a-%1").arg(QTest::currentDataTag()).replace(' ', '-');
    const QString b = a + "-b";
    // The device takes its time with every batch or chunk, so that the
    // unplug comes while data still goes out.
    const QJsonObject slowData{{"kind", "delay"},
                               {"phase", textMode ? "hid:chunk:*" : "iap:data:*"},
                               {"delay_ms", textMode ? 5 : 30},
                               {"times", 0}};
    const QString persona = textMode ? "stx" : "iap";
    const uint32_t productType = textMode ? 2 : 1;
    const QByteArray image = textMode ? pattern(40000, 5) : iapImage(40000);
    EngineRig rig;
    Window *w = nullptr;
    if (form == "single") {
        rig = enginetest::openEngine(m_sim, a, "dev", persona);
        QVERIFY(rig.engine);
        QVERIFY(m_sim.fault(a, slowData));
        _sdevicePortInfo device = record(a, rig.engine->portInfo(), productType);
        device.parser = rig.engine.get();
        w = show(new Window(device), m_fx.file(image));
    } else {
        const QString pathA = m_sim.addHid(a, persona, "dev");
        QVector<_sdevicePortInfo> devices{record(a, hidPort(kPortHidDev, pathA), productType)};
        if (form == "list")
            devices << record(b, hidPort(kPortHidDev, m_sim.addHid(b, "iap", "dev")), 1);
        QVERIFY(m_sim.fault(a, slowData));
        w = show(new Window(devices), m_fx.file(image));
    }
    QVERIFY(w);
    QSignalSpy closed(w, &Window::signal_firmwareClose);
    w->upgradeButton()->click();
    QCOMPARE(w->activeId(), a);
    QTRY_VERIFY(w->progressBar()->value() > 0);
    QVERIFY(m_sim.remove(a));
    if (noticeFirst) {
        w->slot_noityFirmwareUpgrade(a);
        QVERIFY(!w->isUpgrading());
        QCOMPARE(statusOf(w), QString(kDisconnected));
        // The page's engine ends its upgrade on its own; its late failure
        // changes nothing in the window.
        if (rig.engine)
            QCOMPARE(upgradeResult(*rig.rec), 20001);
    } else {
        // The engine notices first and reports the loss as its failure; the
        // page area's notice follows.
        QTRY_VERIFY(!w->isUpgrading());
        QCOMPARE(statusOf(w), QString(kDisconnected));
        w->slot_noityFirmwareUpgrade(a);
    }
    QCoreApplication::processEvents();
    QCOMPARE(closed.count(), 0);
    QVERIFY(w->isVisible());
    QCOMPARE(statusOf(w), QString(kDisconnected));
    QVERIFY(!w->isUpgrading());
    QVERIFY(w->upgradeButton()->isEnabled() && w->exitButton()->isEnabled());
    QCOMPARE(w->exitButton()->text(), QString("EXIT"));
    if (form == "list") {
        QCOMPARE(w->entries().size(), 1);
        QCOMPARE(w->entries().at(0).id, b);
        QCOMPARE(w->portCombo()->count(), 1);
    } else {
        QCOMPARE(w->entries().size(), 0);
        QCOMPARE(w->portCombo()->count(), 0);
    }
    // The next loss of a device the window does not hold changes nothing;
    // the user closes the window.
    w->slot_noityFirmwareUpgrade("some-other-device");
    QVERIFY(w->isVisible());
    QCOMPARE(statusOf(w), QString(kDisconnected));
    w->exitButton()->click();
    QCOMPARE(closed.count(), 1);
    delete m_window.data(); // before the page's engine goes
}

// Devices leaving and joining while the window is open.
void TestFirmwareWindow::lossAndAddition()
{
    _commuPortInfo none;
    auto port = [](const QString &path) { return hidPort(kPortHidDev, path); };
    // A device without a row (port type 0) sits between the others.
    _sdevicePortInfo rowless = record("r", none, 1);
    Window *w = show(new Window(QVector<_sdevicePortInfo>{record("a", port("/dev/a"), 1), rowless,
                                                          record("b", port("/dev/b"), 1),
                                                          record("c", port("/dev/c"), 2)}),
                     QString());
    QVERIFY(w);
    QCOMPARE(w->portCombo()->count(), 3);
    w->portCombo()->setCurrentIndex(2);
    QCOMPARE(w->nameValue()->text(), QString("Test c"));
    // A device above the selected one goes: the same device stays selected.
    w->slot_noityFirmwareUpgrade("a");
    QCOMPARE(w->portCombo()->count(), 2);
    QCOMPARE(w->portCombo()->currentData().toString(), QString("c"));
    w->slot_noityFirmwareUpgrade("r");
    QCOMPARE(w->entries().size(), 2);
    // Only wireless devices of VID 0x0461 join; others and wired ones do.
    w->slot_addDevicePort(record("w1", port("/dev/w1"), 4, {}, 0x0461));
    w->slot_addDevicePort(record("w2", port("/dev/w2"), 4, {}, 0x1111));
    w->slot_addDevicePort(record("d", port("/dev/d"), 2));
    QStringList ids;
    for (const _sFirmwareDeviceInfo &e : w->entries())
        ids << e.id;
    QCOMPARE(ids, QStringList({"b", "c", "w1", "d"}));
    QCOMPARE(w->portCombo()->count(), 4);
    // A device that is not listed changes nothing.
    w->slot_noityFirmwareUpgrade("zz");
    QCOMPARE(w->entries().size(), 4);
    delete w;

    // The single form takes no new device and ignores other devices' loss.
    Window *single = show(new Window(record("s", port("/dev/s"), 1)), QString());
    single->slot_addDevicePort(record("w3", port("/dev/w3"), 4, {}, 0x0461));
    single->slot_noityFirmwareUpgrade("other");
    QCOMPARE(single->entries().size(), 1);
    QVERIFY(single->isVisible());
    QSignalSpy closed(single, &Window::signal_firmwareClose);
    // Its own device's loss closes it.
    single->slot_noityFirmwareUpgrade("s");
    QCOMPARE(closed.count(), 1);

    // A list form of one idle entry closes on any loss.
    Window *one = show(new Window(QVector<_sdevicePortInfo>{record("o", port("/dev/o"), 1)}), QString());
    QSignalSpy closedOne(one, &Window::signal_firmwareClose);
    one->slot_noityFirmwareUpgrade("elsewhere");
    QCOMPARE(closedOne.count(), 1);
}

void TestFirmwareWindow::emptyListCloses()
{
    Window *w = show(new Window(QVector<_sdevicePortInfo>{}), QString());
    QSignalSpy closed(w, &Window::signal_firmwareClose);
    QTRY_COMPARE(closed.count(), 1);
    QTRY_VERIFY(m_window.isNull());
}

QTEST_MAIN(TestFirmwareWindow)
#include "test_firmware_window.moc"
