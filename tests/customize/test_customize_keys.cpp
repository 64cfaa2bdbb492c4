// The custom-keys page on the test catalogue: the value it starts from (the
// default or the device's reply, read within its bounds), edits in the rows
// becoming the 12 bytes and the setting text, the rows that show a change,
// the editor's reset and restore, and the key names in the pickers.
#include "controls/yvcontrol_itemconfiguration.h"
#include "customize/custom_keys.h"
#include "customize/customize_pages.h"
#include "customize/yvproductscanwidget_customizefour.h"
#include "customize_fixture.h"
#include "itembuilders.h"
#include "modified_rows.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace testsupport;
using Page = yvProductScanWidget_CustomizeFour;
using Row = yvControl_ItemConfiguration;

namespace {

const QByteArray kDeviceValue = QByteArray::fromHex("010000020000030000040000");

ItemPtr keysRecord()
{
    return items::custom(QStringLiteral("Custom Keys"), CUSTOMFOUR);
}

// A record whose device answered with these bytes.
ItemPtr answeredRecord(const QByteArray &reply)
{
    ItemPtr record = keysRecord();
    record->deviceValueUnknown = 0;
    record->storeRawReply(reply.constData(), uint32_t(reply.size()));
    return record;
}

std::unique_ptr<Page> makePage(_sDeviceConfigItemInfo *record, bool readsDevice = false)
{
    return std::unique_ptr<Page>(
        new Page(QString(), QStringLiteral("Test Full"), record, nullptr, readsDevice));
}

QVector<int> modifiedRows(const Page &page)
{
    return testsupport::modifiedRows(page.rows());
}

} // namespace

class TestCustomizeKeys : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void startsFromTheDefault();
    void startsFromTheDeviceReply();
    void replyReadWithinItsBounds();
    void editsBecomeTheSettingText();
    void shortReplyGrowsToTwelveBytes();
    void changedRowsOnReturn();
    void resetDropsEveryChange();
    void restoreTakesTheReplyAgain();
    void notReadKeysKeepWhatTheUserSets();
    void rereadKeepsOnlyTheUsersBytes_data();
    void rereadKeepsOnlyTheUsersBytes();
    void sectionsFollowZoom();

private:
    std::unique_ptr<TempAppFolder> m_app;
};

void TestCustomizeKeys::initTestCase()
{
    m_app = customizetest::catalogueFolder();
}

void TestCustomizeKeys::cleanupTestCase()
{
    m_app.reset();
}

void TestCustomizeKeys::startsFromTheDefault()
{
    ItemPtr record = keysRecord();
    auto page = makePage(record.get());
    QVERIFY(page->isBuilt());
    QCOMPARE(page->rows().size(), 8);
    QCOMPARE(record->defaultValue.bytes, customkeys::defaultValue());
    QCOMPARE(record->newValue.bytes, customkeys::defaultValue());
    QCOMPARE(record->changed, uint8_t(0));
    QVERIFY(modifiedRows(*page).isEmpty());
    QCOMPARE(page->sectionLabels().size(), 4);
    QCOMPARE(page->sectionLabels().at(2)->text(), QStringLiteral("Custom Key 3"));
    // The pickers list key names.
    QCOMPARE(page->rows().at(1)->pickerButton()->text(), QStringLiteral("[ NA]"));
    QCOMPARE(page->keyNameTable().value(4), QStringLiteral("A"));
}

void TestCustomizeKeys::startsFromTheDeviceReply()
{
    // Key 1: type 3, key 0xE0 (a byte above 127 stays unsigned).
    ItemPtr record = answeredRecord(QByteArray::fromHex("0103E0020000030000040105"));
    auto page = makePage(record.get());
    QCOMPARE(record->deviceValue.bytes, QByteArray::fromHex("0103E0020000030000040105"));
    QCOMPARE(record->newValue.bytes, record->deviceValue.bytes);
    const ConfigItemList &subs = page->subItems();
    QCOMPARE(subs.at(0)->deviceValue.selected, 3);
    QCOMPARE(subs.at(1)->deviceValue.charCode, uint16_t(224));
    QCOMPARE(subs.at(6)->deviceValue.selected, 1);
    QCOMPARE(subs.at(7)->deviceValue.charCode, uint16_t(5));
    for (const _sDeviceConfigItemInfo *sub : subs)
        QCOMPARE(sub->deviceValueUnknown, uint8_t(0));
    int index = -1;
    page->rows().at(0)->getComboBoxIndex(index);
    QCOMPARE(index, 3);
    QCOMPARE(page->rows().at(7)->pickerButton()->text(), QStringLiteral("[ B]"));
    QVERIFY(modifiedRows(*page).isEmpty());
}

void TestCustomizeKeys::replyReadWithinItsBounds()
{
    // A reply length beyond what the record keeps is read to its 511 bytes.
    ItemPtr record = answeredRecord(kDeviceValue);
    record->rawReplyLength = 70000;
    auto page = makePage(record.get());
    QCOMPARE(record->deviceValue.bytes.size(), 511);
    QCOMPARE(record->deviceValue.bytes.left(12), kDeviceValue);
}

void TestCustomizeKeys::editsBecomeTheSettingText()
{
    ItemPtr record = answeredRecord(kDeviceValue);
    StubEditor editor;
    std::unique_ptr<QWidget> widget = customizetest::createPage(record.get(), &editor);
    auto *page = qobject_cast<Page *>(widget.get());
    QVERIFY(page && page->isBuilt());

    page->rows().at(0)->comboBox()->setCurrentIndex(1);
    page->rows().at(1)->setSelectCharValue(4);
    QCOMPARE(record->newValue.bytes, QByteArray::fromHex("010104020000030000040000"));
    QCOMPARE(record->changed, uint8_t(1));
    QCOMPARE(record->newValue.keyCommand, QByteArray("^^CSKYx010104020000030000040000^"));
    QCOMPARE(editor.cust4Changes, 2); // one report per row change
    QCOMPARE(modifiedRows(*page), QVector<int>({0, 1}));

    // Back to the reference: unchanged, the setting text of the last
    // difference kept.
    page->rows().at(0)->comboBox()->setCurrentIndex(0);
    page->rows().at(1)->setSelectCharValue(0);
    QCOMPARE(record->changed, uint8_t(0));
    QCOMPARE(record->newValue.bytes, kDeviceValue);
    QCOMPARE(record->newValue.keyCommand, QByteArray("^^CSKYx010004020000030000040000^"));
    QCOMPARE(editor.cust4Changes, 4);
}

void TestCustomizeKeys::shortReplyGrowsToTwelveBytes()
{
    ItemPtr record = answeredRecord(QByteArray::fromHex("0102"));
    auto page = makePage(record.get());
    QCOMPARE(page->subItems().at(0)->deviceValue.selected, 2);
    QCOMPARE(page->subItems().at(1)->deviceValue.charCode, uint16_t(0)); // missing: 0
    page->rows().at(5)->setSelectCharValue(0x1E);
    QCOMPARE(record->newValue.bytes, QByteArray::fromHex("01020000000000001E000000"));
    QCOMPARE(record->changed, uint8_t(1));
    QCOMPARE(record->newValue.keyCommand, QByteArray("^^CSKYx01020000000000001E000000^"));
}

void TestCustomizeKeys::changedRowsOnReturn()
{
    // The user comes back to an item whose value differs from the device's
    // in key 1's type and key 3's code: exactly those rows show a change.
    ItemPtr record = answeredRecord(kDeviceValue);
    record->deviceValue.bytes = kDeviceValue;
    record->newValue.bytes = QByteArray::fromHex("010200020000030023040000");
    record->changed = 1;
    auto page = makePage(record.get());
    QCOMPARE(modifiedRows(*page), QVector<int>({0, 5}));
    QCOMPARE(page->rows().at(5)->pickerButton()->text(), QStringLiteral("[ 6]"));
    QCOMPARE(record->newValue.bytes, QByteArray::fromHex("010200020000030023040000"));
}

void TestCustomizeKeys::resetDropsEveryChange()
{
    ItemPtr record = answeredRecord(kDeviceValue);
    StubEditor editor;
    std::unique_ptr<QWidget> widget = customizetest::createPage(record.get(), &editor);
    auto *page = qobject_cast<Page *>(widget.get());
    page->rows().at(0)->comboBox()->setCurrentIndex(2);
    page->rows().at(7)->setSelectCharValue(0x29); // the last row
    QCOMPARE(record->changed, uint8_t(1));

    emit editor.signal_resetValue();
    QCOMPARE(record->changed, uint8_t(0));
    QCOMPARE(record->newValue.bytes, kDeviceValue);
    QVERIFY(modifiedRows(*page).isEmpty());
    int index = -1;
    page->rows().at(0)->getComboBoxIndex(index);
    QCOMPARE(index, 0);
    QCOMPARE(page->rows().at(7)->pickerButton()->text(), QStringLiteral("[ NA]"));
}

void TestCustomizeKeys::restoreTakesTheReplyAgain()
{
    ItemPtr record = answeredRecord(kDeviceValue);
    StubEditor editor;
    std::unique_ptr<QWidget> widget = customizetest::createPage(record.get(), &editor);
    auto *page = qobject_cast<Page *>(widget.get());

    // A new read of the device answered otherwise.
    const QByteArray again = QByteArray::fromHex("010204020000030000040000");
    record->storeRawReply(again.constData(), uint32_t(again.size()));
    emit editor.signal_Restore();
    QCOMPARE(record->deviceValue.bytes, again);
    QCOMPARE(record->newValue.bytes, again);
    QCOMPARE(page->subItems().at(0)->deviceValue.selected, 2);
    int index = -1;
    page->rows().at(0)->getComboBoxIndex(index);
    QCOMPARE(index, 2);
    QCOMPARE(page->rows().at(1)->pickerButton()->text(), QStringLiteral("[ A]"));

    // Without a reply the values are emptied; the keys read 0.
    record->releaseRawReply();
    emit editor.signal_Restore();
    QVERIFY(record->deviceValue.bytes.isEmpty());
    QVERIFY(record->newValue.bytes.isEmpty());
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(page->subItems().at(2 * k)->deviceValue.selected, 0);
        QCOMPARE(page->subItems().at(2 * k + 1)->deviceValue.charCode, uint16_t(0));
    }
}

void TestCustomizeKeys::notReadKeysKeepWhatTheUserSets()
{
    // On a page that reads its device, keys the device did not report show
    // the default keys only in their place: a key the user sets is a
    // change also when it is set back to the default, the rows set are
    // marked when the user comes back, and RESET drops them. On a page
    // without a device the default keys are the reference.
    const QByteArray standIn = customkeys::defaultValue();
    const QByteArray edits = QByteArray::fromHex("000100000000000000000000");
    ItemPtr record = keysRecord();
    {
        auto page = makePage(record.get(), true);
        QVERIFY(page->isNotRead(*record));
        page->rows().at(0)->comboBox()->setCurrentIndex(2);
        page->rows().at(0)->comboBox()->setCurrentIndex(0);
        QCOMPARE(record->changed, uint8_t(1));
        QCOMPARE(record->newValue.bytes, standIn);
        QCOMPARE(record->newValue.keysEdited, edits);
        QCOMPARE(record->newValue.keyCommand, QByteArray("^^CSKYx010000020000030000040000^"));
    }
    {
        auto page = makePage(record.get(), true);
        QCOMPARE(modifiedRows(*page), QVector<int>({0}));
        page->rows().at(7)->setSelectCharValue(4);
        QCOMPARE(record->newValue.bytes, QByteArray::fromHex("010000020000030000040004"));
        QCOMPARE(modifiedRows(*page), QVector<int>({0, 7}));
        page->slot_updateValue();
        QCOMPARE(record->changed, uint8_t(0));
    }
    ItemPtr offline = keysRecord();
    auto page = makePage(offline.get());
    page->rows().at(0)->comboBox()->setCurrentIndex(2);
    page->rows().at(0)->comboBox()->setCurrentIndex(0);
    QCOMPARE(offline->changed, uint8_t(0));
}

void TestCustomizeKeys::rereadKeepsOnlyTheUsersBytes_data()
{
    // Bytes in hexadecimal, a blank between keys.
    QTest::addColumn<QString>("pending"); // the working value with the user's change
    QTest::addColumn<QString>("before");  // what it was compared with until the read
    QTest::addColumn<QString>("read");    // what the device answered now
    QTest::addColumn<QString>("kept");    // the working value after the read
    const QString device = "010000 020000 030000 040000";
    const QString edit = "010104 020000 030000 040000";
    QTest::newRow("nothing changed: the read") << device << device << "010203 020000 030000 040506"
                                               << "010203 020000 030000 040506";
    QTest::newRow("another key follows the read") << edit << device << "010000 020205 030000 040000"
                                                  << "010104 020205 030000 040000";
    QTest::newRow("the user's bytes win") << edit << device << "010209 020000 030000 040000" << edit;
    QTest::newRow("each row on its own")
        << "010100 020000 030000 040000" << device << "010009 020000 030000 040000"
        << "010109 020000 030000 040000";
    QTest::newRow("key numbers are the device's") << edit << device << "050000 060000 070000 080000"
                                                  << "050104 060000 070000 080000";
    QTest::newRow("a short read counts as zeros") << edit << device << "0100"
                                                  << "010104 000000 000000 000000";
    QTest::newRow("a longer read keeps its tail") << edit << device << "010000 020000 030000 040000 AB"
                                                  << "010104 020000 030000 040000 AB";
}

void TestCustomizeKeys::rereadKeepsOnlyTheUsersBytes()
{
    QFETCH(QString, pending);
    QFETCH(QString, before);
    QFETCH(QString, read);
    QFETCH(QString, kept);
    auto bytes = [](const QString &hex) { return QByteArray::fromHex(QString(hex).remove(' ').toLatin1()); };
    QCOMPARE(customkeys::keepEdits(bytes(pending), bytes(before), bytes(read)).toHex(), bytes(kept).toHex());
}

void TestCustomizeKeys::sectionsFollowZoom()
{
    ItemPtr record = keysRecord();
    auto page = makePage(record.get());
    page->slot_updateEvent(3, 2.0f);
    for (QLabel *label : page->sectionLabels()) {
        QCOMPARE(label->font().pointSize(), 24);
        QCOMPARE(label->height(), QFontMetrics(label->font()).height() + 10);
    }
    QCOMPARE(page->rows().at(6)->zoom(), 2.0f);
}

QTEST_MAIN(TestCustomizeKeys)
#include "test_customize_keys.moc"
