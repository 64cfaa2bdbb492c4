// The date-and-time page: the setting text of the (injected) local time, its
// QR Code drawn by the real zint and read back with zbarimg, the code fitted
// into its label, and zint that fails, is missing or is still running.
#include "customize/yvproductscanwidget_customizefive.h"
#include "customize_fixture.h"
#include "../controls/fakezint.h"
#include "barcodes.h"

#include <QLabel>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace testsupport;
using Page = yvProductScanWidget_CustomizeFive;

namespace {

// The page's one-second renewal is stopped: the tests tick by hand.
std::unique_ptr<Page> makePage(const QString &product = QStringLiteral("Test Full"), QWidget *parent = nullptr)
{
    std::unique_ptr<Page> page(
        new Page(QString(), product, QStringLiteral("Date and Time Synchronization"), nullptr, parent));
    if (page->codeTimer()) {
        // QVERIFY contains a bare return, which does not compile in a function that returns a
        // value, so qVerify() is called directly. It records a failure but does not leave the
        // function.
        QTest::qVerify(page->codeTimer()->isActive(), "isActive", "the renewal runs from the start", __FILE__,
                       __LINE__);
        // This affects later renewals only: the constructor has already begun the first code, and
        // that run goes on.
        page->codeTimer()->stop();
    }
    return page;
}

int warnings(const LogCapture &log)
{
    int n = 0;
    for (const QString &line : log.lines())
        if (line.contains(QLatin1String("[WARNING]")))
            ++n;
    return n;
}

int linesOf(const QString &file)
{
    QFile f(file);
    // A file that does not exist yet counts as 0 lines, which the tests read as no zint run so
    // far.
    return f.open(QIODevice::ReadOnly) ? f.readAll().count('\n') : 0;
}

} // namespace

// One application folder and one fake clock serve all tests. init() takes zint away and sets the
// clock back before each of them, so a test puts in the zint it needs before it makes a page.
class TestCustomizeDateTime : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void codeOfTheLocalTime();
    void codeFitsItsLabel();
    void failuresLoggedOncePerTick_data();
    void failuresLoggedOncePerTick();
    void missingProgramIsSilent();
    void busyZintSkipsTheTick();
    void emptyPageRunsNothing();

private:
    QString zintPath() const { return m_app->app() + "/bin/zint"; }
    void useRealZint();

    std::unique_ptr<TempAppFolder> m_app;
    std::unique_ptr<FakeClock> m_clock;
};

void TestCustomizeDateTime::initTestCase()
{
    m_app = customizetest::catalogueFolder();
    m_clock.reset(new FakeClock(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))));
}

void TestCustomizeDateTime::cleanupTestCase()
{
    m_clock.reset();
    m_app.reset();
}

void TestCustomizeDateTime::init()
{
    // For a link, only the link goes and not the real zint. The name has to be free again because
    // QFile::link() fails on an existing one.
    QFile::remove(zintPath());
    m_clock->set(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)));
}

void TestCustomizeDateTime::useRealZint()
{
    QDir().mkpath(m_app->app() + "/bin");
    QVERIFY(QFile::link(fakezint::realZint(), zintPath()));
}

void TestCustomizeDateTime::codeOfTheLocalTime()
{
    if (!haveProgram("zbarimg"))
        QSKIP("zbarimg is not installed");
    useRealZint();
    QWidget host;
    host.resize(500, 600);
    // Both host and the unique_ptr own the page. Declared after host, it is destroyed first and
    // leaves host's child list; the other way round it would be deleted twice.
    auto page = makePage(QStringLiteral("Test Full"), &host);
    QSignalSpy renewed(page.get(), &Page::signal_codeRenewed);
    host.show();
    QVERIFY(page->isGenerating());
    QVERIFY(renewed.wait(60000));
    QCOMPARE(page->titleLabel()->text(), QStringLiteral("Date and Time Synchronization"));
    QCOMPARE(page->codeTimer()->interval(), 1000);
    QVERIFY(!page->codeTimer()->isSingleShot());

    // Twelve hours apart, the two times show that the hour is written in 24-hour form: the texts
    // end in 070809^ and 190809^.
    for (const QTime time : {QTime(7, 8, 9), QTime(19, 8, 9)}) {
        m_clock->set(QDateTime(QDate(2024, 3, 5), time));
        page->slot_timeoutUpdateCode();
        QVERIFY(renewed.wait(60000));
        const QByteArray text = "^^STDT=20240305" + time.toString("hhmmss").toLatin1() + "^";
        QCOMPARE(page->lastSettingText(), text);
        QCOMPARE(page->timeLabel()->text(), "2024-03-05 " + time.toString("hh:mm:ss"));
        // What the label shows is the code of that text.
        const QPixmap shown = page->codeLabel()->pixmap(Qt::ReturnByValue);
        QVERIFY(!shown.isNull());
        QByteArray read;
        QVERIFY2(readBarcodeImage(shown.toImage(), false, m_app->root(), "datetime", &read), read.constData());
        QCOMPARE(read, text);
    }
}

void TestCustomizeDateTime::codeFitsItsLabel()
{
    useRealZint();
    auto page = makePage();
    QSignalSpy renewed(page.get(), &Page::signal_codeRenewed);
    QVERIFY(renewed.wait(60000));
    const QSize drawn = page->currentPixmap().size();
    QVERIFY(drawn.width() > 80);

    // The code is square, so the shorter side decides: 80 x 300 leaves 80 x 80. Scaled contents
    // would stretch it over the whole label instead.
    page->codeLabel()->setFixedSize(80, 300);
    page->slot_timeoutTimer();
    QCOMPARE(page->codeLabel()->pixmap(Qt::ReturnByValue).size(), QSize(80, 80));
    QVERIFY(!page->codeLabel()->hasScaledContents());
    // Grown again: the code grows back up to the size zint gave it.
    page->codeLabel()->setFixedSize(drawn.width() * 3, drawn.height() * 3);
    page->slot_timeoutTimer();
    QCOMPARE(page->codeLabel()->pixmap(Qt::ReturnByValue).size(), drawn);
    // The kept pixmap does not shrink with the label, so the code can grow back without loss.
    QCOMPARE(page->currentPixmap().size(), drawn);
}

void TestCustomizeDateTime::failuresLoggedOncePerTick_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("message");
    // The message is expected without the spaces around the text, and it leaves out the exit code
    // 3. The code is reported where there is no output: exit 4 gives 退出码 4.
    QTest::newRow("error text") << QByteArray("echo '  Error 881: bad data  ' >&2; exit 3")
                                << QStringLiteral("Error 881: bad data");
    QTest::newRow("no output") << QByteArray("exit 4") << QString::fromUtf8("zint.exe 无输出(退出码 4)");
    QTest::newRow("not an image") << QByteArray("echo garbage") << QString::fromUtf8("二维码数据解码失败");
}

void TestCustomizeDateTime::failuresLoggedOncePerTick()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, message);
    QVERIFY(fakezint::writeScript(zintPath(), script));
    // The capture begins before the page is made, because the first run starts in the constructor
    // and its warning counts.
    LogCapture log;
    auto page = makePage();
    QSignalSpy renewed(page.get(), &Page::signal_codeRenewed);
    // Tick 1 is that first run; tick 2 is started by hand with the clock unchanged.
    // signal_codeRenewed comes after a failure too, which is what ends the wait.
    for (int tick = 1; tick <= 2; ++tick) {
        if (tick > 1)
            page->slot_timeoutUpdateCode();
        QVERIFY(renewed.wait(60000));
        QCOMPARE(warnings(log), tick);
        QVERIFY2(log.lines().last().trimmed().endsWith("[WARNING]:" + message), qPrintable(log.lines().last()));
        QVERIFY(page->currentPixmap().isNull());
        QVERIFY(page->codeLabel()->pixmap(Qt::ReturnByValue).isNull());
        QCOMPARE(page->timeLabel()->text(), QStringLiteral("2024-03-05 07:08:09"));
    }
}

void TestCustomizeDateTime::missingProgramIsSilent()
{
    LogCapture log;
    // init() has removed zint and nothing replaces it, so the page has no program to start.
    auto page = makePage();
    QVERIFY(page->isBuilt());
    QVERIFY(!page->isGenerating());
    m_clock->advance(1000);
    page->slot_timeoutUpdateCode();
    QVERIFY(!page->isGenerating());
    QCOMPARE(warnings(log), 0);
    QVERIFY(page->codeLabel()->pixmap(Qt::ReturnByValue).isNull());
    // The time is renewed all the same.
    QCOMPARE(page->timeLabel()->text(), QStringLiteral("2024-03-05 07:08:10"));
}

void TestCustomizeDateTime::busyZintSkipsTheTick()
{
    const QString count = m_app->root() + "/runs.txt";
    QFile::remove(count);
    QVERIFY(fakezint::writeScript(zintPath(), fakezint::passThrough(count, "30")));
    auto page = makePage();
    // Waits until the script is really running; otherwise a late first run could be taken for a
    // second one.
    QTRY_COMPARE(linesOf(count), 1);
    QVERIFY(page->isGenerating());
    m_clock->advance(1000);
    page->slot_timeoutUpdateCode();
    page->slot_timeoutUpdateCode();
    QTest::qWait(300);
    QCOMPARE(linesOf(count), 1);
    // The clock stands at 07:08:10, yet the text is still that of 07:08:09, because both ticks
    // left the running code alone.
    QCOMPARE(page->lastSettingText(), QByteArray("^^STDT=20240305070809^"));
    // Closing the page ends the run without waiting for its 30 s (a bound
    // far from both, which a busy machine keeps).
    QElapsedTimer closing;
    closing.start();
    page.reset();
    QVERIFY2(closing.elapsed() < 15000, qPrintable(QString::number(closing.elapsed())));
}

void TestCustomizeDateTime::emptyPageRunsNothing()
{
    const QString count = m_app->root() + "/empty.txt";
    QFile::remove(count);
    // The counting script is put in place so that a run would leave a trace; without any zint the
    // count would be 0 in any case.
    QVERIFY(fakezint::writeScript(zintPath(), fakezint::passThrough(count)));
    auto page = makePage(QStringLiteral("Test Null Two"));
    QVERIFY(!page->isBuilt());
    QVERIFY(!page->codeTimer());
    page->slot_timeoutUpdateCode();
    QTest::qWait(200);
    QCOMPARE(linesOf(count), 0);
}

QTEST_MAIN(TestCustomizeDateTime)
#include "test_customize_datetime.moc"
