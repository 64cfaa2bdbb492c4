// Run under Xvfb (a real X server, its fonts and window sizes): the device
// page arranges its three panes in one, two or three rows by its width and
// zoom, checked by where the panes really stand; the product picture's side
// is the title's height plus the status line's; the editor's title bar keeps
// to the top of its pane; a title longer than the page is wide gives way
// (its start shown, the whole as tool tip) instead of widening the page.
#include "../navigation/home_test_util.h"
#include "controls/scaling.h"
#include "pages/yvmainwidget_productpage.h"
#include "pages/yvproductscanwidget_devicelefttitle.h"
#include "pages/yvproductscanwidget_devicemidconfigs.h"
#include "pages/yvproductscanwidget_devicerighttable.h"
#include "pages/yvproductwidget_productscandevice.h"
#include "pagetest.h"

#include <QAccessible>
#include <QLabel>
#include <QtTest>

#include <memory>

using namespace testsupport;

namespace {

_sProductPortAndConfigInfo offlineHeron()
{
    return pagetest::offlineRequest("{00000000-0000-0000-0000-000000000002}", "Heron H50", "HRN2", 2);
}

// A pane's rectangle in the page's coordinates.
QRect placeOf(const QWidget *pane, const QWidget *page)
{
    return QRect(pane->mapTo(page, QPoint(0, 0)), pane->size());
}

} // namespace

class TestDevicePageWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void panesInRows_data();
    void panesInRows();
    void placesInTheHeader_data();
    void placesInTheHeader();
    void longTitleGivesWay();

private:
    std::unique_ptr<TempAppFolder> m_folder;
};

void TestDevicePageWindow::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    m_folder.reset(new TempAppFolder);
    QVERIFY(hometest::installShippedCatalogue(*m_folder));
}

void TestDevicePageWindow::panesInRows_data()
{
    QTest::addColumn<float>("zoom");
    QTest::addColumn<int>("width"); // of the device page
    QTest::addColumn<int>("rows");
    QTest::newRow("zoom 1, 1251") << 1.0f << 1251 << 1;
    QTest::newRow("zoom 1, 1250") << 1.0f << 1250 << 2;
    QTest::newRow("zoom 1, 881") << 1.0f << 881 << 2;
    QTest::newRow("zoom 1, 880") << 1.0f << 880 << 3;
    QTest::newRow("zoom 1.5, 1846") << 1.5f << 1846 << 1;
    QTest::newRow("zoom 1.5, 1845") << 1.5f << 1845 << 2;
    QTest::newRow("zoom 1.5, 1296") << 1.5f << 1296 << 2;
    QTest::newRow("zoom 1.5, 1295") << 1.5f << 1295 << 3;
}

void TestDevicePageWindow::panesInRows()
{
    QFETCH(float, zoom);
    QFETCH(int, width);
    QFETCH(int, rows);
    yvMainWidget_ProductPage holder(offlineHeron(), nullptr);
    holder.slot_updateEvent(3, zoom);
    yvProductWidget_ProductScanDevice *page = holder.devicePage();
    QVERIFY(page);
    holder.resize(1000, 1000);
    holder.show();
    QVERIFY(QTest::qWaitForWindowExposed(&holder));
    // The holder's own frame around the page.
    const int frame = holder.width() - page->width();
    // Start from the other end of the range (three rows just below the
    // two-row threshold), so the mode really changes.
    const int start = rows == 3 ? 1900 : int(830 * zoom + 50) - 10;
    holder.resize(start + frame, 1000);
    QVERIFY2(pagetest::waitFor([&] { return page->width() == start; }), qPrintable(QString::number(page->width())));
    holder.resize(width + frame, 1000);
    QVERIFY(pagetest::waitFor([&] { return page->width() == width; }));
    QCOMPARE(page->layoutMode(), 4 - rows);

    QVERIFY(pagetest::waitFor(
        [&] {
            const QRect nav = placeOf(page->navigationPane(), page);
            const QRect edit = placeOf(page->editorPane(), page);
            const QRect changes = placeOf(page->changesPane(), page);
            switch (rows) {
            case 1:
                return nav.top() == edit.top() && edit.top() == changes.top() && nav.right() < edit.left() &&
                       edit.right() < changes.left();
            case 2:
                return nav.top() == edit.top() && nav.right() < edit.left() &&
                       changes.top() > qMax(nav.bottom(), edit.bottom());
            default:
                return nav.bottom() < edit.top() && edit.bottom() < changes.top();
            }
        }));
    // Every pane keeps its minimum width.
    QVERIFY(page->navigationPane()->width() >= page->navigationPane()->minimumWidth());
    QVERIFY(page->editorPane()->width() >= page->editorPane()->minimumWidth());
    QVERIFY(page->changesPane()->width() >= page->changesPane()->minimumWidth());
}

void TestDevicePageWindow::placesInTheHeader_data()
{
    QTest::addColumn<float>("zoom");
    QTest::newRow("zoom 1") << 1.0f;
    QTest::newRow("zoom 1.5") << 1.5f;
}

void TestDevicePageWindow::placesInTheHeader()
{
    QFETCH(float, zoom);
    yvMainWidget_ProductPage holder(offlineHeron(), nullptr);
    holder.slot_updateEvent(3, zoom);
    holder.resize(1400, 900);
    holder.show();
    QVERIFY(QTest::qWaitForWindowExposed(&holder));
    yvProductWidget_ProductScanDevice *page = holder.devicePage();
    const int side = page->titleLabel()->height() + page->statusLabel()->height();
    QCOMPARE(page->pictureLabel()->size(), QSize(side, side));
    // The title and status stand beside the picture, within its height.
    const QRect picture = placeOf(page->pictureLabel(), page);
    const QRect title = placeOf(page->titleLabel(), page);
    const QRect status = placeOf(page->statusLabel(), page);
    QVERIFY(title.left() > picture.right());
    QVERIFY(status.top() > title.top());

    // Before a sub-group is picked the editor's title bar stands at the top
    // of its pane at its own height, not stretched over the empty pane.
    yvProductScanWidget_DeviceMidConfigs *editor = page->editorPane();
    QLabel *editorTitle = editor->titleLabel();
    QVERIFY(editor->height() > 4 * editorTitle->height());
    QVERIFY(editorTitle->mapTo(editor, QPoint(0, 0)).y() < editorTitle->height());
}

void TestDevicePageWindow::longTitleGivesWay()
{
    // At 200 % a page 1000 pixels wide: the panes fit, the name does not.
    const QString name = QStringLiteral("Larkspur L100 HD Extended Range Industrial Variant");
    yvMainWidget_ProductPage holder(
        pagetest::offlineRequest("{00000000-0000-0000-0000-000000000003}", name, "LKA1", 1), nullptr);
    holder.slot_updateEvent(3, 2.0f);
    holder.resize(1000, 900);
    holder.show();
    QVERIFY(QTest::qWaitForWindowExposed(&holder));
    yvProductWidget_ProductScanDevice *page = holder.devicePage();
    yvCommon_FittedLabel *title = page->titleLabel();
    QVERIFY(QFontMetrics(title->font()).horizontalAdvance(name) > holder.width());
    QVERIFY2(pagetest::waitFor([&] { return page->width() <= holder.width() && title->isCut(); }),
             qPrintable(QStringLiteral("page %1 in %2").arg(page->width()).arg(holder.width())));
    QVERIFY(pagetest::waitFor([&] { return placeOf(page->titleBlock(), page).right() < page->width(); }));
    const QString shown = title->text();
    QVERIFY2(shown.endsWith(QChar(0x2026)) && name.startsWith(shown.chopped(1)), qPrintable(shown));
    QVERIFY(QFontMetrics(title->font()).horizontalAdvance(shown) <= title->width());
    QCOMPARE(title->toolTip(), controlscale::zoomedToolTip(name, 2.0f));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(title);
    QCOMPARE(iface->text(QAccessible::Name), name);
    // Described in plain words, not with the markup that sizes the tip.
    QCOMPARE(iface->text(QAccessible::Description), name);
    // Nor is anything else on the page that carries a tip.
    for (QWidget *w : holder.findChildren<QWidget *>()) {
        QAccessibleInterface *other = QAccessible::queryAccessibleInterface(w);
        const QString description = other ? other->text(QAccessible::Description) : QString();
        QVERIFY2(!description.contains(QLatin1Char('<')),
                 qPrintable(
                     QStringLiteral("%1 described as '%2'").arg(w->metaObject()->className(), description)));
    }

    // With the room, the whole name and no tip.
    holder.resize(2400, 900);
    QVERIFY(pagetest::waitFor([&] { return !title->isCut(); }));
    QCOMPARE(title->text(), name);
    QCOMPARE(title->toolTip(), QString());
    QCOMPARE(iface->text(QAccessible::Description), QString());
}

QTEST_MAIN(TestDevicePageWindow)
#include "test_devicepage_window.moc"
