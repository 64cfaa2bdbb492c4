// The codecs of the upgrade modes: the XMODEM-1K block and its time-out, the
// frames of the wireless path and the search for a whole 0x7E frame among
// received bytes. Expected CRCs come from the tests' own bitwise CRC-16 and
// from Python's binascii.crc_hqx (the fixed frames); rx and the simulator
// check the same bytes end to end.
#include "device/stx_reply.h"
#include "device/wireless_firmware.h"
#include "device/xmodem.h"
#include "enginetest.h"
#include "testsupport.h"

#include <QtTest>

using enginetest::crc16;

class TestUpgradeCodecs : public QObject
{
    Q_OBJECT
private slots:
    void xmodemBlock_data();
    void xmodemBlock();
    void xmodemTimeout_data();
    void xmodemTimeout();
    void xmodemBlockWait_data();
    void xmodemBlockWait();
    void wirelessFrames();
    void startMarkerMatchesSimulator();
    void findFrame_data();
    void findFrame();
};

void TestUpgradeCodecs::xmodemBlock_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("dataBytes"); // image bytes in the block; zeros behind
    QTest::newRow("1 byte") << 1 << 0 << 1 << 1;
    QTest::newRow("1024 bytes") << 1024 << 0 << 1 << 1024;
    QTest::newRow("1025 bytes, second block") << 1025 << 1 << 2 << 1;
    QTest::newRow("block 255") << 262145 << 254 << 255 << 1024;
    QTest::newRow("block 256 is number 0") << 262145 << 255 << 0 << 1024;
    QTest::newRow("block 257") << 262145 << 256 << 1 << 1;
}

void TestUpgradeCodecs::xmodemBlock()
{
    QFETCH(int, size);
    QFETCH(int, index);
    QFETCH(int, number);
    QFETCH(int, dataBytes);
    QByteArray image(size, '\0');
    for (int i = 0; i < size; ++i)
        image[i] = char(i * 31 + 7);
    const auto *bytes = reinterpret_cast<const uint8_t *>(image.constData());
    QByteArray block(int(kXmodemBlockSize), '\x55');
    QVERIFY(yvXmodem_buildBlock(bytes, uint32_t(size), uint32_t(index), reinterpret_cast<uint8_t *>(block.data())));
    QCOMPARE(uint8_t(block[0]), uint8_t(0x02));
    QCOMPARE(uint8_t(block[1]), uint8_t(number));
    QCOMPARE(uint8_t(block[2]), uint8_t(255 - number));
    const QByteArray data = block.mid(3, 1024);
    QCOMPARE(data, image.mid(index * 1024, dataBytes) + QByteArray(1024 - dataBytes, '\0'));
    const uint16_t crc = crc16(data);
    QCOMPARE(uint8_t(block[1027]), uint8_t(crc >> 8));
    QCOMPARE(uint8_t(block[1028]), uint8_t(crc));
    QCOMPARE(yvXmodem_blockCount(uint32_t(size)), uint32_t((size + 1023) / 1024));
    // Beyond the image nothing is built.
    QVERIFY(!yvXmodem_buildBlock(bytes, uint32_t(size), yvXmodem_blockCount(uint32_t(size)),
                                 reinterpret_cast<uint8_t *>(block.data())));
}

void TestUpgradeCodecs::xmodemTimeout_data()
{
    QTest::addColumn<uint32_t>("baud");
    QTest::addColumn<uint32_t>("ms");
    QTest::newRow("115200") << 115200u << 1089u;
    QTest::newRow("9600") << 9600u << 2071u;
    QTest::newRow("1200") << 1200u << 9575u;
    QTest::newRow("921600") << 921600u << 1011u;
}

void TestUpgradeCodecs::xmodemTimeout()
{
    QFETCH(uint32_t, baud);
    QFETCH(uint32_t, ms);
    QCOMPARE(yvXmodem_blockTimeoutMs(baud), ms);
}

// An XMODEM-1K block's wait on a serial line: the XMODEM time-out for 10 bits
// a byte, longer in step with a frame of more bits (parity, two stop
// bits), and never shorter than the block's own line time plus a second.
void TestUpgradeCodecs::xmodemBlockWait_data()
{
    QTest::addColumn<uint32_t>("baud");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<int>("parity");   // 0 none
    QTest::addColumn<int>("stopCode"); // 0 one, 1 one and a half, 2 two
    QTest::addColumn<uint32_t>("ms");
    QTest::newRow("9600 8N1") << 9600u << 8 << 0 << 0 << 2071u;
    QTest::newRow("300 8N1") << 300u << 8 << 0 << 0 << 35300u;
    QTest::newRow("9600 7N1, a shorter frame") << 9600u << 7 << 0 << 0 << 2071u;
    // 1029 bytes of 10 bits at 9600 baud: 1071 ms; of 11 bits: 1179 ms.
    QTest::newRow("9600 8E1") << 9600u << 8 << 2 << 0 << 2179u;
    // 34,300 ms for 10 bits; 12 bits: 41,160 ms, where 35,300 ms ran out
    // before the block's last byte.
    QTest::newRow("300 8E2") << 300u << 8 << 2 << 2 << 42160u;
    QTest::newRow("600 8O1.5") << 600u << 8 << 1 << 1 << 20722u;
}

void TestUpgradeCodecs::xmodemBlockWait()
{
    QFETCH(uint32_t, baud);
    QFETCH(int, dataBits);
    QFETCH(int, parity);
    QFETCH(int, stopCode);
    QFETCH(uint32_t, ms);
    _commuPortInfo port{};
    QVERIFY(commuSetSerialPort(port, "ttyS0", baud, uint8_t(dataBits), uint8_t(stopCode), uint8_t(parity)));
    const uint32_t wait = yvSVC_protocolParser::xmodemBlockWaitMs(port);
    QCOMPARE(wait, ms);
    QVERIFY(wait + 1 >= commuLineMs(port, kXmodemBlockSize) + kXmodemSpareMs); // rounded down, not up
}

void TestUpgradeCodecs::wirelessFrames()
{
    // Fixed frames (CRCs from binascii.crc_hqx).
    QCOMPARE(kWirelessIdentifyFrame.toHex(), QByteArray("7e500000e1be7f"));
    QCOMPARE(kWirelessSwitchFrame.toHex(), QByteArray("7e5101000091e67f"));
    QCOMPARE(kWirelessFinishFrame.toHex(), QByteArray("7e51010001b0f67f"));

    // A 228-byte file: the start frame and five packets, the last of 20.
    QByteArray image(228, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 5 + 1);
    const auto *bytes = reinterpret_cast<const uint8_t *>(image.constData());
    yvWirelessHeader header;
    header.productId = 0x2301;
    header.family = 2;
    header.valueA = 0x11223344;
    header.valueB = 0x55667788;
    uint8_t area[kWirelessFrameArea];
    uint32_t length = 0;
    QVERIFY(yvWireless_buildStartFrame(bytes, 228, header, area, &length));
    const uint16_t fileCrc = crc16(image);
    QByteArray payload = QByteArray::fromHex("5a3c" "0123" "44332211" "e4000000" "0500" "88776655");
    payload.append(char(fileCrc & 0xFF)).append(char(fileCrc >> 8)).append(char(2));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(area), int(length)), enginetest::frame(0x24, payload));
    QCOMPARE(yvWireless_packetCount(228), 5u);
    QVERIFY(yvWireless_buildDataFrame(bytes, 228, 4, area, &length));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(area), int(length)),
             enginetest::frame(0x24, QByteArray::fromHex("04001400") + image.mid(208)));
    QVERIFY(yvWireless_buildDataFrame(bytes, 228, 0, area, &length));
    QCOMPARE(length, 4u + 52u + 7u);
    QVERIFY(!yvWireless_buildDataFrame(bytes, 228, 5, area, &length));
    QCOMPARE(length, 0u);
    // The frame area holds payloads up to 56 bytes.
    const QByteArray big(57, 'x');
    QVERIFY(yvWireless_packFrame(0x24, reinterpret_cast<const uint8_t *>(big.constData()), 56, area, &length));
    QCOMPARE(length, 63u);
    QVERIFY(!yvWireless_packFrame(0x24, reinterpret_cast<const uint8_t *>(big.constData()), 57, area, &length));
    QCOMPARE(length, 0u);
}

void TestUpgradeCodecs::startMarkerMatchesSimulator()
{
    QByteArray out;
    const QString script =
        QStringLiteral("import sys; sys.path.insert(0, sys.argv[1]); import device_contract; "
                       "print(device_contract.WL_START_MARKER)");
    QCOMPARE(testsupport::runProgram("/usr/bin/python3", {"-c", script, testsupport::sourceDir() + "/tests/sim"},
                                     &out),
             0);
    QCOMPARE(out.trimmed().toUInt(), uint(kWirelessStartMarker));
}

void TestUpgradeCodecs::findFrame_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("offset"); // -1: no whole frame
    const QByteArray answer = enginetest::frame(0xA4, QByteArray::fromHex("007f00")); // 0x7F inside
    QTest::newRow("a frame alone") << answer << 0;
    QTest::newRow("noise before") << QByteArray::fromHex("0011") + "noise" + answer << 7;
    QTest::newRow("a false start with a long length first")
        << QByteArray::fromHex("7e24ff00") + answer << 4;
    QTest::newRow("a false start that ends in 7F first") << QByteArray::fromHex("7e2400007f") + answer << 5;
    QTest::newRow("not whole yet") << answer.left(answer.size() - 1) << -1;
    QByteArray badCrc = answer;
    badCrc[answer.size() - 3] = char(badCrc.at(answer.size() - 3) ^ 0x01);
    QTest::newRow("bad CRC") << badCrc << -1;
    QTest::newRow("bad CRC, then a good frame") << badCrc + answer << answer.size();
    QTest::newRow("empty") << QByteArray() << -1;
}

void TestUpgradeCodecs::findFrame()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, offset);
    int32_t at = -1, length = 0;
    const bool found = yvCmd_findBinaryFrame(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                             int32_t(bytes.size()), &at, &length);
    QCOMPARE(found, offset >= 0);
    if (found) {
        QCOMPARE(at, offset);
        QCOMPARE(length, 10);
    }
}

QTEST_GUILESS_MAIN(TestUpgradeCodecs)
#include "test_upgrade_codecs.moc"
