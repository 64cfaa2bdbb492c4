// Languages: detection from the locale, loading the compiled files, lookup in
// the "Common" context and wrapping text to a pixel width.
#include "core/logger.h"
#include "core/translations.h"
#include "testsupport.h"

#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QtTest>

using testsupport::TempAppFolder;

namespace {
// QVERIFY only returns from this helper when a copy fails: the test is marked as failed, yet the
// calling test carries on. QFile::copy does not overwrite, so a name may be installed only once
// per folder.
void installFixtures(const TempAppFolder &app, const QStringList &names)
{
    const QString from = QString::fromLocal8Bit(qgetenv("TOLVANE_TEST_QM_DIR"));
    // The folder has to exist before the loop, since QFile::copy creates no directories.
    QDir().mkpath(app.app() + "/translations");
    for (const QString &name : names)
        QVERIFY(QFile::copy(from + "/" + name, app.app() + "/translations/" + name));
}
} // namespace

// Translations loaded by one test can still be in force when the next starts, so each test that
// looks up a text calls yvSVC_loadTranslations first.
class TestTranslations : public QObject
{
    Q_OBJECT
private slots:
    void languageTable();
    void systemLanguageFromLocale_data();
    void systemLanguageFromLocale();
    void loadsTheChosenFile_data();
    void loadsTheChosenFile();
    void missingFileFallsBackToEnglish();
    void programPrefixNamesTheFile();
    void wrapToWidth();
};

// Both calls fill the same list, so the size checked below also covers what a second call does to
// a list that already has entries.
void TestTranslations::languageTable()
{
    QVector<LanguageEntry> list;
    yvSVC_languageList(list);
    yvSVC_languageList(list);
    QCOMPARE(list.size(), 6);
    QCOMPARE(list[0].code, QString("zh"));
    QCOMPARE(list[1].displayName, QString("English"));
    QCOMPARE(list[2].id, 3);
    // Latin capital P, then Cyrillic letters.
    QCOMPARE(list[2].displayName.at(0).unicode(), ushort(0x50));
    // mid(1) skips the Latin letter. A Cyrillic capital (0x0420) would look the same on screen but
    // fail the check above, which is why code units and bytes are compared.
    QCOMPARE(list[2].displayName.mid(1),
             QString::fromUtf8("\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9"));
}

void TestTranslations::systemLanguageFromLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");
    QTest::newRow("russian") << "ru_RU.UTF-8"
                             << "3";
    // A locale outside the table gives the same number as English, as does the plain "C" locale
    // below.
    QTest::newRow("german") << "de_DE.UTF-8"
                            << "2";
    QTest::newRow("chinese") << "zh_CN.UTF-8"
                             << "1";
    QTest::newRow("english") << "en_US.UTF-8"
                             << "2";
    QTest::newRow("posix") << "C"
                           << "2";
}

// The locale is passed in the environment of a separate program, so this process keeps its own.
// LC_ALL takes precedence over LANG; setting both leaves no other value to be picked up. The
// program prints the number as text, hence the string column and the trimmed line end.
void TestTranslations::systemLanguageFromLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    QByteArray out;
    const QString probe = QString::fromLocal8Bit(qgetenv("TOLVANE_SYSLANG_PROBE"));
    QCOMPARE(testsupport::runProgram(probe, {}, &out, 20000, {"LC_ALL=" + locale, "LANG=" + locale}), 0);
    QCOMPARE(QString::fromLatin1(out).trimmed(), expected);
}

void TestTranslations::loadsTheChosenFile_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("yes");
    QTest::newRow("chinese file is ch") << 1 << QString::fromUtf8("是");
    QTest::newRow("english") << 2 << QString("Yes");
    QTest::newRow("russian") << 3 << QString::fromUtf8("Да");
    QTest::newRow("follow system means english") << 0 << QString("Yes");
    QTest::newRow("unknown number means english") << 9 << QString("Yes");
}

// All three files are installed for every row, so the language number alone decides the result,
// including for 0 and 9, which name no file of their own.
void TestTranslations::loadsTheChosenFile()
{
    QFETCH(int, language);
    QFETCH(QString, yes);
    TempAppFolder app;
    installFixtures(app, {"ch.ts.qm", "en.ts.qm", "ru.ts.qm"});
    yvSVC_loadTranslations(language);
    QCOMPARE(yvSVC_translate("Yes"), yes);
    // Only the "Common" context is looked up; unknown texts come back as given.
    QCOMPARE(yvSVC_translate("Only elsewhere"), QString("Only elsewhere"));
    QCOMPARE(yvSVC_translate("Not translated at all"), QString("Not translated at all"));
}

// Russian is loaded first so that a translator is really in force: "Close" must turn from Russian
// back to the source text once language 1 finds no file. The log capture starts after that first
// load and so holds only the messages of the later ones.
void TestTranslations::missingFileFallsBackToEnglish()
{
    TempAppFolder app;
    installFixtures(app, {"en.ts.qm", "ru.ts.qm"});
    yvSVC_loadTranslations(3);
    QCOMPARE(yvSVC_translate("Close"), QString::fromUtf8("Закрыть"));
    testsupport::LogCapture log;
    yvSVC_loadTranslations(1);
    QVERIFY(log.contains("The translation file does not exist, " + app.app() + "/translations/ch.ts.qm!"));
    // The earlier translator was removed: source texts show.
    QCOMPARE(yvSVC_translate("Close"), QString("Close"));

    // A file Qt cannot load.
    app.writeFile("translations/ch.ts.qm", "not a translation file");
    // Clearing drops the message about the missing file, so the next check can only be met by the
    // load of the broken one.
    log.clear();
    yvSVC_loadTranslations(1);
    QVERIFY(log.contains("Translation Load failed!"));
    QCOMPARE(yvSVC_translate("Yes"), QString("Yes"));
}

// The prefix and an underscore go before the usual name: "Brantel" with language 3 gives
// Brantel_ru.ts.qm. Only that file is in the folder, so a lookup without the prefix would find
// nothing.
void TestTranslations::programPrefixNamesTheFile()
{
    TempAppFolder app;
    const QString from = QString::fromLocal8Bit(qgetenv("TOLVANE_TEST_QM_DIR"));
    QDir().mkpath(app.app() + "/translations");
    QVERIFY(QFile::copy(from + "/ru.ts.qm", app.app() + "/translations/Brantel_ru.ts.qm"));
    yvSVC_loadTranslations(3, "Brantel");
    QCOMPARE(yvSVC_translate("Yes"), QString::fromUtf8("Да"));
    yvSVC_loadTranslations(2, "Brantel"); // Brantel_en.ts.qm is missing
    QCOMPARE(yvSVC_translate("Yes"), QString("Yes"));
}

// The widths are measured at run time with the same font that is passed to wrapTextToWidth, so the
// cases hold no fixed pixel counts that depend on the installed fonts.
void TestTranslations::wrapToWidth()
{
    QFont font("DejaVu Sans", 12);
    const QFontMetrics fm(font);
    const int two = fm.horizontalAdvance("alpha beta");
    const int three = fm.horizontalAdvance("alpha beta gamma");
    struct Case
    {
        QString text;
        int width;
        QString expected;
    } cases[] = {
        {"alpha beta gamma", two, "alpha beta\ngamma"},       // first two fit, third does not
        {"alpha beta gamma", three, "alpha beta gamma"},      // exactly wide enough stays whole
        {"alpha beta gamma", three - 1, "alpha beta\ngamma"}, // one pixel short breaks
        {"supercalifragilistic", 5, "supercalifragilistic"},  // a wide word stays whole
        {"alpha beta", 1, "alpha\nbeta"},                     // every word on its own line
        {"", 100, ""},                                        // empty stays empty
    };
    // QCOMPARE returns at the first mismatch, so later cases do not run after a failure.
    for (const Case &c : cases)
        QCOMPARE(wrapTextToWidth(c.text, font, c.width), c.expected);
    // Every produced line fits unless it is a single word.
    const QString wrapped =
        wrapTextToWidth("the quick brown fox jumps over the lazy dog again and again", font, 120);
    for (const QString &line : wrapped.split('\n'))
        QVERIFY(fm.horizontalAdvance(line) <= 120 || !line.contains(' '));
}

// Font metrics need a GUI application object, which QTEST_MAIN creates here; the guiless variant
// would not do.
QTEST_MAIN(TestTranslations)
#include "test_translations.moc"
