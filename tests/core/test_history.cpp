// The history of opened products: reading history.json, the at-most-four,
// newest-first rules of adding, removing by product and port or exactly the
// entry a record holds, and the written file as Python's json reads it.
#include "model_test_util.h"

#include <QDir>
#include <QFile>

using modeltest::linesAt;

namespace {

HistroyItem entry(const QString &product, const QString &port, uint32_t portType, uint32_t openTime = 0)
{
    HistroyItem item;
    item.productName = product;
    item.portName = port;
    item.portType = portType;
    item.portPID = 0x4D85;
    item.portVID = 0x114D;
    item.platform = QStringLiteral("P1");
    item.deviceID = QStringLiteral("{id-") + product + "}";
    item.openTime = openTime;
    item.productType = 1;
    item.compoistType = 0;
    return item;
}

QString names(const yvSVC_analysisJson &model)
{
    QVector<HistroyItem *> list;
    model.getHistroyList(list);
    QStringList out;
    for (const HistroyItem *item : list)
        out << QStringLiteral("%1@%2/%3").arg(item->productName, item->portName).arg(item->portType);
    return out.join(" ");
}

// The serial numbers (deviceID) of the model's entries, in its order.
QStringList serials(const yvSVC_analysisJson &model)
{
    QVector<HistroyItem *> list;
    model.getHistroyList(list);
    QStringList out;
    for (const HistroyItem *item : list)
        out << item->deviceID;
    return out;
}

QByteArray historyFile(const QStringList &objects)
{
    return "{\"histroyList\": [" + objects.join(",").toUtf8() + "]}";
}

QString object(const QString &product, const QString &port, const QString &portType)
{
    return QStringLiteral(R"({"productName": "%1", "portName": "%2", "portType": "%3", "openTime": "7"})")
        .arg(product, port, portType);
}

} // namespace

class TestHistory : public QObject
{
    Q_OBJECT
private slots:
    void missingFileIsCreatedEmpty();
    void readsAtMostFourEntries();
    void numbersAreDecimalStrings();
    void addKeepsFourNewestFirst();
    void removeByProductAndPort_data();
    void removeByProductAndPort();
    void removeTakesExactlyTheRecordsEntry();
    void hidEntryFollowsSerialNumber_data();
    void hidEntryFollowsSerialNumber();
    void oneEntryPerDevice();
    void unitWithoutSerialOnAKeyedNode();
    void writtenFileReadByPython();
    void unwritableFolder();
};

void TestHistory::missingFileIsCreatedEmpty()
{
    testsupport::TempAppFolder app;
    QDir().mkpath(app.app() + "/config");
    const QString path = yvSVC_analysisJson::historyFilePath();
    QCOMPARE(path, app.app() + "/config/history.json");
    {
        testsupport::LogCapture log;
        yvSVC_analysisJson model;
        QVERIFY(log.contains("Failed to open JSON file:" + path + "!"));
        QVERIFY(QFile::exists(path));
        QCOMPARE(QFileInfo(path).size(), qint64(0));
        QCOMPARE(names(model), QString());
    }
    testsupport::LogCapture log;
    yvSVC_analysisJson model; // the empty file is now a parse failure
    QVERIFY(log.contains("Failed to parse JSON data[" + path + "]"));
    QCOMPARE(names(model), QString());
}

void TestHistory::readsAtMostFourEntries()
{
    testsupport::TempAppFolder app;
    QStringList six;
    for (int i = 1; i <= 6; ++i)
        six << object(QStringLiteral("P%1").arg(i), QStringLiteral("COM%1").arg(i), "2");
    app.writeFile("config/history.json", historyFile(six));
    yvSVC_analysisJson model;
    QCOMPARE(names(model), QStringLiteral("P1@COM1/2 P2@COM2/2 P3@COM3/2 P4@COM4/2"));

    QVERIFY(model.addHistroyItem(entry("P2", "COM2", 2)));
    QCOMPARE(names(model), QStringLiteral("P2@COM2/2 P1@COM1/2 P3@COM3/2 P4@COM4/2"));
    yvSVC_analysisJson reread;
    QCOMPARE(names(reread), names(model));
}

void TestHistory::numbersAreDecimalStrings()
{
    testsupport::TempAppFolder app;
    app.writeFile("config/history.json", R"J({"histroyList": [
        {"productName": "A", "portVID": 4429, "portPID": "4429", "portType": "12a", "openTime": "4294967295",
         "productType": "4294967296", "compoistType": " 2"},
        "not an object"]})J");
    yvSVC_analysisJson model;
    QVector<HistroyItem *> list;
    model.getHistroyList(list);
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[0]->portVID, 0u); // a JSON number is not a decimal string
    QCOMPARE(list[0]->portPID, 4429u);
    QCOMPARE(list[0]->portType, 0u);
    QCOMPARE(list[0]->openTime, 4294967295u);
    QCOMPARE(list[0]->productType, 0u); // beyond 32 bits
    QCOMPARE(list[0]->compoistType, 0u);
    QVERIFY(list[1]->productName.isEmpty()); // still an entry
}

void TestHistory::addKeepsFourNewestFirst()
{
    testsupport::TempAppFolder app;
    QDir().mkpath(app.app() + "/config");
    yvSVC_analysisJson model;
    for (const char *p : {"A", "B", "C", "D"})
        QVERIFY(model.addHistroyItem(entry(p, "hid1", 1)));
    QCOMPARE(names(model), QStringLiteral("D@hid1/1 C@hid1/1 B@hid1/1 A@hid1/1"));

    // A fifth product drops the oldest.
    QVERIFY(model.addHistroyItem(entry("E", "hid1", 1)));
    QCOMPARE(names(model), QStringLiteral("E@hid1/1 D@hid1/1 C@hid1/1 B@hid1/1"));

    // The third entry again on the same port: refreshed and moved to the front.
    QVERIFY(model.addHistroyItem(entry("C", "hid1", 3, 99)));
    QCOMPARE(names(model), QStringLiteral("C@hid1/3 E@hid1/1 D@hid1/1 B@hid1/1"));
    QVector<HistroyItem *> list;
    model.getHistroyList(list);
    QCOMPARE(list[0]->openTime, 99u);

    // Another unit of the product on another port is another entry.
    HistroyItem otherUnit = entry("C", "hid2", 1);
    otherUnit.deviceID = "{other unit}";
    QVERIFY(model.addHistroyItem(otherUnit));
    QCOMPARE(names(model), QStringLiteral("C@hid2/1 C@hid1/3 E@hid1/1 D@hid1/1"));

    // Offline: matched by port type 100 whatever the port name.
    QVERIFY(model.addHistroyItem(entry("D", "", 100)));
    QCOMPARE(names(model), QStringLiteral("D@/100 C@hid2/1 C@hid1/3 E@hid1/1"));
    QVERIFY(model.addHistroyItem(entry("D", "ignored", 100, 5)));
    QCOMPARE(names(model), QStringLiteral("D@ignored/100 C@hid2/1 C@hid1/3 E@hid1/1"));
}

void TestHistory::removeByProductAndPort_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("portType");
    QTest::addColumn<QString>("remaining");
    QTest::addColumn<bool>("written");

    // The list holds an online and then an offline entry of X, and Y.
    QTest::newRow("offline key takes the offline entry") << "X"
                                                         << "" << 100 << "X@COM1/2 Y@COM2/2" << true;
    QTest::newRow("offline key, any port name") << "X"
                                                << "COM1" << 100 << "X@COM1/2 Y@COM2/2" << true;
    QTest::newRow("online key by port name") << "X"
                                             << "COM1" << 3 << "X@/100 Y@COM2/2" << true;
    QTest::newRow("no match writes nothing") << "Y"
                                             << "COM1" << 2 << "X@COM1/2 X@/100 Y@COM2/2" << false;
    QTest::newRow("offline key without offline entry") << "Y"
                                                       << "" << 100 << "X@COM1/2 X@/100 Y@COM2/2" << false;
}

void TestHistory::removeByProductAndPort()
{
    QFETCH(QString, product);
    QFETCH(QString, port);
    QFETCH(int, portType);
    QFETCH(QString, remaining);
    QFETCH(bool, written);
    testsupport::TempAppFolder app;
    app.writeFile("config/history.json",
                  historyFile({object("X", "COM1", "2"), object("X", "", "100"), object("Y", "COM2", "2")}));
    yvSVC_analysisJson model;
    // Without the file on disk, a save shows up as a new file.
    QVERIFY(QFile::remove(yvSVC_analysisJson::historyFilePath()));

    HistroyKey key;
    key.productName = product;
    key.portName = port;
    key.portType = uint32_t(portType);
    model.deleteHistroyItem(key);
    QCOMPARE(names(model), remaining);
    QCOMPARE(QFile::exists(yvSVC_analysisJson::historyFilePath()), written);
}

// A record removes the entry equal to it in every field and no other: a
// keyed unit and a unit without a serial number opened on one node each
// keep their entry when the other's goes; a record that differs in one
// field removes nothing and writes nothing.
void TestHistory::removeTakesExactlyTheRecordsEntry()
{
    testsupport::TempAppFolder app;
    QDir().mkpath(app.app() + "/config");
    yvSVC_analysisJson model;
    HistroyItem keyed = entry("P", "/dev/hidraw5", 3, 100);
    keyed.deviceID = "HRN-C-0003";
    HistroyItem plain = entry("P", "/dev/hidraw5", 3, 200);
    plain.deviceID.clear();
    QVERIFY(model.addHistroyItem(keyed));
    QVERIFY(model.addHistroyItem(plain));
    QCOMPARE(serials(model), QStringList({"", "HRN-C-0003"}));

    QVERIFY(QFile::remove(yvSVC_analysisJson::historyFilePath()));
    for (HistroyItem other : {keyed, plain}) {
        other.openTime += 1;
        model.deleteHistroyItem(other);
    }
    QCOMPARE(serials(model), QStringList({"", "HRN-C-0003"}));
    QVERIFY(!QFile::exists(yvSVC_analysisJson::historyFilePath()));

    model.deleteHistroyItem(keyed);
    QCOMPARE(serials(model), QStringList({""}));
    QCOMPARE(serials(yvSVC_analysisJson()), QStringList({""})); // so the file holds it
    QVERIFY(model.addHistroyItem(keyed));
    model.deleteHistroyItem(plain);
    QCOMPARE(serials(yvSVC_analysisJson()), QStringList({"HRN-C-0003"}));
}

// The matching rule for a device entry: an entry of a HID device with a
// serial number by VID, PID and serial number wherever the kernel put the
// device, and by nothing else; a HID unit with a serial number by such an
// entry only; other entries (a COM port, a unit without a serial number on
// the node of an entry without one) by port.
void TestHistory::hidEntryFollowsSerialNumber_data()
{
    QTest::addColumn<QString>("entryPort");
    QTest::addColumn<int>("entryType");
    QTest::addColumn<QString>("entrySerial");
    QTest::addColumn<QString>("itemPort");
    QTest::addColumn<int>("itemType");
    QTest::addColumn<QString>("itemSerial");
    QTest::addColumn<int>("itemPid");
    QTest::addColumn<bool>("same");
    const int pid = 0x4D85;
    QTest::newRow("HID re-plugged on another node") << "/dev/hidraw3" << 3 << "S1" << "/dev/hidraw6" << 3 << "S1" << pid << true;
    QTest::newRow("DEV entry, POS item of one device") << "/dev/hidraw3" << 1 << "S1" << "/dev/hidraw6" << 3 << "S1" << pid << true;
    QTest::newRow("another unit on the old node") << "/dev/hidraw3" << 3 << "S1" << "/dev/hidraw3" << 3 << "S2" << pid << false;
    QTest::newRow("another PID, same serial") << "/dev/hidraw3" << 3 << "S1" << "/dev/hidraw6" << 3 << "S1" << 0x4D86 << false;
    QTest::newRow("keyed unit on the node of an entry without serial")
        << "/dev/hidraw3" << 3 << ""
        << "/dev/hidraw3" << 3 << "S1" << pid << false;
    QTest::newRow("keyed unit on a placeholder entry's node") << "/dev/hidraw3" << 3 << "00000000"
                                                              << "/dev/hidraw3" << 3 << "S1" << pid << false;
    QTest::newRow("entry of an older build, other node") << "/dev/hidraw3" << 3 << "" << "/dev/hidraw6" << 3 << "S1" << pid << false;
    QTest::newRow("unit without serial on a keyed entry's node") << "/dev/hidraw3" << 3 << "S1" << "/dev/hidraw3" << 3 << "" << pid << false;
    QTest::newRow("placeholder serial on a keyed entry's node") << "/dev/hidraw3" << 3 << "S1" << "/dev/hidraw3" << 3 << "00000000" << pid << false;
    QTest::newRow("no serial on either side: the node") << "/dev/hidraw3" << 3 << "" << "/dev/hidraw3" << 3 << "" << pid << true;
    QTest::newRow("placeholder serial is none") << "/dev/hidraw3" << 3 << "00000000" << "/dev/hidraw6" << 3 << "00000000" << pid << false;
    QTest::newRow("placeholder entry, same node") << "/dev/hidraw3" << 3 << "00000000" << "/dev/hidraw3" << 3 << "" << pid << true;
    QTest::newRow("COM ports by name") << "USB0" << 2 << "S1" << "USB1" << 2 << "S1" << pid << false;
    QTest::newRow("a COM entry is not a HID device") << "USB0" << 2 << "S1" << "/dev/hidraw6" << 3 << "S1" << pid << false;
}

void TestHistory::hidEntryFollowsSerialNumber()
{
    QFETCH(QString, entryPort);
    QFETCH(int, entryType);
    QFETCH(QString, entrySerial);
    QFETCH(QString, itemPort);
    QFETCH(int, itemType);
    QFETCH(QString, itemSerial);
    QFETCH(int, itemPid);
    QFETCH(bool, same);
    HistroyItem stored = entry("P", entryPort, uint32_t(entryType));
    stored.deviceID = entrySerial;
    HistroyItem opened = entry("P", itemPort, uint32_t(itemType));
    opened.deviceID = itemSerial;
    opened.portPID = uint32_t(itemPid);
    QCOMPARE(yvSVC_sameHistroyEntry(stored, opened), same);
    HistroyItem otherProduct = opened;
    otherProduct.productName = "Q";
    QVERIFY(!yvSVC_sameHistroyEntry(stored, otherProduct));
}

// A file of an older build (no serial numbers, one entry per node) loads;
// the device, opened again with its serial number on another unit's old
// node, refreshes its own entry and leaves the entry without a serial
// number to the unit that may come back there; the file written keeps the
// ten keys of every entry, the serial number in deviceID, as an older build
// reads it.
void TestHistory::oneEntryPerDevice()
{
    testsupport::TempAppFolder app;
    app.writeFile("config/history.json",
                  historyFile({object("P", "/dev/hidraw5", "3"), object("Q", "COM1", "2"),
                               QStringLiteral(R"({"productName": "P", "portName": "/dev/hidraw3", "portType": "3",
                                  "portPID": "19845", "portVID": "4429", "deviceID": "S1", "openTime": "5"})")}));
    yvSVC_analysisJson model;
    QCOMPARE(names(model), QStringLiteral("P@/dev/hidraw5/3 Q@COM1/2 P@/dev/hidraw3/3"));
    // S1 comes back on hidraw5: its own entry is refreshed and moves to
    // the front; the older build's entry of that node stays.
    HistroyItem s1 = entry("P", "/dev/hidraw5", 3, 1761755483);
    s1.deviceID = "S1";
    QVERIFY(model.addHistroyItem(s1));
    QCOMPARE(names(model), QStringLiteral("P@/dev/hidraw5/3 P@/dev/hidraw5/3 Q@COM1/2"));

    const QString expected = QStringLiteral(R"J({"histroyList": [
        {"productName": "P", "portName": "/dev/hidraw5", "portType": "3", "portPID": "19845", "portVID": "4429",
         "platform": "P1", "deviceID": "S1", "openTime": "1761755483", "productType": "1", "compoistType": "0"},
        {"productName": "P", "portName": "/dev/hidraw5", "portType": "3", "portPID": "0", "portVID": "0",
         "platform": "", "deviceID": "", "openTime": "7", "productType": "0", "compoistType": "0"},
        {"productName": "Q", "portName": "COM1", "portType": "2", "portPID": "0", "portVID": "0",
         "platform": "", "deviceID": "", "openTime": "7", "productType": "0", "compoistType": "0"}]})J");
    const QString mismatch =
        modeltest::pythonJsonMismatch(yvSVC_analysisJson::historyFilePath(), expected.toUtf8());
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

    // Removing with the device's record takes its entry and leaves the
    // other unit's of the same node; a record of another node is none.
    HistroyItem elsewhere = s1;
    elsewhere.portName = "/dev/hidraw9";
    model.deleteHistroyItem(elsewhere);
    QCOMPARE(names(model), QStringLiteral("P@/dev/hidraw5/3 P@/dev/hidraw5/3 Q@COM1/2"));
    model.deleteHistroyItem(s1);
    QCOMPARE(names(model), QStringLiteral("P@/dev/hidraw5/3 Q@COM1/2"));
    QVector<HistroyItem *> left;
    model.getHistroyList(left);
    QVERIFY(left.first()->deviceID.isEmpty());
}

// A unit without a serial number opened on the node a unit with one used
// gets an entry of its own, which it keeps by that node; the keyed entry
// stays. A key (product and port) removes either.
void TestHistory::unitWithoutSerialOnAKeyedNode()
{
    testsupport::TempAppFolder app;
    app.writeFile("config/history.json",
                  historyFile({QStringLiteral(R"({"productName": "P", "portName": "/dev/hidraw5", "portType": "3",
                                  "portPID": "19845", "portVID": "4429", "deviceID": "S1", "openTime": "5"})"),
                               object("Q", "COM1", "2")}));
    yvSVC_analysisJson model;
    HistroyItem plain = entry("P", "/dev/hidraw5", 3, 1761755483);
    plain.deviceID.clear();
    QVERIFY(model.addHistroyItem(plain));
    QCOMPARE(names(model), QStringLiteral("P@/dev/hidraw5/3 P@/dev/hidraw5/3 Q@COM1/2"));
    QVERIFY(model.addHistroyItem(plain));
    QCOMPARE(names(model), QStringLiteral("P@/dev/hidraw5/3 P@/dev/hidraw5/3 Q@COM1/2"));
    // So the file holds it.
    QCOMPARE(serials(yvSVC_analysisJson()), QStringList({"", "S1", ""}));

    HistroyKey key;
    key.productName = "P";
    key.portName = "/dev/hidraw5";
    key.portType = 3;
    model.deleteHistroyItem(key);
    model.deleteHistroyItem(key);
    QCOMPARE(names(model), QStringLiteral("Q@COM1/2"));
}

void TestHistory::writtenFileReadByPython()
{
    testsupport::TempAppFolder app;
    QDir().mkpath(app.app() + "/config");
    yvSVC_analysisJson model;
    HistroyItem a = entry("Alpha", "/dev/hidraw3", 1, 1761755483);
    a.compoistType = 2;
    QVERIFY(model.addHistroyItem(a));
    for (const char *p : {"B", "C", "D", "E"})
        QVERIFY(model.addHistroyItem(entry(p, "", 100, 10)));

    const QString expected =
        QStringLiteral(R"J({"histroyList": [%1, %2, %3, %4]})J")
            .arg(QStringLiteral(R"J({"productName": "E", "portName": "", "portType": "100",
        "portPID": "19845", "portVID": "4429", "platform": "P1", "deviceID": "{id-E}", "openTime": "10",
        "productType": "1", "compoistType": "0"})J"),
                 QStringLiteral(R"J({"productName": "D", "portName": "", "portType": "100",
        "portPID": "19845", "portVID": "4429", "platform": "P1", "deviceID": "{id-D}", "openTime": "10",
        "productType": "1", "compoistType": "0"})J"),
                 QStringLiteral(R"J({"productName": "C", "portName": "", "portType": "100",
        "portPID": "19845", "portVID": "4429", "platform": "P1", "deviceID": "{id-C}", "openTime": "10",
        "productType": "1", "compoistType": "0"})J"),
                 QStringLiteral(R"J({"productName": "B", "portName": "", "portType": "100",
        "portPID": "19845", "portVID": "4429", "platform": "P1", "deviceID": "{id-B}", "openTime": "10",
        "productType": "1", "compoistType": "0"})J"));
    const QString mismatch =
        modeltest::pythonJsonMismatch(yvSVC_analysisJson::historyFilePath(), expected.toUtf8());
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

    // One online entry with every field set, as the next start reads it.
    QVERIFY(model.addHistroyItem(a));
    yvSVC_analysisJson reread;
    QVector<HistroyItem *> list;
    reread.getHistroyList(list);
    QCOMPARE(list.size(), 4);
    QCOMPARE(list[0]->portName, QStringLiteral("/dev/hidraw3"));
    QCOMPARE(list[0]->portVID, 0x114Du);
    QCOMPARE(list[0]->openTime, 1761755483u);
    QCOMPARE(list[0]->compoistType, 2u);
    // Only the history file is in the folder: the save left no temporary file.
    QCOMPARE(QDir(app.app() + "/config").entryList(QDir::Files | QDir::Hidden), QStringList{"history.json"});
}

void TestHistory::unwritableFolder()
{
    testsupport::TempAppFolder app; // no config folder: the history creates none
    yvSVC_analysisJson model;
    QVERIFY(!model.addHistroyItem(entry("A", "COM1", 2)));
    QCOMPARE(names(model), QStringLiteral("A@COM1/2")); // kept in memory
    QVERIFY(!QFile::exists(yvSVC_analysisJson::historyFilePath()));
}

QTEST_GUILESS_MAIN(TestHistory)
#include "test_history.moc"
