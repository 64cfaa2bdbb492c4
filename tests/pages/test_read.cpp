// The read windows end to end against the scanner simulator, opened as the
// device page opens them: the shipped products of each protocol kind read
// into their item trees (every device value then equals what the simulated
// device keeps), the exact request bytes in the device's log, the progress,
// and the windows' closing.
#include "pagetest.h"

#include "device/command_codes.h"
#include "itembuilders.h"
#include "testsupport.h"

#include <QLabel>
#include <QProgressBar>
#include <QtTest>

#include <memory>

using namespace pagetest;
using namespace testsupport;
using enginetest::stx;

class TestRead : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void shippedProducts_data();
    void shippedProducts();
    void requestBytes_data();
    void requestBytes();
    void progressOfALongRead();
    void withoutEngine();
    void userClosesMidRead();

private:
    QString nextId() { return QString("dev%1").arg(++m_count); }
    ScannerSim m_sim;
    std::unique_ptr<pagetest::SlowDevice> m_slow;
    int m_count = 0;
};

void TestRead::initTestCase()
{
    quietOffscreenNotes();
    QVERIFY2(ScannerSim::fakeHidLoaded(), "LD_LIBRARY_PATH does not lead to the fake hidapi library");
    QVERIFY2(m_sim.start(), qPrintable(m_sim.error()));
    // The device's answers have four times the product's time-outs: only
    // a device that does not answer meets them on a busy machine.
    m_slow.reset(new pagetest::SlowDevice(4));
}

void TestRead::cleanupTestCase()
{
    m_slow.reset();
}

void TestRead::shippedProducts_data()
{
    shippedProductRows();
}

void TestRead::shippedProducts()
{
    QFETCH(QString, family);
    QFETCH(QString, port);
    QFETCH(QString, persona);
    QFETCH(int, kind);
    QFETCH(bool, remote);

    // The device keeps values other than the descriptions' defaults, so a
    // value that was not read shows.
    const QString id = nextId();
    ShippedProduct product = openShippedProduct(m_sim, id, family, port, persona, remote);
    ProductTrees &trees = product.trees;
    Device &device = product.device;
    QVERIFY(device.engine);

    QWidget page;
    {
        ReadRun run(kind, &trees.main->groups, device.engine.get(), &page);
        QVERIFY(run.waitClosed());
        QCOMPARE(run.closed, 1);
    }
    QStringList diff = differencesFromStore(trees.main->groups, deviceStore(m_sim, id), kind == 1);
    QVERIFY2(diff.isEmpty(), qPrintable(diff.join("\n")));
    // Every query of an STX/ETX read names its item.
    if (kind == kProtocolStx)
        QVERIFY(!m_sim.phases(id).contains("stx:?"));
    if (remote) {
        // The remote speaks STX/ETX through the dongle: the page's second
        // window reads it.
        ReadRun run(kProtocolStx, &trees.remote->groups, device.engine.get(), &page);
        QVERIFY(run.waitClosed());
        diff = differencesFromStore(trees.remote->groups, deviceStore(m_sim, id, true), false);
        QVERIFY2(diff.isEmpty(), qPrintable(diff.join("\n")));
        QVERIFY(m_sim.phases(id).contains("remote:stx:72243?"));
        QVERIFY(!m_sim.phases(id).contains("remote:stx:?"));
    }
    // Every item that was read is a device value, none changed.
    readplan::TreePosition p;
    while (const _sDeviceConfigItemInfo *item = readplan::currentItem(trees.main->groups, p)) {
        readplan::advance(p);
        QVERIFY2(!item->changed, qPrintable(item->name));
        if (item->kind <= SELT && item->kind != SELT_ONE_CHAR && item->read)
            QVERIFY2(!item->deviceValueUnknown, qPrintable(item->name));
    }

    // Read again (after reopening the port or a restore) with edits the
    // user has not written: every other ordinary item's edit is the value
    // the device keeps, the rest differ. An edit the device does not hold
    // stays changed with its value; the others are no longer changed.
    QHash<const _sDeviceConfigItemInfo *, bool> pending; // item -> its edit differs from the device's value
    p = readplan::TreePosition();
    while (_sDeviceConfigItemInfo *item = readplan::currentItem(trees.main->groups, p)) {
        readplan::advance(p);
        if (item->kind > SELT || item->kind == SELT_ONE_CHAR || item->deviceValueUnknown)
            continue;
        const bool differs = pending.size() % 2 == 0;
        const ConfigItemValue edit = differs ? otherValue(*item, 2) : item->deviceValue;
        if (differs && sameValue(*item, edit, item->deviceValue))
            continue;
        setNewValue(item, edit);
        pending.insert(item, differs);
    }
    QVERIFY(pending.size() > 4);
    {
        ReadRun run(kind, &trees.main->groups, device.engine.get(), &page);
        QVERIFY(run.waitClosed());
    }
    for (auto it = pending.constBegin(); it != pending.constEnd(); ++it) {
        QVERIFY2(bool(it.key()->changed) == it.value(), qPrintable(it.key()->name));
        if (it.value())
            QVERIFY2(sameValue(*it.key(), it.key()->newValue, otherValue(*it.key(), 2)), qPrintable(it.key()->name));
    }
}

void TestRead::requestBytes_data()
{
    QTest::addColumn<int>("kind");
    // One letter per item (r RADIO, c EDIT_CHAR, n EDIT_NUM up to 65535, N
    // EDIT_NUM without maximum); "-" after an item clears its read flag.
    QTest::addColumn<QString>("recipe");
    QTest::addColumn<QByteArray>("expected");

    // The simulated scanner reports programming mode at once.
    const QByteArray enterStx = stx("72243?");
    const QByteArray enterFrame = enginetest::enterFrame();
    auto q = [](const char *code) { return enginetest::readFrame(code); };
    QTest::newRow("text: six switches, then the seventh")
        << 1 << "rrrrrrr"
        << QByteArray("SETENTER{YV:IT0001?,IT0002?,IT0003?,IT0004?,IT0005?,IT0006?}{YV:IT0007?}");
    QTest::newRow("text: one text per request")
        << 1 << "cc" << QByteArray("SETENTER{YV:IT0001?}{YV:IT0002?}");
    QTest::newRow("text: numbers add 12 with a maximum, 17 without")
        << 1 << "nnnnNNN"
        << QByteArray("SETENTER{YV:IT0001?,IT0002?,IT0003?,IT0004?}{YV:IT0005?,IT0006?}{YV:IT0007?}");
    QTest::newRow("text: a switch with numbers")
        << 1 << "nnnrNN" << QByteArray("SETENTER{YV:IT0001?,IT0002?,IT0003?,IT0004?}{YV:IT0005?,IT0006?}");
    QTest::newRow("text: items that are not read are asked for too")
        << 1 << "rr-r" << QByteArray("SETENTER{YV:IT0001?,IT0002?,IT0003?}");
    // No query without a code follows the last readable item.
    QTest::newRow("stx: one query per readable item, nothing after the last")
        << 2 << "rr-rr-" << enterStx + stx("IT001?") + stx("IT003?");
    QTest::newRow("stx: nothing readable") << 2 << "r-r-" << enterStx;
    QTest::newRow("frame: one query frame per readable item, nothing after the last")
        << 4 << "r-rrr-" << enterFrame + q("IT02") + q("IT03");
    QTest::newRow("frame: nothing readable") << 4 << "r-r-" << enterFrame;
}

void TestRead::requestBytes()
{
    QFETCH(int, kind);
    QFETCH(QString, recipe);
    QFETCH(QByteArray, expected);

    // Codes the device does not know: it refuses each, and the requests go
    // on to the end.
    const int codeLength = kind == 1 ? 6 : kind == 2 ? 5 : 4;
    ItemTree tree;
    int number = 0;
    for (int i = 0; i < recipe.size(); ++i) {
        const QChar c = recipe.at(i);
        if (c == '-')
            continue; // marks the item before as not read
        ++number;
        ItemPtr item = c == 'c' ? items::text("t", "x") : c == 'r' ? items::radio("r", true)
                     : items::number("n", 1, 0, c == 'n' ? 65535 : 0);
        item->cmd = QString("IT%1").arg(number, codeLength - 2, 10, QChar('0'));
        yvCmd_codeFromText(item->cmd.toLatin1().constData(), item->cmd.size(), &item->code);
        item->read = !(i + 1 < recipe.size() && recipe.at(i + 1) == '-');
        tree.add("G", QString("S%1").arg(number / 3), std::move(item));
    }
    const QString id = nextId();
    Device device = openDevice(m_sim, id, "pty", kind == 1 ? "text" : kind == 2 ? "stx" : "dongle");
    QVERIFY(device.engine);
    QWidget page;
    ReadRun run(kind, &tree.groups(), device.engine.get(), &page);
    QVERIFY(run.waitClosed());
    QCOMPARE(m_sim.received(id), expected);
}

void TestRead::progressOfALongRead()
{
    // 120 switches: 20 batches of six; the bar shows done x 100 / 120 after
    // each answer and the window closes after the last, without 100.
    ItemTree tree;
    for (int i = 1; i <= 120; ++i) {
        ItemPtr item = items::radio("r", false);
        item->cmd = QString("BM%1").arg(i, 4, 10, QChar('0'));
        yvCmd_codeFromText(item->cmd.toLatin1().constData(), 6, &item->code);
        tree.add("G", "S", std::move(item));
    }
    QJsonObject values;
    for (int i = 1; i <= 120; ++i)
        values.insert(QString("BM%1").arg(i, 4, 10, QChar('0')), i % 2);
    const QString id = nextId();
    Device device = openDevice(m_sim, id, "pty", "text", {{"values", values}, {"family", ""}});
    QVERIFY(device.engine);
    QWidget page;
    ReadRun run(kProtocolText, &tree.groups(), device.engine.get(), &page, false);
    QList<int> shown;
    connect(run.window->progressBar(), &QProgressBar::valueChanged, [&](int v) { shown << v; });
    run.window->slot_readConfigStart();
    QVERIFY(run.waitClosed());
    QList<int> expected;
    for (int done = 6; done < 120; done += 6)
        expected << done * 100 / 120;
    QCOMPARE(shown, expected);
    const QVector<_sDeviceConfigItemInfo *> all = tree.items();
    for (int i = 0; i < all.size(); ++i)
        QCOMPARE(int(all[i]->deviceValue.on), (i + 1) % 2);
}

void TestRead::withoutEngine()
{
    // The window closes from the event loop, so the opener that connected
    // after constructing it still hears of it.
    ItemTree tree;
    tree.add("G", "S", items::radio("r", true));
    for (int kind : {1, 2, 4}) {
        QWidget page;
        ReadRun run(kind, &tree.groups(), nullptr, &page);
        QCOMPARE(run.closed, 0);
        QVERIFY(run.waitClosed());
        QCOMPARE(run.closed, 1);
    }
}

void TestRead::userClosesMidRead()
{
    // The user closes the window after the first answer: the rest stays
    // unread, the window announces its closing once and is gone; a result
    // still on its way reaches nobody.
    ProductTrees trees = productTrees("heron");
    const QString id = nextId();
    Device device = openDevice(m_sim, id, "pty", "stx", {{"values", otherDeviceValues(trees.main->groups, 1)}});
    QVERIFY(device.engine);
    m_sim.fault(id, {{"kind", "delay"}, {"phase", "stx:30B2A?"}, {"delay_ms", 300}});
    QWidget page;
    ReadRun run(kProtocolStx, &trees.main->groups, device.engine.get(), &page);
    QVERIFY(waitFor([&] { return m_sim.phases(id).contains("stx:30B2A?"); }));
    QVERIFY(run.window && run.window->received() >= 1);
    run.window->close();
    QCOMPARE(run.closed, 1);
    QVERIFY(run.waitClosed());
    const int requests = m_sim.phases(id).size();
    QTest::qWait(400);
    QCOMPARE(m_sim.phases(id).size(), requests);
    QVERIFY(!differencesFromStore(trees.main->groups, deviceStore(m_sim, id), false).isEmpty());
}

QTEST_MAIN(TestRead)
#include "test_read.moc"
