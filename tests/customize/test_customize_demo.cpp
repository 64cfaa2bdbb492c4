// The controls demo's panel "Custom pages" on the shipped catalogue: every
// custom kind that a shipped product has opens its page through the creation
// function, and the pages' commands reach the demo's setting-code panel as
// they reach a device page's (custom mode for the OCR page, an ordinary
// change for the custom keys).
#include "controls/setcode_image.h"
#include "controls/yvcontrol_itemconfiguration.h"
#include "customize/yvproductscanwidget_customizefour.h"
#include "customize/yvproductscanwidget_customizetwo.h"
#include "demo_product.h"
#include "demo_window.h"
#include "testsupport.h"

#include <QComboBox>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// The demo showing a subgroup of a product in the panel "Custom pages".
bool showCustomPages(ControlsDemoWindow &window, const QString &product, const QString &subgroup)
{
    // The steps run in this order and stop at the first that returns false: the product is opened,
    // then the panel, then the subgroup in it.
    return window.openProduct(product) && window.showPanel("Custom pages") && window.showSubgroup(subgroup);
}

} // namespace

// Each test makes its own window, so no selection or pending change carries over; the application
// folder is what they share.
class TestCustomizeDemo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void shippedProductsOpenTheirPages_data();
    void shippedProductsOpenTheirPages();
    void ocrCommandReachesTheSettingCode();
    void customKeysReachTheSettingCode();

private:
    // Held by the class so that the folder outlives initTestCase() and is still there for the
    // windows made in later tests.
    std::unique_ptr<testsupport::TempAppFolder> m_app;
};

void TestCustomizeDemo::initTestCase()
{
    // The folder has to exist before the copy, which takes its path as the target.
    m_app.reset(new testsupport::TempAppFolder);
    testsupport::copyApplicationFolder(testsupport::buildAppDir(), m_app->app());
    // A failure here stops the run: QtTest executes no test function once initTestCase() has
    // failed, so a missing catalogue shows up once and not in each row.
    QVERIFY(DemoProduct::productNames().contains("Heron H50"));
}

void TestCustomizeDemo::shippedProductsOpenTheirPages_data()
{
    // QFETCH finds a column by its name and type, so both must match the declarations in
    // shippedProductsOpenTheirPages().
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("subgroup");
    QTest::addColumn<QString>("pageClass");
    QTest::newRow("OCR, basic layout") << "Heron H50" << "Data Processing / OCR" << "yvProductScanWidget_CustomizeTwo";
    QTest::newRow("OCR, New layout") << "Heron H60" << "Data Processing / OCR" << "yvProductScanWidget_CustomizeTwo";
    QTest::newRow("control table, STX/ETX")
        << "Heron H50" << "Reference / Control Characters" << "yvProductScanWidget_CustomizeThree";
    QTest::newRow("control table, text commands")
        << "Larkspur L100" << "Reference / Control Characters" << "yvProductScanWidget_CustomizeThree";
    QTest::newRow("date and time, STX/ETX")
        << "Heron H50" << "Reference / Date and Time" << "yvProductScanWidget_CustomizeFive";
    QTest::newRow("date and time, text commands")
        << "Larkspur L120" << "Reference / Date and Time" << "yvProductScanWidget_CustomizeFive";
    QTest::newRow("custom keys") << "Wireless" << "System Settings / Custom Keys" << "yvProductScanWidget_CustomizeFour";
}

void TestCustomizeDemo::shippedProductsOpenTheirPages()
{
    QFETCH(QString, product);
    QFETCH(QString, subgroup);
    QFETCH(QString, pageClass);
    ControlsDemoWindow window;
    QVERIFY2(showCustomPages(window, product, subgroup), qPrintable(window.statusText()));
    // Searching by the shared base class finds a page of whichever kind was opened, including one
    // that should not be there.
    const QList<yvProductScanWidget_CustomizeFrame *> pages =
        window.panelWidget()->findChildren<yvProductScanWidget_CustomizeFrame *>();
    QCOMPARE(pages.size(), 1);
    // metaObject() is virtual and gives the real class, which tells the kinds apart although the
    // pointer has the base type.
    QCOMPARE(QString::fromLatin1(pages.first()->metaObject()->className()), pageClass);
    QVERIFY(pages.first()->isBuilt());
    // The page must take over the zoom the window already has, not keep one of its own.
    QCOMPARE(pages.first()->zoom(), window.zoom());
}

void TestCustomizeDemo::ocrCommandReachesTheSettingCode()
{
    ControlsDemoWindow window;
    QVERIFY(showCustomPages(window, "Heron H50", "Data Processing / OCR"));
    auto *page = window.panelWidget()->findChild<yvProductScanWidget_CustomizeTwo *>();
    QVERIFY(page && page->isBuilt());
    // The spy is connected before the first change, so no picture signal can slip past it.
    QSignalSpy shown(window.codeImage(), &yvControl_SetCodeImage::signal_pictureShown);

    page->rows().at(0)->setSwitchStatus(true);
    // wait() returns at the next emission after its call, up to 60 seconds later; an earlier one
    // does not count, so the picture has to come from the event loop and not from within
    // setSwitchStatus().
    QVERIFY(shown.wait(60000));
    QCOMPARE(window.codeImage()->lastCodes().size(), 1);
    QCOMPARE(window.codeImage()->lastCodes().first().text, QByteArray("^3^399999139F2A1;"));

    // A data row and COMPLETE: the enable command and the template.
    page->rows().at(2)->comboBox()->setCurrentIndex(1);
    page->rows().at(3)->setEditNumber(8);
    auto *complete = window.panelWidget()->findChild<QPushButton *>("complete");
    QVERIFY(complete);
    complete->click();
    QVERIFY(shown.wait(60000));
    // The list grows from one code to two: the template is appended at index 1, after the command
    // checked above.
    QCOMPARE(window.codeImage()->lastCodes().size(), 2);
    QCOMPARE(window.codeImage()->lastCodes().at(1).text, QByteArray("^3^399999501011408"));
    QVERIFY(window.changesText().contains("OCR Template"));
}

void TestCustomizeDemo::customKeysReachTheSettingCode()
{
    ControlsDemoWindow window;
    QVERIFY(showCustomPages(window, "Wireless", "System Settings / Custom Keys"));
    auto *page = window.panelWidget()->findChild<yvProductScanWidget_CustomizeFour *>();
    QVERIFY(page && page->isBuilt());
    QSignalSpy shown(window.codeImage(), &yvControl_SetCodeImage::signal_pictureShown);
    page->rows().at(0)->comboBox()->setCurrentIndex(1);
    page->rows().at(1)->setSelectCharValue(0x04);
    // Runs the event loop until a code is there, so first() below is not called on an empty list.
    QTRY_VERIFY(!window.codeImage()->lastCodes().isEmpty());
    // Key 1's group goes from 010000 to 010104: key number 01, combo index 1, key code 0x04. The
    // other three groups keep their defaults.
    QCOMPARE(window.codeImage()->lastCodes().first().text, QByteArray("^^CSKYx010104020000030000040000^"));
    // The picture may already have come while the line above ran the event loop. Waiting without
    // looking at the count first would then time out.
    QVERIFY(shown.count() > 0 || shown.wait(60000));
}

QTEST_MAIN(TestCustomizeDemo)
#include "test_customize_demo.moc"
