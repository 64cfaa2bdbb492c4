// The history of opened products: reading history.json, the at-most-four,
// newest-first rules of adding, removing with the same matching rule, and
// the written file as Python's json reads it.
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
    void removeUsesTheAddingRule_data();
    void removeUsesTheAddingRule();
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

    // The same product on another port is another entry.
    QVERIFY(model.addHistroyItem(entry("C", "hid2", 1)));
    QCOMPARE(names(model), QStringLiteral("C@hid2/1 C@hid1/3 E@hid1/1 D@hid1/1"));

    // Offline: matched by port type 100 whatever the port name.
    QVERIFY(model.addHistroyItem(entry("D", "", 100)));
    QCOMPARE(names(model), QStringLiteral("D@/100 C@hid2/1 C@hid1/3 E@hid1/1"));
    QVERIFY(model.addHistroyItem(entry("D", "ignored", 100, 5)));
    QCOMPARE(names(model), QStringLiteral("D@ignored/100 C@hid2/1 C@hid1/3 E@hid1/1"));
}

void TestHistory::removeUsesTheAddingRule_data()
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

void TestHistory::removeUsesTheAddingRule()
{
    QFETCH(QString, product);
    QFETCH(QString, port);
    QFETCH(int, portType);
    QFETCH(QString, remaining);
    QFETCH(bool, written);
    // Both forms of the call, the key and the whole record.
    for (int form = 0; form < 2; ++form) {
        testsupport::TempAppFolder app;
        app.writeFile("config/history.json", historyFile({object("X", "COM1", "2"), object("X", "", "100"),
                                                          object("Y", "COM2", "2")}));
        yvSVC_analysisJson model;
        // Without the file on disk, a save shows up as a new file.
        QVERIFY(QFile::remove(yvSVC_analysisJson::historyFilePath()));

        if (form == 0) {
            HistroyKey key;
            key.productName = product;
            key.portName = port;
            key.portType = uint32_t(portType);
            model.deleteHistroyItem(key);
        } else {
            model.deleteHistroyItem(entry(product, port, uint32_t(portType)));
        }
        QCOMPARE(names(model), remaining);
        QCOMPARE(QFile::exists(yvSVC_analysisJson::historyFilePath()), written);
    }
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
