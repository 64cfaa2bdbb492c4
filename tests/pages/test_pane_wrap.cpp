// Run under Xvfb (a real X server and its fonts): a changed-parameter pane
// narrower than its widest button text wraps all four texts and gives the
// four buttons one height, tall enough for every wrapped text, while
// assistive tools read each text in one line; wide again, the texts stand
// on one line at the font's height + 20.
#include "pagetest.h"

#include "controls/scaling.h"
#include "itembuilders.h"

#include <QAccessible>
#include <QPushButton>
#include <QtTest>

using namespace pagetest;

class TestPaneWrap : public QObject
{
    Q_OBJECT
private slots:
    void narrowPaneWraps_data();
    void narrowPaneWraps();
};

void TestPaneWrap::narrowPaneWraps_data()
{
    QTest::addColumn<float>("zoom");
    QTest::newRow("zoom 1") << 1.0f;
    QTest::newRow("zoom 1.5") << 1.5f;
}

void TestPaneWrap::narrowPaneWraps()
{
    QFETCH(float, zoom);
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    yvSVC_protocolParser engine(enginetest::hidPort(kPortHidDev, "/dev/hidraw9999"));
    testsupport::ItemTree tree;
    tree.add("G", "S", testsupport::items::radio("r", true));
    QWidget page;
    auto *pane = new yvProductScanWidget_DeviceRightTable(kProtocolText, tree.tree(), 0, nullptr, true, &engine,
                                                          &page);
    pane->slot_updateEvent(3, zoom);
    page.resize(1600, 900);
    pane->resize(1500, 900);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    const QList<QPushButton *> buttons{pane->writeButton(), pane->saveDefaultButton(), pane->restoreDefaultButton(),
                                       pane->restoreFactoryButton()};
    const QFontMetrics metrics(buttons[0]->font());
    QVERIFY(waitFor([&] { return buttons[0]->height() == metrics.height() + 20; }));

    const int narrow = metrics.horizontalAdvance("RESTORE FACTORY CONFIGURATION") / 2;
    pane->resize(narrow, 900);
    QVERIFY(waitFor([&] { return buttons[3]->text().contains('\n'); }));
    const int room = narrow - metrics.height() - 20;
    for (QPushButton *b : buttons) {
        QVERIFY2(b->text().contains('\n'), qPrintable(b->text()));
        QCOMPARE(b->height(), buttons[0]->height());
        QVERIFY(b->height() >= controlscale::wrappedTextHeight(b->font(), b->text(), room) + 20);
        // No wrapped line is wider than the room beside the icon, unless it
        // is one word that cannot be broken.
        for (const QString &line : b->text().split('\n'))
            QVERIFY2(metrics.horizontalAdvance(line) <= room || !line.contains(' '), qPrintable(line));
        // The line breaks are the drawing's, not the name's.
        QCOMPARE(QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name),
                 QString(b->text()).replace('\n', ' '));
    }
    QVERIFY(buttons[0]->height() > metrics.height() + 20);

    pane->resize(1500, 900);
    QVERIFY(waitFor([&] { return !buttons[3]->text().contains('\n'); }));
    for (QPushButton *b : buttons)
        QCOMPARE(b->height(), metrics.height() + 20);
}

QTEST_MAIN(TestPaneWrap)
#include "test_pane_wrap.moc"
