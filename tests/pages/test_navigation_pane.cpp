// The parameter navigation pane: the search over translated names (a .qm
// built by lrelease translates every stored name differently), the groups'
// order and visibility, and the accordion through the pane's relay.
#include "controls/yvcontrol_questionbank.h"
#include "core/translations.h"
#include "itembuilders.h"
#include "pages/yvproductscanwidget_devicelefttitle.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

using namespace testsupport;

// Builds two small item trees, puts the pane over them and reads back both the trees' flags and
// the widgets. Typing in the search box sets the shown flags of categories and sub-groups, and the
// pane's question banks follow those flags; a choice made in a bank comes back out as the pane's
// signal. The trees are declared before the pane, so they outlive it. The translator has to be
// installed before the search cases run, since matching uses translated names while titles and
// signals carry the stored ones.
class TestNavigationPane : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void search_data();
    void search();
    void groupsFollowTheirCategories();
    void groupOrderAndTitle();
    void accordion();

private:
    // The product's categories and a remote's, as a page holds them.
    void build(ItemTree &first, ItemTree &second);
    QString shownText(const QVector<ConfigItemTree *> &lists) const;
    QTranslator m_translator;
};

void TestNavigationPane::initTestCase()
{
    const QString qm = QString::fromLocal8Bit(qgetenv("TOLVANE_TEST_QM")) + "/search.qm";
    QVERIFY2(m_translator.load(qm), qPrintable(qm));
    QVERIFY(QCoreApplication::installTranslator(&m_translator));
    // Checks that the translator is in effect, so that a bad .qm stops the run here and does not
    // surface as puzzling search results.
    QCOMPARE(yvSVC_translate("Beeper"), QString("Summer"));
}

void TestNavigationPane::cleanupTestCase()
{
    QCoreApplication::removeTranslator(&m_translator);
}

void TestNavigationPane::build(ItemTree &first, ItemTree &second)
{
    first.add("Sound and Light", "Beeper", items::radio("Beeper Volume", true));
    first.add("Sound and Light", "Beeper", items::radio("Beeper Tone", true));
    first.add("Sound and Light", "Aiming", items::radio("Aiming Pattern", true));
    first.add("Symbologies", "Code 39", items::radio("Code 39 Enable", true));
    first.add("Symbologies", "QR Code", items::radio("QR Enable", true));
    auto *reference = new ConfigGroup; // a category without sub-groups
    reference->name = "Reference";
    first.groups().append(reference);
    second.add("Wireless Settings", "Radio Link", items::number("Channel", 3));
}

// "Category[sub,sub]" for every shown category of both lists.
QString TestNavigationPane::shownText(const QVector<ConfigItemTree *> &lists) const
{
    QStringList out;
    for (const ConfigItemTree *list : lists)
        for (const ConfigGroup *g : *list) {
            if (!g->shown)
                continue;
            QStringList subs;
            for (const ConfigSubGroup *s : g->subgroups)
                if (s->shown)
                    subs << s->name;
            // A shown category with no shown sub-group still gives text, as "Reference[]", which
            // tells it from a hidden one that gives none.
            out << g->name + "[" + subs.join(',') + "]";
        }
    return out.join(' ');
}

void TestNavigationPane::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // An empty search shows everything, even "Reference", which has no sub-group to match and is
    // absent from the results of the other rows.
    QTest::newRow("empty") << ""
                           << "Sound and Light[Beeper,Aiming] Symbologies[Code 39,QR Code] Reference[] "
                              "Wireless Settings[Radio Link]";
    QTest::newRow("only the category's translation") << "Pieper" << "";
    // "Beeper" is translated as "Summer", and the stored name is not searched, so nothing is
    // expected.
    QTest::newRow("only the stored name") << "Beeper" << "";
    QTest::newRow("a sub-group's translation") << "Ziel" << "Sound and Light[Aiming]";
    // A matching item brings up its sub-group and the category above it, while the sibling
    // "Aiming" stays hidden.
    QTest::newRow("an item's translation") << "Laut" << "Sound and Light[Beeper]";
    QTest::newRow("lower case against upper") << "laut" << "";
    QTest::newRow("upper case against lower") << "KANAL" << "";
    // The text is not trimmed: one blank narrows the result like other text, and two blanks match
    // nothing.
    QTest::newRow("a blank") << " " << "Symbologies[Code 39,QR Code]";
    QTest::newRow("two blanks") << "  " << "";
    QTest::newRow("in both names") << "Code" << "Symbologies[Code 39,QR Code]";
    QTest::newRow("the remote's list") << "Kanal" << "Wireless Settings[Radio Link]";
}

void TestNavigationPane::search()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    ItemTree first, second;
    build(first, second);
    yvProductScanWidget_DeviceLeftTitle pane(first.tree(), second.tree());
    // A search that hid everything first, so every flag is written.
    pane.searchBox()->setText("no such text");
    // QLineEdit emits textChanged only when the text differs. Without the earlier search, setting
    // "" on a fresh box would emit nothing and the empty row would test only the initial flags.
    pane.searchBox()->setText(text);
    QCOMPARE(shownText({first.tree(), second.tree()}), shown);
}

void TestNavigationPane::groupsFollowTheirCategories()
{
    ItemTree first, second;
    build(first, second);
    yvProductScanWidget_DeviceLeftTitle pane(first.tree(), second.tree());
    pane.show();
    QCOMPARE(pane.banks().size(), 4);
    for (yvControl_QuestionBank *bank : pane.banks())
        bank->slot_expandButtonClick(); // open: a rebuild then refits at once

    pane.searchBox()->setText("Laut");
    for (int i = 0; i < pane.banks().size(); ++i) {
        const ConfigGroup *category = pane.bankCategories().at(i);
        // isVisibleTo tells whether the bank itself is hidden within the pane, whatever the state
        // of the window. Banks and bankCategories share their index.
        QCOMPARE(pane.banks().at(i)->isVisibleTo(&pane), category->shown != 0);
    }
    yvControl_QuestionBank *sound = pane.banks().at(1);
    QCOMPARE(sound->title(), QString("Sound and Light"));
    // Spacer, "Summer", spacer.
    QCOMPARE(sound->list()->count(), 3);
    QCOMPARE(sound->list()->item(1)->text(), QString("Summer"));

    pane.searchBox()->clear();
    for (yvControl_QuestionBank *bank : pane.banks())
        QVERIFY(bank->isVisibleTo(&pane));
    // The count is the sub-groups plus two spacers: 2 + 2 = 4 with both back, against 1 + 2 = 3
    // during the search.
    QCOMPARE(sound->list()->count(), 4);
    QCOMPARE(pane.banks().at(3)->list()->count(), 2); // "Reference": spacers only
}

void TestNavigationPane::groupOrderAndTitle()
{
    ItemTree first, second;
    build(first, second);
    yvProductScanWidget_DeviceLeftTitle pane(first.tree(), second.tree());
    QStringList titles;
    for (yvControl_QuestionBank *bank : pane.banks())
        titles << bank->title();
    // The second tree's category comes first, then the first tree's in their own order. Other
    // cases rely on this when they take bank 1 as "Sound and Light" and bank 2 as "Symbologies".
    QCOMPARE(titles, QStringList({"Wireless Settings", "Sound and Light", "Symbologies", "Reference"}));
    QCOMPARE(pane.titleLabel()->fullText(), QString("PARAMTERS"));
    QCOMPARE(pane.searchBox()->placeholderText(), QString("Search parameter..."));

    // Zoom: title 16 and search box 12 points scaled; the box is one point
    // larger above 96 DPI.
    pane.slot_updateEvent(3, 1.5f);
    QCOMPARE(pane.titleLabel()->font().pointSize(), 24);
    // Setting the DPI here keeps the check independent of the screen: 12 x 1.5 = 18 at 96, and one
    // more, 19, at 144.
    pane.slot_updateEvent(1, 96.0f);
    QCOMPARE(pane.searchBox()->font().pointSize(), 18);
    pane.slot_updateEvent(1, 144.0f);
    QCOMPARE(pane.searchBox()->font().pointSize(), 19);
    QCOMPARE(pane.searchBox()->height(), QFontMetrics(pane.searchBox()->font()).lineSpacing() + 20);
    QCOMPARE(pane.banks().first()->zoom(), 1.5f);
}

void TestNavigationPane::accordion()
{
    ItemTree first, second;
    build(first, second);
    yvProductScanWidget_DeviceLeftTitle pane(first.tree(), second.tree());
    pane.show();
    // The spy records only what is emitted after its creation, so it has to exist before the first
    // click.
    QSignalSpy picked(&pane, &yvProductScanWidget_DeviceLeftTitle::singal_itemClicked);
    yvControl_QuestionBank *sound = pane.banks().at(1);
    yvControl_QuestionBank *symbols = pane.banks().at(2);

    sound->headerButton()->click();
    QVERIFY(sound->isOpen());
    // The first opening announces the first sub-group, relayed by the pane.
    QCOMPARE(picked.count(), 1);
    QCOMPARE(picked.last(), QVariantList({"Sound and Light", "Beeper"}));

    // Opening B closes A.
    symbols->headerButton()->click();
    QVERIFY(symbols->isOpen());
    QVERIFY(!sound->isOpen());
    QCOMPARE(picked.last(), QVariantList({"Symbologies", "Code 39"}));

    // The relay reaches the sender too: a group's own title keeps it open.
    emit pane.signal_otherItemExpand("Symbologies");
    QVERIFY(symbols->isOpen());
    emit pane.signal_otherItemExpand("Wireless Settings");
    QVERIFY(!symbols->isOpen());

    // Picking a row is relayed with the category's stored name.
    sound->headerButton()->click();
    // Row 0 is a spacer, row 1 "Beeper" and row 2 "Aiming". Opening "Symbologies" had closed this
    // bank, so the click above opens it again.
    sound->list()->setCurrentRow(2);
    QCOMPARE(picked.last(), QVariantList({"Sound and Light", "Aiming"}));
}

QTEST_MAIN(TestNavigationPane)
#include "test_navigation_pane.moc"
