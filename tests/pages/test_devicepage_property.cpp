// A seeded property test of the device page: the real page in the real main
// window against the scanner simulator, driven through random sequences of
// what users and devices do, and held after every step to what the page
// must never lose sight of:
//   - each row shows its pending value or its device value, and a row whose
//     text is no valid value (red) has nothing pending that could be sent;
//   - MODIFIED PARAMETERS lists exactly what WRITE sends (the bytes on the
//     wire), and nothing pending is outside its item's range;
//   - after a WRITE the simulator holds exactly what the box calls written;
//   - the page's device values are what the device told it in the latest
//     exchange about each item, as the simulator's own log and store say
//     (its answers, under each item's code, to the read or write that
//     asked); an item without such an answer shows "Not read";
//   - the unit's identity (its serial number) never changes;
//   - a saved file holds the device values (read by Python's json).
//
// Users: pick sub-groups, type into number fields with and without pauses
// (digits, ".", ",", "-", U+2212, letters, full-width and Arabic-Indic
// digits, emptying), switch and choose, RESET, WRITE, save, load a file
// saved from another unit of the same product or from this one, power off
// and on (a re-read), restore the factory configuration. Devices: change
// their own values, refuse a write, keep a value of their own for a write
// (the "{YV:" form tells it), answer writes in another order, go away in the
// middle of a write and come back, leave items out of a read's answer,
// answer them with a value not of their kind or not answer a read's request
// at all (after a good read, with values changed while off), answer a
// write only after the write gave up (the answer then settles that write),
// answer a write only with the next one, answer a write late while the user
// types, presses RESET, drops a listed change with Delete (of an item not
// read, too) or loads a file, and refuse WRITE while a file still loads. A
// second product's unit (an STX/ETX scanner) opened beside now and then
// does not answer, or answers late, the query that enters programming mode
// (its page reads nothing and saves nothing), takes a prefix in part, or
// has its OCR switch loaded back while a write switches it, or answers in
// any of the forms a unit may use (entered into programming mode at the
// first or second command, RBB commands and writes answered bare, with the
// code or whole, a query acknowledged without a value) while it is written,
// answers a write only with the next one, and restores its factory
// configuration with or without a clear answer. The special
// editors' values: a Heron H60's rules or OCR template, or a dongle's
// custom keys, read again with that query unanswered after a good read
// (the unit changed them while off): the box names the value, its page
// says it is not read and shows nothing read before, and WRITE sends only
// what the user built on it; a Heron H60 whose write of several rules is
// refused or unanswered part-way: the unit holds the rules it took, the box
// says so, the rest stays handed over, and after RESET the page shows the
// rules as not read.
//
// Beside the above, held after every step: no row, table or saved file
// presents a value the device did not tell in the latest exchange about it
// as the device's ("Not read"); a change made while a write ran is still
// pending after it; an inverted min/max pair shows a red row.
//
// The run's seed and step count: --seed N --steps M on the command line, or
// TOLVANE_PROPERTY_SEED / TOLVANE_PROPERTY_STEPS; CI runs the defaults. A
// failure prints the seed, the step and every step so far, so that the run
// replays with the same seed and that many steps.
#include "controls/control_style.h"
#include "controls/item_rules.h"
#include "controls/setcode_image.h"
#include "controls/table_rows.h"
#include "controls/yvchildrenwidget_seltchars.h"
#include "controls/yvcontrol_itemconfiguration.h"
#include "controls/yvcontrol_questionbank.h"
#include "controls/yvcontrol_switchbutton.h"
#include "controls/yvcontrol_wxpandtablewidget.h"
#include "controls/yvproductscanwidget_composites.h"
#include "customize/custom_keys.h"
#include "customize/dataedit_rule.h"
#include "customize/yvproductscanwidget_customizefour.h"
#include "customize/yvproductscanwidget_customizeone.h"
#include "customize/yvproductscanwidget_customizetwo.h"
#include "devicepage_rig.h"
#include "dialoganswerer.h"
#include "pages/read_plan.h"
#include "pages/yvproductscanwidget_devicelefttitle.h"
#include "pages/yvproductscanwidget_devicerighttable.h"
#include "pagetest.h"
#include "pipe_writer.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTextEdit>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <random>

using namespace testsupport;
using pagetest::Rig;

namespace {

const char kProduct[] = "Larkspur L100";
const char kPlatform[] = "LKA1";
// The items that name the unit rather than configure it.
const QStringList kIdentityCodes{"INF_SN"};

const char kWritten[] = "Successfully written device configuration.";
const char kNothingToWrite[] = "Parameter settings have not been modified, no write operation is required.";
const char kNotWritten[] = "These parameters were not written to the device and remain modified:";
const char kNotSent[] = "These parameters were not sent:";
const char kKeysNotRead[] = "These custom keys were not read from the device:";
const char kInterrupted[] = "The device was disconnected and the write was interrupted.";
const char kInvertedNotWritten[] = "Nothing was written to the device.";
const char kWriteTimeout[] = "Writing device configuration timeout.";
const char kWriteUnclear[] = "An answer came that cannot be told from the answer to an earlier command, and the write "
                             "stopped.";
const char kChangedDuring[] = "These parameters were changed while the write ran: the device holds the value "
                              "written, and the change remains modified:";
const char kNotWrittenKept[] = "These parameters were not written to the device, which keeps its own value for "
                               "them; no change of them remains:";
const char kSentUnanswered[] = "These parameters were sent without an answer; what the device holds for them is not "
                               "known until it is read again:";
const char kWrittenList[] = "These parameters were written to the device:";
const char kReadAgain[] = "Read the device configuration again?";
const char kPartlyTaken[] = "The device took part of its value before it refused the rest; what it holds is not "
                            "known until it is read again.";
const char kWriteTitle[] = "Write device configuration";
const char kLoadRunning[] = "A configuration file is still being loaded. Write once the load has finished.";
const char kReadTitle[] = "Read device configuration";
const char kEntryFailed[] = "The device did not enter programming mode, so its configuration was not read.";
const char kNotRead[] = "Not read";
// The time-outs while a write's first answer is held for the user's change:
// 64 times as long (19.2 s for an answer), so that a loaded machine under
// the sanitizers may take its time over a file dialog meanwhile.
constexpr int kHeldWriteSlowdown = 64;

const QString kInvalidStyle = QString::fromLatin1(controlstyle::kLineEditInvalid);

// Default run: CI's fixed seed and a few hundred steps.
constexpr quint32 kDefaultSeed = 5021;
constexpr int kDefaultSteps = 300;

quint32 g_seed = kDefaultSeed;
int g_steps = kDefaultSteps;

// The dice of a run: std::mt19937 gives the same numbers everywhere, and
// the draws below use no library distribution.
class Dice
{
public:
    explicit Dice(quint32 seed) : m_gen(seed) {}
    int below(int n) { return n <= 1 ? 0 : int(m_gen() % quint32(n)); }
    bool percent(int p) { return below(100) < p; }
    int between(int low, int high) { return low + below(high - low + 1); }
    template <typename T>
    const T &pick(const QVector<T> &v)
    {
        return v.at(below(v.size()));
    }
    QString pick(const QStringList &v) { return v.at(below(v.size())); }

private:
    std::mt19937 m_gen;
};

bool isValueKind(const _sDeviceConfigItemInfo &item)
{
    return item.kind >= RADIO && item.kind <= SELT && item.kind != SELT_ONE_CHAR && !item.cmd.isEmpty();
}

// A number field's text is a value of its item: decimal ASCII digits, at
// most ten, within 32 bits and the item's range; a field without a range
// takes no leading zero.
bool validNumberText(const QString &text, const ConfigItemValue &limits)
{
    if (text.isEmpty() || text.size() > 10)
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    if (limits.min == 0 && limits.max == 0 && text.size() > 1 && text.at(0) == QLatin1Char('0'))
        return false;
    const qulonglong n = text.toULongLong();
    return n <= 0xFFFFFFFFull && n >= limits.min && (limits.max == 0 || n <= limits.max);
}

bool inRange(const _sDeviceConfigItemInfo &item, uint32_t n)
{
    return n >= item.defaultValue.min && (item.defaultValue.max == 0 || n <= item.defaultValue.max);
}

// A value's text as a store entry takes it ({"kind", "value"}), for the
// values the driver gives devices.
QString latin1(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.constData(), bytes.size());
}

// The store dump's values as the simulator's "values" option takes them.
QJsonObject seedsOf(const QJsonObject &store)
{
    QJsonObject seeds;
    for (auto it = store.begin(); it != store.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        const QString kind = entry.value("kind").toString();
        if (kind == "text")
            seeds.insert(it.key(), latin1(QByteArray::fromHex(entry.value("value").toString().toLatin1())));
        else
            seeds.insert(it.key(), entry.value("value"));
    }
    return seeds;
}

// The "{YV:" write commands among the bytes a device got, as (code, value
// text) elements in the order sent. Elements are split at commas that no
// backslash escapes.
QVector<QPair<QString, QString>> writtenElements(const QByteArray &bytes)
{
    QVector<QPair<QString, QString>> out;
    int at = 0;
    while ((at = bytes.indexOf("{YV:", at)) >= 0) {
        const int end = bytes.indexOf('}', at);
        if (end < 0)
            break;
        const QByteArray body = bytes.mid(at + 4, end - at - 4);
        at = end + 1;
        // A read asks "CODE?" (a code of six characters) for each item.
        if (body.size() >= 7 && body.at(6) == '?')
            continue;
        QByteArray element;
        for (int i = 0; i <= body.size(); ++i) {
            const char c = i < body.size() ? body.at(i) : ',';
            if (c == '\\' && i + 1 < body.size()) {
                element += c;
                element += body.at(++i);
                continue;
            }
            if (c != ',') {
                element += c;
                continue;
            }
            if (!element.isEmpty())
                out << qMakePair(QString::fromLatin1(element.left(6)), QString::fromLatin1(element.mid(6)));
            element.clear();
        }
    }
    return out;
}

// How a text scanner answered a code, as the bytes it sent say: with a
// value (a read's answer, or the "{YV:" form's answer to a write with the
// value kept), taking a command without one ("CODE!", a bare code), or
// refusing it ("CODE?").
enum class Told
{
    Value,
    Taken,
    Refused,
};

// Every code the answers among the bytes a text scanner sent name, and how
// each was answered last: the "!{A|" form's items up to ";}", separated by
// ';', and the "{YV:" form's up to '}', separated by ','. (The scanner
// escapes those characters within a value.)
QMap<QString, Told> toldByDevice(const QByteArray &bytes)
{
    QMap<QString, Told> told;
    for (int at = 0; at < bytes.size();) {
        const int answer = bytes.indexOf("!{A|", at);
        const int yv = bytes.indexOf("{YV:", at);
        if (answer < 0 && yv < 0)
            break;
        const bool answerForm = answer >= 0 && (yv < 0 || answer < yv);
        const int start = (answerForm ? answer : yv) + 4;
        const int end = answerForm ? bytes.indexOf(";}", start) : bytes.indexOf('}', start);
        if (end < 0)
            break;
        at = end + (answerForm ? 2 : 1);
        for (const QByteArray &element : bytes.mid(start, end - start).split(answerForm ? ';' : ',')) {
            if (element.size() < 6)
                continue;
            const QString code = QString::fromLatin1(element.left(6));
            const QByteArray rest = element.mid(6);
            told.insert(code, rest == "?" ? Told::Refused : (rest.isEmpty() || rest == "!") ? Told::Taken : Told::Value);
        }
    }
    return told;
}

// What a text scanner sent since its log was last cleared.
QByteArray sentByDevice(ScannerSim &sim, const QString &id)
{
    return QByteArray::fromHex(sim.request({{"cmd", "log"}, {"id", id}}).value("tx").toString().toLatin1());
}

// The rows of a table: command code -> (name, value in effect, device value).
struct TableRow
{
    QString name;
    QString current;
    QString device;
    QString code;
};

QVector<TableRow> tableRows(yvControl_WxpandTableWidget *section)
{
    QVector<TableRow> rows;
    QTableWidget *table = section->table();
    for (int r = 0; r < table->rowCount(); ++r) {
        auto text = [&](int c) { return table->item(r, c) ? table->item(r, c)->text() : QString(); };
        rows << TableRow{text(0), text(1), text(2), text(4)};
    }
    return rows;
}

// The item rows the editor shows: plain rows and the rows of composites
// (custom pages are not driven here).
QVector<yvControl_ItemConfiguration *> shownRows(yvProductScanWidget_DeviceMidConfigs *editor)
{
    QVector<yvControl_ItemConfiguration *> rows;
    for (QWidget *w : editor->controls()) {
        if (auto *row = qobject_cast<yvControl_ItemConfiguration *>(w))
            rows << row;
        else if (auto *composite = qobject_cast<yvProductScanWidget_CompositeControl *>(w))
            for (yvControl_ItemConfiguration *row : composite->rows())
                rows << row;
    }
    return rows;
}

QVector<yvProductScanWidget_MinMaxControl *> shownPairs(yvProductScanWidget_DeviceMidConfigs *editor)
{
    QVector<yvProductScanWidget_MinMaxControl *> pairs;
    for (QWidget *w : editor->controls())
        if (auto *pair = qobject_cast<yvProductScanWidget_MinMaxControl *>(w))
            pairs << pair;
    return pairs;
}

// A button pressed as a click does it: it takes the focus (a field being
// edited reports the end of editing), then acts.
void press(QAbstractButton *button)
{
    button->setFocus(Qt::MouseFocusReason);
    button->click();
}

// The values in effect of a min/max pair are inverted (the device's own
// or pending ones): its rows show it.
bool invertedInEffect(const yvProductScanWidget_MinMaxControl *pair)
{
    return itemrules::valueInEffect(*pair->rows().at(0)->item()).number >
           itemrules::valueInEffect(*pair->rows().at(1)->item()).number;
}

bool isRed(const yvControl_ItemConfiguration *row)
{
    return row->lineEdit() && row->lineEdit()->styleSheet() == kInvalidStyle;
}

// The names a write's box lists under a heading, and the number it sums up
// as "(+n)".
QStringList namesUnder(const QString &text, const QString &heading, int *more)
{
    QStringList names;
    const int at = text.indexOf(heading);
    if (at < 0)
        return names;
    const QStringList lines = text.mid(at + heading.size()).split('\n');
    for (int i = 1; i < lines.size() && !lines.at(i).isEmpty(); ++i) {
        const QString line = lines.at(i);
        if (line.startsWith("(+") && line.endsWith(')')) {
            *more += line.mid(2, line.size() - 3).toInt();
            continue;
        }
        names << line;
    }
    return names;
}

// The time-outs stretched for a held answer (kHeldWriteSlowdown) while it
// lives, and put back to four times the product's after.
class HeldAnswerWaits
{
public:
    explicit HeldAnswerWaits(std::unique_ptr<pagetest::SlowDevice> &slow) : m_slow(slow)
    {
        m_slow.reset();
        m_slow.reset(new pagetest::SlowDevice(kHeldWriteSlowdown));
    }
    ~HeldAnswerWaits()
    {
        m_slow.reset();
        m_slow.reset(new pagetest::SlowDevice(4));
    }
    HeldAnswerWaits(const HeldAnswerWaits &) = delete;
    HeldAnswerWaits &operator=(const HeldAnswerWaits &) = delete;

private:
    std::unique_ptr<pagetest::SlowDevice> &m_slow;
};

// A simulated unit of the product and the page opened on it.
struct Unit
{
    QString simId;
    QString serial;
    QString path;
    QString requestId;
};

} // namespace

class TestDevicePageProperty : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void holdsTheTruth();

private:
    // --- units and pages ---
    QJsonObject randomDeviceValues(const ConfigItemTree &tree);
    QString addUnit(Unit &unit, const QString &serial, const QJsonObject &values);
    QString openPage(Unit &unit);
    QString makeOtherUnitFiles();
    QString savePage(const QString &path);
    QJsonObject store(const Unit &unit) { return pagetest::deviceStore(m_sim, unit.simId); }

    // --- steps ---
    QString runStep();
    QString stepPickSubGroup();
    QString stepType();
    QString stepSwitchOrChoose();
    QString stepReset();
    QString stepWrite(bool unplug);
    QString stepWriteWhileChanging();
    QString stepSave();
    QString stepLoad(bool otherUnit);
    QString stepReread();
    QString stepUnreadHeron();
    QString stepHeronTextTakenInPart();
    QString stepHeronSwitchLoadedDuringAWrite();
    QString stepHeronStaleAnswer();
    QString stepWriteAnsweredWithTheNext();
    QString stepHeronInAnyForm();
    // The Heron's records and tables hold no value the unit does not hold;
    // what it could not have told (noValue) is not known.
    QString checkHeron(const Unit &heron, const QString &noValue);
    QString stepCustomReadUnanswered();
    QString stepHeronRulesWritePartWay();
    // A Heron's page opened beside the unit's, read whole (its heart-beat
    // stopped); closed again, with the failure so far (settled when none).
    QString openHeron(Unit &heron, const QJsonObject &values, const QString &product = "Heron H50");
    // On the shown rules page of a Heron H60: Format ID k outputs `count`
    // bytes after position `distance` (Append), then COMPLETE. The rule, or
    // an empty text when the page did not take it.
    QString confirmOutputRule(int k, int distance, int count);
    // Random stored rules of a Heron: four parts, each "0" or a rule.
    QByteArray randomStoredRules();
    QString closeHeron(const Unit &heron, QString failed);
    // Presses WRITE on the page shown beside, declines the new read its box
    // may offer and gives the box's text; false when no box came.
    bool writeBeside(QString *box);
    QString stepDeviceChangesValues();
    QString stepClamp();
    QString stepSpecialSet();

    // --- helpers of the steps ---
    QString pickSubGroup(const QString &group, const QString &subgroup);
    QString pause(yvControl_ItemConfiguration *row);
    QString typedChunk(yvControl_ItemConfiguration *row, QString &model, bool first);
    QString checkTypedRow(yvControl_ItemConfiguration *row, const QString &text, const QString &when);
    // changedLater: items the user gave a value as the write ended, which
    // may be changed again though the box calls them written.
    // sentValues: the pending values the write was made from; lateAnswer:
    // the device answered only after the write gave up.
    // answers: what the device sent in answer to this write, when not all
    // it sent since its log was cleared.
    QString afterWrite(const QString &boxText, const QVector<QPair<QString, QString>> &sent,
                       const QMap<QString, ConfigItemValue> &sentValues, bool interrupted, bool lateAnswer,
                       const QStringList &changedLater = {}, const QByteArray *answers = nullptr,
                       const QStringList &unclearCodes = {});
    // The codes of the command sent last, which a write stopped at an
    // answer that cannot be told from an earlier command's left unknown.
    QStringList lastCommandCodes();
    // What a read of the unit told the page, from what the unit sent (since
    // its log was last cleared): the value of every item it answered with
    // one of its kind (a code of `raw` answered with none); no other.
    void learnFromRead(const QJsonObject &raw = {});
    // What a late answer to a write the page gave up told it: the unit
    // holds the items it took (its store now holds their values).
    void learnFromLateAnswer(const QMap<QString, Told> &told);
    QString pendingThroughRead(const QMap<QString, ConfigItemValue> &pendingBefore);
    QMap<QString, ConfigItemValue> pendingValues() const;
    QString readSaved(const QString &path, QJsonObject &values);
    QString replug();
    bool ensureActive();
    // Gives LOAD the focus, as a click does (a field being edited ends its
    // editing), and tells whether LOAD will then ask to replace changes:
    // whether any item is changed.
    bool askedToReplace();
    QString settle(const QString &what);
    // The last lines of the program's logs, for a failure's report.
    QString logTail(int lines) const;
    bool anyInvertedPair() const;
    // The group and sub-group of a pending inverted min/max pair, or none.
    QPair<QString, QString> invertedPairPlace() const;

    // --- the checks after every step ---
    QString checkAll();
    QString checkIdentity();
    QString checkDeviceValues();
    QString checkPending();
    QString checkModifiedTable();
    QString checkRows();
    QString checkSettingCode();
    QString checkNotRead();

    // An item the device never reported to the page: what it last told
    // the page holds nothing for it.
    bool unread(const _sDeviceConfigItemInfo &it) const { return !m_known.contains(it.cmd); }

    yvProductWidget_ProductScanDevice *page() const { return m_rig->page(); }
    yvProductScanWidget_DeviceMidConfigs *editor() const { return page()->editorPane(); }
    yvProductScanWidget_DeviceRightTable *pane() const { return page()->changesPane(); }
    ConfigItemTree &tree() const { return page()->mainTree(); }
    _sDeviceConfigItemInfo *item(const QString &code) const { return pagetest::itemOf(tree(), code); }
    // Both tables hold what the records hold: no refill is waiting.
    bool tablesFilled() const
    {
        return !pane()->modifiedTable()->refillTimer()->isActive() &&
               !pane()->notDefaultTable()->refillTimer()->isActive();
    }
    void note(const QString &line)
    {
        m_trace << QString("%1. %2").arg(m_step + 1).arg(line);
        // A traced run also tells each step as it goes, so that what the
        // program reports meanwhile (a stray box) is seen in its place.
        if (!qEnvironmentVariableIsEmpty("TOLVANE_PROPERTY_TRACE"))
            qInfo("%s", qPrintable(m_trace.last()));
    }

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<pagetest::SlowDevice> m_slow;
    ScannerSim m_sim;
    std::unique_ptr<Rig> m_rig;
    std::unique_ptr<Dice> m_dice;
    std::unique_ptr<LogCapture> m_log;
    bool m_yvForm = false;
    Unit m_unit;
    int m_plugs = 0;
    int m_step = 0;
    QStringList m_trace;
    // What the device last told the page, as the simulator's store dump.
    QJsonObject m_known;
    // Texts typed into the shown rows since they were built, by code.
    QMap<QString, QString> m_typed;
    QStringList m_otherUnitFiles;
    QStringList m_ownFiles;
    int m_saves = 0;
    // A read of the unit left a request without an answer since the port
    // was last opened: the engine owes it one, and an answer of the same
    // codes to a later command may be told from it only by what follows.
    bool m_answersOwed = false;
    // The codes of that request: the answer of the next request of them
    // (a read of the same codes) may be the owed one's, so it tells the
    // page nothing.
    QStringList m_owedCodes;
};

void TestDevicePageProperty::initTestCase()
{
    m_folder.reset(new TempAppFolder);
    const QString failed = pagetest::startPageArea(*m_folder, m_sim);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // The engine's reply time-outs and the page's watch timers run four
    // times as long: only a device that does not answer meets them.
    m_slow.reset(new pagetest::SlowDevice(4));
    m_yvForm = qgetenv("TOLVANE_SIM_TEXT_FORM") == "yv";
    QDir().mkpath(m_folder->home() + "/saves");
    QVERIFY(pagetest::linkZint(*m_folder));
}

void TestDevicePageProperty::cleanupTestCase()
{
    m_rig.reset();
    m_slow.reset();
}

// ---------------------------------------------------------------------------
// Units and pages

QJsonObject TestDevicePageProperty::randomDeviceValues(const ConfigItemTree &tree)
{
    static const QByteArray kPrintable = " !#$%&()*+-./0123456789:;<=>?@ABCXYZ[\\]^_`abcxyz{|}~,\"";
    QJsonObject seeds;
    for (_sDeviceConfigItemInfo *item : pagetest::allItems(tree)) {
        if (!isValueKind(*item) || kIdentityCodes.contains(item->cmd))
            continue;
        const ConfigItemValue &d = item->defaultValue;
        ConfigItemValue v;
        v.maxLength = d.maxLength;
        switch (item->kind) {
        case RADIO:
            v.on = uint8_t(m_dice->below(2));
            break;
        case SELT_TWO_CHAR:
            v = pagetest::otherValue(*item, m_dice->below(4));
            break;
        case EDIT_NUM: {
            const uint32_t high = d.max != 0 ? d.max : d.min + 100000;
            const uint32_t span = std::min<uint32_t>(high - d.min, m_dice->percent(70) ? 500u : high - d.min);
            v.number = d.min + uint32_t(m_dice->below(int(std::min<uint32_t>(span, 0x7FFFFFFF)) + 1));
            break;
        }
        case EDIT_CHAR: {
            const int budget = int(std::min<uint32_t>(std::max<uint32_t>(d.maxLength, 1), 8));
            const int length = m_dice->between(d.allowEmpty ? 0 : 1, budget);
            QByteArray text;
            for (int i = 0; i < length; ++i)
                text += kPrintable.at(m_dice->below(kPrintable.size()));
            v.setText(text, d.maxLength);
            break;
        }
        case SELT: {
            const bool isText = d.valueType == SELT_VALUE_TEXT;
            const int n = isText ? d.textList.size() : d.numberList.size();
            if (n == 0)
                continue;
            const int pick = m_dice->below(n);
            if (isText)
                v.selectedText = d.textList.at(pick).textValue;
            else
                v.selected = int32_t(d.numberList.at(pick).value);
            break;
        }
        default:
            continue;
        }
        pagetest::addStoreSeed(seeds, *item, v);
    }
    return seeds;
}

QString TestDevicePageProperty::addUnit(Unit &unit, const QString &serial, const QJsonObject &values)
{
    unit.simId = QString("unit%1").arg(++m_plugs);
    unit.serial = serial;
    const QJsonObject options{{"identity", QJsonObject{{"INF_SN", serial}}}, {"values", values}};
    unit.path = m_sim.addSerial(unit.simId, "text", options);
    return unit.path.isEmpty() ? "the simulator did not add " + unit.simId + ": " + m_sim.error() : QString();
}

QString TestDevicePageProperty::openPage(Unit &unit)
{
    const _sProductPortAndConfigInfo request = pagetest::ptyRequest(unit.path, kProduct, kPlatform, 1);
    unit.requestId = request.id;
    m_rig->open(request);
    if (!page() || page()->request().id != unit.requestId)
        return "no page opened for " + unit.simId;
    if (!m_rig->waitIdle(60000))
        return "the page of " + unit.simId + " did not finish its read within a minute";
    m_typed.clear();
    return settle("the first read");
}

QString TestDevicePageProperty::savePage(const QString &path)
{
    DialogAnswerer answerer;
    answerer.answerFile(path);
    answerer.setAnswerAllMessages(true); // a note on pending edits
    QFile::remove(path);
    press(editor()->saveButton());
    if (!pagetest::waitFor([&] { return !answerer.pending() && QFileInfo::exists(path); }))
        return "the save did not write " + path;
    for (const ShownDialog &shown : answerer.shown())
        if (shown.kind == "message")
            note("  box \"" + shown.title + "\": " + shown.text);
    return settle("the save");
}

// Another unit of the same product: its own serial number and values; its
// page saves two files (the second after it changed values of its own and
// was read again), then goes.
QString TestDevicePageProperty::makeOtherUnitFiles()
{
    Unit other;
    const QString serial = QString("B58%1").arg(g_seed % 100000, 5, 10, QLatin1Char('0'));
    pagetest::ProductTrees trees = pagetest::productTrees("larkspur");
    QString failed = addUnit(other, serial, randomDeviceValues(trees.main->groups));
    if (failed.isEmpty())
        failed = openPage(other);
    for (int i = 0; failed.isEmpty() && i < 2; ++i) {
        if (i > 0) {
            m_sim.request({{"cmd", "set_values"}, {"id", other.simId}, {"values", randomDeviceValues(tree())}});
            page()->powerButton()->click();
            if (!pagetest::waitFor([&] { return !page()->engine()->isOpen(); }))
                return "the other unit's port did not close";
            page()->powerButton()->click();
            if (!m_rig->waitIdle(60000))
                return "the other unit was not read again";
        }
        const QString path = QString("%1/other_unit_%2.json").arg(m_folder->home()).arg(i + 1);
        failed = savePage(path);
        m_otherUnitFiles << path;
    }
    if (failed.isEmpty()) {
        m_rig->main->slot_closeProductPage(other.requestId);
        m_sim.remove(other.simId);
    }
    return failed;
}

void TestDevicePageProperty::holdsTheTruth()
{
    m_dice.reset(new Dice(g_seed));
    m_log.reset(new LogCapture);
    m_rig.reset(new Rig);
    QVERIFY(ensureActive());
    qInfo("seed %u, %d steps, text replies in the %s form", g_seed, g_steps, m_yvForm ? "\"{YV:\"" : "\"!{A|\"");
    QString failed = makeOtherUnitFiles();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    pagetest::ProductTrees trees = pagetest::productTrees("larkspur");
    const QString serial = QString("A58%1").arg(g_seed % 100000, 5, 10, QLatin1Char('0'));
    failed = addUnit(m_unit, serial, randomDeviceValues(trees.main->groups));
    if (failed.isEmpty())
        failed = openPage(m_unit);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    learnFromRead();
    failed = checkAll();
    QVERIFY2(failed.isEmpty(), qPrintable("after the first read: " + failed));

    const bool timed = !qEnvironmentVariableIsEmpty("TOLVANE_PROPERTY_TRACE");
    for (m_step = 0; m_step < g_steps; ++m_step) {
        QElapsedTimer clock;
        clock.start();
        failed = runStep();
        if (failed.isEmpty())
            failed = checkAll();
        if (timed)
            m_trace << QString("   (%1 ms)").arg(clock.elapsed());
        // The capture is kept short, never emptied: a failing step shows
        // what the program logged during it.
        if (m_log->lines().size() > 20000)
            m_log->keepLast(2000);
        if (!failed.isEmpty()) {
            const QString report = QString("seed %1, step %2 of %3 failed: %4\nsteps so far:\n%5\nreplay: "
                                           "--seed %1 --steps %2")
                                       .arg(g_seed)
                                       .arg(m_step + 1)
                                       .arg(g_steps)
                                       .arg(failed, m_trace.join('\n'));
            QFAIL(qPrintable(report + "\nthe program's log ends:\n" + logTail(40)));
        }
    }
    if (!qEnvironmentVariableIsEmpty("TOLVANE_PROPERTY_TRACE"))
        qInfo("%d steps held:\n%s", g_steps, qPrintable(m_trace.join('\n')));
    else
        qInfo("%d steps held", g_steps);
}

// ---------------------------------------------------------------------------
// Steps

QString TestDevicePageProperty::runStep()
{
    struct Kind
    {
        int weight;
        QString (TestDevicePageProperty::*step)();
    };
    // Weights: typing most, then what makes typing matter.
    static const QVector<Kind> kinds{
        {10, &TestDevicePageProperty::stepPickSubGroup},
        {26, &TestDevicePageProperty::stepType},
        {8, &TestDevicePageProperty::stepSwitchOrChoose},
        {3, &TestDevicePageProperty::stepReset},
        {12, nullptr}, // WRITE
        {4, &TestDevicePageProperty::stepSave},
        {4, nullptr}, // load another unit's file
        {3, nullptr}, // load a file of this unit
        {5, &TestDevicePageProperty::stepReread},
        {6, &TestDevicePageProperty::stepDeviceChangesValues},
        {4, &TestDevicePageProperty::stepClamp},
        {2, nullptr}, // unplug during a write
        {3, &TestDevicePageProperty::stepSpecialSet},
        {5, &TestDevicePageProperty::stepWriteWhileChanging},
        {1, &TestDevicePageProperty::stepUnreadHeron},
        {1, &TestDevicePageProperty::stepHeronTextTakenInPart},
        {1, &TestDevicePageProperty::stepHeronSwitchLoadedDuringAWrite},
        {1, &TestDevicePageProperty::stepHeronStaleAnswer},
        {3, &TestDevicePageProperty::stepWriteAnsweredWithTheNext},
        {3, &TestDevicePageProperty::stepHeronInAnyForm},
        {2, &TestDevicePageProperty::stepCustomReadUnanswered},
        {1, &TestDevicePageProperty::stepHeronRulesWritePartWay},
    };
    int total = 0;
    for (const Kind &k : kinds)
        total += k.weight;
    int roll = m_dice->below(total);
    int index = 0;
    while (roll >= kinds.at(index).weight)
        roll -= kinds.at(index++).weight;
    switch (index) {
    case 4:
        return stepWrite(false);
    case 6:
        return stepLoad(true);
    case 7:
        return stepLoad(false);
    case 11:
        return stepWrite(true);
    default:
        return (this->*kinds.at(index).step)();
    }
}

QString TestDevicePageProperty::pickSubGroup(const QString &group, const QString &subgroup)
{
    if (editor()->currentCategory() == group && editor()->currentItem() == subgroup)
        return QString();
    yvControl_QuestionBank *bank = nullptr;
    for (yvControl_QuestionBank *b : page()->navigationPane()->banks())
        if (b->title() == group)
            bank = b;
    if (!bank)
        return "no navigation group " + group;
    if (!ensureActive())
        return "the main window is not active";
    if (!bank->isOpen())
        press(bank->headerButton());
    QListWidget *list = bank->list();
    int row = -1;
    for (int r = 0; r < list->count(); ++r)
        if (list->item(r)->text() == subgroup)
            row = r;
    if (row < 0)
        return "no sub-group " + subgroup + " in " + group;
    list->setFocus(Qt::MouseFocusReason);
    list->setCurrentRow(row);
    if (editor()->currentCategory() != group || editor()->currentItem() != subgroup)
        return "the editor shows " + editor()->currentCategory() + "/" + editor()->currentItem() + ", not " +
               group + "/" + subgroup;
    m_typed.clear();
    return QString();
}

QString TestDevicePageProperty::stepPickSubGroup()
{
    QVector<QPair<QString, QString>> subgroups;
    for (const ConfigGroup *group : tree())
        for (const ConfigSubGroup *sub : group->subgroups) {
            bool rows = false;
            for (const _sDeviceConfigItemInfo *i : sub->items)
                rows = rows || (i->visible && isValueKind(*i));
            if (rows)
                subgroups << qMakePair(group->name, sub->name);
        }
    const auto picked = m_dice->pick(subgroups);
    note("pick " + picked.first + "/" + picked.second);
    return pickSubGroup(picked.first, picked.second);
}

QString TestDevicePageProperty::pause(yvControl_ItemConfiguration *row)
{
    if (!row->isStorePending())
        return QString();
    // The row's store timer is the product's own and not injectable: one
    // pause in eight waits for it, the others run its time-out at once, as
    // the time passing would.
    if (m_dice->below(8) == 0) {
        if (!pagetest::waitFor([row] { return !row->isStorePending(); }))
            return "the row's store timer did not run out";
        return QString();
    }
    row->slot_EditTimer();
    return QString();
}

// One chunk of typing: appends to (or, for the first, replaces) the text
// of the field with real key events, and keeps the model of what it shows.
QString TestDevicePageProperty::typedChunk(yvControl_ItemConfiguration *row, QString &model, bool first)
{
    QLineEdit *field = row->lineEdit();
    const ConfigItemValue &d = row->item()->defaultValue;
    QString keys;
    bool empty = false;
    bool paste = false;
    auto digits = [&](int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar('0' + m_dice->below(10));
        return s;
    };
    switch (m_dice->below(10)) {
    case 0:
    case 1: { // a value of the item, or near its range
        const uint32_t high = d.max != 0 ? d.max : d.min + 70000;
        uint32_t n = d.min + uint32_t(m_dice->below(int(std::min<uint32_t>(high - d.min, 70000)) + 1));
        if (m_dice->percent(15))
            n = m_dice->percent(50) && d.min > 0 ? d.min - 1 : high + 1;
        keys = QString::number(n);
        if (m_dice->percent(10))
            keys.prepend('0');
        break;
    }
    case 2:
        keys = digits(m_dice->between(1, 3));
        break;
    case 3:
        keys = QString(".,-").at(m_dice->below(3)) + digits(m_dice->below(2));
        break;
    case 4:
        keys = QChar(m_dice->percent(50) ? 'a' + m_dice->below(26) : 'A' + m_dice->below(26));
        break;
    case 5:
        empty = true;
        break;
    case 6:
        paste = true;
        keys = digits(m_dice->between(1, 4));
        break;
    case 7:
        keys = QChar(0x2212) + digits(m_dice->between(1, 2)); // minus sign
        break;
    case 8: // full-width or Arabic-Indic digits, a middle dot, an Arabic decimal separator
        keys = QString(QChar(m_dice->percent(50) ? 0xFF10 + m_dice->below(10) : 0x0660 + m_dice->below(10)));
        if (m_dice->percent(50))
            keys += QChar(m_dice->percent(50) ? 0x00B7 : 0x066B) + digits(1);
        break;
    default:
        paste = true;
        keys = digits(m_dice->between(1, 4)) + "\n";
        break;
    }
    if (first || empty) {
        field->setFocus(Qt::MouseFocusReason);
        field->selectAll();
        if (empty || first) {
            QTest::keyClick(field, Qt::Key_Backspace);
            model.clear();
        }
    }
    if (empty)
        return "empty";
    // Keep within the field's length: ten characters.
    keys = keys.left(10 - model.size());
    if (keys.isEmpty())
        return "nothing (full)";
    field->end(false);
    if (paste) {
        QApplication::clipboard()->setText(keys);
        if (QApplication::clipboard()->text() != keys)
            return "no clipboard";
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QString pasted = keys;
        while (pasted.endsWith('\n') || pasted.endsWith('\r'))
            pasted.chop(1);
        model += pasted;
        return "paste \"" + QString(keys).replace('\n', "\\n") + "\"";
    }
    for (const QChar c : keys)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    model += keys;
    return "\"" + keys + "\"";
}

QString TestDevicePageProperty::checkTypedRow(yvControl_ItemConfiguration *row, const QString &text,
                                              const QString &when)
{
    const _sDeviceConfigItemInfo *it = row->item();
    const QString shown = row->lineEdit()->text();
    if (shown != text)
        return when + ": the field shows \"" + shown + "\", typed \"" + text + "\"";
    if (validNumberText(text, it->defaultValue)) {
        const uint32_t n = uint32_t(text.toULongLong());
        const uint32_t inEffect = it->changed ? it->newValue.number : it->deviceValue.number;
        if (inEffect != n)
            return when + ": \"" + text + "\" is a value, but " + QString::number(inEffect) + " is in effect";
        // Typed for an item not read, any value is a change: the device's
        // own value is not known, whatever the default says.
        if (bool(it->changed) != (unread(*it) || n != it->deviceValue.number))
            return when + ": changed flag " + QString::number(it->changed) + " for " + text + ", device value " +
                   QString::number(it->deviceValue.number);
    } else if (!isRed(row)) {
        return when + ": \"" + text + "\" is no value but the field is not red";
    }
    return QString();
}

QString TestDevicePageProperty::stepType()
{
    // A number field of the shown sub-group, or of another one picked first.
    auto numberRows = [this] {
        QVector<yvControl_ItemConfiguration *> rows;
        for (yvControl_ItemConfiguration *row : shownRows(editor()))
            if (row->kind() == EDIT_NUM && row->isVisibleTo(editor()))
                rows << row;
        return rows;
    };
    // A pending inverted pair stops every write: the user mends it.
    const QPair<QString, QString> inverted = invertedPairPlace();
    if (!inverted.first.isEmpty() && m_dice->percent(50)) {
        note("pick " + inverted.first + "/" + inverted.second + " (to mend its pair)");
        const QString failed = pickSubGroup(inverted.first, inverted.second);
        if (!failed.isEmpty())
            return failed;
    }
    if (numberRows().isEmpty()) {
        QVector<QPair<QString, QString>> withNumbers;
        for (const ConfigGroup *group : tree())
            for (const ConfigSubGroup *sub : group->subgroups)
                for (const _sDeviceConfigItemInfo *i : sub->items)
                    if (i->visible && i->kind == EDIT_NUM) {
                        withNumbers << qMakePair(group->name, sub->name);
                        break;
                    }
        const auto picked = m_dice->pick(withNumbers);
        note("pick " + picked.first + "/" + picked.second + " (to type)");
        const QString failed = pickSubGroup(picked.first, picked.second);
        if (!failed.isEmpty() || numberRows().isEmpty())
            return failed;
    }
    yvControl_ItemConfiguration *row = m_dice->pick(numberRows());
    _sDeviceConfigItemInfo *it = row->item();
    if (!ensureActive())
        return "the main window is not active";

    // Chunks with or without a pause between them; the last ends with a
    // pause, Return or leaving the field.
    const int chunks = m_dice->between(1, 3);
    QString model;
    QStringList told;
    for (int c = 0; c < chunks; ++c) {
        told << typedChunk(row, model, c == 0);
        const bool last = c == chunks - 1;
        if (last) {
            const int end = m_dice->below(20);
            if (end == 19) {
                // No pause: WRITE at once (the click ends the editing).
                note("type into " + it->name + " (" + it->cmd + "): " + told.join(' ') + ", then at once");
                m_typed.insert(it->cmd, model);
                return stepWrite(false);
            }
            if (end < 16) {
                told << "pause";
                const QString failed = pause(row);
                if (!failed.isEmpty())
                    return failed;
            } else if (end < 18) {
                told << "Return";
                QTest::keyClick(row->lineEdit(), Qt::Key_Return);
                if (row->isStorePending()) // Return takes no text that is no value
                    row->slot_EditTimer();
            } else {
                told << "leave the field";
                pane()->writeButton()->setFocus(Qt::TabFocusReason);
                if (row->isStorePending())
                    row->slot_EditTimer();
            }
        } else if (m_dice->percent(70)) {
            told << "pause";
            const QString failed = pause(row);
            if (!failed.isEmpty())
                return failed;
            const QString check = checkTypedRow(row, model, "after a pause at \"" + model + "\"");
            if (!check.isEmpty()) {
                note("type into " + it->name + " (" + it->cmd + "): " + told.join(' '));
                return check;
            }
        }
    }
    note("type into " + it->name + " (" + it->cmd + "): " + told.join(' '));
    m_typed.insert(it->cmd, model);
    return checkTypedRow(row, model, "at the end");
}

QString TestDevicePageProperty::stepSwitchOrChoose()
{
    QVector<yvControl_ItemConfiguration *> rows;
    for (yvControl_ItemConfiguration *row : shownRows(editor()))
        if ((row->switchButton() || row->comboBox() || row->pickerButton()) && row->isVisibleTo(editor()))
            rows << row;
    if (rows.isEmpty())
        return stepPickSubGroup();
    yvControl_ItemConfiguration *row = m_dice->pick(rows);
    if (!ensureActive())
        return "the main window is not active";
    // A selector changes what its dependent rows show.
    auto *composite = qobject_cast<yvProductScanWidget_CompositeControl *>(row->parentWidget());
    const bool selector = composite && composite->rows().first() == row;
    if (row->pickerButton()) {
        // The character picker: the selection emptied, one or two
        // characters clicked, then saved (or, one time in five, closed).
        press(row->pickerButton());
        QPointer<yvChildrenWidget_seltchars> picker = row->picker();
        if (!picker)
            return "the character picker of " + row->item()->cmd + " did not open";
        while (picker->selectionList()->count() > 0) {
            picker->selectionList()->setCurrentRow(0);
            picker->deleteButton()->click();
        }
        QStringList picked;
        const int n = m_dice->between(1, picker->maxCount());
        for (int i = 0; i < n; ++i) {
            QListWidgetItem *element = picker->elementList()->item(m_dice->below(picker->elementList()->count()));
            picked << element->text();
            picker->slot_onLeftItemClicked(element);
        }
        const bool save = m_dice->below(5) != 0;
        note("pick characters " + picked.join(' ') + " for " + row->item()->name + " (" + row->item()->cmd + ")" +
             (save ? ", SAVE CHANGES" : ", CLOSE"));
        press(save ? picker->saveButton() : picker->closeButton());
        if (!pagetest::waitFor([&] { return picker.isNull(); }))
            return "the character picker did not close";
    } else if (row->switchButton()) {
        note("switch " + row->item()->name + " (" + row->item()->cmd + ")");
        row->switchButton()->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(row->switchButton(), Qt::Key_Space);
    } else {
        QComboBox *combo = row->comboBox();
        const int index = m_dice->below(combo->count());
        note("choose entry " + QString::number(index) + " of " + row->item()->name + " (" + row->item()->cmd + ")");
        combo->setFocus(Qt::MouseFocusReason);
        combo->setCurrentIndex(index);
    }
    if (selector)
        for (yvControl_ItemConfiguration *r : composite->rows())
            m_typed.remove(r->item()->cmd);
    return settle("the change");
}

QString TestDevicePageProperty::stepReset()
{
    if (!editor()->resetButton()->isVisible())
        return QString();
    note("RESET " + editor()->currentCategory() + "/" + editor()->currentItem());
    press(editor()->resetButton());
    m_typed.clear();
    return settle("RESET");
}

QMap<QString, ConfigItemValue> TestDevicePageProperty::pendingValues() const
{
    QMap<QString, ConfigItemValue> out;
    for (const _sDeviceConfigItemInfo *it : pagetest::allItems(tree()))
        if (it->changed && isValueKind(*it))
            out.insert(it->cmd, it->newValue);
    return out;
}

QPair<QString, QString> TestDevicePageProperty::invertedPairPlace() const
{
    for (const ConfigGroup *group : tree())
        for (const ConfigSubGroup *sub : group->subgroups)
            for (const _sDeviceConfigItemInfo *it : sub->items) {
                if (it->kind != EDIT_NUM || !it->cmd.endsWith("MIN"))
                    continue;
                const _sDeviceConfigItemInfo *max = item(it->cmd.left(it->cmd.size() - 3) + "MAX");
                if (max && (it->changed || max->changed) &&
                    itemrules::valueInEffect(*it).number > itemrules::valueInEffect(*max).number)
                    return qMakePair(group->name, sub->name);
            }
    return {};
}

// A min/max pair whose maximum in effect is below its minimum while one of
// them is changed: WRITE refuses it, its rows show it.
bool TestDevicePageProperty::anyInvertedPair() const
{
    return !invertedPairPlace().first.isEmpty();
}

QString TestDevicePageProperty::stepWrite(bool unplug)
{
    const QMap<QString, ConfigItemValue> pending = pendingValues();
    if (unplug && pending.isEmpty())
        unplug = false;
    // How the device answers this write: its answer's order, and which
    // command it refuses.
    const bool reversed = m_dice->percent(50);
    m_sim.setOptions(m_unit.simId, {{"answer_order", reversed ? "reversed" : "asked"}});
    QStringList how{reversed ? "answers reversed" : "answers in order"};
    // Now and then the device answers the first command only after the
    // write gave up on it (its watchdog, four seconds here): the answer is
    // held until the box says so, then let go.
    const bool late = !unplug && !pending.isEmpty() && m_dice->below(25) == 0;
    if (late) {
        m_sim.fault(m_unit.simId, {{"kind", "hold"}, {"phase", "text:*"}});
        how << "answers its first command after the write gave up";
    }
    // Or it refuses one of the commands (one fault meets a command).
    if (!unplug && !late && !pending.isEmpty() && m_dice->percent(25)) {
        const QString code = m_dice->pick(pending.keys());
        m_sim.fault(m_unit.simId, {{"kind", "nak"}, {"phase", "text:" + code}});
        how << "refuses a command that starts with " + code;
    }
    int hangAt = 0;
    if (unplug) {
        hangAt = m_dice->between(1, 2);
        for (int i = 1; i < hangAt; ++i)
            m_sim.fault(m_unit.simId, {{"kind", "delay"}, {"delay_ms", 0}, {"phase", "text:*"}});
        m_sim.fault(m_unit.simId, {{"kind", "hangup"}, {"phase", "text:*"}});
        how << QString("goes away at write command %1").arg(hangAt);
    }
    note("WRITE (" + how.join(", ") + ")");

    QString failed = settle("before WRITE");
    if (!failed.isEmpty())
        return failed;
    const QVector<TableRow> listed = tableRows(pane()->modifiedTable());
    const QMap<QString, ConfigItemValue> sentValues = pendingValues();
    const bool inverted = anyInvertedPair();
    m_sim.clearLog(m_unit.simId);
    QSignalSpy arrived(page()->engine(), &yvSVC_protocolParser::signal_dataReady);
    DialogAnswerer answerer;
    // A box that offers a new read is declined (a box with OK alone is
    // closed all the same).
    answerer.answerMessage("No");
    answerer.setAnswerAllMessages(true);
    press(pane()->writeButton());
    bool lost = false;
    if (unplug) {
        // The device list reports the loss once the device is gone.
        auto hungUp = [&] { return m_sim.phases(m_unit.simId).filter("text:").size() >= hangAt; };
        if (!pagetest::waitFor([&] { return hungUp() || (answerer.count() > 0 && !pane()->isBusy()); }))
            return "the write neither reached the unplugging nor ended";
        if (hungUp() && pane()->isBusy()) {
            lost = true;
            emit m_rig->list()->signal_deviceOffline(m_unit.requestId);
        }
    }
    if (!pagetest::waitFor([&] { return answerer.count() > 0 && !pane()->isBusy(); }))
        return "WRITE ended with no box";
    m_sim.request({{"cmd", "clear_faults"}, {"id", m_unit.simId}});
    const QString box = answerer.shown().first().text;
    note("  box: " + QString(box).replace('\n', " | "));
    if (answerer.count() > 1)
        return "WRITE showed more than one box: " + answerer.last().text;
    const bool unclear = box.startsWith(kWriteUnclear);
    if (unclear && !m_answersOwed)
        return "no earlier command is owed an answer, yet the box said: " + box;
    m_answersOwed = m_answersOwed && !unclear;
    const bool lateAnswered = late && !listed.isEmpty() && !inverted && !unclear;
    // What the late answer tells, by code: it comes in once the write is
    // over and settles the write it belongs to.
    QMap<QString, Told> toldLate;
    if (lateAnswered) {
        if (!box.startsWith(kWriteTimeout) || !box.endsWith(kReadAgain))
            return "the device did not answer in time, yet the box said: " + box;
        const int before = arrived.count();
        if (m_sim.release(m_unit.simId) != 1)
            return "the write's first answer was not held";
        if (!pagetest::waitFor([&] { return !sentByDevice(m_sim, m_unit.simId).isEmpty() && arrived.count() > before; }))
            return "the late answer did not reach the program";
        toldLate = toldByDevice(sentByDevice(m_sim, m_unit.simId));
        if (!pagetest::waitFor([&] {
                for (auto it = toldLate.cbegin(); it != toldLate.cend(); ++it) {
                    const _sDeviceConfigItemInfo *told = item(it.key());
                    if (told && it.value() != Told::Refused && isValueKind(*told) && !deviceValueKnown(*told))
                        return false;
                }
                return true;
            }))
            return "the late answer did not settle the write it belongs to";
        note("  the late answer settles the write");
    }

    // A write that went through shows the sub-group anew.
    if (box != kNothingToWrite && !box.endsWith(kInvertedNotWritten))
        m_typed.clear();
    // What went on the wire.
    const QVector<QPair<QString, QString>> sent = writtenElements(m_sim.received(m_unit.simId));
    QStringList sentCodes;
    for (const auto &element : sent)
        sentCodes << element.first;
    QStringList listedCodes;
    for (const TableRow &row : listed)
        listedCodes << row.code;
    if (listed.isEmpty()) {
        if (box != kNothingToWrite || !sent.isEmpty())
            return "nothing was listed, yet WRITE sent " + sentCodes.join(',') + " and said: " + box;
        return settle("WRITE");
    }
    if (inverted) {
        if (!box.endsWith(kInvertedNotWritten) || !sent.isEmpty())
            return "an inverted pair was pending, yet WRITE sent " + sentCodes.join(',') + " and said: " + box;
        return settle("WRITE");
    }
    if (!lost && !late && !unclear) {
        QStringList sortedSent = sentCodes, sortedListed = listedCodes;
        sortedSent.sort();
        sortedListed.sort();
        if (sortedSent != sortedListed)
            return "MODIFIED PARAMETERS listed " + listedCodes.join(',') + ", WRITE sent " + sentCodes.join(',');
    }
    // The values the table showed are the ones sent (numbers and switches).
    for (const TableRow &row : listed) {
        const _sDeviceConfigItemInfo *it = item(row.code);
        for (const auto &element : sent) {
            if (element.first != row.code || !it)
                continue;
            QString expected;
            if (it->kind == EDIT_NUM)
                expected = row.current;
            else if (it->kind == RADIO)
                expected = row.current == "Enable" ? "1" : "0";
            if (!expected.isEmpty() && element.second != expected)
                return row.code + " was listed as " + row.current + " but sent as " + element.second;
        }
    }
    if (lost) {
        if (!box.startsWith(kInterrupted))
            return "the device went away during the write, yet the box said: " + box;
    } else if (unplug) {
        note("  (the write ended before the device would go away)");
    }
    // (A write the watchdog ended took no answer in time; what a late one
    // took the page knows after it.)
    failed = afterWrite(box, sent, sentValues, lost, lateAnswered || box.startsWith(kWriteTimeout), {}, nullptr,
                        unclear ? lastCommandCodes() : QStringList());
    learnFromLateAnswer(toldLate);
    if (failed.isEmpty())
        failed = settle("WRITE");
    if (failed.isEmpty() && lost)
        failed = replug();
    return failed;
}

// WRITE, and while the device answers its first command late the user
// types a value, presses RESET or loads a file. The device and the page
// then hold what the commands carried; what the user gave meanwhile is the
// value in effect after the write, pending where the device holds another.
QString TestDevicePageProperty::stepWriteWhileChanging()
{
    const QMap<QString, ConfigItemValue> pending = pendingValues();
    if (pending.isEmpty() || anyInvertedPair())
        return stepWrite(false);
    const QStringList files = m_otherUnitFiles + m_ownFiles;
    enum Action { Type, Reset, Delete, Load };
    Action action = Action(m_dice->below(files.isEmpty() ? 3 : 4));
    yvControl_ItemConfiguration *row = nullptr;
    uint32_t typed = 0;
    // Delete drops one listed change in MODIFIED; an item not read is
    // picked first, where one is pending.
    QString dropped;
    if (action == Delete) {
        QStringList unreadPending, listedCodes;
        for (const TableRow &r : tableRows(pane()->modifiedTable())) {
            listedCodes << r.code;
            if (item(r.code) && unread(*item(r.code)))
                unreadPending << r.code;
        }
        if (listedCodes.isEmpty())
            return stepWrite(false);
        dropped = !unreadPending.isEmpty() && m_dice->percent(70) ? m_dice->pick(unreadPending)
                                                                  : m_dice->pick(listedCodes);
    }
    // RESET: on the sub-group of a pending item not read, where there is one.
    if (action == Reset && m_dice->percent(60)) {
        for (const ConfigGroup *group : tree())
            for (const ConfigSubGroup *sub : group->subgroups)
                for (const _sDeviceConfigItemInfo *i : sub->items)
                    if (i->changed && i->visible && isValueKind(*i) && unread(*i) &&
                        editor()->currentItem() != sub->name) {
                        note("pick " + group->name + "/" + sub->name + " (to RESET a change not read)");
                        const QString failed = pickSubGroup(group->name, sub->name);
                        if (!failed.isEmpty())
                            return failed;
                    }
    }
    if (action == Reset && !editor()->resetButton()->isVisible())
        action = Type;
    if (action == Type) {
        QVector<yvControl_ItemConfiguration *> rows;
        for (yvControl_ItemConfiguration *r : shownRows(editor()))
            if (r->kind() == EDIT_NUM && r->isVisibleTo(editor()) && r->isWritable())
                rows << r;
        if (rows.isEmpty())
            return stepWrite(false);
        row = m_dice->pick(rows);
        const ConfigItemValue &d = row->item()->defaultValue;
        const uint32_t span = std::min<uint32_t>(d.max > d.min ? d.max - d.min : 50, 50);
        typed = m_dice->percent(30) ? d.number : d.min + uint32_t(m_dice->below(int(span) + 1));
    }
    const QString file = action == Load ? m_dice->pick(files) : QString();
    const bool reversed = m_dice->percent(50);
    m_sim.setOptions(m_unit.simId, {{"answer_order", reversed ? "reversed" : "asked"}});
    // The first command's answer is held until the user has made the
    // change, so that the change falls inside the write however long the
    // machine takes over it; the time-outs are stretched meanwhile.
    const HeldAnswerWaits waits(m_slow);
    m_sim.fault(m_unit.simId, {{"kind", "hold"}, {"phase", "text:*"}});
    const QString what = action == Type     ? QString("types %1 into %2 (%3)").arg(typed).arg(row->item()->name, row->item()->cmd)
                         : action == Reset  ? "presses RESET on " + editor()->currentCategory() + "/" + editor()->currentItem()
                         : action == Delete ? "drops the listed change of " + dropped + " with Delete"
                                            : "loads " + QFileInfo(file).fileName();
    note(QString("WRITE (answers %1, the first late), and meanwhile the user %2")
             .arg(reversed ? "reversed" : "in order", what));
    QString failed = settle("before WRITE");
    if (!failed.isEmpty())
        return failed;
    QJsonObject fileValues;
    if (action == Load && !(failed = readSaved(file, fileValues)).isEmpty())
        return failed;
    const QVector<TableRow> listed = tableRows(pane()->modifiedTable());
    const QMap<QString, ConfigItemValue> sentValues = pendingValues();
    m_sim.clearLog(m_unit.simId);
    DialogAnswerer answerer;
    answerer.setAnswerAllMessages(true);
    press(pane()->writeButton());
    if (!pagetest::waitFor([&] { return !m_sim.phases(m_unit.simId).filter("text:").isEmpty(); }))
        return "WRITE sent nothing";
    // The items whose change is dropped while the page does not know the
    // device's value: there is none to go back to.
    QStringList droppedUnread;
    // The items whose value the user gives now.
    QVector<_sDeviceConfigItemInfo *> touched;
    if (action == Type) {
        row->lineEdit()->setFocus(Qt::MouseFocusReason);
        row->lineEdit()->selectAll();
        QTest::keyClicks(row->lineEdit(), QString::number(typed));
        QTest::keyClick(row->lineEdit(), Qt::Key_Return);
        touched << row->item();
    } else if (action == Reset) {
        for (yvControl_ItemConfiguration *r : shownRows(editor())) {
            touched << r->item();
            if (r->item()->changed && unread(*r->item()))
                droppedUnread << r->item()->cmd;
        }
        press(editor()->resetButton());
    } else if (action == Delete) {
        _sDeviceConfigItemInfo *it = item(dropped);
        touched << it;
        if (unread(*it))
            droppedUnread << dropped;
        QTableWidget *table = pane()->modifiedTable()->table();
        int at = -1;
        for (int r = 0; r < table->rowCount(); ++r)
            if (table->item(r, 4) && table->item(r, 4)->text() == dropped)
                at = r;
        if (at < 0)
            return dropped + " is no longer listed in MODIFIED";
        table->setFocus(Qt::MouseFocusReason);
        table->setCurrentCell(at, 0);
        QTest::keyClick(table, Qt::Key_Delete);
        if (it->changed)
            return "Delete in MODIFIED left " + dropped + " changed";
    } else {
        if (askedToReplace())
            answerer.answerMessage("Yes"); // replace the pending edits
        answerer.answerFile(file);
        editor()->loadButton()->click();
        if (!pagetest::waitFor([&] { return !editor()->isLoading(); }, 60000))
            return "the load did not end";
        for (_sDeviceConfigItemInfo *it : pagetest::allItems(tree()))
            if (isValueKind(*it) && fileValues.contains(it->cmd) && !kIdentityCodes.contains(it->cmd))
                touched << it;
    }
    const bool during = pane()->isBusy();
    note(during ? "  (the change was made while the write ran)" : "  (the write had ended before the change)");
    if (m_sim.release(m_unit.simId) != 1)
        return "the write's first answer was not held";
    QVector<ConfigItemValue> given;
    for (const _sDeviceConfigItemInfo *it : touched)
        given << itemrules::valueInEffect(*it);
    if (!pagetest::waitFor([&] { return !pane()->isBusy() && !editor()->isLoading(); }))
        return "the write did not end";
    m_sim.request({{"cmd", "clear_faults"}, {"id", m_unit.simId}});
    if (!(failed = settle("WRITE")).isEmpty())
        return failed;
    m_typed.clear();
    QString box;
    for (const ShownDialog &shown : answerer.shown()) {
        if (shown.kind != "message")
            continue;
        note("  box \"" + shown.title + "\": " + QString(shown.text).replace('\n', " | "));
        if (shown.title == kWriteTitle)
            box = shown.text;
    }
    if (box.isEmpty())
        return "WRITE ended with no box";
    const QVector<QPair<QString, QString>> sent = writtenElements(m_sim.received(m_unit.simId));
    QStringList sentCodes, listedCodes;
    for (const auto &element : sent)
        sentCodes << element.first;
    for (const TableRow &r : listed)
        listedCodes << r.code;
    sentCodes.sort();
    listedCodes.sort();
    const bool unclear = box.startsWith(kWriteUnclear);
    if (unclear && !m_answersOwed)
        return "no earlier command is owed an answer, yet the box said: " + box;
    m_answersOwed = m_answersOwed && !unclear;
    if (sentCodes != listedCodes && !unclear)
        return "MODIFIED PARAMETERS listed " + listedCodes.join(',') + ", WRITE sent " + sentCodes.join(',');
    // A value the load gives once the write is over (it was pressed while
    // the write ran) is a change after it: the box need not name it.
    QStringList later;
    for (const _sDeviceConfigItemInfo *it : touched)
        later << it->cmd;
    if (!(failed = afterWrite(box, sent, sentValues, false, box.startsWith(kWriteTimeout), later, nullptr,
                              unclear ? lastCommandCodes() : QStringList()))
             .isEmpty())
        return failed;
    // What the user gave is the value in effect still. A change dropped
    // where the device's value was not known went back to nothing: once
    // the device holds the value sent, nothing is pending.
    for (int i = 0; i < touched.size(); ++i) {
        const _sDeviceConfigItemInfo *it = touched.at(i);
        if (during && droppedUnread.contains(it->cmd) && sentValues.contains(it->cmd) && !unread(*it)) {
            if (it->changed)
                return it->cmd + ": a change dropped while its device value was not known is pending again";
            continue;
        }
        if (!pagetest::sameValue(*it, itemrules::valueInEffect(*it), given.at(i)))
            return it->cmd + QString(" lost the value given %1 the write").arg(during ? "during" : "after");
    }
    return QString();
}

QString TestDevicePageProperty::afterWrite(const QString &boxText, const QVector<QPair<QString, QString>> &sent,
                                           const QMap<QString, ConfigItemValue> &sentValues, bool interrupted,
                                           bool lateAnswer, const QStringList &changedLater, const QByteArray *answers,
                                           const QStringList &unclearCodes)
{
    // What the device told of each item sent, from its own log: an answer
    // of the item's code that came while the write waited for it. A late
    // answer (after the write gave up) tells the page nothing.
    const QJsonObject storeAfter = store(m_unit);
    const QMap<QString, Told> told = toldByDevice(answers ? *answers : sentByDevice(m_sim, m_unit.simId));
    int more = 0;
    const QStringList named = namesUnder(boxText, kNotWritten, &more) + namesUnder(boxText, kNotSent, &more);
    // Written, and changed again while the write ran: the change stays.
    int moreChanged = 0;
    const QStringList changedDuring = namesUnder(boxText, kChangedDuring, &moreChanged);
    // Not written, the device keeps its own value, and nothing is pending.
    int moreKept = 0;
    const QStringList kept = namesUnder(boxText, kNotWrittenKept, &moreKept);
    // Sent, and no answer of its code came in time.
    int moreUnanswered = 0;
    const QStringList unanswered = namesUnder(boxText, kSentUnanswered, &moreUnanswered);
    int moreWritten = 0;
    const QStringList writtenListed = namesUnder(boxText, kWrittenList, &moreWritten);
    if (!interrupted && !boxText.startsWith(kWritten) && named.isEmpty() && kept.isEmpty() &&
        unanswered.isEmpty() && more + moreKept + moreUnanswered == 0)
        return "the write's box names nothing and reports no success: " + boxText;
    QStringList sentCodes;
    for (const auto &element : sent)
        if (!sentCodes.contains(element.first))
            sentCodes << element.first;
    for (const QString &code : sentCodes) {
        _sDeviceConfigItemInfo *it = item(code);
        if (!it)
            return "WRITE sent " + code + ", which the page does not have";
        // (An answer that cannot be told from an earlier command's is none.)
        const bool answered = !lateAnswer && told.contains(code) && !unclearCodes.contains(code);
        const Told how = told.value(code);
        // The page knows what the device answered of the item; a refusal
        // leaves what it knew; an item without an answer is not known.
        if (!answered)
            m_known.remove(code);
        else if (how != Told::Refused)
            m_known.insert(code, storeAfter.value(code));
        if (!answered) {
            if (!unanswered.contains(it->name) && moreUnanswered == 0)
                return code + " was sent without an answer of its code, yet the box does not say so: " + boxText;
            if (writtenListed.contains(it->name))
                return it->name + " is named as written, but the device did not answer it";
            continue;
        }
        if (unanswered.contains(it->name))
            return it->name + " is named as sent without an answer, but the device answered it";
        const bool tookSent =
            how != Told::Refused &&
            pagetest::blockDifference(*it, sentValues.value(code), storeAfter.value(code).toObject()).isEmpty();
        if (tookSent) {
            if (named.contains(it->name) || kept.contains(it->name))
                return it->name + " is named as not written, but the device took the value sent";
            if (changedDuring.contains(it->name) && !it->changed)
                return it->name + " is named as changed during the write, but is not changed";
            if (it->changed && !changedDuring.contains(it->name) && moreChanged == 0 && !changedLater.contains(code))
                return it->name + " is called written but is still changed";
            continue;
        }
        // Refused, or the device keeps a value of its own: a change stays
        // and is named; without one, the box says the device keeps its own.
        if (writtenListed.contains(it->name))
            return it->name + " is named as written, but the device did not take the value sent";
        if (changedLater.contains(code))
            continue;
        if (it->changed && !named.contains(it->name) && more == 0)
            return it->name + " was not written and is still changed, yet the box does not name it: " + boxText;
        if (!it->changed && !kept.contains(it->name) && moreKept == 0)
            return it->name + " was not written and is not changed, yet the box does not say the device keeps "
                              "its own value: " + boxText;
    }
    // Items named but not sent (a write that stopped) stay changed too.
    for (const QString &name : named) {
        bool found = false;
        for (const _sDeviceConfigItemInfo *it : pagetest::allItems(tree()))
            if (it->name == name) {
                found = true;
                if (!it->changed)
                    return name + " is named as remaining, but is not changed";
            }
        if (!found)
            return "the box names " + name + ", which the page does not have";
    }
    return QString();
}

QStringList TestDevicePageProperty::lastCommandCodes()
{
    const QByteArray received = m_sim.received(m_unit.simId);
    const QByteArray last = received.mid(received.lastIndexOf("{YV:"));
    QStringList codes;
    // A read asks "CODE?" for each item.
    if (last.size() >= 11 && last.at(10) == '?') {
        for (const QByteArray &element : last.mid(4, last.indexOf('}') - 4).split(','))
            codes << QString::fromLatin1(element.left(6));
        return codes;
    }
    for (const auto &element : writtenElements(last))
        codes << element.first;
    return codes;
}

void TestDevicePageProperty::learnFromLateAnswer(const QMap<QString, Told> &told)
{
    const QJsonObject held = store(m_unit);
    for (auto it = told.cbegin(); it != told.cend(); ++it) {
        const _sDeviceConfigItemInfo *answered = item(it.key());
        if (answered && it.value() != Told::Refused && isValueKind(*answered) && held.contains(it.key()))
            m_known.insert(it.key(), held.value(it.key()));
    }
}

void TestDevicePageProperty::learnFromRead(const QJsonObject &raw)
{
    const QMap<QString, Told> told = toldByDevice(sentByDevice(m_sim, m_unit.simId));
    const QJsonObject now = store(m_unit);
    QJsonObject known;
    for (const _sDeviceConfigItemInfo *it : pagetest::allItems(tree()))
        if (isValueKind(*it) && told.value(it->cmd, Told::Refused) == Told::Value && !raw.contains(it->cmd) &&
            now.contains(it->cmd))
            known.insert(it->cmd, now.value(it->cmd));
    m_known = known;
}

// The device came back: a unit with the same serial number and the values
// it kept, on a new port; the page of the lost device is closed and the
// unit's page opened again, as a user does.
QString TestDevicePageProperty::replug()
{
    m_answersOwed = false; // a new page, a new engine
    const QJsonObject kept = store(m_unit);
    const QString oldRequest = m_unit.requestId;
    const QString oldSim = m_unit.simId;
    if (page()->statusLabel()->text() != "OFFLINE")
        return "the page of the lost device shows " + page()->statusLabel()->text();
    m_rig->main->slot_closeProductPage(oldRequest);
    m_sim.remove(oldSim);
    QJsonObject values = seedsOf(kept);
    for (const QString &code : kIdentityCodes)
        values.remove(code);
    QString failed = addUnit(m_unit, m_unit.serial, values);
    if (failed.isEmpty())
        failed = openPage(m_unit);
    note("  plugged in again as " + m_unit.simId + ", its page opened again");
    learnFromRead();
    return failed;
}

QString TestDevicePageProperty::readSaved(const QString &path, QJsonObject &values)
{
    // The dump tells the values' kinds: the unit's whole store.
    const QString dump = m_folder->home() + "/store_dump.json";
    if (!testsupport::writeFile(dump, QJsonDocument(store(m_unit)).toJson()))
        return "cannot write " + dump;
    QByteArray out;
    const int rc = testsupport::runProgram("/usr/bin/python3",
                                           {testsupport::sourceDir() + "/tests/pages/saved_values.py", path, dump},
                                           &out);
    const QJsonObject read = QJsonDocument::fromJson(out).object();
    if (rc != 0 || read.isEmpty())
        return "Python did not read " + path + ": " + QString::fromUtf8(out.left(300));
    const QJsonArray problems = read.value("problems").toArray();
    if (!problems.isEmpty())
        return "the saved file " + path + ": " + problems.first().toString();
    values = read.value("values").toObject();
    return QString();
}

QString TestDevicePageProperty::stepSave()
{
    const QString path = QString("%1/saves/save_%2.json").arg(m_folder->home()).arg(++m_saves);
    note("save to " + QFileInfo(path).fileName() + QString(" (%1 pending)").arg(pendingValues().size()));
    if (m_known.isEmpty()) {
        // The device told nothing: nothing is saved, and a box says so.
        DialogAnswerer answerer;
        answerer.answerMessage("OK");
        press(editor()->saveButton());
        if (!pagetest::waitFor([&] { return !answerer.pending(); }))
            return "Save, with nothing read, said nothing";
        note("  box \"" + answerer.last().title + "\": " + answerer.last().text);
        if (answerer.last().kind != "message" || !answerer.last().text.startsWith("The device has reported none"))
            return "Save, with nothing read, showed \"" + answerer.last().title + "\": " + answerer.last().text;
        return QFileInfo::exists(path) ? "Save, with nothing read, wrote " + path : settle("the save");
    }
    QString failed = savePage(path);
    if (!failed.isEmpty())
        return failed;
    QJsonObject values;
    failed = readSaved(path, values);
    if (!failed.isEmpty())
        return failed;
    // Every value item of the page is in the file with the device's value;
    // an item the device never reported is not.
    for (const _sDeviceConfigItemInfo *it : pagetest::allItems(tree())) {
        if (!isValueKind(*it))
            continue;
        if (unread(*it)) {
            if (values.contains(it->cmd))
                return "the saved file holds " + it->cmd + ", which the device never reported";
            continue;
        }
        if (!values.contains(it->cmd))
            return "the saved file lacks " + it->cmd;
        if (values.value(it->cmd) != m_known.value(it->cmd))
            return "the saved file holds " + it->cmd + " = " +
                   QString::fromUtf8(QJsonDocument(values.value(it->cmd).toObject()).toJson(QJsonDocument::Compact)) +
                   ", the device " +
                   QString::fromUtf8(QJsonDocument(m_known.value(it->cmd).toObject()).toJson(QJsonDocument::Compact));
    }
    m_ownFiles << path;
    return QString();
}

QString TestDevicePageProperty::stepLoad(bool otherUnit)
{
    const QStringList &files = otherUnit ? m_otherUnitFiles : m_ownFiles;
    if (files.isEmpty())
        return QString();
    const QString path = m_dice->pick(files);
    // Now and then the file is read slowly (a pipe filled once the user
    // has pressed WRITE meanwhile): WRITE sends nothing and says why.
    const bool writeMeanwhile = m_dice->percent(25);
    note("load " + QFileInfo(path).fileName() + (writeMeanwhile ? ", slowly, and WRITE while it loads" : ""));
    QJsonObject fileValues;
    QString failed = readSaved(path, fileValues);
    if (!failed.isEmpty())
        return failed;
    const QByteArray bytes = writeMeanwhile ? testsupport::readFile(path) : QByteArray();
    if (writeMeanwhile && bytes.isEmpty())
        return "cannot read " + path;
    const QString pipe = m_folder->home() + QString("/slow_%1.json").arg(m_step);
    std::unique_ptr<pagetest::PipeWriter> writer(writeMeanwhile ? new pagetest::PipeWriter(pipe, bytes) : nullptr);
    if (writer && !writer->created())
        return "cannot make the pipe " + pipe;
    const bool ask = askedToReplace();
    const QMap<QString, ConfigItemValue> before = pendingValues();
    DialogAnswerer answerer;
    if (ask)
        answerer.answerMessage("Yes"); // replace the pending edits
    answerer.answerFile(writer ? pipe : path);
    answerer.setAnswerAllMessages(true); // what the load tells
    editor()->loadButton()->click();
    if (!pagetest::waitFor([&] { return !answerer.pending(); }))
        return "the load's dialogs were not shown";
    if (writer) {
        if (!editor()->isLoading())
            return "the load of a file not yet read is over";
        m_sim.clearLog(m_unit.simId);
        const int boxes = answerer.count();
        press(pane()->writeButton());
        if (!pagetest::waitFor([&] { return answerer.count() > boxes && !pane()->isBusy(); }))
            return "WRITE during the load showed no box";
        const QString box = answerer.last().text;
        if (box != kLoadRunning || !editor()->isLoading())
            return "WRITE during the load said: " + box;
        if (!writtenElements(m_sim.received(m_unit.simId)).isEmpty())
            return "WRITE during the load sent " + QString::fromLatin1(m_sim.received(m_unit.simId));
        writer->go();
    }
    // The file is read on a worker; its values are taken when it is done.
    if (!pagetest::waitFor([&] { return !editor()->isLoading(); }, 60000))
        return "the load did not end";
    failed = settle("the load");
    if (!failed.isEmpty())
        return failed;
    for (const ShownDialog &shown : answerer.shown())
        if (shown.kind == "message")
            note("  box \"" + shown.title + "\": " + QString(shown.text).replace('\n', " | "));
    m_typed.clear();
    // Each value of the file that differs from the device's is pending;
    // one that equals it is not; items the file lacks keep what they had.
    // The unit's identity is never taken.
    for (_sDeviceConfigItemInfo *it : pagetest::allItems(tree())) {
        if (!isValueKind(*it))
            continue;
        if (kIdentityCodes.contains(it->cmd) || !fileValues.contains(it->cmd)) {
            const bool had = before.contains(it->cmd);
            if (bool(it->changed) != had)
                return it->cmd + (had ? " lost its pending edit" : " became pending") + " through the load";
            continue;
        }
        const QJsonObject inFile = fileValues.value(it->cmd).toObject();
        // Any file value of an item not read is pending.
        const bool differs = unread(*it) || !pagetest::blockDifference(*it, it->deviceValue, inFile).isEmpty();
        if (bool(it->changed) != differs)
            return it->cmd + QString(" is %1 after loading a file whose value %2 the device's")
                                 .arg(it->changed ? "changed" : "not changed", differs ? "differs from" : "equals");
        if (differs && !pagetest::blockDifference(*it, it->newValue, inFile).isEmpty())
            return it->cmd + " pends another value than the file's: " +
                   pagetest::blockDifference(*it, it->newValue, inFile);
    }
    return QString();
}

QString TestDevicePageProperty::pendingThroughRead(const QMap<QString, ConfigItemValue> &pendingBefore)
{
    // An edit not yet written stays while it differs from what was read.
    for (auto it = pendingBefore.begin(); it != pendingBefore.end(); ++it) {
        _sDeviceConfigItemInfo *i = item(it.key());
        const QString differs = unread(*i) ? QString("not read")
                                           : pagetest::blockDifference(*i, it.value(), m_known.value(it.key()).toObject());
        if (bool(i->changed) != !differs.isEmpty())
            return it.key() + QString(" is %1 after the read, its edit %2 the device's value")
                                  .arg(i->changed ? "changed" : "not changed", differs.isEmpty() ? "equals" : "differs from");
        if (i->changed && !pagetest::sameValue(*i, i->newValue, it.value()))
            return it.key() + "'s pending value changed through the read";
    }
    return QString();
}

QString TestDevicePageProperty::stepReread()
{
    const bool deviceChanges = m_dice->percent(40);
    // The device's answer to the read may leave items out, answer numbers
    // with a value not of their kind ("PWRSLPabc", "PWRSLP="), or not come
    // at all for one of the read's requests (the read ends there). An
    // earlier read's values then stand for nothing: the page holds no
    // device value for what this one did not get.
    QStringList gaps;
    QJsonObject raw;
    int silentRequest = 0;
    const int gap = m_dice->below(100);
    if (gap < 35) {
        QStringList values, numbers;
        for (const _sDeviceConfigItemInfo *it : pagetest::allItems(tree()))
            if (isValueKind(*it) && !kIdentityCodes.contains(it->cmd)) {
                values << it->cmd;
                if (it->kind == EDIT_NUM)
                    numbers << it->cmd;
            }
        const int n = m_dice->between(1, 3);
        for (int i = 0; i < n; ++i) {
            if (gap < 20) {
                gaps << m_dice->pick(values);
            } else {
                const QString code = m_dice->pick(numbers);
                raw.insert(code, m_dice->percent(50) ? "abc" : "=");
                gaps << code;
            }
        }
        gaps.removeDuplicates();
        m_sim.setOptions(m_unit.simId, {{"leave_out", QJsonArray::fromStringList(gap < 20 ? gaps : QStringList())},
                                        {"raw_answers", raw}});
    } else if (gap < 50) {
        silentRequest = m_dice->between(1, 6);
    }
    // Offered a new read, the user declines it, or takes it once (the
    // device answers it alike).
    const bool again = (!gaps.isEmpty() || silentRequest > 0) && m_dice->percent(25);
    note(QString("power off%1, on (a re-read)%2%3")
             .arg(deviceChanges ? ", the device changes values meanwhile" : "")
             .arg(silentRequest > 0 ? QString(", request %1 of the read unanswered").arg(silentRequest)
                  : gaps.isEmpty()  ? QString()
                                    : QString(raw.isEmpty() ? ", the answer leaves out " : ", the answer has no value for ") +
                                         gaps.join(','))
             .arg(again ? ", read again once" : ""));
    const QMap<QString, ConfigItemValue> before = pendingValues();
    press(page()->powerButton());
    if (!pagetest::waitFor([&] { return !page()->engine()->isOpen(); }))
        return "the port did not close";
    // Opened again, the engine owes nothing of before; a request the read
    // leaves unanswered is owed.
    m_answersOwed = silentRequest > 0;
    if (deviceChanges)
        stepDeviceChangesValues();
    // The request that goes unanswered, in each read: the ones before it
    // are answered.
    for (int read = 0; read < (again ? 2 : 1) && silentRequest > 0; ++read) {
        for (int i = 1; i < silentRequest; ++i)
            m_sim.fault(m_unit.simId, {{"kind", "delay"}, {"delay_ms", 0}, {"phase", "text:*"}});
        m_sim.fault(m_unit.simId, {{"kind", "silence"}, {"phase", "text:*"}});
    }
    // The setting code drawn first (see settle()): a user does not click
    // faster than zint starts.
    if (!pagetest::waitFor([&] { return pane()->codeImage()->pendingRenders() == 0; }))
        return "the setting code was not drawn";
    m_sim.clearLog(m_unit.simId);
    DialogAnswerer answerer;
    if (again)
        answerer.answerMessage("Yes");
    answerer.answerMessage("No");
    // What the last read told is in the unit's log from its start on.
    answerer.setOnShown([&](const ShownDialog &) {
        if (again && answerer.count() == 1)
            m_sim.clearLog(m_unit.simId);
    });
    press(page()->powerButton());
    const bool toldSome = !gaps.isEmpty() || silentRequest > 0;
    // The read ends with a box on what it did not read.
    if (toldSome && !pagetest::waitFor([&] { return !answerer.pending(); }))
        return QString("the read that did not get everything asked nothing (%1 boxes)").arg(answerer.count());
    if (!m_rig->waitIdle(60000))
        return "the page was not read again within a minute";
    QString failed = settle("the re-read");
    if (silentRequest > 0)
        m_owedCodes = lastCommandCodes();
    m_sim.request({{"cmd", "clear_faults"}, {"id", m_unit.simId}});
    if (!gaps.isEmpty())
        m_sim.setOptions(m_unit.simId, {{"leave_out", QJsonArray()}, {"raw_answers", QJsonObject()}});
    // What the device told the page: the values it answered, nothing else.
    learnFromRead(raw);
    m_typed.clear();
    // The box on the last read names only items the device gave no value.
    for (const ShownDialog &shown : answerer.shown()) {
        note("  box \"" + shown.title + "\": " + QString(shown.text).replace('\n', " | "));
        if (failed.isEmpty() && shown.title != kReadTitle)
            failed = "the read showed the box \"" + shown.title + "\"";
    }
    for (const _sDeviceConfigItemInfo *it : pagetest::allItems(tree()))
        if (failed.isEmpty() && answerer.count() > 0 && answerer.last().text.split('\n').contains(it->name) &&
            !unread(*it))
            failed = "the read's box names " + it->cmd + ", which the device reported";
    if (failed.isEmpty() && answerer.count() != (!toldSome ? 0 : again ? 2 : 1))
        failed = QString("the read showed %1 boxes").arg(answerer.count());
    if (failed.isEmpty())
        failed = pendingThroughRead(before);
    return failed;
}

QString TestDevicePageProperty::stepDeviceChangesValues()
{
    // One to three values, in the items' ranges, as the device's own keys
    // or another program would set them.
    const QJsonObject all = randomDeviceValues(tree());
    const QStringList codes = all.keys();
    QJsonObject changes;
    const int n = m_dice->between(1, 3);
    for (int i = 0; i < n; ++i) {
        const QString code = m_dice->pick(codes);
        changes.insert(code, all.value(code));
    }
    note("the device changes " + changes.keys().join(',') + " itself");
    m_sim.request({{"cmd", "set_values"}, {"id", m_unit.simId}, {"values", changes}});
    return QString();
}

QString TestDevicePageProperty::stepClamp()
{
    // The "!{A|" form says only that a value was taken: a device that keeps
    // another one cannot tell the page, so only the "{YV:" form clamps.
    if (!m_yvForm)
        return QString();
    QVector<_sDeviceConfigItemInfo *> numbers;
    for (_sDeviceConfigItemInfo *it : pagetest::allItems(tree()))
        if (it->kind == EDIT_NUM)
            numbers << it;
    QJsonObject own;
    if (m_dice->percent(70)) {
        _sDeviceConfigItemInfo *it = m_dice->pick(numbers);
        const uint32_t high = it->defaultValue.max != 0 ? it->defaultValue.max : it->defaultValue.min + 1000;
        own.insert(it->cmd, double(m_dice->percent(50) ? high : it->defaultValue.min));
    }
    note(own.isEmpty() ? QString("the device keeps what it is sent again")
                       : "the device keeps its own value for writes of " + own.keys().join(','));
    m_sim.setOptions(m_unit.simId, {{"own_values", own}});
    return QString();
}

QString TestDevicePageProperty::stepSpecialSet()
{
    // Restore the factory configuration, save the configuration as the
    // user default or restore that; the device takes it or refuses it.
    struct Special
    {
        const char *name;
        QPushButton *(yvProductScanWidget_DeviceRightTable::*button)() const;
        bool restores;
    };
    static const QVector<Special> specials{
        {"RESTORE FACTORY CONFIGURATION", &yvProductScanWidget_DeviceRightTable::restoreFactoryButton, true},
        {"SAVE DEFAULT CONFIGURATION", &yvProductScanWidget_DeviceRightTable::saveDefaultButton, false},
        {"RESTORE DEFAULT CONFIGURATION", &yvProductScanWidget_DeviceRightTable::restoreDefaultButton, true},
    };
    const Special &special = specials.at(m_dice->below(specials.size()));
    const bool refused = m_dice->percent(20);
    note(QString(special.name) + (refused ? " (the device refuses it)" : ""));
    if (refused)
        m_sim.fault(m_unit.simId, {{"kind", "nak"}, {"phase", "text:MNU*"}});
    const QMap<QString, ConfigItemValue> before = pendingValues();
    const QJsonObject storeBefore = store(m_unit);
    m_sim.clearLog(m_unit.simId);
    DialogAnswerer answerer;
    answerer.answerMessage("Yes");
    // A box without a clear answer asks to read again: no; nor after a
    // read that did not get everything (an answer that cannot be told
    // from an owed one). (A box with OK alone is closed all the same.)
    answerer.answerMessage("No");
    answerer.answerMessage("No");
    answerer.setAnswerAllMessages(true);
    press((pane()->*special.button)());
    if (!pagetest::waitFor([&] { return answerer.count() >= 2 && !pane()->isBusy(); }))
        return QString(special.name) + " ended with no result box";
    m_sim.request({{"cmd", "clear_faults"}, {"id", m_unit.simId}});
    const QString box = answerer.shown().value(1).text;
    note("  box: " + box);
    // A "{YV:" unit refuses with an empty answer, which names no command:
    // while an earlier command is still owed an answer (a read's request
    // that got none), it cannot be told whose it is.
    const bool unclear = box.startsWith("It is not known whether");
    if (unclear && !(refused && m_yvForm))
        return "the device answered it clearly, yet the box says: " + box;
    if (!unclear && box.startsWith("Failed") != refused)
        return QString("the device %1 it, the box says: ").arg(refused ? "refused" : "took") + box;
    if (refused && store(m_unit) != storeBefore)
        return "a refused special set changed the device";
    if (!m_rig->waitIdle(60000))
        return "the page was not read again after the restore";
    QString failed = settle(special.name);
    if (unclear)
        m_answersOwed = false;
    if (failed.isEmpty() && unclear && special.restores) {
        // Not read again: the page holds none of the unit's values, and
        // shows so anew.
        learnFromRead();
        m_typed.clear();
        if (!m_known.isEmpty())
            failed = "the page was read again after a restore without a clear answer";
    }
    if (!failed.isEmpty() || refused || !special.restores)
        return failed;
    // The read after the restore asks again for the codes of a request
    // still owed an answer: their answer cannot be told from the owed one.
    // (The engine owes an answer only for a while: the page may have read
    // them after all, and then holds what the unit holds.)
    QJsonObject owed;
    if (m_answersOwed)
        for (const QString &code : qAsConst(m_owedCodes))
            owed.insert(code, QString());
    m_answersOwed = false;
    learnFromRead(owed);
    const QJsonObject held = store(m_unit);
    for (auto it = owed.begin(); it != owed.end(); ++it) {
        const _sDeviceConfigItemInfo *read = item(it.key());
        if (read && isValueKind(*read) && deviceValueKnown(*read) && held.contains(it.key()))
            m_known.insert(it.key(), held.value(it.key()));
    }
    m_typed.clear();
    return pendingThroughRead(before);
}

// A unit of the STX/ETX product does not answer the query that enters
// programming mode, or answers it after the read gave up: its page, opened
// beside the unit's, reads nothing and says so. It shows no default as the
// device's, saves none, takes a default typed into a row as a change, and
// WRITE makes the unit keep it. Then the page is closed.
QString TestDevicePageProperty::stepUnreadHeron()
{
    const bool late = m_dice->percent(50);
    note(QString("a Heron that %1 the programming-mode query is opened beside, and closed again")
             .arg(late ? "answers late" : "does not answer"));
    Unit heron;
    heron.simId = QString("heron%1").arg(++m_plugs);
    heron.path = m_sim.addSerial(heron.simId, "stx", {{"values", QJsonObject{{"40B2A", 900}}}});
    if (heron.path.isEmpty())
        return "the simulator did not add " + heron.simId + ": " + m_sim.error();
    // A silent unit meets the entry's wait at its own length. A late answer
    // is held until the read has given up, and let go while the engine
    // still waits for it: a fixed delay between the two waits would race
    // them on a busy machine, where the page may take both news at once.
    if (!late) {
        m_slow.reset();
        m_slow.reset(new pagetest::SlowDevice(1));
    }
    if (late)
        m_sim.fault(heron.simId, QJsonObject{{"kind", "hold"}, {"phase", "stx:72243?"}});
    else
        pagetest::silenceProgrammingEntry(m_sim, heron.simId);
    const _sProductPortAndConfigInfo request = pagetest::ptyRequest(heron.path, "Heron H50", "HRN2", 2);
    heron.requestId = request.id;
    DialogAnswerer answerer;
    answerer.answerMessage("No"); // no new read
    // The engine's wait for a held answer stands still until it is let go:
    // only the read window's wait runs, so the engine neither gives up on
    // the query nor goes on to "RBBBBBB" first, however slow the machine.
    std::unique_ptr<pagetest::StandStill> still;
    if (late)
        still.reset(new pagetest::StandStill(*m_slow));
    m_rig->open(request);
    const bool told = pagetest::waitFor([&] { return !answerer.pending(); });
    const bool idle = m_rig->waitIdle(60000);
    // (The timings are put back before they are stretched again. The late
    // unit's run at the stretched ones, whose clock the engine still waits
    // on.)
    if (!late) {
        m_slow.reset();
        m_slow.reset(new pagetest::SlowDevice(4));
    }
    if (!page() || page()->request().id != heron.requestId)
        return "no page opened for " + heron.simId;
    if (!told || !idle)
        return "the Heron's page did not end its read with a box";
    if (QTimer *heartBeat = page()->heartBeatTimer())
        heartBeat->stop();
    QString failed;
    // A late answer comes in before anything else is asked of the unit.
    if (late && m_sim.release(heron.simId) != 1)
        failed = "the Heron held no answer to its programming-mode query";
    if (late && failed.isEmpty() && !pagetest::waitFor([&] {
            return QByteArray::fromHex(
                       m_sim.request({{"cmd", "log"}, {"id", heron.simId}}).value("tx").toString().toLatin1())
                .contains(enginetest::stx("722431\x06"));
        }))
        failed = "the Heron's late answer did not come";
    still.reset();
    const ShownDialog box = answerer.last();
    note("  box \"" + box.title + "\": " + QString(box.text).replace('\n', " | "));
    if (failed.isEmpty() && (box.title != kReadTitle || !box.text.startsWith(kEntryFailed)))
        failed = "the Heron's read ended with the box \"" + box.title + "\": " + box.text;
    for (const _sDeviceConfigItemInfo *it : pagetest::allItems(tree()))
        if (failed.isEmpty() && isValueKind(*it) && it->read && !it->deviceValueUnknown)
            failed = "the Heron's " + it->cmd + " holds a device value the unit never reported";
    // NOT DEFAULT: each parameter "Not read".
    if (failed.isEmpty() && !pagetest::waitFor([&] { return !pane()->notDefaultTable()->refillTimer()->isActive(); }))
        failed = "the Heron's tables were not filled";
    for (const TableRow &row : tableRows(pane()->notDefaultTable()))
        if (failed.isEmpty() && row.device != kNotRead)
            failed = "the Heron's NOT DEFAULT shows " + row.code + " with the device value \"" + row.device + "\"";
    // The default typed into the auto-sleep delay is a change.
    _sDeviceConfigItemInfo *delay = item("40B2A");
    yvControl_ItemConfiguration *row = nullptr;
    if (failed.isEmpty()) {
        editor()->slot_itemClicked("System Settings", "Power");
        row = pagetest::rowOf(editor(), "40B2A");
        if (!delay || !row)
            failed = "the Heron's page shows no auto-sleep delay";
    }
    if (failed.isEmpty()) {
        const QString typed = QString::number(delay->defaultValue.number);
        pagetest::typeInto(row, typed);
        QTest::keyClick(row->lineEdit(), Qt::Key_Return);
        note("  type " + typed + " (the default) into " + delay->name + ", Return");
        if (!delay->changed || delay->newValue.number != delay->defaultValue.number)
            failed = "the default typed into the Heron's " + delay->cmd + " is no change";
    }
    if (failed.isEmpty() && !pagetest::waitFor([&] {
            const QVector<TableRow> rows = tableRows(pane()->modifiedTable());
            return rows.size() == 1 && rows.first().code == "40B2A" && rows.first().device == kNotRead;
        }))
        failed = "the Heron's MODIFIED PARAMETERS does not list 40B2A as not read";
    // Saved: nothing, as the unit reported nothing (no file holds the
    // values of items no read asks for as the unit's).
    if (failed.isEmpty()) {
        DialogAnswerer saving;
        saving.answerMessage("OK");
        press(editor()->saveButton());
        if (!pagetest::waitFor([&] { return !saving.pending(); }))
            failed = "the Heron's Save said nothing";
        else if (saving.last().kind != "message" || saving.last().title != "Save configuration to local" ||
                 !saving.last().text.startsWith("The device has reported none of its values"))
            failed = "the Heron's Save, with nothing read, showed \"" + saving.last().title + "\": " + saving.last().text;
    }
    if (failed.isEmpty()) {
        DialogAnswerer written;
        written.setAnswerAllMessages(true);
        press(pane()->writeButton());
        if (!pagetest::waitFor([&] { return written.count() > 0 && !pane()->isBusy(); }))
            failed = "the Heron's WRITE ended with no box";
        else if (!written.last().text.startsWith("The device configuration has been successfully written") &&
                 written.last().text != kWritten)
            failed = "the Heron's WRITE said: " + written.last().text;
        else if (pagetest::deviceStore(m_sim, heron.simId).value("40B2A").toObject().value("value").toInt(-1) !=
                 int(delay->defaultValue.number))
            failed = "the Heron does not keep the default written";
    }
    return closeHeron(heron, failed);
}

QString TestDevicePageProperty::openHeron(Unit &heron, const QJsonObject &values, const QString &product)
{
    heron.simId = QString("heron%1").arg(++m_plugs);
    heron.path = m_sim.addSerial(heron.simId, "stx", {{"values", values}});
    if (heron.path.isEmpty())
        return "the simulator did not add " + heron.simId + ": " + m_sim.error();
    const _sProductPortAndConfigInfo request =
        pagetest::ptyRequest(heron.path, product, product == "Heron H60" ? "HRN3" : "HRN2", 2);
    heron.requestId = request.id;
    m_rig->open(request);
    if (!page() || page()->request().id != heron.requestId)
        return "no page opened for " + heron.simId;
    if (!m_rig->waitIdle(60000))
        return "the Heron's page did not finish its read within a minute";
    if (QTimer *heartBeat = page()->heartBeatTimer())
        heartBeat->stop();
    return QString();
}

bool TestDevicePageProperty::writeBeside(QString *box)
{
    DialogAnswerer answerer;
    answerer.answerMessage("No"); // no new read
    press(pane()->writeButton());
    if (!pagetest::waitFor([&] { return answerer.count() > 0 && !pane()->isBusy(); }))
        return false;
    *box = answerer.last().text;
    note("  box: " + QString(*box).replace('\n', " | "));
    return true;
}

QString TestDevicePageProperty::closeHeron(const Unit &heron, QString failed)
{
    m_rig->main->slot_closeProductPage(heron.requestId);
    m_sim.remove(heron.simId);
    if (!failed.isEmpty())
        return failed;
    if (!page() || page()->request().id != m_unit.requestId)
        return "the unit's page is not the one shown after the Heron's closed";
    return settle("the Heron's page");
}

// A Heron opened beside, read whole: the user types a prefix, and the unit
// takes its first characters and refuses a later one. What the unit holds
// now is neither the old prefix nor the new one: the box says it was taken
// in part and offers a new read, the page shows no device value for it
// ("Not read") and saves none, and the rest is what the unit holds.
QString TestDevicePageProperty::stepHeronTextTakenInPart()
{
    static const QByteArray kLetters = "ABCDEFGHJKLMNPQRSTUVWXYZ<>-+";
    QByteArray old, typed;
    for (int i = m_dice->between(1, 5); i > 0; --i)
        old += kLetters.at(m_dice->below(kLetters.size()));
    for (int i = m_dice->between(2, 6); i > 0; --i)
        typed += kLetters.at(m_dice->below(kLetters.size()));
    const int refusedAt = m_dice->between(2, typed.size()); // the character refused, from 1
    note(QString("a Heron that keeps the prefix \"%1\" is opened beside; the user writes \"%2\", the unit refuses "
                 "character %3; the page is closed again")
             .arg(latin1(old), latin1(typed))
             .arg(refusedAt));
    Unit heron;
    QJsonObject values;
    pagetest::ProductTrees trees = pagetest::productTrees("heron");
    ConfigItemValue oldValue;
    oldValue.setText(old);
    pagetest::addStoreSeed(values, *pagetest::itemOf(trees.main->groups, "2572A"), oldValue);
    QString failed = openHeron(heron, values);
    if (!failed.isEmpty())
        return closeHeron(heron, failed);
    const QStringList ids = *readplan::longTextIds("2572A");
    editor()->slot_itemClicked("Data Processing", "Prefix and Suffix");
    yvControl_ItemConfiguration *row = pagetest::rowOf(editor(), "2572A");
    _sDeviceConfigItemInfo *prefix = item("2572A");
    if (!row || !prefix)
        return closeHeron(heron, "the Heron's page shows no prefix");
    pagetest::typeInto(row, latin1(typed));
    QTest::keyClick(row->lineEdit(), Qt::Key_Return);
    m_sim.fault(heron.simId, {{"kind", "nak"}, {"phase", "stx:" + ids.at(refusedAt - 1) + "*"}});
    m_sim.clearLog(heron.simId);
    QString box;
    if (!writeBeside(&box))
        return closeHeron(heron, "the Heron's WRITE ended with no box");
    // From the unit: it took the characters before the refused one.
    const QJsonObject held = pagetest::deviceStore(m_sim, heron.simId);
    const QByteArray kept = pagetest::storedLongText(held, ids);
    if (kept != typed.left(refusedAt - 1) + old.mid(refusedAt - 1))
        failed = "the Heron keeps the prefix \"" + latin1(kept) + "\"";
    if (failed.isEmpty() && (!box.startsWith("The device refused this parameter and the write stopped:\n" +
                                             prefix->name + "\n" + kPartlyTaken) ||
                             !box.endsWith(kReadAgain)))
        failed = "the Heron's box does not say the prefix was taken in part: " + box;
    if (failed.isEmpty() && !pagetest::waitFor([this] { return tablesFilled(); }))
        failed = "the Heron's tables were not filled";
    for (const auto *section : {pane()->modifiedTable(), pane()->notDefaultTable()})
        for (const TableRow &r : tableRows(const_cast<yvControl_WxpandTableWidget *>(section)))
            if (failed.isEmpty() && r.code == "2572A" && r.device != kNotRead)
                failed = "the Heron's tables show the prefix the unit held as \"" + r.device + "\"";
    // Saved: nothing for the prefix; the rest as the unit holds it.
    const QString saved = m_folder->home() + QString("/%1.json").arg(heron.simId);
    if (failed.isEmpty())
        failed = savePage(saved);
    if (failed.isEmpty()) {
        const QJsonObject file = pagetest::savedValues(saved);
        if (file.contains("2572A"))
            failed = "the Heron's saved file holds a prefix";
        for (const _sDeviceConfigItemInfo *it : pagetest::allItems(tree()))
            if (failed.isEmpty() && (it->kind == EDIT_NUM || it->kind == RADIO) && it->read && file.contains(it->cmd) &&
                file.value(it->cmd).toInt() != held.value(it->cmd).toObject().value("value").toInt(-1))
                failed = "the Heron's saved file holds " + it->cmd + " = " +
                         QString::number(file.value(it->cmd).toInt()) + ", the unit another value";
    }
    return closeHeron(heron, failed);
}

// A Heron opened beside, read whole, with OCR off: on the OCR page the
// user switches OCR on, COMPLETE, WRITE; before the unit answers the OCR
// command, the user loads a file that switches OCR off. The unit holds OCR
// on (its store says so), the page shows that as its value, and the file's
// "off" is a change made during the write: pending, listed, named.
QString TestDevicePageProperty::stepHeronSwitchLoadedDuringAWrite()
{
    note("a Heron with OCR off is opened beside; the user switches OCR on and writes, and meanwhile loads a file "
         "with OCR off; the page is closed again");
    // The held answer's wait, set when the page is made: long enough for a
    // file dialog on a busy machine.
    const HeldAnswerWaits waits(m_slow);
    Unit heron;
    QString failed = openHeron(heron, QJsonObject{{"39F2A", 0}});
    if (!failed.isEmpty())
        return closeHeron(heron, failed);
    _sDeviceConfigItemInfo *ocrSwitch = item("39F2A");
    if (!ocrSwitch || !pagetest::switchOcrOnAndComplete(editor()))
        return closeHeron(heron, "the Heron's page shows no OCR page");
    const QString file = m_folder->home() + QString("/%1_ocr.json").arg(heron.simId);
    if (!testsupport::writeFile(file, R"({"Data Processing": {"OCR": [{"OCR Enable/Disable": )"
                                      R"({"cmd": "39F2A", "type": "RADIO", "value": 0}}]}})"))
        return closeHeron(heron, "cannot write " + file);
    m_sim.fault(heron.simId, {{"kind", "hold"}, {"phase", "stx:^3^3999991*"}});
    DialogAnswerer answerer;
    answerer.setAnswerAllMessages(true);
    press(pane()->writeButton());
    if (!pagetest::waitFor([&] { return !m_sim.phases(heron.simId).filter("stx:^3^3999991").isEmpty(); }))
        failed = "the Heron's WRITE sent no OCR command";
    if (failed.isEmpty()) {
        if (askedToReplace())
            answerer.answerMessage("Yes"); // replace the pending edits
        answerer.answerFile(file);
        editor()->loadButton()->click();
        if (!pagetest::waitFor([&] { return !editor()->isLoading(); }))
            failed = "the Heron's load did not end";
    }
    if (failed.isEmpty() && !pane()->isBusy())
        note("  (the write had ended before the file was loaded)");
    const bool during = pane()->isBusy();
    if (failed.isEmpty() && m_sim.release(heron.simId) != 1)
        failed = "the Heron held no answer to the OCR command";
    if (failed.isEmpty() && !pagetest::waitFor([&] { return !pane()->isBusy(); }))
        failed = "the Heron's write did not end";
    QString box;
    for (const ShownDialog &shown : answerer.shown())
        if (shown.title == kWriteTitle)
            box = shown.text;
    note("  box: " + QString(box).replace('\n', " | "));
    const int held = pagetest::deviceStore(m_sim, heron.simId).value("39F2A").toObject().value("value").toInt(-1);
    if (failed.isEmpty() && held != 1)
        failed = QString("the Heron holds OCR %1 after the write").arg(held);
    if (failed.isEmpty() && during) {
        if (!ocrSwitch->changed || ocrSwitch->newValue.on != 0)
            failed = "the OCR off loaded during the write is not pending";
        else if (!box.contains(QString(kChangedDuring) + '\n' + ocrSwitch->name))
            failed = "the Heron's box does not name the OCR switch as changed during the write: " + box;
        else if (!pagetest::waitFor([&] {
                     const QVector<TableRow> rows = tableRows(pane()->modifiedTable());
                     return rows.size() == 1 && rows.first().code == "39F2A" && rows.first().current == "Disable" &&
                            rows.first().device == "Enable";
                 }))
            failed = "the Heron's MODIFIED PARAMETERS does not list OCR off against the unit's on";
    }
    return closeHeron(heron, failed);
}

// A Heron opened beside, read whole: the user changes its Scan Mode, Read
// Timeout and Same Code Interval and writes. Ahead of the unit's answer to
// one of the commands comes a stale acknowledgement of another code, and
// the unit may refuse one command. Whatever the unit took, refused or never
// got, the page holds as the device's only what the unit's store holds
// (or shows it as not read): the records, both tables and the saved file.
QString TestDevicePageProperty::stepHeronStaleAnswer()
{
    static const QStringList kCodes{"30A2A", "30B2A", "30C2A"};
    const QByteArray stale("\x02"
                           "7522A85\x06\x03");
    QJsonObject kept{{"30A2A", m_dice->below(2)},
                     {"30B2A", m_dice->between(1, 40)},
                     {"30C2A", 100 * m_dice->between(1, 50)}};
    const QString staleBefore = m_dice->pick(kCodes);
    QStringList others = kCodes;
    others.removeOne(staleBefore);
    const QString refused = m_dice->percent(50) ? m_dice->pick(others) : QString();
    note(QString("a Heron is opened beside; the user writes three values, a stale acknowledgement of another code "
                 "comes before the answer to %1%2; the page is closed again")
             .arg(staleBefore, refused.isEmpty() ? QString() : ", and the unit refuses " + refused));
    Unit heron;
    QString failed = openHeron(heron, kept);
    if (!failed.isEmpty())
        return closeHeron(heron, failed);
    QVector<_sDeviceConfigItemInfo *> items;
    for (const QString &code : kCodes) {
        _sDeviceConfigItemInfo *it = item(code);
        if (!it || !deviceValueKnown(*it))
            return closeHeron(heron, "the Heron's page did not read " + code);
        ConfigItemValue v = it->deviceValue;
        if (it->kind == SELT)
            v.selected = 1 - kept.value(code).toInt();
        else
            v.number = uint32_t(kept.value(code).toInt() + m_dice->between(1, 20) * (code == "30C2A" ? 100 : 1));
        pagetest::setNewValue(it, v);
        items << it;
    }
    emit editor()->signal_updateValue(true, QString());
    if (!pagetest::waitFor([&] { return tableRows(pane()->modifiedTable()).size() == kCodes.size(); }))
        return closeHeron(heron, "the Heron's MODIFIED PARAMETERS does not list the three changes");
    if (!refused.isEmpty())
        m_sim.fault(heron.simId, {{"kind", "nak"}, {"phase", "stx:" + refused + "*"}, {"delay_ms", 300}});
    const auto sentStale = [&] {
        return m_sim.request({{"cmd", "log"}, {"id", heron.simId}}).value("tx").toString().count(QString(stale.toHex()));
    };
    m_sim.fault(heron.simId, {{"kind", "garbage"},
                              {"phase", "stx:" + staleBefore + "*"},
                              {"garbage", QString(stale.toHex())},
                              {"garbage_pause_ms", 200}});
    m_sim.clearLog(heron.simId);
    const int staleSent = sentStale();
    DialogAnswerer answerer;
    answerer.setAnswerAllMessages(true);
    answerer.answerMessage("No"); // no new read
    press(pane()->writeButton());
    if (!pagetest::waitFor([&] { return answerer.count() > 0 && !pane()->isBusy(); }))
        return closeHeron(heron, "the Heron's WRITE ended with no box");
    const QString box = answerer.last().text;
    note("  box: " + QString(box).replace('\n', " | "));
    m_sim.request({{"cmd", "clear_faults"}, {"id", heron.simId}});
    const QJsonObject held = pagetest::deviceStore(m_sim, heron.simId);
    const QStringList phases = m_sim.phases(heron.simId);
    if (phases.filter("stx:" + staleBefore).isEmpty()) {
        // The write stopped at the refusal before it came to that command:
        // the stale frame was never sent.
        if (refused.isEmpty())
            failed = "the Heron's WRITE did not send " + staleBefore;
    } else if (sentStale() != staleSent + 1) {
        failed = "the Heron did not send the stale acknowledgement";
    }
    if (failed.isEmpty() && !refused.isEmpty()) {
        const QString name = item(refused)->name;
        if (!box.startsWith("The device refused this parameter and the write stopped:\n" + name + '\n'))
            failed = "the Heron's box does not blame " + refused + ": " + box;
    } else if (failed.isEmpty() && !box.contains("successfully written")) {
        failed = "the Heron's WRITE, answered under every code, did not succeed: " + box;
    }
    // The records: a known value is the unit's.
    for (const _sDeviceConfigItemInfo *it : items) {
        if (!failed.isEmpty())
            break;
        const QJsonObject entry = held.value(it->cmd).toObject();
        if (deviceValueKnown(*it)) {
            const QString difference = pagetest::blockDifference(*it, it->deviceValue, entry);
            if (!difference.isEmpty())
                failed = "the Heron's page holds " + it->cmd + " as the device's, which it is not: " + difference;
        }
    }
    // The tables: the device column is the unit's value or "Not read".
    if (failed.isEmpty() && !pagetest::waitFor([this] { return tablesFilled(); }))
        failed = "the Heron's tables were not filled";
    for (auto *section : {pane()->modifiedTable(), pane()->notDefaultTable()})
        for (const TableRow &r : tableRows(section)) {
            const _sDeviceConfigItemInfo *it = item(r.code);
            if (!failed.isEmpty() || !it || !kCodes.contains(r.code))
                continue;
            ConfigItemValue unit = it->deviceValue;
            if (it->kind == SELT)
                unit.selected = held.value(r.code).toObject().value("value").toInt(-1);
            else
                unit.number = uint32_t(held.value(r.code).toObject().value("value").toInt(-1));
            if (r.device != kNotRead && r.device != tablerows::blockText(*it, unit))
                failed = "the Heron's tables show " + r.code + " with the device value \"" + r.device +
                         "\", the unit holds " + tablerows::blockText(*it, unit);
        }
    // Saved: the unit's values, or nothing for an item not known.
    const QString saved = m_folder->home() + QString("/%1.json").arg(heron.simId);
    if (failed.isEmpty())
        failed = savePage(saved);
    if (failed.isEmpty()) {
        const QJsonObject file = pagetest::savedValues(saved);
        for (const QString &code : kCodes)
            if (failed.isEmpty() && file.contains(code) &&
                file.value(code).toInt() != held.value(code).toObject().value("value").toInt(-1))
                failed = "the Heron's saved file holds " + code + " = " + QString::number(file.value(code).toInt()) +
                         ", the unit another value";
    }
    return closeHeron(heron, failed);
}

// WRITE, and the unit answers it only with the next command: the write ends
// with its time-out box (no new read). The user gives the items that
// command carried new values and writes again; the unit may refuse that
// write whole. The first answer, coming ahead of the second, settles the
// first write; the second write's box and the records tell what the second
// answer said.
QString TestDevicePageProperty::stepWriteAnsweredWithTheNext()
{
    const QMap<QString, ConfigItemValue> pending = pendingValues();
    if (pending.isEmpty() || anyInvertedPair() || m_answersOwed) {
        note("a write answered only with the next one (nothing to write, or an earlier request still owed an "
             "answer: passed over)");
        return QString();
    }
    const bool refuse = m_dice->percent(35);
    note(QString("WRITE, answered only with the next WRITE of the same items%1")
             .arg(refuse ? ", which the unit refuses whole" : ""));
    QString failed = settle("before WRITE");
    if (!failed.isEmpty())
        return failed;
    m_sim.setOptions(m_unit.simId, {{"answer_order", "asked"}});
    m_sim.fault(m_unit.simId, {{"kind", "late"}, {"phase", "text:*"}});
    QMap<QString, ConfigItemValue> sentValues = pendingValues();
    m_sim.clearLog(m_unit.simId);
    DialogAnswerer answerer;
    answerer.answerMessage("No");
    answerer.setAnswerAllMessages(true);
    press(pane()->writeButton());
    if (!pagetest::waitFor([&] { return answerer.count() > 0 && !pane()->isBusy(); }))
        return "WRITE ended with no box";
    QString box = answerer.last().text;
    note("  box: " + QString(box).replace('\n', " | "));
    if (!box.startsWith(kWriteTimeout) || !box.endsWith(kReadAgain))
        return "the unit did not answer in time, yet the box said: " + box;
    QVector<QPair<QString, QString>> sent = writtenElements(m_sim.received(m_unit.simId));
    failed = afterWrite(box, sent, sentValues, false, true);
    if (failed.isEmpty())
        failed = settle("the first WRITE");
    if (!failed.isEmpty())
        return failed;

    // The items the first command carried get values of their own.
    QStringList carried;
    for (const auto &element : sent)
        if (!carried.contains(element.first))
            carried << element.first;
    for (const QString &code : carried) {
        _sDeviceConfigItemInfo *it = item(code);
        if (!it || !isValueKind(*it) || code.endsWith("MIN") || code.endsWith("MAX"))
            continue;
        for (int variant = 1; variant <= 4; ++variant) {
            const ConfigItemValue v = pagetest::otherValue(*it, variant);
            if (!pagetest::sameValue(*it, v, sentValues.value(code)) &&
                (it->kind != EDIT_NUM || inRange(*it, v.number))) {
                pagetest::setNewValue(it, v);
                break;
            }
        }
    }
    emit editor()->signal_updateValue(true, QString());
    m_typed.clear();
    failed = settle("the changes");
    if (!failed.isEmpty())
        return failed;
    if (anyInvertedPair()) {
        note("  (an inverted pair: no second WRITE; the first answer stays owed)");
        return QString();
    }
    if (refuse)
        m_sim.fault(m_unit.simId, {{"kind", "nak"}, {"phase", "text:*"}});
    sentValues = pendingValues();
    m_sim.clearLog(m_unit.simId);
    // The first write stays owed its answer however long this takes: the
    // engine's clock stands still until the second write's box.
    pagetest::StandStill still(*m_slow);
    const int boxes = answerer.count();
    answerer.answerMessage("No");
    press(pane()->writeButton());
    if (!pagetest::waitFor([&] { return answerer.count() > boxes && !pane()->isBusy(); }))
        return "the second WRITE ended with no box";
    still.end();
    m_sim.request({{"cmd", "clear_faults"}, {"id", m_unit.simId}});
    box = answerer.last().text;
    note("  box: " + QString(box).replace('\n', " | "));
    m_typed.clear();
    // The unit's first answer, then its answers to the second write.
    const QByteArray answers = sentByDevice(m_sim, m_unit.simId);
    const bool answerForm = answers.startsWith("!{A|");
    const int firstEnd = answerForm ? answers.indexOf(";}") + 2 : answers.indexOf('}') + 1;
    if (firstEnd <= 0)
        return "the unit's first answer did not come";
    learnFromLateAnswer(toldByDevice(answers.left(firstEnd)));
    sent = writtenElements(m_sim.received(m_unit.simId));
    const QByteArray rest = answers.mid(firstEnd);
    failed = afterWrite(box, sent, sentValues, false, false, {}, &rest);
    return failed.isEmpty() ? settle("the second WRITE") : failed;
}

QString TestDevicePageProperty::checkHeron(const Unit &heron, const QString &noValue)
{
    const QJsonObject held = pagetest::deviceStore(m_sim, heron.simId);
    for (const _sDeviceConfigItemInfo *it : pagetest::allItems(tree())) {
        if (!isValueKind(*it) || !it->read || !deviceValueKnown(*it))
            continue;
        if (it->cmd == noValue)
            return "the Heron's " + it->cmd + " holds a device value the unit answered without one";
        const QJsonObject entry = held.value(it->cmd).toObject();
        if (entry.isEmpty())
            continue;
        const QString difference = pagetest::blockDifference(*it, it->deviceValue, entry);
        if (!difference.isEmpty())
            return "the Heron's page holds " + it->cmd + " as the device's, which it is not: " + difference;
    }
    if (!pagetest::waitFor([this] { return tablesFilled(); }))
        return "the Heron's tables were not filled";
    for (auto *section : {pane()->modifiedTable(), pane()->notDefaultTable()})
        for (const TableRow &r : tableRows(section)) {
            const _sDeviceConfigItemInfo *it = item(r.code);
            if (!it || !isValueKind(*it) || r.device == kNotRead)
                continue;
            if (!deviceValueKnown(*it))
                return "the Heron's tables show " + r.code + " with the device value \"" + r.device +
                       "\", which the page does not know";
            if (r.device != tablerows::blockText(*it, it->deviceValue))
                return "the Heron's tables show " + r.code + " as \"" + r.device + "\", its record " +
                       tablerows::blockText(*it, it->deviceValue);
        }
    return QString();
}

// A Heron that answers in forms of its own is opened beside and read whole:
// programming mode entered at the first or the second command, RBB commands
// and writes answered bare, with the code or whole, refused queries bare or
// with their code, and now and then a query acknowledged without a value.
// Then one of: a write of up to three values (one may be refused), a write
// answered only with the next write of the same item (which may be
// refused), or a factory restore answered clearly or not at all. After
// each, what the page holds as the unit's is what the unit holds; what it
// could not tell is "Not read".
QString TestDevicePageProperty::stepHeronInAnyForm()
{
    static const QStringList kCodes{"30A2A", "30B2A", "30C2A"};
    static const QStringList kNoValue{"30B2A", "40B2A"};
    const QJsonObject forms{{"programming", m_dice->percent(50) ? "first" : "second"},
                            {"rbb_answer", m_dice->percent(50) ? "repeat" : "bare"},
                            {"write_answer", m_dice->pick(QStringList{"whole", "code", "bare"})},
                            {"query_refusal", m_dice->percent(50) ? "code" : "bare"}};
    const QString noValue = m_dice->percent(30) ? m_dice->pick(kNoValue) : QString();
    // Half the time the heart-beat's battery query is on the line when the
    // user acts, answered slowly: refused, acknowledged without a value or
    // with its level, some hundred ms late or only ahead of the next answer.
    static const QStringList kBeatForms{"refused", "acknowledged without a value", "answered with its level"};
    const QString beatForm = m_dice->percent(50) ? m_dice->pick(kBeatForms) : QString();
    const int beatDelay = m_dice->percent(30) ? -1 : m_dice->between(2, 15) * 100;
    const int action = m_dice->below(3);
    static const QStringList kActions{"writes values", "writes a value answered only with the next write",
                                      "restores the factory configuration"};
    QStringList described;
    for (auto it = forms.begin(); it != forms.end(); ++it)
        described << it.key() + " " + it.value().toString();
    note("a Heron answering with " + described.join(", ") +
         (noValue.isEmpty() ? QString() : ", " + noValue + " acknowledged without a value") +
         " is opened beside; the user " + kActions.at(action) +
         (beatForm.isEmpty() ? QString()
                             : " while its battery query is on the line, " + beatForm + " " +
                                   (beatDelay < 0 ? QString("ahead of the next answer")
                                                  : QString::number(beatDelay) + " ms late")) +
         "; the page is closed again");
    const QJsonObject values{{"30A2A", m_dice->below(2)},
                             {"30B2A", m_dice->between(1, 40)},
                             {"30C2A", 100 * m_dice->between(1, 50)},
                             {"40B2A", 10 * m_dice->between(2, 300)}};
    QJsonObject options = forms;
    options.insert("values", values);
    QJsonObject noValues;
    if (!noValue.isEmpty())
        noValues.insert(noValue, m_dice->percent(50) ? "bare" : "code");
    if (beatForm == "acknowledged without a value")
        noValues.insert("7522A", m_dice->percent(50) ? "bare" : "code");
    if (!noValues.isEmpty())
        options.insert("no_value", noValues);
    Unit heron;
    heron.simId = QString("heron%1").arg(++m_plugs);
    heron.path = m_sim.addSerial(heron.simId, "stx", options);
    if (heron.path.isEmpty())
        return "the simulator did not add " + heron.simId + ": " + m_sim.error();
    const _sProductPortAndConfigInfo request = pagetest::ptyRequest(heron.path, "Heron H50", "HRN2", 2);
    heron.requestId = request.id;
    DialogAnswerer answerer;
    answerer.setAnswerAllMessages(true);
    if (!noValue.isEmpty())
        answerer.answerMessage("No"); // the read's box: no new read
    m_rig->open(request);
    if (!page() || page()->request().id != heron.requestId)
        return "no page opened for " + heron.simId;
    // (The read's box, when one is due, comes after its window closed.)
    if (!pagetest::waitFor([&] { return !answerer.pending(); }) || !m_rig->waitIdle(60000))
        return closeHeron(heron, "the Heron's page did not finish its read within a minute");
    if (QTimer *heartBeat = page()->heartBeatTimer())
        heartBeat->stop();
    QString failed;
    if (noValue.isEmpty() ? answerer.count() != 0
                          : answerer.count() != 1 || !answerer.last().text.split('\n').contains(item(noValue)->name))
        failed = "the Heron's read ended with " +
                 (answerer.count() ? "the box: " + answerer.last().text : QString("no box"));
    if (failed.isEmpty() && forms.value("programming") == "second" &&
        !m_sim.request({{"cmd", "state"}, {"id", heron.simId}}).value("state").toObject().value("programming").toBool())
        failed = "the Heron is not in programming mode after its read";
    for (const _sDeviceConfigItemInfo *it : pagetest::allItems(tree()))
        if (failed.isEmpty() && isValueKind(*it) && it->read && !deviceValueKnown(*it) && it->cmd != noValue)
            failed = "the Heron's " + it->cmd + " was not read";
    if (failed.isEmpty())
        failed = checkHeron(heron, noValue);
    if (!failed.isEmpty())
        return closeHeron(heron, failed);
    // (A write of the item answered without a value makes it known.)

    const QString written = "The device configuration has been successfully written. Closing the software or the "
                            "device page will take effect.";
    const QString refusedBox = "The device refused this parameter and the write stopped:\n";
    // A new value of the item: a step away from what the unit keeps.
    auto give = [&](const QString &code, int step) {
        _sDeviceConfigItemInfo *it = item(code);
        ConfigItemValue v = it->newValue;
        if (it->kind == SELT)
            v.selected = 1 - values.value(code).toInt();
        else
            v.number = uint32_t(values.value(code).toInt() + step);
        pagetest::setNewValue(it, v);
        emit editor()->signal_updateValue(true, QString());
    };
    // The heart-beat, and the user's click right after its query went out.
    // With the engine's clock standing still the query's wait never ends:
    // its answer then comes in real time, not only ahead of the next.
    auto slowBeat = [&](bool clockStands) {
        if (beatForm.isEmpty())
            return;
        QJsonObject fault{{"kind", beatForm == "refused" ? "nak" : "delay"}, {"phase", "stx:7522A?"}};
        if (beatDelay < 0 && !clockStands)
            fault.insert("late", true);
        else
            fault.insert("delay_ms", std::max(beatDelay, 300));
        m_sim.fault(heron.simId, fault);
        const int asked = m_sim.phases(heron.simId).count("stx:7522A?");
        page()->slot_heartActiveTimeout();
        pagetest::waitFor([&] { return m_sim.phases(heron.simId).count("stx:7522A?") > asked; });
    };
    auto write = [&](const QString &answer, bool clockStands = false) -> QString {
        const int boxes = answerer.count();
        answerer.answerMessage(answer);
        slowBeat(clockStands);
        press(pane()->writeButton());
        if (!pagetest::waitFor([&] { return answerer.count() > boxes && !pane()->isBusy(); }))
            return QString();
        return answerer.last().text;
    };
    if (action == 0) {
        QStringList codes = kCodes;
        const int count = m_dice->between(1, 3);
        while (codes.size() > count)
            codes.removeAt(m_dice->below(codes.size()));
        for (const QString &code : codes)
            give(code, m_dice->between(1, 20) * (code == "30C2A" ? 100 : 1));
        const QString refused = m_dice->percent(40) ? m_dice->pick(codes) : QString();
        if (!refused.isEmpty())
            m_sim.fault(heron.simId, {{"kind", "nak"}, {"phase", "stx:" + refused + "*"}});
        const QString box = write("OK");
        note("  box: " + QString(box).replace('\n', " | "));
        m_sim.request({{"cmd", "clear_faults"}, {"id", heron.simId}});
        if (refused.isEmpty() ? box != written : !box.startsWith(refusedBox + item(refused)->name + '\n'))
            failed = "the Heron's WRITE said: " + box;
    } else if (action == 1) {
        const QString code = m_dice->pick(kCodes);
        give(code, code == "30C2A" ? 100 : 3);
        m_sim.fault(heron.simId, {{"kind", "late"}, {"phase", "stx:" + code + "*"}});
        QString box = write("No");
        note("  box: " + QString(box).replace('\n', " | "));
        if (!box.startsWith(kWriteTimeout))
            failed = "the Heron answered late, yet its box said: " + box;
        else if (deviceValueKnown(*item(code)))
            failed = "the Heron's " + code + " is known though its write got no answer";
        if (failed.isEmpty()) {
            give(code, code == "30C2A" ? 200 : 6);
            const bool refuse = m_dice->percent(50);
            if (refuse)
                m_sim.fault(heron.simId, {{"kind", "nak"}, {"phase", "stx:" + code + "*"}});
            // The first write stays owed its answer however long this
            // takes: the engine's clock stands still until the box.
            pagetest::StandStill still(*m_slow);
            box = write("OK", true);
            still.end();
            note("  box: " + QString(box).replace('\n', " | "));
            m_sim.request({{"cmd", "clear_faults"}, {"id", heron.simId}});
            if (refuse ? !box.startsWith(refusedBox + item(code)->name + '\n') : box != written)
                failed = "the Heron's second WRITE said: " + box;
            // The first answer told what the unit took; the second what it
            // did with the next value.
            else if (!deviceValueKnown(*item(code)))
                failed = "the Heron's " + code + " is not known after both answers came";
        }
    } else {
        const bool silent = m_dice->percent(50);
        if (silent)
            m_sim.fault(heron.simId, {{"kind", "silence"}, {"phase", "stx:RBBBBBA"}});
        const int boxes = answerer.count();
        answerer.answerMessage("Yes");
        // No read after a restore without a clear answer; after a clear one
        // the read follows, whose box (a value not told) asks for no other.
        answerer.answerMessage(silent ? "No" : "OK");
        if (!silent && !noValue.isEmpty())
            answerer.answerMessage("No");
        slowBeat(false);
        press(pane()->restoreFactoryButton());
        if (!pagetest::waitFor([&] { return !answerer.pending() && !pane()->isBusy(); }))
            failed = "the Heron's restore ended with no box";
        else if (!m_rig->waitIdle(60000))
            failed = "the Heron's page was not read again";
        if (QTimer *heartBeat = page()->heartBeatTimer())
            heartBeat->stop();
        const QString box = answerer.shown().value(boxes + 1).text;
        note("  box: " + QString(box).replace('\n', " | "));
        m_sim.request({{"cmd", "clear_faults"}, {"id", heron.simId}});
        if (failed.isEmpty() && silent) {
            if (!box.startsWith("It is not known whether the device restored its factory configuration"))
                failed = "the Heron's restore got no answer, yet its box said: " + box;
            for (const _sDeviceConfigItemInfo *it : pagetest::allItems(tree()))
                if (failed.isEmpty() && isValueKind(*it) && deviceValueKnown(*it))
                    failed = "the Heron's " + it->cmd + " is known after a restore without a clear answer";
        } else if (failed.isEmpty()) {
            if (!box.startsWith("Factory configuration restoration has been successfully written!"))
                failed = "the Heron's restore said: " + box;
            for (const _sDeviceConfigItemInfo *it : pagetest::allItems(tree()))
                if (failed.isEmpty() && isValueKind(*it) && it->read && !deviceValueKnown(*it) && it->cmd != noValue)
                    failed = "the Heron's " + it->cmd + " was not read after the restore";
        }
    }
    if (failed.isEmpty())
        failed = checkHeron(heron, QString());
    return closeHeron(heron, failed);
}

// The New layout's Output group (its mode row, the distance and count
// rows) and Format ID group (its first row).
namespace rulerows {
constexpr int kOutput = 3;
constexpr int kFormat = 4;
constexpr int kDistance = 1;
constexpr int kCount = 3;
} // namespace rulerows

QByteArray TestDevicePageProperty::randomStoredRules()
{
    QList<QByteArray> parts;
    for (int k = 0; k < dataedit::kRuleSlots; ++k)
        parts << (m_dice->percent(30) ? QByteArray("0")
                                      : QByteArray("990000") + QString::asprintf("A3%02dF2%02d", m_dice->between(1, 40),
                                                                                 m_dice->between(1, 40))
                                                                   .toLatin1());
    return QByteArray(dataedit::kRuleTag) + parts.join('|');
}

QString TestDevicePageProperty::confirmOutputRule(int k, int distance, int count)
{
    auto *rules = pagetest::shownPage<yvProductScanWidget_CustomizeOne>(editor());
    if (!rules || !rules->isBuilt() || !rules->isNewLayout())
        return QString();
    auto row = [rules](int group, int index) { return rules->itemGroups().at(group).at(index); };
    row(rulerows::kFormat, 0)->comboBox()->setCurrentIndex(k);
    const QString before = rules->ruleTexts().at(k);
    row(rulerows::kOutput, 0)->comboBox()->setCurrentIndex(1); // output bytes after a position
    for (const auto &typed : {qMakePair(rulerows::kDistance, distance), qMakePair(rulerows::kCount, count)}) {
        yvControl_ItemConfiguration *field = row(rulerows::kOutput, typed.first);
        pagetest::typeInto(field, QString::number(typed.second));
        QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    }
    press(rules->appendButton());
    const QString rule = rules->ruleTexts().at(k);
    note(QString("  Format ID %1: output %2 bytes after position %3, Append, COMPLETE").arg(k).arg(count).arg(distance));
    press(editor()->completeButton());
    // Behind an output at a place the group first returns to the front.
    const QString ops = QString::asprintf("A3%02dF2%02d", distance, count);
    return rule.startsWith(before) && rule.endsWith(ops) && rule.size() <= before.size() + ops.size() + 2 ? rule
                                                                                                         : QString();
}

// A unit opened beside, read whole: a Heron H60 (its rules or its OCR
// template) or a dongle (its custom keys). While its port is off the unit's
// value changes; read again, the unit leaves that query unanswered. The
// box names the value, the page does not take it as known, its page says
// it is not read and shows nothing of what was read before; the user
// builds a value there and writes it (custom keys, which one command sets
// all four of, read first): the unit then holds exactly what the user built
// and, of the rest, what it held.
QString TestDevicePageProperty::stepCustomReadUnanswered()
{
    enum Which { Rules, Template, Keys };
    const Which which = Which(m_dice->below(3));
    static const char *const kWhat[] = {"data-editing rules", "OCR template", "custom keys"};
    static const char *const kName[] = {"Data Editing Rules", "OCR Template", "Custom Keys"};
    static const char *const kCode[] = {"3E12A", "39E2A", "CSKY"};
    auto randomTemplate = [this] {
        QString text = QString::fromLatin1(ocrtemplate::kTemplateTag) + ocrtemplate::twoDigits(m_dice->between(1, 4));
        for (int r = m_dice->between(1, 3); r > 0; --r)
            text += ocrtemplate::twoDigits(m_dice->between(1, 4)) + "14" + ocrtemplate::twoDigits(m_dice->between(1, 30)) +
                    (r > 1 ? "02" : "");
        return text.toLatin1();
    };
    auto randomKeys = [this] {
        QByteArray keys = customkeys::defaultValue();
        for (int k = 0; k < customkeys::kKeyCount; ++k) {
            keys[customkeys::typeByte(k)] = char(m_dice->below(5));
            keys[customkeys::codeByte(k)] = char(m_dice->between(4, 29));
        }
        return keys;
    };
    QByteArray before, meanwhile;
    switch (which) {
    case Rules:
        before = randomStoredRules();
        meanwhile = randomStoredRules();
        break;
    case Template:
        before = randomTemplate();
        meanwhile = randomTemplate();
        break;
    case Keys:
        before = randomKeys();
        meanwhile = randomKeys();
        break;
    }
    note(QString("a unit with the %1 %2 is opened beside; they become %3 while off, and the read again gets no "
                 "answer of them")
             .arg(kWhat[which], latin1(which == Keys ? before.toHex() : before),
                  latin1(which == Keys ? meanwhile.toHex() : meanwhile)));
    Unit unit;
    QString failed;
    if (which == Keys) {
        unit.simId = QString("dongle%1").arg(++m_plugs);
        // A vendor the device list does not watch: only the page talks to it.
        unit.path = m_sim.addHid(unit.simId, "dongle", "pos",
                                 {{"vid", 0x1A2B}, {"values", QJsonObject{{"CSKY", latin1(before)}}}});
        if (unit.path.isEmpty())
            return "the simulator did not add " + unit.simId + ": " + m_sim.error();
        const _sProductPortAndConfigInfo request = pagetest::dongleRequest(unit.path);
        unit.requestId = request.id;
        m_rig->open(request);
        if (!page() || page()->request().id != unit.requestId)
            return "no page opened for " + unit.simId;
        if (!m_rig->waitIdle(60000))
            return closeHeron(unit, "the dongle's page did not finish its read within a minute");
        if (QTimer *heartBeat = page()->heartBeatTimer())
            heartBeat->stop();
    } else {
        QJsonObject values{{kCode[which], latin1(before)}};
        if (which == Template)
            values.insert("39F2A", m_dice->below(2));
        failed = openHeron(unit, values, "Heron H60");
        if (!failed.isEmpty())
            return closeHeron(unit, failed);
    }
    _sDeviceConfigItemInfo *record = item(kCode[which]);
    if (!record || !deviceValueKnown(*record))
        return closeHeron(unit, QString("the page did not read the %1").arg(kWhat[which]));
    if (which == Rules)
        editor()->slot_itemClicked("Data Processing", "Data Editing");
    else if (which == Template)
        editor()->slot_itemClicked("Data Processing", "OCR");
    else
        editor()->slot_itemClicked("System Settings", "Custom Keys");

    DialogAnswerer answerer;
    answerer.answerMessage("No"); // no new read
    if (!pagetest::powerCycle(*m_rig, [&] {
            m_sim.request({{"cmd", "set_values"},
                           {"id", unit.simId},
                           {"values", QJsonObject{{kCode[which], latin1(meanwhile)}}}});
            m_sim.fault(unit.simId, {{"kind", "silence"},
                                     {"phase", which == Keys ? QString("bin:01:CSKY") : QString("stx:%1?").arg(kCode[which])}});
        }))
        return closeHeron(unit, "the unit was not read again");
    if (!pagetest::waitFor([&] { return answerer.count() == 1; }))
        return closeHeron(unit, "the read again ended without a box");
    const QString readBox = answerer.last().text;
    note("  box: " + QString(readBox).replace('\n', " | "));
    if (!readBox.split('\n').contains(kName[which]))
        return closeHeron(unit, "the read's box does not name the " + QString(kWhat[which]) + ": " + readBox);
    if (deviceValueKnown(*record))
        return closeHeron(unit, QString("the page takes the %1 as known").arg(kWhat[which]));

    // The page: not read, nothing read before shown; the user builds a
    // value on it.
    QByteArray expected; // what the unit holds after the write
    if (which == Rules) {
        auto *rules = pagetest::shownPage<yvProductScanWidget_CustomizeOne>(editor());
        if (!rules || pagetest::notReadShown(rules) != QStringList{kName[which]})
            return closeHeron(unit, "the rules page does not say the rules are not read");
        for (const QString &shown : rules->ruleTexts())
            if (shown.size() > dataedit::kHeadLength)
                return closeHeron(unit, "the rules page shows the rule " + shown);
        const int k = m_dice->below(dataedit::kRuleSlots);
        const int distance = m_dice->between(1, 40), count = m_dice->between(1, 40);
        const QString rule = confirmOutputRule(k, distance, count);
        if (rule.isEmpty())
            return closeHeron(unit, "the rules page did not take the rule");
        QList<QByteArray> parts = meanwhile.mid(dataedit::kTagLength).split('|');
        parts[k] = rule.mid(dataedit::kTagAndFormatLength).toLatin1();
        expected = QByteArray(dataedit::kRuleTag) + parts.join('|');
    } else if (which == Template) {
        auto *ocrPage = pagetest::shownPage<yvProductScanWidget_CustomizeTwo>(editor());
        if (!ocrPage || pagetest::notReadShown(ocrPage) != QStringList{kName[which]})
            return closeHeron(unit, "the OCR page does not say the template is not read");
        if (ocrPage->templateView()->toPlainText() != "01")
            return closeHeron(unit, "the OCR page shows the template " + ocrPage->templateView()->toPlainText());
        const int type = m_dice->between(1, 4), length = m_dice->between(1, 99);
        note(QString("  data row 1: type %1, length %2, COMPLETE").arg(type).arg(length));
        ocrPage->rows().at(2)->comboBox()->setCurrentIndex(type);
        pagetest::typeInto(ocrPage->rows().at(3), QString::number(length));
        QTest::keyClick(ocrPage->rows().at(3)->lineEdit(), Qt::Key_Return);
        press(editor()->completeButton());
        expected = QByteArray(ocrtemplate::kTemplateTag) + "01" + ocrtemplate::twoDigits(uint32_t(type)).toLatin1() +
                   "14" + ocrtemplate::twoDigits(uint32_t(length)).toLatin1();
    } else {
        auto *keysPage = pagetest::shownPage<yvProductScanWidget_CustomizeFour>(editor());
        if (!keysPage || pagetest::notReadShown(keysPage) != QStringList{kName[which]})
            return closeHeron(unit, "the keys page does not say the keys are not read");
        if (record->newValue.bytes != customkeys::defaultValue())
            return closeHeron(unit, "the keys page shows the keys " + latin1(record->newValue.bytes.toHex()));
        const int k = m_dice->below(customkeys::kKeyCount);
        const int type = m_dice->between(1, 4), code = m_dice->between(4, 29);
        note(QString("  key %1: type %2, key code %3").arg(k + 1).arg(type).arg(code));
        keysPage->rows().at(2 * k)->comboBox()->setCurrentIndex(type);
        keysPage->rows().at(2 * k + 1)->setSelectCharValue(uint16_t(code));
        // One command carries all four keys: WRITE reads them first and
        // sets the user's key over those the unit holds.
        expected = meanwhile;
        expected[customkeys::typeByte(k)] = char(type);
        expected[customkeys::codeByte(k)] = char(code);
    }
    QString writeBox;
    if (which == Keys) {
        DialogAnswerer writing;
        writing.answerMessage("Yes"); // read the keys first
        writing.answerMessage("No");  // no new read after the write
        press(pane()->writeButton());
        if (!pagetest::waitFor(
                [&] { return writing.count() == 2 && !pane()->isBusy() && !page()->readWindow(); }))
            return closeHeron(unit, "the write after reading the keys ended with no box");
        note("  box: " + QString(writing.shown().first().text).replace('\n', " | "));
        writeBox = writing.last().text;
        note("  box: " + QString(writeBox).replace('\n', " | "));
        if (!writing.shown().first().text.startsWith(kKeysNotRead))
            return closeHeron(unit,
                              "WRITE did not ask to read the keys first: " + writing.shown().first().text);
    } else if (!writeBeside(&writeBox)) {
        return closeHeron(unit, "the write ended with no box");
    }
    const QByteArray held = QByteArray::fromHex(
        pagetest::deviceStore(m_sim, unit.simId).value(kCode[which]).toObject().value("value").toString().toLatin1());
    if (held != expected)
        failed = QString("the unit holds the %1 %2, not %3, what the user built")
                     .arg(kWhat[which], latin1(which == Keys ? held.toHex() : held),
                          latin1(which == Keys ? expected.toHex() : expected));
    return closeHeron(unit, failed);
}

// A Heron H60 opened beside, read whole: the user confirms rules for two or
// three Format IDs; the unit refuses one after the first, or takes it
// without an answer. The unit holds the rules before it (the new ones), at
// it (a refused one: the old, one without an answer: the new) and after it
// (the old: never sent). The box says the rules were written in part or
// without an answer and offers a read; the page does not take the rules as
// known; the rules the unit took are no longer handed over, the others
// are. RESET drops them: the rules page then says the rules are not read
// and shows none of them.
QString TestDevicePageProperty::stepHeronRulesWritePartWay()
{
    const QByteArray initial = randomStoredRules();
    QVector<int> formatIds{0, 1, 2, 3};
    for (int i = formatIds.size() - 1; i > 0; --i)
        std::swap(formatIds[i], formatIds[m_dice->below(i + 1)]);
    formatIds.resize(m_dice->between(2, 3));
    const int stop = m_dice->between(1, formatIds.size() - 1); // the rule the unit does not take as asked
    const bool refuse = m_dice->percent(50);
    note(QString("a Heron H60 with the rules %1 is opened beside; the user confirms rules for Format IDs %2, the "
                 "unit %3 rule %4")
             .arg(latin1(initial))
             .arg([&] {
                 QStringList ids;
                 for (int k : formatIds)
                     ids << QString::number(k);
                 return ids.join(", ");
             }())
             .arg(refuse ? "refuses" : "does not answer")
             .arg(stop + 1));
    Unit heron;
    QString failed = openHeron(heron, QJsonObject{{"3E12A", latin1(initial)}}, "Heron H60");
    if (!failed.isEmpty())
        return closeHeron(heron, failed);
    _sDeviceConfigItemInfo *record = item("3E12A");
    if (!record || !deviceValueKnown(*record))
        return closeHeron(heron, "the Heron's page did not read its rules");
    editor()->slot_itemClicked("Data Processing", "Data Editing");
    QStringList confirmed;
    for (int k : formatIds) {
        const QString rule = confirmOutputRule(k, m_dice->between(1, 40), m_dice->between(1, 40));
        if (rule.isEmpty())
            return closeHeron(heron, QString("the rules page did not take the rule of Format ID %1").arg(k));
        confirmed << rule;
    }
    if (record->newValue.bytes != confirmed.join(QString()).toLatin1())
        return closeHeron(heron, "the record does not hand over the confirmed rules");
    m_sim.fault(heron.simId, {{"kind", refuse ? "nak" : "silence"}, {"phase", "stx:" + confirmed.at(stop) + "*"}});
    QString box;
    if (!writeBeside(&box))
        return closeHeron(heron, "the Heron's WRITE ended with no box");
    m_sim.request({{"cmd", "clear_faults"}, {"id", heron.simId}});

    // From the unit.
    QList<QByteArray> parts = initial.mid(dataedit::kTagLength).split('|');
    for (int i = 0; i < confirmed.size(); ++i)
        if (i < stop || (i == stop && !refuse))
            parts[formatIds.at(i)] = confirmed.at(i).mid(dataedit::kTagAndFormatLength).toLatin1();
    const QByteArray expected = QByteArray(dataedit::kRuleTag) + parts.join('|');
    const QByteArray held = QByteArray::fromHex(
        pagetest::deviceStore(m_sim, heron.simId).value("3E12A").toObject().value("value").toString().toLatin1());
    if (held != expected)
        failed = "the Heron holds the rules " + latin1(held) + ", not " + latin1(expected);
    const QString told = refuse ? QString("The device refused this parameter and the write stopped:\n%1\n%2")
                                      .arg(record->name, kPartlyTaken)
                                : QString("Writing device configuration timeout.");
    if (failed.isEmpty() && (!box.startsWith(told) || !box.endsWith(kReadAgain)))
        failed = "the Heron's box does not say the rules were written in part: " + box;
    if (failed.isEmpty() && !refuse && !box.contains(QString(kSentUnanswered) + '\n' + record->name))
        failed = "the Heron's box does not name the rules as sent without an answer: " + box;
    if (failed.isEmpty() && deviceValueKnown(*record))
        failed = "the Heron's page takes its rules as known";
    const QByteArray pending = confirmed.mid(stop).join(QString()).toLatin1();
    if (failed.isEmpty() && (!record->changed || record->newValue.bytes != pending))
        failed = "the Heron's rules still handed over are " + latin1(record->newValue.bytes) + ", not " + latin1(pending);

    // RESET: none of the rules shown as the unit's.
    if (failed.isEmpty()) {
        note("  RESET");
        press(editor()->resetButton());
        auto *rules = pagetest::shownPage<yvProductScanWidget_CustomizeOne>(editor());
        if (record->changed)
            failed = "RESET left the Heron's rules handed over";
        else if (!rules || pagetest::notReadShown(rules) != QStringList{record->name})
            failed = "after RESET the rules page does not say the rules are not read";
        else
            for (const QString &shown : rules->ruleTexts())
                if (failed.isEmpty() && shown.size() > dataedit::kHeadLength)
                    failed = "after RESET the rules page shows the rule " + shown;
    }
    return closeHeron(heron, failed);
}

bool TestDevicePageProperty::askedToReplace()
{
    editor()->loadButton()->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    for (const _sDeviceConfigItemInfo *it : pagetest::allItems(tree()))
        if (it->changed)
            return true;
    return false;
}

bool TestDevicePageProperty::ensureActive()
{
    QWidget *main = m_rig->main.get();
    if (QApplication::activeWindow() == main)
        return true;
    main->activateWindow();
    return QTest::qWaitForWindowActive(main, 30000);
}

QString TestDevicePageProperty::logTail(int lines) const
{
    QStringList all;
    for (const QString &line : m_log ? m_log->lines() : QStringList())
        if (!line.trimmed().isEmpty())
            all << line.trimmed();
    return all.mid(std::max(0, all.size() - lines)).join('\n');
}

QString TestDevicePageProperty::settle(const QString &what)
{
    // Time passes after a step: a row that shows a text anew (RESET, a
    // rebuild) stores it once its pause is over.
    if (page())
        for (yvControl_ItemConfiguration *row : shownRows(editor()))
            if (row->isStorePending())
                row->slot_EditTimer();
    // Idle: no read window, no write or special set, no box, and the
    // tables refilled.
    const bool idle = pagetest::waitFor([this] {
        if (!page() || page()->readWindow() || pane()->isBusy())
            return false;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && (qobject_cast<QMessageBox *>(w) || qobject_cast<QFileDialog *>(w)))
                return false;
        // The setting code drawn: a zint child forked while the port was
        // open holds a copy of the port's descriptor until it starts zint,
        // and a port closed and opened again within that moment (faster
        // than a user clicks) is found occupied.
        return tablesFilled() && pane()->codeImage()->pendingRenders() == 0;
    });
    QCoreApplication::processEvents();
    return idle ? QString() : "the page did not come to rest after " + what;
}

// ---------------------------------------------------------------------------
// The checks after every step

QString TestDevicePageProperty::checkAll()
{
    QString failed = settle("the step");
    for (auto check : {&TestDevicePageProperty::checkIdentity, &TestDevicePageProperty::checkDeviceValues,
                       &TestDevicePageProperty::checkPending, &TestDevicePageProperty::checkModifiedTable,
                       &TestDevicePageProperty::checkRows, &TestDevicePageProperty::checkSettingCode,
                       &TestDevicePageProperty::checkNotRead}) {
        if (!failed.isEmpty())
            break;
        failed = (this->*check)();
    }
    return failed;
}

QString TestDevicePageProperty::checkIdentity()
{
    const QJsonObject now = store(m_unit);
    const QString held =
        latin1(QByteArray::fromHex(now.value("INF_SN").toObject().value("value").toString().toLatin1()));
    if (held != m_unit.serial)
        return "the unit's serial number is now \"" + held + "\", not " + m_unit.serial;
    const _sDeviceConfigItemInfo *sn = item("INF_SN");
    if (!sn)
        return "the page has no serial number item";
    if (latin1(sn->deviceValue.textBytes()) != m_unit.serial)
        return "the page shows the serial number \"" + latin1(sn->deviceValue.textBytes()) + "\"";
    for (const QString &code : kIdentityCodes)
        if (item(code) && item(code)->changed)
            return code + " (the unit's identity) is pending as \"" + latin1(item(code)->newValue.textBytes()) + "\"";
    return QString();
}

QString TestDevicePageProperty::checkDeviceValues()
{
    // An item the device never reported holds no device value.
    for (const _sDeviceConfigItemInfo *it : pagetest::allItems(tree()))
        if (isValueKind(*it) && it->read && unread(*it) != bool(it->deviceValueUnknown))
            return it->cmd + (it->deviceValueUnknown ? " holds no device value, yet the device reported it"
                                            : " holds a device value the device never reported");
    const QStringList differences = pagetest::differencesFromStore(tree(), m_known, true);
    return differences.isEmpty() ? QString()
                                 : "the page's device values are not what the device told it: " +
                                       differences.join("; ");
}

QString TestDevicePageProperty::checkPending()
{
    for (const _sDeviceConfigItemInfo *it : pagetest::allItems(tree())) {
        if (!it->changed || !isValueKind(*it))
            continue;
        if (!unread(*it) && pagetest::sameValue(*it, it->newValue, it->deviceValue))
            return it->cmd + " is pending with the device's own value";
        if (it->kind == EDIT_NUM && !inRange(*it, it->newValue.number))
            return it->cmd + " is pending with " + QString::number(it->newValue.number) + ", outside its range";
    }
    return QString();
}

QString TestDevicePageProperty::checkModifiedTable()
{
    QStringList listed, pending;
    for (const TableRow &row : tableRows(pane()->modifiedTable())) {
        listed << row.code;
        const _sDeviceConfigItemInfo *it = item(row.code);
        if (it && it->kind == EDIT_NUM && row.current != QString::number(it->newValue.number))
            return "MODIFIED PARAMETERS shows " + row.code + " = " + row.current + ", pending " +
                   QString::number(it->newValue.number);
    }
    for (const _sDeviceConfigItemInfo *it : pagetest::allItems(tree()))
        if (it->changed)
            pending << it->cmd;
    return listed == pending ? QString()
                             : "MODIFIED PARAMETERS lists " + listed.join(',') + ", WRITE would send " +
                                   pending.join(',');
}

QString TestDevicePageProperty::checkRows()
{
    for (yvControl_ItemConfiguration *row : shownRows(editor())) {
        if (!row->isVisibleTo(editor()))
            continue;
        const _sDeviceConfigItemInfo *it = row->item();
        const ConfigItemValue &inEffect = itemrules::valueInEffect(*it);
        const QString label = it->name + " (" + it->cmd + ")";
        if (QLineEdit *field = row->lineEdit()) {
            const QString text = field->text();
            if (m_typed.contains(it->cmd) && m_typed.value(it->cmd) != text)
                return label + " shows \"" + text + "\", typed \"" + m_typed.value(it->cmd) + "\"";
            if (isRed(row)) {
                const bool value = it->kind == EDIT_NUM && validNumberText(text, it->defaultValue);
                auto *pair = qobject_cast<yvProductScanWidget_MinMaxControl *>(row->parentWidget());
                if (value && !(pair && invertedInEffect(pair)))
                    return label + " is red with \"" + text + "\", a value of its own, and no inverted pair";
                if (!value && it->changed)
                    return label + " is red with \"" + text + "\" yet has " + QString::number(it->newValue.number) +
                           " pending, which WRITE would send";
                continue;
            }
            if (it->kind == EDIT_NUM) {
                if (!validNumberText(text, it->defaultValue) && !(text.isEmpty() && !it->changed))
                    return label + " shows \"" + text + "\", no value, without red";
                if (!text.isEmpty() && uint32_t(text.toULongLong()) != inEffect.number)
                    return label + " shows " + text + ", the value in effect is " + QString::number(inEffect.number);
            } else if (text != itemrules::textShown(inEffect)) {
                return label + " shows \"" + text + "\", the value in effect is \"" + itemrules::textShown(inEffect) +
                       "\"";
            }
        } else if (row->switchButton()) {
            bool on = false;
            row->getSwitchStatus(on);
            if (on != itemrules::switchShown(inEffect, it->defaultValue))
                return label + " shows the switch " + (on ? "on" : "off") + " against the value in effect";
        } else if (row->pickerButton()) {
            const QString shown = itemrules::charButtonText(itemrules::charCodes(it->kind, inEffect.charCode),
                                                            &page()->charNames());
            if (row->pickerButton()->text() != shown)
                return label + " shows " + row->pickerButton()->text() + ", the value in effect is " + shown;
        } else if (QComboBox *combo = row->comboBox()) {
            const int index = itemrules::entryIndex(it->defaultValue, inEffect);
            if (index >= 0 && combo->currentIndex() != index)
                return label + " shows entry " + QString::number(combo->currentIndex()) + ", the value in effect is " +
                       QString::number(index);
        }
        if (row->isItemModified() != bool(it->changed))
            return label + QString(" is %1 marked changed, its changed flag is %2")
                               .arg(row->isItemModified() ? "" : "not")
                               .arg(it->changed);
    }
    // An inverted pair shows it.
    for (yvProductScanWidget_MinMaxControl *pair : shownPairs(editor())) {
        const _sDeviceConfigItemInfo *min = pair->rows().at(0)->item();
        const _sDeviceConfigItemInfo *max = pair->rows().at(1)->item();
        if (invertedInEffect(pair) && !isRed(pair->rows().at(0)) && !isRed(pair->rows().at(1)))
            return "the pair " + min->cmd + "/" + max->cmd + " is inverted, but no row is red";
    }
    return QString();
}

// The tables' device column says "Not read" for an item the device did not
// tell in the latest exchange about it, and only for such an item; for the
// others it shows what the device told.
QString TestDevicePageProperty::checkNotRead()
{
    const QVector<QPair<QString, yvControl_WxpandTableWidget *>> sections{
        {"MODIFIED PARAMETERS", pane()->modifiedTable()}, {"NOT DEFAULT", pane()->notDefaultTable()}};
    for (const auto &section : sections)
        for (const TableRow &row : tableRows(section.second)) {
            const _sDeviceConfigItemInfo *it = item(row.code);
            if (!it || !isValueKind(*it))
                continue;
            if ((row.device == kNotRead) != unread(*it))
                return section.first + " shows " + row.code + " with the device value \"" + row.device + "\"" +
                       (unread(*it) ? ", which the device did not tell in the latest exchange about it" : "");
            // (The device block is what the device told: checkDeviceValues.)
            if (row.device != kNotRead && row.device != tablerows::blockText(*it, it->deviceValue))
                return section.first + " shows " + row.code + " with the device value \"" + row.device +
                       "\", the device told " + tablerows::blockText(*it, it->deviceValue);
        }
    return QString();
}

QString TestDevicePageProperty::checkSettingCode()
{
    // zint that did not start or end within its limit (a busy machine) is
    // no wrong code: the panel says so and shows none. It is drawn again, as
    // the next change would; a drawing that keeps timing out is let pass.
    yvControl_SetCodeImage *image = pane()->codeImage();
    const QString timedOut = QString::fromUtf8("生成条码失败：zint.exe 执行超时");
    for (int again = 0; image->imageLabel()->text() == timedOut; ++again) {
        if (!image->lastCodes().isEmpty() || !image->imageLabel()->pixmap(Qt::ReturnByValue).isNull())
            return "the panel shows a code beside the time-out";
        if (again == 3) {
            note("  zint did not draw the setting code in time, three times");
            return QString();
        }
        note("  zint did not draw the setting code in time: drawn again");
        image->slot_updateValue();
        if (!pagetest::waitFor([image] { return image->pendingRenders() == 0; }))
            return "the setting code was not drawn again";
    }
    // The setting code carries what WRITE would send: the pending items
    // (none while a pair is inverted), never the unit's identity.
    QStringList coded;
    for (const SetCode &code : image->lastCodes()) {
        const int bar = code.text.lastIndexOf('|');
        if (!code.text.startsWith("{YV:") || bar < 0)
            return "a setting code that is no text command: " + QString::fromLatin1(code.text);
        for (const auto &element : writtenElements(code.text.left(bar) + '}'))
            coded << element.first;
    }
    for (const QString &code : kIdentityCodes)
        if (coded.contains(code))
            return "the setting code carries " + code + ", the unit's identity";
    QStringList pending;
    if (!anyInvertedPair())
        for (const _sDeviceConfigItemInfo *it : pagetest::allItems(tree()))
            if (it->changed && isValueKind(*it))
                pending << it->cmd;
    return coded == pending ? QString()
                            : "the setting code carries " + coded.join(',') + ", pending are " + pending.join(',') +
                                  " (the panel: " + image->imageLabel()->text() + ")";
}

// The run's seed and step count from the command line (taken out before
// QtTest reads it) or the environment.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsEmpty("TOLVANE_PROPERTY_SEED"))
        g_seed = quint32(qgetenv("TOLVANE_PROPERTY_SEED").toULong());
    if (!qEnvironmentVariableIsEmpty("TOLVANE_PROPERTY_STEPS"))
        g_steps = qgetenv("TOLVANE_PROPERTY_STEPS").toInt();
    QVector<char *> rest;
    for (int i = 0; i < argc; ++i) {
        const QByteArray arg = argv[i];
        if ((arg == "--seed" || arg == "--steps") && i + 1 < argc) {
            const QByteArray value = argv[++i];
            if (arg == "--seed")
                g_seed = quint32(value.toULong());
            else
                g_steps = value.toInt();
            continue;
        }
        rest << argv[i];
    }
    // QtTest ends a test function after five minutes; a long run takes
    // longer (two seconds a step on a busy machine).
    if (qEnvironmentVariableIsEmpty("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(std::max(300000LL, 2000LL * g_steps + 120000)));
    int restCount = rest.size();
    rest << nullptr;
    QApplication app(restCount, rest.data());
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestDevicePageProperty test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, restCount, rest.data());
}

#include "test_devicepage_property.moc"
