// One device page opened through the real main window's page area on a
// simulated device, as a click on the detected-device list opens it.
#pragma once

#include "../navigation/home_test_util.h"
#include "controls/control_style.h"
#include "controls/setcode_image.h"
#include "controls/yvcontrol_itemconfiguration.h"
#include "controls/yvcontrol_wxpandtablewidget.h"
#include "dialoganswerer.h"
#include "core/runconfig.h"
#include "customize/customize_frame.h"
#include "device/serialmonitorthread.h"
#include "navigation/yvhomepagewidget_devicelist.h"
#include "navigation/yvmainwidget_homepage.h"
#include "navigation/yvwidget_main.h"
#include "pages/devicepage_rules.h"
#include "pages/yvmainwidget_productpage.h"
#include "pages/yvproductscanwidget_devicemidconfigs.h"
#include "pages/yvproductscanwidget_devicerighttable.h"
#include "pages/yvproductwidget_productscandevice.h"
#include "pagetest.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>
#include <QTest>
#include <QUuid>

#include <functional>
#include <memory>

namespace pagetest {

// One page opened through the page area, on a simulated device.
struct Rig
{
    Rig()
    {
        main.reset(new yvWidget_Main);
        // The machine's own serial ports are left alone.
        list()->serialMonitor()->setPortFilter([](const platform::SerialPortEntry &) { return false; });
        main->resize(1400, 900);
        main->show();
    }
    ~Rig() { main.reset(); }

    yvHomePageWidget_deviceList *list() const { return main->homePage()->deviceList(); }
    // The page opened last, and its engine.
    yvMainWidget_ProductPage *holder() const { return main->pages().isEmpty() ? nullptr : main->pages().last()->page; }
    yvSVC_protocolParser *engine() const { return main->pages().isEmpty() ? nullptr : main->pages().last()->parser; }
    yvProductWidget_ProductScanDevice *page() const { return holder() ? holder()->devicePage() : nullptr; }

    // Opens the page as a tile click on the device list asks for it.
    void open(const _sProductPortAndConfigInfo &request)
    {
        emit list()->signal_openProductPage(request);
        watch();
    }
    // Listens to the page just opened: editor restores, and whether the page
    // was enabled whenever a read window starts.
    void watch()
    {
        if (page()) {
            restores.reset(new QSignalSpy(page()->editorPane(), &yvProductScanWidget_DeviceMidConfigs::signal_Restore));
            QObject::connect(page(), &yvProductWidget_ProductScanDevice::signal_readConfigStart, page(),
                             [this] { startsWhileEnabled << page()->isEnabled(); });
        }
    }
    // The page is idle: no read window, enabled (a minute by default: it
    // ends when the page is, so a busy machine only makes it longer).
    bool waitIdle(int ms = 60000)
    {
        return pagetest::waitFor([this] { return page() && !page()->readWindow() && page()->isEnabled(); }, ms);
    }

    // Clicks WRITE, answers the box at its end with OK and waits for the
    // write to end; the box's text, empty when none came.
    QString write(int ms = 60000)
    {
        testsupport::DialogAnswerer answerer;
        answerer.answerMessage("OK");
        yvProductScanWidget_DeviceRightTable *pane = page()->changesPane();
        pane->writeButton()->click();
        if (!pagetest::waitFor([&] { return answerer.count() == 1 && !pane->isBusy(); }, ms))
            return QString();
        return answerer.last().text;
    }

    std::unique_ptr<yvWidget_Main> main;
    std::unique_ptr<QSignalSpy> restores;
    QList<bool> startsWhileEnabled;
};

// Switches the page's port off, lets the device change meanwhile (its own
// keys, another program), switches the port on and waits for the page to
// read the device again; its heart-beat is stopped afterwards. False, with a
// warning, when a step did not come about.
inline bool powerCycle(Rig &rig, const std::function<void()> &meanwhile = {})
{
    // A setting code still being drawn has a zint child that may not have
    // started its program yet: until then it holds a copy of the open port
    // and its lock, and the port would not open again at once.
    yvControl_SetCodeImage *codes = rig.page()->changesPane()->codeImage();
    if (codes && !pagetest::waitFor([codes] { return codes->pendingRenders() == 0; }, 20000)) {
        qWarning("the setting code was not drawn");
        return false;
    }
    rig.page()->powerButton()->click();
    if (!pagetest::waitFor([&rig] { return !rig.page()->engine()->isOpen(); }, 20000)) {
        qWarning("the port did not close");
        return false;
    }
    if (meanwhile)
        meanwhile();
    rig.page()->powerButton()->click();
    if (!rig.waitIdle(60000)) {
        qWarning("the page did not read the device again");
        return false;
    }
    if (QTimer *heartBeat = rig.page()->heartBeatTimer())
        heartBeat->stop();
    return true;
}

// One heart-beat as the timer runs it: true once the engine has served its
// battery queries (it is back in mode 1) and the page has taken what the
// engine said of each; false when not within a minute.
inline bool heartBeat(Rig &rig)
{
    // The engine may serve the queries before this thread looks at its mode
    // again, so the beat is followed by what the engine says of each query,
    // not by the mode it passes through.
    const _sProductPortAndConfigInfo &request = rig.page()->request();
    const int queries =
        devicepage::requestsFor(devicepage::Occasion::HeartBeat, request.productType, request.compoistType).size();
    // Counted on this thread, after the page has taken the same news (its
    // connection was made first).
    int told = 0;
    QObject context;
    QObject::connect(
        rig.engine(), &yvSVC_protocolParser::signal_deviceAnswer, &context,
        [&](int, int exchange, bool) { told += exchange == int(eRunMode_Battery); }, Qt::QueuedConnection);
    rig.page()->slot_heartActiveTimeout();
    return pagetest::waitFor([&] { return told >= queries && rig.engine()->runMode() == eRunMode_Terminal; });
}

// The custom page of that class the editor shows, or null.
template <typename Page> Page *shownPage(yvProductScanWidget_DeviceMidConfigs *editor)
{
    for (QWidget *w : editor->controls())
        if (auto *page = qobject_cast<Page *>(w))
            return page;
    return nullptr;
}

// The names a custom page's "Not read" note shows, none while it is hidden.
inline QStringList notReadShown(const yvProductScanWidget_CustomizeFrame *page)
{
    if (!page || !page->notReadNote() || !page->notReadNote()->isVisibleTo(page))
        return {};
    return page->notReadNames();
}

// The request of the device list for a device on a pty. The device is not
// listed, so the page area finds no detected device for the firmware and
// image windows and says so.
inline _sProductPortAndConfigInfo ptyRequest(const QString &path, const QString &name, const QString &platform,
                                      uint32_t productType)
{
    _sProductPortAndConfigInfo r;
    r.id = QStringLiteral("{%1}").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    r.productName = name;
    r.platform = platform;
    r.online = 1;
    r.productType = productType;
    r.PID = 0x2300; // a USB serial adapter's identity
    r.VID = 0x34EB;
    r.portInfo = enginetest::serialPort(path);
    r.deviceInfo.insert("productName", name);
    r.deviceInfo.insert("productsfv1", "V1.4.2");
    return r;
}

// The request of the device list for a wireless dongle on a HID port (POS
// by default): alone, or with the STX/ETX scanner of that product name
// behind it.
inline _sProductPortAndConfigInfo dongleRequest(const QString &path, const QString &remote = QString(),
                                                uint32_t portType = kPortHidPos)
{
    _sProductPortAndConfigInfo r;
    r.id = QStringLiteral("{%1}").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    r.productName = remote.isEmpty() ? QStringLiteral("Wireless") : "Wireless " + remote;
    r.compoistType = remote.isEmpty() ? 0 : 2;
    r.online = 1;
    r.productType = 4;
    r.PID = 0x1203;
    r.VID = 0x34EB;
    commuSetHidPort(r.portInfo, portType, path.toLatin1());
    r.deviceInfo.insert("productType", "1");
    r.deviceInfo.insert("productsfv", QString::number(0x00010402));
    return r;
}

// The start of a page-area test: the offscreen platform's notes quieted,
// the fake hidapi library checked, the application folder given the shipped
// catalogue and a configuration that watches the simulator's HID vendor,
// the simulator started. An empty text, or what failed.
inline QString startPageArea(testsupport::TempAppFolder &folder, testsupport::ScannerSim &sim)
{
    qRegisterMetaType<_sProductPortAndConfigInfo>("_sProductPortAndConfigInfo");
    quietOffscreenNotes();
    if (!testsupport::ScannerSim::fakeHidLoaded())
        return "LD_LIBRARY_PATH does not lead to the fake hidapi library";
    if (!hometest::installShippedCatalogue(folder))
        return "the shipped catalogue was not installed";
    folder.writeFile("config/config.ini", "[HIDVID]:[0x34EB]\n");
    RunConfig config;
    if (!yvSVC_readConfig(config))
        return "the configuration was not read";
    return sim.start() ? QString() : sim.error();
}

// The setting codes are drawn by the zint the application folder links:
// links the build's zint into the folder's bin. False when that failed.
inline bool linkZint(testsupport::TempAppFolder &folder)
{
    QDir().mkpath(folder.app() + "/bin");
    return QFile::link(QFileInfo(testsupport::buildAppDir() + "/bin/zint").symLinkTarget(),
                       folder.app() + "/bin/zint");
}

// The editor's row of the item with this code, alone or in a composite
// control; null when the shown sub-group has none.
inline yvControl_ItemConfiguration *rowOf(yvProductScanWidget_DeviceMidConfigs *editor, const QString &cmd)
{
    for (QWidget *w : editor->controls()) {
        QList<yvControl_ItemConfiguration *> rows = w->findChildren<yvControl_ItemConfiguration *>();
        if (auto *r = qobject_cast<yvControl_ItemConfiguration *>(w))
            rows.prepend(r);
        for (yvControl_ItemConfiguration *r : rows)
            if (r->item()->cmd == cmd)
                return r;
    }
    return nullptr;
}

// Opens, through the page area, the page of a shipped product on a new
// simulated serial device: "Larkspur L100" (text commands) or "Heron H50"
// (STX/ETX). True once its read is done and the page is idle.
inline bool openShipped(Rig &rig, testsupport::ScannerSim &sim, const QString &id, const QString &product,
                        const QJsonObject &options = {})
{
    const bool heron = product == "Heron H50";
    const QString path = sim.addSerial(id, heron ? "stx" : "text", options);
    if (path.isEmpty())
        return false;
    rig.open(ptyRequest(path, product, heron ? "HRN2" : "LKA1", heron ? 2 : 1));
    return rig.waitIdle();
}

// A column of the modified-parameters table, row by row.
inline QStringList modifiedColumn(yvProductWidget_ProductScanDevice *page, int column)
{
    QStringList texts;
    QTableWidget *table = page->changesPane()->modifiedTable()->table();
    for (int r = 0; r < table->rowCount(); ++r)
        texts << (table->item(r, column) ? table->item(r, column)->text() : QString());
    return texts;
}

// The names the modified-parameters table lists.
inline QStringList modifiedNames(yvProductWidget_ProductScanDevice *page)
{
    return modifiedColumn(page, 0);
}

// The command codes the modified-parameters table lists.
inline QStringList modifiedCodes(yvProductWidget_ProductScanDevice *page)
{
    return modifiedColumn(page, 4);
}

// A table's rows by command code: the current value and the device value.
inline QMap<QString, QStringList> tableRows(yvControl_WxpandTableWidget *section)
{
    QMap<QString, QStringList> rows;
    QTableWidget *table = section->table();
    for (int r = 0; r < table->rowCount(); ++r)
        rows.insert(table->item(r, 4)->text(), {table->item(r, 1)->text(), table->item(r, 2)->text()});
    return rows;
}

// A saved configuration as Python's json reads it: command code -> value
// ({"error": why} when it is no saved configuration).
inline QJsonObject savedValues(const QString &path)
{
    QByteArray out;
    const int rc = testsupport::runProgram(
        "/usr/bin/python3", {testsupport::sourceDir() + "/tests/pages/saved_values.py", path}, &out);
    return rc == 0 ? QJsonDocument::fromJson(out).object() : QJsonObject{{"error", QString::fromUtf8(out)}};
}

// The value the simulator's store keeps for a number item (-1: none).
inline int storedNumber(const QJsonObject &store, const QString &code)
{
    return store.value(code).toObject().value("value").toInt(-1);
}

// Items the page holds no device value for, among those it reads.
inline QStringList unknownItems(const ConfigItemTree &tree)
{
    QStringList out;
    for (const _sDeviceConfigItemInfo *item : allItems(tree))
        if (item->read && item->kind <= SELT && !item->cmd.isEmpty() && !deviceValueKnown(*item))
            out << item->cmd;
    return out;
}

// The style of a line edit whose text is no valid value.
inline const QString kInvalidStyle = QString::fromLatin1(controlstyle::kLineEditInvalid);

} // namespace pagetest
