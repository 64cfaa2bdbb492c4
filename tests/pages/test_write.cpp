// Writing changed parameters and the special sets, end to end: the shipped
// products of each protocol kind are read, given new values of every kind
// 0-5 they have (as the parameter editor stores them), written with the
// pane's button, and read again; the simulated device's value store is the
// oracle. The special sets are checked by the bytes the device received
// (frame CRCs from Python's binascii.crc_hqx), the result box per set kinds
// and answers, the re-read request and the device's store; the box of a
// restore one set refused, in the shipped translations.
#include "pagetest.h"

#include "core/translations.h"
#include "dialoganswerer.h"
#include "testsupport.h"

#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace pagetest;
using namespace testsupport;
using enginetest::stx;

namespace {

// Which values each protocol's write command carries (the rest are never
// sent, not even as their code alone): text commands every kind 0-5 but SELT_ONE_CHAR; STX/ETX
// RADIO, EDIT_NUM, SELT and the two long texts; frames RADIO, EDIT_NUM,
// EDIT_CHAR and SELT.
bool carried(int protocol, const _sDeviceConfigItemInfo &item)
{
    switch (protocol) {
    case 1:
        return item.kind <= SELT && item.kind != SELT_ONE_CHAR;
    case 2:
        return item.kind == RADIO || item.kind == EDIT_NUM || item.kind == SELT ||
               (item.kind == EDIT_CHAR && (item.cmd == "2572A" || item.cmd == "2672A"));
    default:
        return item.kind == RADIO || item.kind == EDIT_NUM || item.kind == EDIT_CHAR || item.kind == SELT;
    }
}

const char *const kWriteTitle = "Write device configuration";
const char *const kNotWritten = "These parameters were not written to the device and remain modified:";
const char *const kSentUnanswered = "These parameters were sent without an answer; what the device holds for them "
                                    "is not known until it is read again:";
const char *const kReadAgain = "Read the device configuration again?";

// The first count items of the kinds RADIO and EDIT_NUM, in tree order.
QVector<_sDeviceConfigItemInfo *> pickPlain(const ConfigItemTree &tree, int count)
{
    QVector<_sDeviceConfigItemInfo *> out;
    for (_sDeviceConfigItemInfo *item : allItems(tree))
        if ((item->kind == RADIO || item->kind == EDIT_NUM) && !item->cmd.isEmpty() && out.size() < count)
            out << item;
    return out;
}

// A heading of the write's box and the names under it.
QString listed(const QString &heading, const QVector<_sDeviceConfigItemInfo *> &items)
{
    QStringList lines{heading};
    for (const _sDeviceConfigItemInfo *item : items)
        lines << item->name;
    return lines.join('\n');
}

} // namespace

class TestWrite : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void writeShippedProducts_data();
    void writeShippedProducts();
    void nothingToWrite();
    void writtenRuleAndTemplateAreKept();
    void reopenNoteBelongsToOneWrite();
    void textReplyForms_data();
    void textReplyForms();
    void refusedValueStopsTheWrite_data();
    void refusedValueStopsTheWrite();
    void unpluggedDuringAWrite();
    void specialSets_data();
    void specialSets();
    void partlyRefusedRestoreTranslated_data();
    void partlyRefusedRestoreTranslated();

private:
    void read(int kind, ConfigItemTree *tree, yvSVC_protocolParser *engine);
    ScannerSim m_sim;
    std::unique_ptr<pagetest::SlowDevice> m_slow;
    int m_count = 0;
};

void TestWrite::initTestCase()
{
    quietOffscreenNotes();
    QVERIFY2(ScannerSim::fakeHidLoaded(), "LD_LIBRARY_PATH does not lead to the fake hidapi library");
    QVERIFY2(m_sim.start(), qPrintable(m_sim.error()));
    // The device's answers have four times the product's time-outs: only
    // a device that does not answer meets them on a busy machine.
    m_slow.reset(new pagetest::SlowDevice(4));
}

void TestWrite::cleanupTestCase()
{
    m_slow.reset();
}

void TestWrite::read(int kind, ConfigItemTree *tree, yvSVC_protocolParser *engine)
{
    QWidget page;
    ReadRun run(kind, tree, engine, &page);
    QVERIFY(run.waitClosed());
    RunModeRequest idle;
    engine->setRunMode(eRunMode_Terminal, &idle);
}

void TestWrite::writeShippedProducts_data()
{
    shippedProductRows();
}

void TestWrite::writeShippedProducts()
{
    QFETCH(QString, family);
    QFETCH(QString, port);
    QFETCH(QString, persona);
    QFETCH(int, kind);
    QFETCH(bool, remote);

    const QString id = QString("dev%1").arg(++m_count);
    ShippedProduct product = openShippedProduct(m_sim, id, family, port, persona, remote);
    ProductTrees &trees = product.trees;
    Device &device = product.device;
    QVERIFY(device.engine);
    read(kind, &trees.main->groups, device.engine.get());
    if (remote)
        read(kProtocolStx, &trees.remote->groups, device.engine.get());

    // New values of every kind 0-5, as the editor stores them; none for a
    // unit's identity (serial number), which a page never makes pending.
    struct Set
    {
        int protocol;
        ConfigItemTree *tree;
        bool remote;
    };
    QVector<Set> sets{{kind, &trees.main->groups, false}};
    if (remote)
        sets.append({kProtocolStx, &trees.remote->groups, true});
    QStringList notCarried;
    int changed = 0;
    for (const Set &set : sets) {
        for (_sDeviceConfigItemInfo *item : allItems(*set.tree)) {
            if (item->kind > SELT || isIdentityItem(*item))
                continue;
            setNewValue(item, otherValue(*item, 2));
            ++changed;
            if (!carried(set.protocol, *item))
                notCarried << item->name;
        }
    }
    QVERIFY(changed > 5);

    PaneRig rig(kind, &trees.main->groups, remote ? int(kProtocolStx) : 0, remote ? &trees.remote->groups : nullptr,
                device.engine.get());
    DialogAnswerer answerer;
    bool buttonsOffDuringBox = false;
    answerer.setOnShown([&](const ShownDialog &) { buttonsOffDuringBox = !rig.pane->writeButton()->isEnabled(); });
    answerer.answerMessage("OK");
    rig.pane->writeButton()->click();
    QVERIFY(waitFor([&] { return answerer.count() == 1 && !rig.pane->isBusy(); }, 30000));
    QVERIFY(buttonsOffDuringBox);
    QVERIFY(rig.pane->writeButton()->isEnabled());

    // The box: plain success only when every value went to the device;
    // otherwise the parameters that stay changed are named.
    const ShownDialog box = answerer.last();
    QCOMPARE(box.title, QString(kWriteTitle));
    QCOMPARE(box.buttons, QStringList{"OK"});
    const bool stxAcknowledged = kind == kProtocolStx || remote;
    if (notCarried.isEmpty()) {
        QCOMPARE(box.text, QString(stxAcknowledged ? "The device configuration has been successfully written. "
                                                     "Closing the software or the device page will take effect."
                                                   : "Successfully written device configuration."));
    } else {
        QVERIFY2(box.text.startsWith("These parameters were not written to the device and remain modified:"),
                 qPrintable(box.text));
        for (const QString &name : notCarried)
            QVERIFY2(box.text.contains("\n" + name), qPrintable(name));
    }
    QCOMPARE(rig.writeResults, QList<bool>{notCarried.isEmpty()});

    // Written values are device values now and no longer changed; the
    // others keep their flag and the value the device had.
    for (const Set &set : sets) {
        const QJsonObject store = deviceStore(m_sim, id, set.remote);
        const QStringList diff = differencesFromStore(*set.tree, store, set.protocol == kProtocolText);
        QVERIFY2(diff.isEmpty(), qPrintable(diff.join("\n")));
        for (_sDeviceConfigItemInfo *item : allItems(*set.tree)) {
            if (item->kind > SELT || isIdentityItem(*item))
                continue;
            const bool written = carried(set.protocol, *item);
            QVERIFY2(bool(item->changed) == !written, qPrintable(item->name));
            QVERIFY2(sameValue(*item, item->deviceValue, item->newValue) == written, qPrintable(item->name));
        }
    }

    // A second read, into fresh trees, returns what was written.
    ProductTrees again = productTrees(family, remote);
    read(kind, &again.main->groups, device.engine.get());
    if (remote)
        read(kProtocolStx, &again.remote->groups, device.engine.get());
    QVector<Set> readSets{{kind, &again.main->groups, false}};
    if (remote)
        readSets.append({kProtocolStx, &again.remote->groups, true});
    for (int s = 0; s < sets.size(); ++s) {
        for (_sDeviceConfigItemInfo *first : allItems(*sets[s].tree)) {
            if (first->kind > SELT || (sets[s].protocol != kProtocolText && !first->read))
                continue;
            const _sDeviceConfigItemInfo *second = itemOf(*readSets[s].tree, first->cmd);
            QVERIFY(second);
            QVERIFY2(sameValue(*first, second->deviceValue, first->deviceValue), qPrintable(first->name));
        }
    }
}

void TestWrite::nothingToWrite()
{
    ProductTrees trees = productTrees("larkspur");
    const QString id = QString("dev%1").arg(++m_count);
    Device device = openDevice(m_sim, id, "pty", "text");
    QVERIFY(device.engine);
    PaneRig rig(kProtocolText, &trees.main->groups, 0, nullptr, device.engine.get());
    DialogAnswerer answerer;
    answerer.answerMessage("OK");
    rig.pane->slot_WriteConfigClicked();
    QCOMPARE(answerer.count(), 1);
    QCOMPARE(answerer.last().title, QString(kWriteTitle));
    QCOMPARE(answerer.last().text,
             QString("Parameter settings have not been modified, no write operation is required."));
    QTest::qWait(100);
    QCOMPARE(m_sim.received(id), QByteArray());
    QVERIFY(rig.writeResults.isEmpty());
}

void TestWrite::writtenRuleAndTemplateAreKept()
{
    // A Heron's data-editing rule and OCR template, handed over by their
    // pages and written: the device answered the rules item with its empty
    // rules and the template item with no template; each written text then
    // stays as the item's kept answer, the text its page opens with.
    const QString id = QString("dev%1").arg(++m_count);
    ShippedProduct product = openShippedProduct(m_sim, id, "heron", "pos", "stx", false);
    QVERIFY(product.device.engine);
    ConfigItemTree &tree = product.trees.main->groups;
    read(kProtocolStx, &tree, product.device.engine.get());
    _sDeviceConfigItemInfo *rule = nullptr;
    _sDeviceConfigItemInfo *ocr = nullptr;
    for (_sDeviceConfigItemInfo *item : allItems(tree)) {
        if (item->kind == CUSTOMONE && !rule)
            rule = item;
        if (item->kind == CUSTOMTWO && !ocr)
            ocr = item;
    }
    QVERIFY(rule && ocr);
    QVERIFY(rule->rawReply && ocr->rawReply);
    QCOMPARE(QByteArray(rule->rawReply), QByteArray("^3^39999920|0|0|0"));
    QCOMPARE(ocr->rawReplyLength, 0u);
    rule->newValue.bytes = "^3^39999921990002D201A1";
    rule->changed = 1;
    ocr->newValue.bytes = "^3^399999139F2A1;^3^399999503011412";
    ocr->changed = 1;

    PaneRig rig(kProtocolStx, &tree, 0, nullptr, product.device.engine.get());
    DialogAnswerer answerer;
    answerer.answerMessage("OK");
    rig.pane->writeButton()->click();
    QVERIFY(waitFor([&] { return answerer.count() == 1 && !rig.pane->isBusy(); }, 30000));
    QCOMPARE(answerer.last().text, QString("The device configuration has been successfully written. "
                                           "Closing the software or the device page will take effect."));
    const QByteArray sent = m_sim.received(id);
    QVERIFY(sent.contains(stx("^3^39999921990002D201A1")));
    QVERIFY(sent.contains(stx("^3^399999139F2A1;") + stx("^3^399999503011412")));
    QVERIFY(!rule->changed && !ocr->changed);
    QVERIFY(rule->rawReply && ocr->rawReply);
    QCOMPARE(QByteArray(rule->rawReply), QByteArray("^3^39999920|990002D201A1|0|0"));
    QCOMPARE(QByteArray(ocr->rawReply), QByteArray("^3^399999503011412"));
    QVERIFY(!rule->deviceValueUnknown && !ocr->deviceValueUnknown);
}

void TestWrite::reopenNoteBelongsToOneWrite()
{
    // A write that times out after an STX/ETX step was acknowledged does not
    // hand its "takes effect after closing" note to the next write, which
    // sends frames only.
    const QString id = QString("dev%1").arg(++m_count);
    ShippedProduct product = openShippedProduct(m_sim, id, "wireless", "dev", "dongle", true);
    QVERIFY(product.device.engine);
    ConfigItemTree &dongle = product.trees.main->groups;
    ConfigItemTree &remote = product.trees.remote->groups;
    auto pick = [](const ConfigItemTree &tree, int count) {
        QVector<_sDeviceConfigItemInfo *> out;
        for (_sDeviceConfigItemInfo *item : allItems(tree))
            if ((item->kind == RADIO || item->kind == EDIT_NUM) && out.size() < count)
                out << item;
        return out;
    };
    const QVector<_sDeviceConfigItemInfo *> stxItems = pick(remote, 2);
    const QVector<_sDeviceConfigItemInfo *> frameItems = pick(dongle, 1);
    QCOMPARE(stxItems.size(), 2);
    QCOMPARE(frameItems.size(), 1);
    for (_sDeviceConfigItemInfo *item : stxItems)
        setNewValue(item, otherValue(*item, 2));
    QVERIFY(m_sim.fault(id, {{"kind", "silence"}, {"phase", "remote:stx:" + stxItems[1]->cmd + "*"}}));

    // Five seconds for each step: a busy machine's simulator answers within
    // them, and only a step nobody answers meets the time-out.
    ScopedIntervals intervals(pagetiming::kReadCloseMs, 5000);
    PaneRig rig(kProtocolBinary, &dongle, kProtocolStx, &remote, product.device.engine.get());
    DialogAnswerer answerer;
    answerer.answerMessage("No"); // no new read
    rig.pane->writeButton()->click();
    QVERIFY(waitFor([&] { return answerer.count() == 1 && !rig.pane->isBusy(); }));
    QCOMPARE(answerer.last().text, QStringList({"Writing device configuration timeout.",
                                                listed("These parameters were written to the device:", {stxItems[0]}),
                                                listed(kSentUnanswered, {stxItems[1]}),
                                                "The written parameters take effect after closing the "
                                                "software or the device page.",
                                                kReadAgain})
                                       .join("\n\n"));
    QVERIFY(sameValue(*stxItems[0], stxItems[0]->deviceValue, stxItems[0]->newValue));
    QVERIFY(!deviceValueKnown(*stxItems[1]));
    QCOMPARE(rig.writeResults, QList<bool>{false});

    // The user takes the remote's changes back and changes a dongle setting.
    for (_sDeviceConfigItemInfo *item : stxItems)
        item->changed = 0;
    setNewValue(frameItems[0], otherValue(*frameItems[0], 2));
    answerer.answerMessage("OK");
    rig.pane->writeButton()->click();
    QVERIFY(waitFor([&] { return answerer.count() == 2 && !rig.pane->isBusy(); }));
    QCOMPARE(answerer.last().text, QString("Successfully written device configuration."));
    QCOMPARE(rig.writeResults, (QList<bool>{false, true}));
    QVERIFY(!frameItems[0]->changed);
}

void TestWrite::textReplyForms_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("refused");
    QTest::newRow("\"!{A|\" form, taken (CODE!)") << "answer" << false;
    QTest::newRow("\"{YV:\" form, taken (code and value)") << "yv" << false;
    QTest::newRow("\"!{A|\" form, refused (CODE?)") << "answer" << true;
    QTest::newRow("\"{YV:\" form, refused (left out)") << "yv" << true;
}

void TestWrite::textReplyForms()
{
    // A text-command scanner confirms a write in either reply form: the
    // values it took become device values and are no longer changed; what
    // it refused stays changed with the new value, and the box names it.
    // Refused in the "{YV:" form, an item is left out of the answer: no
    // answer of its code says what the device holds, which is read again.
    QFETCH(QString, form);
    QFETCH(bool, refused);
    ProductTrees trees = productTrees("larkspur");
    const QString id = QString("dev%1").arg(++m_count);
    Device device = openDevice(m_sim, id, "pty", "text", {{"reply_form", form}});
    QVERIFY(device.engine);
    QVector<_sDeviceConfigItemInfo *> items;
    for (const char *code : {"SCNDUR", "ILLLVL", "BEPENA"}) // in tree order
        items << itemOf(trees.main->groups, code);
    QVERIFY(!items.contains(nullptr));
    QJsonObject before = deviceStore(m_sim, id);
    QVector<ConfigItemValue> oldDevice;
    // Values other than the device's (the descriptions' defaults), which
    // the page has read.
    for (_sDeviceConfigItemInfo *item : items) {
        deviceknowledge::settle(*item, deviceknowledge::Exchange::Read, deviceknowledge::Outcome::Answered);
        oldDevice << item->deviceValue;
        setNewValue(item, otherValue(*item, 1));
    }
    if (refused)
        QVERIFY(m_sim.fault(id, {{"kind", "nak"}}));

    PaneRig rig(kProtocolText, &trees.main->groups, 0, nullptr, device.engine.get());
    const bool leftOut = refused && form == "yv";
    DialogAnswerer answerer;
    answerer.answerMessage(leftOut ? "No" : "OK");
    rig.pane->writeButton()->click();
    QVERIFY(waitFor([&] { return answerer.count() == 1 && !rig.pane->isBusy(); }));
    QCOMPARE(answerer.last().text, leftOut   ? listed(kSentUnanswered, items) + "\n\n" + kReadAgain
                                   : refused ? listed(kNotWritten, items)
                                             : QString("Successfully written device configuration."));
    QCOMPARE(rig.writeResults, QList<bool>{!refused});
    const QJsonObject store = deviceStore(m_sim, id);
    for (int i = 0; i < items.size(); ++i) {
        _sDeviceConfigItemInfo *item = items[i];
        QCOMPARE(bool(item->changed), refused);
        QCOMPARE(deviceValueKnown(*item), !leftOut);
        QVERIFY2(sameValue(*item, item->newValue, otherValue(*item, 1)), qPrintable(item->name));
        QVERIFY2(sameValue(*item, item->deviceValue, refused ? oldDevice[i] : item->newValue), qPrintable(item->name));
        QVERIFY2((store.value(item->cmd) == before.value(item->cmd)) == refused, qPrintable(item->cmd));
    }
    QVERIFY(m_sim.received(id).startsWith("{YV:"));
}

void TestWrite::refusedValueStopsTheWrite_data()
{
    QTest::addColumn<QString>("persona");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("phase"); // of the refused write, "%1" the code
    QTest::newRow("STX/ETX scanner, NAK") << "stx" << "pty" << "heron" << 2 << "stx:%1*";
    QTest::newRow("dongle, failure status") << "dongle" << "dev" << "wireless" << 4 << "bin:02:%1";
}

void TestWrite::refusedValueStopsTheWrite()
{
    // The device refuses the second of three values: the write stops at
    // once (no time-out), the third is not sent, and the box says which was
    // refused and which were not sent; the first is written.
    QFETCH(QString, persona);
    QFETCH(QString, port);
    QFETCH(QString, family);
    QFETCH(int, kind);
    QFETCH(QString, phase);
    ProductTrees trees = productTrees(family);
    const QString id = QString("dev%1").arg(++m_count);
    Device device = openDevice(m_sim, id, port, persona);
    QVERIFY(device.engine);
    const QVector<_sDeviceConfigItemInfo *> items = pickPlain(trees.main->groups, 3);
    QCOMPARE(items.size(), 3);
    QVector<ConfigItemValue> oldDevice;
    for (_sDeviceConfigItemInfo *item : items) {
        oldDevice << item->deviceValue;
        setNewValue(item, otherValue(*item, 2));
    }
    QVERIFY(m_sim.fault(id, {{"kind", "nak"}, {"phase", phase.arg(items[1]->cmd.left(kind == 4 ? 4 : 5))}}));

    // A watchdog that would outlast the test's wait: only the refusal itself
    // may end the write.
    ScopedIntervals intervals(pagetiming::kReadCloseMs, 60000);
    PaneRig rig(kind, &trees.main->groups, 0, nullptr, device.engine.get());
    DialogAnswerer answerer;
    answerer.answerMessage("OK");
    rig.pane->writeButton()->click();
    QVERIFY(waitFor([&] { return answerer.count() == 1 && !rig.pane->isBusy(); }));
    QStringList parts{"The device refused this parameter and the write stopped:\n" + items[1]->name,
                      listed("These parameters were not sent:", {items[2]}), listed(kNotWritten, {items[1]})};
    if (kind == kProtocolStx)
        parts << "The written parameters take effect after closing the software or the device page.";
    QCOMPARE(answerer.last().text, parts.join("\n\n"));
    QCOMPARE(rig.writeResults, QList<bool>{false});
    QVERIFY(!items[0]->changed);
    QVERIFY(sameValue(*items[0], items[0]->deviceValue, items[0]->newValue));
    for (int i : {1, 2}) {
        QVERIFY(items[i]->changed);
        QVERIFY(sameValue(*items[i], items[i]->deviceValue, oldDevice[i]));
        QVERIFY(sameValue(*items[i], items[i]->newValue, otherValue(*items[i], 2)));
    }
    QTest::qWait(200);
    const QStringList phases = m_sim.phases(id);
    QVERIFY2(!phases.filter(items[2]->cmd.left(kind == 4 ? 4 : 5)).size(), qPrintable(phases.join(' ')));
}

void TestWrite::unpluggedDuringAWrite()
{
    // The device goes away at the second of three values: the box says the
    // write was interrupted and names what was not sent and what remains
    // changed; the page's tables are refreshed through the write result.
    ProductTrees trees = productTrees("heron");
    const QString id = QString("dev%1").arg(++m_count);
    Device device = openDevice(m_sim, id, "pty", "stx");
    QVERIFY(device.engine);
    const QVector<_sDeviceConfigItemInfo *> items = pickPlain(trees.main->groups, 3);
    QCOMPARE(items.size(), 3);
    for (_sDeviceConfigItemInfo *item : items)
        setNewValue(item, otherValue(*item, 2));
    QVERIFY(m_sim.fault(id, {{"kind", "hangup"}, {"phase", "stx:" + items[1]->cmd.left(5) + "*"}}));

    ScopedIntervals intervals(pagetiming::kReadCloseMs, 60000);
    PaneRig rig(kProtocolStx, &trees.main->groups, 0, nullptr, device.engine.get());
    DialogAnswerer answerer;
    answerer.answerMessage("OK");
    rig.pane->writeButton()->click();
    QVERIFY(waitFor([&] { return !m_sim.phases(id).filter(items[1]->cmd.left(5)).isEmpty(); }));
    // The device list reports the loss to the page, which tells its panes.
    rig.pane->slot_deviceOffline(id);
    QVERIFY(waitFor([&] { return answerer.count() == 1 && !rig.writeResults.isEmpty(); }));
    QCOMPARE(answerer.last().title, QString(kWriteTitle));
    QCOMPARE(answerer.last().text, QStringList({"The device was disconnected and the write was interrupted.",
                                                listed(kSentUnanswered, {items[1]}),
                                                listed("These parameters were not sent:", {items[2]}),
                                                "The written parameters take effect after closing the "
                                                "software or the device page."})
                                       .join("\n\n"));
    QCOMPARE(rig.writeResults, QList<bool>{false});
    QVERIFY(!items[0]->changed);
    QVERIFY(items[1]->changed && items[2]->changed);
    // The device went away with the second value sent: whether it took it
    // is not known.
    QVERIFY(deviceValueKnown(*items[0]) && !deviceValueKnown(*items[1]));
    QVERIFY(!rig.pane->writeButton()->isVisible());
}

void TestWrite::specialSets_data()
{
    QTest::addColumn<QString>("persona");
    QTest::addColumn<QJsonObject>("options");
    QTest::addColumn<int>("kind0");
    QTest::addColumn<int>("kind1");
    QTest::addColumn<int>("special"); // 1 restore factory, 2 save user default, 3 restore user default
    QTest::addColumn<QJsonObject>("deviceFault");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("reread");
    QTest::addColumn<bool>("restored"); // the first set's device holds its factory value again

    const QJsonObject stxRemote{{"remote", "stx"}};
    const QJsonObject textRemote{{"remote", "text"}};
    const QByteArray ftdf = pythonFrame(2, "FTDF"), ussf = pythonFrame(2, "USSF"), usrf = pythonFrame(2, "USRF");
    // The fixed frames as the program has them.
    QCOMPARE(ftdf.toHex(), QByteArray("7e020400465444465e6a7f"));
    QCOMPARE(ussf.toHex(), QByteArray("7e0204005553534651f57f"));
    QCOMPARE(usrf.toHex(), QByteArray("7e0204005553524660c67f"));

    const QString factory = "RESTORE FACTORY CONFIGURATION", save = "SAVE DEFAULT CONFIGURATION",
                  restore = "RESTORE DEFAULT CONFIGURATION";
    const QString reopen = "either by disconnecting the configuration page or by disconnecting the device connection!";
    QTest::newRow("text, restore factory")
        << "text" << QJsonObject() << 1 << 0 << 1 << QJsonObject() << QByteArray("{YV:MNUFDL}") << factory
        << "Factory configuration restoration has been successfully written! Reload device configuration!" << true << true;
    QTest::newRow("text, save user default")
        << "text" << QJsonObject() << 1 << 0 << 2 << QJsonObject() << QByteArray("{YV:MNUCDS}") << save
        << "User default configuration has been saved and written successfully!" << false << false;
    QTest::newRow("text, restore user default refused")
        << "text" << QJsonObject() << 1 << 0 << 3 << QJsonObject{{"kind", "nak"}} << QByteArray("{YV:MNUCDL}")
        << restore << "Failed to write restory default configuration!" << false << false;
    QTest::newRow("stx, restore factory")
        << "stx" << QJsonObject() << 2 << 0 << 1 << QJsonObject() << stx("RBBBBBA") << factory
        << "Factory configuration restoration has been successfully written! The effect will take effect " + reopen
        << true << true;
    QTest::newRow("stx, save user default")
        << "stx" << QJsonObject() << 2 << 0 << 2 << QJsonObject() << stx("RBBB237") << save
        << "User default configuration has been saved and written successfully! The configuration will take "
           "effect " + reopen
        << false << false;
    QTest::newRow("frame, restore user default")
        << "dongle" << QJsonObject() << 4 << 0 << 3 << QJsonObject() << usrf << restore
        << "User default configuration has been successfully written back! Reload device configuration!" << true << true;
    QTest::newRow("dongle and STX/ETX remote, restore factory")
        << "dongle" << stxRemote << 4 << 2 << 1 << QJsonObject() << ftdf + stx("RBBBBBA") << factory
        << "Factory configuration restoration has been successfully written! The effect will take effect " + reopen
        << true << true;
    // One answer per command, also for the user default; success only when
    // both were positive.
    QTest::newRow("dongle and STX/ETX remote, save user default, the remote refuses")
        << "dongle" << stxRemote << 4 << 2 << 2 << QJsonObject{{"kind", "nak"}, {"phase", "remote:*"}}
        << ussf + stx("RBBB237") << save
        << "Failed to write save default configuration!\nThe scanner behind the dongle refused it; the dongle took it."
        << false << false;
    // A restore that one set took and the other refused: the box says which
    // refused, and the configuration is read again.
    QTest::newRow("dongle and text remote, restore user default, the dongle refuses")
        << "dongle" << textRemote << 4 << 1 << 3 << QJsonObject{{"kind", "nak"}, {"phase", "bin:02:USRF"}}
        << usrf + QByteArray("{YV:MNUCDL}") << restore
        << "Failed to write restory default configuration!\nThe dongle refused it; the scanner behind it took "
           "it.\nReload device configuration!"
        << true << false;
    QTest::newRow("dongle and STX/ETX remote, restore factory, the remote refuses")
        << "dongle" << stxRemote << 4 << 2 << 1 << QJsonObject{{"kind", "nak"}, {"phase", "remote:*"}}
        << ftdf + stx("RBBBBBA") << factory
        << "Failed to write restory factory configuration!\nThe scanner behind the dongle refused it; the "
           "dongle took it.\nReload device configuration!"
        << true << true;
    QTest::newRow("dongle and text remote, restore factory")
        << "dongle" << textRemote << 4 << 1 << 1 << QJsonObject() << ftdf + QByteArray("{YV:MNUFDL}") << factory
        << "Factory configuration restoration has been successfully written! Reload device configuration!" << true << true;
}

void TestWrite::specialSets()
{
    QFETCH(QString, persona);
    QFETCH(QJsonObject, options);
    QFETCH(int, kind0);
    QFETCH(int, kind1);
    QFETCH(int, special);
    QFETCH(QJsonObject, deviceFault);
    QFETCH(QByteArray, sent);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(bool, reread);
    QFETCH(bool, restored);

    const QString id = QString("dev%1").arg(++m_count);
    // The device keeps a value other than the description's (its factory
    // value) for one parameter.
    const char *code = persona == "text" ? "SCNDUR" : persona == "stx" ? "30C2A" : "APOT";
    const char *family = persona == "text" ? "larkspur" : persona == "stx" ? "heron" : "wireless";
    const uint32_t factoryValue = CatalogueTree(family).item(code)->defaultValue.number;
    options.insert("values", QJsonObject{{code, 77}});
    Device device = openDevice(m_sim, id, "pty", persona, options);
    QVERIFY(device.engine);
    if (!deviceFault.isEmpty())
        QVERIFY(m_sim.fault(id, deviceFault));

    ConfigItemTree none;
    PaneRig rig(kind0, &none, kind1, &none, device.engine.get());
    DialogAnswerer answerer;
    bool buttonsOffDuringResult = false;
    answerer.setOnShown([&](const ShownDialog &shown) {
        if (shown.title == title)
            buttonsOffDuringResult = !rig.pane->restoreFactoryButton()->isEnabled() &&
                                     !rig.pane->saveDefaultButton()->isEnabled() &&
                                     !rig.pane->restoreDefaultButton()->isEnabled() &&
                                     !rig.pane->writeButton()->isEnabled();
    });
    answerer.answerMessage("Yes");
    answerer.answerMessage("OK");
    QPushButton *button = special == 1   ? rig.pane->restoreFactoryButton()
                          : special == 2 ? rig.pane->saveDefaultButton()
                                         : rig.pane->restoreDefaultButton();
    button->click();
    QVERIFY(waitFor([&] { return answerer.count() == 2 && !rig.pane->isBusy(); }));
    QCOMPARE(answerer.shown().at(0).buttons, QStringList({"Yes", "No"}));
    QCOMPARE(answerer.last().title, title);
    QCOMPARE(answerer.last().text, text);
    QVERIFY(buttonsOffDuringResult);
    QVERIFY(rig.pane->restoreFactoryButton()->isEnabled());
    QCOMPARE(rig.rereads, reread ? 1 : 0);
    QCOMPARE(m_sim.received(id), sent);

    // The first set's store: a restore it took brings back the factory
    // value (the user default is the factory configuration until a save);
    // a save or a refused set changes nothing.
    const uint32_t now = uint32_t(enginetest::storedValue(m_sim, id, code).value("value").toDouble());
    QCOMPARE(now, restored ? factoryValue : 77u);
}

void TestWrite::partlyRefusedRestoreTranslated_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("ok");
    QTest::newRow("chinese") << 1 << QString::fromUtf8("是") << QString::fromUtf8("确定");
    QTest::newRow("russian") << 3 << QString::fromUtf8("Да") << QString::fromUtf8("ОК");
}

void TestWrite::partlyRefusedRestoreTranslated()
{
    // A restore the dongle refused and the scanner behind it took: every
    // line of the box is in the user's language, the request to read the
    // configuration again included.
    QFETCH(int, language);
    QFETCH(QString, yes);
    QFETCH(QString, ok);
    TempAppFolder app;
    copyApplicationFolder(buildAppDir(), app.app());
    yvSVC_loadTranslations(language);
    const QString id = QString("dev%1").arg(++m_count);
    Device device = openDevice(m_sim, id, "pty", "dongle", QJsonObject{{"remote", "text"}});
    QVERIFY(device.engine);
    QVERIFY(m_sim.fault(id, {{"kind", "nak"}, {"phase", "bin:02:USRF"}}));
    ConfigItemTree none;
    PaneRig rig(4, &none, 1, &none, device.engine.get());
    DialogAnswerer answerer;
    answerer.answerMessage(yes);
    answerer.answerMessage(ok);
    rig.pane->restoreDefaultButton()->click();
    QVERIFY(waitFor([&] { return answerer.count() == 2 && !rig.pane->isBusy(); }));
    QCOMPARE(rig.rereads, 1);
    const QStringList lines = answerer.last().text.split('\n');
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[2], yvSVC_translate("Reload device configuration!"));
    for (const QString &line : lines) {
        bool translated = false;
        for (const QChar c : line)
            translated = translated || c.unicode() > 0x7F;
        QVERIFY2(translated, qPrintable(line));
    }
    yvSVC_loadTranslations(2);
}

QTEST_MAIN(TestWrite)
#include "test_write.moc"
