// The bottom bar and the internal frame: HELP against a stand-in for the
// desktop's document opener, run from another working folder; the hidden
// Update button, the 30 ms relayout and the bar's height; broadcasts passed
// on; and the user guide the build makes.
#include "core/runconfig.h"
#include "navigation/yvwidget_bottom.h"
#include "navigation/yvwidget_internal.h"
#include "platform/desktop.h"
#include "dialoganswerer.h"
#include "testsupport.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

class TestBottom : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void help_data();
    void help();
    void layoutAndHeight();
    void broadcastsPassOn();
    void shippedUserGuide();

private:
    // Owned here: made in init() and deleted in cleanup(), so files written for one row cannot
    // reach the next.
    testsupport::TempAppFolder *m_app = nullptr;
    QString m_oldCurrent;
};

void TestBottom::init()
{
    m_app = new testsupport::TempAppFolder;
    RunConfig config;
    yvSVC_defaultConfig(config);
    // A launcher starts the program in the home folder; a guide there must
    // not be what opens.
    m_oldCurrent = QDir::currentPath();
    QDir().mkpath(m_app->home() + "/doc");
    // Has the same name as the English guide, so only the full path compared in help() tells the
    // two apart.
    QFile guide(m_app->home() + "/doc/Tolvane_User_Guide_en.pdf");
    QVERIFY(guide.open(QIODevice::WriteOnly));
    QDir::setCurrent(m_app->home());
}

// The working folder is restored before m_app goes, because init() moved it into m_app's home.
// Resetting the opener matters because help() installs a lambda that refers to its own locals,
// which are gone by now.
void TestBottom::cleanup()
{
    QDir::setCurrent(m_oldCurrent);
    platform::setDocumentOpener(nullptr);
    delete m_app;
}

// docs: files in <app>/doc ("-" for no doc folder at all); expected: the
// file handed to the opener, or "box:<text>".
void TestBottom::help_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("docs");
    QTest::addColumn<bool>("openerWorks");
    QTest::addColumn<QString>("expected");
    // help() recognises the "box:" prefix and strips its four characters to get the expected
    // message.
    const QString noFile = "box:The PDF file does not exist!";

    QTest::newRow("English") << 2 << QStringList{"Tolvane_User_Guide_en.pdf", "Tolvane_User_Guide_ru.pdf"} << true
                             << "Tolvane_User_Guide_en.pdf";
    QTest::newRow("Chinese beside an old copy")
        << 1 << QStringList{"OldTolvane_User_Guide_zh.pdf", "Tolvane_User_Guide_zh.pdf", "Tolvane_User_Guide_en.pdf"}
        << true << "Tolvane_User_Guide_zh.pdf";
    QTest::newRow("only an old copy") << 1 << QStringList{"OldTolvane_User_Guide_zh.pdf"} << true << noFile;
    QTest::newRow("Russian falls back to English")
        << 3 << QStringList{"Tolvane_User_Guide_en.pdf", "Tolvane_User_Guide_zh.pdf"} << true
        << "Tolvane_User_Guide_en.pdf";
    // No language has id 9 here; the English guide is expected, and the file without a language
    // suffix must not be taken.
    QTest::newRow("unknown language") << 9 << QStringList{"Tolvane_User_Guide.pdf", "Tolvane_User_Guide_en.pdf"}
                                      << true << "Tolvane_User_Guide_en.pdf";
    QTest::newRow("unknown language, no English")
        << 9 << QStringList{"Tolvane_User_Guide.pdf", "xTolvane_User_Guide_en.pdf"} << true << noFile;
    QTest::newRow("capital extension")
        << 3 << QStringList{"Tolvane_User_Guide_ru.PDF", "Tolvane_User_Guide_en.pdf"} << true
        << "Tolvane_User_Guide_en.pdf";
    QTest::newRow("capital extension only") << 2 << QStringList{"Tolvane_User_Guide_en.PDF"} << true << noFile;
    // The trailing slash makes help() create a directory of that name, which must not count as a
    // guide.
    QTest::newRow("a folder named like the guide") << 2 << QStringList{"Tolvane_User_Guide_en.pdf/"} << true
                                                   << noFile;
    QTest::newRow("no doc folder") << 2 << QStringList{"-"} << true << noFile;
    QTest::newRow("the opener fails") << 2 << QStringList{"Tolvane_User_Guide_en.pdf"} << false
                                      << "box:Unable to open PDF file!";
}

void TestBottom::help()
{
    QFETCH(int, language);
    QFETCH(QStringList, docs);
    QFETCH(bool, openerWorks);
    QFETCH(QString, expected);
    for (const QString &doc : docs) {
        if (doc == "-")
            continue;
        if (doc.endsWith('/'))
            QDir().mkpath(m_app->app() + "/doc/" + doc);
        else
            m_app->writeFile("doc/" + doc, "%PDF-1.4\n");
    }
    // Rows other than "-" get a doc folder even if they put no file in it, so a missing folder and
    // a missing file stay separate cases.
    if (docs.isEmpty() || docs.first() != "-")
        QDir().mkpath(m_app->app() + "/doc");
    yvSVC_setLanguage(language);

    QStringList opened;
    // Captures by reference, so it may only be called while this function runs; the returned flag
    // plays the desktop's success or failure.
    platform::setDocumentOpener([&](const QString &path) {
        opened << path;
        return openerWorks;
    });
    testsupport::LogCapture log;
    // Must be in place before the click: the checks follow as soon as mouseClick returns, so a
    // message box has to be answered while the click is still being handled.
    testsupport::DialogAnswerer answerer;
    answerer.setAnswerAllMessages(true);
    yvWidget_Bottom bar;
    bar.show();
    QTest::mouseClick(bar.helpButton(), Qt::LeftButton);

    if (expected.startsWith("box:")) {
        QCOMPARE(answerer.count(), 1);
        QCOMPARE(answerer.last().title, QString("error"));
        QCOMPARE(answerer.last().text, expected.mid(4));
        QCOMPARE(answerer.last().buttons, QStringList{"OK"});
        // A box has two causes: no guide was found, and the opener was never called, or the opener
        // was called once and returned false.
        QCOMPARE(opened.size(), openerWorks ? 0 : 1);
    } else {
        QCOMPARE(answerer.count(), 0);
        // Comparing the whole list also proves that there was exactly one call, and the absolute
        // path rules out the guide in the home folder.
        QCOMPARE(opened, QStringList{m_app->app() + "/doc/" + expected});
    }
    // Checked in both directions: the message must appear without a doc folder and must be absent
    // when only the file is missing.
    QCOMPARE(log.contains("Folder does not exist:" + m_app->app() + "/doc"), docs == QStringList{"-"});
}

void TestBottom::layoutAndHeight()
{
    yvWidget_Bottom bar;
    QVERIFY(bar.relayoutTimer()->isActive());
    QCOMPARE(bar.relayoutTimer()->interval(), 30);
    bar.show();
    QTRY_VERIFY(!bar.relayoutTimer()->isActive());

    QPushButton *update = bar.updateButton();
    QPushButton *help = bar.helpButton();
    QVERIFY(!update->isVisible());
    QVERIFY(help->isVisible());
    QCOMPARE(help->text(), QString("HELP"));
    // Takes the first QLabel found under the bar, so another label added there could be picked up
    // instead of the separator.
    auto *separator = bar.findChild<QLabel *>();
    QVERIFY(separator && !separator->isVisible());
    QCOMPARE(bar.palette().color(QPalette::Window), QColor("#012B49"));

    // The hidden Update button keeps Qt's 30 pixels of a new child until a
    // minimum size raises it; the bar is 10 pixels taller.
    auto expectedHeight = [&](int previous) {
        // Reads the button's font at each call, so the same lambda serves after a zoom. With a
        // font height of 16 it gives max(30, 36) + 10 = 46; with 8 it gives max(30, 28) + 10 = 40.
        const QFontMetrics metrics(update->font());
        return qMax(previous, metrics.height() + 20) + 10;
    };
    QCOMPARE(bar.height(), expectedHeight(30));
    QCOMPARE(separator->height(), QFontMetrics(update->font()).height());
    QCOMPARE(help->minimumWidth(), QFontMetrics(update->font()).horizontalAdvance(help->text()) + 10);

    // Event 3 carries the zoom factor. The sizes checked follow from 12 points: 12 * 2.0 = 24 here
    // and 12 * 0.5 = 6 below. Nothing waits in between, so the slot has to lay out before it
    // returns.
    bar.slot_updateEvent(3, 2.0f);
    QCOMPARE(help->font().pointSize(), 24);
    const int tall = bar.height();
    QCOMPARE(tall, expectedHeight(30));
    // Smaller again: the bar keeps its height.
    bar.slot_updateEvent(3, 0.5f);
    QCOMPARE(help->font().pointSize(), 6);
    QCOMPARE(bar.height(), tall);

    // A resize lays out again 30 ms later.
    bar.resize(bar.width() + 50, bar.height());
    QVERIFY(bar.relayoutTimer()->isActive());
    QTRY_VERIFY(!bar.relayoutTimer()->isActive());
}

void TestBottom::broadcastsPassOn()
{
    yvWidget_Bottom bottom;
    yvWidget_Internal internal;
    QSignalSpy fromBottom(&bottom, &yvWidget_Bottom::signal_updateEvent);
    QSignalSpy fromInternal(&internal, &yvWidget_Internal::signal_updateEvent);
    // Event 1 sets the dpi and event 3 the zoom. Events 7 and 2 come later with other values, so
    // the final checks also show that they leave both alone.
    const QList<QPair<int, float>> events{{1, 144.0f}, {3, 1.5f}, {7, 2.5f}, {2, 0.0f}};
    for (const auto &e : events) {
        bottom.slot_updateEvent(e.first, e.second);
        internal.slot_updateEvent(e.first, e.second);
    }
    QCOMPARE(fromBottom.count(), events.size());
    QCOMPARE(fromInternal.count(), events.size());
    for (int i = 0; i < events.size(); ++i) {
        QCOMPARE(fromInternal[i][0].toInt(), events[i].first);
        QCOMPARE(fromInternal[i][1].toFloat(), events[i].second);
        QCOMPARE(fromBottom[i][0].toInt(), events[i].first);
        QCOMPARE(fromBottom[i][1].toFloat(), events[i].second);
    }
    QCOMPARE(internal.dpi(), 144.0f);
    QCOMPARE(internal.zoom(), 1.5f);
    QCOMPARE(bottom.dpi(), 144.0f);
    QCOMPARE(bottom.zoom(), 1.5f);

    QVERIFY(internal.relayoutTimer()->isActive());
    // Waiting for the timer to run out first means that an active timer at the end was started by
    // the show or resize that follows.
    QTRY_VERIFY(!internal.relayoutTimer()->isActive());
    internal.show();
    internal.resize(300, 40);
    QVERIFY(internal.relayoutTimer()->isActive());
}

// The guide the build makes from data/doc/user_guide_en.txt: a PDF whose
// text, read back by poppler, holds every heading of the source.
void TestBottom::shippedUserGuide()
{
    const QString pdf = testsupport::buildAppDir() + "/doc/Tolvane_User_Guide_en.pdf";
    QFile file(pdf);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(pdf));
    QCOMPARE(file.read(5), QByteArray("%PDF-"));
    // Without the tool only the PDF signature has been checked, and the test is reported as
    // skipped rather than passed.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QByteArray text;
    // The final "-" sends the text to standard output, where runProgram collects it.
    QCOMPARE(testsupport::runProgram("pdftotext", {"-layout", pdf, "-"}, &text, 30000), 0);
    QFile source(testsupport::sourceDir() + "/data/doc/user_guide_en.txt");
    QVERIFY(source.open(QIODevice::ReadOnly));
    int headings = 0;
    for (const QByteArray &line : source.readAll().split('\n')) {
        if (!line.startsWith('#'))
            continue;
        // Drops the marker up to the first space: "## Setup" has its space at 2, so the text
        // starts at 3. The search is byte for byte, so a heading that wraps in the PDF would not
        // be found.
        const QByteArray heading = line.mid(line.indexOf(' ') + 1).trimmed();
        QVERIFY2(text.contains(heading), heading.constData());
        ++headings;
    }
    // Keeps the loop from passing on a source with few or no heading lines.
    QVERIFY(headings >= 5);
    QByteArray info;
    QCOMPARE(testsupport::runProgram("pdfinfo", {pdf}, &info, 30000), 0);
    QVERIFY2(QRegularExpression("Title: +Tolvane User Guide\\n").match(QString::fromUtf8(info)).hasMatch(),
             info.constData());
}

// Supplies main() with a QApplication, which the widgets need.
QTEST_MAIN(TestBottom)
#include "test_bottom.moc"
