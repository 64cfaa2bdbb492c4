// Coroway's manual reader, fixture by fixture: the tree it builds is checked
// by an independent reading with Python's json module (sorted member names),
// and the lines it logs are read back from the Logger's file.
#include "core/logger.h"
#include "testsupport.h"
#include "tools/coroway/manual.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace coroway;

namespace {

QString fixture(const QString &name)
{
    return testsupport::sourceDir() + "/tests/data/coroway/" + name;
}

// The dump is handed to manual_oracle.py, so a member renamed here has to be renamed there too.
QJsonObject dumpCode(const _sManualCodeInfo *c)
{
    return QJsonObject{{"name", c->name},      {"cmd", c->cmd},       {"tip_ch", c->tip_ch},
                       {"tip_en", c->tip_en},  {"tip_ru", c->tip_ru}, {"type", int(c->type)},
                       {"setFlag", c->setFlag}};
}

// Each level becomes an array of objects with a "name" member. Using the names as keys would lose
// the tree's order and merge equal names.
QJsonArray dumpTree(const ManualTree &tree)
{
    QJsonArray groups;
    for (const _sManualGroupInfo *g : tree) {
        QJsonArray sections;
        for (const _sManualSectionInfo *s : g->sections) {
            QJsonArray items;
            for (const _sManualItemInfo *i : s->items) {
                QJsonArray codes;
                for (const _sManualCodeInfo *c : i->codes)
                    codes.append(dumpCode(c));
                items.append(QJsonObject{{"name", i->name}, {"codes", codes}});
            }
            sections.append(QJsonObject{{"name", s->name}, {"items", items}});
        }
        groups.append(QJsonObject{{"name", g->name}, {"sections", sections}});
    }
    return groups;
}

} // namespace

class TestManualReader : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void fixtures_data();
    void fixtures();
    void sectionsStayInTheirGroup();
    void firstPassStartsAfresh();
    void missingAndOversizedFiles();

private:
    // The log lines written since the last call, as "LEVEL:message".
    QStringList newLogLines();

    // Made in initTestCase() and used by all tests; it also holds the Logger's files.
    testsupport::TempAppFolder *m_folder = nullptr;
    // Counted up for each call, so an earlier marker is never taken for the current one.
    int m_marker = 0;
    // Byte position in the log file behind the last marker read; the next call starts there.
    qint64 m_logOffset = 0;
};

void TestManualReader::initTestCase()
{
    m_folder = new testsupport::TempAppFolder;
    Logger::instance()->init(m_folder->root(), "reader");
    // The "group is an array" row expects DEBUG lines, so the level has to let them through.
    Logger::instance()->setLevel(4);
    // Uses up whatever the start of the Logger wrote, so the first test sees only its own lines.
    newLogLines();
}

void TestManualReader::cleanupTestCase()
{
    // The Logger writes into the folder, so it is stopped before the folder is deleted.
    Logger::instance()->stop();
    delete m_folder;
}

// Returns what was logged since the last call and moves m_logOffset past it. A test that logs but
// does not compare its lines still calls this at its end, or they would show up in the next test's
// list.
QStringList TestManualReader::newLogLines()
{
    // A marker line shows when everything logged before it reached the file.
    const QString marker = QString("--- marker %1 ---").arg(++m_marker);
    Logger::log(Logger::instance(), 1, __LINE__, "test", "%s", marker.toUtf8().constData());
    QByteArray text;
    // Polls until the marker is in the file. Each try reads again from m_logOffset, so "text" ends
    // up holding everything new and not just the last piece.
    const bool arrived = QTest::qWaitFor(
        [&] {
            QDirIterator it(m_folder->root() + "/logs/reader", {"log_*.txt"}, QDir::Files,
                            QDirIterator::Subdirectories);
            if (!it.hasNext())
                return false;
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly))
                return false;
            f.seek(m_logOffset);
            text = f.readAll();
            return text.contains(marker.toUtf8());
        },
        60000);
    QStringList lines;
    if (!arrived)
        return {"(the log did not arrive)"};
    for (const QByteArray &raw : text.split('\n')) {
        // The 1 is for the newline that split() removed: a line of 30 bytes moves the offset by
        // 31. Counting comes before the marker check so that the marker line is skipped next time
        // as well.
        m_logOffset += raw.size() + 1;
        const QString line = QString::fromUtf8(raw);
        if (line.contains(marker))
            break;
        // "[time][LEVEL]:message" -> "LEVEL:message"
        const int cut = line.indexOf("][");
        // For "[12:00][WARNING]:G:S" the cut is at 6, mid(8) gives "WARNING]:G:S" and the
        // replacement "WARNING:G:S". Lines without "][" are dropped.
        if (cut >= 0)
            lines << line.mid(cut + 2).replace(QRegularExpression("^(\\w+)\\]:"), "\\1:");
    }
    return lines;
}

void TestManualReader::fixtures_data()
{
    QTest::addColumn<QString>("file");
    // The complete list of expected lines in order; an empty list means that the reader must stay
    // silent.
    QTest::addColumn<QStringList>("log");
    // Groups B, A, ... listed in name order; a repeated member name keeps
    // its last value; "10" sorts before "2".
    QTest::newRow("order") << "order.json" << QStringList{};
    QTest::newRow("item with two members") << "item_two_members.json" << QStringList{};
    QTest::newRow("type and flag values") << "type_values.json" << QStringList{};
    QTest::newRow("section is an object")
        << "section_object.json" << QStringList{"WARNING:G:Object section is not array!"};
    QTest::newRow("number in a section")
        << "section_element_number.json"
        << QStringList{"WARNING:G:S:2 is not object!", "WARNING:G:S:3 is not object!"};
    QTest::newRow("code is a string")
        << "code_string.json" << QStringList{"WARNING:G:S:Entry is not object!"};
    QTest::newRow("group is an array")
        << "group_array.json"
        << QStringList{"DEBUG:Array group is not object!", "DEBUG:Number group is not object!"};
    QTest::newRow("objects without members")
        << "nameless.json"
        << QStringList{"WARNING:G:S:0 has no name, skipped!", "WARNING:G:S:Entry:0 has no name, skipped!",
                       "WARNING:G:S:Entry:2 has no name, skipped!",
                       "WARNING:G:S:Entry:3 has no name, skipped!",
                       "WARNING:G:S:Entry:4 has no name, skipped!"};
    QTest::newRow("section name in two groups") << "shared_section.json" << QStringList{};
    // The message holds the full path, so the expected text is built with fixture() as well.
    QTest::newRow("invalid JSON") << "invalid.json"
                                  << QStringList{"WARNING:Failed to parse JSON data[" +
                                                 fixture("invalid.json") + "]"};
    QTest::newRow("empty root") << "empty_root.json" << QStringList{};
    QTest::newRow("root array") << "root_array.json" << QStringList{};
}

// Runs both passes in order, dumps their return values with the tree, and leaves the verdict on
// the dump to the Python script. The log is compared separately.
void TestManualReader::fixtures()
{
    QFETCH(QString, file);
    QFETCH(QStringList, log);
    const QString path = fixture(file);
    ManualTree tree;
    const int first = yvSVC_analysisJson::instance()->yvSVC_analysisJsonGetitemList(path, tree);
    const int second = yvSVC_analysisJson::instance()->yvSVC_analysisJsonGetConfigmList(path, tree);
    const QJsonObject dump{{"first", first}, {"second", second}, {"tree", dumpTree(tree)}};
    // The dump is complete, so the tree is freed before the checks below: a failing QVERIFY
    // returns at once and would leak it.
    clearItemTree(tree);
    QVERIFY(tree.isEmpty());

    const QString dumpPath = m_folder->root() + "/dump.json";
    QFile out(dumpPath);
    // All rows share one dump.json; without truncation a shorter dump would keep the tail of the
    // one before.
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(QJsonDocument(dump).toJson());
    out.close();
    QByteArray oracle;
    const int rc = testsupport::runProgram(
        "/usr/bin/python3", {testsupport::sourceDir() + "/tests/coroway/manual_oracle.py", path, dumpPath},
        &oracle);
    // The script's output becomes the failure message.
    QVERIFY2(rc == 0, oracle.constData());

    // Invalid JSON is logged once: the second pass has no tree to fill.
    QCOMPARE(newLogLines(), log);
}

void TestManualReader::sectionsStayInTheirGroup()
{
    // The oracle already agrees; say it plainly as well.
    ManualTree tree;
    // A section name occurs in both groups. Looking sections up by name alone would put both items
    // into one group.
    const QString path = fixture("shared_section.json");
    QCOMPARE(yvSVC_analysisJson::instance()->yvSVC_analysisJsonGetitemList(path, tree), 1);
    QCOMPARE(yvSVC_analysisJson::instance()->yvSVC_analysisJsonGetConfigmList(path, tree), 1);
    QCOMPARE(tree.size(), 2);
    QCOMPARE(tree[0]->sections[0]->items.size(), 1);
    QCOMPARE(tree[0]->sections[0]->items[0]->name, QString("From first"));
    QCOMPARE(tree[1]->sections[0]->items.size(), 1);
    QCOMPARE(tree[1]->sections[0]->items[0]->name, QString("From second"));
    clearItemTree(tree);
    // The result is not needed; the call only moves the offset on for the next test.
    newLogLines();
}

void TestManualReader::firstPassStartsAfresh()
{
    ManualTree tree;
    const QString path = fixture("code_string.json");
    // The tree is not cleared between the reads below, since the first pass has to do that itself.
    QCOMPARE(yvSVC_analysisJson::instance()->yvSVC_analysisJsonGetitemList(path, tree), 1);
    QCOMPARE(yvSVC_analysisJson::instance()->yvSVC_analysisJsonGetConfigmList(path, tree), 1);
    // Reading another file replaces the tree; an unreadable one empties it.
    QCOMPARE(yvSVC_analysisJson::instance()->yvSVC_analysisJsonGetitemList(fixture("group_array.json"), tree),
             1);
    // Two of these groups are not JSON objects, as the fixture's log row shows, yet the first pass
    // lists them too.
    QCOMPARE(tree.size(), 3);
    QCOMPARE(tree[0]->name, QString("Array group"));
    // A failed read returns 0 and leaves the tree empty, so nothing remains to be freed here.
    QCOMPARE(yvSVC_analysisJson::instance()->yvSVC_analysisJsonGetitemList(fixture("absent.json"), tree), 0);
    QVERIFY(tree.isEmpty());
    newLogLines();
}

void TestManualReader::missingAndOversizedFiles()
{
    ManualTree tree;
    QCOMPARE(yvSVC_analysisJson::instance()->yvSVC_analysisJsonGetitemList(fixture("absent.json"), tree), 0);
    QCOMPARE(newLogLines(), QStringList{}); // a missing file is not logged

    // A manual above the limit is refused without being read.
    const QString big = m_folder->root() + "/big.json";
    QFile f(big);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // One byte above the limit is the smallest size that must be refused; resize() gets there
    // without any content being written.
    QVERIFY(f.resize(kManualMaxBytes + 1));
    f.close();
    QCOMPARE(yvSVC_analysisJson::instance()->yvSVC_analysisJsonGetitemList(big, tree), 0);
    QVERIFY(tree.isEmpty());
    const QStringList lines = newLogLines();
    QCOMPARE(lines.size(), 1);
    // Only the start is compared, which leaves the wording after "larger than" open.
    QVERIFY(lines[0].startsWith("WARNING:File " + big + " is larger than"));
}

QTEST_GUILESS_MAIN(TestManualReader)
#include "test_manual_reader.moc"
