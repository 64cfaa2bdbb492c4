// Every barcode Coroway shows reads back as its command. Each entry of the
// shipped manual, and of a manual of awkward commands (path parts, quotes,
// spaces, leading dashes, zint's own options), is clicked in the tree view;
// each card's PNG is then read from the cache by dmtxread or zbarimg. A
// reader-programming code (setFlag) starts with codeword 234, a plain one
// does not. Nothing is written outside the cache folder.
#include "coroway_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace corowaytest;

namespace {

struct Shown
{
    QString where;
    const coroway::_sManualCodeInfo *code;
};

// Every file below a folder (relative paths), folders left out.
QSet<QString> filesBelow(const QString &root)
{
    QSet<QString> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.insert(QDir(root).relativeFilePath(it.next()));
    return files;
}

} // namespace

class TestCorowayRoundTrip : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyBarcodeDecodesToItsCommand_data();
    void everyBarcodeDecodesToItsCommand();
};

void TestCorowayRoundTrip::initTestCase()
{
    for (const char *program : {"zint", "dmtxread", "zbarimg"})
        if (QStandardPaths::findExecutable(program).isEmpty())
            QSKIP("zint, dmtxread and zbarimg are needed");
}

void TestCorowayRoundTrip::everyBarcodeDecodesToItsCommand_data()
{
    QTest::addColumn<QString>("manual");
    QTest::newRow("shipped manual") << testsupport::sourceDir() + "/data/program/json/Coroway.json";
    QTest::newRow("awkward commands") << testsupport::sourceDir() + "/tests/data/coroway/awkward.json";
}

void TestCorowayRoundTrip::everyBarcodeDecodesToItsCommand()
{
    QFETCH(QString, manual);
    CorowayFolder folder;
    folder.copyManual(manual);
    folder.useSystemZint();
    // zint and the program run in a folder of their own, watched as well.
    const QString work = folder.root() + "/work";
    QDir().mkpath(work);
    const QString oldCurrent = QDir::currentPath();
    QDir::setCurrent(work);

    auto window = openWindow();
    QVERIFY(window->isLoaded());
    const QSet<QString> before = filesBelow(folder.root());

    // Click every entry; note each card's code in the order shown.
    QList<Shown> shown;
    const coroway::ManualTree &tree = window->tree();
    const QList<QModelIndex> entries = entryIndexes(window->treeView()->model());
    int n = 0;
    for (int g = 0; g < tree.size(); ++g)
        for (int s = 0; s < tree[g]->sections.size(); ++s)
            for (const coroway::_sManualItemInfo *item : tree[g]->sections[s]->items) {
                const QModelIndex index = entries.value(n++);
                QCOMPARE(index.data().toString(), item->name);
                clickIndex(*window, index);
                const QList<QWidget *> cardList = cards(*window);
                QCOMPARE(cardList.size(), item->codes.size());
                for (int c = 0; c < cardList.size(); ++c) {
                    const QString where = item->name + " / " + item->codes[c]->name;
                    QVERIFY2(hasImage(cardList[c]), qPrintable(where + ": no image"));
                    shown.append({where, item->codes[c]});
                }
            }
    QCOMPARE(n, entries.size());
    QDir::setCurrent(oldCurrent);

    // The cache holds exactly one file per distinct code, named by digest;
    // nothing else appeared anywhere.
    QSet<QString> expected;
    for (const Shown &s : shown)
        expected.insert(coroway::barcodeFileName(s.code->type, s.code->setFlag, s.code->cmd));
    const QStringList cached = folder.cacheFiles();
    QCOMPARE(QSet<QString>(cached.begin(), cached.end()), expected);
    const QString cacheRelative = QDir(folder.root()).relativeFilePath(folder.cacheFolder()) + "/";
    for (const QString &file : filesBelow(folder.root()) - before)
        QVERIFY2(file.startsWith(cacheRelative), qPrintable("written outside the cache: " + file));
    QVERIFY(QDir(work).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));

    // Read every distinct image back with the real decoders, once.
    QJsonArray requests;
    QList<const coroway::_sManualCodeInfo *> decoded;
    QSet<QString> seen;
    for (const Shown &s : shown) {
        const QString name = coroway::barcodeFileName(s.code->type, s.code->setFlag, s.code->cmd);
        if (seen.contains(name))
            continue;
        seen.insert(name);
        requests.append(QJsonObject{{"png", folder.cacheFolder() + "/" + name},
                                    {"kind", s.code->type == 1 ? "DM" : "QR"}});
        decoded.append(s.code);
    }
    const QString requestFile = folder.root() + "/requests.json";
    const QString resultFile = folder.root() + "/results.json";
    QFile out(requestFile);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(QJsonDocument(requests).toJson());
    out.close();
    QCOMPARE(testsupport::runProgram(
                 "/usr/bin/python3",
                 {testsupport::sourceDir() + "/tests/coroway/decode_codes.py", requestFile, resultFile},
                 nullptr, 300000),
             0);
    QFile in(resultFile);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QJsonArray results = QJsonDocument::fromJson(in.readAll()).array();
    QCOMPARE(results.size(), decoded.size());
    int programming = 0;
    for (int i = 0; i < decoded.size(); ++i) {
        const coroway::_sManualCodeInfo *code = decoded[i];
        const QJsonObject r = results[i].toObject();
        const QString what = code->name + " (" + code->cmd + ")";
        QVERIFY2(r.value("text").isString(), qPrintable(what + ": not decoded"));
        QCOMPARE(r.value("text").toString(), code->cmd);
        if (code->type == 1) {
            const bool startsWith234 = r.value("first_codeword").toInt() == 234;
            QVERIFY2(
                startsWith234 == code->setFlag,
                qPrintable(what + ": first codeword " + QString::number(r.value("first_codeword").toInt())));
            programming += code->setFlag;
        }
    }
    QVERIFY(programming > 0);
}

QTEST_MAIN(TestCorowayRoundTrip)
#include "test_roundtrip.moc"
