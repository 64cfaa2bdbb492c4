// Which owed command each frame answers: sequences of commands sent,
// frames arriving and waits ending, with what the book settles at each, and
// the splitting of received bytes into whole frames.
#include "device/answer_book.h"
#include "device/protocol_kind.h"
#include "device/stx_reply.h"
#include "enginetest.h"

#include <QtTest>

namespace {

// An event of a sequence: 'b' a command sent (kind, bytes, tag; owed after
// its wait unless `notOwed`), 'a' a frame of the kind arrived, 'f' the
// wait of the command in flight ended; `at` is the engine's clock.
struct Event
{
    char op;
    int kind = kProtocolStx;
    QByteArray bytes;
    uint64_t tag = 0;
    uint32_t at = 0;
    bool notOwed = false;
};

Event begin(const QByteArray &bytes, uint64_t tag, uint32_t at = 0, int kind = kProtocolStx)
{
    return Event{'b', kind, bytes, tag, at, false};
}
Event arrive(const QByteArray &frame, int kind = kProtocolStx)
{
    return Event{'a', kind, frame};
}
Event finish(uint32_t at = 0)
{
    return Event{'f', 0, QByteArray(), 0, at};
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
// one that cannot be told ("C" stands for the command in flight);
// "dropped" and "held" for a frame that went nowhere yet.
QString trace(const QVector<AnswerBook::Settled> &settled)
{
    QStringList out;
    for (const AnswerBook::Settled &s : settled) {
        const QString who = s.current ? QStringLiteral("C") : QString::number(s.tag);
        out << (s.unclear ? who + "?" : who + "=" + readable(s.frame));
    }
    return out.join(' ');
}

} // namespace

Q_DECLARE_METATYPE(QVector<Event>)

class TestAnswerBook : public QObject
{
    Q_OBJECT
private slots:
    void sequences_data();
    void sequences();
    void oldestGoesWhenTooManyAreOwed();
    void frameAt_data();
    void frameAt();
};

void TestAnswerBook::sequences_data()
{
    QTest::addColumn<QVector<Event>>("events");
    QTest::addColumn<QStringList>("traces"); // one per event: what it settled ("" nothing)

    const QByteArray w1 = stx("<30C2A1500>"), w2 = stx("<30C2A1700>"), w3 = stx("<30B2A9>");
    const QByteArray ack = stx("<+>"), nak = stx("<->");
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
    QTest::newRow("the code alone for the same code written twice, one frame")
        << QVector<Event>{begin(w1, 1), finish(), begin(w2, 2), arrive(stx("<30C2A+>")), finish()}
        << QStringList{"", "", "", "held", "1? C?"};
    QTest::newRow("two bare frames for two owed commands, in order")
        << QVector<Event>{begin(w1, 1), finish(), begin(w2, 2), arrive(ack), arrive(nak)}
        << QStringList{"", "", "", "held", "1=<+> C=<->"};
    QTest::newRow("a frame naming the second puts a held one in its place")
        << QVector<Event>{begin(w1, 1), finish(), begin(w2, 2), arrive(ack), arrive(stx("<30C2A1700+>"))}
        << QStringList{"", "", "", "held", "1=<+> C=<30C2A1700+>"};
    // One bare frame, two owed: whose it is cannot be told. Neither is
    // owed any more: the doubt is not passed on to the next command.
    QTest::newRow("one bare frame for two owed commands: unclear, and owed no more")
        << QVector<Event>{begin(w1, 1), finish(), begin(w2, 2), arrive(ack), finish(), begin(w3, 3), arrive(ack)}
        << QStringList{"", "", "", "held", "1? C?", "", "C=<+>"};
    QTest::newRow("a frame of a command owed nothing is dropped")
        << QVector<Event>{begin(w1, 1), arrive(stx("<7522A85+>")), finish()} << QStringList{"", "dropped", ""};
    QTest::newRow("the whole command with another value names another")
        << QVector<Event>{begin(w1, 1), finish(), begin(w2, 2), arrive(stx("<30C2A1700+>"))}
        << QStringList{"", "", "", "C=<30C2A1700+>"};
    QTest::newRow("a frame naming a later command drops those before it")
        << QVector<Event>{begin(w3, 1), finish(), begin(w1, 2), finish(), begin(w2, 3), arrive(stx("<30C2A1500+>")),
                          arrive(ack)}
        << QStringList{"", "", "", "", "", "2=<30C2A1500+>", "C=<+>"};
    QTest::newRow("owed no longer than its time")
        << QVector<Event>{begin(w1, 1, 0), finish(300), begin(w2, 2, 300 + AnswerBook::kOwedMs), arrive(ack)}
        << QStringList{"", "", "", "C=<+>"};
    QTest::newRow("owed until its time is up")
        << QVector<Event>{begin(w1, 1, 0), finish(300), begin(w2, 2, 299 + AnswerBook::kOwedMs), arrive(ack)}
        << QStringList{"", "", "", "held"};
    Event heartBeat = begin(stx("<7522A?>"), 9);
    heartBeat.notOwed = true;
    QTest::newRow("a command owed nothing after its wait")
        << QVector<Event>{heartBeat, finish(), begin(w2, 2), arrive(ack)} << QStringList{"", "", "", "C=<+>"};
    // The three protocols keep lanes of their own.
    const QByteArray apot = enginetest::writeFrame("APOT", "3");
    QTest::newRow("a 0x7E command owed, an STX/ETX frame")
        << QVector<Event>{begin(apot, 1, 0, kProtocolBinary), finish(), begin(w2, 2), arrive(ack)}
        << QStringList{"", "", "", "C=<+>"};
    const QByteArray refusal = enginetest::frame(0x82, QByteArray(1, '\x01'));
    const QByteArray taken = enginetest::frame(0x82, QByteArray(1, '\0') + "APOT");
    QTest::newRow("0x7E: a late acknowledgement, then a refusal of its status byte alone")
        << QVector<Event>{begin(apot, 1, 0, kProtocolBinary), finish(),
                          begin(enginetest::writeFrame("APOT", "4"), 2, 0, kProtocolBinary),
                          arrive(taken, kProtocolBinary), arrive(refusal, kProtocolBinary)}
        << QStringList{"", "", "", "held", "1=" + readable(taken) + " C=" + readable(refusal)};
    QTest::newRow("text: a late batch answer, then the write's")
        << QVector<Event>{begin("{YV:SCNDUR?,PWRSLP?}", 1, 0, kProtocolText), finish(),
                          begin("{YV:SCNDUR5000}", 2, 0, kProtocolText),
                          arrive("!{A|SCNDUR4000;PWRSLP60;}", kProtocolText), arrive("!{A|SCNDUR!;}", kProtocolText)}
        << QStringList{"", "", "", "1=!{A|SCNDUR4000;PWRSLP60;}", "C=!{A|SCNDUR!;}"};
    // "CODE!" takes a value sent, never answers a query.
    QTest::newRow("text: an acknowledgement is no query's answer")
        << QVector<Event>{begin("{YV:SCNDUR?}", 1, 0, kProtocolText), finish(),
                          begin("{YV:SCNDUR5000}", 2, 0, kProtocolText), arrive("!{A|SCNDUR!;}", kProtocolText)}
        << QStringList{"", "", "", "C=!{A|SCNDUR!;}"};
    QTest::newRow("text: an empty answer with two owed")
        << QVector<Event>{begin("{YV:PWRSLP1000}", 1, 0, kProtocolText), finish(),
                          begin("{YV:PWRSLP1200}", 2, 0, kProtocolText), arrive("{YV:}", kProtocolText), finish()}
        << QStringList{"", "", "", "held", "1? C?"};
}

void TestAnswerBook::sequences()
{
    QFETCH(QVector<Event>, events);
    QFETCH(QStringList, traces);
    QCOMPARE(traces.size(), events.size());
    AnswerBook book;
    uint32_t now = 0;
    for (int i = 0; i < events.size(); ++i) {
        const Event &e = events[i];
        if (e.at)
            now = e.at;
        QString got;
        if (e.op == 'b') {
            got = trace(book.begin(uint32_t(e.kind), e.bytes, e.tag, now, nullptr, !e.notOwed));
        } else if (e.op == 'a') {
            const AnswerBook::Arrival a = book.arrive(uint32_t(e.kind), e.bytes);
            got = a.dropped ? "dropped" : a.held ? "held" : trace(a.settled);
        } else {
            got = trace(book.finish(now));
        }
        QVERIFY2(got == traces[i], qPrintable(QString("event %1: %2, expected %3").arg(i).arg(got, traces[i])));
    }
}

void TestAnswerBook::oldestGoesWhenTooManyAreOwed()
{
    AnswerBook book;
    auto command = [](int i) { return stx("<30C2A" + QByteArray::number(1000 + i) + ">"); };
    auto echo = [](int i) { return stx("<30C2A" + QByteArray::number(1000 + i) + "+>"); };
    for (int i = 0; i < AnswerBook::kMaxOwed + 3; ++i) {
        book.begin(kProtocolStx, command(i), uint64_t(i + 1), 0, nullptr);
        book.finish(0);
    }
    QCOMPARE(book.owed(), AnswerBook::kMaxOwed);
    // The three oldest are owed nothing; the fourth is.
    QVERIFY(book.arrive(kProtocolStx, echo(0)).dropped);
    QCOMPARE(trace(book.arrive(kProtocolStx, echo(3)).settled), readable("4=" + echo(3)));
    book.clear();
    QCOMPARE(book.owed(), 0);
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
