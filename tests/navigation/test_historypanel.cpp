// The history of the offline panel against the file the JSON model writes:
// a sequence of opened pages goes through slot_createHistroyItem, and after
// every step history.json, as Python's json module reads it, lists exactly
// the panel's items in the panel's order (at most four, newest first, every
// number a string of decimal digits). The close button removes an item
// from both.
#include "core/model/analysis_json.h"
#include "core/runconfig.h"
#include "home_test_util.h"
#include "navigation/yvhomepagewidget_offlinedevice.h"
#include "testsupport.h"

#include <QEnterEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QDateTime kDay1(QDate(2026, 3, 9), QTime(23, 30, 0), Qt::UTC);

struct Open
{
    QString product;
    QString port;
    u32_t portType;
    u32_t pid;
    u32_t vid;
    u32_t productType;
    QString serial = QString(); // the HID serial number the page's request carries
};

// The panel's items in the form history_file.py prints the file's entries.
QStringList panelLines(const yvHomePageWidget_OfflineDevice &panel)
{
    QStringList out;
    for (const _sHistroyButtonInfo *item : panel.histroyItems()) {
        const HistroyItem &e = item->entry;
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                   .arg(e.productName, e.portName)
                   .arg(e.portType)
                   .arg(e.portPID)
                   .arg(e.portVID)
                   .arg(e.openTime)
                   .arg(e.productType)
                   .arg(e.deviceID);
    }
    return out;
}

QStringList names(const yvHomePageWidget_OfflineDevice &panel)
{
    QStringList out;
    for (const _sHistroyButtonInfo *item : panel.histroyItems())
        out << item->entry.productName + "@" + item->entry.portName;
    return out;
}

} // namespace

class TestHistoryPanel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void opensAndClosesKeepPanelAndFileEqual();
    void cleanupTestCase();

private:
    void open(const Open &o);
    void compareWithFile();

    testsupport::TempAppFolder *m_app = nullptr;
    testsupport::FakeClock *m_clock = nullptr;
    yvHomePageWidget_OfflineDevice *m_panel = nullptr;
};

void TestHistoryPanel::initTestCase()
{
    m_app = new testsupport::TempAppFolder;
    QVERIFY(hometest::installShippedCatalogue(*m_app));
    m_app->writeFile("config/history.json", R"({"histroyList": []})");
    m_clock = new testsupport::FakeClock(kDay1);
    m_panel = new yvHomePageWidget_OfflineDevice;
    m_panel->resize(1400, 800);
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel));
    QVERIFY(m_panel->histroyItems().isEmpty());
}

void TestHistoryPanel::cleanupTestCase()
{
    delete m_panel;
    delete m_clock;
    delete m_app;
}

void TestHistoryPanel::open(const Open &o)
{
    m_panel->slot_createHistroyItem(o.product, o.port, o.productType, 0, QString(), o.portType, o.pid, o.vid,
                                    o.serial);
}

void TestHistoryPanel::compareWithFile()
{
    const QStringList file = hometest::pythonHistory(yvSVC_analysisJson::historyFilePath());
    QCOMPARE(file, panelLines(*m_panel));
    QVERIFY(m_panel->histroyItems().size() <= 4);
}

void TestHistoryPanel::opensAndClosesKeepPanelAndFileEqual()
{
    const Open heronOffline{"Heron H50", "", 100, 0, 0, 2};
    const Open larkspur{"Larkspur L100", "/dev/hidraw1", 1, 0x4D85, 0x34EB, 1};
    const Open heronSerial{"Heron H60", "USB0", 2, 0x1234, 0x0461, 2};
    const Open wireless{"Wireless", "", 100, 0, 0, 4};

    for (const Open &o : {heronOffline, larkspur, heronSerial, wireless}) {
        open(o);
        compareWithFile();
        m_clock->advance(60 * 1000);
    }
    QCOMPARE(names(*m_panel), QStringList({"Wireless@", "Heron H60@USB0", "Larkspur L100@/dev/hidraw1",
                                           "Heron H50@"}));
    // An offline item keeps its port type and empty port; a platform the
    // request lacked comes from the catalogue.
    QCOMPARE(m_panel->histroyItems()[2]->entry.platform, QString("LKA1"));
    QCOMPARE(m_panel->histroyItems()[1]->portLabel->text(), QString("USB0"));
    QCOMPARE(m_panel->histroyItems()[2]->portLabel->text(), QString("HIDDEV"));
    QCOMPARE(m_panel->histroyItems()[3]->portLabel->text(), QString("OFFLINE"));

    // The same product on the same port with another VID, days later: the
    // item moves to the front with its new VID and date; nothing is added.
    m_clock->set(QDateTime(QDate(2026, 3, 12), QTime(22, 0, 0), Qt::UTC));
    Open again = larkspur;
    again.vid = 0x1EAB;
    open(again);
    compareWithFile();
    QCOMPARE(names(*m_panel), QStringList({"Larkspur L100@/dev/hidraw1", "Wireless@", "Heron H60@USB0",
                                           "Heron H50@"}));
    const _sHistroyButtonInfo *front = m_panel->histroyItems().first();
    QCOMPARE(front->entry.portVID, u32_t(0x1EAB));
    QCOMPARE(front->dateLabel->text(), QString("2026/03/12"));
    // The date line is the UTC date: the first items were opened late on
    // the 9th, already the 10th in the test's time zone (UTC+8).
    QCOMPARE(m_panel->histroyItems()[3]->dateLabel->text(), QString("2026/03/09"));

    // An offline page of a product that has an offline item moves it.
    Open offlineAgain = heronOffline;
    offlineAgain.port = QString();
    open(offlineAgain);
    compareWithFile();
    QCOMPARE(names(*m_panel).first(), QString("Heron H50@"));

    // The same product on another port is a new item; the fifth drops the
    // oldest one shown.
    Open otherPort = larkspur;
    otherPort.port = "/dev/hidraw2";
    open(otherPort);
    compareWithFile();
    QCOMPARE(names(*m_panel), QStringList({"Larkspur L100@/dev/hidraw2", "Heron H50@",
                                           "Larkspur L100@/dev/hidraw1", "Wireless@"}));

    // The close button shows while the mouse is over an item; clicking it
    // removes the item from the panel and the file.
    _sHistroyButtonInfo *victim = m_panel->histroyItems()[2];
    QPointer<QPushButton> victimButton = victim->button;
    QVERIFY(victim->deleteButton->isHidden());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(victim->button, &enter);
    QVERIFY(victim->button->isVisible());
    QVERIFY(victim->deleteButton->isVisible());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(victim->button, &leave);
    QVERIFY(victim->deleteButton->isHidden());
    QApplication::sendEvent(victim->button, &enter);
    QTest::mouseClick(victim->deleteButton, Qt::LeftButton);
    compareWithFile();
    QCOMPARE(names(*m_panel), QStringList({"Larkspur L100@/dev/hidraw2", "Heron H50@", "Wireless@"}));
    QTRY_VERIFY(victimButton.isNull());

    // A HID scanner with a serial number, unplugged and plugged in again on
    // another hidraw node: its item moves to the front with the new port,
    // nothing is added.
    const Open unit1{"Larkspur L100", "/dev/hidraw4", 3, 0x4D85, 0x34EB, 1, "LK0001"};
    open(unit1);
    compareWithFile();
    Open replugged = unit1;
    replugged.port = "/dev/hidraw7";
    open(replugged);
    compareWithFile();
    QCOMPARE(names(*m_panel), QStringList({"Larkspur L100@/dev/hidraw7", "Larkspur L100@/dev/hidraw2",
                                           "Heron H50@", "Wireless@"}));
    // Another unit of the product (another serial number) on the first
    // one's old node is an item of its own; the first unit back on that
    // node moves its own item.
    Open unit2 = unit1;
    unit2.serial = "LK0002";
    open(unit2);
    compareWithFile();
    open(unit1);
    compareWithFile();
    QCOMPARE(names(*m_panel), QStringList({"Larkspur L100@/dev/hidraw4", "Larkspur L100@/dev/hidraw4",
                                           "Larkspur L100@/dev/hidraw2", "Heron H50@"}));
    QCOMPARE(m_panel->histroyItems()[0]->entry.deviceID, QString("LK0001"));
    // Closing the second unit's item removes that unit's entry from the
    // file, not the first entry of the same port (compareWithFile sees the
    // serial numbers).
    QApplication::sendEvent(m_panel->histroyItems()[1]->button, &enter);
    QTest::mouseClick(m_panel->histroyItems()[1]->deleteButton, Qt::LeftButton);
    compareWithFile();
    QCOMPARE(m_panel->histroyItems().size(), 3);
    QCOMPARE(m_panel->histroyItems()[0]->entry.deviceID, QString("LK0001"));
    // A unit with a serial number on the port of an item without one (a
    // unit that has none, or an entry of an older build) gets an item of its
    // own: the other stays that unit's.
    Open unit3 = unit1;
    unit3.port = "/dev/hidraw2";
    unit3.portType = 1;
    unit3.serial = "LK0003";
    open(unit3);
    compareWithFile();
    QCOMPARE(names(*m_panel), QStringList({"Larkspur L100@/dev/hidraw2", "Larkspur L100@/dev/hidraw4",
                                           "Larkspur L100@/dev/hidraw2", "Heron H50@"}));
    QCOMPARE(m_panel->histroyItems()[0]->entry.deviceID, QString("LK0003"));
    QCOMPARE(m_panel->histroyItems()[2]->entry.deviceID, QString());

    // A model read afresh from the file (the next start) has the same list.
    yvSVC_analysisJson reread;
    QVector<HistroyItem *> list;
    reread.getHistroyList(list);
    QStringList fromModel;
    for (const HistroyItem *item : list)
        fromModel << item->productName + "@" + item->portName;
    QCOMPARE(fromModel, names(*m_panel));
}

QTEST_MAIN(TestHistoryPanel)
#include "test_historypanel.moc"
