// The controls demo's panel "Custom pages" on the shipped Heron products:
// the data-editing item opens its page through the creation function, in
// the basic layout for the Heron H50 and the New layout for the Heron H60,
// and the demo's "Complete" hands the rule over to the setting-code panel.
#include "controls/setcode_image.h"
#include "controls/yvcontrol_itemconfiguration.h"
#include "customize/yvproductscanwidget_customizeone.h"
#include "demo_window.h"
#include "testsupport.h"

#include <QComboBox>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

#include <memory>

class TestDataEditDemo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void rulesInTheDemo_data();
    void rulesInTheDemo();

private:
    std::unique_ptr<testsupport::TempAppFolder> m_app;
};

void TestDataEditDemo::initTestCase()
{
    m_app.reset(new testsupport::TempAppFolder);
    testsupport::copyApplicationFolder(testsupport::buildAppDir(), m_app->app());
}

void TestDataEditDemo::rulesInTheDemo_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<bool>("newLayout");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("Heron H50, basic") << "Heron H50" << false << "^3^39999920990000C2015A"
                                      << "Insert Z after the cursor;";
    QTest::newRow("Heron H60, New") << "Heron H60" << true << "^3^39999920990000A2C2015AA1"
                                    << "Insert \"Z\" at the end;";
}

void TestDataEditDemo::rulesInTheDemo()
{
    QFETCH(QString, product);
    QFETCH(bool, newLayout);
    QFETCH(QString, rule);
    QFETCH(QString, sentence);
    ControlsDemoWindow window;
    QVERIFY2(window.openProduct(product) && window.showPanel("Custom pages") &&
                 window.showSubgroup("Data Processing / Data Editing"),
             qPrintable(window.statusText()));
    const auto pages = window.panelWidget()->findChildren<yvProductScanWidget_CustomizeOne *>();
    QCOMPARE(pages.size(), 1);
    yvProductScanWidget_CustomizeOne *page = pages.first();
    QVERIFY(page->isBuilt());
    QCOMPARE(page->isNewLayout(), newLayout);
    QCOMPARE(page->zoom(), window.zoom());

    // Insert "Z": after the cursor (basic), at the end (New).
    const int insert = newLayout ? 0 : 2;
    page->itemGroups().at(insert).at(0)->comboBox()->setCurrentIndex(newLayout ? 7 : 2);
    page->itemGroups().at(insert).at(newLayout ? 4 : 2)->setEditText("Z");
    page->appendButton()->click();
    QCOMPARE(page->ruleTexts().at(0), rule);
    page->commandButton()->click();
    QVERIFY2(page->commandView()->toPlainText().endsWith(sentence), qPrintable(page->commandView()->toPlainText()));

    QSignalSpy shown(window.codeImage(), &yvControl_SetCodeImage::signal_pictureShown);
    auto *complete = window.panelWidget()->findChild<QPushButton *>("complete");
    QVERIFY(complete);
    complete->click();
    QVERIFY(shown.count() > 0 || shown.wait(60000));
    QCOMPARE(window.codeImage()->lastCodes().size(), 1);
    QCOMPARE(window.codeImage()->lastCodes().first().text, rule.toLatin1());
    QVERIFY(window.changesText().contains("Data Editing Rules"));
}

QTEST_MAIN(TestDataEditDemo)
#include "test_dataedit_demo.moc"
