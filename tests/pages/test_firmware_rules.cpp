// The firmware window's decisions as tables: what a device entry shows,
// which devices get a decrypted file, what a progress code does, which boot
// loader is taken, the module frames (checked against Python's
// binascii.crc_hqx) and the minimum size.
#include "pages/firmware_rules.h"

#include "device/commu_types.h"
#include "testsupport.h"

#include <QtTest>

using namespace firmwarerules;

namespace {

// Only the decryption table passes a compoistType; the other callers rely on the default of 0.
_sdevicePortInfo device(uint32_t productType, const QMap<QString, QString> &info, uint32_t compoistType = 0)
{
    _sdevicePortInfo d;
    d.productType = productType;
    d.compoistType = compoistType;
    d.deviceInfo = info;
    return d;
}

// The entries share one VID and PID and differ by serial, with the path derived from it. Two
// loaders of the same serial are therefore identical, which the "fallback, twice" row uses.
_sWLHIDDeviceInfo loader(const QString &serial)
{
    _sWLHIDDeviceInfo l;
    l.path = "/dev/hidraw-" + serial;
    l.VID = kLoaderVid;
    l.PID = kLoaderPid;
    l.serial = serial;
    return l;
}

} // namespace

// QTest columns store their values in a QVariant, so the enum has to be a known metatype. The
// macro must stand at global scope, ahead of the addColumn and QFETCH that use it.
Q_DECLARE_METATYPE(firmwarerules::CodeAction)

class TestFirmwareRules : public QObject
{
    Q_OBJECT
private slots:
    void deviceName_data();
    void deviceName();
    void hexId_data();
    void hexId();
    void rowText();
    void infoNumbers();
    void decryption_data();
    void decryption();
    void codes_data();
    void codes();
    void loaders_data();
    void loaders();
    void moduleFrames();
    void minimumSize_data();
    void minimumSize();
};

// The suffix depends on two types: the record's productType must be 4, and then the device's own
// type picks the word. Own type is compared as a number, so "01" equals 1 and gives REMOTE, while
// a missing or unreadable value ends as DONGLE.
void TestFirmwareRules::deviceName_data()
{
    QTest::addColumn<uint>("productType");
    QTest::addColumn<QString>("ownType");
    QTest::addColumn<QString>("expected");
    QTest::newRow("text scanner") << 1u << "1" << "Larkspur L10";
    QTest::newRow("stx scanner") << 2u << "" << "Larkspur L10";
    QTest::newRow("remote") << 4u << "1" << "Larkspur L10 \"REMOTE\"";
    QTest::newRow("dongle") << 4u << "2" << "Larkspur L10 \"DONGLE\"";
    QTest::newRow("dongle, no own type") << 4u << "" << "Larkspur L10 \"DONGLE\"";
    QTest::newRow("dongle, not a number") << 4u << "one" << "Larkspur L10 \"DONGLE\"";
    QTest::newRow("dongle, 01 is 1") << 4u << "01" << "Larkspur L10 \"REMOTE\"";
}

void TestFirmwareRules::deviceName()
{
    QFETCH(uint, productType);
    QFETCH(QString, ownType);
    QFETCH(QString, expected);
    QMap<QString, QString> info{{"productName", "Larkspur L10"}};
    // An empty column leaves the key out of the map, so those rows test a missing entry, not an
    // empty one.
    if (!ownType.isEmpty())
        info.insert("productType", ownType);
    // The namespace has to be written out: inside the class the slot of the same name hides the
    // function under test.
    QCOMPARE(firmwarerules::deviceName(device(productType, info)), expected);
}

// Four digits are a minimum width, not a limit: 0x1A is padded to 0x001A, while 0x12345 keeps its
// five digits.
void TestFirmwareRules::hexId_data()
{
    QTest::addColumn<uint>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0x1A") << 0x1Au << "0x001A";
    QTest::newRow("0") << 0u << "0x0000";
    QTest::newRow("0xface") << 0xFACEu << "0xFACE";
    QTest::newRow("five digits") << 0x12345u << "0x12345";
    QTest::newRow("u32 max") << 0xFFFFFFFFu << "0xFFFFFFFF";
}

void TestFirmwareRules::hexId()
{
    QFETCH(uint, value);
    QFETCH(QString, expected);
    QCOMPARE(firmwarerules::hexId(value), expected);
}

// One record is reused, and each setter replaces the port set before it, so the checks depend on
// their order.
void TestFirmwareRules::rowText()
{
    _sdevicePortInfo d;
    commuSetHidPort(d.portInfo, kPortHidDev, "/dev/hidraw3");
    QCOMPARE(firmwarerules::rowText(d), QString("/dev/hidraw3"));
    commuSetHidPort(d.portInfo, kPortHidPos, "/dev/hidraw4");
    QCOMPARE(firmwarerules::rowText(d), QString("/dev/hidraw4"));
    // The row shows the port name alone; speed and framing do not appear in it.
    commuSetSerialPort(d.portInfo, "USB0", 115200, 8, 0, 0);
    QCOMPARE(firmwarerules::rowText(d), QString("USB0"));
    // Other port types (an offline record) get no row.
    d.portInfo.portType = 0;
    QCOMPARE(firmwarerules::rowText(d), QString());
    d.portInfo.portType = 100;
    QCOMPARE(firmwarerules::rowText(d), QString());
}

void TestFirmwareRules::infoNumbers()
{
    const _sdevicePortInfo d = device(4, {{"product_id", "8961"}, {"productSection", "x1"}, {"family", " 2"}});
    QCOMPARE(infoNumber(d, "product_id"), 8961);
    // An unreadable number and a missing key both give 0, so a caller cannot tell them apart by
    // the result.
    QCOMPARE(infoNumber(d, "productSection"), 0);
    QCOMPARE(infoNumber(d, "missing"), 0);
    // QString's comparison treats null and empty as equal, so this fixes the text as empty, not as
    // null.
    QCOMPARE(infoText(d, "missing"), QString());
}

// Two conditions must both hold: the device speaks STX itself (type 2) or is a dongle with an STX
// remote (4 with compoistType 2), and the platform is exactly "desktop", in that case.
void TestFirmwareRules::decryption_data()
{
    QTest::addColumn<uint>("productType");
    QTest::addColumn<uint>("compoistType");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("expected");
    QTest::newRow("stx desktop") << 2u << 0u << "desktop" << true;
    QTest::newRow("stx, other platform") << 2u << 0u << "handheld" << false;
    QTest::newRow("stx, Desktop") << 2u << 0u << "Desktop" << false;
    QTest::newRow("stx, no platform") << 2u << 0u << "" << false;
    QTest::newRow("dongle with stx remote") << 4u << 2u << "desktop" << true;
    QTest::newRow("dongle alone") << 4u << 0u << "desktop" << false;
    QTest::newRow("iap") << 1u << 0u << "desktop" << false;
}

void TestFirmwareRules::decryption()
{
    QFETCH(uint, productType);
    QFETCH(uint, compoistType);
    QFETCH(QString, platform);
    QFETCH(bool, expected);
    QMap<QString, QString> info;
    if (!platform.isEmpty())
        info.insert("platform", platform);
    QCOMPARE(needsDecryption(device(productType, info, compoistType)), expected);
}

// The rows sit on the edges of the ranges: up to 10000 is progress, 10001 stands alone, 10002 to
// 19999 keeps alive, 20000 is success. Above that the rows expect failure, except for 20008, which
// is why its neighbours 20007 and 20009 are listed too.
void TestFirmwareRules::codes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<CodeAction>("action");
    QTest::newRow("-1") << -1 << CodeAction::Progress;
    QTest::newRow("0") << 0 << CodeAction::Progress;
    QTest::newRow("10000") << 10000 << CodeAction::Progress;
    QTest::newRow("10001") << 10001 << CodeAction::NoCancel;
    QTest::newRow("10002") << 10002 << CodeAction::KeepAlive;
    QTest::newRow("19999") << 19999 << CodeAction::KeepAlive;
    QTest::newRow("20000") << 20000 << CodeAction::Success;
    QTest::newRow("20001") << 20001 << CodeAction::Failure;
    QTest::newRow("20002") << 20002 << CodeAction::Failure;
    QTest::newRow("20007") << 20007 << CodeAction::Failure;
    QTest::newRow("20008") << 20008 << CodeAction::LoaderSwitched;
    QTest::newRow("20009") << 20009 << CodeAction::Failure;
    QTest::newRow("int max") << INT_MAX << CodeAction::Failure;
}

void TestFirmwareRules::codes()
{
    QFETCH(int, code);
    QFETCH(CodeAction, action);
    QCOMPARE(classifyCode(code), action);
}

// The expected value is an index into the list, or -1 for no choice. A normal serial needs an
// exact match, wherever it stands. An empty serial accepts whichever loader is there, provided it
// is the only one. The fallback serial needs both: a match and no second loader.
void TestFirmwareRules::loaders_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("expected");
    const QString fallback = kFallbackLoaderSerial;
    QTest::newRow("own serial") << QStringList{"A1"} << "A1" << 0;
    QTest::newRow("own serial among others") << QStringList{"B2", "A1", "C3"} << "A1" << 1;
    QTest::newRow("own serial absent") << QStringList{"B2"} << "A1" << -1;
    // The fallback is not tried on its own; a caller that wants it has to ask again with the
    // fallback serial.
    QTest::newRow("own serial, only the fallback present") << QStringList{fallback} << "A1" << -1;
    QTest::newRow("case matters") << QStringList{"a1"} << "A1" << -1;
    QTest::newRow("no loader") << QStringList{} << "A1" << -1;
    QTest::newRow("empty serial, one loader") << QStringList{"B2"} << "" << 0;
    QTest::newRow("empty serial, two loaders") << QStringList{"B2", "C3"} << "" << -1;
    QTest::newRow("empty serial, none") << QStringList{} << "" << -1;
    QTest::newRow("fallback, alone") << QStringList{fallback} << fallback << 0;
    QTest::newRow("fallback, beside another") << QStringList{"B2", fallback} << fallback << -1;
    QTest::newRow("fallback, twice") << QStringList{fallback, fallback} << fallback << -1;
    QTest::newRow("fallback, another serial alone") << QStringList{"B2"} << fallback << -1;
}

void TestFirmwareRules::loaders()
{
    QFETCH(QStringList, present);
    QFETCH(QString, serial);
    QFETCH(int, expected);
    QVector<_sWLHIDDeviceInfo> list;
    for (const QString &s : present)
        list.append(loader(s));
    QCOMPARE(chooseLoader(list, serial), expected);
}

// The frames as Python builds them with binascii.crc_hqx, and as the
// system's interface fixes them.
void TestFirmwareRules::moduleFrames()
{
    // The CRC covers the four bytes before it, not the closing 0x7F, and goes out low byte first.
    // For type 6 it is 0x528F, so the frame carries 8F 52.
    const QString script = "import binascii,sys\n"
                           "for t in (6, 7):\n"
                           "    body = bytes([0x7E, t, 0, 0])\n"
                           "    crc = binascii.crc_hqx(body, 0)\n"
                           "    sys.stdout.write((body + bytes([crc & 0xFF, crc >> 8, 0x7F])).hex() + ' ')\n";
    QByteArray out;
    QCOMPARE(testsupport::runProgram("/usr/bin/python3", {"-c", script}, &out, 20000), 0);
    // The script writes a space after each frame; without the trim the split would yield a third,
    // empty element.
    const QList<QByteArray> frames = out.trimmed().split(' ');
    QCOMPARE(frames.size(), 2);
    QCOMPARE(enterModuleFrame().toHex(), frames[0]);
    QCOMPARE(leaveModuleFrame().toHex(), frames[1]);
    // These literals pin the bytes independently of the script, so a mistake shared by script and
    // code would still show.
    QCOMPARE(enterModuleFrame(), QByteArray::fromHex("7E0600008F527F"));
    QCOMPARE(leaveModuleFrame(), QByteArray::fromHex("7E070000BF657F"));
}

// The scale s is zoom x dpi / 96. The width is 750 x s while 2 x (w + 20) is at most 700,
// otherwise that sum x s + 50; the height is 9 x h + 270 + 50 x s.
void TestFirmwareRules::minimumSize_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<float>("zoom");
    QTest::addColumn<float>("dpi");
    QTest::addColumn<QSize>("expected");
    // 9 x 20 + 270 + 50 = 500.
    QTest::newRow("zoom 1") << 120 << 20 << 1.0f << 96.0f << QSize(750, 500);
    // s = 1.5: 1125 wide, 9 x 30 + 270 + 75 = 615.
    QTest::newRow("zoom 1.5") << 180 << 30 << 1.5f << 96.0f << QSize(1125, 615);
    QTest::newRow("144 dpi") << 180 << 30 << 1.0f << 144.0f << QSize(1125, 615);
    // 2 x (330 + 20) = 700 is still narrow; 702 is wide: int(702 x 1) + 50.
    QTest::newRow("700 wide") << 330 << 20 << 1.0f << 96.0f << QSize(750, 500);
    QTest::newRow("702 wide") << 331 << 20 << 1.0f << 96.0f << QSize(752, 500);
    // 2 x 420 = 840, x 1.25 = 1050, + 50 = 1100. The height is 180 + 270 + 62.5 = 512.5, cut to
    // 512.
    QTest::newRow("wide, zoom 1.25") << 400 << 20 << 1.25f << 96.0f << QSize(1100, 512);
    // A scale outside (0.1, 8] counts as 1 with a margin of 50.
    QTest::newRow("zoom 0") << 120 << 20 << 0.0f << 96.0f << QSize(750, 500);
    QTest::newRow("zoom 0.1") << 120 << 20 << 0.1f << 96.0f << QSize(750, 500);
    // Too large a scale is replaced by 1, not clamped to 8, which would give a width of 6000.
    QTest::newRow("zoom 9") << 120 << 20 << 9.0f << 96.0f << QSize(750, 500);
    // Every ordered comparison with NaN is false, so the range check must accept what lies inside,
    // not reject what lies outside.
    QTest::newRow("zoom nan") << 120 << 20 << std::numeric_limits<float>::quiet_NaN() << 96.0f << QSize(750, 500);
    QTest::newRow("zoom 8") << 120 << 20 << 8.0f << 96.0f << QSize(6000, 850);
    QTest::newRow("no text") << 0 << 0 << 1.0f << 96.0f << QSize(750, 320);
    // The result is capped at 16777215, Qt's largest widget size. Uncapped, the width would be
    // 1600000370 and the height 18000670, both still within int.
    QTest::newRow("huge") << 100000000 << 2000000 << 8.0f << 96.0f << QSize(16777215, 16777215);
}

void TestFirmwareRules::minimumSize()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(float, zoom);
    QFETCH(float, dpi);
    QFETCH(QSize, expected);
    QCOMPARE(firmwarerules::minimumSize(w, h, zoom, dpi), expected);
}

// The rules need no widgets, so this runs on a QCoreApplication without a display.
QTEST_GUILESS_MAIN(TestFirmwareRules)
#include "test_firmware_rules.moc"
