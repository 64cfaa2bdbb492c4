// The pane's write decisions as tables: which command completes which item
// and what a stopped write left unsent, which nodes of a text answer (both
// reply forms) confirm a value, what a written value leaves in the device
// block, and the special-set commands (frame CRCs from Python's
// binascii.crc_hqx) and the sentence of a partly refused one.
#include "pagetest.h"

#include "device/command_codes.h"
#include "device/protocol_kind.h"
#include "itembuilders.h"
#include "pages/read_plan.h"
#include "pages/write_back.h"
#include "pages/write_plan.h"

#include <QtTest>

using namespace testsupport;
using enginetest::stx;

namespace {

ItemPtr coded(ItemPtr item, const QString &cmd)
{
    item->cmd = cmd;
    if (cmd.size() == 6)
        yvCmd_codeFromText(cmd.toLatin1().constData(), 6, &item->code);
    item->newValue = item->defaultValue;
    item->changed = 1;
    return item;
}

} // namespace

class TestWritePlan : public QObject
{
    Q_OBJECT
private slots:
    void specialCommands_data();
    void specialCommands();
    void planMapsCommandsToItems();
    void textAnswersConfirm_data();
    void textAnswersConfirm();
    void partlyRefusedSpecialSets();
    void writeBack_data();
    void writeBack();
    void writeBackKeepsWrittenTexts_data();
    void writeBackKeepsWrittenTexts();
    void ocrCommandSetsItsSwitch_data();
    void ocrCommandSetsItsSwitch();
    void sentValueIsWrittenBack_data();
    void sentValueIsWrittenBack();
};

void TestWritePlan::specialCommands_data()
{
    QTest::addColumn<int>("protocol");
    QTest::addColumn<int>("special");
    QTest::addColumn<QByteArray>("command");
    QTest::newRow("text factory") << 1 << 1 << QByteArray("{YV:MNUFDL}");
    QTest::newRow("text save") << 1 << 2 << QByteArray("{YV:MNUCDS}");
    QTest::newRow("text restore") << 1 << 3 << QByteArray("{YV:MNUCDL}");
    QTest::newRow("stx factory") << 2 << 1 << stx("RBBBBBA");
    QTest::newRow("stx save") << 2 << 2 << stx("RBBB237");
    QTest::newRow("stx restore") << 2 << 3 << stx("RBBB236");
    QTest::newRow("frame factory") << 4 << 1 << pagetest::pythonFrame(2, "FTDF");
    QTest::newRow("frame save") << 4 << 2 << pagetest::pythonFrame(2, "USSF");
    QTest::newRow("frame restore") << 4 << 3 << pagetest::pythonFrame(2, "USRF");
    QTest::newRow("no set") << 0 << 1 << QByteArray();
    QTest::newRow("unknown protocol") << 3 << 1 << QByteArray();
    QTest::newRow("unknown special set") << 1 << 4 << QByteArray();
}

void TestWritePlan::specialCommands()
{
    QFETCH(int, protocol);
    QFETCH(int, special);
    QFETCH(QByteArray, command);
    QCOMPARE(writeplan::specialSetCommand(protocol, special), command);
}

void TestWritePlan::planMapsCommandsToItems()
{
    // STX/ETX commands and frames are made when their item is met, the text
    // frame after them; a long text's commands complete it only with the
    // last; a refused item gets none.
    ItemSet set;
    auto *stxSwitch = set.add(coded(items::radio("switch", true), "30A2A"));
    auto *textSwitch = set.add(coded(items::radio("beeper", false), "BEPENA"));
    ItemPtr longText = coded(items::text("prefix", "", 10), "2572A");
    longText->newValue.setText("ab");
    auto *prefix = set.add(std::move(longText));
    auto *frameNumber = set.add(coded(items::number("power off", 30, 1, 240), "APOT"));
    ItemPtr bad = coded(items::textList("layout", "US", {{"US", "US"}}), "20D2A");
    bad->newValue.selectedText = "U;S";
    auto *refused = set.add(std::move(bad));
    const QVector<KindedConfigItem> changed{{2, stxSwitch}, {1, textSwitch}, {2, prefix}, {4, frameNumber},
                                            {2, refused}};
    const writeplan::WritePlan plan = writeplan::planWrite(changed);
    QCOMPARE(plan.refused, (QVector<const _sDeviceConfigItemInfo *>{refused}));
    struct Step
    {
        QByteArray bytes;
        const _sDeviceConfigItemInfo *item;
        bool last;
    };
    const QVector<Step> expected{
        {stx("30A2A1"), stxSwitch, true},
        {stx("2572A097"), prefix, false},
        {stx("2582A098"), prefix, false},
        {stx("2592A255"), prefix, true},
        {enginetest::writeFrame("APOT", "30"), frameNumber, true},
        {"{YV:BEPENA0,}", nullptr, false},
    };
    QCOMPARE(plan.steps.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(plan.steps[i].command.bytes, expected[i].bytes);
        QCOMPARE(plan.steps[i].item, expected[i].item);
        QCOMPARE(plan.steps[i].last, expected[i].last);
    }
    QVERIFY(writeplan::changedItems({{2, nullptr}}).isEmpty());
    // A unit's serial number is never written, changed or not.
    testsupport::CatalogueTree larkspur("larkspur");
    for (const char *code : {"INF_SN", "SCNGRO"}) {
        larkspur.item(code)->newValue.setText("A5800002");
        larkspur.item(code)->newValue.number = 250;
        larkspur.item(code)->changed = 1;
    }
    const QVector<KindedConfigItem> written = writeplan::changedItems({{1, &larkspur.groups}});
    QCOMPARE(written.size(), 1);
    QCOMPARE(written[0].item, larkspur.item("SCNGRO"));

    // What a write that stops before step n has not sent, in item order.
    using Items = QVector<const _sDeviceConfigItemInfo *>;
    QCOMPARE(writeplan::itemsOfSteps(plan.steps, 0, changed), (Items{stxSwitch, textSwitch, prefix, frameNumber}));
    QCOMPARE(writeplan::itemsOfSteps(plan.steps, 2, changed), (Items{textSwitch, prefix, frameNumber}));
    QCOMPARE(writeplan::itemsOfSteps(plan.steps, 5, changed), (Items{textSwitch}));
    QCOMPARE(writeplan::itemsOfSteps(plan.steps, 6, changed), Items());
}

void TestWritePlan::textAnswersConfirm_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("refuses");
    QTest::addColumn<bool>("carriesValue");
    QTest::newRow("\"!{A|\" acknowledgement") << QByteArray("!{A|BEPENA!;}") << false << false;
    QTest::newRow("\"!{A|\" refusal") << QByteArray("!{A|BEPENA?;}") << true << false;
    QTest::newRow("\"!{A|\" value") << QByteArray("!{A|BEPENA1;}") << false << true;
    QTest::newRow("\"{YV:\" code and value") << QByteArray("{YV:BEPENA1}") << false << true;
    QTest::newRow("\"{YV:\" code and letters") << QByteArray("{YV:PWRSLPabc}") << false << true;
    QTest::newRow("\"{YV:\" code and text") << QByteArray("{YV:PRFTXT=a\\3Bb}") << false << true;
    QTest::newRow("\"{YV:\" bare code") << QByteArray("{YV:BEPENA,}") << false << false;
    QTest::newRow("\"{YV:\" question mark") << QByteArray("{YV:BEPENA?,}") << true << false;
}

void TestWritePlan::textAnswersConfirm()
{
    // A node of a text answer confirms its code unless it is a refusal; one
    // with a value says which value the device keeps.
    QFETCH(QByteArray, answer);
    QFETCH(bool, refuses);
    QFETCH(bool, carriesValue);
    yvList *list = yvCmd_parseReply(reinterpret_cast<const uint8_t *>(answer.constData()), answer.size());
    QVERIFY(list && list->count == 1);
    const CommandNode &node = *static_cast<const CommandNode *>(list->head);
    QCOMPARE(readplan::textNodeRefuses(node), refuses);
    QCOMPARE(readplan::textNodeCarriesValue(node), carriesValue);
    yvCmd_freeList(&list);
}

void TestWritePlan::partlyRefusedSpecialSets()
{
    QCOMPARE(QByteArray(writeplan::partlyRefusedText({false, true})),
             QByteArray("The dongle refused it; the scanner behind it took it."));
    QCOMPARE(QByteArray(writeplan::partlyRefusedText({true, false})),
             QByteArray("The scanner behind the dongle refused it; the dongle took it."));
    for (const QVector<bool> &answers : {QVector<bool>{true, true}, QVector<bool>{false, false},
                                         QVector<bool>{false}, QVector<bool>()})
        QVERIFY(!writeplan::partlyRefusedText(answers));
}

void TestWritePlan::writeBack_data()
{
    QTest::addColumn<int>("protocol");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("cmd");
    QTest::addColumn<bool>("written");
    for (int protocol : {1, 2, 4}) {
        for (int kind = RADIO; kind <= CUSTOMFIVE; ++kind) {
            bool carried = false;
            if (protocol == 1)
                carried = kind <= SELT && kind != SELT_ONE_CHAR;
            else if (protocol == 2)
                carried = kind == RADIO || kind == EDIT_NUM || kind == SELT || kind == CUSTOMONE || kind == CUSTOMTWO;
            else
                carried = kind == RADIO || kind == EDIT_NUM || kind == EDIT_CHAR || kind == SELT || kind == CUSTOMFOUR;
            QTest::addRow("protocol %d kind %d", protocol, kind) << protocol << kind << "CODE1" << carried;
        }
    }
    QTest::newRow("stx long text") << 2 << int(EDIT_CHAR) << "2672A" << true;
}

void TestWritePlan::writeBack()
{
    QFETCH(int, protocol);
    QFETCH(int, kind);
    QFETCH(QString, cmd);
    QFETCH(bool, written);
    ItemPtr item = items::ofKind(kind, "item");
    item->cmd = cmd;
    item->newValue = pagetest::otherValue(*item, 1);
    item->newValue.bytes = "rule";
    item->newValue.keyCommand = "KEYCMDvalueX";
    const ConfigItemValue before = item->deviceValue;
    QCOMPARE(writeplan::commandCarriesValue(protocol, *item), written);
    QVERIFY(item->deviceValueUnknown);
    writeplan::writeBack(item.get(), protocol);
    // Only custom keys of a frame device keep their bytes, and their key
    // command is used up.
    const bool keys = kind == CUSTOMFOUR && protocol == 4;
    if (kind <= SELT) {
        QCOMPARE(pagetest::sameValue(*item, item->deviceValue, item->newValue), written);
        if (!written)
            QVERIFY(pagetest::sameValue(*item, item->deviceValue, before));
    }
    // An item the read never asked for compares with the written value from
    // now on; one whose value was not kept still compares with its default.
    // A data-editing rule or OCR command written over what was never read
    // tells only part of what the device holds: the item stays unknown.
    const bool kept = written && (kind <= SELT ? kind != SELT_ONE_CHAR : keys);
    QCOMPARE(bool(item->deviceValueUnknown), !kept);
    QCOMPARE(item->deviceValue.bytes, keys ? QByteArray("rule") : before.bytes);
    QCOMPARE(item->newValue.keyCommand.isEmpty(), keys);
}

void TestWritePlan::writeBackKeepsWrittenTexts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("kept");    // the item's kept answer before the write; null: none
    QTest::addColumn<QByteArray>("written"); // the handed-over text
    QTest::addColumn<QByteArray>("after");   // the kept answer after it; null: none
    QTest::addColumn<bool>("known");         // the kept answer is the device's value after it
    const QByteArray rule = "^3^39999921990002D201A1";
    // Rules the page never read: the write tells Format ID 1's, not the
    // others', which no text may claim to hold no rule.
    QTest::newRow("rule, no kept answer") << int(CUSTOMONE) << QByteArray() << rule << QByteArray() << false;
    QTest::newRow("rule over a kept answer") << int(CUSTOMONE) << QByteArray("^3^39999920A0013A1|0|0|0") << rule
                                             << QByteArray("^3^39999920A0013A1|990002D201A1|0|0") << true;
    const QByteArray ocr = "^3^3999991OCRENA1;^3^399999503011412";
    QTest::newRow("ocr template, no kept answer")
        << int(CUSTOMTWO) << QByteArray() << ocr << QByteArray("^3^399999503011412") << true;
    QTest::newRow("ocr template over the old one")
        << int(CUSTOMTWO) << QByteArray("^3^399999503011410") << ocr << QByteArray("^3^399999503011412") << true;
    // The switch not read and not set by the user: the template alone.
    QTest::newRow("ocr template alone")
        << int(CUSTOMTWO) << QByteArray() << QByteArray("^3^399999503011412") << QByteArray("^3^399999503011412")
        << true;
    // OCR switched off, or on without a data row: the device keeps its
    // template, known or not.
    QTest::newRow("ocr off") << int(CUSTOMTWO) << QByteArray("^3^399999503011410")
                             << QByteArray("^3^3999991OCRENA0;") << QByteArray("^3^399999503011410") << true;
    QTest::newRow("ocr off, no kept answer")
        << int(CUSTOMTWO) << QByteArray() << QByteArray("^3^3999991OCRENA1;") << QByteArray() << false;
    // The device took a template the kept answer cannot hold: the old one
    // is no longer the device's.
    QTest::newRow("ocr template longer than the buffer")
        << int(CUSTOMTWO) << QByteArray("^3^399999503011410")
        << QByteArray("^3^3999991OCRENA1;^3^399999503") + QByteArray(500, '1') << QByteArray("^3^399999503011410")
        << false;
}

void TestWritePlan::writeBackKeepsWrittenTexts()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, kept);
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, after);
    QFETCH(bool, known);
    ItemPtr item = items::custom("item", kind);
    if (!kept.isNull()) {
        item->storeRawReply(kept.constData(), uint32_t(kept.size()));
        item->deviceValueUnknown = 0;
    }
    item->newValue.bytes = written;
    item->changed = 1;
    writeplan::writeBack(item.get(), 2);
    QCOMPARE(item->changed, uint8_t(0));
    QCOMPARE(item->rawReply ? QByteArray(item->rawReply) : QByteArray(), after);
    if (item->rawReply)
        QCOMPARE(item->rawReplyLength, uint32_t(after.size()));
    // The page reads its value from the kept answer while it is known.
    QCOMPARE(deviceValueKnown(*item), known);
}

void TestWritePlan::ocrCommandSetsItsSwitch_data()
{
    QTest::addColumn<QByteArray>("written"); // the OCR item's handed-over command
    QTest::addColumn<int>("switchOn");       // the switch's device value after it; -1: not touched
    QTest::newRow("on") << QByteArray("^3^399999139F2A1;") << 1;
    QTest::newRow("on with a template") << QByteArray("^3^399999139F2A1;^3^399999503011412") << 1;
    QTest::newRow("off") << QByteArray("^3^399999139F2A0;") << 0;
    QTest::newRow("not 0 or 1") << QByteArray("^3^399999139F2A2;") << -1;
    QTest::newRow("a code the sub-group lacks") << QByteArray("^3^3999991OCRENA1;") << -1;
    QTest::newRow("no command tag") << QByteArray("39F2A1;") << -1;
    QTest::newRow("no end") << QByteArray("^3^399999139F2A1") << -1;
    QTest::newRow("empty") << QByteArray() << -1;
}

void TestWritePlan::ocrCommandSetsItsSwitch()
{
    QFETCH(QByteArray, written);
    QFETCH(int, switchOn);
    // The OCR sub-group holds the switch (read as off, a change pending) and
    // the OCR item; a switch of the same code elsewhere is not its own.
    ItemTree tree;
    _sDeviceConfigItemInfo *other = tree.add("G", "Other", coded(items::radio("elsewhere", false), "39F2A"));
    _sDeviceConfigItemInfo *ocrSwitch = tree.add("G", "OCR", coded(items::radio("OCR Enable/Disable", false), "39F2A"));
    ocrSwitch->deviceValueUnknown = 0;
    ocrSwitch->deviceValue.on = 0;
    ocrSwitch->newValue.on = 1;
    _sDeviceConfigItemInfo *ocr = tree.add("G", "OCR", coded(items::custom("OCR Template", CUSTOMTWO), "39E2A"));
    ocr->newValue.bytes = written;
    other->changed = 0;
    const QVector<writeplan::ItemSet> sets{{2, &tree.groups()}, {0, nullptr}};
    _sDeviceConfigItemInfo *taken = writeplan::commitWrittenOcrSwitch(sets, *ocr);
    QCOMPARE(taken, switchOn < 0 ? nullptr : ocrSwitch);
    QCOMPARE(int(ocrSwitch->deviceValue.on), std::max(switchOn, 0));
    // The pending "on" stays a change until the device holds it.
    QCOMPARE(ocrSwitch->changed, uint8_t(switchOn == 1 ? 0 : 1));
    QCOMPARE(ocrSwitch->newValue.on, uint8_t(1));
    QCOMPARE(other->deviceValue.on, uint8_t(0));
    QCOMPARE(other->changed, uint8_t(0));
    // Only the OCR item's command sets a switch.
    QVERIFY(!writeplan::commitWrittenOcrSwitch(sets, *ocrSwitch));
}

QTEST_GUILESS_MAIN(TestWritePlan)
void TestWritePlan::sentValueIsWrittenBack_data()
{
    // What happened to the item between the making of its command and the
    // device's answer.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("meanwhile");
    for (int kind : {int(RADIO), int(SELT_TWO_CHAR), int(EDIT_NUM), int(EDIT_CHAR), int(SELT), int(CUSTOMFOUR)})
        for (const char *meanwhile : {"nothing", "another value", "change dropped", "change dropped, never read"})
            QTest::addRow("kind %d, %s", kind, meanwhile) << kind << QString(meanwhile);
}

void TestWritePlan::sentValueIsWrittenBack()
{
    // The device took the command: its value becomes the device value,
    // whatever the item holds now. The value in effect now stays pending
    // when it differs from that: another value given meanwhile, or the
    // device's old value a dropped change went back to. A change dropped on
    // an item never read had no value to go back to (the default only
    // stood in for one nobody knew): nothing is pending once the device
    // holds the value sent.
    QFETCH(int, kind);
    QFETCH(QString, meanwhile);
    const bool keys = kind == CUSTOMFOUR;
    const int protocol = keys ? kProtocolBinary : kProtocolText;
    ItemPtr item = items::ofKind(kind, "item");
    auto value = [&](int variant) {
        if (!keys)
            return pagetest::otherValue(*item, variant);
        ConfigItemValue v;
        v.bytes = QByteArray(12, char(variant));
        return v;
    };
    auto same = [&](const ConfigItemValue &a, const ConfigItemValue &b) {
        return keys ? a.bytes == b.bytes : pagetest::sameValue(*item, a, b);
    };
    const bool read = meanwhile != "change dropped, never read";
    if (read)
        deviceAnswer(item.get()).bytes = value(0).bytes;
    const ConfigItemValue before = item->reference();
    ConfigItemValue sent = value(1);
    sent.keyCommand = "KEYCMDsent";
    QVERIFY(!same(sent, before));
    item->newValue = sent;
    item->changed = 1;
    ConfigItemValue inEffect = sent;
    if (meanwhile == "another value") {
        ConfigItemValue other = value(2);
        other.keyCommand = "KEYCMDother";
        if (same(other, sent)) // a switch has two values
            other = before;
        item->newValue = other;
        inEffect = other;
    } else if (meanwhile.startsWith("change dropped")) {
        // A row's RESET leaves no value in the new block.
        item->changed = 0;
        item->newValue = ConfigItemValue();
        inEffect = before;
    }

    writeback::commitSent(item.get(), protocol, sent);
    QVERIFY(same(item->deviceValue, sent));
    QCOMPARE(item->deviceValueUnknown, uint8_t(0));
    const bool pending = meanwhile == "another value" || meanwhile == "change dropped";
    QCOMPARE(bool(item->changed), pending);
    if (pending)
        QVERIFY(same(item->newValue, inEffect));
    // The setting text of keys the device now holds is spent; that of
    // keys still pending is kept.
    if (keys)
        QCOMPARE(item->newValue.keyCommand,
                 meanwhile == "another value" ? QByteArray("KEYCMDother") : QByteArray());
}

#include "test_write_plan.moc"
