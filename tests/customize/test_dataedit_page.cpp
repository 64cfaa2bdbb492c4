// The data-editing page against the shipped description files of both
// layouts (written into a test catalogue, tests/data/customize/dataedit):
// which files build a page, rows and titles, the head and its rows, the
// visibility rules and the prefix cascade, Append within 96 characters,
// Clear, the view button, the hand-over, reading and committing the
// device's stored rules, the head rows' hints, buttons on one or two rows,
// zoom, a translation that reorders placeholders, the rules' sentences
// after a language change, and the creation function.
#include "core/model/analysis_json.h"
#include "core/translations.h"
#include "customize/customize_pages.h"
#include "customize/dataedit_rule.h"
#include "customize/yvproductscanwidget_customizeone.h"
#include "controls/yvcontrol_itemconfiguration.h"
#include "customize_fixture.h"
#include "dialoganswerer.h"
#include "itembuilders.h"
#include "testsupport.h"

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>

using Row = yvControl_ItemConfiguration;

namespace {

const QString kTag = QStringLiteral("^3^3999992");
const QString kItemName = QStringLiteral("Data Editing Rules");

// Basic layout groups and New layout groups.
enum Basic
{
    BMove,
    BSearch,
    BInsert,
    BDelete,
    BReplace,
    BOutput,
    BFormat
};
enum New
{
    NInsert,
    NDelete,
    NReplace,
    NOutput,
    NFormat
};

QJsonArray shippedItems(const QString &file)
{
    QFile f(testsupport::sourceDir() + "/data/json/scan/custom/" + file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object().value(kItemName).toArray();
}

QByteArray customFile(const QJsonArray &items)
{
    QJsonObject root;
    root.insert(kItemName, items);
    return QJsonDocument(root).toJson();
}

// The element of the item of that name, changed by edit.
QJsonArray edited(QJsonArray items, const QString &name, const std::function<void(QJsonObject &)> &edit)
{
    for (int i = 0; i < items.size(); ++i) {
        QJsonObject element = items.at(i).toObject();
        if (!element.contains(name))
            continue;
        QJsonObject body = element.value(name).toObject();
        edit(body);
        element.insert(name, body);
        items.replace(i, element);
    }
    return items;
}

struct Page
{
    testsupport::ItemPtr record = testsupport::items::custom(kItemName, CUSTOMONE);
    std::unique_ptr<yvProductScanWidget_CustomizeOne> page;

    Page(const QString &platform, const QString &product, const QByteArray &stored = QByteArray())
    {
        if (!stored.isNull()) {
            record->storeRawReply(stored.constData(), uint32_t(stored.size()));
            record->deviceValueUnknown = 0;
        }
        page.reset(new yvProductScanWidget_CustomizeOne(platform, product, record.get(),
                                                        &testsupport::sharedAsciiCharNames()));
    }
    yvProductScanWidget_CustomizeOne *operator->() const { return page.get(); }
    Row *row(int group, int index) const { return page->itemGroups().at(group).at(index); }
    QString rule(int slot = 0) const { return page->ruleTexts().at(slot); }
    QString view() const { return page->commandView()->toPlainText(); }
    void choose(int group, int index, int position) const { row(group, index)->comboBox()->setCurrentIndex(position); }
    bool groupModified(int group) const
    {
        for (Row *r : page->itemGroups().at(group))
            if (r->isItemModified())
                return true;
        return false;
    }
};

// A number row that shows a value anew stores it once more after the
// typing pause, unchanged, and reports it: waits for that report.
bool storedAgain(Row *row)
{
    if (!row->isStorePending())
        return false;
    QSignalSpy reported(row, &Row::signal_changeConfig);
    return reported.wait(60000) && !row->isItemModified();
}

Page basicPage(const QByteArray &stored = QByteArray())
{
    return Page("RBAS", "Rule Basic", stored);
}

Page newPage(const QByteArray &stored = QByteArray())
{
    return Page("RNEW", "Rule New", stored);
}

} // namespace

class TestDataEditPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void descriptionFiles_data();
    void descriptionFiles();
    void emptyPageWorksOnTheRecordAlone();
    void rowsAndTitles();
    void headAtOpenAndFromItsRows();
    void headKeepsTheStoredLengthWhileItsFieldIsRed();
    void formatSlotsKeepTheirHeads();
    void headHintsNameTheDescribedDefaults();
    void visibility_data();
    void visibility();
    void prefixCascade();
    void appendInsertBeforeDelete();
    void appendOnlyWhatIsComplete();
    void appendWithinNinetySixCharacters();
    void groupBehindAnOutputReturnsToTheFront();
    void clearAndViewButton();
    void handOverAndCommit();
    void rulesOfSeveralFormatIds();
    void handedOverRuleShownOnReopening_data();
    void handedOverRuleShownOnReopening();
    void storedRulesAreRead();
    void storedRulesAreReadInTheNewLayout();
    void sentencesFollowTheLanguage();
    void buttonsOnOneOrTwoRows();
    void zoom();
    void translationReordersPlaceholders();
    void creationFunction();

private:
    std::unique_ptr<testsupport::TempAppFolder> m_app;
};

void TestDataEditPage::initTestCase()
{
    m_app.reset(new testsupport::TempAppFolder);
    testsupport::copyApplicationFolder(customizetest::dataDir() + "/dataedit/json", m_app->app() + "/json");
    const QJsonArray basic = shippedItems("DataEdit.json");
    const QJsonArray fresh = shippedItems("DataEditProNew.json");
    QCOMPARE(basic.size(), 29);
    QCOMPARE(fresh.size(), 31);
    const QString custom = "json/scan/custom/";
    testsupport::copyApplicationFolder(testsupport::buildAppDir() + "/translations",
                                       m_app->app() + "/translations");
    m_app->writeFile(custom + "DataEdit.json", customFile(basic));
    m_app->writeFile(custom + "DataEditProNew.json", customFile(fresh));
    QJsonArray shortBasic = basic;
    shortBasic.removeLast();
    m_app->writeFile(custom + "ShortBasic.json", customFile(shortBasic));
    QJsonArray shortNew = fresh;
    shortNew.removeAt(7);
    m_app->writeFile(custom + "ShortNew.rules.json", customFile(shortNew));
    m_app->writeFile(custom + "WideCodeId.json", customFile(edited(basic, "Code ID", [](QJsonObject &body) {
                         QJsonArray list = body.value("list").toArray();
                         list.append(QJsonObject{{"Wide", 300}});
                         body.insert("list", list);
                     })));
    m_app->writeFile(custom + "OpenLength.json",
                     customFile(edited(basic, "Barcode character digits",
                                       [](QJsonObject &body) { body.insert("range", QJsonArray{0, 0}); })));
    m_app->writeFile(custom + "FormatValues.json", customFile(edited(basic, "Switch Format ID", [](QJsonObject &body) {
                         body.insert("list", QJsonArray{QJsonObject{{"One", 1}}, QJsonObject{{"Two", 2}},
                                                        QJsonObject{{"Three", 3}}, QJsonObject{{"Four", 4}}});
                         body.insert("value", 1);
                     })));
    QJsonArray reversed;
    for (int i = basic.size() - 1; i >= 0; --i)
        reversed.append(basic.at(i));
    m_app->writeFile(custom + "Shuffled.json", customFile(reversed));
    // Head rows whose hints name their defaults.
    const auto namesDefault = [](QJsonObject &body) { body.insert("tip", "Default: %1"); };
    const QJsonArray tipped = edited(edited(edited(basic, "Switch Format ID", namesDefault), "Code ID", namesDefault),
                                     "Barcode character digits",
                                     [](QJsonObject &body) { body.insert("tip", "Range %1 to %2, default %3"); });
    m_app->writeFile(custom + "HeadTips.json", customFile(tipped));
    // The catalogue is read once, before the pages look products up.
    QVERIFY(yvSVC_analysisJson::instance());
}

void TestDataEditPage::descriptionFiles_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("product");
    QTest::addColumn<bool>("built");
    QTest::addColumn<bool>("newLayout");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("warning");
    QTest::newRow("basic") << "RBAS" << "Rule Basic" << true << false << "DataEdit.json" << "";
    QTest::newRow("New beside the entry") << "RNEW" << "Rule New" << true << true << "DataEditProNew.json" << "";
    QTest::newRow("basic, one item fewer") << "RSHB" << "Rule Short Basic" << false << false << "ShortBasic.json"
                                           << "";
    QTest::newRow("New, one item fewer, two dots")
        << "RSHN" << "Rule Short New" << false << true << "ShortNew.rules.json" << "";
    QTest::newRow("Code ID of three digits") << "RCOD" << "Rule Wide Code ID" << false << false << "WideCodeId.json"
                                             << "\"Code ID\" must list numbers up to 255";
    QTest::newRow("length without bound") << "RLEN" << "Rule Open Length" << false << false << "OpenLength.json"
                                          << "\"Barcode character digits\" must be a number of at most 9999";
    QTest::newRow("Format IDs not 0 to 3") << "RFMT" << "Rule Format Values" << false << false
                                           << "FormatValues.json"
                                           << "\"Switch Format ID\" must list the numbers 0 to 3 in order";
    QTest::newRow("items in reverse order") << "RSHF" << "Rule Shuffled" << true << false << "Shuffled.json" << "";
    QTest::newRow("no file") << "RNON" << "Rule None" << false << false << "" << "";
}

void TestDataEditPage::descriptionFiles()
{
    QFETCH(QString, platform);
    QFETCH(QString, product);
    QFETCH(bool, built);
    QFETCH(bool, newLayout);
    QFETCH(QString, file);
    QFETCH(QString, warning);
    testsupport::LogCapture log;
    Page page(platform, product);
    QCOMPARE(page->isBuilt(), built);
    QCOMPARE(page->isNewLayout(), newLayout);
    QCOMPARE(QFileInfo(page->pageDescriptionFile()).fileName(), file);
    QCOMPARE(page->itemGroups().size(), built ? (newLayout ? 5 : 7) : 0);
    QCOMPARE(page->findChildren<Row *>().isEmpty(), !built);
    QCOMPARE(page->clearButton() != nullptr, built);
    QCOMPARE(page->commandView() != nullptr, built);
    const QStringList warnings = log.lines().filter("[WARNING]");
    if (warning.isEmpty())
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    else
        QVERIFY2(warnings.size() == 1 && warnings.first().contains(warning), qPrintable(warnings.join('\n')));
}

void TestDataEditPage::emptyPageWorksOnTheRecordAlone()
{
    Page page("RSHB", "Rule Short Basic");
    QVERIFY(!page->isBuilt());
    page.record->newValue.bytes = "kept";
    page->slot_createCustomCmd();
    QCOMPARE(page.record->changed, uint8_t(0));
    QCOMPARE(page.record->newValue.bytes, QByteArray("kept"));
    page.record->changed = 1;
    page->slot_updateValue();
    QCOMPARE(page.record->changed, uint8_t(0));
    page->slot_appendButtonClick();
    page->slot_resetButtonClick();
    page->slot_commandButtonClick();
    page->slot_updateEvent(3, 1.5f);
    QCOMPARE(page->formatIndex(), 0);
}

void TestDataEditPage::rowsAndTitles()
{
    Page fresh = newPage();
    QCOMPARE(fresh->itemGroups().at(NInsert).size(), 5);
    QCOMPARE(fresh->itemGroups().at(NOutput).size(), 15);
    QCOMPARE(fresh.row(NInsert, 1)->item()->name, QStringLiteral("Specify the starting position1"));
    QCOMPARE(fresh.row(NInsert, 1)->titleLabel()->text(), QStringLiteral("Specify the starting position"));
    QCOMPARE(fresh.row(NOutput, 4)->titleLabel()->text(),
             QStringLiteral("Specify the content of the ending position character(s)"));
    QCOMPARE(fresh.row(NDelete, 1)->titleLabel()->text(), QStringLiteral("Specify the starting position"));

    // Rows show in file order but are filed by name: a file in reverse
    // order gives the same groups.
    Page shuffled("RSHF", "Rule Shuffled");
    Page basic = basicPage();
    for (int g = 0; g < 7; ++g)
        for (int r = 0; r < basic->itemGroups().at(g).size(); ++r)
            QCOMPARE(shuffled.row(g, r)->item()->name, basic.row(g, r)->item()->name);
    auto *layout = qobject_cast<QVBoxLayout *>(shuffled->layout());
    QCOMPARE(qobject_cast<Row *>(layout->itemAt(0)->widget())->item()->name, QStringLiteral("Barcode character digits"));
}

void TestDataEditPage::headAtOpenAndFromItsRows()
{
    Page page = basicPage();
    // Built with the head of the head rows' defaults (All barcodes, 0x99).
    QCOMPARE(page.rule(), kTag + "0990000");
    QCOMPARE(page.view(), QStringLiteral("0990000"));
    page.choose(BFormat, 1, 1); // Code 128, 106
    QCOMPARE(page.rule(), kTag + "06A0000");
    page.row(BFormat, 2)->setEditNumber(13);
    QCOMPARE(page.rule(), kTag + "06A0013");
    // The head rows never stay modified; they show the chosen values.
    QVERIFY(!page.groupModified(BFormat));
    QCOMPARE(page.row(BFormat, 1)->comboBox()->currentIndex(), 1);
    QCOMPARE(page.row(BFormat, 2)->lineEdit()->text(), QStringLiteral("13"));

    // A new head keeps the op codes.
    page.choose(BMove, 0, 2);
    page->slot_appendButtonClick();
    QCOMPARE(page.rule(), kTag + "06A0013A2");
    page.choose(BFormat, 1, 2); // EAN-13, 100
    QCOMPARE(page.rule(), kTag + "0640013A2");
    QCOMPARE(page.view(), QStringLiteral("0640013A2"));
}

void TestDataEditPage::headKeepsTheStoredLengthWhileItsFieldIsRed()
{
    // The length field shows "2.5" (red, nothing of it stored) when the
    // user picks another Code ID: the head keeps the stored length 13, not
    // a 0 read from the text.
    Page page = basicPage();
    Row *length = page.row(BFormat, 2);
    length->setEditNumber(13);
    QCOMPARE(page.rule(), kTag + "0990013");
    length->lineEdit()->setFocus();
    length->lineEdit()->selectAll();
    QTest::keyClicks(length->lineEdit(), "2.5");
    QCOMPARE(length->lineEdit()->text(), QStringLiteral("2.5"));
    QVERIFY(length->lineEdit()->styleSheet().contains("red"));
    page.choose(BFormat, 1, 1); // Code 128, 106
    QCOMPARE(page.rule(), kTag + "06A0013");
    QCOMPARE(page.view(), QStringLiteral("06A0013"));
}

void TestDataEditPage::formatSlotsKeepTheirHeads()
{
    Page page = basicPage();
    page.choose(BFormat, 1, 1);
    page.row(BFormat, 2)->setEditNumber(8);
    QCOMPARE(page.rule(0), kTag + "06A0008");
    // An empty slot takes the head rows as they are.
    page.choose(BFormat, 0, 2);
    QCOMPARE(page->formatIndex(), 2);
    QCOMPARE(page.rule(2), kTag + "26A0008");
    page.choose(BFormat, 1, 3); // Code 39, 98
    QCOMPARE(page.rule(2), kTag + "2620008");
    QCOMPARE(page.rule(0), kTag + "06A0008");
    // Back in slot 0 the head rows show its head again.
    page.choose(BFormat, 0, 0);
    QCOMPARE(page.row(BFormat, 1)->comboBox()->currentIndex(), 1);
    QCOMPARE(page.rule(0), kTag + "06A0008");
    QCOMPARE(page.rule(2), kTag + "2620008");
    QVERIFY(page.rule(1).isEmpty());
    QVERIFY(!page.groupModified(BFormat));
}

void TestDataEditPage::headHintsNameTheDescribedDefaults()
{
    // The head rows keep the head of the rule shown in their default
    // blocks; their hints name the defaults of the description (Format ID
    // 0, All barcodes, length 0) whatever head the rows show: after a rule
    // is confirmed, Clear and RESET, on a rule read from the device and
    // after a language change.
    struct Restore
    {
        ~Restore() { yvSVC_loadTranslations(2); }
    } restore;
    const QStringList described = {".Default: Format ID 0", ".Default: All barcodes", ".Range 0 to 9999, default 0"};
    const auto hints = [](const Page &page) {
        QStringList texts;
        for (int r = 0; r < 3; ++r)
            texts << page.row(BFormat, r)->hintLabel()->text();
        return texts;
    };
    const auto shown = [](const Page &page) {
        return QStringList{page.row(BFormat, 0)->comboBox()->currentText(),
                           page.row(BFormat, 1)->comboBox()->currentText(), page.row(BFormat, 2)->lineEdit()->text()};
    };

    Page page("RTIP", "Rule Head Tips");
    QVERIFY(page->isBuilt());
    QCOMPARE(hints(page), described);
    page.choose(BFormat, 0, 1);
    page.choose(BFormat, 1, 1); // Code 128, 106
    page.row(BFormat, 2)->setEditNumber(13);
    page.choose(BMove, 0, 1);
    page->slot_appendButtonClick();
    page->slot_createCustomCmd();
    QCOMPARE(page.record->newValue.bytes, (kTag + "16A0013A1").toLatin1());
    QCOMPARE(shown(page), QStringList({"Format ID 1", "Code 128", "13"}));
    QCOMPARE(hints(page), described);
    page->clearButton()->click();
    QCOMPARE(page.rule(1), kTag + "16A0013");
    emit page->signal_resetValue();
    emit page->signal_Restore();
    page->slot_updateValue();
    QCOMPARE(shown(page), QStringList({"Format ID 1", "Code 128", "13"}));
    QCOMPARE(hints(page), described);

    Page device("RTIP", "Rule Head Tips", (kTag + "6A0013A2|0|620005D203|0").toLatin1());
    QCOMPARE(shown(device), QStringList({"Format ID 0", "Code 128", "13"}));
    QCOMPARE(hints(device), described);
    device.choose(BFormat, 0, 2);
    QCOMPARE(shown(device), QStringList({"Format ID 2", "Code 39", "5"}));
    QCOMPARE(hints(device), described);
    yvSVC_loadTranslations(1);
    QTRY_COMPARE(device.row(BFormat, 0)->titleLabel()->text(), QStringLiteral("切换格式ID"));
    QCOMPARE(hints(device), described);
}

void TestDataEditPage::visibility_data()
{
    QTest::addColumn<bool>("newLayout");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("position");
    QTest::addColumn<QVector<int>>("shown");
    QTest::newRow("cursor movement 3") << false << int(BMove) << 3 << QVector<int>{1};
    QTest::newRow("cursor movement 1") << false << int(BMove) << 1 << QVector<int>{};
    QTest::newRow("search 4") << false << int(BSearch) << 4 << QVector<int>{1};
    QTest::newRow("insert 1") << false << int(BInsert) << 1 << QVector<int>{1, 2};
    QTest::newRow("delete 3") << false << int(BDelete) << 3 << QVector<int>{2};
    QTest::newRow("output 6, first prefix") << false << int(BOutput) << 6 << QVector<int>{4};
    QTest::newRow("output 4") << false << int(BOutput) << 4 << QVector<int>{3};
    QTest::newRow("New insert value 2") << true << int(NInsert) << 2 << QVector<int>{1, 3, 4};
    QTest::newRow("New insert value 5") << true << int(NInsert) << 5 << QVector<int>{2, 3, 4};
    QTest::newRow("New delete value 8") << true << int(NDelete) << 8 << QVector<int>{2, 4};
    QTest::newRow("New replace") << true << int(NReplace) << 2 << QVector<int>{1, 2};
    QTest::newRow("New output 9") << true << int(NOutput) << 9 << QVector<int>{6};
    QTest::newRow("New output 4") << true << int(NOutput) << 4 << QVector<int>{1, 4};
    QTest::newRow("back to none") << true << int(NOutput) << 0 << QVector<int>{};
}

void TestDataEditPage::visibility()
{
    QFETCH(bool, newLayout);
    QFETCH(int, group);
    QFETCH(int, position);
    QFETCH(QVector<int>, shown);
    Page page = newLayout ? newPage() : basicPage();
    // At opening every operation group shows its mode row only.
    for (int r = 1; r < page->itemGroups().at(group).size(); ++r)
        QVERIFY(page.row(group, r)->isHidden());
    page.choose(group, 0, 3);
    page.choose(group, 0, position);
    for (int r = 1; r < page->itemGroups().at(group).size(); ++r)
        QVERIFY2(page.row(group, r)->isHidden() == !shown.contains(r), qPrintable(QString::number(r)));
    QVERIFY(!page.row(group, 0)->isHidden());
}

void TestDataEditPage::prefixCascade()
{
    Page page = newPage();
    page.choose(NOutput, 0, 9);
    auto prefix = [&](int k) { return page.row(NOutput, 5 + k); }; // prefix k = 1..9
    QVERIFY(!prefix(1)->isHidden());
    QVERIFY(prefix(2)->isHidden());
    prefix(1)->setEditText("AB");
    QVERIFY(!prefix(2)->isHidden());
    QVERIFY(prefix(3)->isHidden());
    prefix(2)->setEditText("C");
    prefix(3)->setEditText("D");
    QVERIFY(!prefix(4)->isHidden());

    // Another mode hides the list; choosing it again shows what it holds.
    page.choose(NOutput, 0, 7);
    QVERIFY(prefix(1)->isHidden() && prefix(2)->isHidden());
    page.choose(NOutput, 0, 9);
    for (int k = 1; k <= 4; ++k)
        QVERIFY2(!prefix(k)->isHidden(), qPrintable(QString::number(k)));
    QVERIFY(prefix(5)->isHidden());

    // The first back to its default: the others are cleared and hidden.
    prefix(1)->setEditText("");
    for (int k = 2; k <= 9; ++k) {
        QVERIFY(prefix(k)->isHidden());
        QVERIFY(!prefix(k)->isItemModified());
    }
    QCOMPARE(prefix(2)->lineEdit()->text(), QString());
}

void TestDataEditPage::appendInsertBeforeDelete()
{
    Page page = newPage();
    page.choose(NDelete, 0, 10);
    page.row(NDelete, 3)->setEditNumber(4);
    page.choose(NInsert, 0, 1);
    page.row(NInsert, 1)->setEditNumber(5);
    page.row(NInsert, 4)->setEditText("AB");
    page->slot_appendButtonClick();
    QCOMPARE(page.rule(), kTag + "0990000A305C2024142A1A2D204A1");
    QCOMPARE(page->ruleExplanations().at(0),
             QStringLiteral("Insert \"AB\" at position 5;Delete the first 4 characters from the end;"));
    QVERIFY(!page.groupModified(NInsert));
    QVERIFY(!page.groupModified(NDelete));
    QVERIFY(page.row(NInsert, 4)->isHidden());
    QCOMPARE(page.view(), QStringLiteral("0990000A305C2024142A1A2D204A1"));
    page->commandButton()->click();
    QCOMPARE(page.view(), QStringLiteral("Set the output format of Format ID 0 to:Use the Code ID of All barcodes;"
                                         "Barcode character 0 digits;Insert \"AB\" at position 5;"
                                         "Delete the first 4 characters from the end;"));
    // With no group on, Append changes nothing.
    page->slot_appendButtonClick();
    QCOMPARE(page.rule(), kTag + "0990000A305C2024142A1A2D204A1");
}

void TestDataEditPage::appendOnlyWhatIsComplete()
{
    Page page = basicPage();
    // Insert a string, but its content is not set: nothing, rows stay on.
    page.choose(BInsert, 0, 2);
    page.row(BInsert, 1)->setEditNumber(3);
    // Replace a string with both contents: appended.
    page.choose(BReplace, 0, 2);
    page.row(BReplace, 1)->setEditText("ab");
    page.row(BReplace, 2)->setEditText("c");
    page->slot_appendButtonClick();
    QCOMPARE(page.rule(), kTag + "0990000E10261620163");
    QVERIFY(page.row(BInsert, 0)->isItemModified());
    QVERIFY(page.row(BInsert, 1)->isItemModified());
    QVERIFY(!page.groupModified(BReplace));
    // The basic layout keeps no sentences; the view explains the codes.
    QVERIFY(page->ruleExplanations().at(0).isEmpty());
    page->commandButton()->click();
    QVERIFY(page.view().endsWith(QStringLiteral("Barcode character 0 digits;Replace ab with c;")));
}

void TestDataEditPage::appendWithinNinetySixCharacters()
{
    Page page = basicPage();
    testsupport::DialogAnswerer answers;
    answers.setAnswerAllMessages(true);
    // Head and a search for 32 characters: 85.
    page.choose(BSearch, 0, 3);
    page.row(BSearch, 1)->setEditText(QString(32, 'x'));
    page->slot_appendButtonClick();
    QCOMPARE(page.rule().size(), 85);
    QCOMPARE(answers.count(), 0);

    // Insert of 14 does not fit, delete of 4 after it does.
    page.choose(BInsert, 0, 2);
    page.row(BInsert, 2)->setEditText("abcde");
    page.choose(BDelete, 0, 2);
    page.row(BDelete, 1)->setEditNumber(5);
    page->slot_appendButtonClick();
    QCOMPARE(answers.count(), 1);
    QCOMPARE(answers.last().title, kItemName);
    QCOMPARE(answers.last().text, QStringLiteral("The command only supports up to 96 bytes!"));
    QCOMPARE(answers.last().buttons, QStringList{"OK"});
    QCOMPARE(page.rule().size(), 89);
    QVERIFY(page.rule().endsWith("D205"));
    QVERIFY(page.row(BInsert, 0)->isItemModified());
    QVERIFY(page.row(BInsert, 2)->isItemModified());
    QVERIFY(!page.groupModified(BDelete));

    // 89 + 8 = 97: refused; 89 + 6 = 95: taken.
    page.row(BInsert, 2)->setEditText("ab");
    page->slot_appendButtonClick();
    QCOMPARE(answers.count(), 2);
    QCOMPARE(page.rule().size(), 89);
    page.row(BInsert, 2)->setEditText("a");
    page->slot_appendButtonClick();
    QCOMPARE(answers.count(), 2);
    QCOMPARE(page.rule().size(), 95);
    QVERIFY(page.rule().endsWith("D205C20161"));
}

void TestDataEditPage::groupBehindAnOutputReturnsToTheFront()
{
    // Behind an output at a place the cursor is not at the front: a delete
    // at a position returns there first, and its "A1" counts against the
    // 96 characters.
    Page page = newPage();
    testsupport::DialogAnswerer answers;
    answers.setAnswerAllMessages(true);
    const QString content(26, 'x');
    page.choose(NInsert, 0, 7); // a string at the end
    page.row(NInsert, 4)->setEditText(content);
    page.choose(NOutput, 0, 1); // bytes after a position
    page.row(NOutput, 1)->setEditNumber(3);
    page.row(NOutput, 3)->setEditNumber(4);
    page->slot_appendButtonClick();
    const QString rule = kTag + "0990000A2C226" + QString("78").repeated(26) + "A1A303F204";
    QCOMPARE(page.rule(), rule);
    QCOMPARE(rule.size(), 85);

    // 85 + 12: refused, though the delete's own 10 characters would fit.
    page.choose(NDelete, 0, 1); // before a position
    page.row(NDelete, 1)->setEditNumber(2);
    page.row(NDelete, 3)->setEditNumber(1);
    page->slot_appendButtonClick();
    QCOMPARE(answers.count(), 1);
    QCOMPARE(answers.last().text, QStringLiteral("The command only supports up to 96 bytes!"));
    QCOMPARE(page.rule(), rule);
    QVERIFY(page.row(NDelete, 0)->isItemModified());

    // From the end: no return, 93 characters.
    page.choose(NDelete, 0, 10);
    page->slot_appendButtonClick();
    QCOMPARE(answers.count(), 1);
    QCOMPARE(page.rule(), rule + "A2D201A1");
    const QString sentences =
        "Insert \"" + content +
        "\" at the end;Output 4 bytes after position 3;Delete the first 1 characters from the end;";
    QCOMPARE(page->ruleExplanations().at(0), sentences);

    // With room, the delete at a position goes behind its "A1".
    Page fresh = newPage();
    fresh.choose(NOutput, 0, 1);
    fresh.row(NOutput, 1)->setEditNumber(3);
    fresh.row(NOutput, 3)->setEditNumber(4);
    fresh->slot_appendButtonClick();
    fresh.choose(NDelete, 0, 1);
    fresh.row(NDelete, 1)->setEditNumber(2);
    fresh.row(NDelete, 3)->setEditNumber(1);
    fresh->slot_appendButtonClick();
    QCOMPARE(fresh.rule(), kTag + "0990000A303F204A1A302D201A1");
    QCOMPARE(fresh->ruleExplanations().at(0),
             QStringLiteral("Output 4 bytes after position 3;Delete 1 characters before position 2;"));
    QCOMPARE(answers.count(), 1);
}

void TestDataEditPage::clearAndViewButton()
{
    Page page = basicPage();
    page.choose(BMove, 0, 1);
    page->slot_appendButtonClick();
    page->slot_createCustomCmd();
    QCOMPARE(page.record->changed, uint8_t(1));
    QSignalSpy changed(page.page.get(), &yvProductScanWidget_CustomizeOne::signal_changeConfig);
    page->clearButton()->click();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(page.rule(), kTag + "0990000");
    QCOMPARE(page.record->changed, uint8_t(0));
    QCOMPARE(page.record->newValue.bytes, (kTag + "0990000A1").toLatin1());

    QCOMPARE(page->commandButton()->text(), QStringLiteral("Command explanation"));
    page->commandButton()->click();
    QVERIFY(!page->isRawView());
    QCOMPARE(page->commandButton()->text(), QStringLiteral("Display command"));
    QCOMPARE(page.view(), QStringLiteral("Set the output format of Format ID 0 to:Use the Code ID of All barcodes;"
                                         "Barcode character 0 digits;"));
    page->commandButton()->click();
    QVERIFY(page->isRawView());
    QCOMPARE(page->commandButton()->text(), QStringLiteral("Command explanation"));
    QCOMPARE(page.view(), QStringLiteral("0990000"));
}

void TestDataEditPage::handOverAndCommit()
{
    const QByteArray stored = (kTag + "0|0|0|0").toLatin1();
    Page page = basicPage(stored);
    // A head alone is not handed over.
    page->slot_createCustomCmd();
    QCOMPARE(page.record->changed, uint8_t(0));
    QVERIFY(page.record->newValue.bytes.isEmpty());

    page.choose(BFormat, 0, 1);
    page.choose(BDelete, 0, 1);
    page.row(BDelete, 1)->setEditNumber(2);
    page->slot_appendButtonClick();
    page->slot_createCustomCmd();
    QCOMPARE(page.record->changed, uint8_t(1));
    QCOMPARE(page.record->newValue.bytes, (kTag + "1990000D102").toLatin1());
    QCOMPARE(page->lastFormatIndex(), 1);

    // RESET withdraws it; the stored text is untouched.
    page->slot_updateValue();
    QCOMPARE(page.record->changed, uint8_t(0));
    QCOMPARE(QByteArray(page.record->rawReply), stored);
    // A commit without a handed-over rule changes nothing either.
    page->commitWrittenRule();
    QCOMPARE(QByteArray(page.record->rawReply), stored);

    // Handed over, appended to afterwards and written: the stored text
    // holds what was written.
    page->slot_createCustomCmd();
    page.choose(BMove, 0, 1);
    page->slot_appendButtonClick();
    QCOMPARE(page.rule(1), kTag + "1990000D102A1");
    page->commitWrittenRule();
    QCOMPARE(page.record->changed, uint8_t(0));
    QCOMPARE(QByteArray(page.record->rawReply), (kTag + "0|990000D102|0|0").toLatin1());
}

void TestDataEditPage::rulesOfSeveralFormatIds()
{
    // Format ID 0 and then Format ID 1 confirmed: both go with the next
    // write; a page opened again shows both and opens on the later one.
    // Clear withdraws only the rule of its own Format ID.
    Page page = basicPage((kTag + "0|0|0|0").toLatin1());
    page.choose(BMove, 0, 1);
    page->slot_appendButtonClick();
    page->slot_createCustomCmd();
    page.choose(BFormat, 0, 1);
    page.choose(BDelete, 0, 1);
    page.row(BDelete, 1)->setEditNumber(2);
    page->slot_appendButtonClick();
    page->slot_createCustomCmd();
    const QString zero = kTag + "0990000A1", one = kTag + "1990000D102";
    QCOMPARE(page.record->newValue.bytes, (zero + one).toLatin1());
    QCOMPARE(page.record->changed, uint8_t(1));
    // Confirmed again after a change: in place of its earlier rule, last.
    page.choose(BFormat, 0, 0);
    page.choose(BMove, 0, 2);
    page->slot_appendButtonClick();
    page->slot_createCustomCmd();
    QCOMPARE(page.record->newValue.bytes, (one + zero + "A2").toLatin1());

    yvProductScanWidget_CustomizeOne again("RBAS", "Rule Basic", page.record.get(),
                                           &testsupport::sharedAsciiCharNames());
    QCOMPARE(again.ruleTexts().mid(0, 2), QStringList({zero + "A2", one}));
    QCOMPARE(again.formatIndex(), 0);
    QCOMPARE(again.lastFormatIndex(), 0);

    page.choose(BFormat, 0, 1);
    page->clearButton()->click();
    QCOMPARE(page.record->changed, uint8_t(1));
    QCOMPARE(page.record->newValue.bytes, (zero + "A2").toLatin1());
    page.choose(BFormat, 0, 0);
    page->clearButton()->click();
    QCOMPARE(page.record->changed, uint8_t(0));
}

void TestDataEditPage::handedOverRuleShownOnReopening_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("kept answer") << (kTag + "990000A1|0|0|0").toLatin1();
    QTest::newRow("no kept answer") << QByteArray();
}

void TestDataEditPage::handedOverRuleShownOnReopening()
{
    QFETCH(QByteArray, stored);
    Page page = basicPage(stored);
    page.choose(BFormat, 0, 2);
    page.choose(BDelete, 0, 1);
    page.row(BDelete, 1)->setEditNumber(2);
    page->slot_appendButtonClick();
    page->slot_createCustomCmd();
    const QString rule = kTag + "2990000D102";
    QCOMPARE(page.record->newValue.bytes, rule.toLatin1());
    page.page.reset();

    // Opened again before a write: the page shows the rule it handed over,
    // in its slot and with its Format ID chosen; the other rules are read
    // as before.
    yvProductScanWidget_CustomizeOne again("RBAS", "Rule Basic", page.record.get(),
                                           &testsupport::sharedAsciiCharNames());
    QCOMPARE(again.ruleTexts().at(2), rule);
    QCOMPARE(again.ruleTexts().at(0), stored.isNull() ? QString() : kTag + "0990000A1");
    QCOMPARE(again.formatIndex(), 2);
    QCOMPARE(again.lastFormatIndex(), 2);
    QCOMPARE(again.commandView()->toPlainText(), QStringLiteral("2990000D102"));
    QCOMPARE(page.record->changed, uint8_t(1));
    // Appended to and handed over again: one rule, grown.
    again.itemGroups().at(BMove).at(0)->comboBox()->setCurrentIndex(1);
    again.slot_appendButtonClick();
    again.slot_createCustomCmd();
    QCOMPARE(page.record->newValue.bytes, (rule + "A1").toLatin1());

    // Once written, the page reads it from the kept answer. Without one
    // the write told the device's rule of this Format ID only: the record
    // stays unknown, and a page on the device says the rules are not read
    // rather than show the other Format IDs without a rule.
    QCOMPARE(dataedit::commitWrittenRule(page.record.get()), !stored.isNull());
    QCOMPARE(page.record->changed, uint8_t(0));
    QCOMPARE(deviceValueKnown(*page.record), !stored.isNull());
    yvProductScanWidget_CustomizeOne written("RBAS", "Rule Basic", page.record.get(),
                                             &testsupport::sharedAsciiCharNames(), nullptr, true);
    QCOMPARE(written.ruleTexts().at(2), stored.isNull() ? QString() : rule + "A1");
    QCOMPARE(written.formatIndex(), 0);
    QCOMPARE(written.notReadNote() && written.notReadNote()->isVisibleTo(&written), stored.isNull());
}

void TestDataEditPage::storedRulesAreRead()
{
    testsupport::LogCapture log;
    const QByteArray stored = (kTag + "6A0013A2C20141A1|0|990005D203|0").toLatin1();
    Page page = basicPage(stored);
    QVERIFY(log.contains(QStringLiteral("[INFO]:RBAS Rule Basic %1 ").arg(stored.size()) + stored));
    QCOMPARE(page.rule(0), kTag + "06A0013A2C20141A1");
    QVERIFY(page.rule(1).isEmpty());
    QCOMPARE(page.rule(2), kTag + "2990005D203");
    // The head rows show the rule's head, and a timed store of theirs does
    // not replace it.
    QCOMPARE(page.row(BFormat, 1)->comboBox()->currentIndex(), 1);
    QCOMPARE(page.row(BFormat, 2)->lineEdit()->text(), QStringLiteral("13"));
    QVERIFY(storedAgain(page.row(BFormat, 2)));
    QCOMPARE(page.rule(0), kTag + "06A0013A2C20141A1");
    page->commandButton()->click();
    QCOMPARE(page.view(), QStringLiteral("Set the output format of Format ID 0 to:Use the Code ID of Code 128;"
                                         "Barcode character 13 digits;Move the cursor to the end;"
                                         "Insert A after the cursor;Move the cursor to the front;"));
    page.choose(BFormat, 0, 2);
    QCOMPARE(page.rule(2), kTag + "2990005D203");
    QCOMPARE(page.row(BFormat, 2)->lineEdit()->text(), QStringLiteral("5"));

    // A Code ID the list does not hold stays in the head, also when the
    // length or Clear rebuilds it, until the user picks a Code ID.
    Page unlisted = basicPage((kTag + "420013A1|0|0|0").toLatin1());
    QCOMPARE(unlisted.row(BFormat, 1)->comboBox()->currentIndex(), 0);
    QVERIFY(storedAgain(unlisted.row(BFormat, 2)));
    QCOMPARE(unlisted.rule(0), kTag + "0420013A1");
    unlisted.row(BFormat, 2)->setEditNumber(14);
    QCOMPARE(unlisted.rule(0), kTag + "0420014A1");
    unlisted->slot_resetButtonClick();
    QCOMPARE(unlisted.rule(0), kTag + "0420014");
    unlisted.choose(BFormat, 1, 1);
    QCOMPARE(unlisted.rule(0), kTag + "06A0014");
    unlisted.row(BFormat, 2)->setEditNumber(15);
    QCOMPARE(unlisted.rule(0), kTag + "06A0015");

    // Not read while the record has no device value.
    testsupport::ItemPtr record = testsupport::items::custom(kItemName, CUSTOMONE);
    record->storeRawReply(stored.constData(), uint32_t(stored.size()));
    yvProductScanWidget_CustomizeOne fresh("RBAS", "Rule Basic", record.get(), &testsupport::sharedAsciiCharNames());
    QCOMPARE(fresh.ruleTexts().at(0), kTag + "0990000");
    QVERIFY(fresh.ruleTexts().at(2).isEmpty());
}

void TestDataEditPage::storedRulesAreReadInTheNewLayout()
{
    testsupport::LogCapture log;
    Page page = newPage((kTag + "990000A2C20141A1|0|0|0").toLatin1());
    QCOMPARE(page->ruleExplanations().at(0), QStringLiteral("Insert \"A\" at the end;"));
    QVERIFY(page->ruleExplanations().at(1).isEmpty());
    page->commandButton()->click();
    QCOMPARE(page.view(), QStringLiteral("Set the output format of Format ID 0 to:Use the Code ID of All barcodes;"
                                         "Barcode character 0 digits;Insert \"A\" at the end;"));
    // Appending goes on from the kept sentences.
    page.choose(NReplace, 0, 1);
    page.row(NReplace, 1)->setEditText("a");
    page.row(NReplace, 2)->setEditText("b");
    page->slot_appendButtonClick();
    QCOMPARE(page->ruleExplanations().at(0), QStringLiteral("Insert \"A\" at the end;Replace \"a\" with \"b\";"));
    QCOMPARE(page.rule(0), kTag + "0990000A2C20141A1E4026162");
}

void TestDataEditPage::sentencesFollowTheLanguage()
{
    // The device's rule moves the cursor forward 4 characters and then to
    // the front, each told alone; a delete before a position is appended
    // behind it (read as one, the rule would put that "A1" into the
    // delete's group). After a language change the page tells the same
    // parts in the new language, and so does a page opened again on the
    // rule as the device holds it after a write (the device page closed
    // and opened again).
    struct Restore
    {
        ~Restore() { yvSVC_loadTranslations(2); }
    } restore;
    const QString rule = kTag + "0990000A404A1A302D201A1";
    const QString english =
        QStringLiteral("Move the cursor forward 4 characters;Move the cursor to the front;"
                       "Delete 1 characters before position 2;");
    const QString russian =
        QStringLiteral("Переместить курсор вперёд на 4 символов;Переместить курсор в начало;"
                       "Удалить 1 символов перед позицией 2;");
    {
        Page page = newPage((kTag + "990000A404A1|0|0|0").toLatin1());
        page.choose(NDelete, 0, 1); // before a position
        page.row(NDelete, 1)->setEditNumber(2);
        page.row(NDelete, 3)->setEditNumber(1);
        page->slot_appendButtonClick();
        QCOMPARE(page.rule(), rule);
        QCOMPARE(page->ruleExplanations().at(0), english);
        page->commandButton()->click();
        QVERIFY(page.view().endsWith(english));

        yvSVC_loadTranslations(3);
        QTRY_COMPARE(page->ruleExplanations().at(0), russian);
        // The view is told anew, its head too.
        QVERIFY2(page.view().startsWith(QStringLiteral("Формат вывода для Format ID 0:")),
                 qPrintable(page.view()));
        QVERIFY2(page.view().endsWith(russian), qPrintable(page.view()));
    }
    Page again = newPage((kTag + "990000A404A1A302D201A1|0|0|0").toLatin1());
    QCOMPARE(again.rule(), rule);
    QCOMPARE(again->ruleExplanations().at(0), russian);
    yvSVC_loadTranslations(2);
    QTRY_COMPARE(again->ruleExplanations().at(0), english);
}

void TestDataEditPage::buttonsOnOneOrTwoRows()
{
    Page page = basicPage();
    page->resize(200, 3000);
    page->show();
    QTRY_VERIFY(page->hasTwoRowButtons());
    QTRY_VERIFY(page->appendButton()->y() > page->clearButton()->y());
    const QFontMetrics metrics(page->clearButton()->font());
    const int a = metrics.horizontalAdvance(page->appendButton()->text());
    QCOMPARE(page->clearButton()->width(), a + 20);
    QCOMPARE(page->appendButton()->width(), a + 20);
    QCOMPARE(page->commandButton()->width(),
             metrics.horizontalAdvance(page->commandButton()->text()) + 20);
    QCOMPARE(page->clearButton()->height(), metrics.height() + 10);

    page->resize(2000, 3000);
    QTRY_VERIFY(!page->hasTwoRowButtons());
    QTRY_COMPARE(page->appendButton()->y(), page->clearButton()->y());
    QVERIFY(page->appendButton()->x() > page->commandButton()->x());
    QVERIFY(page->commandButton()->x() > page->clearButton()->x());
}

void TestDataEditPage::zoom()
{
    Page page = basicPage();
    page->slot_updateEvent(3, 1.5f);
    QCOMPARE(page->clearButton()->font().pointSize(), 18);
    QCOMPARE(page->appendButton()->font().pointSize(), 18);
    QCOMPARE(page->commandView()->font().pointSize(), 18);
    QCOMPARE(page.row(BFormat, 0)->zoom(), 1.5f);
    page->slot_updateEvent(1, 144.0f);
    QCOMPARE(page.row(BFormat, 0)->dpi(), 144.0f);
    QCOMPARE(page->clearButton()->font().pointSize(), 18);
}

void TestDataEditPage::translationReordersPlaceholders()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral("dataedit_order.qm"), qEnvironmentVariable("TOLVANE_TEST_QM")));
    QCoreApplication::installTranslator(&translator);
    struct Remove
    {
        QTranslator *t;
        ~Remove() { QCoreApplication::removeTranslator(t); }
    } remove{&translator};

    Page fresh = newPage();
    QCOMPARE(fresh->appendButton()->text(), QStringLiteral("Anhängen"));
    fresh.choose(NInsert, 0, 5);
    fresh.row(NInsert, 2)->setEditText("AB");
    fresh.row(NInsert, 3)->setEditNumber(3);
    fresh.row(NInsert, 4)->setEditText("x");
    fresh.choose(NReplace, 0, 2);
    fresh.row(NReplace, 1)->setEditText("x");
    fresh.row(NReplace, 2)->setEditText("y");
    fresh->slot_appendButtonClick();
    QCOMPARE(fresh->ruleExplanations().at(0), QStringLiteral("Vor \"AB\" x genau 3-mal einfügen;\"y\" statt \"x\";"));
    fresh->commandButton()->click();
    QVERIFY(fresh.view().startsWith(QStringLiteral("Format-ID 0:")));
    // A stored replace of an odd length: its last byte's sentence too.
    Page stored = newPage((kTag + "990000E403414243|0|0|0").toLatin1());
    QCOMPARE(stored->ruleExplanations().at(0),
             QStringLiteral("Replace \"A\" with \"B\";Letztes Byte \"C\" ohne Partner;"));

    Page basic = basicPage();
    basic.choose(BInsert, 0, 1);
    basic.row(BInsert, 1)->setEditNumber(4);
    basic.row(BInsert, 2)->setEditText("*");
    basic->slot_appendButtonClick();
    basic->commandButton()->click();
    QVERIFY2(basic.view().endsWith(QStringLiteral("Länge 0;Zeichen * hinter dem Cursor 4-mal einfügen;")),
             qPrintable(basic.view()));
    QCOMPARE(basic->commandButton()->text(), QStringLiteral("Display command"));
    basic->commandButton()->click();
    QCOMPARE(basic->commandButton()->text(), QStringLiteral("Erklärung"));
}

void TestDataEditPage::creationFunction()
{
    testsupport::ItemPtr record = testsupport::items::custom(kItemName, CUSTOMONE);
    StubEditor editor;
    QWidget column;
    customizepage::PageRequest request;
    request.item = record.get();
    request.platform = "RBAS";
    request.productName = "Rule Basic";
    request.charNames = &testsupport::sharedAsciiCharNames();
    request.editor = &editor;
    request.parent = &column;
    QVERIFY(customizepage::hasPage(CUSTOMONE));
    auto *page = qobject_cast<yvProductScanWidget_CustomizeOne *>(customizepage::createPage(request));
    QVERIFY(page && page->isBuilt());
    QCOMPARE(page->parentWidget(), &column);
    QCOMPARE(editor.receiversOf(SIGNAL(signal_Restore())), 0);

    emit editor.signal_updateEvent(3, 1.25f);
    QCOMPARE(page->zoom(), 1.25f);
    page->itemGroups().at(BMove).at(0)->comboBox()->setCurrentIndex(2);
    page->slot_appendButtonClick();
    emit editor.signal_createCustomCmd();
    QCOMPARE(record->changed, uint8_t(1));
    QCOMPARE(record->newValue.bytes, (kTag + "0990000A2").toLatin1());
    emit editor.signal_resetValue();
    QCOMPARE(record->changed, uint8_t(0));
    page->clearButton()->click();
    QCOMPARE(editor.custChanges, 1);
    QCOMPARE(editor.cust4Changes, 0);
}

QTEST_MAIN(TestDataEditPage)
#include "test_dataedit_page.moc"
