// Coroway's window offscreen: the tree, the cards of a clicked entry, the
// tips by language, the error text without a manual, translated names, and
// entries that share a name.
#include "core/translations.h"
#include "coroway_fixture.h"

#include <QScrollArea>

using namespace corowaytest;

namespace {

// One group with two sections; "Beeper" occurs in both with other codes.
const QByteArray kManual = R"({
  "1 Scanner": {
    "1.1 Sound": [
      {"Beeper": [
        {"Beeper On": {"cmd": "ON", "type": "QR", "tip_ch": "\u5f00", "tip_en": "on", "tip_ru": "\u0432\u043a\u043b"}},
        {"Beeper Off": {"cmd": "OFF", "type": "QR", "tip_ch": "\u5173", "tip_en": "off", "tip_ru": "\u0432\u044b\u043a\u043b"}}
      ]},
      {"Nothing here": []}
    ],
    "1.2 Other": [
      {"Beeper": [
        {"Low Volume": {"cmd": "LOW", "type": "DM", "tip_en": "quiet"}}
      ]}
    ]
  }
})";

} // namespace

// Each test prepares its own CorowayFolder (manual, config.ini, zint, translations) before it
// calls openWindow(), since those files decide what the window shows. The folder is declared
// before the window and therefore outlives it. A zint of "exit 1" is used where cards and pane
// matter, not the images.
class TestCorowayWindow : public QObject
{
    Q_OBJECT
private slots:
    void treeShowsTheManual();
    void tipsByLanguage_data();
    void tipsByLanguage();
    void withoutAManualOnlyTheErrorText_data();
    void withoutAManualOnlyTheErrorText();
    void entryWithoutCodesLeavesThePaneEmpty();
    void entriesOfTheSameNameShowTheirOwnCodes();
    void sameEntryAgainChangesNothing();
    void onlyThirdLevelEntriesOpen();
    void keyboardOpensAnEntry();
    void namesAndErrorsAreTranslated();
    void unusableCacheFolderLeavesThePaneEmpty();
    void mainPaneFollowsTheWindow();
    void dpiChangesAreOnlyNoted();
};

void TestCorowayWindow::treeShowsTheManual()
{
    CorowayFolder folder;
    folder.writeManual(kManual);
    auto window = openWindow();
    QVERIFY(window->isLoaded());
    QCOMPARE(window->windowTitle(), QString("Settings Manual"));
    const QAbstractItemModel *model = window->treeView()->model();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, 0).data().toString(), QString("1 Scanner"));
    const QList<QModelIndex> entries = entryIndexes(model);
    QStringList names;
    // Two entries are called Beeper, so the section name goes in front to tell them apart. The
    // expected list also fixes that the manual's order is kept and that an entry with an empty
    // code list still gets a row.
    for (const QModelIndex &i : entries)
        names << i.parent().data().toString() + "/" + i.data().toString();
    QCOMPARE(names, (QStringList{"1.1 Sound/Beeper", "1.1 Sound/Nothing here", "1.2 Other/Beeper"}));
    QVERIFY(!(model->flags(entries[0]) & Qt::ItemIsEditable));
    QVERIFY(cards(*window).isEmpty()); // nothing shown before a click
}

void TestCorowayWindow::tipsByLanguage_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("tip");
    QTest::newRow("en") << QByteArray("[Language]:[en]\n") << QString("on");
    QTest::newRow("ru") << QByteArray("[Language]:[ru]\n") << QString::fromUtf8("вкл");
    // The Chinese tip is expected with four spaces before it, which the manual does not contain.
    // The English and Russian tips come out unchanged.
    QTest::newRow("zh") << QByteArray("[Language]:[zh]\n") << QString::fromUtf8("    开");
    // Language 0 (follow the system) is not resolved here: Chinese.
    QTest::newRow("no language") << QByteArray("[LogLevel]:[2]\n") << QString::fromUtf8("    开");
    // No config.ini: Chinese.
    QTest::newRow("no file") << QByteArray() << QString::fromUtf8("    开");
}

void TestCorowayWindow::tipsByLanguage()
{
    QFETCH(QByteArray, config);
    QFETCH(QString, tip);
    CorowayFolder folder;
    folder.writeManual(kManual);
    folder.writeZint("exit 1\n"); // the images do not matter here
    if (!config.isEmpty())
        folder.writeConfig(config);
    auto window = openWindow();
    clickIndex(*window, entryNamed(*window, "1 Scanner/1.1 Sound/Beeper"));
    const QList<QWidget *> shown = cards(*window);
    // A failing zint does not cost a code its card: both codes of the entry are still shown.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(cardName(shown[0]), QString("Beeper On"));
    QCOMPARE(cardTip(shown[0]), tip);
    QVERIFY(shown[0]->findChild<QTextEdit *>("cardTip")->isReadOnly());
}

void TestCorowayWindow::withoutAManualOnlyTheErrorText_data()
{
    QTest::addColumn<QByteArray>("manual");
    // Four different causes must end alike: no file, JSON that breaks off, a valid object without
    // groups, and valid JSON whose root is no object.
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("invalid") << QByteArray("{\"1\": {");
    QTest::newRow("empty") << QByteArray("{}");
    QTest::newRow("array") << QByteArray("[]");
}

void TestCorowayWindow::withoutAManualOnlyTheErrorText()
{
    QFETCH(QByteArray, manual);
    CorowayFolder folder;
    if (!manual.isEmpty())
        folder.writeManual(manual);
    auto window = openWindow();
    QVERIFY(!window->isLoaded());
    QVERIFY(!window->treeView());
    // findChildren() also finds hidden widgets, so the tree and the scroll area do not exist at
    // all, rather than being out of sight.
    QVERIFY(window->findChildren<QTreeView *>().isEmpty());
    QVERIFY(window->findChildren<QScrollArea *>().isEmpty());
    QLabel *label = window->errorLabel();
    QVERIFY(label);
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), QString("JSON file exception!"));
    // The offscreen screen is small, so the window may have been shrunk:
    // the label is as wide as the window, less 10.
    QCOMPARE(label->width(), window->width() - 10);
    QCOMPARE(label->property("fontSize").toInt(), 14);
    QVERIFY(label->font().bold());
    QCOMPARE(label->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::red));
    // It keeps its width when the window grows.
    const int width = label->width();
    window->resize(window->width() + 50, window->height() + 50);
    // width is the old window width less 10, so adding 10 and 50 gives the new window width: a
    // label of 490 in a window of 500 means waiting for 550.
    QTRY_COMPARE(window->width(), width + 10 + 50);
    QCOMPARE(label->width(), width);
}

void TestCorowayWindow::entryWithoutCodesLeavesThePaneEmpty()
{
    CorowayFolder folder;
    folder.writeManual(kManual);
    folder.writeZint("exit 1\n");
    auto window = openWindow();
    clickIndex(*window, entryNamed(*window, "1 Scanner/1.1 Sound/Beeper"));
    QCOMPARE(cards(*window).size(), 2);
    clickIndex(*window, entryNamed(*window, "1 Scanner/1.1 Sound/Nothing here"));
    // An opened entry leaves a layout behind even when it has no codes. A pane in which nothing
    // was opened has none, as onlyThirdLevelEntriesOpen() checks.
    QVERIFY(window->rightPane()->layout());
    QCOMPARE(window->rightPane()->layout()->count(), 0);
    QVERIFY(window->rightPane()->findChildren<QWidget *>().isEmpty());
}

void TestCorowayWindow::entriesOfTheSameNameShowTheirOwnCodes()
{
    CorowayFolder folder;
    folder.writeManual(kManual);
    folder.writeZint("exit 1\n");
    auto window = openWindow();
    const QList<QModelIndex> entries = entryIndexes(window->treeView()->model());
    // The indexes follow the manual: 0 is Beeper under 1.1 Sound, 1 is Nothing here, 2 is Beeper
    // under 1.2 Other. A lookup by name alone would mix up 0 and 2.
    clickIndex(*window, entries[0]);
    QCOMPARE(cards(*window).size(), 2);
    QCOMPARE(cardName(cards(*window)[0]), QString("Beeper On"));
    clickIndex(*window, entries[2]);
    QCOMPARE(cards(*window).size(), 1);
    QCOMPARE(cardName(cards(*window)[0]), QString("Low Volume"));
    // This code has only tip_en, and without config.ini the language is Chinese. The missing
    // tip_ch gives an empty text behind the four spaces; the English tip does not step in.
    QCOMPARE(cardTip(cards(*window)[0]), QString("    "));
    clickIndex(*window, entries[0]);
    QCOMPARE(cardName(cards(*window)[1]), QString("Beeper Off"));
}

void TestCorowayWindow::sameEntryAgainChangesNothing()
{
    CorowayFolder folder;
    folder.writeManual(kManual);
    folder.writeZint("exit 1\n");
    auto window = openWindow();
    const QList<QModelIndex> entries = entryIndexes(window->treeView()->model());
    clickIndex(*window, entries[0]);
    const QList<QWidget *> first = cards(*window);
    // New cards could by chance get the addresses of the old ones, so comparing pointers is not
    // enough. The QPointer turns null when its card is deleted and so shows that the first card
    // itself survived.
    QPointer<QWidget> card = first[0];
    clickIndex(*window, entries[0]);
    QCOMPARE(cards(*window), first);
    QVERIFY(card);
    // Another entry replaces the cards; the old ones are gone.
    clickIndex(*window, entries[2]);
    QVERIFY(!card);
}

void TestCorowayWindow::onlyThirdLevelEntriesOpen()
{
    CorowayFolder folder;
    folder.writeManual(kManual);
    folder.writeZint("exit 1\n");
    auto window = openWindow();
    const QModelIndex group = window->treeView()->model()->index(0, 0);
    clickIndex(*window, group);
    QVERIFY(cards(*window).isEmpty());
    // A row below a collapsed group has no visible rectangle in a QTreeView, so the group is
    // opened before its section is clicked.
    window->treeView()->expand(group);
    clickIndex(*window, window->treeView()->model()->index(0, 0, group));
    QVERIFY(cards(*window).isEmpty());
    QVERIFY(!window->rightPane()->layout());
}

void TestCorowayWindow::keyboardOpensAnEntry()
{
    CorowayFolder folder;
    folder.writeManual(kManual);
    folder.writeZint("exit 1\n");
    auto window = openWindow();
    QTreeView *view = window->treeView();
    view->setFocus();
    // The keys below count from this row. Right opens the current row and Down goes to the next
    // visible one, so the path is 1 Scanner, 1.1 Sound, Beeper.
    view->setCurrentIndex(view->model()->index(0, 0));
    // Open the group and the section, go to the first entry, press Enter.
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down})
        QTest::keyClick(view, key);
    QCOMPARE(view->currentIndex().data().toString(), QString("Beeper"));
    QTest::keyClick(view, Qt::Key_Return);
    // Two cards identify the Beeper of 1.1 Sound; the one of 1.2 Other has a single code.
    QCOMPARE(cards(*window).size(), 2);
}

void TestCorowayWindow::namesAndErrorsAreTranslated()
{
    CorowayFolder folder;
    folder.writeManual(kManual);
    folder.writeZint("exit 1\n");
    QDir().mkpath(folder.program() + "/translations");
    QVERIFY(QFile::copy(testsupport::buildAppDir() + "/program/translations/Coroway_ru.ts.qm",
                        folder.program() + "/translations/Coroway_ru.ts.qm"));
    // The .qm file has to be in the folder before this call, and the call comes before the window
    // is opened. 3 stands for Russian. There is no config.ini, so the translated names depend on
    // what is loaded here and not on a configured language.
    yvSVC_loadTranslations(3, "Coroway");
    auto window = openWindow();
    clickIndex(*window, entryNamed(*window, "1 Scanner/1.1 Sound/Beeper"));
    const QList<QWidget *> shown = cards(*window);
    // This is not the manual's tip_ru (вкл): the name "Beeper On" itself goes through the
    // translation.
    QCOMPARE(cardName(shown[0]), QString::fromUtf8("Звук включён"));
    // The failing zint is needed here, since the error text appears where the card's image would
    // be.
    QCOMPARE(cardImage(shown[0])->text(),
             QString::fromUtf8("Не удалось загрузить созданное изображение штрихкода"));
    window.reset();
    folder.writeManual("{}");
    window = openWindow();
    QCOMPARE(window->errorLabel()->text(), QString::fromUtf8("Ошибка файла JSON!"));
    // Back to the source texts for the other tests.
    yvSVC_loadTranslations(2, "Absent");
}

void TestCorowayWindow::unusableCacheFolderLeavesThePaneEmpty()
{
    CorowayFolder folder;
    folder.writeManual(kManual);
    folder.useSystemZint();
    // A plain file where Coroway's folder would be.
    const QString corowayFolder = QFileInfo(folder.cacheFolder()).path();
    // Only the parent is made. The file then takes the name of the folder directly above the cache
    // folder, and a path that runs through a plain file cannot be created.
    QDir().mkpath(QFileInfo(corowayFolder).path());
    QFile blocker(corowayFolder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    testsupport::LogCapture log;
    auto window = openWindow();
    clickIndex(*window, entryNamed(*window, "1 Scanner/1.1 Sound/Beeper"));
    QVERIFY(cards(*window).isEmpty());
    QVERIFY(log.contains("Failed to create the folder[" + folder.cacheFolder() + "]!"));
    // The same entry again stays empty without trying anew.
    log.clear();
    clickIndex(*window, entryNamed(*window, "1 Scanner/1.1 Sound/Beeper"));
    QVERIFY(cards(*window).isEmpty());
    // The failed entry still counts as the one on show, so a second click is ignored as in
    // sameEntryAgainChangesNothing().
    QVERIFY(!log.contains("Failed to create"));
}

void TestCorowayWindow::mainPaneFollowsTheWindow()
{
    CorowayFolder folder;
    folder.writeManual(kManual);
    auto window = openWindow();
    QWidget *pane = window->findChild<QWidget *>("mainPane");
    QVERIFY(pane);
    // The pane is as wide as the window and 10 lower: 800 x 600 gives 800 x 590. The sizes may
    // settle only once events are handled, hence the repeated check.
    QTRY_COMPARE(pane->size(), QSize(window->width(), window->height() - 10));
    window->resize(window->width() + 40, window->height() + 30);
    QTRY_COMPARE(pane->size(), QSize(window->width(), window->height() - 10));
    // The tree takes four parts of the width, the cards six.
    QVERIFY(window->treeView()->width() < window->findChild<QScrollArea *>()->width());
}

void TestCorowayWindow::dpiChangesAreOnlyNoted()
{
    CorowayFolder folder;
    folder.writeManual(kManual);
    auto window = openWindow();
    QVERIFY(window->screenTracker().isConnected());
    const QSize size = window->size();
    testsupport::LogCapture log;
    window->slot_onDpiChanged(144.0);
    window->slot_onDpiChanged(144.0);
    // The second call carries the value already stored, so two calls leave one log line.
    QCOMPARE(log.lines().filter("Tolvane DPI changed! New DPI:144.000000").size(), 1);
    QCOMPARE(window->screenTracker().storedDpi(), 144.0);
    QCOMPARE(window->size(), size);
}

// Widgets need a QApplication, which QTEST_MAIN creates.
QTEST_MAIN(TestCorowayWindow)
#include "test_window.moc"
