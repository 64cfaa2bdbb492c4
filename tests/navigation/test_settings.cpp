// The Settings popup against real files: the language change with an
// lrelease-built translation, the zoom steps with their bounds and shared gap
// on an injected tick clock, and a config.ini that cannot be written.
#include "core/runconfig.h"
#include "core/translations.h"
#include "navigation/yvmenu_setting.h"
#include "navigation/yvwidget_menu.h"
#include "dialoganswerer.h"
#include "testsupport.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {
// A file that cannot be opened reads as an empty array, so a missing config.ini shows up as a
// failed comparison or search, not as an error from here.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Asks for the settings the program runs with, not for config.ini; after a failed save the two
// differ.
int publishedZoom()
{
    RunConfig config;
    yvSVC_getConfig(config);
    return config.zoom;
}
} // namespace

// Qt Test runs init() and cleanup() around each test function and each data row, so every script
// of zoomSteps() starts with its own application folder, its own clock and a config.ini freshly
// written for language 2. The tests then compare three places a change must reach: the popup, the
// published settings and the file.
class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fillsListWithoutSignals();
    void languageChange();
    void zoomSteps_data();
    void zoomSteps();
    void failedWriteShowsBoxAndKeepsChange();

private:
    QString configFile() const { return m_app->app() + "/config/config.ini"; }
    testsupport::TempAppFolder *m_app = nullptr;
    testsupport::FakeClock *m_clock = nullptr;
};

void TestSettings::init()
{
    m_app = new testsupport::TempAppFolder;
    m_clock = new testsupport::FakeClock;
    // The scripts open with a step of +0, so the clock is moved on before the first press, which
    // must not count as following an earlier one.
    m_clock->advance(60000);
    RunConfig config;
    yvSVC_defaultConfig(config);
    yvSVC_setLanguage(2);
    QVERIFY(yvSVC_writeConfig());
}

void TestSettings::cleanup()
{
    // languageChange() leaves a Russian translation loaded in the process; without this call the
    // English texts the other tests compare could come out translated.
    yvSVC_loadTranslations(2, QString());
    delete m_clock;
    delete m_app;
}

void TestSettings::fillsListWithoutSignals()
{
    // Language numbers start at 1 and rows at 0, so language 3 is expected on row 2.
    yvSVC_setLanguage(3);
    yvMenu_Setting popup;
    QComboBox *list = popup.languageList();
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->itemText(0), QString::fromUtf8("中文"));
    QCOMPARE(list->itemText(1), QString("English"));
    QCOMPARE(list->itemText(2), QString::fromUtf8("Pусский"));
    QCOMPARE(list->currentIndex(), 2);
    QCOMPARE(popup.zoomText(), QString("100%"));
    QCOMPARE(popup.windowTitle(), QString("Configuration"));

    // A language that no row has leaves the first row current.
    yvSVC_setLanguage(9);
    // A second popup is needed because the current row is checked as construction leaves it.
    yvMenu_Setting other;
    QCOMPARE(other.languageList()->currentIndex(), 0);
}

void TestSettings::languageChange()
{
    QDir().mkpath(m_app->app() + "/translations");
    // The compiled translation has to be in place before the language is chosen, as choosing it is
    // what loads the file. Its texts begin with "ru-fixture: ", so the text compared below can
    // come from this file only.
    QVERIFY(QFile::copy(QString::fromLocal8Bit(qgetenv("TOLVANE_TEST_QM_DIR")) + "/ru.ts.qm",
                        m_app->app() + "/translations/ru.ts.qm"));
    yvWidget_Menu bar;
    bar.show();
    bar.slot_setPageSignal();
    yvMenu_Setting *popup = bar.settingPopup();
    QVERIFY(popup);
    QSignalSpy relayed(&bar, &yvWidget_Menu::signal_updateChilrenEvent);
    QComboBox *list = popup->languageList();
    QCOMPARE(list->currentText(), QString("English"));

    // Choosing the current language does nothing.
    const QByteArray before = readFile(configFile());
    // QComboBox reports no change when the index it is given is already current.
    list->setCurrentIndex(list->currentIndex());
    QCOMPARE(relayed.count(), 0);
    QVERIFY(!popup->isFading());
    QCOMPARE(readFile(configFile()), before);

    // The spy is set up before the change because the popup deletes itself after fading. Once it
    // is gone only the bar may be asked, so isFading() is checked before the wait.
    QSignalSpy gone(popup, &QObject::destroyed);
    list->setCurrentIndex(list->findText(QString::fromUtf8("Pусский")));
    QVERIFY2(readFile(configFile()).contains("[Language]:[ru]"), readFile(configFile()).constData());
    RunConfig config;
    yvSVC_getConfig(config);
    QCOMPARE(int(config.language), 3);
    QCOMPARE(QCoreApplication::translate("Common", "Language Selection"),
             QString::fromUtf8("ru-fixture: Выбор языка"));
    QCOMPARE(relayed.count(), 1);
    QCOMPARE(relayed[0][0].toInt(), 2);
    QVERIFY(popup->isFading());
    QVERIFY(gone.wait(60000));
    QVERIFY(!bar.settingPopup());
    // Counted again: fading out and being destroyed must not relay the change a second time.
    QCOMPARE(relayed.count(), 1);

    // The language survives a restart: config.ini read afresh.
    RunConfig again;
    QVERIFY(yvSVC_readConfig(again, QString()));
    QCOMPARE(int(again.language), 3);
}

// A script of steps: "+<ms> plus|minus <expected percent or ->".
void TestSettings::zoomSteps_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("script");
    // The presses fall at 0, 300, 1000, 1500 and 2000 ms. The one at 1000 counts although a
    // refused press came 700 ms before, so the gap runs from the last step taken, not from the
    // last press.
    QTest::newRow("gap shared by both buttons")
        << 100 << "+0 plus 110; +300 plus -; +700 plus 120; +500 minus -; +500 minus 110";
    // A press refused at the bound starts no gap: the minus at the same instant goes through.
    QTest::newRow("upper bound") << 200 << "+0 plus -; +0 minus 190; +1000 plus 200; +1000 plus -";
    QTest::newRow("lower bound") << 50 << "+0 minus -; +0 plus 60; +1000 minus 50; +1000 minus -";
    // The bound is compared before stepping, so 195 may still go to 205; from there plus is
    // refused and minus leads back to 195.
    QTest::newRow("off the steps, upwards") << 195 << "+0 plus 205; +1000 plus -; +1000 minus 195";
    QTest::newRow("off the steps, downwards") << 55 << "+0 minus 45; +1000 minus -; +1000 plus 55";
}

void TestSettings::zoomSteps()
{
    QFETCH(int, start);
    QFETCH(QString, script);
    yvSVC_setZoom(start);
    yvMenu_Setting popup;
    popup.show();
    QSignalSpy zoomed(&popup, &yvMenu_Setting::signal_updateInterfaceZoom);
    int percent = start;
    int emitted = 0;
    for (const QString &step : script.split(';')) {
        // "+300 plus -" gives "+300", "plus" and "-"; the leading sign is dropped before the
        // number is read.
        const QStringList parts = step.trimmed().split(' ');
        QCOMPARE(parts.size(), 3);
        m_clock->advance(parts[0].mid(1).toInt());
        const QByteArray fileBefore = readFile(configFile());
        QTest::mouseClick(parts[1] == "plus" ? popup.plusButton() : popup.minusButton(), Qt::LeftButton);
        if (parts[2] == "-") {
            // A refused press must neither emit nor touch the file.
            QVERIFY2(zoomed.count() == emitted, qPrintable(step));
            QCOMPARE(readFile(configFile()), fileBefore);
        } else {
            percent = parts[2].toInt();
            ++emitted;
            QVERIFY2(zoomed.count() == emitted, qPrintable(step));
            QCOMPARE(zoomed.last()[0].toInt(), percent);
            QVERIFY2(readFile(configFile()).contains(QString("[ZOOM]:[%1]").arg(percent).toLatin1()),
                     qPrintable(step));
            QCOMPARE(popup.zoom(), float(percent / 100.0));
            // int(12 x zoom), but never below the readable floor of 6 pt.
            QCOMPARE(popup.languageList()->font().pointSize(), qMax(6, int(12 * float(percent / 100.0))));
        }
        QCOMPARE(popup.zoomText(), QString("%1%").arg(percent));
        QCOMPARE(publishedZoom(), percent);
    }
    QVERIFY(!popup.isFading());
}

void TestSettings::failedWriteShowsBoxAndKeepsChange()
{
    // Running as root, a directory in the file's place is what makes the
    // write fail.
    QVERIFY(QFile::remove(configFile()));
    // The file has to be removed first, since mkpath cannot make a directory where a file of that
    // name stands.
    QVERIFY(QDir().mkpath(configFile()));
    testsupport::LogCapture log;
    testsupport::DialogAnswerer answerer;

    yvWidget_Menu bar;
    bar.show();
    bar.slot_setPageSignal();
    yvMenu_Setting *popup = bar.settingPopup();
    QSignalSpy zoomed(&bar, &yvWidget_Menu::signal_updateInterfaceZoom);
    // The answer is prepared before the click because the box appears, and is answered, within it.
    answerer.answerMessage("OK");
    QTest::mouseClick(popup->plusButton(), Qt::LeftButton);
    QCOMPARE(answerer.count(), 1);
    QCOMPARE(answerer.last().text, QString("Failed to save the configuration file!"));
    QVERIFY(log.contains("Failed to save the configuration file!"));
    QCOMPARE(zoomed.count(), 1);
    QCOMPARE(zoomed[0][0].toInt(), 110);
    QCOMPARE(publishedZoom(), 110);
    QCOMPARE(popup->zoomText(), QString("110%"));
    QVERIFY(!popup->isFading());
    QCOMPARE(bar.settingPopup(), popup);

    // The language too: the box, then the change goes on and the popup fades.
    QSignalSpy relayed(&bar, &yvWidget_Menu::signal_updateChilrenEvent);
    QSignalSpy gone(popup, &QObject::destroyed);
    answerer.answerMessage("OK");
    popup->languageList()->setCurrentIndex(0);
    // The answerer counts over the whole test, so this is the second box.
    QCOMPARE(answerer.count(), 2);
    RunConfig config;
    yvSVC_getConfig(config);
    QCOMPARE(int(config.language), 1);
    QCOMPARE(relayed.count(), 1);
    QVERIFY(gone.wait(60000));
}

QTEST_MAIN(TestSettings)
#include "test_settings.moc"
