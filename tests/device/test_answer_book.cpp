// Which owed command each frame answers: sequences of commands sent,
// frames arriving and waits ending, with what the book settles at each, and
// the splitting of received bytes into whole frames.
#include "device/answer_book.h"
#include "device/protocol_kind.h"
#include "device/stx_reply.h"
#include "enginetest.h"

#include <QtTest>

namespace {

// An event of a sequence: 'b' a command sent (kind, bytes, tag; `step` for
// a step query), 'a' a frame of the kind arrived, 'f' the wait of the
// command in flight ended.
struct Event
{
    char op;
    int kind = kProtocolStx;
    QByteArray bytes;
    uint64_t tag = 0;
    bool step = false;
};

Event begin(const QByteArray &bytes, uint64_t tag, int kind = kProtocolStx)
{
    return Event{'b', kind, bytes, tag, false};
}
Event stepQuery(int kind = kProtocolStx)
{
    return Event{'b', kind, AnswerBook::stepQuery(uint32_t(kind)), 0, true};
}
// Another query asked as a step query.
Event stepWith(const QByteArray &query, int kind = kProtocolStx)
{
    return Event{'b', kind, query, 0, true};
}
Event arrive(const QByteArray &frame, int kind = kProtocolStx)
{
    return Event{'a', kind, frame};
}
Event finish()
{
    return Event{'f'};
}

// STX/ETX bytes readable in a table: '<' STX, '>' ETX, '+' ACK, '-' NAK.
QByteArray stx(const char *text)
{
    QByteArray b(text);
    b.replace('<', '\x02').replace('>', '\x03').replace('+', '\x06').replace('-', '\x15');
    return b;
}
QString readable(QByteArray b)
{
    b.replace('\x02', '<').replace('\x03', '>').replace('\x06', '+').replace('\x15', '-');
    for (char &c : b)
        if (uint8_t(c) < 0x20 || uint8_t(c) > 0x7E)
            c = '.';
    return QString::fromLatin1(b);
}

// What the book settled: "<tag>=<frame>" for an answer told, "<tag>?" for
// one that cannot be told, "<tag>-" for one that had no answer ("C" stands
// for the command in flight); "dropped" and "held" for a frame that went
// nowhere yet.
QString trace(const QVector<AnswerBook::Settled> &settled)
{
    QStringList out;
    for (const AnswerBook::Settled &s : settled) {
        const QString who = s.current ? QStringLiteral("C") : QString::number(s.tag);
        out << (s.unclear ? who + "?" : s.lost ? who + "-" : who + "=" + readable(s.frame));
    }
    return out.join(' ');
}

QString run(AnswerBook &book, const Event &e)
{
    if (e.op == 'b')
        return trace(book.begin(uint32_t(e.kind), e.bytes, e.tag, nullptr, e.step));
    if (e.op == 'a') {
        const AnswerBook::Arrival a = book.arrive(uint32_t(e.kind), e.bytes);
        return a.dropped ? "dropped" : a.held && a.settled.isEmpty() ? "held" : trace(a.settled);
    }
    return trace(book.finish());
}

// RBBBB26's answer, the STX/ETX step query's.
const QByteArray kProductInfo = stx("<DecoderVersion:V2.10\r\nProductID:NX-2300\r\nFirmware:V1.4.2\r\n>");

} // namespace

Q_DECLARE_METATYPE(QVector<Event>)

class TestAnswerBook : public QObject
{
    Q_OBJECT
private slots:
    void sequences_data();
    void sequences();
    void manyOwedSettleInOrder_data();
    void manyOwedSettleInOrder();
    void outOfStepPastTheBound();
    void outOfStepFrameOfTheCommandThatWent_data();
    void outOfStepFrameOfTheCommandThatWent();
    void stepNeeded();
    void stepQueryAfterOneWithoutItsName_data();
    void stepQueryAfterOneWithoutItsName();
    void frameAt_data();
    void frameAt();
};

void TestAnswerBook::sequences_data()
{
    QTest::addColumn<QVector<Event>>("events");
    QTest::addColumn<QStringList>("traces"); // one per event: what it settled ("" nothing)

    const QByteArray w1 = stx("<30C2A1500>"), w2 = stx("<30C2A1700>"), w3 = stx("<30B2A9>");
    const QByteArray ack = stx("<+>"), nak = stx("<->");
    const QByteArray battery = stx("<7522A?>");
    QTest::newRow("one command, a bare acknowledgement")
        << QVector<Event>{begin(w1, 1), arrive(ack), finish()} << QStringList{"", "C=<+>", ""};
    QTest::newRow("a late answer naming the first, then the second's")
        << QVector<Event>{begin(w1, 1), finish(), begin(w2, 2), arrive(stx("<30C2A1500+>")),
                          arrive(stx("<30C2A1700->"))}
        << QStringList{"", "", "", "1=<30C2A1500+>", "C=<30C2A1700->"};
    // The code alone names both: each frame answers the command in its place.
    QTest::newRow("the code alone for the same code written twice, in order")
        << QVector<Event>{begin(w1, 1), finish(), begin(w2, 2), arrive(stx("<30C2A+>")), arrive(stx("<30C2A->"))}
        << QStringList{"", "", "", "held", "1=<30C2A+> C=<30C2A->"};
    // Unclear to its requester when its wait ends, the second stays owed:
    // the frame after it tells both.
    QTest::newRow("the code alone for the same code written twice, the second frame after the wait")
        << QVector<Event>{begin(w1, 1), finish(), begin(w2, 2), arrive(stx("<30C2A+>")), finish(),
                          arrive(stx("<30C2A->"))}
        << QStringList{"", "", "", "held", "C?", "1=<30C2A+> 2=<30C2A->"};
    QTest::newRow("two bare frames for two owed commands, in order")
        << QVector<Event>{begin(w1, 1), finish(), begin(w2, 2), arrive(ack), arrive(nak)}
        << QStringList{"", "", "", "held", "1=<+> C=<->"};
    QTest::newRow("a frame naming the second puts a held one in its place")
        << QVector<Event>{begin(w1, 1), finish(), begin(w2, 2), arrive(ack), arrive(stx("<30C2A1700+>"))}
        << QStringList{"", "", "", "held", "1=<+> C=<30C2A1700+>"};
    // An unclear command's own answer is never the next command's.
    QTest::newRow("one bare frame for two owed commands: unclear, and still owed")
        << QVector<Event>{begin(w1, 1), finish(), begin(w2, 2), arrive(ack), finish(), begin(w3, 3), arrive(nak),
                          arrive(ack)}
        << QStringList{"", "", "", "held", "C?", "", "held", "1=<+> 2=<-> C=<+>"};
    QTest::newRow("a write given up gets its own answer, then the next write its own")
        << QVector<Event>{begin(w1, 1), finish(), begin(w2, 2), arrive(stx("<30C2A1500+>")), finish(),
                          begin(w3, 3), arrive(stx("<30C2A1700+>")), arrive(stx("<30B2A9->"))}
        << QStringList{"", "", "", "1=<30C2A1500+>", "", "", "2=<30C2A1700+>", "C=<30B2A9->"};
    QTest::newRow("a frame of a command owed nothing is dropped")
        << QVector<Event>{begin(w1, 1), arrive(stx("<7522A85+>")), finish()} << QStringList{"", "dropped", ""};
    QTest::newRow("the whole command with another value names another")
        << QVector<Event>{begin(w1, 1), finish(), begin(w2, 2), arrive(stx("<30C2A1700+>"))}
        << QStringList{"", "", "", "1- C=<30C2A1700+>"};
    QTest::newRow("a frame naming a later command settles those before it")
        << QVector<Event>{begin(w3, 1), finish(), begin(w1, 2), finish(), begin(w2, 3), arrive(stx("<30C2A1500+>")),
                          arrive(ack)}
        << QStringList{"", "", "", "", "", "1- 2=<30C2A1500+>", "C=<+>"};
    // Owed however long it takes: no time of the engine's ends it.
    QTest::newRow("owed until the line tells")
        << QVector<Event>{begin(w1, 1), finish(), begin(w3, 2), finish(), begin(w2, 3), arrive(ack), finish()}
        << QStringList{"", "", "", "", "", "held", "C?"};
    // The heart-beat's battery query is owed like any command; its code
    // alone names it, acknowledged or refused.
    for (const char *answer : {"<7522A->", "<7522A+>", "<7522A85+>"})
        QTest::addRow("the battery query answered late with %s, then a write", answer)
            << QVector<Event>{begin(battery, 9), finish(), begin(w2, 2), arrive(stx(answer)), arrive(ack)}
            << QStringList{"", "", "", "9=" + readable(stx(answer)), "C=<+>"};
    QTest::newRow("the battery query refused bare after its wait, then a write answered bare")
        << QVector<Event>{begin(battery, 9), finish(), begin(w2, 2), arrive(nak), arrive(ack)}
        << QStringList{"", "", "", "held", "9=<-> C=<+>"};
    QTest::newRow("the battery query's code alone is no write's refusal")
        << QVector<Event>{begin(battery, 9), finish(), begin(w2, 2), arrive(stx("<7522A->")), finish()}
        << QStringList{"", "", "", "9=<7522A->", ""};
    // A unit that never answers its battery query: the step query's
    // answer tells that it lost it, and the write's bare answer is the
    // write's.
    QTest::newRow("a battery query never answered, a step query, a write answered bare")
        << QVector<Event>{begin(battery, 9), finish(), stepQuery(), arrive(kProductInfo), begin(w2, 2), arrive(ack)}
        << QStringList{"", "", "", "9- C=" + readable(kProductInfo), "", "C=<+>"};
    // The same query asked again while the unit was silent: an answer that
    // comes may be any one's. The step query's answer closes them all.
    QTest::newRow("the battery query asked thrice, one answer, then a step query")
        << QVector<Event>{begin(battery, 9), finish(), begin(battery, 10), finish(), begin(battery, 11),
                          arrive(stx("<7522A85+>")), finish(), stepQuery(), arrive(kProductInfo)}
        << QStringList{"", "", "", "", "", "held", "C?", "", "9? 10? 11? C=" + readable(kProductInfo)};
    QTest::newRow("a late bare answer before the step query's answer")
        << QVector<Event>{begin(w1, 1), finish(), stepQuery(), arrive(ack), arrive(kProductInfo)}
        << QStringList{"", "", "", "held", "1=<+> C=" + readable(kProductInfo)};
    // The three protocols keep lanes of their own.
    const QByteArray apot = enginetest::writeFrame("APOT", "3");
    QTest::newRow("a 0x7E command owed, an STX/ETX frame")
        << QVector<Event>{begin(apot, 1, kProtocolBinary), finish(), begin(w2, 2), arrive(ack)}
        << QStringList{"", "", "", "C=<+>"};
    const QByteArray refusal = enginetest::frame(0x82, QByteArray(1, '\x01'));
    const QByteArray taken = enginetest::frame(0x82, QByteArray(1, '\0') + "APOT");
    QTest::newRow("0x7E: a late acknowledgement, then a refusal of its status byte alone")
        << QVector<Event>{begin(apot, 1, kProtocolBinary), finish(),
                          begin(enginetest::writeFrame("APOT", "4"), 2, kProtocolBinary),
                          arrive(taken, kProtocolBinary), arrive(refusal, kProtocolBinary)}
        << QStringList{"", "", "", "held", "1=" + readable(taken) + " C=" + readable(refusal)};
    const QByteArray identity = enginetest::frame(0xD0, QByteArray(1, '\0') + "ID");
    // The identity's answer is no write's, and a write's refusal none of
    // the identity request.
    QTest::newRow("0x7E: a late refusal, then the identity's answer")
        << QVector<Event>{begin(apot, 1, kProtocolBinary), finish(), stepQuery(kProtocolBinary),
                          arrive(refusal, kProtocolBinary), arrive(identity, kProtocolBinary)}
        << QStringList{"", "", "", "1=" + readable(refusal), "C=" + readable(identity)};
    // The programming frame's answer carries nothing to name: any frame may
    // be it, but the identity's answer names the step query alone.
    const QByteArray enter = QByteArray::fromHex("7e040000ef3c7f");
    QTest::newRow("0x7E: a programming frame never answered, then the identity's answer")
        << QVector<Event>{begin(enter, 1, kProtocolBinary), finish(), stepQuery(kProtocolBinary),
                          arrive(identity, kProtocolBinary)}
        << QStringList{"", "", "", "1- C=" + readable(identity)};
    QTest::newRow("text: a late batch answer, then the write's")
        << QVector<Event>{begin("{YV:SCNDUR?,PWRSLP?}", 1, kProtocolText), finish(),
                          begin("{YV:SCNDUR5000}", 2, kProtocolText),
                          arrive("!{A|SCNDUR4000;PWRSLP60;}", kProtocolText), arrive("!{A|SCNDUR!;}", kProtocolText)}
        << QStringList{"", "", "", "1=!{A|SCNDUR4000;PWRSLP60;}", "C=!{A|SCNDUR!;}"};
    // "CODE!" takes a value sent, never answers a query.
    QTest::newRow("text: an acknowledgement is no query's answer")
        << QVector<Event>{begin("{YV:SCNDUR?}", 1, kProtocolText), finish(),
                          begin("{YV:SCNDUR5000}", 2, kProtocolText), arrive("!{A|SCNDUR!;}", kProtocolText)}
        << QStringList{"", "", "", "1- C=!{A|SCNDUR!;}"};
    QTest::newRow("text: an empty answer with two owed")
        << QVector<Event>{begin("{YV:PWRSLP1000}", 1, kProtocolText), finish(),
                          begin("{YV:PWRSLP1200}", 2, kProtocolText), arrive("{YV:}", kProtocolText), finish()}
        << QStringList{"", "", "", "held", "C?"};
    // The "{YV:" form tells the value kept, which may be the unit's own:
    // the code alone tells whose, and each answer is placed in order.
    QTest::newRow("text: a write answered long after, then the next write of the item")
        << QVector<Event>{begin("{YV:PWRSLP1000}", 1, kProtocolText), finish(),
                          begin("{YV:PWRSLP1200}", 2, kProtocolText), arrive("{YV:PWRSLP1000}", kProtocolText),
                          arrive("{YV:PWRSLP1200}", kProtocolText)}
        << QStringList{"", "", "", "held", "1={YV:PWRSLP1000} C={YV:PWRSLP1200}"};
    QTest::newRow("text: the step query's answer places a late write's")
        << QVector<Event>{begin("{YV:PWRSLP1000}", 1, kProtocolText), finish(), stepQuery(kProtocolText),
                          arrive("!{A|PWRSLP!;}", kProtocolText), arrive("!{A|INF_HW=NX-5800;}", kProtocolText)}
        << QStringList{"", "", "", "1=!{A|PWRSLP!;}", "C=!{A|INF_HW=NX-5800;}"};
}

void TestAnswerBook::sequences()
{
    QFETCH(QVector<Event>, events);
    QFETCH(QStringList, traces);
    QCOMPARE(traces.size(), events.size());
    AnswerBook book;
    for (int i = 0; i < events.size(); ++i) {
        const QString got = run(book, events[i]);
        QVERIFY2(got == traces[i], qPrintable(QString("event %1: %2, expected %3").arg(i).arg(got, traces[i])));
    }
}

void TestAnswerBook::manyOwedSettleInOrder_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("current"); // the last one still in flight when the answers come
    QTest::newRow("seventeen given up") << 17 << false;
    QTest::newRow("seventeen, the last in flight") << 17 << true;
    QTest::newRow("as many as may be owed") << AnswerBook::kMaxOwed << false;
}

void TestAnswerBook::manyOwedSettleInOrder()
{
    // Writes of one item, each given up, then every answer at once: each
    // answer is its own write's, however many there are.
    QFETCH(int, count);
    QFETCH(bool, current);
    AnswerBook book;
    auto value = [](int i) { return QByteArray::number(1000 + i); };
    for (int i = 0; i < count; ++i) {
        QVERIFY(book.begin(kProtocolText, "{YV:PWRSLP" + value(i) + "}", uint64_t(i + 1), nullptr).isEmpty());
        if (!current || i + 1 < count)
            QVERIFY(book.finish().isEmpty());
    }
    QCOMPARE(book.owed(), count);
    QVector<AnswerBook::Settled> settled;
    for (int i = 0; i < count; ++i)
        settled << book.arrive(kProtocolText, "{YV:PWRSLP" + value(i) + "}").settled;
    QCOMPARE(settled.size(), count);
    for (int i = 0; i < count; ++i) {
        QCOMPARE(settled[i].tag, uint64_t(i + 1));
        QCOMPARE(settled[i].frame, "{YV:PWRSLP" + value(i) + "}");
        QCOMPARE(settled[i].current, current && i + 1 == count);
    }
    QCOMPARE(book.owed(), 0);
}

void TestAnswerBook::outOfStepPastTheBound()
{
    // Past the bound the oldest goes, and a frame that names nothing can
    // no longer be placed: the command in flight is unclear, until a frame
    // that names a command puts the lane back in step.
    AnswerBook book;
    auto command = [](int i) { return stx("<30C2A" + QByteArray::number(1000 + i) + ">"); };
    for (int i = 0; i < AnswerBook::kMaxOwed; ++i) {
        book.begin(kProtocolStx, command(i), uint64_t(i + 1), nullptr);
        book.finish();
    }
    QCOMPARE(trace(book.begin(kProtocolStx, stx("<30B2A9>"), 999, nullptr)), "1?");
    QCOMPARE(book.owed(), AnswerBook::kMaxOwed);
    QVERIFY(book.arrive(kProtocolStx, stx("<+>")).dropped);
    QCOMPARE(trace(book.finish()), "C?");
    // The answer of the last write names it: those before it are unclear.
    const QVector<AnswerBook::Settled> settled =
        book.arrive(kProtocolStx, stx("<30C2A" + QByteArray::number(1000 + AnswerBook::kMaxOwed - 1) + "+>")).settled;
    QCOMPARE(settled.size(), AnswerBook::kMaxOwed - 1); // the oldest went before
    QVERIFY(settled.first().unclear && settled.first().tag == 2);
    QCOMPARE(settled.last().tag, uint64_t(AnswerBook::kMaxOwed));
    QVERIFY(!settled.last().unclear && !settled.last().lost);
    // In step again: a bare frame goes to the one command it may answer.
    QCOMPARE(trace(book.arrive(kProtocolStx, stx("<->")).settled), "999=<->");
    QCOMPARE(book.owed(), 0);
}

void TestAnswerBook::outOfStepFrameOfTheCommandThatWent_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("oldWrite");   // the oldest owed command: it goes past the bound
    QTest::addColumn<QByteArray>("newWrite");   // the same item written again once the lane is out of step
    QTest::addColumn<QByteArray>("oldAnswer");  // the oldest command's own answer, which comes first
    QTest::addColumn<QByteArray>("newAnswer");  // the new write's own answer, which comes last
    // Before all that: queries the unit answered (query, answer, ...), and
    // its answer to the default step query (none: not asked).
    QTest::addColumn<QVector<QByteArray>>("learned");
    QTest::addColumn<QByteArray>("seedAnswer");
    // Once every answer came: the step query that puts the lane back in
    // step, and its answer.
    QTest::addColumn<QByteArray>("step");
    QTest::addColumn<QByteArray>("stepAnswer");
    // A unit that answers a write with its code alone: the frame names every
    // write of that code, the one that went past the bound included. Its
    // RBBBB26 is acknowledged bare: another query goes in its place.
    QTest::newRow("STX/ETX, the code alone, the new write refused")
        << int(kProtocolStx) << stx("<30C2A1000>") << stx("<30C2A1700>") << stx("<30C2A+>") << stx("<30C2A->")
        << QVector<QByteArray>{stx("<40B2A?>"), stx("<40B2A900+>")} << stx("<+>") << stx("<40B2A?>")
        << stx("<40B2A900+>");
    // The "{YV:" form tells the value kept: the old write's answer carries
    // the old value. The unit answers INF_HW without items; the query of
    // the item written is no step query, its answer may be the old
    // write's.
    QTest::newRow("text, {YV: form, the old value")
        << int(kProtocolText) << QByteArray("{YV:PWRSLP1000}") << QByteArray("{YV:PWRSLP1200}")
        << QByteArray("{YV:PWRSLP1000}") << QByteArray("{YV:PWRSLP1200}")
        << QVector<QByteArray>{"{YV:PWRSLP?}", "{YV:PWRSLP1000}", "{YV:SCNGRO?}", "{YV:SCNGRO3}"}
        << QByteArray("{YV:}") << QByteArray("{YV:SCNGRO?}") << QByteArray("{YV:SCNGRO3}");
    // A dongle tells the code of the write it took.
    QTest::newRow("0x7E, the write's code taken")
        << int(kProtocolBinary) << enginetest::writeFrame("APOT", "4") << enginetest::writeFrame("APOT", "6")
        << enginetest::frame(0x82, QByteArray(1, '\0') + "APOT")
        << enginetest::frame(0x82, QByteArray(1, '\0') + "APOT") << QVector<QByteArray>() << QByteArray()
        << AnswerBook::stepQuery(kProtocolBinary) << enginetest::frame(0xD0, QByteArray(1, '\0') + "ID");
    QTest::newRow("text, !{A| form, the new write refused")
        << int(kProtocolText) << QByteArray("{YV:PWRSLP1000}") << QByteArray("{YV:PWRSLP1200}")
        << QByteArray("!{A|PWRSLP!;}") << QByteArray("!{A|PWRSLP?;}") << QVector<QByteArray>() << QByteArray()
        << AnswerBook::stepQuery(kProtocolText) << QByteArray("!{A|INF_HW=NX-5800;}");
}

void TestAnswerBook::outOfStepFrameOfTheCommandThatWent()
{
    // A unit silent for more commands than may be owed, then answering
    // each in order. The oldest command went past the bound; its own answer
    // comes first and names the one owed write of the same item as well. It
    // cannot be told to be that write's: the write's own answer is still to
    // come.
    QFETCH(int, kind);
    QFETCH(QByteArray, oldWrite);
    QFETCH(QByteArray, newWrite);
    QFETCH(QByteArray, oldAnswer);
    QFETCH(QByteArray, newAnswer);
    QFETCH(QVector<QByteArray>, learned);
    QFETCH(QByteArray, seedAnswer);
    QFETCH(QByteArray, step);
    QFETCH(QByteArray, stepAnswer);
    AnswerBook book;
    for (int i = 0; i + 1 < learned.size(); i += 2) {
        book.begin(uint32_t(kind), learned[i], 0, nullptr);
        QCOMPARE(trace(book.arrive(uint32_t(kind), learned[i + 1]).settled), "C=" + readable(learned[i + 1]));
    }
    if (!seedAnswer.isEmpty()) {
        book.begin(uint32_t(kind), AnswerBook::stepQuery(uint32_t(kind)), 0, nullptr, true);
        QCOMPARE(trace(book.arrive(uint32_t(kind), seedAnswer).settled), "C=" + readable(seedAnswer));
    }
    QCOMPARE(book.owed(), 0);
    book.begin(uint32_t(kind), oldWrite, 1, nullptr);
    book.finish();
    const QByteArray other = kind == kProtocolStx ? QByteArray("<30B2A%1>") : QByteArray("{YV:SCNDUR%1}");
    for (int i = 1; i < AnswerBook::kMaxOwed; ++i) {
        const QByteArray bytes = QString::fromLatin1(other).arg(1000 + i).toLatin1();
        const QByteArray command = kind == kProtocolStx      ? stx(bytes.constData())
                                   : kind == kProtocolBinary ? enginetest::writeFrame("RFCH", QByteArray::number(i))
                                                             : bytes;
        book.begin(uint32_t(kind), command, uint64_t(i + 1), nullptr);
        book.finish();
    }
    QCOMPARE(trace(book.begin(uint32_t(kind), newWrite, 999, nullptr)), QString("1?"));
    book.finish();
    const AnswerBook::Arrival first = book.arrive(uint32_t(kind), oldAnswer);
    for (const AnswerBook::Settled &s : first.settled)
        QVERIFY2(s.tag != 999 || s.unclear || s.lost,
                 qPrintable("the new write was given the old write's answer: " + readable(s.frame)));
    // Its own answer, when it comes, is not dropped for an answer it never had.
    const AnswerBook::Arrival own = book.arrive(uint32_t(kind), newAnswer);
    bool told = false;
    for (const AnswerBook::Settled &s : first.settled + own.settled)
        told = told || (s.tag == 999 && !s.unclear && !s.lost && s.frame == newAnswer) || (s.tag == 999 && s.unclear);
    QVERIFY2(told, "the new write's own answer was dropped");

    // Every answer came, and the lane owes nothing. Before the next write
    // of the item a step query goes; its answer names it alone, also
    // against the command that went, and puts the lane back in step: the
    // write's own answer is its.
    QCOMPARE(book.owed(), 0);
    QVERIFY(book.needsStep(uint32_t(kind)));
    QCOMPARE(readable(book.stepQueryFor(uint32_t(kind))), readable(step));
    book.begin(uint32_t(kind), step, 0, nullptr, true);
    QCOMPARE(trace(book.arrive(uint32_t(kind), stepAnswer).settled), "C=" + readable(stepAnswer));
    QVERIFY(!book.needsStep(uint32_t(kind)));
    book.begin(uint32_t(kind), newWrite, 1000, nullptr);
    QCOMPARE(trace(book.arrive(uint32_t(kind), newAnswer).settled), "C=" + readable(newAnswer));
}

void TestAnswerBook::stepNeeded()
{
    AnswerBook book;
    const QByteArray write = stx("<30C2A1500>");
    QVERIFY(!book.needsStep(kProtocolStx));
    book.begin(kProtocolStx, write, 1, nullptr);
    QVERIFY(!book.needsStep(kProtocolStx)); // in flight
    book.finish();
    QVERIFY(book.needsStep(kProtocolStx));
    QVERIFY(!book.needsStep(kProtocolBinary));
    // A step query out and nothing heard since: another one tells nothing.
    book.begin(kProtocolStx, AnswerBook::stepQuery(kProtocolStx), 0, nullptr, true);
    book.finish();
    QVERIFY(!book.needsStep(kProtocolStx));
    // The unit speaks again: a frame that may be either's.
    QVERIFY(book.arrive(kProtocolStx, stx("<+>")).held);
    QVERIFY(book.needsStep(kProtocolStx));

    // The default step query is owed itself (a silent unit): another query
    // the unit answered so that its answer named it alone goes in its
    // place, unless an owed command would take its answer.
    AnswerBook silent;
    const QByteArray query = stx("<40B2A?>");
    QCOMPARE(silent.stepQueryFor(kProtocolStx), AnswerBook::stepQuery(kProtocolStx));
    silent.begin(kProtocolStx, query, 0, nullptr);
    QVERIFY(!silent.arrive(kProtocolStx, stx("<40B2A900+>")).settled.isEmpty());
    silent.begin(kProtocolStx, AnswerBook::stepQuery(kProtocolStx), 0, nullptr, true);
    silent.finish();
    QVERIFY(silent.owesAlike(kProtocolStx, AnswerBook::stepQuery(kProtocolStx)));
    QVERIFY(!silent.owesAlike(kProtocolStx, query));
    QCOMPARE(silent.stepQueryFor(kProtocolStx), query);
    silent.begin(kProtocolStx, stx("<40B2A900>"), 5, nullptr);
    silent.finish();
    QCOMPARE(silent.stepQueryFor(kProtocolStx), AnswerBook::stepQuery(kProtocolStx));

    // Which commands need none: those whose answer names them.
    QVERIFY(AnswerBook::answerNamesCommand(kProtocolStx, stx("<40B2A?>")));
    QVERIFY(AnswerBook::answerNamesCommand(kProtocolStx, AnswerBook::stepQuery(kProtocolStx)));
    QVERIFY(!AnswerBook::answerNamesCommand(kProtocolStx, write));
    QVERIFY(!AnswerBook::answerNamesCommand(kProtocolStx, stx("<RBBBBBB>")));
    QVERIFY(AnswerBook::answerNamesCommand(kProtocolBinary, enginetest::frame(0x01, "APOT")));
    QVERIFY(AnswerBook::answerNamesCommand(kProtocolBinary, AnswerBook::stepQuery(kProtocolBinary)));
    QVERIFY(!AnswerBook::answerNamesCommand(kProtocolBinary, enginetest::writeFrame("APOT", "3")));
    QVERIFY(!AnswerBook::answerNamesCommand(kProtocolBinary, QByteArray::fromHex("7e040000ef3c7f")));
    QVERIFY(AnswerBook::answerNamesCommand(kProtocolText, "{YV:SCNDUR?,PWRSLP?}"));
    QVERIFY(!AnswerBook::answerNamesCommand(kProtocolText, "{YV:SCNDUR?,PWRSLP60}"));
    // Each kind's step query is its own kind's frame, and its answer is
    // its alone.
    QCOMPARE(AnswerBook::stepQuery(kProtocolBinary), QByteArray::fromHex("7e500000e1be7f"));
    QCOMPARE(yvCmd_stxClaim(reinterpret_cast<const uint8_t *>(write.constData()), write.size(),
                            reinterpret_cast<const uint8_t *>(kProductInfo.constData()), kProductInfo.size()),
             ReplyClaim::Bare);
}

void TestAnswerBook::stepQueryAfterOneWithoutItsName_data()
{
    // A unit left the default step query without an answer that named it
    // (silent, or a bare acknowledgement or refusal): asked again, it
    // would leave the next write unclear as well. A query the unit answered
    // with its name goes in its place; a query answered bare is none such.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVector<Event>>("events"); // ending with a write owed
    QTest::addColumn<QByteArray>("step");       // the step query to ask next

    const QByteArray query = stx("<40B2A?>"), queryAnswer = stx("<40B2A900+>");
    const QByteArray battery = stx("<7522A?>");
    const QByteArray w1 = stx("<30C2A1500>"), w2 = stx("<30C2A1700>");
    const QByteArray ack = stx("<+>"), nak = stx("<->");
    const QVector<Event> learned{begin(battery, 8), arrive(ack), begin(query, 7), arrive(queryAnswer)};
    QTest::newRow("STX/ETX, RBBBB26 acknowledged bare")
        << int(kProtocolStx)
        << learned + QVector<Event>{begin(w1, 1), finish(), stepQuery(), arrive(ack), arrive(ack), begin(w2, 2),
                                    finish()}
        << query;
    QTest::newRow("STX/ETX, RBBBB26 refused bare")
        << int(kProtocolStx)
        << learned + QVector<Event>{begin(w1, 1), finish(), stepQuery(), arrive(ack), arrive(nak), begin(w2, 2),
                                    finish()}
        << query;
    // Still owed after a frame that may be the write's or its own: the
    // query acknowledged bare is no step query.
    QTest::newRow("STX/ETX, RBBBB26 owed, a frame that may be its")
        << int(kProtocolStx) << learned + QVector<Event>{begin(w1, 1), finish(), stepQuery(), arrive(ack), finish()}
        << query;
    QTest::newRow("STX/ETX, RBBBB26 never answered, settled by another step query")
        << int(kProtocolStx)
        << learned + QVector<Event>{begin(w1, 1), finish(), stepQuery(), finish(), stepWith(query),
                                    arrive(queryAnswer), begin(w2, 2), finish()}
        << query;
    // Answered with its name again: the default one goes again. The query
    // that went as a step query without an answer is no step query any
    // more.
    QTest::newRow("STX/ETX, RBBBB26 acknowledged bare, then answered with its name")
        << int(kProtocolStx)
        << learned + QVector<Event>{begin(w1, 1), finish(), stepQuery(), arrive(ack), arrive(ack), begin(w2, 2),
                                    finish(), stepWith(query), finish(), stepQuery(), arrive(kProductInfo),
                                    begin(w1, 3), finish()}
        << AnswerBook::stepQuery(kProtocolStx);

    const QByteArray read = enginetest::readFrame("APOT");
    const QByteArray readAnswer = enginetest::frame(0x81, QByteArray(1, '\0') + "APOT120");
    const int bin = kProtocolBinary;
    QTest::newRow("0x7E, the identity request never answered")
        << bin
        << QVector<Event>{begin(read, 7, bin), arrive(readAnswer, bin), begin(enginetest::writeFrame("APOT", "3"), 1, bin),
                          finish(), stepQuery(bin), finish(), stepWith(read, bin), arrive(readAnswer, bin),
                          begin(enginetest::writeFrame("RFCH", "2"), 2, bin), finish()}
        << read;

    const int text = kProtocolText;
    QTest::newRow("text, INF_HW answered without items")
        << text
        << QVector<Event>{begin("{YV:SCNDUR?}", 7, text), arrive("{YV:SCNDUR5000}", text),
                          begin("{YV:PWRSLP1000}", 1, text), finish(), stepQuery(text),
                          arrive("{YV:PWRSLP1000}", text), arrive("{YV:}", text), begin("{YV:PWRSLP1200}", 2, text),
                          finish()}
        << QByteArray("{YV:SCNDUR?}");
}

void TestAnswerBook::stepQueryAfterOneWithoutItsName()
{
    QFETCH(int, kind);
    QFETCH(QVector<Event>, events);
    QFETCH(QByteArray, step);
    AnswerBook book;
    for (const Event &e : events)
        run(book, e);
    QVERIFY(book.needsStep(uint32_t(kind)));
    QCOMPARE(readable(book.stepQueryFor(uint32_t(kind))), readable(step));
}

void TestAnswerBook::frameAt_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("length"); // 0: not whole yet, -1: no frame
    QTest::addColumn<int>("kind");

    const QByteArray frame = enginetest::frame(0x82, QByteArray(1, '\0') + "APOT");
    QTest::newRow("STX/ETX frame, another behind it") << stx("<30C2A+><+>") << 8 << int(kProtocolStx);
    QTest::newRow("STX/ETX after '!'") << "!" + stx("<+>") << 4 << int(kProtocolStx);
    QTest::newRow("STX/ETX, an ETX in the value") << stx("<30C2A>x+>") << 10 << int(kProtocolStx);
    QTest::newRow("STX/ETX not whole") << stx("<30C2A") << 0 << 0;
    QTest::newRow("a lone '!'") << QByteArray("!") << 0 << 0;
    QTest::newRow("0x7E frame, more behind it") << frame + "xy" << frame.size() << int(kProtocolBinary);
    QTest::newRow("0x7E frame not whole") << frame.left(6) << 0 << 0;
    QByteArray bad = frame;
    bad[5] = 'B';
    QTest::newRow("0x7E frame, wrong CRC") << bad << -1 << 0;
    QTest::newRow("0x7E, a length no answer has")
        << QByteArray::fromHex("7e82ffff00") << -1 << 0;
    QTest::newRow("{YV: answer") << QByteArray("{YV:SCNDUR5000}{YV:") << 15 << int(kProtocolText);
    QTest::newRow("{YV: not whole") << QByteArray("{YV:SCND") << 0 << 0;
    QTest::newRow("!{A| answer") << QByteArray("!{A|PWRSLP!;}!{A|") << 13 << int(kProtocolText);
    QTest::newRow("the start of !{A|") << QByteArray("!{") << 0 << 0;
    QTest::newRow("noise") << QByteArray("xyz") << -1 << 0;
}

void TestAnswerBook::frameAt()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, length);
    QFETCH(int, kind);
    // An exactly sized copy: nothing past the length may be read.
    const std::vector<uint8_t> b(bytes.begin(), bytes.end());
    uint32_t got = 0;
    QCOMPARE(int(AnswerBook::frameAt(b.data(), int32_t(b.size()), &got)), length);
    if (length > 0)
        QCOMPARE(int(got), kind);
}

QTEST_GUILESS_MAIN(TestAnswerBook)
#include "test_answer_book.moc"
