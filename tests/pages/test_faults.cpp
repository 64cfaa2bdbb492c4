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
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace pagetest;
using namespace testsupport;

namespace {

// The trees of the rows: a shipped family; "longtext": the STX/ETX long
// text "2572A" (at most 10 characters) followed by an item that carries the
// text's second id "2582A" as its own code; "refusable": for a text-command
// scanner, a switch and a number item whose code the scanner keeps as a
// two-character code (so it refuses numbers above 0xFFFF).
struct FixtureTree
{
    std::unique_ptr<CatalogueTree> shipped;
    ItemTree built;
    ConfigItemTree *tree() { return shipped ? &shipped->groups : built.tree(); }
};

std::unique_ptr<FixtureTree> fixture(const QString &name)
{
    std::unique_ptr<FixtureTree> f(new FixtureTree);
    if (name == "refusable") {
        ItemPtr beeper = items::radio("Beeper", true);
        beeper->cmd = "BEPENA";
        ItemPtr number = items::number("Terminator as a number", 0);
        number->cmd = "TRMCHR";
        for (ItemPtr *item : {&beeper, &number}) {
            yvCmd_codeFromText((*item)->cmd.toLatin1().constData(), 6, &(*item)->code);
            f->built.add("G", "S", std::move(*item));
        }
        return f;
    }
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

// A new value from JSON, as the editor stores it: a number for switches,
// numbers and number lists, a text for texts and text lists.
void change(_sDeviceConfigItemInfo *item, const QJsonValue &value)
{
    ConfigItemValue v = item->deviceValue;
    switch (item->kind) {
    case RADIO:
        v.on = value.toInt() != 0;
        break;
    case EDIT_NUM:
        v.number = uint32_t(value.toDouble());
        break;
    case EDIT_CHAR:
        v.setText(value.toString().toLatin1());
        break;
    case SELT:
        if (item->defaultValue.valueType == SELT_VALUE_TEXT)
            v.selectedText = value.toString();
        else
            v.selected = value.toInt();
        break;
    default:
        break;
    }
    setNewValue(item, v);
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
    void cleanupTestCase();
    void faults_data();
    void faults();

private:
    ScannerSim m_sim;
    std::unique_ptr<pagetest::SlowDevice> m_slow;
    int m_count = 0;
};

void TestFaults::initTestCase()
{
    quietOffscreenNotes();
    QVERIFY2(ScannerSim::fakeHidLoaded(), "LD_LIBRARY_PATH does not lead to the fake hidapi library");
    QVERIFY2(m_sim.start(), qPrintable(m_sim.error()));
    // The device's answers have four times the product's time-outs: only
    // a device that does not answer meets them on a busy machine.
    m_slow.reset(new pagetest::SlowDevice(4));
}

void TestFaults::cleanupTestCase()
{
    m_slow.reset();
}

void TestFaults::faults_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("persona");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QJsonObject>("options");
    QTest::addColumn<QJsonArray>("deviceFaults");
    // What to do: read the tree with the protocol's read window, or, when
    // "change" ({cmd: new value}) is given, write these changes with the
    // changed-parameter pane; "then": "programming" posts an entry into
    // programming mode afterwards (as the page does when it resumes) and a
    // stray step result. What must hold afterwards:
    //   "phases": the device's recognised requests, in order
    //   "count": {phase: number of such requests}
    //   "texts": {cmd: hex of the item's device text}
    //   "read" / "unread": items that got a device value / kept their default
    //   "box": the text of the write's result box ("…" at the end: its start)
    //   "changed" / "unchanged": items whose changed flag is set / clear
    //   "stored": {cmd: value the device keeps}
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

    // Writes. A refused item of a text command stays changed and is named;
    // the rest of the command is written.
    QTest::newRow("write, text command with one item refused")
        << "pty" << "text" << "refusable" << QJsonObject() << QJsonArray()
        << QJsonObject{{"change", QJsonObject{{"BEPENA", 0}, {"TRMCHR", 70000}}},
                       {"phases", QJsonArray{"text:BEPENA"}},
                       {"box", "These parameters were not written to the device and remain modified:\n"
                               "Terminator as a number"},
                       {"changed", QJsonArray{"TRMCHR"}}, {"unchanged", QJsonArray{"BEPENA"}},
                       {"stored", QJsonObject{{"BEPENA", 0}}}};
    // A refused step (a failure status, a NAK) stops the write at once:
    // nothing written back, no further command, a box that names the
    // refused item and, once, those not sent.
    const QString timeout = "Writing device configuration timeout.";
    const QString refused = "The device refused this parameter and the write stopped:\n";
    const QString notSent = "\n\nThese parameters were not sent:\n";
    const QString remain = "\n\nThese parameters were not written to the device and remain modified:\n";
    // Sent without an answer of its code, or taken in part: what the
    // device holds is not known, and the box offers a new read.
    const QString unanswered = "\n\nThese parameters were sent without an answer; what the device holds for "
                               "them is not known until it is read again:\n";
    const QString partly = "\nThe device took part of its value before it refused the rest; what it holds is "
                           "not known until it is read again.";
    const QString readAgain = "\n\nRead the device configuration again?";
    QTest::newRow("write, frame answered with a failure status")
        << "dev" << "dongle" << "wireless" << QJsonObject()
        << QJsonArray{QJsonObject{{"kind", "nak"}, {"phase", "bin:02:*"}}}
        << QJsonObject{{"change", QJsonObject{{"RFCH", 3}, {"APOT", 45}}},
                       {"phases", QJsonArray{"bin:02:RFCH"}},
                       {"box", refused + "Radio Channel" + notSent + "Power Off Time (min)" + remain +
                                   "Radio Channel"},
                       {"changed", QJsonArray{"RFCH", "APOT"}}, {"unread", QJsonArray{"RFCH", "APOT"}},
                       {"stored", QJsonObject{{"APOT", 30}}}};
    QTest::newRow("write, STX/ETX step answered with NAK")
        << "pty" << "stx" << "heron" << QJsonObject()
        << QJsonArray{QJsonObject{{"kind", "nak"}, {"phase", "stx:30B2A*"}}}
        << QJsonObject{{"change", QJsonObject{{"30B2A", 9}, {"30C2A", 250}}},
                       {"phases", QJsonArray{"stx:30B2A9"}},
                       {"box", refused + "Read Timeout (s)" + notSent + "Same Code Interval (ms)" + remain +
                                   "Read Timeout (s)"},
                       {"changed", QJsonArray{"30B2A", "30C2A"}}, {"unread", QJsonArray{"30B2A", "30C2A"}},
                       {"stored", QJsonObject{{"30C2A", 1000}}}};
    // A long text goes one character per command and counts as written only
    // once its last command is acknowledged; refused after its first
    // character, it was partly written (and no written parameter takes
    // effect).
    QTest::newRow("write, long text refused at its second character")
        << "pty" << "stx" << "longtext" << noFamily
        << QJsonArray{QJsonObject{{"kind", "nak"}, {"phase", "stx:2582A*"}}}
        << QJsonObject{{"change", QJsonObject{{"2572A", "abc"}}},
                       {"phases", QJsonArray{"stx:2572A097", "stx:2582A098"}},
                       {"box", refused + "Prefix" + partly + readAgain},
                       {"answer", "No"},
                       {"changed", QJsonArray{"2572A"}}, {"unread", QJsonArray{"2572A"}}};
    QTest::newRow("write, long text acknowledged to its end")
        << "pty" << "stx" << "longtext" << noFamily << QJsonArray()
        << QJsonObject{{"change", QJsonObject{{"2572A", "abc"}}},
                       {"phases", QJsonArray{"stx:2572A097", "stx:2582A098", "stx:2592A099", "stx:25A2A255"}},
                       {"box", "The device configuration has been successfully written. Closing the software or "
                               "the device page will take effect."},
                       {"unchanged", QJsonArray{"2572A"}}, {"read", QJsonArray{"2572A"}},
                       {"texts", QJsonObject{{"2572A", "616263"}}}};
    // After a time-out the write is over: entering programming mode again
    // (the page resuming) sends nothing of it, nor does a late step result.
    QTest::newRow("write, time-out, then programming mode entered")
        << "pty" << "stx" << "heron" << QJsonObject()
        << QJsonArray{QJsonObject{{"kind", "silence"}, {"phase", "stx:30B2A*"}}}
        << QJsonObject{{"change", QJsonObject{{"30B2A", 9}, {"30C2A", 250}}}, {"then", "programming"},
                       {"phases", QJsonArray{"stx:30B2A9", "stx:72243?"}},
                       {"box", timeout + unanswered + "Read Timeout (s)" + notSent + "Same Code Interval (ms)" +
                                   readAgain},
                       {"answer", "No"},
                       {"changed", QJsonArray{"30B2A", "30C2A"}}, {"unread", QJsonArray{"30B2A"}}};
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
    const QJsonObject changes = expect.value("change").toObject();
    if (changes.isEmpty()) {
        QWidget page;
        ReadRun run(kind, items->tree(), device.engine.get(), &page);
        QVERIFY(run.waitClosed());
    } else {
        // Five seconds for each step: a busy machine's simulator answers within
        // them, and only a step nobody answers meets the time-out.
        ScopedIntervals intervals(pagetiming::kReadCloseMs, 5000);
        for (auto it = changes.begin(); it != changes.end(); ++it) {
            _sDeviceConfigItemInfo *item = itemOf(*items->tree(), it.key());
            QVERIFY2(item, qPrintable(it.key()));
            change(item, it.value());
        }
        PaneRig rig(kind, items->tree(), 0, nullptr, device.engine.get());
        DialogAnswerer answerer;
        answerer.answerMessage(expect.value("answer").toString("OK"));
        rig.pane->writeButton()->click();
        QVERIFY(waitFor([&] { return answerer.count() == 1 && !rig.pane->isBusy(); }));
        const QString box = expect.value("box").toString();
        if (box.endsWith(QChar(0x2026)))
            QVERIFY2(answerer.last().text.startsWith(box.chopped(1)), qPrintable(answerer.last().text));
        else
            QCOMPARE(answerer.last().text, box);
        if (expect.value("then").toString() == "programming") {
            enginetest::postMode(*device.engine, eRunMode_EnterProgram, kProtocolStx);
            QVERIFY(waitFor([&] { return m_sim.phases(id).contains("stx:72243?"); }));
            emit device.engine->signal_noityReadORWirteResult();
            QTest::qWait(300);
        }
        QVERIFY(!rig.pane->isBusy());
        QCOMPARE(answerer.count(), 1);
    }
    QTest::qWait(50); // nothing further goes out afterwards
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
        QVERIFY2(!itemOf(*items->tree(), cmd)->deviceValueUnknown, qPrintable(cmd));
    }
    for (const QString &cmd : strings(expect.value("changed")))
        QVERIFY2(itemOf(*items->tree(), cmd)->changed, qPrintable(cmd));
    for (const QString &cmd : strings(expect.value("unchanged"))) {
        const _sDeviceConfigItemInfo *item = itemOf(*items->tree(), cmd);
        QVERIFY2(!item->changed, qPrintable(cmd));
        QVERIFY2(sameValue(*item, item->deviceValue, item->newValue), qPrintable(cmd));
    }
    const QJsonObject stored = expect.value("stored").toObject();
    for (auto it = stored.begin(); it != stored.end(); ++it)
        QCOMPARE(enginetest::storedValue(m_sim, id, it.key()).value("value").toInt(), it.value().toInt());
    for (const QString &cmd : strings(expect.value("unread"))) {
        QVERIFY2(itemOf(*items->tree(), cmd), qPrintable(cmd));
        QVERIFY2(itemOf(*items->tree(), cmd)->deviceValueUnknown, qPrintable(cmd));
    }
}

QTEST_MAIN(TestFaults)
#include "test_faults.moc"
