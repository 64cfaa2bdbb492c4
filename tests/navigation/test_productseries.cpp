// The product-series page on a fixture catalogue (tests/data/catalogues/
// series): tile widths whatever the captions, a caption wider than 200
// pixels, the variant list and the product type a variant carries, fewer
// columns once the list is open, the hover colour, and a series the
// catalogue does not have.
#include "core/model/analysis_json.h"
#include "home_test_util.h"
#include "navigation/home_tiles.h"
#include "navigation/yvhomepagewidget_productseries.h"
#include "painted.h"
#include "testsupport.h"

#include <QAccessible>
#include <QEnterEvent>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

QVector<QWidget *> tiles(const yvHomePageWidget_productSeries &page)
{
    QVector<QWidget *> out;
    for (const _sSeriesProductInfo *p : page.productTiles())
        out << p->tile;
    return out;
}

_sSeriesProductInfo *product(const yvHomePageWidget_productSeries &page, const QString &name)
{
    for (_sSeriesProductInfo *p : page.productTiles())
        if (p->caption->text() == name)
            return p;
    return nullptr;
}

void clickVariant(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    const QRect rect = list->visualItemRect(found.first());
    QVERIFY(!rect.isEmpty());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

} // namespace

class TestProductSeries : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void wideCaptionAndCommonWidth();
    void variantsCarryTheLastProductsType();
    void chosenVariantStaysReadable();
    void openListReducesColumns();
    void hoverColoursTheCaption();
    void unknownSeries();
    void longNameDescribedInPlainWords();
    void variantPressAnswersBeforeItOpens();
    void cleanupTestCase();

private:
    std::unique_ptr<testsupport::TempAppFolder> m_app;
};

void TestProductSeries::initTestCase()
{
    qRegisterMetaType<u32_t>("u32_t");
    m_app.reset(new testsupport::TempAppFolder);
    QVERIFY(hometest::installTree(*m_app, testsupport::sourceDir() + "/tests/data/catalogues/series",
                                  QStringLiteral("json/scan")));
    m_app->writeFile("config/history.json", R"({"histroyList": []})");
    QVector<ProductButtonInfo *> buttons;
    yvSVC_analysisJson::instance()->getProductButtons(buttons);
    QCOMPARE(buttons.size(), 2);
}

void TestProductSeries::cleanupTestCase()
{
    m_app.reset();
}

void TestProductSeries::wideCaptionAndCommonWidth()
{
    yvHomePageWidget_productSeries page(QStringLiteral("Wide Series"));
    QCOMPARE(page.productTiles().size(), 2);
    const _sSeriesProductInfo *wide = page.productTiles().first();
    const int advance = QFontMetrics(wide->caption->font()).horizontalAdvance(wide->caption->text());
    QVERIFY2(advance > 200, qPrintable(QString::number(advance)));

    // The first layout (at construction, 96 DPI, zoom 1) gives every tile
    // the common width; the heights follow the first tile's width at
    // creation, which the wide caption had made advance + 20.
    for (const _sSeriesProductInfo *p : page.productTiles()) {
        QCOMPARE(p->tile->width(), 250);
        QCOMPARE(p->tile->height(), int(180 * 250.0 / (advance + 20)));
    }

    page.slot_updateEvent(3, 2.0f);
    for (const _sSeriesProductInfo *p : page.productTiles())
        QCOMPARE(p->tile->width(), 420);
    // Zoom steps there and back do not wear the height down.
    page.slot_updateEvent(3, 1.0f);
    for (const _sSeriesProductInfo *p : page.productTiles())
        QCOMPARE(p->tile->height(), int(180 * 250.0 / (advance + 20)));
}

void TestProductSeries::variantsCarryTheLastProductsType()
{
    yvHomePageWidget_productSeries page(QStringLiteral("Mixed Series"));
    page.resize(1200, 800);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QSignalSpy clicks(&page, &yvHomePageWidget_productSeries::signal_productClick);
    QVERIFY(page.detailPanel()->isHidden());

    QTest::mouseClick(product(page, "Alpha")->tile, Qt::LeftButton);
    QVERIFY(page.detailPanel()->isVisible());
    QCOMPARE(page.detailLabel()->text(), QString("Alpha"));
    QCOMPARE(page.detailList()->count(), 2);
    QCOMPARE(clicks.count(), 0);

    QTest::mouseClick(product(page, "Beta")->tile, Qt::LeftButton);
    QCOMPARE(page.detailLabel()->text(), QString("Beta"));
    QCOMPARE(page.detailList()->item(0)->text(), QString("Beta X"));
    clickVariant(page.detailList(), "Beta Y");
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks[0][0].toString(), QString("Beta Y"));
    QCOMPARE(clicks[0][2].value<u32_t>(), u32_t(2));

    // A special product asks at once; the open list stays.
    QTest::mouseClick(product(page, "Gamma")->tile, Qt::LeftButton);
    QCOMPARE(clicks.count(), 2);
    QCOMPARE(clicks[1][0].toString(), QString("Gamma"));
    QCOMPARE(clicks[1][2].value<u32_t>(), u32_t(4));
    QVERIFY(page.detailPanel()->isVisible());

    const QRegularExpression braced("^\\{[0-9a-f-]{36}\\}$");
    QVERIFY(braced.match(clicks[0][1].toString()).hasMatch());
    QVERIFY(braced.match(clicks[1][1].toString()).hasMatch());
    QVERIFY(clicks[0][1] != clicks[1][1]);
}

void TestProductSeries::chosenVariantStaysReadable()
{
    // A variant chosen with the arrow keys (or a click that opens nothing
    // yet) is drawn selected: its text must still show on the selection.
    yvHomePageWidget_productSeries page(QStringLiteral("Mixed Series"));
    page.resize(1200, 800);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTest::mouseClick(product(page, "Beta")->tile, Qt::LeftButton);
    QListWidget *list = page.detailList();
    for (int row = 0; row < list->count(); ++row) {
        list->setCurrentRow(row);
        QVERIFY(list->item(row)->isSelected());
        const QImage image = list->viewport()->grab().toImage();
        const QRect rect = list->visualItemRect(list->item(row));
        QVERIFY2(!painted::inkRect(image, rect).isNull(),
                 qPrintable(list->item(row)->text() + " is drawn blank"));
    }
}

void TestProductSeries::openListReducesColumns()
{
    yvHomePageWidget_productSeries page(QStringLiteral("Mixed Series"));
    page.resize(700, 800);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCOMPARE(page.width(), 700);
    // (700 - 80) / 270 = 2 columns; with the list (525 - 80) / 270 = 1.
    QCOMPARE(page.columns(), 2);
    QTRY_COMPARE(hometest::distinctColumns(tiles(page)), 2);
    QTest::mouseClick(product(page, "Alpha")->tile, Qt::LeftButton);
    QCOMPARE(page.columns(), 1);
    QTRY_COMPARE(hometest::distinctColumns(tiles(page)), 1);
    // The list takes the room the tiles leave and stands beside them.
    QVERIFY(page.detailList()->width() >= 700 / 4);
    QWidget *alpha = product(page, "Alpha")->tile;
    QTRY_VERIFY(page.detailList()->mapTo(&page, QPoint(0, 0)).x() >=
                alpha->mapTo(&page, QPoint(alpha->width(), 0)).x());

    // A wider page gives more columns again, the list still open.
    page.resize(1400, 800);
    QTRY_COMPARE(page.columns(), (3 * 1400 / 4 - 80) / 270);
}

void TestProductSeries::hoverColoursTheCaption()
{
    yvHomePageWidget_productSeries page(QStringLiteral("Mixed Series"));
    const _sSeriesProductInfo *alpha = product(page, "Alpha");
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(alpha->tile, &enter);
    QCOMPARE(alpha->caption->styleSheet(), yvhome::styled(yvhome::kCaptionHoverStyle));
    QVERIFY(alpha->caption->styleSheet().contains("#EF8200"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(alpha->tile, &leave);
    QCOMPARE(alpha->caption->styleSheet(), yvhome::styled(yvhome::kCaptionRestStyle));
}

void TestProductSeries::unknownSeries()
{
    yvHomePageWidget_productSeries page(QStringLiteral("No Such Series"));
    page.resize(900, 700);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(page.productTiles().isEmpty());
    QVERIFY(page.findChild<QFrame *>("orangeWidget"));
    QSignalSpy back(&page, &yvHomePageWidget_productSeries::signal_backClickedHandle);
    QVERIFY(page.backButton()->isVisible());
    QCOMPARE(page.backButton()->text(), QString("BACK"));
    QTest::mouseClick(page.backButton(), Qt::LeftButton);
    QCOMPARE(back.count(), 1);
}

void TestProductSeries::longNameDescribedInPlainWords()
{
    // The chosen product's name needs more than the label above its
    // variants: shown cut or wrapped, it is named whole as tool tip, and
    // assistive tools read it whole as name and, in plain words rather
    // than the tip's markup, as description.
    const QString name = QStringLiteral("Larkspur L100 Extended Range Industrial Edition");
    yvHomePageWidget_productSeries page(QStringLiteral("Wide Series"));
    page.resize(800, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTest::mouseClick(product(page, name)->tile, Qt::LeftButton);
    QLabel *label = page.detailLabel();
    QVERIFY(label->isVisible());
    QVERIFY(label->toolTip().contains(name));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(label);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Description), name);

    // With the room: no tip, and nothing to describe.
    page.resize(3000, 600);
    QTRY_VERIFY(label->toolTip().isEmpty());
    QCOMPARE(iface->text(QAccessible::Description), QString());
}

void TestProductSeries::variantPressAnswersBeforeItOpens()
{
    // A screen reader's press of a variant returns at once (the reader
    // waits a bounded time for that answer); the page is asked for right
    // after, from the event loop, as a click asks for it.
    yvHomePageWidget_productSeries page(QStringLiteral("Mixed Series"));
    page.resize(1200, 800);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTest::mouseClick(product(page, "Beta")->tile, Qt::LeftButton);
    QSignalSpy clicks(&page, &yvHomePageWidget_productSeries::signal_productClick);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(page.detailList());
    QVERIFY(list);
    QAccessibleInterface *variant = nullptr;
    for (int i = 0; i < list->childCount(); ++i)
        if (list->child(i)->text(QAccessible::Name) == QLatin1String("Beta Y"))
            variant = list->child(i);
    QVERIFY(variant && variant->actionInterface());
    variant->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicks.count(), 0);
    QTRY_COMPARE(clicks.count(), 1);
    QCOMPARE(clicks[0][0].toString(), QString("Beta Y"));
    QCOMPARE(clicks[0][2].value<u32_t>(), u32_t(2));
    QCOMPARE(page.detailList()->currentItem()->text(), QString("Beta Y"));
}

QTEST_MAIN(TestProductSeries)
#include "test_productseries.moc"
