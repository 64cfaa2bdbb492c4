// What the device-page tests share: simulated devices with open engines, the
// shipped products' item trees as a device page loads them, read windows
// opened the way the device page opens them, and the comparison of the
// items' device values with what the simulated device keeps.
#pragma once

#include "../device/enginetest.h"
#include "catalogue_tree.h"
#include "core/model/analysis_json.h"
#include "device/protocol_kind.h"
#include "device/protocol_parser.h"
#include "pages/device_records.h"
#include "pages/page_timing.h"
#include "pages/yvproductscanwidget_devicerighttable.h"
#include "pages/yvproductscanwidget_readconfigs.h"
#include "scannersim.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <QWidget>

#include <memory>
#include <mutex>

class yvControl_ItemConfiguration;
class yvProductScanWidget_DeviceMidConfigs;
class yvProductScanWidget_MinMaxControl;

namespace pagetest {

// The request that opens an offline page of a shipped product.
inline _sProductPortAndConfigInfo offlineRequest(const QString &id, const QString &name, const QString &platform,
                                                 uint32_t productType)
{
    _sProductPortAndConfigInfo r;
    r.id = id;
    r.productName = name;
    r.platform = platform;
    r.productType = productType;
    return r;
}

// A simulated device with an open engine on port "pty" (at baud), "dev" or
// "pos" (an STX/ETX scanner on a POS port reports in the byte-sum layout and
// takes reports with or without it, as the finder meets such scanners).
struct Device
{
    QString id;
    QString path;
    std::unique_ptr<yvSVC_protocolParser> engine;
};

inline Device openDevice(testsupport::ScannerSim &sim, const QString &id, const QString &port,
                         const QString &persona, QJsonObject options = {}, uint32_t baud = 115200)
{
    Device d;
    d.id = id;
    _commuPortInfo info;
    if (port == "pty") {
        d.path = sim.addSerial(id, persona, options);
        info = enginetest::serialPort(d.path, baud);
    } else {
        if (port == "pos" && persona == "stx" && !options.contains("checksum"))
            options.insert("checksum", "mixed");
        d.path = sim.addHid(id, persona, port, options);
        info = enginetest::hidPort(port == "dev" ? kPortHidDev : kPortHidPos, d.path);
    }
    d.engine.reset(new yvSVC_protocolParser(info));
    if (d.path.isEmpty() || d.engine->yvSVC_openDevice() != 1)
        d.engine.reset();
    return d;
}

// Removes a group, or one subgroup of a group, from a tree and frees it.
inline void dropGroup(ConfigItemTree &tree, const QString &group, const QString &subgroup = QString())
{
    for (int g = tree.size() - 1; g >= 0; --g) {
        if (tree[g]->name != group)
            continue;
        ConfigItemTree gone;
        if (subgroup.isEmpty()) {
            gone.append(tree.takeAt(g));
        } else {
            auto &subs = tree[g]->subgroups;
            for (int s = subs.size() - 1; s >= 0; --s) {
                if (subs[s]->name == subgroup) {
                    auto *holder = new ConfigGroup;
                    holder->subgroups.append(subs.takeAt(s));
                    gone.append(holder);
                }
            }
        }
        yvSVC_analysisJson::freeConfigItemTree(gone);
    }
}

// The item trees a device page loads for a product family: "larkspur",
// "heron", "wireless", or the two of a dongle with a Heron behind it
// ("wireless" without its data editor, "heron" without the settings the
// dongle keeps itself).
struct ProductTrees
{
    std::unique_ptr<testsupport::CatalogueTree> main;
    std::unique_ptr<testsupport::CatalogueTree> remote;
};

inline ProductTrees productTrees(const QString &family, bool withRemote = false)
{
    ProductTrees t;
    t.main.reset(new testsupport::CatalogueTree(family));
    if (withRemote) {
        dropGroup(t.main->groups, "System Settings", "Data Editor");
        t.remote.reset(new testsupport::CatalogueTree("heron"));
        dropGroup(t.remote->groups, "Communication Settings");
        dropGroup(t.remote->groups, "System Settings");
    }
    return t;
}

// Drops the offscreen platform's notes that it cannot raise a window (the
// read windows raise themselves every 20 ms) or pass on size hints (message
// boxes); other messages pass on.
void quietOffscreenNotes();

// The shipped products each protocol kind is tested on, as test data
// columns family, port, persona, kind (of the product) and remote (a Heron
// behind the dongle): Larkspur L100 on a pty, Heron H50 on a pty and on HID
// POS, a Wireless dongle with a Heron over HID DEV.
void shippedProductRows();

// A simulated shipped product whose device keeps values other than the
// descriptions' defaults (otherValue variant 1), with its open engine and
// the trees a device page loads for it.
struct ShippedProduct
{
    ProductTrees trees;
    Device device;
};
ShippedProduct openShippedProduct(testsupport::ScannerSim &sim, const QString &id, const QString &family,
                                  const QString &port, const QString &persona, bool remote);

// Sets the watch timers' intervals while it exists.
class ScopedIntervals
{
public:
    explicit ScopedIntervals(int readCloseMs, int writeWatchdogMs = pagetiming::kWriteWatchdogMs)
        : m_old(pagetiming::intervals())
    {
        pagetiming::setIntervals({readCloseMs, writeWatchdogMs});
    }
    ~ScopedIntervals() { pagetiming::setIntervals(m_old); }

private:
    pagetiming::Intervals m_old;
};

// While it exists, the engine's reply time-outs (its tick clock) and the
// pages' read and write watch timers run `factor` times as long as in the
// product, in the product's proportions: a simulator on a busy machine (a
// sanitizer build beside eight CPU-bound programs) answers within them, and
// only a device that does not answer at all meets them. The heart-beat
// interval is kept.
//
// standStill(true) stops the engine's clock where it is until
// standStill(false): a reply the engine waits for meanwhile (an answer the
// simulator holds while the user does something) never runs out of time,
// however long a busy machine takes over the user's part; the clock then
// goes on from where it stood.
class SlowDevice
{
public:
    explicit SlowDevice(int factor) : m_factor(factor), m_old(pagetiming::intervals())
    {
        m_real.start();
        platform::setTickClock([this] { return ticks(); });
        pagetiming::Intervals slow = m_old;
        slow.readCloseMs = pagetiming::kReadCloseMs * factor;
        slow.writeWatchdogMs = pagetiming::kWriteWatchdogMs * factor;
        pagetiming::setIntervals(slow);
    }
    ~SlowDevice()
    {
        platform::setTickClock({});
        pagetiming::setIntervals(m_old);
    }
    SlowDevice(const SlowDevice &) = delete;
    SlowDevice &operator=(const SlowDevice &) = delete;

    void standStill(bool still)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const qint64 now = m_real.elapsed();
        if (still && m_stillSince < 0)
            m_stillSince = now;
        else if (!still && m_stillSince >= 0) {
            m_stood += now - m_stillSince;
            m_stillSince = -1;
        }
    }

    // Runs the clock and the watch timers `factor` times as long as in the
    // product from now on (1: the product's own times), going on from
    // where the clock stands.
    void setFactor(int factor)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const qint64 moving = movingHeld();
            m_base += (moving - m_movingAtBase) / m_factor;
            m_movingAtBase = moving;
            m_factor = factor;
        }
        pagetiming::Intervals slow = m_old;
        slow.readCloseMs = pagetiming::kReadCloseMs * factor;
        slow.writeWatchdogMs = pagetiming::kWriteWatchdogMs * factor;
        pagetiming::setIntervals(slow);
    }
    int factor() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_factor;
    }
    // Moves the clock on at once, as that much time passing would.
    void advance(uint32_t ms)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_base += ms;
    }

private:
    // Real time the clock has moved (m_mutex held).
    qint64 movingHeld() const { return (m_stillSince >= 0 ? m_stillSince : m_real.elapsed()) - m_stood; }
    // Read by the engine's thread too.
    uint32_t ticks() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return uint32_t(1000000 + m_base + (movingHeld() - m_movingAtBase) / m_factor);
    }

    int m_factor;
    qint64 m_base = 0;         // clock ms at the last change of factor, and advances
    qint64 m_movingAtBase = 0; // real moving time then
    pagetiming::Intervals m_old;
    QElapsedTimer m_real;
    mutable std::mutex m_mutex;
    qint64 m_stillSince = -1; // real time at which the clock stopped, or -1
    qint64 m_stood = 0;       // real time the clock stood still before
};

// The SlowDevice at another factor (1: the product's own times) from its
// making until its end.
class AtFactor
{
public:
    AtFactor(SlowDevice &device, int factor) : m_device(device), m_old(device.factor()) { m_device.setFactor(factor); }
    ~AtFactor() { m_device.setFactor(m_old); }
    AtFactor(const AtFactor &) = delete;
    AtFactor &operator=(const AtFactor &) = delete;

private:
    SlowDevice &m_device;
    const int m_old;
};

// Stops the SlowDevice's clock from its making until end() or its end, also
// when a check fails in between.
class StandStill
{
public:
    explicit StandStill(SlowDevice &device) : m_device(device) { m_device.standStill(true); }
    ~StandStill() { end(); }
    StandStill(const StandStill &) = delete;
    StandStill &operator=(const StandStill &) = delete;
    void end() { m_device.standStill(false); }

private:
    SlowDevice &m_device;
};

// Processes events until cond holds or ms passed (a minute by default: it
// ends when cond holds, so a busy machine only makes it longer).
template <typename Cond>
bool waitFor(Cond cond, int ms = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}

// A read window opened as the device page opens it: for a text-command
// device "SETENTER" first (run mode 8, send only), then the window of the
// protocol kind on the tree, its closing connected, shown, started.
class ReadRun
{
public:
    ReadRun(int protocolKind, ConfigItemTree *tree, yvSVC_protocolParser *engine, QWidget *page,
            bool start = true)
    {
        if (protocolKind == kProtocolText && engine)
            enginetest::post(*engine, eRunMode_WriteConfig, kProtocolText, "SETENTER", 0);
        if (protocolKind == kProtocolText)
            window = new yvProductScanWidget_ReadConfigsWidget(tree, engine, page);
        else if (protocolKind == kProtocolStx)
            window = new yvProductScanWidget_ReadJXConfigsWidget(tree, engine, page);
        else
            window = new yvProductScanWidget_ReadWLConfigsWidget(tree, engine, page);
        QObject::connect(window.data(), &yvProductScanWidget_ReadWindow::signal_closeWidget,
                         [this] { ++closed; });
        window->show();
        if (start)
            window->slot_readConfigStart();
    }
    ~ReadRun() { delete window.data(); }

    // Until the window announced its closing and was deleted.
    bool waitClosed(int ms = 60000)
    {
        return waitFor([this] { return closed > 0 && window.isNull(); }, ms);
    }

    QPointer<yvProductScanWidget_ReadWindow> window;
    int closed = 0;
};

// The value a simulated device keeps for an item as the item's device block
// would hold it, or an empty text when the device keeps none.
inline QJsonObject deviceStore(testsupport::ScannerSim &sim, const QString &id, bool remote = false)
{
    return sim.request({{"cmd", "values"}, {"id", id}, {"remote", remote}}).value("values").toObject();
}

// A value of the item that differs from its default value; variants 1, 2,
// ... differ from each other too (where the item has that many values).
ConfigItemValue otherValue(const _sDeviceConfigItemInfo &item, int variant);
// Adds the value as the simulator's "values" option takes it (a long text
// of an STX/ETX device spread over its ids, one character code each and 255
// after the last). SELT_ONE_CHAR and custom kinds add nothing.
void addStoreSeed(QJsonObject &seeds, const _sDeviceConfigItemInfo &item, const ConfigItemValue &value);
// Seeds for every item of the tree that the device keeps.
QJsonObject otherDeviceValues(const ConfigItemTree &tree, int variant);

// The item takes a new value as the parameter editor stores one: the new
// block and the changed flag.
void setNewValue(_sDeviceConfigItemInfo *item, const ConfigItemValue &value);
// Whether two value blocks hold the same value of the item's kind (SELT by
// its value type; EDIT_CHAR by its bytes).
bool sameValue(const _sDeviceConfigItemInfo &item, const ConfigItemValue &a, const ConfigItemValue &b);
// The item with that code, or null.
_sDeviceConfigItemInfo *itemOf(const ConfigItemTree &tree, const QString &cmd);
// Every item of the tree in tree order.
QVector<_sDeviceConfigItemInfo *> allItems(const ConfigItemTree &tree);

// A 0x7E frame built by Python: 7E, type, payload length (16 bits, low
// byte first), payload, binascii.crc_hqx over all of it (low byte first), 7F.
QByteArray pythonFrame(int type, const QByteArray &payload);

// The changed-parameter pane of a live page on an open engine, wired as the
// device page wires it once its read window has closed: the engine's step
// results to the pane, and for a page of protocol kind 2 its programming
// answers too.
struct PaneRig
{
    PaneRig(int kind0, ConfigItemTree *tree0, int kind1, ConfigItemTree *tree1, yvSVC_protocolParser *engine)
    {
        pane = new yvProductScanWidget_DeviceRightTable(kind0, tree0, kind1, tree1, true, engine, &page);
        if (engine) {
            QObject::connect(engine, &yvSVC_protocolParser::signal_noityReadORWirteResult, pane,
                             &yvProductScanWidget_DeviceRightTable::slot_noityReadORWirteResult);
            if (kind0 == kProtocolStx)
                QObject::connect(engine, &yvSVC_protocolParser::signal_EntryProgram, pane,
                                 &yvProductScanWidget_DeviceRightTable::slot_EntryProgram);
        }
        QObject::connect(pane, &yvProductScanWidget_DeviceRightTable::signal_writeResult,
                         [this](bool all) { writeResults << all; });
        QObject::connect(pane, &yvProductScanWidget_DeviceRightTable::signal_noityRereadConfings,
                         [this] { ++rereads; });
        page.resize(420, 900);
        page.show();
    }
    QWidget page;
    yvProductScanWidget_DeviceRightTable *pane = nullptr;
    QList<bool> writeResults;
    int rereads = 0;
};

// Items whose device values differ from the store (one line each); items
// the device does not keep (custom kinds, codes it does not know) are passed
// over, and so are items whose read flag is clear unless everyItem (the text
// window reads those too). The STX/ETX long texts are put together from
// their ids.
QStringList differencesFromStore(const ConfigItemTree &tree, const QJsonObject &store, bool everyItem);
// Whether a value block of the item holds the value of a store entry
// ({"kind", "value"} as the simulator dumps it; a text compared up to the
// item's length): empty when it does, else "item ..., device ...".
QString blockDifference(const _sDeviceConfigItemInfo &item, const ConfigItemValue &block, const QJsonObject &entry);
// The text of an STX/ETX long text from the store (characters up to 255).
QByteArray storedLongText(const QJsonObject &store, const QStringList &ids);

// The min/max control the editor shows once the user has picked the
// sub-group (null when it shows none).
yvProductScanWidget_MinMaxControl *pickMinMax(yvProductScanWidget_DeviceMidConfigs *editor, const QString &group,
                                              const QString &subgroup);
// Key clicks into a field, one per character, each carrying its character
// as the keyboard gives it: also characters beyond Latin-1 ("\u2212",
// full-width digits), which QTest::keyClicks cannot send.
void keys(QWidget *field, const QString &text);
// Types text into a row's field as a user does: focus, select all, keys.
void typeInto(yvControl_ItemConfiguration *row, const QString &text);
// Clicks the editor's load button and waits until the load it started has
// finished (the file is read on a worker; its values and its box come on
// the event loop); false when it did not within ms.
bool clickLoad(yvProductScanWidget_DeviceMidConfigs *editor, int ms = 60000);
// Opens Data Processing/OCR, switches OCR on with its own button and
// presses COMPLETE, as a user does; false when the editor shows no built
// OCR page.
bool switchOcrOnAndComplete(yvProductScanWidget_DeviceMidConfigs *editor);
// An STX/ETX unit that answers neither command of its next programming-mode
// entry ("72243?", then "RBBBBBB"): the entry fails whatever the machine's
// speed. (A unit silent to the query alone is entered by the second command
// once the engine's wait for the first has run out, and whether the page's
// own wait ran out before that is a race.)
bool silenceProgrammingEntry(testsupport::ScannerSim &sim, const QString &id);

} // namespace pagetest
