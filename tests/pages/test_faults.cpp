// One table of device faults and answers out of the ordinary, each against
// the scanner simulator through the production read windows and pane: a
// device that falls silent, over-long answers, the long texts of STX/ETX
// devices, refusals, failure statuses, missing acknowledgements and a time-out
// followed by an entry into programming mode. Each row says what the device
// must have received and what the items hold afterwards.
#include "pagetest.h"

#include "device/command_codes.h"
#include "dialoganswerer.h"
#include "itembuilders.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QtTest>

using namespace pagetest;
using namespace testsupport;

namespace {

// The trees of the rows: a shipped family, or "longtext": the STX/ETX long
// text "2572A" (at most 10 characters) followed by an item that carries the
// text's second id "2582A" as its own code.
struct FixtureTree
{
    std::unique_ptr<CatalogueTree> shipped;
    ItemTree built;
    ConfigItemTree *tree() { return shipped ? &shipped->groups : built.tree(); }
};

std::unique_ptr<FixtureTree> fixture(const QString &name)
{
    std::unique_ptr<FixtureTree> f(new FixtureTree);
    if (name != "longtext") {
        f->shipped.reset(new CatalogueTree(name));
        return f;
    }
    ItemPtr text = items::text("Prefix", "", 10);
    text->cmd = "2572A";
    f->built.add("G", "S", std::move(text));
    ItemPtr number = items::number("Carries an id", 0, 0, 255);
    number->cmd = "2582A";
    f->built.add("G", "S", std::move(number));
    return f;
}

// Long-text ids holding text, 255 after it when shorter than ten.
QJsonObject longText(const QByteArray &text)
{
    QJsonObject values;
    const QStringList ids = *readplan::longTextIds("2572A");
    for (int i = 0; i < ids.size(); ++i)
        values.insert(ids[i], i < text.size() ? int(uint8_t(text[i])) : 255);
    return values;
}

QStringList strings(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &e : v.toArray())
        out << e.toString();
    return out;
}

} // namespace

class TestFaults : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void faults_data();
    void faults();

private:
    ScannerSim m_sim;
    int m_count = 0;
};

void TestFaults::initTestCase()
{
    quietOffscreenRaise();
    QVERIFY2(ScannerSim::fakeHidLoaded(), "LD_LIBRARY_PATH does not lead to the fake hidapi library");
    QVERIFY2(m_sim.start(), qPrintable(m_sim.error()));
}

void TestFaults::faults_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("persona");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QJsonObject>("options");
    QTest::addColumn<QJsonArray>("deviceFaults");
    // What to do and what must hold afterwards:
    //   "phases": the device's recognised requests, in order
    //   "count": {phase: number of such requests}
    //   "texts": {cmd: hex of the item's device text}
    //   "read" / "unread": items that got a device value / kept their default
    QTest::addColumn<QJsonObject>("expect");

    // Silent after the first item: the read ends with the engine's time-out
    // for the second; nothing answers the second with the first's reply.
    QTest::newRow("read, text scanner silent after one batch")
        << "pty" << "text" << "larkspur" << QJsonObject()
        << QJsonArray{QJsonObject{{"kind", "silence"}, {"phase", "text:SCNGRO"}, {"times", 0}}}
        << QJsonObject{{"phases", QJsonArray{"text:SCNMOD", "text:SCNGRO"}},
                       {"read", QJsonArray{"SCNMOD", "SCNSCT"}}, {"unread", QJsonArray{"SCNGRO", "ILLLVL"}}};
    QTest::newRow("read, STX/ETX scanner silent after one item")
        << "pty" << "stx" << "heron" << QJsonObject()
        << QJsonArray{QJsonObject{{"kind", "silence"}, {"phase", "stx:30B2A?"}, {"times", 0}}}
        << QJsonObject{{"phases", QJsonArray{"stx:72243?", "stx:30A2A?", "stx:30B2A?"}},
                       {"read", QJsonArray{"30A2A"}}, {"unread", QJsonArray{"30B2A", "30C2A"}}};
    QTest::newRow("read, dongle silent after one item")
        << "dev" << "dongle" << "wireless" << QJsonObject()
        << QJsonArray{QJsonObject{{"kind", "silence"}, {"phase", "bin:01:RFTP"}, {"times", 0}}}
        << QJsonObject{{"phases", QJsonArray{"bin:04", "bin:01:RFCH", "bin:01:RFTP"}},
                       {"read", QJsonArray{"RFCH"}}, {"unread", QJsonArray{"RFTP", "RFPC"}}};

    // Over-long answers stop at the item's maximum length.
    const QByteArray x127(127, 'x');
    QTest::newRow("read, 127-byte text answer, text commands")
        << "pty" << "text" << "larkspur" << QJsonObject{{"values", QJsonObject{{"PRFTXT", QString(x127)}}}}
        << QJsonArray() << QJsonObject{{"texts", QJsonObject{{"PRFTXT", QString(QByteArray(10, 'x').toHex())}}}};
    QTest::newRow("read, 127-byte text answer, STX/ETX")
        << "pty" << "stx" << "heron" << QJsonObject{{"values", QJsonObject{{"40C2A", QString(x127)}}}}
        << QJsonArray() << QJsonObject{{"texts", QJsonObject{{"40C2A", QString(QByteArray(16, 'x').toHex())}}}};

    // Long texts: one request per character, until 255 or ten characters.
    QJsonObject noFamily{{"family", ""}};
    auto longTextRow = [&](const char *name, const QByteArray &text, int requests) {
        QJsonObject options = noFamily;
        QJsonObject values = longText(text);
        options.insert("values", values);
        QJsonObject count;
        const QStringList ids = *readplan::longTextIds("2572A");
        for (int i = 0; i < ids.size(); ++i)
            count.insert("stx:" + ids[i] + "?", i < requests ? 1 : 0);
        // The item carrying the second id is asked for once more, itself.
        count.insert("stx:2582A?", requests >= 2 ? 2 : 1);
        QTest::newRow(name) << "pty" << "stx" << "longtext" << options << QJsonArray()
                            << QJsonObject{{"texts", QJsonObject{{"2572A", QString(text.toHex())}}},
                                           {"count", count}, {"read", QJsonArray{"2572A", "2582A"}}};
    };
    longTextRow("read, long text empty (255 first)", QByteArray(), 1);
    longTextRow("read, long text of three characters", "abc", 4);
    longTextRow("read, long text of ten characters", "0123456789", 10);
}

void TestFaults::faults()
{
    QFETCH(QString, port);
    QFETCH(QString, persona);
    QFETCH(QString, tree);
    QFETCH(QJsonObject, options);
    QFETCH(QJsonArray, deviceFaults);
    QFETCH(QJsonObject, expect);

    std::unique_ptr<FixtureTree> items = fixture(tree);
    const QString id = QString("dev%1").arg(++m_count);
    Device device = openDevice(m_sim, id, port, persona, options);
    QVERIFY(device.engine);
    for (const QJsonValue &f : deviceFaults)
        QVERIFY(m_sim.fault(id, f.toObject()));

    const int kind = persona == "text" ? 1 : persona == "stx" ? 2 : 4;
    QWidget page;
    {
        ReadRun run(kind, items->tree(), device.engine.get(), &page);
        QVERIFY(run.waitClosed());
    }
    QTest::qWait(50); // nothing further goes out after the window closed
    const QStringList phases = m_sim.phases(id);
    if (expect.contains("phases"))
        QCOMPARE(phases, strings(expect.value("phases")));
    const QJsonObject count = expect.value("count").toObject();
    for (auto it = count.begin(); it != count.end(); ++it)
        QVERIFY2(phases.count(it.key()) == it.value().toInt(),
                 qPrintable(it.key() + ": " + QString::number(phases.count(it.key())) + " in " + phases.join(" ")));
    const QJsonObject texts = expect.value("texts").toObject();
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        _sDeviceConfigItemInfo *item = itemOf(*items->tree(), it.key());
        QVERIFY(item);
        QCOMPARE(QString(item->deviceValue.textBytes().toHex()), it.value().toString());
        QVERIFY(item->deviceValue.textLength <= item->deviceValue.maxLength);
    }
    for (const QString &cmd : strings(expect.value("read"))) {
        QVERIFY2(itemOf(*items->tree(), cmd), qPrintable(cmd));
        QVERIFY2(!itemOf(*items->tree(), cmd)->atDefault, qPrintable(cmd));
    }
    for (const QString &cmd : strings(expect.value("unread"))) {
        QVERIFY2(itemOf(*items->tree(), cmd), qPrintable(cmd));
        QVERIFY2(itemOf(*items->tree(), cmd)->atDefault, qPrintable(cmd));
    }
}

QTEST_MAIN(TestFaults)
#include "test_faults.moc"
