// The changed-parameter pane as a widget: what an offline and a live pane
// hold and in which order, the terminal's visibility by the first set's
// protocol kind, enabling and the device's loss, the pane's message box,
// answers that nobody waits for, the zoom broadcast and the accordion.
#include "pagetest.h"

#include "controls/setcode_image.h"
#include "controls/yvcontrol_wxpandtablewidget.h"
#include "controls/yvcontrol_wxpandterminalwidget.h"
#include "core/translations.h"
#include "dialoganswerer.h"
#include "itembuilders.h"
#include "testsupport.h"

#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace pagetest;
using namespace testsupport;

namespace {

// An engine that was never opened: the pane may hold it, posting does
// nothing.
std::unique_ptr<yvSVC_protocolParser> closedEngine()
{
    return std::unique_ptr<yvSVC_protocolParser>(
        new yvSVC_protocolParser(enginetest::hidPort(kPortHidDev, "/dev/hidraw9999")));
}

// A live pane of a text-command page with one switch, on a closed engine.
struct LivePane
{
    explicit LivePane(int kind0 = kProtocolText) : engine(closedEngine())
    {
        tree.add("G", "S", items::radio("r", true));
        pane = new yvProductScanWidget_DeviceRightTable(kind0, tree.tree(), 0, nullptr, true, engine.get(), &page);
    }
    std::unique_ptr<yvSVC_protocolParser> engine;
    ItemTree tree;
    QWidget page;
    yvProductScanWidget_DeviceRightTable *pane = nullptr;
};

// The widgets of the pane's layout, top to bottom.
QList<QWidget *> layoutOrder(QWidget *pane)
{
    QList<QWidget *> out;
    for (int i = 0; i < pane->layout()->count(); ++i)
        if (QWidget *w = pane->layout()->itemAt(i)->widget())
            out << w;
    return out;
}

} // namespace

class TestPane : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { quietOffscreenNotes(); }
    void offlinePane();
    void livePane_data();
    void livePane();
    void enablingAndDeviceLoss();
    void messageBox();
    void answersNobodyWaitsFor();
    void zoomAndAccordion();
    void languages();
};

void TestPane::offlinePane()
{
    ItemTree tree;
    tree.add("G", "S", items::radio("r", true));
    QWidget page;
    // Without an engine the pane is offline whatever the page says.
    auto *pane = new yvProductScanWidget_DeviceRightTable(kProtocolText, tree.tree(), 0, nullptr, true, nullptr,
                                                          &page);
    QVERIFY(!pane->isLive());
    QVERIFY(!pane->writeButton() && !pane->terminal());
    QCOMPARE(layoutOrder(pane), (QList<QWidget *>{pane->notDefaultTable(), pane->modifiedTable(),
                                                  pane->codeImage()}));
    QCOMPARE(pane->notDefaultTable()->title(), QString("NOT DEFAULT PARAMETERS"));
    QCOMPARE(pane->modifiedTable()->title(), QString("MODIFIED PARAMETERS"));
    QVERIFY(pane->modifiedTable()->isOpen());
    QVERIFY(!pane->notDefaultTable()->isOpen());
    pane->setButtonsEnabled(true);
    pane->slot_WriteConfigClicked(); // nothing to ask, nothing to show
    pane->slot_RestoreFactoryClicked();
    QVERIFY(!pane->isBusy());
}

void TestPane::livePane_data()
{
    QTest::addColumn<int>("kind0");
    QTest::addColumn<int>("kind1");
    QTest::addColumn<bool>("terminalShown");
    QTest::newRow("text commands") << 1 << 0 << true;
    QTest::newRow("STX/ETX") << 2 << 0 << false;
    QTest::newRow("dongle with an STX/ETX remote") << 4 << 2 << false;
}

void TestPane::livePane()
{
    QFETCH(int, kind0);
    QFETCH(int, kind1);
    QFETCH(bool, terminalShown);
    auto engine = closedEngine();
    ItemTree first, second;
    first.add("G", "S", items::radio("r", true));
    QWidget page;
    auto *pane = new yvProductScanWidget_DeviceRightTable(kind0, first.tree(), kind1, second.tree(), true,
                                                          engine.get(), &page);
    QVERIFY(pane->isLive());
    QCOMPARE(layoutOrder(pane),
             (QList<QWidget *>{pane->notDefaultTable(), pane->modifiedTable(), pane->terminal(),
                               pane->writeButton(), pane->saveDefaultButton(), pane->restoreDefaultButton(),
                               pane->restoreFactoryButton(), pane->codeImage()}));
    QCOMPARE(pane->terminal()->title(), QString("TERMINAL"));
    QCOMPARE(!pane->terminal()->isHidden(), terminalShown);
    const QStringList texts{"WRITE MODIFIED PARAMETES", "SAVE DEFAULT CONFIGURATION",
                            "RESTORE DEFAULT CONFIGURATION", "RESTORE FACTORY CONFIGURATION"};
    const QList<QPushButton *> buttons{pane->writeButton(), pane->saveDefaultButton(), pane->restoreDefaultButton(),
                                       pane->restoreFactoryButton()};
    page.resize(1200, 900);
    pane->resize(1000, 900);
    page.show();
    QVERIFY(waitFor([&] { return buttons[3]->text() == texts[3]; }));
    for (int i = 0; i < buttons.size(); ++i) {
        QCOMPARE(buttons[i]->text(), texts[i]);
        QVERIFY(!buttons[i]->icon().isNull());
        QCOMPARE(buttons[i]->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(buttons[i]->isEnabled());
        QCOMPARE(buttons[i]->height(), QFontMetrics(buttons[i]->font()).height() + 20);
    }
}

void TestPane::enablingAndDeviceLoss()
{
    LivePane live;
    QWidget &page = live.page;
    yvProductScanWidget_DeviceRightTable *pane = live.pane;
    page.show();
    const QList<QWidget *> controls{pane->terminal(), pane->writeButton(), pane->saveDefaultButton(),
                                    pane->restoreDefaultButton(), pane->restoreFactoryButton()};
    pane->setButtonsEnabled(false);
    for (QWidget *w : controls)
        QVERIFY(!w->isEnabled());
    pane->setButtonsEnabled(true);
    for (QWidget *w : controls)
        QVERIFY(w->isEnabled());
    // The device is lost: the controls go and stay gone; the id is not
    // looked at.
    pane->slot_deviceOffline("{another page}");
    QVERIFY(!pane->isLive());
    for (QWidget *w : controls)
        QVERIFY(w->isHidden());
    pane->setButtonsEnabled(true);
    for (QWidget *w : controls)
        QVERIFY(w->isHidden());
    DialogAnswerer answerer;
    answerer.setAnswerAllMessages(true);
    pane->slot_WriteConfigClicked();
    QCOMPARE(answerer.count(), 0);
}

void TestPane::messageBox()
{
    QWidget page;
    auto *pane = new yvProductScanWidget_DeviceRightTable(0, nullptr, 0, nullptr, false, nullptr, &page);
    DialogAnswerer answerer;
    answerer.answerMessage("No");
    QVERIFY(!pane->_subShowMessage("Title", "Question?", true));
    answerer.answerMessage("Yes");
    QVERIFY(pane->_subShowMessage("Title", "Question?", true));
    answerer.answerMessage("OK");
    QVERIFY(pane->_subShowMessage("Note", "Text.", false));
    QCOMPARE(answerer.count(), 3);
    QCOMPARE(answerer.shown().at(0).buttons, QStringList({"Yes", "No"}));
    QCOMPARE(answerer.shown().at(0).title, QString("Title"));
    QCOMPARE(answerer.shown().at(0).text, QString("Question?"));
    QCOMPARE(answerer.shown().at(2).buttons, QStringList({"OK"}));
}

void TestPane::answersNobodyWaitsFor()
{
    // A special-set answer, a write step and a programming answer while the
    // pane waits for none: no box, no change, no read outside the queue.
    LivePane live(kProtocolStx);
    ItemTree &tree = live.tree;
    tree.items().first()->changed = 1;
    yvProductScanWidget_DeviceRightTable *pane = live.pane;
    DialogAnswerer answerer;
    answerer.setAnswerAllMessages(true);
    LogCapture log;
    pane->slot_SpecialSet(true);
    pane->slot_SpecialSet(false);
    pane->slot_noityReadORWirteResult();
    pane->slot_EntryProgram(true);
    QTest::qWait(50);
    QCOMPARE(answerer.count(), 0);
    QVERIFY(!pane->isBusy());
    QVERIFY(pane->restoreFactoryButton()->isEnabled());
    QVERIFY(tree.items().first()->changed);
    pane->slot_EntryProgram(false);
    QVERIFY(waitFor([&] { return log.contains("Entry program failed!"); }));
}

void TestPane::zoomAndAccordion()
{
    LivePane live;
    QWidget &page = live.page;
    yvProductScanWidget_DeviceRightTable *pane = live.pane;
    page.resize(1400, 900);
    pane->resize(1200, 900);
    pane->slot_updateEvent(3, 1.5f);
    QCOMPARE(pane->writeButton()->font().pointSize(), 21);
    QCOMPARE(pane->notDefaultTable()->zoom(), 1.5f);
    QCOMPARE(pane->terminal()->zoom(), 1.5f);
    QCOMPARE(pane->writeButton()->height(), QFontMetrics(pane->writeButton()->font()).height() + 20);
    QCOMPARE(pane->writeButton()->iconSize().height(), QFontMetrics(pane->writeButton()->font()).height());
    // One section open at a time.
    QVERIFY(pane->modifiedTable()->isOpen());
    pane->notDefaultTable()->clickTitleButton();
    QVERIFY(pane->notDefaultTable()->isOpen());
    QVERIFY(!pane->modifiedTable()->isOpen());
}

void TestPane::languages()
{
    // The shipped translations: the buttons, the read window's label and
    // the boxes follow the language.
    TempAppFolder app;
    copyApplicationFolder(buildAppDir(), app.app());
    LivePane live;
    QWidget &page = live.page;
    yvProductScanWidget_DeviceRightTable *pane = live.pane;
    page.resize(1400, 900);
    pane->resize(1200, 900);
    // The read window closes (and deletes) itself when no answer comes for
    // a while; this case only looks at its label, however long that takes.
    const pagetest::ScopedIntervals stillOpen(24 * 3600 * 1000);
    QPointer<yvProductScanWidget_ReadWindow> window =
        new yvProductScanWidget_ReadWLConfigsWidget(live.tree.tree(), live.engine.get(), &page);
    struct Row
    {
        int language;
        const char *button;
        const char *loading;
        const char *question;
    };
    const Row rows[] = {
        {1, "写入已修改参数", "加载中", "确定要恢复出厂配置吗？"},
        {3, "ЗАПИСАТЬ ИЗМЕНЁННЫЕ ПАРАМЕТРЫ", "Загрузка", "Вы действительно хотите восстановить заводские настройки?"},
        {2, "WRITE MODIFIED PARAMETERS", "loading", "Are you sure you want to restore factory configuration?"},
    };
    DialogAnswerer answerer;
    for (const Row &row : rows) {
        yvSVC_loadTranslations(row.language);
        QTRY_COMPARE(pane->writeButton()->text(), QString::fromUtf8(row.button));
        QTRY_COMPARE(window->label()->text(), QString::fromUtf8(row.loading));
        answerer.answerMessage(QString::fromUtf8(row.language == 1 ? "否" : row.language == 3 ? "Нет" : "No"));
        pane->slot_RestoreFactoryClicked();
        QCOMPARE(answerer.last().text, QString::fromUtf8(row.question));
        QVERIFY(!pane->isBusy()); // "No": nothing was sent
    }
    QVERIFY(window);
    delete window;
}

QTEST_MAIN(TestPane)
#include "test_pane.moc"
