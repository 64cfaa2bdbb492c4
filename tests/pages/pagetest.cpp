/*
 * Builds device values that differ from an item's default, seeds a simulated device with them, and
 * later checks that what was read into an item tree matches what the device keeps. Seeds and
 * comparisons both walk a tree with readplan's currentItem and advance, so they follow one item
 * order. A value goes from otherValue through addStoreSeed into the simulator's options, and comes
 * back through differencesFromStore, which leaves single entries to blockDifference. The remaining
 * helpers drive the editor by clicks and keys, and arrange faults before the action they are meant
 * to disturb. The message filter keeps its state in two file-level variables for the whole
 * process.
 */
#include "pagetest.h"

#include "controls/yvcontrol_itemconfiguration.h"
#include "controls/yvcontrol_switchbutton.h"
#include "controls/yvproductscanwidget_composites.h"
#include "customize/yvproductscanwidget_customizetwo.h"
#include "pages/read_plan.h"
#include "pages/yvproductscanwidget_devicemidconfigs.h"
#include "testsupport.h"

#include <QJsonValue>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdio>

namespace pagetest {

namespace {
QtMessageHandler g_previousHandler = nullptr;
bool g_filtering = false;

// Matches on the message text alone, whatever its type. With no earlier handler to pass on to, the
// text goes to stderr without its type or context.
void filterRaise(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("does not support raise()")) ||
        message.contains(QLatin1String("does not support propagateSizeHints()")))
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
    else
        fprintf(stderr, "%s\n", qPrintable(message));
}
} // namespace

void quietOffscreenNotes()
{
    // Installing twice would hand back filterRaise as its own predecessor, and the first message
    // passed on would then recurse without end. The flag makes repeated calls harmless, so each
    // test can call this.
    if (!g_filtering) {
        g_filtering = true;
        g_previousHandler = qInstallMessageHandler(filterRaise);
    }
}

ConfigItemValue otherValue(const _sDeviceConfigItemInfo &item, int variant)
{
    const ConfigItemValue &def = item.defaultValue;
    ConfigItemValue v;
    v.maxLength = def.maxLength;
    switch (item.kind) {
    case RADIO:
        // There are only two values, so odd variants flip the default and even ones give it back.
        v.on = variant % 2 ? !def.on : def.on;
        break;
    case SELT_TWO_CHAR:
        v.charCode = uint16_t(0x2D30 + variant);
        break;
    case SELT_ONE_CHAR:
        v.charCode = uint16_t(0x30 + variant);
        break;
    case EDIT_NUM: {
        // Counts up from the minimum and steps past the default: min 0, default 1, variant 1 gives
        // 1, which is the default, so 4. If that exceeds a maximum of 3, the number is taken from
        // the top instead: 3 - 1 = 2. A maximum of 0 means no upper limit here.
        uint32_t n = def.min + uint32_t(variant);
        if (n == def.number)
            n += 3;
        if (def.max != 0 && n > def.max)
            n = def.max - uint32_t(variant);
        v.number = n;
        break;
    }
    case EDIT_CHAR: {
        QByteArray text = QByteArray("Tq;\\") + char('0' + variant) + "xyz";
        // Items spread over several ids get a three-character text, "T1z" for variant 1, instead
        // of the longer one with punctuation.
        if (readplan::longTextIds(item.cmd))
            text = QByteArray("T") + char('0' + variant) + "z";
        v.setText(text, std::max<uint32_t>(1, def.maxLength));
        break;
    }
    case SELT: {
        const bool isText = def.valueType == SELT_VALUE_TEXT;
        const auto &list = isText ? def.textList : def.numberList;
        // Finds the default's place in the list, so that the pick can step on from it and wrap:
        // three entries, default at index 2, variant 1 picks index 0. A default that is not in the
        // list counts as index 0. A list with one entry can only give that entry again.
        int current = 0;
        for (int i = 0; i < list.size(); ++i)
            if (isText ? list[i].textValue == def.selectedText : int32_t(list[i].value) == def.selected)
                current = i;
        const int pick = list.isEmpty() ? 0 : (current + variant) % list.size();
        if (isText)
            v.selectedText = list.isEmpty() ? QString() : list[pick].textValue;
        else
            v.selected = list.isEmpty() ? def.selected + variant : int32_t(list[pick].value);
        break;
    }
    default:
        break;
    }
    return v;
}

void addStoreSeed(QJsonObject &seeds, const _sDeviceConfigItemInfo &item, const ConfigItemValue &value)
{
    switch (item.kind) {
    case RADIO:
        seeds.insert(item.cmd, int(value.on));
        break;
    case SELT_TWO_CHAR:
        seeds.insert(item.cmd, int(value.charCode));
        break;
    case EDIT_NUM:
        seeds.insert(item.cmd, double(value.number));
        break;
    case EDIT_CHAR:
        // Each id takes one character code, and every id beyond the text takes 255: "T1z" over
        // five ids gives 84, 49, 122, 255, 255. A text longer than the id list is cut at its end.
        if (const QStringList *ids = readplan::longTextIds(item.cmd)) {
            const QByteArray text = value.textBytes();
            for (int i = 0; i < ids->size(); ++i)
                seeds.insert(ids->at(i), i < text.size() ? int(uint8_t(text[i])) : 255);
        } else {
            // Latin-1 maps each byte to the character of the same code, so bytes above 0x7F keep
            // their value in the JSON string.
            seeds.insert(item.cmd, QString::fromLatin1(value.textBytes()));
        }
        break;
    case SELT:
        if (item.defaultValue.valueType == SELT_VALUE_TEXT)
            seeds.insert(item.cmd, value.selectedText);
        else
            seeds.insert(item.cmd, double(uint32_t(value.selected)));
        break;
    default:
        break;
    }
}

// Items that share a code share one seed, and the last in tree order wins, because insert replaces
// an existing key.
QJsonObject otherDeviceValues(const ConfigItemTree &tree, int variant)
{
    QJsonObject seeds;
    readplan::TreePosition p;
    while (const _sDeviceConfigItemInfo *item = readplan::currentItem(tree, p)) {
        readplan::advance(p);
        addStoreSeed(seeds, *item, otherValue(*item, variant));
    }
    return seeds;
}

// The item's default and device values stay as they are, so a test can still compare against them.
void setNewValue(_sDeviceConfigItemInfo *item, const ConfigItemValue &value)
{
    item->newValue = value;
    item->changed = 1;
}

bool sameValue(const _sDeviceConfigItemInfo &item, const ConfigItemValue &a, const ConfigItemValue &b)
{
    switch (item.kind) {
    case RADIO:
        return a.on == b.on;
    case SELT_TWO_CHAR:
    case SELT_ONE_CHAR:
        return a.charCode == b.charCode;
    case EDIT_NUM:
        return a.number == b.number;
    case EDIT_CHAR:
        return a.textBytes() == b.textBytes();
    case SELT:
        return item.defaultValue.valueType == SELT_VALUE_TEXT ? a.selectedText == b.selectedText
                                                              : a.selected == b.selected;
    default:
        return a.bytes == b.bytes;
    }
}

// Gives the first match in tree order. The pointer leads into the tree, so it must not be used
// after dropGroup has freed the item's group.
_sDeviceConfigItemInfo *itemOf(const ConfigItemTree &tree, const QString &cmd)
{
    readplan::TreePosition p;
    while (_sDeviceConfigItemInfo *item = readplan::currentItem(tree, p)) {
        if (item->cmd == cmd)
            return item;
        readplan::advance(p);
    }
    return nullptr;
}

QVector<_sDeviceConfigItemInfo *> allItems(const ConfigItemTree &tree)
{
    QVector<_sDeviceConfigItemInfo *> out;
    readplan::TreePosition p;
    while (_sDeviceConfigItemInfo *item = readplan::currentItem(tree, p)) {
        out << item;
        readplan::advance(p);
    }
    return out;
}

// The payload travels as hex in both directions, since a program argument cannot carry zero bytes.
// A type outside 0 to 255 or a payload over 65535 bytes makes the script raise, and the result is
// then empty, as for any other failed run.
QByteArray pythonFrame(int type, const QByteArray &payload)
{
    const QString script = QStringLiteral(
        "import binascii,struct,sys\n"
        "p=bytes.fromhex(sys.argv[2]);h=bytes([0x7e,int(sys.argv[1])])+struct.pack('<H',len(p))+p\n"
        "sys.stdout.write((h+struct.pack('<H',binascii.crc_hqx(h,0))+b'\\x7f').hex())\n");
    QByteArray out;
    if (testsupport::runProgram("/usr/bin/python3", {"-c", script, QString::number(type), QString(payload.toHex())},
                                &out) != 0)
        return QByteArray();
    return QByteArray::fromHex(out);
}

void shippedProductRows()
{
    // The columns must be declared before the rows, and each row must stream its values in this
    // order and with these types, since Qt Test checks them against the columns.
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("persona");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("remote");
    QTest::newRow("Larkspur L100, pty") << "larkspur" << "pty" << "text" << 1 << false;
    QTest::newRow("Heron H50, pty") << "heron" << "pty" << "stx" << 2 << false;
    QTest::newRow("Heron H50, HID POS") << "heron" << "pos" << "stx" << 2 << false;
    QTest::newRow("Wireless with a Heron, HID DEV") << "wireless" << "dev" << "dongle" << 4 << true;
}

ShippedProduct openShippedProduct(testsupport::ScannerSim &sim, const QString &id, const QString &family,
                                  const QString &port, const QString &persona, bool remote)
{
    ShippedProduct p;
    // The trees come first because the device's starting values are computed from their items. The
    // remote tree exists only when remote is set.
    p.trees = productTrees(family, remote);
    QJsonObject options{{"values", otherDeviceValues(p.trees.main->groups, 1)}};
    if (remote) {
        options.insert("remote", "stx");
        options.insert("remote_options", QJsonObject{{"values", otherDeviceValues(p.trees.remote->groups, 1)}});
    }
    // The engine is null when the device could not be added or opened, so callers must check it
    // before use.
    p.device = openDevice(sim, id, port, persona, options);
    return p;
}

QByteArray storedLongText(const QJsonObject &store, const QStringList &ids)
{
    QByteArray text;
    for (const QString &id : ids) {
        // A missing id reads as 255 too, so the text ends at the first gap or end mark and
        // whatever follows is ignored.
        const int c = store.value(id).toObject().value("value").toInt(255);
        if (c == 255)
            break;
        text.append(char(c));
    }
    return text;
}

QString blockDifference(const _sDeviceConfigItemInfo &item, const ConfigItemValue &block, const QJsonObject &entry)
{
    const QString kind = entry.value("kind").toString();
    const QJsonValue value = entry.value("value");
    QString mine, theirs;
    if (kind == "text") {
        const QByteArray bytes = QByteArray::fromHex(value.toString().toLatin1());
        // Only the device's text is cut to what the item can hold: with a length of 3, a stored
        // "T1zz" is compared as "T1z". Hex keeps unprintable bytes legible in the message.
        const uint32_t limit = std::min(item.defaultValue.maxLength, ConfigItemValue::kTextCapacity);
        mine = block.textBytes().toHex();
        theirs = bytes.left(int(limit)).toHex();
    } else if (kind == "choice") {
        mine = block.selectedText;
        theirs = value.toString();
    } else {
        const uint32_t n = uint32_t(value.toDouble());
        theirs = QString::number(n);
        switch (item.kind) {
        case RADIO:
            mine = QString::number(block.on);
            // Any non-zero number on the device counts as on, so a stored 2 matches a block that
            // holds 1.
            theirs = QString::number(n != 0 ? 1 : 0);
            break;
        case SELT_TWO_CHAR:
            mine = QString::number(block.charCode);
            break;
        case EDIT_NUM:
            mine = QString::number(block.number);
            break;
        case SELT:
            mine = QString::number(uint32_t(block.selected));
            break;
        default:
            // Kinds without a numeric comparison here report no difference.
            return QString();
        }
    }
    return mine == theirs ? QString() : "item " + mine + ", device " + theirs;
}

// An empty list also results when nothing was compared, for instance when no item has its read
// flag set and everyItem is false.
QStringList differencesFromStore(const ConfigItemTree &tree, const QJsonObject &store, bool everyItem)
{
    QStringList out;
    readplan::TreePosition p;
    while (const _sDeviceConfigItemInfo *item = readplan::currentItem(tree, p)) {
        // Moves on before the checks below, because their continue statements would otherwise meet
        // the same item for ever. The item pointer is already taken.
        readplan::advance(p);
        // Relies on the order of the kind constants: those above SELT are passed over.
        if (item->kind > SELT || (!everyItem && !item->read))
            continue;
        const ConfigItemValue &d = item->deviceValue;
        const QString label = item->name + " (" + item->cmd + ")";
        const QJsonObject entry = store.value(item->cmd).toObject();
        if (entry.isEmpty()) {
            // A long text has no entry under the item's own code, so it is looked for under its
            // ids. An item found in neither place is skipped.
            const QStringList *ids = readplan::longTextIds(item->cmd);
            if (ids && store.contains(ids->first()) && d.textBytes() != storedLongText(store, *ids))
                out << label + ": text " + d.textBytes().toHex() + ", device " + storedLongText(store, *ids).toHex();
            continue;
        }
        const QString difference = blockDifference(*item, d, entry);
        if (!difference.isEmpty())
            out << label + ": " + difference;
    }
    return out;
}

// The controls are looked up straight after the click, without running the event loop. If the page
// holds several min/max controls, the last one is returned.
yvProductScanWidget_MinMaxControl *pickMinMax(yvProductScanWidget_DeviceMidConfigs *editor, const QString &group,
                                              const QString &subgroup)
{
    editor->slot_itemClicked(group, subgroup);
    yvProductScanWidget_MinMaxControl *range = nullptr;
    for (QWidget *w : editor->controls())
        if (auto *c = qobject_cast<yvProductScanWidget_MinMaxControl *>(w))
            range = c;
    return range;
}

void keys(QWidget *field, const QString &text)
{
    // Goes by UTF-16 unit, so a character outside the basic plane arrives as two key events.
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(field, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void typeInto(yvControl_ItemConfiguration *row, const QString &text)
{
    row->lineEdit()->setFocus();
    // With everything selected, the first key replaces the old text. An empty text sends no key
    // and leaves the field's content in place.
    row->lineEdit()->selectAll();
    keys(row->lineEdit(), text);
}

bool clickLoad(yvProductScanWidget_DeviceMidConfigs *editor, int ms)
{
    editor->loadButton()->click();
    // waitFor tests the condition before it waits, so this returns true at once if no load is
    // running after the click. True says that loading is over, not that it succeeded.
    return waitFor([editor] { return !editor->isLoading(); }, ms);
}

// Must be called before the entry it is to make fail. If the first fault is refused, the second is
// not requested.
bool silenceProgrammingEntry(testsupport::ScannerSim &sim, const QString &id)
{
    return sim.fault(id, {{"kind", "silence"}, {"phase", "stx:72243?"}}) &&
           sim.fault(id, {{"kind", "silence"}, {"phase", "stx:RBBBBBB"}});
}

bool switchOcrOnAndComplete(yvProductScanWidget_DeviceMidConfigs *editor)
{
    editor->slot_itemClicked("Data Processing", "OCR");
    auto *ocrPage = editor->controls().isEmpty()
                        ? nullptr
                        : qobject_cast<yvProductScanWidget_CustomizeTwo *>(editor->controls().first());
    // Checked before any button is pressed, so a false result leaves only the page selection
    // changed. True means that both clicks were sent; what they led to is for the caller to check.
    if (!ocrPage || !ocrPage->isBuilt() || ocrPage->rows().isEmpty())
        return false;
    QTest::mouseClick(ocrPage->rows().first()->switchButton(), Qt::LeftButton);
    QTest::mouseClick(editor->completeButton(), Qt::LeftButton);
    return true;
}

} // namespace pagetest
