// The setting-code panel: codes of the shipped product families drawn by the
// real zint and read back by zbarimg and dmtxread, the custom mode, when a
// list is drawn again (counted with a fake zint), quick successive edits,
// failures, the clipboard copy and the composition of the picture.
#include "barcodes.h"
#include "catalogue_tree.h"
#include "controls/setcode_image.h"
#include "controls/yvcontrol_itemconfiguration.h"
#include "core/translations.h"
#include "demo_window.h"
#include "device/generator/setcode_text.h"
#include "fakezint.h"
#include "testsupport.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include <signal.h>

using testsupport::CatalogueTree;

namespace {

// Gives an item a new value that differs from its reference value and marks
// it changed, the way an editing row leaves it.
void change(_sDeviceConfigItemInfo *item, int variant = 0)
{
    const ConfigItemValue &ref = item->reference();
    ConfigItemValue &v = item->newValue;
    switch (item->kind) {
    case RADIO:
        v.on = ref.on ? 0 : 1;
        break;
    case SELT_TWO_CHAR:
    case SELT_ONE_CHAR:
        v.charCode = uint16_t(ref.charCode == 0x0D0A ? 0x0909 : 0x0D0A);
        break;
    case EDIT_NUM:
        v.number = (ref.max == 0 || ref.number + 1 + variant <= ref.max) ? ref.number + 1 + uint32_t(variant)
                                                                         : ref.min + uint32_t(variant);
        break;
    case EDIT_CHAR:
        v.setText(QByteArray("Pre\\fix") + QByteArray::number(variant), ref.maxLength ? ref.maxLength : 32);
        break;
    case SELT: {
        const ConfigItemValue &def = item->defaultValue;
        if (def.valueType == SELT_VALUE_TEXT) {
            for (const _sDeviceConfigItemChildInfo &c : def.textList)
                if (c.textValue != ref.selectedText && c.textValue != kSeltNoValueText)
                    v.selectedText = c.textValue;
        } else {
            for (const _sDeviceConfigItemChildInfo &c : def.numberList)
                if (int32_t(c.value) != ref.selected && c.value != kSeltNoValueNumber)
                    v.selected = int32_t(c.value);
        }
        break;
    }
    case CUSTOMFOUR:
        v.keyCommand = "^^CSKYx010104020000030000040000^";
        break;
    default:
        break;
    }
    item->changed = 1;
}

// Changes the items with these codes; returns the changed items in the
// tree's order.
QVector<_sDeviceConfigItemInfo *> changeAll(const CatalogueTree &tree, const QStringList &cmds, int variant = 0)
{
    QVector<_sDeviceConfigItemInfo *> changed;
    for (_sDeviceConfigItemInfo *item : tree.items()) {
        if (cmds.contains(item->cmd)) {
            change(item, variant);
            changed.append(item);
        }
    }
    return changed;
}

void unchangeAll(const CatalogueTree &tree)
{
    for (_sDeviceConfigItemInfo *item : tree.items())
        item->changed = 0;
}

int linesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().count('\n');
}

QList<qint64> pidsIn(const QString &path)
{
    QList<qint64> pids;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray &line : file.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                pids << line.trimmed().toLongLong();
    return pids;
}

QPixmap square(int side, QColor colour)
{
    QPixmap p(side, side);
    p.fill(colour);
    return p;
}

QColor pixel(const QPixmap &p, int x, int y)
{
    return p.toImage().pixelColor(x, y);
}

bool pictureShown(const yvControl_SetCodeImage &panel)
{
    return !panel.imageLabel()->pixmap(Qt::ReturnByValue).isNull();
}

} // namespace

class TestSetCodeImage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void decisions();
    void keysNotKnownLeftOut_data();
    void keysNotKnownLeftOut();
    void catalogueCodesReadBack();
    void customMode();
    void customBytesReadBack();
    void redrawRules();
    void quickEdits();
    void failures();
    void outdatedPictureCleared();
    void copyToClipboard();
    void composition();
    void updateEvents();
    void demoRowEditsDrawTheCode();

private:
    // A panel over two sections with zint at program.
    struct Panel
    {
        yvControl_SetCodeImage widget;
        QSignalSpy shown;
        QSignalSpy failed;
        Panel(int type0, ConfigItemTree *s0, int type1, ConfigItemTree *s1, const QString &program)
            : widget(type0, s0, type1, s1), shown(&widget, &yvControl_SetCodeImage::signal_pictureShown),
              failed(&widget, &yvControl_SetCodeImage::signal_drawFailed)
        {
            widget.setZintProgram(program);
            widget.resize(420, 460);
            widget.show();
        }
        // Calls slot_updateValue and waits for the picture.
        bool update(const QString &mode = QString())
        {
            const int before = shown.count();
            widget.slot_updateValue(true, mode);
            return shown.count() > before || shown.wait(20000);
        }
    };
    bool m_readers = false;
};

void TestSetCodeImage::initTestCase()
{
    m_readers = testsupport::haveProgram("zbarimg") && testsupport::haveProgram("dmtxread");
}

// Collecting the codes of both sections and deciding what to do with them,
// without widgets.
void TestSetCodeImage::decisions()
{
    CatalogueTree heron("heron"), wireless("wireless");
    int types[2] = {4, 2};
    const ConfigItemTree *sections[2] = {&wireless.groups, &heron.groups};

    // Ordinary mode: custom kinds 6, 7, 8 and 10 are left out, 9 is taken.
    QCOMPARE(collectSetCodes(QString(), types, sections).size(), 0);
    auto *ocr = heron.item("39E2A");
    QVERIFY(ocr && ocr->kind == CUSTOMTWO);
    ocr->newValue.bytes = "^3^3999991AB^3^3999995CD";
    ocr->changed = 1;
    QCOMPARE(collectSetCodes(QString(), types, sections).size(), 0);
    const auto w = changeAll(wireless, {"RFBF", "CSKY"});
    QVector<SetCode> codes = collectSetCodes(QString(), types, sections);
    QCOMPARE(codes.size(), 1);
    QCOMPARE(codes[0].codeType, 4);
    QCOMPARE(codes[0].text, generateSetCodeText(w, 4));
    QVERIFY(codes[0].text.contains("CSKYx01"));
    // A section without a code type gives nothing.
    types[0] = 0;
    QCOMPARE(collectSetCodes(QString(), types, sections).size(), 0);
    types[0] = 4;

    // Custom mode: the first changed item only, of section 0 first.
    codes = collectSetCodes("CUSTOM", types, sections);
    QCOMPARE(codes.size(), 0); // RFBF (a RADIO item) comes first in section 0
    unchangeAll(wireless);
    codes = collectSetCodes("CUSTOM", types, sections);
    QCOMPARE(codes.size(), 2);
    QCOMPARE(codes[0].text, QByteArray("^3^3999991AB"));
    QCOMPARE(codes[1].text, QByteArray("^3^3999995CD"));
    QCOMPARE(codes[1].codeType, 2);
    ocr->newValue.bytes = "^3^3999995CD^3^3999991AB";
    QCOMPARE(collectSetCodes("CUSTOM", types, sections).size(), 1);
    ocr->newValue.bytes = "^3^3999991ABCD";
    QCOMPARE(collectSetCodes("CUSTOM", types, sections).size(), 1);
    QCOMPARE(collectSetCodes("OTHER", types, sections).size(), 0);

    // A unit's serial number never goes into a code: every unit that reads
    // the code would take it.
    CatalogueTree larkspur("larkspur");
    int textType[2] = {1, 0};
    const ConfigItemTree *textSections[2] = {&larkspur.groups, nullptr};
    changeAll(larkspur, {"INF_SN", "SCNGRO"});
    codes = collectSetCodes(QString(), textType, textSections);
    QCOMPARE(codes.size(), 1);
    QCOMPARE(codes[0].text, generateSetCodeText({larkspur.item("SCNGRO")}, 1));

    // N against L.
    auto list = [](std::initializer_list<const char *> texts) {
        QVector<SetCode> out;
        for (const char *t : texts)
            out.append({2, QByteArray(t)});
        return out;
    };
    struct Row
    {
        const char *name;
        bool custom;
        QVector<SetCode> next, last;
        SetCodeAction action;
        int drawnCount;
    };
    using A = SetCodeAction;
    const QVector<Row> rows = {
        {"ordinary: empty clears", false, {}, list({"a", "b"}), A::Clear, 0},
        {"ordinary: two equal kept", false, list({"a", "b"}), list({"a", "b"}), A::Keep, 2},
        {"ordinary: two in another order drawn", false, list({"b", "a"}), list({"a", "b"}), A::Draw, 2},
        {"ordinary: one equal code drawn again", false, list({"a"}), list({"a"}), A::Draw, 1},
        {"ordinary: one after two drawn", false, list({"a"}), list({"a", "b"}), A::Draw, 1},
        {"custom: none on either side clears", true, {}, {}, A::Clear, 0},
        {"custom: one equal kept", true, list({"a"}), list({"a"}), A::Keep, 1},
        {"custom: one empty kept", true, list({""}), list({"a"}), A::Keep, 1},
        {"custom: one other drawn", true, list({"b"}), list({"a"}), A::Draw, 1},
        {"custom: two equal kept", true, list({"a", "b"}), list({"a", "b"}), A::Keep, 2},
        {"custom: two with an empty one drawn as one", true, list({"a", ""}), list({"a", "b"}), A::Draw, 1},
        {"custom: two empty ones clear", true, list({"", ""}), list({"a", "b"}), A::Clear, 0},
        {"custom: empty after one clears", true, {}, list({"a"}), A::Clear, 0},
        {"custom: two after one drawn", true, list({"a", "b"}), list({"a"}), A::Draw, 2},
    };
    for (Row row : rows) {
        const SetCodeAction got = decideSetCodes(row.custom, row.next, row.last);
        QVERIFY2(got == row.action, row.name);
        QVERIFY2(row.next.size() == row.drawnCount, row.name);
    }
}

// Each shipped protocol kind in its symbology: text commands as Data Matrix
// (with "--init"), STX/ETX and binary frames as QR Code; every image reads
// back as exactly the text generateSetCodeText makes of the changed items.
void TestSetCodeImage::keysNotKnownLeftOut_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("readsDevice"); // a page on a device it reads
    QTest::addColumn<bool>("known");       // the page knows the unit's keys
    QTest::addColumn<bool>("inCode");      // the changed keys are in the code
    for (const QString &mode : {QString(), QString("CUSTOM")}) {
        const QString name = mode.isEmpty() ? "ordinary" : "custom";
        QTest::newRow(qPrintable(name + ", offline page")) << mode << false << false << true;
        QTest::newRow(qPrintable(name + ", keys read")) << mode << true << true << true;
        QTest::newRow(qPrintable(name + ", keys not known")) << mode << true << false << false;
    }
}

void TestSetCodeImage::keysNotKnownLeftOut()
{
    // One code sets all four custom keys. On a page that reads its device
    // and does not know the unit's keys, they are in no code and are named
    // as left out; the other changes still make their code. An offline page
    // sets all four keys on purpose.
    QFETCH(QString, mode);
    QFETCH(bool, readsDevice);
    QFETCH(bool, known);
    QFETCH(bool, inCode);
    CatalogueTree wireless("wireless");
    const int types[2] = {4, 0};
    const ConfigItemTree *sections[2] = {&wireless.groups, nullptr};
    changeAll(wireless, mode.isEmpty() ? QStringList{"RFBF", "CSKY"} : QStringList{"CSKY"});
    _sDeviceConfigItemInfo *keys = wireless.item("CSKY");
    QVERIFY(keys);
    keys->deviceValueUnknown = known ? 0 : 1;
    QVector<const _sDeviceConfigItemInfo *> leftOut;
    const QVector<SetCode> codes = collectSetCodes(mode, types, sections, readsDevice, &leftOut);
    QCOMPARE(codes.size(), mode.isEmpty() || inCode ? 1 : 0);
    const QByteArray text = codes.isEmpty() ? QByteArray() : codes.first().text;
    QCOMPARE(text.contains("CSKYx010104020000030000040000"), inCode);
    if (mode.isEmpty())
        QVERIFY2(text.startsWith("^^RFBF"), text.constData());
    QCOMPARE(leftOut, inCode ? QVector<const _sDeviceConfigItemInfo *>() : QVector<const _sDeviceConfigItemInfo *>{keys});
}

void TestSetCodeImage::catalogueCodesReadBack()
{
    if (!m_readers)
        QSKIP("zbarimg or dmtxread is not installed");
    QTemporaryDir dir;
    struct Section
    {
        const char *family;
        int type;
        QStringList cmds;
    };
    struct Row
    {
        const char *name;
        Section first, second;
    };
    const Section larkspur{"larkspur", 1, {"SCNMOD", "SCNDUR", "BEPENA", "PRFTXT", "TRMCHR"}};
    const Section heron{"heron", 2, {"30A2A", "30B2A", "31A2A", "2572A"}};
    const Section wireless{"wireless", 4, {"RFCH", "RFPC", "RFBF", "UPDL", "CSKY"}};
    const QVector<Row> rows = {
        {"text commands", larkspur, {"heron", 0, {}}},
        {"STX/ETX", heron, {"larkspur", 0, {}}},
        {"wireless", wireless, {"heron", 0, {}}},
        {"dongle with an STX/ETX remote", wireless, heron},
        // Changes only in section 1: its own type draws it (Data Matrix).
        {"section 1 only, types 2 and 1", {"heron", 2, {}}, larkspur},
    };
    int n = 0;
    for (const Row &row : rows) {
        CatalogueTree tree0(row.first.family), tree1(row.second.family);
        QVector<SetCode> expected;
        const auto items0 = changeAll(tree0, row.first.cmds);
        const auto items1 = changeAll(tree1, row.second.cmds);
        if (!items0.isEmpty())
            expected.append({row.first.type, generateSetCodeText(items0, row.first.type)});
        if (!items1.isEmpty())
            expected.append({row.second.type, generateSetCodeText(items1, row.second.type)});
        QCOMPARE(items0.size(), row.first.cmds.size());
        QCOMPARE(items1.size(), row.second.cmds.size());

        Panel panel(row.first.type, &tree0.groups, row.second.type, &tree1.groups, fakezint::realZint());
        QVERIFY2(panel.update(), row.name);
        QCOMPARE(panel.failed.count(), 0);
        QCOMPARE(panel.widget.lastCodes(), expected);
        QCOMPARE(panel.widget.images().size(), expected.size());
        QVERIFY(pictureShown(panel.widget));
        for (int i = 0; i < expected.size(); ++i) {
            const bool dataMatrix = expected[i].codeType == 1;
            QByteArray read;
            QVERIFY2(testsupport::readBarcodeImage(panel.widget.images()[i].toImage(), dataMatrix, dir.path(),
                                                   QString("code%1").arg(n++), &read),
                     qPrintable(QString("%1: %2").arg(row.name, QString::fromLatin1(read))));
            QVERIFY2(read == expected[i].text, qPrintable(QString("%1\n  read: %2\n  want: %3")
                                                              .arg(row.name, QString::fromLatin1(read),
                                                                   QString::fromLatin1(expected[i].text))));
        }
    }
}

void TestSetCodeImage::customMode()
{
    if (!m_readers)
        QSKIP("zbarimg or dmtxread is not installed");
    QTemporaryDir dir;
    CatalogueTree heron("heron"), larkspur("larkspur");
    Panel panel(2, &heron.groups, 1, &larkspur.groups, fakezint::realZint());

    // An OCR command with its template: two images, one per part.
    auto *ocr = heron.item("39E2A");
    QVERIFY(ocr);
    const QByteArray command = "^3^39999910102030405", templ = "^3^3999995AAAA9999";
    ocr->newValue.bytes = command + templ;
    ocr->changed = 1;
    QVERIFY(panel.update("CUSTOM"));
    QCOMPARE(panel.widget.images().size(), 2);
    const QByteArray parts[2] = {command, templ};
    for (int i = 0; i < 2; ++i) {
        QByteArray read;
        QVERIFY2(testsupport::readBarcodeImage(panel.widget.images()[i].toImage(), false, dir.path(),
                                               QString("ocr%1").arg(i), &read),
                 read.constData());
        QCOMPARE(read, parts[i]);
    }
    // The same texts again: nothing is redrawn.
    panel.widget.slot_updateValue(true, "CUSTOM");
    QCOMPARE(panel.widget.pendingRenders(), 0);

    // A RADIO item changed before it in the file: no codes, panel cleared.
    _sDeviceConfigItemInfo *radio = nullptr;
    for (_sDeviceConfigItemInfo *item : heron.items()) {
        if (item == ocr)
            break;
        if (item->kind == RADIO && !radio)
            radio = item;
    }
    QVERIFY(radio);
    change(radio);
    panel.widget.slot_updateValue(true, "CUSTOM");
    QVERIFY(!pictureShown(panel.widget));
    QVERIFY(panel.widget.lastCodes().isEmpty());
    QVERIFY(panel.widget.images().isEmpty());

    // A mode text other than "" and "CUSTOM" clears the panel.
    radio->changed = 0;
    QVERIFY(panel.update("CUSTOM"));
    QVERIFY(pictureShown(panel.widget));
    panel.widget.slot_updateValue(true, "Custom");
    QVERIFY(!pictureShown(panel.widget));
    QVERIFY(panel.widget.lastCodes().isEmpty());

    // A custom item in a section of a type that has no symbology: nothing to
    // draw, and the old picture does not stay up.
    CatalogueTree other("heron");
    Panel odd(3, &other.groups, 2, &heron.groups, fakezint::realZint());
    QVERIFY(odd.update("CUSTOM")); // heron's OCR item, from section 1
    QVERIFY(pictureShown(odd.widget));
    auto *rule = other.item("3E12A");
    QVERIFY(rule && rule->kind == CUSTOMONE);
    rule->newValue.bytes = "^3^39999920000";
    rule->changed = 1;
    odd.widget.slot_updateValue(true, "CUSTOM");
    QCOMPARE(odd.widget.lastCodes().size(), 1);
    QCOMPARE(odd.widget.lastCodes()[0].codeType, 3);
    QCOMPARE(odd.widget.pendingRenders(), 0);
    QVERIFY(!pictureShown(odd.widget));
}

// A custom item's bytes, 0xE9 and a backslash among them, reach the symbol
// unchanged.
void TestSetCodeImage::customBytesReadBack()
{
    if (!m_readers)
        QSKIP("zbarimg or dmtxread is not installed");
    QTemporaryDir dir;
    CatalogueTree heron("heron"), wireless("wireless");
    auto *rule = heron.item("3E12A");
    auto *keys = wireless.item("CSKY");
    QVERIFY(rule && keys);
    const char rawRule[] = "^3^3999992caf\xE9\\x41\x01;";
    rule->newValue.bytes = QByteArray(rawRule, int(sizeof rawRule) - 1);
    rule->changed = 1;
    Panel panel(2, &heron.groups, 0, nullptr, fakezint::realZint());
    QVERIFY(panel.update("CUSTOM"));
    QCOMPARE(panel.widget.images().size(), 1);
    const QString png = dir.filePath("rule.png");
    QVERIFY(panel.widget.images()[0].save(png, "PNG"));
    QByteArray verdict;
    QVERIFY2(testsupport::pythonReadsBytes(png, false, rule->newValue.bytes, &verdict), verdict.constData());

    // The same bytes from a text-command section: Data Matrix.
    Panel dm(1, &heron.groups, 0, nullptr, fakezint::realZint());
    QVERIFY(dm.update("CUSTOM"));
    QVERIFY(dm.widget.images()[0].save(png, "PNG"));
    QVERIFY2(testsupport::pythonReadsBytes(png, true, rule->newValue.bytes, &verdict), verdict.constData());
}

// Which calls draw: counted by a zint that logs every start.
void TestSetCodeImage::redrawRules()
{
    testsupport::TempAppFolder app;
    const QString count = app.root() + "/runs";
    QVERIFY(fakezint::writeScript(zintProgramPath(), fakezint::passThrough(count)));
    CatalogueTree wireless("wireless"), heron("heron");
    Panel panel(4, &wireless.groups, 2, &heron.groups, zintProgramPath());

    struct Step
    {
        const char *name;
        std::function<void()> edit;
        int runs;   // runs started by the call
        bool shown; // a picture afterwards
    };
    const QVector<Step> steps = {
        {"two codes", [&] {
             changeAll(wireless, {"RFBF"});
             changeAll(heron, {"31A2A"});
         }, 2, true},
        {"the same two codes", [] {}, 0, true},
        {"one code", [&] { unchangeAll(heron); }, 1, true},
        {"the same one code", [] {}, 1, true},
        {"no code", [&] { unchangeAll(wireless); }, 0, false},
        {"the same two items again", [&] {
             changeAll(wireless, {"RFBF"});
             changeAll(heron, {"31A2A"});
         }, 2, true},
        {"two other codes", [&] { changeAll(heron, {"30B2A"}); }, 2, true},
    };
    int total = 0;
    for (const Step &step : steps) {
        step.edit();
        const int before = panel.shown.count();
        panel.widget.slot_updateValue();
        QVERIFY2(panel.widget.pendingRenders() == step.runs, step.name);
        total += step.runs;
        if (step.runs)
            QVERIFY2(panel.shown.wait(20000) && panel.shown.count() == before + 1, step.name);
        QTRY_COMPARE(linesOf(count), total);
        QVERIFY2(pictureShown(panel.widget) == step.shown, step.name);
        QCOMPARE(panel.widget.images().size(), step.shown ? panel.widget.lastCodes().size() : 0);
    }
    QCOMPARE(panel.failed.count(), 0);
}

// Ten edits in quick succession: the newest list is shown, once, and the
// runs of the older lists are killed.
void TestSetCodeImage::quickEdits()
{
    if (!m_readers)
        QSKIP("zbarimg or dmtxread is not installed");
    testsupport::TempAppFolder app;
    const QString pids = app.root() + "/pids";
    QVERIFY(fakezint::writeScript(zintProgramPath(), fakezint::passThrough(pids, "0.3")));
    CatalogueTree wireless("wireless");
    Panel panel(4, &wireless.groups, 0, nullptr, zintProgramPath());
    auto *delay = wireless.item("UPDL");
    QVERIFY(delay && delay->kind == EDIT_NUM);
    QByteArray newest;
    for (int i = 0; i < 10; ++i) {
        change(delay, i);
        newest = generateSetCodeText({delay}, 4);
        panel.widget.slot_updateValue();
        QTest::qWait(10);
    }
    QVERIFY(panel.shown.wait(20000));
    QCOMPARE(panel.widget.lastCodes().size(), 1);
    QCOMPARE(panel.widget.lastCodes()[0].text, newest);
    QTemporaryDir dir;
    QByteArray read;
    QVERIFY2(testsupport::readBarcodeImage(panel.widget.images()[0].toImage(), false, dir.path(), "newest", &read),
             read.constData());
    QCOMPARE(read, newest);
    QTest::qWait(400); // long enough for any older run to have drawn
    QCOMPARE(panel.shown.count(), 1);
    const QList<qint64> started = pidsIn(pids);
    QVERIFY(!started.isEmpty() && started.size() <= 10);
    for (qint64 pid : started)
        QTRY_VERIFY2(::kill(pid_t(pid), 0) != 0, qPrintable(QString("process %1 still runs").arg(pid)));
}

// A failed drawing shows its reason in red and forgets the list, so the same
// list is drawn again on the next call; an error text offers no menu.
void TestSetCodeImage::failures()
{
    testsupport::TempAppFolder app;
    const QString program = zintProgramPath();
    QVERIFY(fakezint::writeScript(program, "echo 'Error 881: boom' >&2\nexit 5"));
    CatalogueTree wireless("wireless"), heron("heron");
    changeAll(wireless, {"RFBF"});
    changeAll(heron, {"31A2A"});
    Panel panel(4, &wireless.groups, 2, &heron.groups, program);
    panel.widget.slot_updateValue();
    QVERIFY(panel.failed.wait(20000));
    QCOMPARE(panel.failed.count(), 1);
    QCOMPARE(panel.failed.at(0).at(0).toString(), QString("Error 881: boom"));
    QCOMPARE(panel.widget.imageLabel()->text(), QString::fromUtf8("生成条码失败：Error 881: boom"));
    QVERIFY(panel.widget.imageLabel()->styleSheet().contains("color: red"));
    QVERIFY(panel.widget.lastCodes().isEmpty());
    QTRY_COMPARE(panel.widget.pendingRenders(), 0);

    // No menu over an error text.
    panel.widget.slot_onModifiedParamsLabelContextMenu(QPoint(5, 5));
    QVERIFY(!QApplication::activePopupWidget());

    // The program is mended: the same two codes are drawn again.
    QVERIFY(fakezint::writeScript(program, fakezint::passThrough(app.root() + "/runs")));
    QVERIFY(panel.update());
    QVERIFY(pictureShown(panel.widget));
    QVERIFY(panel.widget.imageLabel()->text().isEmpty());
    QCOMPARE(panel.widget.images().size(), 2);

    // A missing program names its full path.
    QFile::remove(program);
    changeAll(heron, {"30B2A"});
    panel.widget.slot_updateValue();
    QVERIFY(panel.failed.wait(20000));
    QCOMPARE(panel.widget.imageLabel()->text(), QString::fromUtf8("生成条码失败：无法启动 ") + program);
}

// While a new picture is being drawn, the outdated one is taken down after
// the configured time; the new one appears when it is ready.
void TestSetCodeImage::outdatedPictureCleared()
{
    testsupport::TempAppFolder app;
    const QString program = zintProgramPath();
    const QString runs = app.root() + "/runs";
    QVERIFY(fakezint::writeScript(program, fakezint::passThrough(runs)));
    CatalogueTree wireless("wireless");
    Panel panel(4, &wireless.groups, 0, nullptr, program);
    panel.widget.setOutdatedClearMs(100);
    changeAll(wireless, {"RFBF"});
    QVERIFY(panel.update());
    QVERIFY(pictureShown(panel.widget));

    // The new picture is drawn only once the test lets zint go on: the
    // 100 ms clear comes first however busy the machine.
    const QString gate = app.root() + "/go";
    QVERIFY(fakezint::writeScript(program, fakezint::gatedPassThrough(runs, gate)));
    changeAll(wireless, {"APOF"});
    panel.widget.slot_updateValue();
    QVERIFY(pictureShown(panel.widget)); // not at once
    QTRY_VERIFY(!pictureShown(panel.widget));
    QVERIFY(panel.widget.pendingRenders() > 0);
    QVERIFY(testsupport::writeFile(gate, ""));
    QVERIFY(panel.shown.wait(60000));
    QVERIFY(pictureShown(panel.widget));
}

// "Copy" puts the picture on the clipboard, as image data and as the URL of
// a file in the user's private folder; nothing is written to the shared
// temporary folder.
void TestSetCodeImage::copyToClipboard()
{
    testsupport::TempAppFolder app;
    QTemporaryDir shared;
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", shared.path().toLocal8Bit());
    QCOMPARE(QDir::tempPath(), shared.path());
    const QString victim = shared.filePath("victim.txt");
    {
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    QVERIFY(QFile::link(victim, shared.filePath("qrcode_temp.png")));

    CatalogueTree wireless("wireless");
    changeAll(wireless, {"RFBF"});
    Panel panel(4, &wireless.groups, 0, nullptr, fakezint::realZint());
    QApplication::clipboard()->clear();

    // Nothing to copy yet.
    panel.widget.slot_copyImage();
    const QMimeData *none = QApplication::clipboard()->mimeData();
    QVERIFY(!none || !none->hasImage());

    QVERIFY(panel.update());
    // The context menu offers "Copy"; choosing it copies.
    QStringList offered;
    QTimer::singleShot(50, [&offered] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions())
            offered << action->text();
        if (!menu->actions().isEmpty())
            menu->actions().first()->trigger();
        menu->close();
    });
    panel.widget.slot_onModifiedParamsLabelContextMenu(QPoint(10, 10));
    QCOMPARE(offered, QStringList{"Copy"});

    const QMimeData *mime = QApplication::clipboard()->mimeData();
    QVERIFY(mime->hasImage());
    const QImage copied = qvariant_cast<QImage>(mime->imageData());
    QCOMPARE(copied.size(), panel.widget.imageLabel()->pixmap(Qt::ReturnByValue).size());
    QCOMPARE(mime->urls().size(), 1);
    const QString path = mime->urls().first().toLocalFile();
    QCOMPARE(path, yvControl_SetCodeImage::copyFilePath());
    QVERIFY2(path.startsWith(app.cache() + "/"), qPrintable(path));
    QCOMPARE(QFileInfo(path).fileName(), QString("qrcode_temp.png"));
    QCOMPARE(QImage(path, "PNG").size(), copied.size());
    // Below the user's private folder, which only its owner may enter.
    const QString privateFolder = app.cache() + "/tolvane";
    QVERIFY2(path.startsWith(privateFolder + "/"), qPrintable(path));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFile(privateFolder).permissions() & others, QFile::Permissions());

    // The planted link and its target are untouched.
    QVERIFY(QFileInfo(shared.filePath("qrcode_temp.png")).isSymLink());
    QFile file(victim);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("keep me"));

    if (oldTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTmp);
}

void TestSetCodeImage::composition()
{
    // One image larger than the area: 300 pixels in a 250-pixel area.
    QCOMPARE(composeSetCodeImages({square(300, Qt::black)}, 250).size(), QSize(230, 230));
    QCOMPARE(composeSetCodeImages({square(300, Qt::black)}, 400).size(), QSize(270, 270));
    QCOMPARE(composeSetCodeImages({square(120, Qt::black)}, 400).size(), QSize(120, 120));
    QVERIFY(composeSetCodeImages({}, 400).isNull());
    QVERIFY(composeSetCodeImages(QVector<QPixmap>(5, square(10, Qt::black)), 400).isNull());

    // Two images: top left at (5, 5), bottom right at the canvas's corner.
    {
        const QPixmap p = composeSetCodeImages({square(60, Qt::red), square(60, Qt::blue)}, 210);
        QCOMPARE(p.size(), QSize(200, 200));
        QCOMPARE(pixel(p, 5, 5), QColor(Qt::red));
        QCOMPARE(pixel(p, 64, 64), QColor(Qt::red));
        QCOMPARE(pixel(p, 65, 65).alpha(), 0);
        QCOMPARE(pixel(p, 4, 4).alpha(), 0);
        QCOMPARE(pixel(p, 140, 140), QColor(Qt::blue));
        QCOMPARE(pixel(p, 199, 199), QColor(Qt::blue));
        QCOMPARE(pixel(p, 139, 139).alpha(), 0);
    }
    // Images too large for a corner are scaled to half - 10.
    {
        const QPixmap p = composeSetCodeImages({square(150, Qt::red), square(150, Qt::blue)}, 210);
        QCOMPARE(pixel(p, 94, 94), QColor(Qt::red)); // 5 + 90 - 1
        QCOMPARE(pixel(p, 96, 96).alpha(), 0);
        QCOMPARE(pixel(p, 110, 110), QColor(Qt::blue)); // 200 - 90
        QCOMPARE(pixel(p, 108, 108).alpha(), 0);
    }
    // Three images: top left, top right, bottom right.
    {
        const QPixmap p = composeSetCodeImages({square(50, Qt::red), square(50, Qt::green), square(50, Qt::blue)}, 205);
        QCOMPARE(p.size(), QSize(200, 200));
        QCOMPARE(pixel(p, 5, 5), QColor(Qt::red));
        QCOMPARE(pixel(p, 150, 5), QColor(Qt::green));
        QCOMPARE(pixel(p, 199, 54), QColor(Qt::green));
        QCOMPARE(pixel(p, 150, 150), QColor(Qt::blue));
        QCOMPARE(pixel(p, 5, 150).alpha(), 0);
    }
    // Four images (the rules of four Format IDs): the third at the bottom
    // left.
    {
        const QPixmap p = composeSetCodeImages(
            {square(50, Qt::red), square(50, Qt::green), square(50, Qt::yellow), square(50, Qt::blue)}, 205);
        QCOMPARE(p.size(), QSize(200, 200));
        QCOMPARE(pixel(p, 5, 5), QColor(Qt::red));
        QCOMPARE(pixel(p, 150, 5), QColor(Qt::green));
        QCOMPARE(pixel(p, 5, 150), QColor(Qt::yellow));
        QCOMPARE(pixel(p, 54, 199), QColor(Qt::yellow));
        QCOMPARE(pixel(p, 150, 150), QColor(Qt::blue));
        QCOMPARE(pixel(p, 100, 100).alpha(), 0);
    }

    // In the panel: a 300-pixel image in a 250-pixel image area, and two
    // images drawn into the label (grab()).
    testsupport::TempAppFolder app;
    const QString red = app.root() + "/red.png", blue = app.root() + "/blue.png";
    QVERIFY(square(300, Qt::red).save(red, "PNG"));
    QVERIFY(square(40, Qt::blue).save(blue, "PNG"));
    // Binary-frame codes ("^^...") come out red, STX/ETX codes blue.
    QVERIFY(fakezint::writeScript(zintProgramPath(), "for a; do last=$a; done\ncase \"$last\" in\n ^^*) cat '" +
                                                         red.toLocal8Bit() + "';;\n *) cat '" + blue.toLocal8Bit() +
                                                         "';;\nesac"));
    CatalogueTree wireless("wireless"), heron("heron");
    changeAll(wireless, {"RFBF"});
    Panel panel(4, &wireless.groups, 2, &heron.groups, zintProgramPath());
    // A small zoom keeps the title narrower than the panel.
    panel.widget.slot_updateEvent(3, 0.5f);
    QVERIFY(panel.update());
    const int titleHeight = panel.widget.titleLabel()->height();
    QVERIFY(titleHeight > 20);
    panel.widget.resize(250 + titleHeight, 400);
    QTRY_COMPARE(panel.widget.imageLabel()->height(), 250);
    QTRY_COMPARE(panel.widget.imageLabel()->pixmap(Qt::ReturnByValue).size(), QSize(230, 230));

    changeAll(heron, {"31A2A"});
    QVERIFY(panel.update());
    const QPixmap canvas = panel.widget.imageLabel()->pixmap(Qt::ReturnByValue);
    QCOMPARE(canvas.size(), QSize(240, 240));
    QCOMPARE(pixel(canvas, 5, 5), QColor(Qt::red));
    QCOMPARE(pixel(canvas, 239, 239), QColor(Qt::blue));
    const QImage shot = panel.widget.imageLabel()->grab().toImage();
    // The label centres the canvas.
    const QPoint origin((shot.width() - 240) / 2, (shot.height() - 240) / 2);
    QCOMPARE(shot.pixelColor(origin + QPoint(10, 10)), QColor(Qt::red));
    QCOMPARE(shot.pixelColor(origin + QPoint(230, 230)), QColor(Qt::blue));
}

// DPI and zoom reach the title and are passed on; a language change sets
// the title again.
void TestSetCodeImage::updateEvents()
{
    CatalogueTree wireless("wireless");
    yvControl_SetCodeImage panel(4, &wireless.groups, 0, nullptr);
    QSignalSpy relayed(&panel, &yvControl_SetCodeImage::signal_updateEvent);
    QCOMPARE(panel.titleLabel()->text(), QString("Produce Configuration Code:"));
    QCOMPARE(panel.titleLabel()->font().pointSize(), 14);
    panel.slot_updateEvent(3, 1.5f);
    QCOMPARE(panel.titleLabel()->font().pointSize(), 21);
    panel.slot_updateEvent(1, 120.0f);
    panel.slot_updateEvent(7, 2.0f);
    QCOMPARE(relayed.count(), 3);
    QCOMPARE(relayed.at(2).at(0).toInt(), 7);
    QCOMPARE(panel.titleLabel()->font().pointSize(), 21);

    // The title follows the language (the shipped translations).
    testsupport::TempAppFolder app;
    testsupport::copyApplicationFolder(testsupport::buildAppDir(), app.app());
    yvSVC_loadTranslations(1);
    QTRY_COMPARE(panel.titleLabel()->text(), QString::fromUtf8("生成配置码："));
    yvSVC_loadTranslations(3);
    QTRY_COMPARE(panel.titleLabel()->text(), QString::fromUtf8("Создать код настройки:"));
    yvSVC_loadTranslations(2);
    QTRY_COMPARE(panel.titleLabel()->text(), QString("Produce Configuration Code:"));
}

// The controls demo wires the panel as a page does: an edit in a row draws
// the new code, which reads back as the text of the changed items.
void TestSetCodeImage::demoRowEditsDrawTheCode()
{
    if (!m_readers)
        QSKIP("zbarimg or dmtxread is not installed");
    testsupport::TempAppFolder app;
    testsupport::copyApplicationFolder(testsupport::buildAppDir(), app.app());
    QTemporaryDir dir;
    struct Row
    {
        const char *product;
        const char *subgroup;
        const char *cmd;
        bool dataMatrix;
    };
    const QVector<Row> rows = {
        {"Larkspur L100", "Scan Mode / Trigger Mode", "SCNDUR", true},
        {"Heron H50", nullptr, nullptr, false},
        {"Wireless", nullptr, "UPDL", false},
    };
    for (const Row &row : rows) {
        ControlsDemoWindow window;
        QVERIFY(window.openProduct(row.product));
        yvControl_SetCodeImage *panel = window.codeImage();
        QVERIFY(panel);
        QVERIFY(panel->lastCodes().isEmpty());
        // The first number row of the product (or the one named).
        yvControl_ItemConfiguration *edited = nullptr;
        for (int s = 0; !edited && window.showSubgroup(s); ++s)
            for (auto *r : window.panelWidget()->findChildren<yvControl_ItemConfiguration *>())
                if (r->item()->kind == EDIT_NUM && (!row.cmd || r->item()->cmd == row.cmd) && !edited)
                    edited = r;
        QVERIFY2(edited, row.product);
        _sDeviceConfigItemInfo *item = edited->item();
        const uint32_t value = item->reference().number == item->defaultValue.min ? item->defaultValue.min + 1
                                                                                  : item->defaultValue.min;
        QSignalSpy shown(panel, &yvControl_SetCodeImage::signal_pictureShown);
        edited->setEditNumber(value);
        QVERIFY(item->changed);
        QVERIFY2(shown.wait(20000), row.product);
        const QByteArray expected = generateSetCodeText({item}, window.product().protocolKind());
        QCOMPARE(panel->lastCodes().size(), 1);
        QCOMPARE(panel->lastCodes()[0].text, expected);
        QByteArray read;
        QVERIFY2(testsupport::readBarcodeImage(panel->images()[0].toImage(), row.dataMatrix, dir.path(),
                                               QString::fromLatin1(row.product).remove(' '), &read),
                 read.constData());
        QCOMPARE(read, expected);
        QVERIFY(pictureShown(*panel));
    }
}

QTEST_MAIN(TestSetCodeImage)
#include "test_setcode_image.moc"
