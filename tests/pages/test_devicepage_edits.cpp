// What the user's edits on the real device page store, list, send, code and
// save, through the main window's page area against the simulator: number
// fields typed with pauses, characters beyond ASCII and pasted lines,
// composite rows built again, a listed change discarded in the modified
// table, a configuration file saved from another unit of the product, and
// an item the scanner's protocol cannot write (the Heron's label).
#include "barcodes.h"
#include "controls/setcode_image.h"
#include "controls/yvcontrol_itemconfiguration.h"
#include "controls/yvcontrol_wxpandtablewidget.h"
#include "controls/yvproductscanwidget_composites.h"
#include "devicepage_rig.h"
#include "dialoganswerer.h"
#include "field_paste.h"
#include "pages/yvproductscanwidget_devicerighttable.h"
#include "pagetest.h"

#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTextDocumentFragment>
#include <QTranslator>
#include <QtTest>

#include <memory>

using namespace testsupport;
using pagetest::kInvalidStyle;
using pagetest::modifiedCodes;
using pagetest::modifiedNames;
using pagetest::openShipped;
using pagetest::Rig;
using pagetest::rowOf;
using pagetest::typeInto;

namespace {

const char *const kWritten = "Successfully written device configuration.";

int rowOfCode(yvControl_WxpandTableWidget *section, const QString &code)
{
    QTableWidget *table = section->table();
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, 4)->text() == code)
            return r;
    return -1;
}

// The setting code the page shows, as a reader of the picture gets it
// (dmtxread: a text scanner's code is a Data Matrix; zbarimg the QR Code of
// the others); empty when none shows.
QByteArray shownSetCode(yvProductScanWidget_DeviceRightTable *pane, const QString &folder, bool dataMatrix = true)
{
    yvControl_SetCodeImage *image = pane->codeImage();
    if (!pagetest::waitFor([image] { return image->pendingRenders() == 0; }, 60000) ||
        image->images().size() != 1)
        return QByteArray();
    QByteArray bytes;
    if (!testsupport::readBarcodeImage(image->images().first().toImage(), dataMatrix, folder, "setcode", &bytes))
        qWarning("the setting code was not read: %s", bytes.constData());
    return bytes;
}

// The value a saved configuration file records for an item.
QJsonValue savedValue(const QString &path, const QString &group, const QString &subgroup, const QString &name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QJsonValue();
    const QJsonArray entries =
        QJsonDocument::fromJson(file.readAll()).object().value(group).toObject().value(subgroup).toArray();
    for (const QJsonValue &entry : entries)
        if (entry.toObject().contains(name))
            return entry.toObject().value(name).toObject().value("value");
    return QJsonValue();
}

} // namespace

class TestDevicePageEdits : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void typedTextThatIsNoNumberIsShownRedAndNotStored_data();
    void typedTextThatIsNoNumberIsShownRedAndNotStored();
    void aFieldTurnedRedAfterAPauseSendsNothing_data();
    void aFieldTurnedRedAfterAPauseSendsNothing();
    void pastedLineIsTakenWithoutItsLineEnd();
    void pasteLeavesOutWhatCannotBeSeen();
    void emptiedDependentRowComesBackEmpty();
    void invertedPairShowsWhenBuiltAgain();
    void invertedPairShowsAfterARead_data();
    void invertedPairShowsAfterARead();
    void scanModeRowsFollowARead_data();
    void scanModeRowsFollowARead();
    void anotherUnitsFileKeepsThisUnitsIdentity();
    void aLabelNoCommandCarriesIsReadOnly();
    void aListedChangeIsDiscarded_data();
    void aListedChangeIsDiscarded();
    void aLoadedHiddenChangeIsDiscarded();
    void discardAndKeptAreTranslated();
    void aSettingCodeNotDrawnInTimeSaysSo();

private:
    // Reads the device again as the user has it done: RESTORE FACTORY, or
    // the port switched off and on while the device's values change to
    // `meanwhile`. True once the editor was told to show the records again
    // and the page is idle.
    bool reread(Rig &rig, const QString &id, bool factory, const QJsonObject &meanwhile = {});
    // Pastes (or types) into the row's field, checks what it shows and
    // stores, then Ctrl+Z: an empty text, or what went wrong.
    QString pasteInto(yvProductWidget_ProductScanDevice *page, yvControl_ItemConfiguration *row, const QString &how,
                      const QString &pasted, const QString &shown, bool valid);

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<pagetest::SlowDevice> m_slow;
    ScannerSim m_sim;
    int m_count = 0;
};

void TestDevicePageEdits::initTestCase()
{
    m_folder.reset(new TempAppFolder);
    const QString failed = pagetest::startPageArea(*m_folder, m_sim);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // The setting codes are drawn by the real zint, as installed.
    QDir().mkpath(m_folder->app() + "/bin");
    QVERIFY(QFile::link(testsupport::buildAppDir() + "/bin/zint", m_folder->app() + "/bin/zint"));
    // The engine's reply time-outs and the page's watch timers run four
    // times as long: only a device that does not answer meets them.
    m_slow.reset(new pagetest::SlowDevice(4));
}

void TestDevicePageEdits::cleanupTestCase()
{
    m_slow.reset();
}

void TestDevicePageEdits::typedTextThatIsNoNumberIsShownRedAndNotStored_data()
{
    QTest::addColumn<QString>("subgroup");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("typed");
    // The auto-sleep field has no range; the scan duration one has
    // 100-60000 and is a dependent row of the scan-mode selector.
    QTest::newRow("decimal point") << "Scan Timing" << "PWRSLP" << "2.5";
    QTest::newRow("decimal comma") << "Scan Timing" << "PWRSLP" << "1,5";
    QTest::newRow("letter") << "Scan Timing" << "PWRSLP" << "12a";
    QTest::newRow("minus sign, in a composite") << "Trigger Mode" << "SCNDUR" << "-500";
    QTest::newRow("decimal point, in a composite") << "Trigger Mode" << "SCNDUR" << "250.5";
    // Characters beyond ASCII show as typed too: none is dropped to leave
    // another number ("50" of "\u221250").
    QTest::newRow("minus sign U+2212") << "Scan Timing" << "PWRSLP" << QString::fromUtf8("\u221250");
    QTest::newRow("middle dot") << "Scan Timing" << "PWRSLP" << QString::fromUtf8("2\u00b75");
    QTest::newRow("Arabic decimal separator") << "Scan Timing" << "PWRSLP" << QString::fromUtf8("1\u066b5");
    QTest::newRow("full-width digit after a digit") << "Scan Timing" << "PWRSLP" << QString::fromUtf8("2\uff10");
    QTest::newRow("full-width digits alone") << "Scan Timing" << "PWRSLP" << QString::fromUtf8("\uff12\uff10");
    QTest::newRow("Arabic-Indic digits, in a composite")
        << "Trigger Mode" << "SCNDUR" << QString::fromUtf8("\u0665\u0660\u0660");
}

void TestDevicePageEdits::typedTextThatIsNoNumberIsShownRedAndNotStored()
{
    QFETCH(QString, subgroup);
    QFETCH(QString, code);
    QFETCH(QString, typed);
    const QString id = QString("typed%1").arg(++m_count);
    Rig rig;
    QVERIFY(openShipped(rig, m_sim, id, "Larkspur L100"));
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    editor->slot_itemClicked("Scan Mode", subgroup);
    yvControl_ItemConfiguration *row = rowOf(editor, code);
    QVERIFY(row);
    _sDeviceConfigItemInfo *item = row->item();
    const uint32_t kept = item->deviceValue.number;

    // The field shows what was typed, red, and the record keeps its value,
    // also past the typing pause and after Return and leaving the field.
    typeInto(row, typed);
    QCOMPARE(row->lineEdit()->text(), typed);
    QCOMPARE(row->lineEdit()->styleSheet(), kInvalidStyle);
    QTest::keyClick(row->lineEdit(), Qt::Key_Return);
    rig.page()->changesPane()->writeButton()->setFocus();
    QTest::qWait(3 * yvControl_ItemConfiguration::kEditPauseMs);
    QCOMPARE(row->lineEdit()->text(), typed);
    QCOMPARE(row->lineEdit()->styleSheet(), kInvalidStyle);
    QCOMPARE(item->changed, uint8_t(0));
    QCOMPARE(item->deviceValue.number, kept);
    QCOMPARE(modifiedNames(rig.page()), QStringList());

    // So WRITE has nothing to send.
    m_sim.clearLog(id);
    DialogAnswerer answerer;
    answerer.answerMessage("OK");
    rig.page()->changesPane()->writeButton()->click();
    QCOMPARE(answerer.count(), 1);
    QCOMPARE(answerer.last().text,
             QString("Parameter settings have not been modified, no write operation is required."));
    QTest::qWait(200);
    QCOMPARE(m_sim.received(id), QByteArray());
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageEdits::aFieldTurnedRedAfterAPauseSendsNothing_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("bank");
    QTest::addColumn<QString>("subgroup");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("first"); // typed, then the pause stores it
    QTest::addColumn<QString>("then");  // typed after the pause
    QTest::addColumn<bool>("overIt");   // "then" replaces the field's text
    // The Heron's Read Timeout (1-60 s) is a plain row.
    QTest::newRow("2, pause, .5") << "Heron H50" << "Read Settings" << "Scan Mode" << "30B2A" << "2" << ".5"
                                  << false;
    QTest::newRow("1, pause, ,5") << "Heron H50" << "Read Settings" << "Scan Mode" << "30B2A" << "1" << ",5"
                                  << false;
    QTest::newRow("12, pause, a") << "Heron H50" << "Read Settings" << "Scan Mode" << "30B2A" << "12" << "a"
                                  << false;
    QTest::newRow("30 stored, 4.5 typed over it")
        << "Heron H50" << "Read Settings" << "Scan Mode" << "30B2A" << "30" << "4.5" << true;
    QTest::newRow("dependent row: 250, pause, .5")
        << "Larkspur L100" << "Scan Mode" << "Trigger Mode" << "SCNDUR" << "250" << ".5" << false;
    QTest::newRow("min/max pair: 4, pause, 0.5")
        << "Larkspur L100" << "Symbologies" << "Code 128" << "C12MIN" << "4" << "0.5" << false;
}

void TestDevicePageEdits::aFieldTurnedRedAfterAPauseSendsNothing()
{
    // The user types part of a number, pauses past the row's typing pause
    // (the part is stored and listed), then types on into something that is
    // no valid value. While the field is red nothing of it is sent: the
    // stored part is dropped, MODIFIED lists nothing, WRITE has nothing to
    // write and the device keeps its value.
    QFETCH(QString, product);
    QFETCH(QString, bank);
    QFETCH(QString, subgroup);
    QFETCH(QString, code);
    QFETCH(QString, first);
    QFETCH(QString, then);
    QFETCH(bool, overIt);
    const QString id = QString("paused%1").arg(++m_count);
    Rig rig;
    QVERIFY(openShipped(rig, m_sim, id, product));
    if (rig.page()->heartBeatTimer())
        rig.page()->heartBeatTimer()->stop();
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    editor->slot_itemClicked(bank, subgroup);
    yvControl_ItemConfiguration *row = rowOf(editor, code);
    QVERIFY(row);
    _sDeviceConfigItemInfo *item = row->item();
    const uint32_t kept = item->deviceValue.number;
    QVERIFY(kept != first.toUInt());

    typeInto(row, first);
    QTRY_COMPARE(item->changed, uint8_t(1));
    QCOMPARE(item->newValue.number, first.toUInt());
    QTRY_COMPARE(modifiedNames(rig.page()), QStringList({item->name}));

    if (overIt)
        typeInto(row, then);
    else
        pagetest::keys(row->lineEdit(), then);
    const QString shown = overIt ? then : first + then;
    QCOMPARE(row->lineEdit()->text(), shown);
    QCOMPARE(row->lineEdit()->styleSheet(), kInvalidStyle);
    QCOMPARE(item->changed, uint8_t(0));
    QVERIFY(!row->isStorePending()); // nothing of the text waits to be stored
    QTRY_COMPARE(modifiedNames(rig.page()), QStringList());

    DialogAnswerer answerer;
    answerer.answerMessage("OK");
    rig.page()->changesPane()->writeButton()->click();
    QCOMPARE(answerer.count(), 1);
    QCOMPARE(answerer.last().text,
             QString("Parameter settings have not been modified, no write operation is required."));
    QCOMPARE(pagetest::deviceStore(m_sim, id).value(code).toObject().value("value").toInt(), int(kept));
    QCOMPARE(row->lineEdit()->text(), shown);
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageEdits::pastedLineIsTakenWithoutItsLineEnd()
{
    // A number copied with its line end: the field shows the number (valid)
    // and stores it after the pause.
    Rig rig;
    QVERIFY(openShipped(rig, m_sim, "paste", "Larkspur L100"));
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    editor->slot_itemClicked("Scan Mode", "Scan Timing");
    yvControl_ItemConfiguration *row = rowOf(editor, "PWRSLP");
    QVERIFY(row && row->item()->deviceValue.number != 1500);
    QGuiApplication::clipboard()->setText("1500\n");
    row->lineEdit()->setFocus();
    row->lineEdit()->selectAll();
    QTest::keyClick(row->lineEdit(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(row->lineEdit()->text(), QString("1500"));
    QCOMPARE(row->lineEdit()->styleSheet(), row->normalStyle());
    QTRY_COMPARE(row->item()->changed, uint8_t(1));
    QCOMPARE(row->item()->newValue.number, 1500u);
    QTRY_COMPARE(modifiedNames(rig.page()), QStringList({"Auto Sleep Time (s)"}));
    rig.main.reset();
    QVERIFY(m_sim.remove("paste"));
}

QString TestDevicePageEdits::pasteInto(yvProductWidget_ProductScanDevice *page, yvControl_ItemConfiguration *row,
                                       const QString &how, const QString &pasted, const QString &shown, bool valid)
{
    QLineEdit *field = row->lineEdit();
    const QString before = field->text();
    QGuiApplication::clipboard()->setText(pasted);
    if (QGuiApplication::clipboard()->text() != pasted)
        return "no clipboard";
    field->setFocus();
    field->selectAll();
    if (how == "typed") {
        pagetest::keys(field, pasted);
    } else {
        const QString failed = testsupport::pasteClipboard(field, how);
        if (!failed.isEmpty())
            return failed;
    }
    if (field->text() != shown)
        return "the field shows \"" + field->text() + "\"";
    if (!shown.isEmpty() && (field->styleSheet() == kInvalidStyle) == valid)
        return valid ? "a valid number shows red" : "no number shows without red";
    if (valid) {
        row->slot_EditTimer(); // the typing pause is over
        if (!row->item()->changed || QString::number(row->item()->newValue.number) != shown)
            return "the number is not stored";
        if (!pagetest::waitFor([page] { return modifiedNames(page) == QStringList({"Auto Sleep Time (s)"}); }))
            return "the number is not listed";
    }

    // The paste (the typing) is one step of the field's undo history.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    if (field->text() != before)
        return "Ctrl+Z gives \"" + field->text() + "\", not \"" + before + "\"";
    row->slot_EditTimer();
    if (row->item()->changed || field->styleSheet() != row->normalStyle())
        return "the field is not back as it was";
    if (!pagetest::waitFor([page] { return modifiedNames(page).isEmpty(); }))
        return "the number is still listed";
    return QString();
}

void TestDevicePageEdits::pasteLeavesOutWhatCannotBeSeen()
{
    // The auto-sleep field, all of it selected, gets a copied number as
    // the user pastes it ("keys" Ctrl+V, "insert" Shift+Insert, "menu" the
    // context menu's Paste) or types it; then Ctrl+Z gives back what it
    // showed before. Line ends, tabs and characters that cannot be seen
    // are left out, wherever they stand; what can be seen stays, a number
    // or not.
    struct Case
    {
        const char *how;
        QString pasted;
        QString shown;
        bool valid;
    };
    const Case cases[] = {
        {"keys", "15\n00", "1500", true},
        {"insert", "15\r\n00", "1500", true},
        {"keys", "2500\t", "2500", true},
        {"menu", "\t2500", "2500", true},
        {"keys", QString::fromUtf8("2500\u200B"), "2500", true},            // zero-width space
        {"keys", QString::fromUtf8("\u200E2500"), "2500", true},            // left-to-right mark
        {"menu", QString::fromUtf8("25\u200F00"), "2500", true},            // right-to-left mark
        {"insert", QString::fromUtf8("\uFEFF1500\n"), "1500", true},        // byte-order mark
        {"keys", QString::fromUtf8("1500\u2028"), "1500", true},            // line separator
        {"keys", "2.5\n", "2.5", false},                                    // a decimal point stays
        {"keys", QString::fromUtf8("\n\u200B\t"), "", false},               // nothing visible
        {"typed", QString::fromUtf8("25\u200B00"), "2500", true},
        {"typed", QString::fromUtf8("\u200E2500"), "2500", true},
    };
    const QString id = QString("paste%1").arg(++m_count);
    Rig rig;
    QVERIFY(openShipped(rig, m_sim, id, "Larkspur L100"));
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    editor->slot_itemClicked("Scan Mode", "Scan Timing");
    yvControl_ItemConfiguration *row = rowOf(editor, "PWRSLP");
    QVERIFY(row && row->item()->deviceValue.number != 1500 && row->item()->deviceValue.number != 2500);
    for (const Case &c : cases) {
        const QString failed = pasteInto(rig.page(), row, c.how, c.pasted, c.shown, c.valid);
        QVERIFY2(failed.isEmpty(), qPrintable(QString(c.how) + " \"" + QString(c.pasted).toHtmlEscaped() +
                                              "\": " + failed));
    }
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageEdits::emptiedDependentRowComesBackEmpty()
{
    // The scan duration is the first dependent row of the scan-mode
    // selector. The user types 4200, then empties the field (red, so the
    // 4200 is dropped). "Command trigger" hides the row and writes its
    // shown text back as it was: empty, red, nothing stored (not a 0).
    // "Continuous" shows the row again with what the record holds, the
    // device's value, and WRITE sends only the selector.
    Rig rig;
    QVERIFY(openShipped(rig, m_sim, "emptied", "Larkspur L100"));
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    editor->slot_itemClicked("Scan Mode", "Trigger Mode");
    yvControl_ItemConfiguration *selector = rowOf(editor, "SCNMOD");
    yvControl_ItemConfiguration *duration = rowOf(editor, "SCNDUR");
    QVERIFY(selector && duration);
    QVERIFY(qobject_cast<yvProductScanWidget_ThreeInterControl *>(duration->parentWidget()));
    _sDeviceConfigItemInfo *item = duration->item();
    const uint32_t kept = item->deviceValue.number;
    QVERIFY(kept != 4200);

    typeInto(duration, "4200");
    QTRY_COMPARE(item->changed, uint8_t(1));
    QTest::keyClick(duration->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(duration->lineEdit(), Qt::Key_Backspace);
    QCOMPARE(duration->lineEdit()->text(), QString());
    QCOMPARE(item->changed, uint8_t(0));

    selector->comboBox()->setCurrentIndex(3);
    QVERIFY(duration->isHidden());
    QCOMPARE(duration->lineEdit()->text(), QString());
    QCOMPARE(duration->lineEdit()->styleSheet(), kInvalidStyle);
    QCOMPARE(item->changed, uint8_t(0));
    QVERIFY(!duration->isStorePending());
    selector->comboBox()->setCurrentIndex(1);
    QVERIFY(!duration->isHidden());
    QCOMPARE(duration->lineEdit()->text(), QString::number(kept));
    QCOMPARE(item->changed, uint8_t(0));
    QTRY_COMPARE(modifiedNames(rig.page()), QStringList({"Scan Mode"}));

    DialogAnswerer answerer;
    answerer.answerMessage("OK");
    rig.page()->changesPane()->writeButton()->click();
    QTRY_COMPARE(answerer.count(), 1);
    QCOMPARE(answerer.last().text, QString("Successfully written device configuration."));
    const QJsonObject store = pagetest::deviceStore(m_sim, "emptied");
    QCOMPARE(store.value("SCNMOD").toObject().value("value").toInt(), 1);
    QCOMPARE(store.value("SCNDUR").toObject().value("value").toInt(), int(kept));
    rig.main.reset();
    QVERIFY(m_sim.remove("emptied"));
}

void TestDevicePageEdits::invertedPairShowsWhenBuiltAgain()
{
    // Code 128 with a minimum of 45 and a maximum of 40 pending: another
    // sub-group, then Code 128 again. The rebuilt pair shows at once that
    // it is inverted, and keeps showing it past the rows' typing pause.
    Rig rig;
    QVERIFY(openShipped(rig, m_sim, "again", "Larkspur L100"));
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    editor->slot_itemClicked("Symbologies", "Code 128");
    yvControl_ItemConfiguration *minRow = rowOf(editor, "C12MIN");
    yvControl_ItemConfiguration *maxRow = rowOf(editor, "C12MAX");
    QVERIFY(minRow && maxRow);
    typeInto(minRow, "45");
    QTRY_COMPARE(minRow->item()->newValue.number, 45u);
    typeInto(maxRow, "40");
    QTRY_COMPARE(maxRow->item()->newValue.number, 40u);
    QCOMPARE(minRow->lineEdit()->styleSheet(), kInvalidStyle);

    editor->slot_itemClicked("Symbologies", "EAN-13");
    editor->slot_itemClicked("Symbologies", "Code 128");
    minRow = rowOf(editor, "C12MIN");
    maxRow = rowOf(editor, "C12MAX");
    QVERIFY(minRow && maxRow);
    QCOMPARE(minRow->lineEdit()->text(), QString("45"));
    QCOMPARE(maxRow->lineEdit()->text(), QString("40"));
    QCOMPARE(minRow->lineEdit()->styleSheet(), kInvalidStyle);
    QCOMPARE(maxRow->lineEdit()->styleSheet(), kInvalidStyle);
    // Each built row stores its shown value once more after the pause; the
    // pair stays marked.
    QTRY_VERIFY(!minRow->isStorePending() && !maxRow->isStorePending());
    QVERIFY(minRow->lineEdit()->styleSheet() == kInvalidStyle ||
            maxRow->lineEdit()->styleSheet() == kInvalidStyle);
    QCOMPARE(minRow->item()->changed, uint8_t(1));
    QCOMPARE(maxRow->item()->changed, uint8_t(1));
    rig.main.reset();
    QVERIFY(m_sim.remove("again"));
}

bool TestDevicePageEdits::reread(Rig &rig, const QString &id, bool factory, const QJsonObject &meanwhile)
{
    if (factory) {
        DialogAnswerer answerer;
        answerer.answerMessage("Yes");
        answerer.answerMessage("OK");
        rig.page()->changesPane()->restoreFactoryButton()->click();
        if (!pagetest::waitFor([&] { return answerer.count() == 2 && rig.restores->count() == 1; }))
            return false;
    } else {
        rig.page()->powerButton()->click();
        if (!pagetest::waitFor([&rig] { return !rig.page()->engine()->isOpen(); }, 20000))
            return false;
        if (!meanwhile.isEmpty())
            m_sim.request({{"cmd", "set_values"}, {"id", id}, {"values", meanwhile}});
        rig.page()->powerButton()->click();
        if (!pagetest::waitFor([&rig] { return rig.restores->count() == 1; }))
            return false;
    }
    return rig.waitIdle(60000);
}

void TestDevicePageEdits::invertedPairShowsAfterARead_data()
{
    QTest::addColumn<bool>("factory");
    QTest::addColumn<int>("meanwhile"); // the maximum the device holds when read again; 0: kept
    QTest::addColumn<bool>("inverted");
    QTest::newRow("off and on, maximum kept") << false << 0 << true;
    QTest::newRow("off and on, maximum raised meanwhile") << false << 100 << false;
    QTest::newRow("restore factory") << true << 0 << false;
}

void TestDevicePageEdits::invertedPairShowsAfterARead()
{
    // QR Code on a device with a maximum length of 50: the user types a
    // minimum of 69, and the maximum turns red. The device is read again
    // while 69 is still pending: the pair is judged on what was read.
    QFETCH(bool, factory);
    QFETCH(int, meanwhile);
    QFETCH(bool, inverted);
    const QString id = QString("pairread%1").arg(++m_count);
    Rig rig;
    QVERIFY(openShipped(rig, m_sim, id, "Larkspur L100", {{"values", QJsonObject{{"QRCMAX", 50}}}}));
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    editor->slot_itemClicked("Symbologies", "QR Code");
    yvControl_ItemConfiguration *minRow = rowOf(editor, "QRCMIN");
    yvControl_ItemConfiguration *maxRow = rowOf(editor, "QRCMAX");
    QVERIFY(minRow && maxRow);
    // Built rows store their shown values once after the typing pause.
    QTRY_VERIFY(!minRow->isStorePending() && !maxRow->isStorePending());
    typeInto(minRow, "69");
    minRow->slot_EditTimer(); // the typing pause is over
    QCOMPARE(minRow->item()->newValue.number, 69u);
    QCOMPARE(maxRow->lineEdit()->styleSheet(), kInvalidStyle);
    QTRY_VERIFY(!minRow->isStorePending() && !maxRow->isStorePending());
    QCOMPARE(maxRow->lineEdit()->styleSheet(), kInvalidStyle);

    QVERIFY(reread(rig, id, factory, meanwhile ? QJsonObject{{"QRCMAX", meanwhile}} : QJsonObject()));
    minRow = rowOf(editor, "QRCMIN");
    maxRow = rowOf(editor, "QRCMAX");
    QVERIFY(minRow && maxRow);
    QCOMPARE(minRow->item()->changed, uint8_t(1));
    QCOMPARE(minRow->lineEdit()->text(), QString("69"));
    // Right after the read, and past the rows' typing pause (a row that
    // stores its shown value again marks the other one).
    auto red = [&] {
        return minRow->lineEdit()->styleSheet() == kInvalidStyle ||
               maxRow->lineEdit()->styleSheet() == kInvalidStyle;
    };
    QCOMPARE(red(), inverted);
    QTRY_VERIFY(!minRow->isStorePending() && !maxRow->isStorePending());
    if (inverted) {
        QVERIFY(red());
    } else {
        QCOMPARE(minRow->lineEdit()->styleSheet(), minRow->normalStyle());
        QCOMPARE(maxRow->lineEdit()->styleSheet(), maxRow->normalStyle());
    }
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageEdits::scanModeRowsFollowARead_data()
{
    QTest::addColumn<bool>("factory");
    QTest::addColumn<int>("mode");         // the scan mode read: after RESTORE FACTORY its default
    QTest::addColumn<QString>("title");    // of the scan duration row
    QTest::addColumn<bool>("sensitivity"); // the sensitivity row shows
    QTest::newRow("restore factory: manual trigger") << true << 0 << "Trigger read time (ms)" << false;
    QTest::newRow("off and on: continuous meanwhile") << false << 1 << "Continuous read time (ms)" << false;
    QTest::newRow("off and on: command trigger meanwhile") << false << 3 << "" << false;
}

void TestDevicePageEdits::scanModeRowsFollowARead()
{
    // The scan mode is auto-sense: its rows read "Read time after sensing
    // (ms)" and the sensitivity. After a read that finds another mode, the
    // rows are those of the mode the selector shows.
    QFETCH(bool, factory);
    QFETCH(int, mode);
    QFETCH(QString, title);
    QFETCH(bool, sensitivity);
    const QString id = QString("scanmode%1").arg(++m_count);
    Rig rig;
    QVERIFY(openShipped(rig, m_sim, id, "Larkspur L100", {{"values", QJsonObject{{"SCNMOD", 2}}}}));
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    editor->slot_itemClicked("Scan Mode", "Trigger Mode");
    yvControl_ItemConfiguration *selector = rowOf(editor, "SCNMOD");
    yvControl_ItemConfiguration *duration = rowOf(editor, "SCNDUR");
    yvControl_ItemConfiguration *sense = rowOf(editor, "SCNSEN");
    QVERIFY(selector && duration && sense);
    QCOMPARE(selector->comboBox()->currentIndex(), 2);
    QCOMPARE(duration->titleLabel()->text(), QString("Read time after sensing (ms)"));
    QVERIFY(sense->isVisibleTo(editor));

    QVERIFY(reread(rig, id, factory, factory ? QJsonObject() : QJsonObject{{"SCNMOD", mode}}));
    QCOMPARE(selector->comboBox()->currentIndex(), mode);
    QCOMPARE(duration->isVisibleTo(editor), !title.isEmpty());
    if (!title.isEmpty())
        QCOMPARE(duration->titleLabel()->text(), title);
    QCOMPARE(sense->isVisibleTo(editor), sensitivity);
    QCOMPARE(selector->item()->changed, uint8_t(0));
    QCOMPARE(duration->item()->changed, uint8_t(0));
    QCOMPARE(sense->item()->changed, uint8_t(0));
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageEdits::anotherUnitsFileKeepsThisUnitsIdentity()
{
    // A configuration saved from one Larkspur, with its serial number, is
    // loaded on another. The settings are taken; the serial number is not:
    // the box names it as kept, MODIFIED, the setting code and WRITE leave
    // it out, and the second unit keeps its own. Saving still records each
    // unit's own serial number.
    const QString idA = QString("unitA%1").arg(++m_count);
    const QString idB = QString("unitB%1").arg(m_count);
    const QString fileA = m_folder->home() + "/" + idA + "_config.json";
    const QString fileB = m_folder->home() + "/" + idB + "_config.json";
    const QString pathA =
        m_sim.addSerial(idA, "text", {{"values", QJsonObject{{"INF_SN", "LKA-A-0001"}, {"SCNGRO", 250}}}});
    {
        Rig rig;
        rig.open(pagetest::ptyRequest(pathA, "Larkspur L100", "LKA1", 1));
        QVERIFY(rig.waitIdle(60000));
        _sDeviceConfigItemInfo *serial = pagetest::itemOf(rig.page()->mainTree(), "INF_SN");
        QVERIFY(serial && !serial->visible);
        QCOMPARE(serial->deviceValue.textBytes(), QByteArray("LKA-A-0001"));
        DialogAnswerer answerer;
        answerer.answerFile(fileA);
        rig.page()->editorPane()->saveButton()->click();
        QCOMPARE(answerer.count(), 1);
        QCOMPARE(savedValue(fileA, "Scan Mode", "Scan Timing", "Scanner Serial Number").toString(),
                 QString("LKA-A-0001"));
        QCOMPARE(savedValue(fileA, "Scan Mode", "Scan Timing", "Good Read Off Time (ms)").toInt(), 250);
    }
    QVERIFY(m_sim.remove(idA));

    const QString kept = "These entries of the file were not loaded:\nScanner Serial Number = LKA-A-0001: "
                         "kept: it identifies this unit";
    const QString pathB = m_sim.addSerial(idB, "text", {{"values", QJsonObject{{"INF_SN", "LKA-B-0002"}}}});
    {
        Rig rig;
        rig.open(pagetest::ptyRequest(pathB, "Larkspur L100", "LKA1", 1));
        QVERIFY(rig.waitIdle(60000));
        _sDeviceConfigItemInfo *serial = pagetest::itemOf(rig.page()->mainTree(), "INF_SN");
        _sDeviceConfigItemInfo *goodReadOff = pagetest::itemOf(rig.page()->mainTree(), "SCNGRO");
        QVERIFY(serial && goodReadOff);
        QVERIFY(goodReadOff->deviceValue.number != 250);
        DialogAnswerer answerer;
        answerer.answerFile(fileA);
        answerer.answerMessage("OK");
        QVERIFY(pagetest::clickLoad(rig.page()->editorPane(), 30000));
        QCOMPARE(answerer.count(), 2);
        QCOMPARE(answerer.last().text, kept);
        QCOMPARE(serial->changed, uint8_t(0));
        QCOMPARE(serial->deviceValue.textBytes(), QByteArray("LKA-B-0002"));
        QCOMPARE(goodReadOff->changed, uint8_t(1));
        QCOMPARE(goodReadOff->newValue.number, 250u);
        yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
        QTRY_COMPARE(modifiedCodes(rig.page()), QStringList({"SCNGRO"}));
        const QByteArray code = shownSetCode(pane, m_folder->home());
        QVERIFY2(code.startsWith("{YV:SCNGRO250|"), code.constData());

        m_sim.clearLog(idB);
        answerer.answerMessage("OK");
        pane->writeButton()->click();
        QVERIFY(pagetest::waitFor([&] { return answerer.count() == 3 && !pane->isBusy(); }));
        QCOMPARE(answerer.last().text, QString(kWritten));
        QVERIFY2(!m_sim.received(idB).contains("INF_SN"), m_sim.received(idB).constData());
        const QJsonObject store = pagetest::deviceStore(m_sim, idB);
        QCOMPARE(store.value("INF_SN").toObject().value("value").toString(),
                 QString::fromLatin1(QByteArray("LKA-B-0002").toHex()));
        QCOMPARE(store.value("SCNGRO").toObject().value("value").toInt(), 250);

        answerer.answerFile(fileB);
        rig.page()->editorPane()->saveButton()->click();
        QCOMPARE(answerer.count(), 4);
        QCOMPARE(savedValue(fileB, "Scan Mode", "Scan Timing", "Scanner Serial Number").toString(),
                 QString("LKA-B-0002"));
    }
    QVERIFY(m_sim.remove(idB));

    // Offline: the setting code made from the file carries the settings,
    // never the serial number, which every unit reading it would take.
    Rig rig;
    rig.open(pagetest::offlineRequest(QString("{offline%1}").arg(m_count), "Larkspur L100", "LKA1", 1));
    QVERIFY(rig.page());
    DialogAnswerer answerer;
    answerer.answerFile(fileA);
    answerer.answerMessage("OK");
    QVERIFY(pagetest::clickLoad(rig.page()->editorPane(), 30000));
    QCOMPARE(answerer.count(), 2);
    QCOMPARE(answerer.last().text, kept);
    const QByteArray code = shownSetCode(rig.page()->changesPane(), m_folder->home());
    QVERIFY2(code.startsWith("{YV:SCNGRO250|"), code.constData());
    rig.main.reset();
}

void TestDevicePageEdits::aLabelNoCommandCarriesIsReadOnly()
{
    // The Heron H50 (STX/ETX) holds the label "OLD". No STX/ETX command
    // carries a label: its code alone, which the scanner acknowledges, sets
    // none. The row shows "OLD", takes no edit and says why; a file with
    // the label "NEW" keeps "OLD" (the box says so); WRITE and the setting
    // code carry the other changes and nothing of the label, even with
    // "NEW" pending in the record.
    const QString id = QString("label%1").arg(++m_count);
    const QString file = m_folder->home() + "/" + id + "_config.json";
    const QString readOnly = "Read only: cannot be written to the device";
    Rig rig;
    QVERIFY(openShipped(rig, m_sim, id, "Heron H50", {{"values", QJsonObject{{"40C2A", "OLD"}}}}));
    rig.page()->heartBeatTimer()->stop();
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    editor->slot_itemClicked("System Settings", "Device Information");
    yvControl_ItemConfiguration *row = rowOf(editor, "40C2A");
    QVERIFY(row);
    _sDeviceConfigItemInfo *label = row->item();
    QCOMPARE(label->deviceValue.textBytes(), QByteArray("OLD"));
    QCOMPARE(row->lineEdit()->text(), QString("OLD"));
    QCOMPARE(row->hintLabel()->text(), readOnly);
    // Read-only, not disabled: a keyboard stop that assistive tools are
    // told the reason of, as the tool tip tells a user.
    QVERIFY(row->lineEdit()->isEnabled());
    QVERIFY(row->lineEdit()->isReadOnly());
    QVERIFY(row->lineEdit()->focusPolicy() & Qt::TabFocus);
    QAccessibleInterface *field = QAccessible::queryAccessibleInterface(row->lineEdit());
    QVERIFY(field);
    QCOMPARE(field->text(QAccessible::Description), readOnly);
    QVERIFY(!field->state().disabled && field->state().readOnly && field->state().focusable);
    QCOMPARE(QTextDocumentFragment::fromHtml(row->lineEdit()->toolTip()).toPlainText(), readOnly);

    // Typed over, or given as a composite gives values: nothing is taken.
    typeInto(row, "NEW");
    row->setEditText("NEW");
    QTest::qWait(3 * yvControl_ItemConfiguration::kEditPauseMs);
    QCOMPARE(row->lineEdit()->text(), QString("OLD"));
    QCOMPARE(label->changed, uint8_t(0));
    QCOMPARE(modifiedNames(rig.page()), QStringList());
    // The other rows of the page take edits.
    editor->slot_itemClicked("System Settings", "Power");
    QVERIFY(rowOf(editor, "40B2A") && rowOf(editor, "40B2A")->lineEdit()->isEnabled() &&
            !rowOf(editor, "40B2A")->lineEdit()->isReadOnly());

    // A file that gives the label "NEW" and the sleep delay 600.
    DialogAnswerer answerer;
    answerer.answerFile(file);
    editor->saveButton()->click();
    QCOMPARE(answerer.count(), 1);
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
        f.close();
        QJsonObject system = root.value("System Settings").toObject();
        auto give = [&](const QString &subgroup, const QString &name, const QJsonValue &value) {
            QJsonArray entries = system.value(subgroup).toArray();
            for (int i = 0; i < entries.size(); ++i) {
                QJsonObject entry = entries[i].toObject();
                if (!entry.contains(name))
                    continue;
                QJsonObject item = entry.value(name).toObject();
                item.insert("value", value);
                entry.insert(name, item);
                entries[i] = entry;
            }
            system.insert(subgroup, entries);
        };
        give("Device Information", "Device Label", "NEW");
        give("Power", "Sleep Delay (s)", 600);
        root.insert("System Settings", system);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(root).toJson());
    }
    _sDeviceConfigItemInfo *delay = pagetest::itemOf(rig.page()->mainTree(), "40B2A");
    QVERIFY(delay && delay->deviceValue.number != 600);
    answerer.answerFile(file);
    answerer.answerMessage("OK");
    QVERIFY(pagetest::clickLoad(editor, 30000));
    QCOMPARE(answerer.count(), 3);
    QCOMPARE(answerer.last().text, QString("These entries of the file were not loaded:\nDevice Label = NEW: "
                                           "kept: it cannot be written to this device"));
    QCOMPARE(label->changed, uint8_t(0));
    QCOMPARE(delay->changed, uint8_t(1));
    QCOMPARE(delay->newValue.number, 600u);
    QTRY_COMPARE(modifiedCodes(rig.page()), QStringList({"40B2A"}));

    // The label pending in the record all the same: neither the setting code
    // nor WRITE carries it, and the box names it as not written.
    ConfigItemValue newLabel = label->deviceValue;
    newLabel.setText("NEW");
    pagetest::setNewValue(label, newLabel);
    QVERIFY(label->changed);
    emit editor->signal_updateValue(true, QString());
    QTRY_COMPARE(modifiedCodes(rig.page()), QStringList({"40B2A", "40C2A"}));
    QCOMPARE(shownSetCode(pane, m_folder->home(), false), QByteArray("^3^399999140B2A600;"));

    m_sim.clearLog(id);
    answerer.answerMessage("OK");
    pane->writeButton()->click();
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 4 && !pane->isBusy(); }));
    QCOMPARE(answerer.last().text,
             QString("These parameters were not written to the device and remain modified:\nDevice Label\n\n"
                     "The written parameters take effect after closing the software or the device page."));
    const QByteArray wire = m_sim.received(id);
    QVERIFY2(wire.contains("\x02" "40B2A600\x03") && !wire.contains("40C2A"), wire.constData());
    const QJsonObject store = pagetest::deviceStore(m_sim, id);
    QCOMPARE(store.value("40C2A").toObject().value("value").toString(), QString(QByteArray("OLD").toHex()));
    QCOMPARE(store.value("40B2A").toObject().value("value").toInt(), 600);
    QCOMPARE(delay->changed, uint8_t(0));
    QCOMPARE(label->deviceValue.textBytes(), QByteArray("OLD"));
    editor->slot_itemClicked("System Settings", "Device Information");
    row = rowOf(editor, "40C2A");
    QVERIFY(row && row->lineEdit()->isReadOnly());
    QCOMPARE(row->hintLabel()->text(), readOnly);
    rig.main.reset();
    QVERIFY(m_sim.remove(id));

    // Offline, where the setting code is the only way: the same.
    Rig offline;
    offline.open(pagetest::offlineRequest(QString("{offline%1}").arg(m_count), "Heron H50", "HRN2", 2));
    QVERIFY(offline.page());
    offline.page()->editorPane()->slot_itemClicked("System Settings", "Device Information");
    row = rowOf(offline.page()->editorPane(), "40C2A");
    QVERIFY(row && row->lineEdit()->isReadOnly());
    QCOMPARE(row->hintLabel()->text(), readOnly);
    offline.main.reset();
}

void TestDevicePageEdits::aListedChangeIsDiscarded_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Delete key") << "delete";
    QTest::newRow("Menu key, then Return") << "menu key";
    QTest::newRow("the mouse's context menu") << "mouse";
}

void TestDevicePageEdits::aListedChangeIsDiscarded()
{
    // Two changes are listed; the user drops the first in the MODIFIED
    // table. Its row shows the device value again, the table lists the
    // other, and WRITE sends only that one.
    QFETCH(QString, how);
    const QString id = QString("discard%1").arg(++m_count);
    const QString path = m_sim.addSerial(id, "text");
    Rig rig;
    rig.open(pagetest::ptyRequest(path, "Larkspur L100", "LKA1", 1));
    QVERIFY(rig.waitIdle(60000));
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    editor->slot_itemClicked("Scan Mode", "Scan Timing");
    yvControl_ItemConfiguration *goodReadOff = pagetest::rowOf(editor, "SCNGRO");
    yvControl_ItemConfiguration *autoSleep = pagetest::rowOf(editor, "PWRSLP");
    QVERIFY(goodReadOff && autoSleep);
    _sDeviceConfigItemInfo *gro = goodReadOff->item();
    const uint32_t kept = gro->deviceValue.number;
    QVERIFY(kept != 250);
    pagetest::typeInto(goodReadOff, "250");
    QTRY_COMPARE(gro->changed, uint8_t(1));
    pagetest::typeInto(autoSleep, "900");
    QTRY_COMPARE(autoSleep->item()->changed, uint8_t(1));
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    QTRY_COMPARE(modifiedCodes(rig.page()), QStringList({"SCNGRO", "PWRSLP"}));

    yvControl_WxpandTableWidget *modified = pane->modifiedTable();
    QTableWidget *table = modified->table();
    const int row = rowOfCode(modified, "SCNGRO");
    table->setFocus();
    table->setCurrentCell(row, 0);
    if (how == "delete") {
        QTest::keyClick(table, Qt::Key_Delete);
    } else {
        if (how == "menu key") {
            QTest::keyClick(table, Qt::Key_Menu);
        } else {
            const QPoint at = table->visualItemRect(table->item(row, 0)).center();
            QContextMenuEvent click(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
            QApplication::sendEvent(table->viewport(), &click);
        }
        QMenu *menu = table->findChild<QMenu *>();
        QVERIFY(menu && menu->isVisible());
        QCOMPARE(menu->actions().size(), 1);
        QAction *discard = menu->actions().first();
        QCOMPARE(discard->text(), QString("Discard change"));
        QVERIFY(discard->isEnabled());
        if (how == "menu key") {
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(discard).center());
        }
    }
    QCOMPARE(gro->changed, uint8_t(0));
    QCOMPARE(gro->newValue.number, kept);
    QTRY_COMPARE(modifiedCodes(rig.page()), QStringList({"PWRSLP"}));
    goodReadOff = pagetest::rowOf(editor, "SCNGRO");
    QVERIFY(goodReadOff);
    QCOMPARE(goodReadOff->lineEdit()->text(), QString::number(kept));
    QVERIFY(!goodReadOff->isItemModified());
    const QByteArray code = shownSetCode(pane, m_folder->home());
    QVERIFY2(code.startsWith("{YV:PWRSLP900|"), code.constData());

    m_sim.clearLog(id);
    DialogAnswerer answerer;
    answerer.answerMessage("OK");
    pane->writeButton()->click();
    QVERIFY(pagetest::waitFor([&] { return answerer.count() == 1 && !pane->isBusy(); }));
    QCOMPARE(answerer.last().text, QString(kWritten));
    QVERIFY2(!m_sim.received(id).contains("SCNGRO"), m_sim.received(id).constData());
    const QJsonObject store = pagetest::deviceStore(m_sim, id);
    QCOMPARE(store.value("SCNGRO").toObject().value("value").toInt(), int(kept));
    QCOMPARE(store.value("PWRSLP").toObject().value("value").toInt(), 900);
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageEdits::aLoadedHiddenChangeIsDiscarded()
{
    // A saved file turns the Heron's hidden OCR switch on: no row shows it,
    // the MODIFIED table lists it, and the user drops it there. WRITE then
    // has nothing to send.
    const QString id = QString("hidden%1").arg(++m_count);
    const QString path = m_sim.addSerial(id, "stx", {{"values", QJsonObject{{"39F2A", 0}}}});
    Rig rig;
    rig.open(pagetest::ptyRequest(path, "Heron H50", "HRN2", 2));
    QVERIFY(rig.waitIdle(60000));
    rig.page()->heartBeatTimer()->stop();
    _sDeviceConfigItemInfo *ocrSwitch = pagetest::itemOf(rig.page()->mainTree(), "39F2A");
    QVERIFY(ocrSwitch && !ocrSwitch->visible);
    const QString file = m_folder->app() + "/" + id + "_config.json";
    m_folder->writeFile(
        id + "_config.json",
        R"({"Data Processing": {"OCR": [{"OCR Enable/Disable": {"cmd": "39F2A", "type": "RADIO", )"
        R"("value": 1}}]}})");
    DialogAnswerer answerer;
    answerer.answerFile(file);
    QVERIFY(pagetest::clickLoad(rig.page()->editorPane(), 30000));
    QCOMPARE(ocrSwitch->changed, uint8_t(1));
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    QTRY_COMPARE(modifiedCodes(rig.page()), QStringList({"39F2A"}));

    QTableWidget *table = pane->modifiedTable()->table();
    table->setFocus();
    table->setCurrentCell(0, 0);
    QTest::keyClick(table, Qt::Key_Delete);
    QCOMPARE(ocrSwitch->changed, uint8_t(0));
    QTRY_COMPARE(modifiedCodes(rig.page()), QStringList());
    answerer.answerMessage("OK");
    pane->writeButton()->click();
    QCOMPARE(answerer.count(), 2);
    QCOMPARE(answerer.last().text,
             QString("Parameter settings have not been modified, no write operation is required."));
    QCOMPARE(pagetest::deviceStore(m_sim, id).value("39F2A").toObject().value("value").toInt(), 0);
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

void TestDevicePageEdits::discardAndKeptAreTranslated()
{
    // The menu entry and the load's reason, as lrelease compiled the
    // program's translations.
    const QMap<QString, QStringList> expected{
        {"en", {"Discard change", "kept: it identifies this unit"}},
        {"ru",
         {QString::fromUtf8("Отменить изменение"),
          QString::fromUtf8("сохранено: значение определяет это устройство")}},
        {"ch", {QString::fromUtf8("放弃修改"), QString::fromUtf8("已保留：该值标识本设备")}},
    };
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        QTranslator translator;
        const QString file = testsupport::buildAppDir() + "/translations/" + it.key() + ".ts.qm";
        QVERIFY2(translator.load(file), qPrintable(file));
        QCOMPARE(translator.translate("Common", "Discard change"), it.value().at(0));
        QCOMPARE(translator.translate("Common", "kept: it identifies this unit"), it.value().at(1));
    }
}

void TestDevicePageEdits::aSettingCodeNotDrawnInTimeSaysSo()
{
    // On a busy machine zint is still being started when its start limit
    // runs out. The panel says that the drawing timed out (not that zint
    // cannot be started), in red, and shows no code as the current one; the
    // next change draws the code of every pending change.
    const QString id = QString("late%1").arg(++m_count);
    Rig rig;
    QVERIFY(openShipped(rig, m_sim, id, "Larkspur L100"));
    yvProductScanWidget_DeviceMidConfigs *editor = rig.page()->editorPane();
    yvProductScanWidget_DeviceRightTable *pane = rig.page()->changesPane();
    yvControl_SetCodeImage *image = pane->codeImage();
    editor->slot_itemClicked("Scan Mode", "Scan Timing");
    yvControl_ItemConfiguration *sleep = rowOf(editor, "PWRSLP");
    yvControl_ItemConfiguration *goodReadOff = rowOf(editor, "SCNGRO");
    QVERIFY(sleep && goodReadOff);
    QVERIFY(pagetest::waitFor([&] { return image->pendingRenders() == 0; }));

    // Every start is held until the panel has given up on it.
    auto held = std::make_unique<HeldStarts>();
    typeInto(sleep, "900");
    QTest::keyClick(sleep->lineEdit(), Qt::Key_Return);
    QCOMPARE(sleep->item()->newValue.number, 900u);
    // Drawn or given up.
    const bool ended = pagetest::waitFor([&] {
        return image->pendingRenders() == 0 && (!image->imageLabel()->text().isEmpty() || !image->images().isEmpty());
    });
    held.reset();
    QVERIFY(ended);
    QCOMPARE(image->imageLabel()->text(), QString::fromUtf8("生成条码失败：zint.exe 执行超时"));
    QVERIFY(image->imageLabel()->styleSheet().contains("color: red"));
    QVERIFY(image->imageLabel()->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(image->lastCodes().isEmpty());
    QVERIFY(image->images().isEmpty());

    typeInto(goodReadOff, "250");
    QTest::keyClick(goodReadOff->lineEdit(), Qt::Key_Return);
    const QByteArray code = shownSetCode(pane, m_folder->home());
    QVERIFY2(code.startsWith("{YV:") && code.contains("SCNGRO250") && code.contains("PWRSLP900"), code.constData());
    QVERIFY(image->imageLabel()->text().isEmpty());
    rig.main.reset();
    QVERIFY(m_sim.remove(id));
}

QTEST_MAIN(TestDevicePageEdits)
#include "test_devicepage_edits.moc"
