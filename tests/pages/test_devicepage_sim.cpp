// The device page end to end: the page area opens it from the detected-device
// list's request, with an engine on a simulated device (ptys, and HID through
// the fake hidapi library), and every byte the page makes the engine send is
// checked in the simulator's log, occasion by occasion: the reads, the
// heart-beat, the firmware and image buttons and the resume after them, the
// power button, device loss and destruction. Also the user's road: pick a
// sub-group, type a number, write, and find it in the device.
#include "../navigation/home_test_util.h"
#include "controls/control_style.h"
#include "controls/setcode_image.h"
#include "controls/yvchildrenwidget_seltchars.h"
#include "controls/yvcontrol_itemconfiguration.h"
#include "controls/yvcontrol_questionbank.h"
#include "controls/yvcontrol_switchbutton.h"
#include "controls/yvcontrol_wxpandtablewidget.h"
#include "controls/yvproductscanwidget_composites.h"
#include "core/runconfig.h"
#include "customize/yvproductscanwidget_customizetwo.h"
#include "device/serialmonitorthread.h"
#include "dialoganswerer.h"
#include "navigation/yvhomepagewidget_devicelist.h"
#include "navigation/yvmainwidget_homepage.h"
#include "navigation/yvwidget_main.h"
#include "pages/yvmainwidget_productpage.h"
#include "pages/yvproductscanwidget_devicelefttitle.h"
#include "pages/yvproductscanwidget_devicemidconfigs.h"
#include "pages/yvproductscanwidget_devicerighttable.h"
#include "pages/yvproductwidget_productscandevice.h"
#include "devicepage_rig.h"
#include "pagetest.h"

#include <QAccessible>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace testsupport;

namespace {

constexpr int kHeartBeatMs = 250;
// A heart-beat period far beyond any wait of the test: a heart-beat the test
// sees then is not the timer's.
constexpr int kLongPeriodMs = 600000;
// How long a device must stay quiet before its log counts as complete, and
// how long it may go on taking bytes before that counts as a fault.
constexpr int kQuietMs = 300;
constexpr int kSettleLimitMs = 60000;

QByteArray stx(const char *body)
{
    return enginetest::stx(body);
}

// The engine's programming-mode exchange with an STX/ETX device: the query
// alone enters when the device acknowledges it, leaving then toggles with
// "RBBBBBB"; and its battery query.
const QByteArray kStxEnter = stx("72243?");
const QByteArray kStxLeave = stx("72243?") + stx("RBBBBBB");
const QByteArray kStxBattery = stx("7522A?");

// A dongle's heart-beat: the engine enters programming mode again, then
// asks for the battery.
const QByteArray kFrameHeartBeat = enginetest::enterFrame() + enginetest::batteryFrame();

QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.left(400).toHex(' '));
}

using pagetest::kInvalidStyle;
using pagetest::modifiedNames;
using pagetest::openShipped;
using pagetest::ptyRequest;
using pagetest::Rig;
using pagetest::rowOf;
using pagetest::typeInto;

// The OCR page the editor shows, or null.
yvProductScanWidget_CustomizeTwo *ocrPageOf(yvProductScanWidget_DeviceMidConfigs *editor)
{
    return pagetest::shownPage<yvProductScanWidget_CustomizeTwo>(editor);
}

// What an OCR page shows: the switch, data row 1 (type index, length) and
// the template view, e.g. "on, row 1: 1 8, template 01011408".
QString ocrShown(yvProductScanWidget_CustomizeTwo *page)
{
    if (!page || !page->isBuilt())
        return QStringLiteral("no page");
    int type = -1;
    page->rows().at(2)->getComboBoxIndex(type);
    const yvControl_SwitchButton *ocrSwitch = page->rows().first()->switchButton();
    return QStringLiteral("%1, row 1: %2 %3, template %4")
        .arg(ocrSwitch->isUnknown()   ? "not read"
             : ocrSwitch->isChecked() ? "on"
                                      : "off")
        .arg(type)
        .arg(page->rows().at(3)->lineEdit()->text(), page->templateView()->toPlainText());
}

// On the OCR page: OCR on, data row 1 "Digits" of the given length, then
// COMPLETE, as the user does it.
void editOcr(yvProductScanWidget_DeviceMidConfigs *editor, const QString &length)
{
    yvProductScanWidget_CustomizeTwo *page = ocrPageOf(editor);
    QTest::mouseClick(page->rows().first()->switchButton(), Qt::LeftButton);
    page->rows().at(2)->comboBox()->setCurrentIndex(1);
    typeInto(page->rows().at(3), length);
    QTest::keyClick(page->rows().at(3)->lineEdit(), Qt::Key_Return);
    QTest::mouseClick(editor->completeButton(), Qt::LeftButton);
}

// A Heron H50 with OCR off, its page opened on a new simulated unit and read
// whole, its heart-beat stopped; on the OCR page the user switches OCR on
// and gives data row 1 "Digits" of the given length, COMPLETE. False when
// a step did not come about.
bool openOcrEdited(Rig &rig, ScannerSim &sim, const QString &id, const QString &length)
{
    if (!openShipped(rig, sim, id, "Heron H50", {{"values", QJsonObject{{"39F2A", 0}}}}))
        return false;
    rig.page()->heartBeatTimer()->stop();
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    editor->slot_itemClicked("Data Processing", "OCR");
    if (!ocrPageOf(editor) || !ocrPageOf(editor)->isBuilt())
        return false;
    editOcr(editor, length);
    return true;
}

const QString kChangedStyle = QString::fromLatin1(controlstyle::kLineEditChanged);

} // namespace

class TestDevicePageSim : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void textDevice();
    void stxDevice();
    void dongle();
    void dongleWithRemoteFromTheList();
    void imageWindowFromDeviceValues_data();
    void imageWindowFromDeviceValues();
    void reopenFails();
    void lostDuringARead();
    void lostAfterARead();
    void unknownProductType();
    void rangePairKeepsARowsOwnRedMark();
    void ocrSwitchKeepsWhatTheWriteSent();
    void ocrWriteTheScannerPartlyRefuses_data();
    void ocrWriteTheScannerPartlyRefuses();
    void ocrPageShownThroughARestoreFactory();
    void ocrPageAfterReset();
    void ocrTemplateNotAnswered();
    void ocrSwitchNotAnswered();
    void ocrTemplateWriteUnanswered();
    void hiddenItemChangedByALoadIsListed();
    void resetLeavesNothingListed();
    void dependentEditSurvivesAReread_data();
    void dependentEditSurvivesAReread();
    void usersRoad_data();
    void usersRoad();
    void invertedRangeIsNeitherCodedNorWritten();

private:
    // True when the device got exactly `expected` since its log was
    // cleared: it got at least as many bytes (a command it does not answer,
    // or answers late on a busy machine, may be on its way longer than a
    // quiet moment) and then stayed quiet for a moment. Each wait ends
    // within a minute; when false, m_failure says what was awaited and what
    // came.
    bool settledTo(const QString &id, const QByteArray &expected);
    // Stops the page's heart-beat and waits (up to a minute) until the
    // engine has sent and heard out every battery query it was given: a
    // log cleared then starts between two exchanges, and nothing of the
    // heart-beat follows. When false, m_failure says what the engine was
    // doing.
    bool heartBeatStopped(pagetest::Rig &rig);

    QString m_failure;

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<pagetest::SlowDevice> m_slow;
    ScannerSim m_sim;
    pagetiming::Intervals m_oldIntervals;
};

void TestDevicePageSim::initTestCase()
{
    qRegisterMetaType<_sdevicePortInfo>("_sdevicePortInfo");
    qRegisterMetaType<_HIDDeviceInformation>("_HIDDeviceInformation");
    qRegisterMetaType<_serialInformation>("_serialInformation");
    m_folder.reset(new TempAppFolder);
    const QString failed = pagetest::startPageArea(*m_folder, m_sim);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // The engine's reply time-outs (half a second for an STX/ETX answer)
    // and the page's watch timers built on them run four times as long, so
    // that a busy machine's simulator never misses one and sends the page
    // down its time-out road.
    m_slow.reset(new pagetest::SlowDevice(4));
    m_oldIntervals = pagetiming::intervals();
    pagetiming::Intervals intervals = m_oldIntervals;
    intervals.heartBeatMs = kHeartBeatMs;
    pagetiming::setIntervals(intervals);
}

void TestDevicePageSim::cleanupTestCase()
{
    pagetiming::setIntervals(m_oldIntervals);
    m_slow.reset();
}

bool TestDevicePageSim::settledTo(const QString &id, const QByteArray &expected)
{
    QByteArray got;
    const bool enough = pagetest::waitFor([&] {
        got = m_sim.received(id);
        return got.size() >= expected.size();
    });
    if (!enough) {
        m_failure = QStringLiteral("the device \"%1\" got %2 within a minute, not yet the %3 bytes of %4")
                        .arg(id, hex(got))
                        .arg(expected.size())
                        .arg(hex(expected));
        return false;
    }
    // Quiet: nothing more came over one moment.
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QTest::qWait(kQuietMs);
        const QByteArray now = m_sim.received(id);
        if (now == got)
            break;
        got = now;
        if (clock.elapsed() > kSettleLimitMs) {
            m_failure = QStringLiteral("the device \"%1\" was still taking bytes after a minute: %2")
                            .arg(id, hex(got));
            return false;
        }
    }
    if (got != expected) {
        m_failure = QStringLiteral("the device \"%1\" got %2, not %3").arg(id, hex(got), hex(expected));
        return false;
    }
    return true;
}

bool TestDevicePageSim::heartBeatStopped(pagetest::Rig &rig)
{
    rig.page()->heartBeatTimer()->stop();
    // Each heart-beat posts battery queries (mode 12); the engine is back in
    // mode 1 once it has sent and heard out the last of them.
    if (pagetest::waitFor([&] { return rig.engine()->runMode() == eRunMode_Terminal; }))
        return true;
    m_failure = QStringLiteral("the engine was still in mode %1 a minute after the heart-beat stopped")
                    .arg(rig.engine()->runMode());
    return false;
}

void TestDevicePageSim::textDevice()
{
    const QString path = m_sim.addSerial("text", "text");
    QVERIFY(!path.isEmpty());
    Rig rig;
    rig.open(ptyRequest(path, "Larkspur L100", "LKA1", 1));
    QVERIFY(rig.page());
    QSignalSpy firmware(rig.page(), &yvProductWidget_ProductScanDevice::signal_firmewareUpgrade);
    QSignalSpy image(rig.page(), &yvProductWidget_ProductScanDevice::signal_viewImage);
    QVERIFY(rig.waitIdle());
    // Open: "SETENTER" before the first read.
    QVERIFY2(m_sim.received("text").startsWith("SETENTER{YV:"), qPrintable(m_sim.received("text").left(80)));
    QCOMPARE(rig.restores->count(), 0);
    QVERIFY(!rig.page()->heartBeatTimer());

    // No heart-beat, nothing for the firmware and image buttons or a resume.
    // The device was never listed, so the page area has no device to offer
    // either window and says so.
    m_sim.clearLog("text");
    DialogAnswerer boxes;
    boxes.setAnswerAllMessages(true);
    rig.page()->upgradeButton()->click();
    rig.page()->imageButton()->click();
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(boxes.last().title, QString("No equipment available"));
    rig.holder()->resumeDevice();
    QTest::qWait(3 * kHeartBeatMs);
    QCOMPARE(m_sim.received("text"), QByteArray());
    QCOMPARE(firmware.count(), 1);
    QCOMPARE(firmware.last().first().toString(), QString::fromLatin1(commuPortName(rig.page()->request().portInfo)));
    QCOMPARE(image.count(), 1);
    const auto mode = image.last().at(1).value<_sImageWindowsMode>();
    QCOMPARE(QVector<uint>({mode.enable, mode.left, mode.right, mode.top, mode.bottom}), QVector<uint>(5, 0));

    // Power: close sends "SETEXIT0"; reopening reads again after "SETENTER".
    // An edit not yet written survives the re-read.
    _sDeviceConfigItemInfo *pending = pagetest::itemOf(rig.page()->mainTree(), "SCNDUR");
    QVERIFY(pending && pending->deviceValue.number != 42);
    pagetest::setNewValue(pending, [&] {
        ConfigItemValue v = pending->deviceValue;
        v.number = 42;
        return v;
    }());
    emit rig.page()->editorPane()->signal_updateValue(true, QString());
    QTRY_COMPARE(rig.page()->changesPane()->modifiedTable()->table()->rowCount(), 1);
    rig.page()->powerButton()->click();
    QVERIFY2(settledTo("text", "SETEXIT0"), qPrintable(m_failure));
    QCOMPARE(rig.page()->statusLabel()->text(), QString("UNLINK"));
    QVERIFY(!rig.page()->engine()->isOpen());
    QVERIFY(!rig.page()->imageButton()->isEnabled());
    QVERIFY(!rig.page()->changesPane()->writeButton()->isEnabled());
    m_sim.clearLog("text");
    rig.page()->powerButton()->click();
    QCOMPARE(rig.page()->statusLabel()->text(), QString("ONLINE"));
    QVERIFY(rig.waitIdle());
    QVERIFY(m_sim.received("text").startsWith("SETENTER{YV:"));
    QCOMPARE(rig.restores->count(), 1);
    QVERIFY(rig.page()->changesPane()->writeButton()->isEnabled());
    QCOMPARE(pending->changed, uint8_t(1));
    QCOMPARE(pending->newValue.number, 42u);
    QVERIFY(!pending->deviceValueUnknown && pending->deviceValue.number != 42);
    QTRY_COMPARE(rig.page()->changesPane()->modifiedTable()->table()->rowCount(), 1);

    // Destruction: "SETEXIT0" once more.
    m_sim.clearLog("text");
    rig.main.reset();
    QVERIFY2(settledTo("text", "SETEXIT0"), qPrintable(m_failure));
    QVERIFY(m_sim.remove("text"));
}

void TestDevicePageSim::stxDevice()
{
    const QString path = m_sim.addSerial("stx", "stx");
    Rig rig;
    rig.open(ptyRequest(path, "Heron H50", "HRN2", 2));
    QVERIFY(rig.page());
    QSignalSpy firmware(rig.page(), &yvProductWidget_ProductScanDevice::signal_firmewareUpgrade);
    QVERIFY(rig.waitIdle());
    // Open: the read window enters programming mode; after the read the
    // heart-beat runs at once.
    QByteArray got = m_sim.received("stx");
    QVERIFY2(got.startsWith(kStxEnter), qPrintable(hex(got)));
    QCOMPARE(rig.restores->count(), 0);
    QVERIFY(rig.page()->heartBeatTimer()->isActive());
    QCOMPARE(rig.page()->heartBeatTimer()->interval(), kHeartBeatMs);
    QVERIFY2(heartBeatStopped(rig), qPrintable(m_failure));
    got = m_sim.received("stx");
    QVERIFY2(got.endsWith(kStxBattery), qPrintable(hex(got)));

    // The heart-beat timer asks for the battery: one period, one query. (A
    // log cleared while the timer runs may start within a query, and one
    // that holds exactly one query lasts a period only: a busy machine's
    // look at it may come later.)
    m_sim.clearLog("stx");
    rig.page()->heartBeatTimer()->setSingleShot(true);
    rig.page()->heartBeatTimer()->start();
    QTRY_COMPARE(m_sim.received("stx"), kStxBattery);
    rig.page()->heartBeatTimer()->setSingleShot(false);

    // Upgrade: programming mode is left and the heart-beat stops. The
    // heart-beat runs again from a quiet engine, and nothing lets it run out
    // before the click.
    QVERIFY2(heartBeatStopped(rig), qPrintable(m_failure));
    m_sim.clearLog("stx");
    DialogAnswerer boxes; // the unlisted device: "No equipment available"
    boxes.setAnswerAllMessages(true);
    rig.page()->heartBeatTimer()->start();
    rig.page()->upgradeButton()->click();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(firmware.count(), 1);
    QVERIFY(!rig.page()->heartBeatTimer()->isActive());
    // The leave, however long a busy machine takes for it; then no heart-beat.
    QTRY_COMPARE(m_sim.received("stx"), kStxLeave);
    QTest::qWait(3 * kHeartBeatMs);
    QCOMPARE(m_sim.received("stx"), kStxLeave);

    // Resume: programming mode again, a heart-beat at once and the timer.
    // The timer's period is made long here: the battery query must follow
    // the entry by itself, not wait for the next period.
    m_sim.clearLog("stx");
    rig.page()->heartBeatTimer()->setInterval(kLongPeriodMs);
    rig.holder()->resumeDevice();
    QTRY_COMPARE(m_sim.received("stx"), kStxEnter + kStxBattery);
    QVERIFY(rig.page()->heartBeatTimer()->isActive());
    rig.page()->heartBeatTimer()->setInterval(kHeartBeatMs);

    // Power: leaving programming mode, then the port closes; reopening reads
    // again (programming mode first) and restores the editor once.
    QVERIFY2(heartBeatStopped(rig), qPrintable(m_failure));
    m_sim.clearLog("stx");
    rig.page()->powerButton()->click();
    QVERIFY2(settledTo("stx", kStxLeave), qPrintable(m_failure));
    QVERIFY(!rig.page()->heartBeatTimer()->isActive());
    m_sim.clearLog("stx");
    rig.page()->powerButton()->click();
    QVERIFY(rig.waitIdle());
    got = m_sim.received("stx");
    QVERIFY2(got.startsWith(kStxEnter), qPrintable(hex(got)));
    QCOMPARE(rig.restores->count(), 1);
    QVERIFY(rig.page()->heartBeatTimer()->isActive());

    // Destruction leaves programming mode.
    QVERIFY2(heartBeatStopped(rig), qPrintable(m_failure));
    m_sim.clearLog("stx");
    rig.main.reset();
    QVERIFY2(settledTo("stx", kStxLeave), qPrintable(m_failure));
    QVERIFY(m_sim.remove("stx"));
}

void TestDevicePageSim::dongle()
{
    // A VID the device list does not watch, so only the page talks to it.
    const QString path = m_sim.addHid("dongle", "dongle", "pos", {{"vid", 0x1A2B}});
    QVERIFY(!path.isEmpty());
    Rig rig;
    rig.open(pagetest::dongleRequest(path));
    QVERIFY(rig.page());
    QVERIFY(rig.waitIdle());
    QByteArray got = m_sim.received("dongle");
    QVERIFY2(got.startsWith(enginetest::enterFrame()), qPrintable(hex(got)));
    QCOMPARE(rig.page()->versionLabel()->text(), QString("0.1.4.2"));
    QVERIFY(rig.page()->batteryBar());
    QVERIFY(!rig.page()->imageButton());
    QVERIFY(rig.page()->heartBeatTimer()->isActive());
    QVERIFY2(heartBeatStopped(rig), qPrintable(m_failure));
    got = m_sim.received("dongle");
    QVERIFY2(got.endsWith(enginetest::batteryFrame()), qPrintable(hex(got)));

    // The heart-beat: the engine keeps the dongle in programming mode and
    // asks for the battery. One period, one heart-beat (see stxDevice).
    m_sim.clearLog("dongle");
    rig.page()->heartBeatTimer()->setSingleShot(true);
    rig.page()->heartBeatTimer()->start();
    QTRY_COMPARE(m_sim.received("dongle"), kFrameHeartBeat);
    rig.page()->heartBeatTimer()->setSingleShot(false);

    // Resume: the frame that enters programming mode, then a heart-beat.
    // The timer's period is made long here: the heart-beat must follow the
    // entry by itself, and no second one may join it.
    QVERIFY2(heartBeatStopped(rig), qPrintable(m_failure));
    m_sim.clearLog("dongle");
    rig.page()->heartBeatTimer()->setInterval(kLongPeriodMs);
    rig.holder()->resumeDevice();
    QTRY_COMPARE(m_sim.received("dongle"), enginetest::enterFrame() + kFrameHeartBeat);
    QVERIFY(rig.page()->heartBeatTimer()->isActive());
    rig.page()->heartBeatTimer()->setInterval(kHeartBeatMs);

    // Power: the frame that leaves programming mode.
    QVERIFY2(heartBeatStopped(rig), qPrintable(m_failure));
    m_sim.clearLog("dongle");
    LogCapture log;
    rig.page()->powerButton()->click();
    QVERIFY2(settledTo("dongle", enginetest::leaveFrame()), qPrintable(m_failure));
    QCOMPARE(rig.page()->statusLabel()->text(), QString("UNLINK"));

    // Destroyed with the port closed: the engine takes nothing.
    m_sim.clearLog("dongle");
    rig.main.reset();
    QTest::qWait(200);
    QCOMPARE(m_sim.received("dongle"), QByteArray());
    QVERIFY(m_sim.remove("dongle"));
}

void TestDevicePageSim::dongleWithRemoteFromTheList()
{
    // The real road: the device list's monitor finds the dongle and its
    // STX/ETX remote, a click on its tile opens the page.
    QJsonArray info;
    for (const char *field : {"\r\nSN:S5000001", "HW:V1.1", "BOOT:V1.0", "Firmware: V1.4.2\r\n", "Heron H50",
                                 "\r\nKLORMAV>"})
        info.append(field);
    const QString path = m_sim.addHid("set", "dongle", "dev",
                                      {{"remote", "stx"}, {"remote_options", QJsonObject{{"info_fields", info}}}});
    QVERIFY(!path.isEmpty());
    Rig rig;
    QSignalSpy added(rig.list(), &yvHomePageWidget_deviceList::signal_addDevicePort);
    QTRY_COMPARE_WITH_TIMEOUT(added.count(), 1, 30000);
    const _sdevicePortInfo device = added[0][0].value<_sdevicePortInfo>();
    QCOMPARE(device.productType, u32_t(4));
    QCOMPARE(device.compoistType, u32_t(2));
    m_sim.clearLog("set");
    rig.list()->tileOf(device.id)->click();
    QVERIFY(rig.page());
    rig.watch();
    QVERIFY(rig.page()->request().productName.startsWith("Wireless"));
    QVERIFY(rig.waitIdle(30000));
    // Two reads, the dongle's then the remote's: the page stayed disabled
    // when the second started (the first starts within the page's
    // construction, before the rig listens) and became enabled after it.
    QCOMPARE(rig.startsWhileEnabled, QList<bool>({false}));
    QByteArray got = m_sim.received("set");
    QVERIFY2(testsupport::bytesInOrder(got, {enginetest::enterFrame(), kStxEnter}), qPrintable(hex(got)));
    QTRY_VERIFY(testsupport::bytesInOrder(m_sim.received("set"), {kStxEnter, enginetest::batteryFrame(), kStxBattery}));
    QCOMPARE(rig.restores->count(), 0);
    QVERIFY(!rig.page()->remoteTree().isEmpty());

    // The heart-beat asks both, the dongle first. One period, one
    // heart-beat (see stxDevice).
    QVERIFY2(heartBeatStopped(rig), qPrintable(m_failure));
    m_sim.clearLog("set");
    rig.page()->heartBeatTimer()->setSingleShot(true);
    rig.page()->heartBeatTimer()->start();
    QTRY_COMPARE(m_sim.received("set"), kFrameHeartBeat + kStxBattery);
    rig.page()->heartBeatTimer()->setSingleShot(false);

    // Upgrade: the remote leaves programming mode in STX/ETX terms.
    QVERIFY2(heartBeatStopped(rig), qPrintable(m_failure));
    m_sim.clearLog("set");
    rig.page()->slot_upgradeButtonClick();
    QVERIFY2(settledTo("set", kStxLeave), qPrintable(m_failure));
    // Resume: both enter programming mode again, then one heart-beat asks
    // both, by itself (the timer's period is made long, see stxDevice). The
    // remote answers its entry late, as over a weak radio link: the dongle's
    // entry has reported long before, and the heart-beat waits for both.
    m_sim.clearLog("set");
    QVERIFY(m_sim.fault("set", {{"kind", "delay"}, {"delay_ms", 1500}, {"phase", "remote:stx:72243*"}}));
    rig.page()->heartBeatTimer()->setInterval(kLongPeriodMs);
    rig.holder()->resumeDevice();
    QTRY_COMPARE(m_sim.received("set"), enginetest::enterFrame() + kStxEnter + kFrameHeartBeat + kStxBattery);
    rig.page()->heartBeatTimer()->setInterval(kHeartBeatMs);

    // Power: the remote leaves, then the dongle.
    QVERIFY2(heartBeatStopped(rig), qPrintable(m_failure));
    m_sim.clearLog("set");
    rig.page()->powerButton()->click();
    QVERIFY2(settledTo("set", kStxLeave + enginetest::leaveFrame()), qPrintable(m_failure));
    m_sim.clearLog("set");
    rig.page()->powerButton()->click();
    QVERIFY(rig.waitIdle(30000));
    QCOMPARE(rig.startsWhileEnabled, QList<bool>({false, false, false}));
    QCOMPARE(rig.restores->count(), 1);

    // Unplugged: the list reports it, the page turns offline.
    QVERIFY(m_sim.remove("set"));
    QTRY_COMPARE(rig.page()->statusLabel()->text(), QString("OFFLINE"));
    QVERIFY(!rig.page()->engine());
    QVERIFY(!rig.engine()->isOpen());
}

void TestDevicePageSim::imageWindowFromDeviceValues_data()
{
    QTest::addColumn<bool>("windowOn");
    QTest::newRow("window on") << true;
    QTest::newRow("window off (33623)") << false;
}

void TestDevicePageSim::imageWindowFromDeviceValues()
{
    QFETCH(bool, windowOn);
    const QJsonObject values{{"33623", windowOn ? 1 : 0}, {"32B2A", 10}, {"3322A", 90}, {"3332A", 20}, {"3342A", 80}};
    const QString id = windowOn ? "image-on" : "image-off";
    const QString path = m_sim.addSerial(id, "stx", {{"values", values}});
    Rig rig;
    rig.open(ptyRequest(path, "Heron H50", "HRN2", 2));
    QSignalSpy image(rig.page(), &yvProductWidget_ProductScanDevice::signal_viewImage);
    QVERIFY(rig.waitIdle());
    // The page reads what the device keeps.
    const QJsonObject store = pagetest::deviceStore(m_sim, id);
    QCOMPARE(store.value("3322A").toObject().value("value").toInt(), 90);
    // A heart-beat sent just before the stop may still be under way on a
    // busy machine: the log is cleared once the engine has heard it out.
    QVERIFY2(heartBeatStopped(rig), qPrintable(m_failure));
    m_sim.clearLog(id);
    DialogAnswerer boxes; // the unlisted device: "No equipment available"
    boxes.setAnswerAllMessages(true);
    rig.page()->imageButton()->click();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(image.count(), 1);
    QCOMPARE(image.last().first().toString(), QString::fromLatin1(commuPortName(rig.page()->request().portInfo)));
    const auto mode = image.last().at(1).value<_sImageWindowsMode>();
    // "33623" stands first in the tree: when it is off nothing else is read.
    const QString expected = windowOn ? "1 10 90 20 80" : "0 0 0 0 0";
    QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(mode.enable)
                 .arg(mode.left)
                 .arg(mode.right)
                 .arg(mode.top)
                 .arg(mode.bottom),
             expected);
    // Both commands of the leave, however long a busy machine takes for the
    // second, and nothing after them.
    QVERIFY2(settledTo(id, kStxLeave), qPrintable(m_failure));
    QVERIFY(!rig.page()->heartBeatTimer()->isActive());
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageSim::reopenFails()
{
    const QString path = m_sim.addSerial("gone", "text");
    Rig rig;
    rig.open(ptyRequest(path, "Larkspur L100", "LKA1", 1));
    QVERIFY(rig.waitIdle());
    rig.page()->powerButton()->click();
    QTRY_VERIFY(!rig.page()->engine()->isOpen());
    QVERIFY(m_sim.remove("gone"));
    // The pty number stays the simulator's, so the reopen cannot reach a
    // pty another program got meanwhile.
    QTRY_VERIFY(!QFileInfo::exists(path));
    DialogAnswerer answerer;
    answerer.answerMessage("OK");
    rig.page()->powerButton()->click();
    QCOMPARE(answerer.count(), 1);
    QCOMPARE(answerer.last().title, QString("Device failed to open"));
    QCOMPARE(answerer.last().text, QString("The device port is occupied or does not exist!"));
    QCOMPARE(answerer.last().buttons, QStringList({"OK"}));
    QCOMPARE(rig.page()->statusLabel()->text(), QString("UNLINK"));
    QVERIFY(!rig.page()->readWindow());
    QCOMPARE(rig.restores->count(), 0);
}

void TestDevicePageSim::lostDuringARead()
{
    // The read window's close timer cannot run out before the loss, however
    // slow the machine: the test makes it run out once the device is lost.
    const pagetiming::Intervals kept = pagetiming::intervals();
    pagetiming::Intervals intervals = kept;
    intervals.readCloseMs = 600000;
    pagetiming::setIntervals(intervals);
    // The device answers slowly, so the read is still going when it is lost.
    const QString path = m_sim.addSerial("slow", "stx");
    QVERIFY(m_sim.fault("slow", {{"kind", "delay"}, {"delay_ms", 250}, {"times", 0}}));
    Rig rig;
    const _sProductPortAndConfigInfo request = ptyRequest(path, "Heron H50", "HRN2", 2);
    rig.open(request);
    QVERIFY(rig.page()->readWindow());
    // Lost after a few items were asked.
    QTRY_VERIFY_WITH_TIMEOUT(m_sim.received("slow").count('\x02') >= 4, 60000);
    auto *window = qobject_cast<yvProductScanWidget_ReadWindow *>(rig.page()->readWindow());
    QVERIFY(window);
    emit rig.list()->signal_deviceOffline(request.id);
    QCOMPARE(rig.page()->statusLabel()->text(), QString("OFFLINE"));
    QVERIFY(!rig.page()->engine());
    QVERIFY(!rig.engine()->isOpen());
    // No answer comes any more: the read window closes when its timer runs
    // out, and the page goes on offline.
    QCOMPARE(rig.page()->readWindow(), window);
    window->closeTimer()->start(100);
    pagetiming::setIntervals(kept);
    QVERIFY(rig.waitIdle(60000));
    QVERIFY(!rig.page()->powerButton()->isVisible());
    QVERIFY(!rig.page()->imageButton()->isVisible());
    QVERIFY(!rig.page()->upgradeButton()->isVisible());
    QVERIFY(!rig.page()->heartBeatTimer()->isActive());
    QVERIFY(!rig.page()->changesPane()->isLive());
    QCOMPARE(rig.restores->count(), 0);
    rig.main.reset();
    QVERIFY(m_sim.remove("slow"));
}

void TestDevicePageSim::lostAfterARead()
{
    const QString path = m_sim.addSerial("lost", "stx");
    Rig rig;
    const _sProductPortAndConfigInfo request = ptyRequest(path, "Heron H50", "HRN2", 2);
    rig.open(request);
    QVERIFY(rig.waitIdle());
    // Another device's loss changes nothing.
    emit rig.list()->signal_deviceOffline("{another}");
    QCOMPARE(rig.page()->statusLabel()->text(), QString("ONLINE"));
    QVERIFY(rig.page()->engine());

    emit rig.list()->signal_deviceOffline(request.id);
    QCOMPARE(rig.page()->statusLabel()->text(), QString("OFFLINE"));
    QVERIFY(!rig.page()->engine());
    QVERIFY(!rig.page()->heartBeatTimer()->isActive());
    QVERIFY(!rig.page()->powerButton()->isVisible());
    QVERIFY(!rig.page()->changesPane()->writeButton()->isVisible());
    m_sim.clearLog("lost");
    // The heart-beat, resume and re-read do nothing any more.
    rig.page()->slot_heartActiveTimeout();
    rig.holder()->resumeDevice();
    rig.page()->slot_noityRereadConfings();
    QTest::qWait(3 * kHeartBeatMs);
    QCOMPARE(m_sim.received("lost"), QByteArray());
    QVERIFY(!rig.page()->readWindow());
    // Nothing is left behind when the page goes.
    rig.main.reset();
    QTest::qWait(100);
    QCOMPARE(m_sim.received("lost"), QByteArray());
    QVERIFY(m_sim.remove("lost"));
}

void TestDevicePageSim::unknownProductType()
{
    const QString path = m_sim.addSerial("odd", "text");
    Rig rig;
    rig.open(ptyRequest(path, "Odd", "", 3));
    QVERIFY(rig.holder());
    QVERIFY(!rig.page());
    QVERIFY(rig.holder()->unknownLabel());
    QTest::qWait(300);
    QCOMPARE(m_sim.received("odd"), QByteArray());
    rig.main.reset();
    QTest::qWait(100);
    QCOMPARE(m_sim.received("odd"), QByteArray());
    QVERIFY(m_sim.remove("odd"));
}

void TestDevicePageSim::rangePairKeepsARowsOwnRedMark()
{
    Rig rig;
    QVERIFY(openShipped(rig, m_sim, "pair", "Larkspur L100"));
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    editor->slot_itemClicked("Symbologies", "Code 128");
    yvControl_ItemConfiguration *minRow = rowOf(editor, "C12MIN");
    yvControl_ItemConfiguration *maxRow = rowOf(editor, "C12MAX");
    QVERIFY(minRow && maxRow);
    QVERIFY(qobject_cast<yvProductScanWidget_MinMaxControl *>(maxRow->parentWidget()));
    const uint32_t maxKept = maxRow->item()->deviceValue.number;
    QVERIFY(maxKept >= 40);

    // 100 is beyond the maximum's range (1-48): red, not stored. A minimum
    // of 40 makes a valid pair with the stored maximum; the maximum row
    // stays red, since its text is still no value it takes.
    typeInto(maxRow, "100");
    QCOMPARE(maxRow->lineEdit()->styleSheet(), kInvalidStyle);
    typeInto(minRow, "40");
    QTRY_COMPARE(minRow->item()->changed, uint8_t(1));
    QCOMPARE(minRow->item()->newValue.number, 40u);
    QCOMPARE(maxRow->lineEdit()->text(), QString("100"));
    QCOMPARE(maxRow->lineEdit()->styleSheet(), kInvalidStyle);
    QCOMPARE(maxRow->item()->changed, uint8_t(0));
    QCOMPARE(maxRow->item()->deviceValue.number, maxKept);
    QTRY_COMPARE(modifiedNames(rig.page()), QStringList({"Code 128 Minimum Length"}));

    // The pair is judged on the stored values: a maximum of 20 stored, then
    // 100 typed over it. Nothing of a red field is sent, so the 20 is
    // dropped and the maximum is the device's again; with a minimum of 30
    // the pair is valid, and the maximum row stays red by its own verdict.
    typeInto(maxRow, "20");
    QTRY_COMPARE(maxRow->item()->newValue.number, 20u);
    QTRY_COMPARE(maxRow->item()->changed, uint8_t(1));
    typeInto(maxRow, "100");
    QCOMPARE(maxRow->lineEdit()->styleSheet(), kInvalidStyle);
    QCOMPARE(maxRow->item()->changed, uint8_t(0));
    typeInto(minRow, "30");
    QTRY_COMPARE(minRow->item()->newValue.number, 30u);
    QCOMPARE(maxRow->lineEdit()->styleSheet(), kInvalidStyle);
    QTRY_COMPARE(modifiedNames(rig.page()), QStringList({"Code 128 Minimum Length"}));
    // A maximum of 45 stored: the pair is valid again and the minimum row
    // shows its own (changed) style.
    typeInto(maxRow, "45");
    QTRY_COMPARE(maxRow->item()->newValue.number, 45u);
    QCOMPARE(minRow->lineEdit()->styleSheet(), kChangedStyle);
    QCOMPARE(maxRow->lineEdit()->styleSheet(), kChangedStyle);

    // What the rows show is what WRITE sends and the device keeps.
    DialogAnswerer answerer;
    answerer.answerMessage("OK");
    rig.page()->changesPane()->writeButton()->click();
    QTRY_COMPARE(answerer.count(), 1);
    QCOMPARE(answerer.last().text, QString("Successfully written device configuration."));
    const QJsonObject store = pagetest::deviceStore(m_sim, "pair");
    QCOMPARE(store.value("C12MIN").toObject().value("value").toInt(), 30);
    QCOMPARE(store.value("C12MAX").toObject().value("value").toInt(), 45);
    rig.main.reset();
    QVERIFY(m_sim.remove("pair"));
}

void TestDevicePageSim::ocrSwitchKeepsWhatTheWriteSent()
{
    Rig rig;
    QVERIFY(openShipped(rig, m_sim, "ocr", "Heron H50", {{"values", QJsonObject{{"39F2A", 0}}}}));
    rig.page()->heartBeatTimer()->stop();
    _sDeviceConfigItemInfo *ocrSwitch = pagetest::itemOf(rig.page()->mainTree(), "39F2A");
    _sDeviceConfigItemInfo *ocr = pagetest::itemOf(rig.page()->mainTree(), "39E2A");
    QVERIFY(ocrSwitch && ocr);
    QCOMPARE(ocrSwitch->deviceValue.on, uint8_t(0));
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    auto ocrPage = [editor] {
        return editor->controls().isEmpty()
                   ? nullptr
                   : qobject_cast<yvProductScanWidget_CustomizeTwo *>(editor->controls().first());
    };
    editor->slot_itemClicked("Data Processing", "OCR");
    QVERIFY(ocrPage() && ocrPage()->isBuilt());

    // OCR on, COMPLETE, WRITE.
    QTest::mouseClick(ocrPage()->rows().first()->switchButton(), Qt::LeftButton);
    QTest::mouseClick(editor->completeButton(), Qt::LeftButton);
    const QByteArray on = "^3^399999139F2A1;";
    QCOMPARE(ocr->newValue.bytes, on);
    DialogAnswerer answerer;
    answerer.answerMessage("OK");
    m_sim.clearLog("ocr");
    rig.page()->changesPane()->writeButton()->click();
    QTRY_COMPARE(answerer.count(), 1);
    QCOMPARE(answerer.last().text, QString("The device configuration has been successfully written. Closing the "
                                           "software or the device page will take effect."));
    QVERIFY(m_sim.received("ocr").contains(on));

    // The switch item holds what the device took; the rebuilt page shows
    // it on, the next COMPLETE keeps it on, and a saved file records it.
    QCOMPARE(ocrSwitch->deviceValue.on, uint8_t(1));
    QCOMPARE(ocrSwitch->changed, uint8_t(0));
    QTRY_VERIFY(ocrPage() && ocrPage()->isBuilt());
    QVERIFY(ocrPage()->rows().first()->switchButton()->isChecked());
    QTest::mouseClick(editor->completeButton(), Qt::LeftButton);
    QCOMPARE(ocr->newValue.bytes, on);
    const QString saved = m_folder->home() + "/ocr_config.json";
    answerer.answerFile(saved);
    editor->saveButton()->click();
    QTRY_VERIFY(QFileInfo::exists(saved));
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray entries =
        QJsonDocument::fromJson(file.readAll()).object().value("Data Processing").toObject().value("OCR").toArray();
    QJsonValue recorded;
    for (const QJsonValue &entry : entries)
        if (entry.toObject().contains("OCR Enable/Disable"))
            recorded = entry.toObject().value("OCR Enable/Disable").toObject().value("value");
    QCOMPARE(recorded.toInt(-1), 1);
    rig.main.reset();
    QVERIFY(m_sim.remove("ocr"));
}

void TestDevicePageSim::ocrWriteTheScannerPartlyRefuses_data()
{
    QTest::addColumn<QString>("refused"); // the phase of the command the scanner refuses
    QTest::addColumn<int>("switchTaken"); // the switch the scanner then keeps
    // The switch taken and the template refused: the scanner holds part of
    // the OCR setting, and what its template is the page no longer knows.
    QTest::newRow("the template refused") << "stx:^3^3999995*" << 1;
    QTest::newRow("the enable command refused") << "stx:^3^3999991*" << 0;
}

void TestDevicePageSim::ocrWriteTheScannerPartlyRefuses()
{
    // Heron H50 with OCR off: the user switches OCR on, gives data row 1
    // "Digits" and length 8, COMPLETE, WRITE. The scanner refuses one of the
    // two commands. The switch item holds what the scanner took, and the
    // page, built again, shows the edit still handed over, which the next
    // COMPLETE keeps and the next WRITE sends.
    QFETCH(QString, refused);
    QFETCH(int, switchTaken);
    static int count = 0;
    const QString id = QString("ocrpart%1").arg(++count);
    Rig rig;
    QVERIFY(openOcrEdited(rig, m_sim, id, "8"));
    _sDeviceConfigItemInfo *ocrSwitch = pagetest::itemOf(rig.page()->mainTree(), "39F2A");
    _sDeviceConfigItemInfo *ocr = pagetest::itemOf(rig.page()->mainTree(), "39E2A");
    QVERIFY(ocrSwitch && ocr);
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    const QByteArray edit = "^3^399999139F2A1;^3^399999501011408";
    QCOMPARE(ocr->newValue.bytes, edit);
    const QString shown = "on, row 1: 1 8, template 01011408";
    QCOMPARE(ocrShown(ocrPageOf(editor)), shown);

    QVERIFY(m_sim.fault(id, {{"kind", "nak"}, {"phase", refused}}));
    const bool partly = switchTaken == 1;
    DialogAnswerer answerer;
    answerer.answerMessage(partly ? "No" : "OK"); // a new read is offered when partly taken
    rig.page()->changesPane()->writeButton()->click();
    QTRY_COMPARE(answerer.count(), 1);
    QVERIFY2(answerer.last().text.startsWith(
                 "The device refused this parameter and the write stopped:\nOCR Template"),
             qPrintable(answerer.last().text));
    if (partly) {
        QVERIFY2(answerer.last().text.startsWith(
                     "The device refused this parameter and the write stopped:\nOCR Template\nThe device took "
                     "part of its value before it refused the rest; what it holds is not known until it is read "
                     "again.\n\n"),
                 qPrintable(answerer.last().text));
        QVERIFY(answerer.last().text.endsWith("Read the device configuration again?"));
        QVERIFY(!deviceValueKnown(*ocr));
        QTRY_VERIFY(ocrPageOf(editor) && ocrPageOf(editor)->notReadNote() &&
                    ocrPageOf(editor)->notReadNames() == QStringList{"OCR Template"});
    } else {
        QVERIFY2(answerer.last().text.contains("remain modified:\nOCR Template"),
                 qPrintable(answerer.last().text));
        QVERIFY(deviceValueKnown(*ocr));
    }
    QTRY_COMPARE(pagetest::deviceStore(m_sim, id).value("39F2A").toObject().value("value").toInt(),
                 switchTaken);
    QCOMPARE(int(ocrSwitch->deviceValue.on), switchTaken);
    QCOMPARE(ocrSwitch->changed, uint8_t(0));
    QCOMPARE(ocr->changed, uint8_t(1));
    QCOMPARE(ocr->newValue.bytes, edit);
    QTRY_COMPARE(ocrShown(ocrPageOf(editor)), shown);
    QTest::mouseClick(editor->completeButton(), Qt::LeftButton);
    QCOMPARE(ocr->newValue.bytes, edit);

    // The next WRITE sends the edit whole, and the scanner keeps it through
    // a power cycle: the page reads it back.
    answerer.answerMessage("OK");
    m_sim.clearLog(id);
    rig.page()->changesPane()->writeButton()->click();
    QTRY_COMPARE(answerer.count(), 2);
    QCOMPARE(answerer.last().text,
             QString("The device configuration has been successfully written. Closing the "
                     "software or the device page will take effect."));
    QVERIFY(m_sim.received(id).contains("^3^399999139F2A1;\x03\x02^3^399999501011408"));
    rig.page()->powerButton()->click();
    QTRY_VERIFY(!rig.page()->engine()->isOpen());
    rig.page()->powerButton()->click();
    QVERIFY(rig.waitIdle(60000));
    rig.page()->heartBeatTimer()->stop();
    QCOMPARE(rig.restores->count(), 1);
    QCOMPARE(ocrSwitch->deviceValue.on, uint8_t(1));
    QCOMPARE(ocr->changed, uint8_t(0));
    QCOMPARE(QByteArray(ocr->rawReply, int(ocr->rawReplyLength)), QByteArray("^3^399999501011408"));
    QTRY_COMPARE(ocrShown(ocrPageOf(editor)), shown);
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageSim::ocrPageShownThroughARestoreFactory()
{
    // OCR written on with data row 1 "Digits" of length 5 while the OCR
    // page is shown; RESTORE FACTORY. The scanner keeps OCR off and no
    // template, and the page shows what it read: COMPLETE and WRITE then
    // send no old state.
    Rig rig;
    QVERIFY(openShipped(rig, m_sim, "ocrfactory", "Heron H50", {{"values", QJsonObject{{"39F2A", 0}}}}));
    rig.page()->heartBeatTimer()->stop();
    _sDeviceConfigItemInfo *ocrSwitch = pagetest::itemOf(rig.page()->mainTree(), "39F2A");
    QVERIFY(ocrSwitch);
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    editor->slot_itemClicked("Data Processing", "OCR");
    QVERIFY(ocrPageOf(editor) && ocrPageOf(editor)->isBuilt());
    const QString factory = ocrShown(ocrPageOf(editor));
    QCOMPARE(factory, QString("off, row 1: 0 0, template "));
    editOcr(editor, "5");
    DialogAnswerer answerer;
    answerer.answerMessage("OK");
    rig.page()->changesPane()->writeButton()->click();
    QTRY_COMPARE(answerer.count(), 1);
    const QJsonObject written = pagetest::deviceStore(m_sim, "ocrfactory");
    QCOMPARE(written.value("39F2A").toObject().value("value").toInt(), 1);
    QCOMPARE(written.value("39E2A").toObject().value("value").toString(),
             QString::fromLatin1(QByteArray("^3^399999501011405").toHex()));
    QTRY_COMPARE(ocrShown(ocrPageOf(editor)), QString("on, row 1: 1 5, template 01011405"));

    answerer.answerMessage("Yes");
    answerer.answerMessage("OK");
    rig.page()->changesPane()->restoreFactoryButton()->click();
    QTRY_COMPARE(answerer.count(), 3);
    QVERIFY(pagetest::waitFor([&] { return rig.restores->count() == 1; }));
    QVERIFY(rig.waitIdle(60000));
    rig.page()->heartBeatTimer()->stop();
    QCOMPARE(ocrSwitch->deviceValue.on, uint8_t(0));
    QTRY_COMPARE(ocrShown(ocrPageOf(editor)), factory);

    m_sim.clearLog("ocrfactory");
    QTest::mouseClick(editor->completeButton(), Qt::LeftButton);
    answerer.answerMessage("OK");
    rig.page()->changesPane()->writeButton()->click();
    QTRY_COMPARE(answerer.count(), 4);
    const QByteArray sent = m_sim.received("ocrfactory");
    QVERIFY2(!sent.contains("39F2A1") && !sent.contains("^3^3999995"), sent.constData());
    const QJsonObject after = pagetest::deviceStore(m_sim, "ocrfactory");
    QCOMPARE(after.value("39F2A").toObject().value("value").toInt(), 0);
    QCOMPARE(after.value("39E2A").toObject().value("value").toString(), QString());
    rig.main.reset();
    QVERIFY(m_sim.remove("ocrfactory"));
}

void TestDevicePageSim::ocrPageAfterReset()
{
    // Heron H50 with OCR off: OCR on, data row 1 "Digits" of length 8,
    // COMPLETE; then RESET drops the command. The page shows what the
    // scanner holds, and COMPLETE and WRITE then send no OCR the user
    // dropped.
    Rig rig;
    QVERIFY(openShipped(rig, m_sim, "ocrreset", "Heron H50", {{"values", QJsonObject{{"39F2A", 0}}}}));
    rig.page()->heartBeatTimer()->stop();
    _sDeviceConfigItemInfo *ocr = pagetest::itemOf(rig.page()->mainTree(), "39E2A");
    QVERIFY(ocr);
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    editor->slot_itemClicked("Data Processing", "OCR");
    QVERIFY(ocrPageOf(editor) && ocrPageOf(editor)->isBuilt());
    const QString held = ocrShown(ocrPageOf(editor));
    QCOMPARE(held, QString("off, row 1: 0 0, template "));
    editOcr(editor, "8");
    QCOMPARE(ocrShown(ocrPageOf(editor)), QString("on, row 1: 1 8, template 01011408"));
    QCOMPARE(ocr->changed, uint8_t(1));

    editor->resetButton()->click();
    QCOMPARE(ocr->changed, uint8_t(0));
    QTRY_COMPARE(ocrShown(ocrPageOf(editor)), held);
    m_sim.clearLog("ocrreset");
    DialogAnswerer answerer;
    answerer.answerMessage("OK");
    rig.page()->changesPane()->writeButton()->click();
    QTRY_COMPARE(answerer.count(), 1);
    QCOMPARE(answerer.last().text,
             QString("Parameter settings have not been modified, no write operation is required."));

    QTest::mouseClick(editor->completeButton(), Qt::LeftButton);
    answerer.answerMessage("OK");
    rig.page()->changesPane()->writeButton()->click();
    QTRY_COMPARE(answerer.count(), 2);
    const QByteArray sent = m_sim.received("ocrreset");
    QVERIFY2(!sent.contains("39F2A1") && !sent.contains("^3^3999995"), sent.constData());
    const QJsonObject after = pagetest::deviceStore(m_sim, "ocrreset");
    QCOMPARE(after.value("39F2A").toObject().value("value").toInt(), 0);
    QCOMPARE(after.value("39E2A").toObject().value("value").toString(), QString());
    rig.main.reset();
    QVERIFY(m_sim.remove("ocrreset"));
}

void TestDevicePageSim::ocrTemplateNotAnswered()
{
    // Heron H50 with OCR on and a template of two data rows, read. While
    // the port is off the unit gets another template; read again, its
    // template query goes unanswered. The box names the template; the OCR
    // page says it is not read and shows none of the rows read before (the
    // switch, answered, stays on). The user gives data row 1
    // "Upper-case letters" of length 9, COMPLETE, WRITE: the unit holds that
    // template alone, not one with a row read before.
    const QString id = "ocrunread";
    Rig rig;
    QVERIFY(openShipped(rig, m_sim, id, "Heron H50",
                        {{"values", QJsonObject{{"39F2A", 1}, {"39E2A", "^3^39999950101140802021406"}}}}));
    rig.page()->heartBeatTimer()->stop();
    _sDeviceConfigItemInfo *ocr = pagetest::itemOf(rig.page()->mainTree(), "39E2A");
    QVERIFY(ocr && deviceValueKnown(*ocr));
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    editor->slot_itemClicked("Data Processing", "OCR");
    QCOMPARE(ocrShown(ocrPageOf(editor)), QString("on, row 1: 1 8, template 0101140802021406"));
    QCOMPARE(pagetest::notReadShown(ocrPageOf(editor)), QStringList());

    DialogAnswerer answerer;
    answerer.answerMessage("No"); // no new read
    QVERIFY(pagetest::powerCycle(rig, [&] {
        m_sim.request({{"cmd", "set_values"}, {"id", id}, {"values", QJsonObject{{"39E2A", "^3^399999503041410"}}}});
        m_sim.fault(id, {{"kind", "silence"}, {"phase", "stx:39E2A?"}});
    }));
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 1; }));
    QVERIFY2(answerer.last().text.split('\n').contains("OCR Template"), qPrintable(answerer.last().text));
    QVERIFY(!deviceValueKnown(*ocr));
    yvProductScanWidget_CustomizeTwo *page = ocrPageOf(editor);
    QVERIFY(page && page->isBuilt());
    QCOMPARE(pagetest::notReadShown(page), QStringList{"OCR Template"});
    QCOMPARE(ocrShown(page), QString("on, row 1: 0 0, template 01"));

    page->rows().at(2)->comboBox()->setCurrentIndex(2);
    typeInto(page->rows().at(3), "9");
    QTest::keyClick(page->rows().at(3)->lineEdit(), Qt::Key_Return);
    QTest::mouseClick(editor->completeButton(), Qt::LeftButton);
    QCOMPARE(ocr->newValue.bytes, QByteArray("^3^399999139F2A1;^3^399999501021409"));
    QCOMPARE(rig.write(), QString("The device configuration has been successfully written. Closing the software "
                                  "or the device page will take effect."));
    QCOMPARE(QByteArray::fromHex(
                 pagetest::deviceStore(m_sim, id).value("39E2A").toObject().value("value").toString().toLatin1()),
             QByteArray("^3^399999501021409"));
    // The template written is the unit's, known again.
    QVERIFY(deviceValueKnown(*ocr));
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageSim::ocrSwitchNotAnswered()
{
    // Heron H50 with OCR off and a template of one data row; its first read
    // asks for the OCR switch and is refused. The box names the switch,
    // and the OCR page says it is not read, beside the template it read;
    // the switch shows neither on nor off (its knob in the middle, a mixed
    // check box to assistive tools).
    // COMPLETE, the switch untouched, hands over the template alone: WRITE
    // never sends the switch. Once the user switches OCR on with its
    // button, COMPLETE and WRITE send it.
    const QString id = "ocrswitchunread";
    const QString path =
        m_sim.addSerial(id, "stx", {{"values", QJsonObject{{"39F2A", 0}, {"39E2A", "^3^399999501011408"}}}});
    QVERIFY(!path.isEmpty());
    QVERIFY(m_sim.fault(id, {{"kind", "nak"}, {"phase", "stx:39F2A?"}}));
    DialogAnswerer answerer;
    answerer.answerMessage("No"); // no new read
    Rig rig;
    rig.open(pagetest::ptyRequest(path, "Heron H50", "HRN2", 2));
    QVERIFY(rig.waitIdle(60000));
    rig.page()->heartBeatTimer()->stop();
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 1; }));
    QVERIFY2(answerer.last().text.split('\n').contains("OCR Enable/Disable"), qPrintable(answerer.last().text));
    _sDeviceConfigItemInfo *ocr = pagetest::itemOf(rig.page()->mainTree(), "39E2A");
    QVERIFY(ocr && deviceValueKnown(*ocr));
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    editor->slot_itemClicked("Data Processing", "OCR");
    yvProductScanWidget_CustomizeTwo *page = ocrPageOf(editor);
    QVERIFY(page && page->isBuilt());
    QCOMPARE(pagetest::notReadShown(page), QStringList{"OCR Enable/Disable"});
    QCOMPARE(ocrShown(page), QString("not read, row 1: 1 8, template 01011408"));
    yvControl_SwitchButton *ocrSwitch = page->rows().first()->switchButton();
    QVERIFY2(
        qAbs(ocrSwitch->knobRect().center().x() - ocrSwitch->width() / 2) <= 1,
        qPrintable(
            QString("knob at %1 of %2").arg(ocrSwitch->knobRect().center().x()).arg(ocrSwitch->width())));
    QAccessibleInterface *told = QAccessible::queryAccessibleInterface(ocrSwitch);
    QVERIFY(told && told->state().checkStateMixed && !told->state().checked);

    QTest::mouseClick(editor->completeButton(), Qt::LeftButton);
    QCOMPARE(ocr->newValue.bytes, QByteArray("^3^399999501011408"));
    m_sim.clearLog(id);
    QCOMPARE(rig.write(), QString("The device configuration has been successfully written. Closing the software "
                                  "or the device page will take effect."));
    QVERIFY2(!m_sim.received(id).contains("39F2A"), m_sim.received(id).constData());
    QCOMPARE(pagetest::deviceStore(m_sim, id).value("39F2A").toObject().value("value").toInt(), 0);

    page = ocrPageOf(editor);
    QVERIFY(page && page->isBuilt());
    QTest::mouseClick(page->rows().first()->switchButton(), Qt::LeftButton);
    QCOMPARE(pagetest::notReadShown(page), QStringList());
    QCOMPARE(ocrShown(page), QString("on, row 1: 1 8, template 01011408"));
    QTest::mouseClick(editor->completeButton(), Qt::LeftButton);
    QCOMPARE(ocr->newValue.bytes, QByteArray("^3^399999139F2A1;^3^399999501011408"));
    QCOMPARE(rig.write(), QString("The device configuration has been successfully written. Closing the software "
                                  "or the device page will take effect."));
    QCOMPARE(pagetest::deviceStore(m_sim, id).value("39F2A").toObject().value("value").toInt(), 1);
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageSim::ocrTemplateWriteUnanswered()
{
    // Heron H50 with OCR off: the user switches OCR on with data row 1
    // "Digits" of length 8, COMPLETE, WRITE; the unit takes the switch and
    // the template, and leaves the template command unanswered. The box
    // names the template as sent without an answer and offers a read; the
    // switch is the unit's. After RESET the OCR page shows the template as
    // not read, no rows of it, never what the page showed before the write.
    const QString id = "ocrwriteunanswered";
    Rig rig;
    QVERIFY(openOcrEdited(rig, m_sim, id, "8"));
    _sDeviceConfigItemInfo *ocrSwitch = pagetest::itemOf(rig.page()->mainTree(), "39F2A");
    _sDeviceConfigItemInfo *ocr = pagetest::itemOf(rig.page()->mainTree(), "39E2A");
    QVERIFY(ocrSwitch && ocr);
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    QCOMPARE(ocr->newValue.bytes, QByteArray("^3^399999139F2A1;^3^399999501011408"));

    QVERIFY(m_sim.fault(id, {{"kind", "silence"}, {"phase", "stx:^3^3999995*"}}));
    DialogAnswerer answerer;
    answerer.answerMessage("No"); // no new read
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    pane->writeButton()->click();
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 1 && !pane->isBusy(); }));
    const QString box = answerer.last().text;
    QVERIFY2(box.startsWith("Writing device configuration timeout."), qPrintable(box));
    QVERIFY2(box.contains("These parameters were sent without an answer; what the device holds for them is not "
                          "known until it is read again:\nOCR Template\n"),
             qPrintable(box));
    QVERIFY2(box.endsWith("Read the device configuration again?"), qPrintable(box));
    const QJsonObject held = pagetest::deviceStore(m_sim, id);
    QCOMPARE(held.value("39F2A").toObject().value("value").toInt(), 1);
    QCOMPARE(QByteArray::fromHex(held.value("39E2A").toObject().value("value").toString().toLatin1()),
             QByteArray("^3^399999501011408"));
    QVERIFY(deviceValueKnown(*ocrSwitch) && ocrSwitch->deviceValue.on == 1);
    QVERIFY(!deviceValueKnown(*ocr));

    editor->resetButton()->click();
    QCOMPARE(ocr->changed, uint8_t(0));
    yvProductScanWidget_CustomizeTwo *page = ocrPageOf(editor);
    QVERIFY(page && page->isBuilt());
    QCOMPARE(pagetest::notReadShown(page), QStringList{"OCR Template"});
    QCOMPARE(ocrShown(page), QString("on, row 1: 0 0, template 01"));
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageSim::hiddenItemChangedByALoadIsListed()
{
    Rig rig;
    QVERIFY(openShipped(rig, m_sim, "hidden", "Heron H50", {{"values", QJsonObject{{"39F2A", 0}}}}));
    rig.page()->heartBeatTimer()->stop();
    _sDeviceConfigItemInfo *ocrSwitch = pagetest::itemOf(rig.page()->mainTree(), "39F2A");
    QVERIFY(ocrSwitch && !ocrSwitch->visible);

    // A saved configuration that has the OCR switch on.
    const QString file = m_folder->app() + "/hidden_config.json";
    m_folder->writeFile("hidden_config.json",
                        R"({"Data Processing": {"OCR": [{"OCR Enable/Disable": {"cmd": "39F2A", "type": "RADIO", )"
                        R"("value": 1}}]}})");
    DialogAnswerer answerer;
    answerer.answerFile(file);
    QVERIFY(pagetest::clickLoad(rig.page()->editorPane()));
    QCOMPARE(answerer.count(), 1);
    QCOMPARE(ocrSwitch->changed, uint8_t(1));
    // The change WRITE will send is listed under its name.
    QTRY_COMPARE(modifiedNames(rig.page()), QStringList({"OCR Enable/Disable"}));
    answerer.answerMessage("OK");
    rig.page()->changesPane()->writeButton()->click();
    QTRY_COMPARE(answerer.count(), 2);
    QTRY_COMPARE(pagetest::deviceStore(m_sim, "hidden").value("39F2A").toObject().value("value").toInt(), 1);
    QTRY_COMPARE(modifiedNames(rig.page()), QStringList());
    rig.main.reset();
    QVERIFY(m_sim.remove("hidden"));
}

void TestDevicePageSim::resetLeavesNothingListed()
{
    // The user picks other terminator characters and types a longer LED
    // time, then presses RESET: both rows show the device's values again,
    // and the modified table, which WRITE follows, lists nothing at once
    // (a number row stores its text anew only after its typing pause, and
    // a character row never reports a dropped change itself).
    Rig rig;
    QVERIFY(openShipped(rig, m_sim, "reset", "Larkspur L100"));
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    editor->slot_itemClicked("Data Formatting", "Terminator");
    yvControl_ItemConfiguration *terminator = rowOf(editor, "TRMCHR");
    QVERIFY(terminator && terminator->pickerButton());
    const QString shown = terminator->pickerButton()->text();
    terminator->pickerButton()->click();
    QPointer<yvChildrenWidget_seltchars> picker = terminator->picker();
    QVERIFY(picker);
    picker->selectionList()->setCurrentRow(1);
    picker->deleteButton()->click();
    const QList<QListWidgetItem *> found = picker->elementList()->findItems("A", Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    picker->slot_onLeftItemClicked(found.first());
    picker->saveButton()->click();
    QTRY_COMPARE(modifiedNames(rig.page()), QStringList({"Terminator"}));

    QTest::mouseClick(editor->resetButton(), Qt::LeftButton);
    QCOMPARE(terminator->item()->changed, uint8_t(0));
    QCOMPARE(terminator->pickerButton()->text(), shown);
    yvControl_WxpandTableWidget *modified = rig.page()->changesPane()->modifiedTable();
    QTRY_VERIFY(!modified->refillTimer()->isActive());
    QCOMPARE(modifiedNames(rig.page()), QStringList());

    editor->slot_itemClicked("Beeper and Indicator", "Good Read LED");
    yvControl_ItemConfiguration *led = rowOf(editor, "LEDDUR");
    QVERIFY(led);
    typeInto(led, QString::number(led->item()->deviceValue.number + 1));
    led->slot_EditTimer(); // the typing pause is over
    QTRY_COMPARE(modifiedNames(rig.page()), QStringList({"LED Duration (ms)"}));
    QTest::mouseClick(editor->resetButton(), Qt::LeftButton);
    QVERIFY(led->isStorePending()); // the shown device value is stored again after the pause
    QTRY_VERIFY(!modified->refillTimer()->isActive());
    QCOMPARE(modifiedNames(rig.page()), QStringList());

    // WRITE has nothing to send.
    m_sim.clearLog("reset");
    DialogAnswerer answerer;
    answerer.answerMessage("OK");
    rig.page()->changesPane()->writeButton()->click();
    QCOMPARE(answerer.count(), 1);
    QCOMPARE(answerer.last().text,
             QString("Parameter settings have not been modified, no write operation is required."));
    QCOMPARE(m_sim.received("reset"), QByteArray());
    rig.main.reset();
    QVERIFY(m_sim.remove("reset"));
}

void TestDevicePageSim::dependentEditSurvivesAReread_data()
{
    QTest::addColumn<QString>("selector");
    QTest::addColumn<int>("before"); // what the device holds at first
    QTest::addColumn<int>("after");  // what it holds when read again
    QTest::addColumn<QString>("dependent");
    QTest::addColumn<bool>("shownAfter"); // the selector's new value shows the dependent row
    // Same Code Delay switches its time row; the scan mode re-titles the
    // scan duration row (mode 0 resets it when the user picks it).
    QTest::newRow("switch turned off") << "SCNSCD" << 1 << 0 << "SCNSCT" << false;
    QTest::newRow("scan mode changed") << "SCNMOD" << 1 << 0 << "SCNDUR" << true;
}

void TestDevicePageSim::dependentEditSurvivesAReread()
{
    // The user types a value into a dependent row; meanwhile the device's
    // own keys change the row's selector. Power off and on reads the device
    // again: the selector shows the device's value, and the typed value,
    // which the device does not hold, stays pending and shown.
    QFETCH(QString, selector);
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(QString, dependent);
    QFETCH(bool, shownAfter);
    static int rows = 0;
    const QString id = QString("dependent%1").arg(++rows);
    Rig rig;
    QVERIFY(openShipped(rig, m_sim, id, "Larkspur L100", {{"values", QJsonObject{{selector, before}}}}));
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    editor->slot_itemClicked("Scan Mode", "Trigger Mode");
    yvControl_ItemConfiguration *row = rowOf(editor, dependent);
    QVERIFY(row && row->isVisibleTo(editor));
    _sDeviceConfigItemInfo *item = row->item();
    const QString typed = QString::number(item->deviceValue.number + 7);
    typeInto(row, typed);
    row->slot_EditTimer(); // the typing pause is over
    QCOMPARE(item->changed, uint8_t(1));
    QTRY_COMPARE(modifiedNames(rig.page()), QStringList({item->name}));

    rig.page()->powerButton()->click();
    QTRY_VERIFY(!rig.page()->engine()->isOpen());
    m_sim.request({{"cmd", "set_values"}, {"id", id}, {"values", QJsonObject{{selector, after}}}});
    rig.page()->powerButton()->click();
    QVERIFY(rig.waitIdle());
    QCOMPARE(rig.restores->count(), 1);
    QCOMPARE(pagetest::differencesFromStore(rig.page()->mainTree(), pagetest::deviceStore(m_sim, id), true),
             QStringList());

    QCOMPARE(item->changed, uint8_t(1));
    QCOMPARE(QString::number(item->newValue.number), typed);
    row = rowOf(editor, dependent);
    QVERIFY(row);
    QCOMPARE(row->isVisibleTo(editor), shownAfter);
    QCOMPARE(row->lineEdit()->text(), typed);
    QTRY_COMPARE(modifiedNames(rig.page()), QStringList({item->name}));
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageSim::usersRoad_data()
{
    QTest::addColumn<QString>("persona");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<int>("productType");
    QTest::addColumn<QString>("bank");
    QTest::addColumn<QString>("subgroup"); // the bank's first
    QTest::addColumn<QString>("code");
    QTest::addColumn<uint>("typed");
    QTest::addColumn<bool>("refused");
    QTest::newRow("STX/ETX scanner") << "stx" << "Heron H50" << "HRN2" << 2 << "Read Settings" << "Scan Mode"
                                     << "30B2A" << 42u << false;
    QTest::newRow("text scanner") << "text" << "Larkspur L100" << "LKA1" << 1 << "Beeper and Indicator"
                                  << "Beeper" << "BEPDUR" << 42u << false;
    QTest::newRow("text scanner, refused") << "text" << "Larkspur L100" << "LKA1" << 1 << "Beeper and Indicator"
                                           << "Beeper" << "BEPDUR" << 42u << true;
    // The scan duration is the first dependent row of the scan-mode
    // selector's three-item control.
    QTest::newRow("text scanner, refused, in a composite control")
        << "text" << "Larkspur L100" << "LKA1" << 1 << "Scan Mode" << "Trigger Mode" << "SCNDUR" << 4200u << true;
}

void TestDevicePageSim::usersRoad()
{
    QFETCH(QString, persona);
    QFETCH(QString, name);
    QFETCH(QString, platform);
    QFETCH(int, productType);
    QFETCH(QString, bank);
    QFETCH(QString, subgroup);
    QFETCH(QString, code);
    QFETCH(uint, typed);
    QFETCH(bool, refused);
    const QString typedText = QString::number(typed);
    static int rows = 0;
    const QString id = QString("road%1").arg(++rows);
    const QString path = m_sim.addSerial(id, persona);
    Rig rig;
    rig.open(ptyRequest(path, name, platform, uint32_t(productType)));
    QVERIFY(rig.waitIdle());
    if (rig.page()->heartBeatTimer())
        rig.page()->heartBeatTimer()->stop();

    // The bank opens on its first sub-group.
    yvControl_QuestionBank *picked = nullptr;
    for (yvControl_QuestionBank *b : rig.page()->navigationPane()->banks())
        if (b->title() == bank)
            picked = b;
    QVERIFY(picked);
    QTest::mouseClick(picked->headerButton(), Qt::LeftButton);
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    QCOMPARE(editor->currentItem(), subgroup);
    yvControl_ItemConfiguration *row = pagetest::rowOf(editor, code);
    QVERIFY(row);
    _sDeviceConfigItemInfo *timeout = row->item();
    const uint32_t before = timeout->deviceValue.number;
    QVERIFY(before != typed);

    // Typing a number: stored after the pause, marked changed.
    pagetest::typeInto(row, typedText);
    QTRY_COMPARE(timeout->changed, uint8_t(1));
    QCOMPARE(timeout->newValue.number, typed);

    // Write: the device keeps it, the row is no longer changed. A value the
    // device refuses is named in the box and stays changed: the row shows
    // it, the record keeps it, the modified table lists it. The "{YV:" form
    // leaves a refused item out of its answer, which then says nothing of
    // what the device holds: the box offers a new read.
    if (refused)
        QVERIFY(m_sim.fault(id, {{"kind", "nak"}, {"phase", "text:" + code}}));
    const bool leftOut = refused && qgetenv("TOLVANE_SIM_TEXT_FORM") == "yv";
    DialogAnswerer answerer;
    answerer.answerMessage(leftOut ? "No" : "OK");
    rig.page()->changesPane()->writeButton()->click();
    QTRY_COMPARE(answerer.count(), 1);
    QCOMPARE(answerer.last().title, QString("Write device configuration"));
    if (leftOut) {
        QCOMPARE(answerer.last().text,
                 QString("These parameters were sent without an answer; what the device holds for them is not "
                         "known until it is read again:\n") +
                     timeout->name + "\n\nRead the device configuration again?");
        QVERIFY(!deviceValueKnown(*timeout));
    } else if (refused) {
        QCOMPARE(answerer.last().text,
                 QString("These parameters were not written to the device and remain modified:\n") + timeout->name);
    } else {
        QTRY_COMPARE(pagetest::deviceStore(m_sim, id).value(code).toObject().value("value").toInt(), int(typed));
    }
    QTRY_COMPARE(timeout->changed, uint8_t(refused ? 1 : 0));
    QCOMPARE(timeout->deviceValue.number, refused ? before : typed);
    row = pagetest::rowOf(editor, code);
    QVERIFY(row);
    QCOMPARE(row->isItemModified(), refused);
    QCOMPARE(row->lineEdit()->text(), typedText);
    // Past the row's typing pause: the rebuilt row stored nothing else.
    QTest::qWait(1500);
    QCOMPARE(timeout->changed, uint8_t(refused ? 1 : 0));
    QCOMPARE(timeout->newValue.number, typed);
    QCOMPARE(row->lineEdit()->text(), typedText);
    QTableWidget *modified = rig.page()->changesPane()->modifiedTable()->table();
    QTRY_COMPARE(modified->rowCount(), refused ? 1 : 0);
    if (refused)
        QCOMPARE(pagetest::deviceStore(m_sim, id).value(code).toObject().value("value").toInt(), int(before));
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageSim::invertedRangeIsNeitherCodedNorWritten()
{
    Rig rig;
    QVERIFY(openShipped(rig, m_sim, "range", "Larkspur L100"));
    yvProductScanWidget_MinMaxControl *range =
        pagetest::pickMinMax(rig.page()->editorPane(), "Symbologies", "Code 128");
    QVERIFY(range);
    QCOMPARE(range->rows().size(), 2);
    yvControl_ItemConfiguration *minRow = range->rows()[0];
    yvControl_ItemConfiguration *maxRow = range->rows()[1];
    QCOMPARE(minRow->item()->cmd, QString("C12MIN"));
    QCOMPARE(maxRow->item()->cmd, QString("C12MAX"));

    // The user types 40 into the minimum and 10 into the maximum: both are
    // stored (the editor keeps what was typed), the minimum row is red.
    typeInto(minRow, "40");
    QTRY_COMPARE(minRow->item()->changed, uint8_t(1));
    typeInto(maxRow, "10");
    QTRY_COMPARE(maxRow->item()->newValue.number, 10u);
    QCOMPARE(minRow->item()->newValue.number, 40u);
    QCOMPARE(maxRow->item()->changed, uint8_t(1));

    // The setting-code panel names both rows instead of drawing a code.
    const QString named = "The minimum \"Code 128 Minimum Length\" (40) is greater than the maximum "
                          "\"Code 128 Maximum Length\" (10).";
    yvControl_SetCodeImage *image = rig.page()->changesPane()->codeImage();
    QCOMPARE(image->imageLabel()->text(), named + "\nCorrect the values to make the setting code.");
    QVERIFY(image->lastCodes().isEmpty());
    QCOMPARE(image->pendingRenders(), 0);

    // The write refuses the pair and sends nothing.
    m_sim.clearLog("range");
    DialogAnswerer answerer;
    answerer.answerMessage("OK");
    rig.page()->changesPane()->writeButton()->click();
    QCOMPARE(answerer.count(), 1);
    QCOMPARE(answerer.last().title, QString("Write device configuration"));
    QCOMPARE(answerer.last().text, named + "\nNothing was written to the device.");
    QVERIFY(!rig.page()->changesPane()->isBusy());
    QTest::qWait(200);
    QCOMPARE(m_sim.received("range"), QByteArray());
    QCOMPARE(minRow->item()->changed, uint8_t(1));

    // A maximum of 45 makes the pair valid: coded and written.
    typeInto(maxRow, "45");
    QTRY_COMPARE(maxRow->item()->newValue.number, 45u);
    QTRY_VERIFY_WITH_TIMEOUT(!image->imageLabel()->text().contains("greater than"), 30000);
    answerer.answerMessage("OK");
    rig.page()->changesPane()->writeButton()->click();
    QTRY_COMPARE(answerer.count(), 2);
    QCOMPARE(answerer.last().text, QString("Successfully written device configuration."));
    const QJsonObject store = pagetest::deviceStore(m_sim, "range");
    QCOMPARE(store.value("C12MIN").toObject().value("value").toInt(), 40);
    QCOMPARE(store.value("C12MAX").toObject().value("value").toInt(), 45);
    rig.main.reset();
    QVERIFY(m_sim.remove("range"));
}

QTEST_MAIN(TestDevicePageSim)
#include "test_devicepage_sim.moc"
