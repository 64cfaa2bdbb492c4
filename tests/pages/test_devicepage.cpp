// The device page and its holder without a device: what a shipped product
// loads (a dongle with a remote loses the groups the dongle keeps), the
// header of offline and online pages (an engine that is never opened stands
// for the device here: the page's requests go nowhere), the battery colours,
// the sizes taken from the fonts, the panes' minimum widths, the holder of
// a product type that has no page, and configuration files saved and loaded
// through the editor's buttons, a large one while the window goes on.
#include "../navigation/home_test_util.h"
#include "controls/setcode_image.h"
#include "controls/yvcontrol_itemconfiguration.h"
#include "controls/yvcontrol_questionbank.h"
#include "controls/yvcontrol_switchbutton.h"
#include "controls/yvcontrol_wxpandtablewidget.h"
#include "customize/yvproductscanwidget_customizetwo.h"
#include "dialoganswerer.h"
#include "device/protocol_parser.h"
#include "pages/yvmainwidget_productpage.h"
#include "pages/yvproductscanwidget_devicelefttitle.h"
#include "pages/yvproductscanwidget_devicemidconfigs.h"
#include "pages/yvproductscanwidget_devicerighttable.h"
#include "pages/yvproductwidget_productscandevice.h"
#include "pagetest.h"
#include "pipe_writer.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QAccessible>
#include <QtTest>

#include <QTimer>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace testsupport;

namespace {

_sProductPortAndConfigInfo request(const QString &name, const QString &platform, uint32_t productType,
                                   uint32_t compoistType = 0)
{
    _sProductPortAndConfigInfo r;
    r.id = QStringLiteral("{00000000-0000-0000-0000-%1}").arg(productType * 1000 + compoistType, 12, 10, QChar('0'));
    r.productName = name;
    r.platform = platform;
    r.productType = productType;
    r.compoistType = compoistType;
    return r;
}

_sProductPortAndConfigInfo onlineRequest(const QString &name, const QString &platform, uint32_t productType,
                                         uint32_t pid = 0x1a2b, uint32_t vid = 0x34eb)
{
    _sProductPortAndConfigInfo r = request(name, platform, productType);
    r.online = 1;
    r.PID = pid;
    r.VID = vid;
    commuSetHidPort(r.portInfo, kPortHidPos, "/dev/hidraw250");
    return r;
}

QStringList groupNames(const ConfigItemTree &tree)
{
    QStringList names;
    for (const ConfigGroup *g : tree)
        names << g->name;
    return names;
}

QStringList subGroupNames(const ConfigItemTree &tree, const QString &group)
{
    QStringList names;
    for (const ConfigGroup *g : tree)
        if (g->name == group)
            for (const ConfigSubGroup *s : g->subgroups)
                names << s->name;
    return names;
}

// An online page on an engine that is never opened; the read window closes
// by its timer.
struct OnlinePage
{
    explicit OnlinePage(const _sProductPortAndConfigInfo &r) : engine(r.portInfo)
    {
        holder.reset(new yvMainWidget_ProductPage(r, &engine));
        page = holder->devicePage();
    }
    ~OnlinePage() { holder.reset(); }
    yvSVC_protocolParser engine;
    std::unique_ptr<yvMainWidget_ProductPage> holder;
    yvProductWidget_ProductScanDevice *page = nullptr;
};

// A text as a JSON string.
QByteArray quoted(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// A RADIO item's member of an element of a saved configuration.
QByteArray radioEntry(const QString &name, const QString &cmd, int on)
{
    return quoted(name) + ": {\"cmd\": " + quoted(cmd) + ", \"type\": \"RADIO\", \"value\": " +
           QByteArray::number(on) + "}";
}

// Two switches of one sub-group of the tree (the first sub-group that has
// two), with their group and sub-group; none found: nulls.
struct TwoSwitches
{
    const ConfigGroup *group = nullptr;
    const ConfigSubGroup *subgroup = nullptr;
    _sDeviceConfigItemInfo *a = nullptr;
    _sDeviceConfigItemInfo *b = nullptr;
};

TwoSwitches twoSwitches(const ConfigItemTree &tree)
{
    for (const ConfigGroup *g : tree) {
        for (const ConfigSubGroup *s : g->subgroups) {
            QVector<_sDeviceConfigItemInfo *> found;
            for (_sDeviceConfigItemInfo *item : s->items)
                if (item->kind == RADIO && !item->cmd.isEmpty())
                    found << item;
            if (found.size() >= 2)
                return {g, s, found[0], found[1]};
        }
    }
    return {};
}

QStringList changedItems(const ConfigItemTree &tree)
{
    QStringList names;
    for (const ConfigGroup *g : tree)
        for (const ConfigSubGroup *s : g->subgroups)
            for (const _sDeviceConfigItemInfo *item : s->items)
                if (item->changed)
                    names << item->name;
    return names;
}

} // namespace

class TestDevicePage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void offlinePage();
    void dongleWithRemoteLoadsBothSets();
    void shortDongleNameGivesTheDefaults();
    void unknownProductType();
    void onlineHeader_data();
    void onlineHeader();
    void batteryStyle();
    void headerSizesFromFonts();
    void paneWidthsFollowTheZoom();
    void panesAreWired();
    void ocrShowsOneSwitch();
    void savedUnderAJsonName();
    void loadedFileTakenWhole_data();
    void loadedFileTakenWhole();
    void largeFileLoadsWhileTheWindowRuns();

private:
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<pagetest::ScopedIntervals> m_intervals;
};

void TestDevicePage::initTestCase()
{
    pagetest::quietOffscreenNotes();
    m_folder.reset(new TempAppFolder);
    QVERIFY(hometest::installShippedCatalogue(*m_folder));
    QVERIFY(yvSVC_analysisJson::instance());
    // Read windows on an engine that is never opened close by their timer.
    m_intervals.reset(new pagetest::ScopedIntervals(20));
}

void TestDevicePage::offlinePage()
{
    yvMainWidget_ProductPage holder(request("Heron H50", "HRN2", 2), nullptr);
    yvProductWidget_ProductScanDevice *page = holder.devicePage();
    QVERIFY(page);
    QVERIFY(!holder.unknownLabel());
    QCOMPARE(page->titleLabel()->fullText(), QString("Heron H50"));
    QCOMPARE(page->statusLabel()->text(), QString("OFFLINE"));
    QVERIFY(!page->powerButton());
    QVERIFY(!page->upgradeButton());
    QVERIFY(!page->imageButton());
    QVERIFY(!page->batteryBar());
    QVERIFY(!page->heartBeatTimer());
    QVERIFY(!page->readWindow());
    QVERIFY(page->isEnabled());
    QCOMPARE(groupNames(page->mainTree()),
             QStringList({"Read Settings", "Sound and Light", "Communication Settings", "System Settings",
                          "Data Processing", "Symbologies", "Reference"}));
    QVERIFY(page->remoteTree().isEmpty());
    QVERIFY(!page->charNames().isEmpty());
    QCOMPARE(page->navigationPane()->banks().size(), page->mainTree().size());
    QVERIFY(!page->editorPane()->writeButton());
    QVERIFY(!page->changesPane()->isLive());
    QVERIFY(!page->changesPane()->writeButton());
}

void TestDevicePage::dongleWithRemoteLoadsBothSets()
{
    yvMainWidget_ProductPage holder(request("Wireless Heron H50", "WLS4", 4, 2), nullptr);
    yvProductWidget_ProductScanDevice *page = holder.devicePage();
    QVERIFY(page);
    QCOMPARE(page->request().productName, QString("Wireless"));
    QCOMPARE(page->request().subProductName, QString("Heron H50"));
    QCOMPARE(page->titleLabel()->fullText(), QString("Wireless Heron H50"));
    QVERIFY(!subGroupNames(page->mainTree(), "System Settings").isEmpty());
    QVERIFY(!subGroupNames(page->mainTree(), "System Settings").contains("Data Editor"));
    QCOMPARE(groupNames(page->remoteTree()),
             QStringList({"Read Settings", "Sound and Light", "Data Processing", "Symbologies", "Reference"}));
    // The remote's categories stand first in the navigation.
    QStringList titles;
    for (yvControl_QuestionBank *bank : page->navigationPane()->banks())
        titles << bank->title();
    QCOMPARE(titles, groupNames(page->remoteTree()) + groupNames(page->mainTree()));
    const QVector<_sConfigSetInfo> &sets = page->editorPane()->sets();
    QCOMPARE(sets[0].productName, QString("Wireless"));
    QCOMPARE(sets[1].productName, QString("Heron H50"));
    QCOMPARE(sets[1].protocolKind, 2);
    QVERIFY(!sets[1].unions.isEmpty());
}

void TestDevicePage::shortDongleNameGivesTheDefaults()
{
    LogCapture log;
    yvMainWidget_ProductPage holder(request("Wireless", "WLS4", 4, 2), nullptr);
    yvProductWidget_ProductScanDevice *page = holder.devicePage();
    QCOMPARE(page->request().subProductName, QString());
    // The default description files stand in for the unknown remote.
    ConfigItemTree defaults;
    QVERIFY(yvSVC_analysisJson::yvSVC_analysisJsonGetitemList(m_folder->app() + "/json/scan/default/ItemData.json",
                                                              defaults));
    QStringList expected = groupNames(defaults);
    expected.removeAll("Communication Settings");
    expected.removeAll("System Settings");
    yvSVC_analysisJson::freeConfigItemTree(defaults);
    QCOMPARE(groupNames(page->remoteTree()), expected);
}

void TestDevicePage::unknownProductType()
{
    yvMainWidget_ProductPage holder(onlineRequest("Odd", "", 3), nullptr);
    QVERIFY(!holder.devicePage());
    QLabel *label = holder.unknownLabel();
    QVERIFY(label);
    QCOMPARE(label->text(), QString("Unknown device type!"));
    QCOMPARE(label->font().pointSize(), 14);
    QCOMPARE(label->palette().color(QPalette::Inactive, QPalette::WindowText), QColor(Qt::red));
    const QFontMetrics metrics(label->font());
    QCOMPARE(label->size(), QSize(metrics.horizontalAdvance("Unknown device type!("), metrics.height() + 20));
    holder.slot_updateEvent(3, 1.5f);
    QCOMPARE(label->font().pointSize(), 21);
    QCOMPARE(label->width(), QFontMetrics(label->font()).horizontalAdvance("Unknown device type!("));

    // Device loss: only its own id is passed on.
    QSignalSpy lost(&holder, &yvMainWidget_ProductPage::signal_deviceOffline);
    holder.slot_deviceOffline("{another}");
    QCOMPARE(lost.count(), 0);
    holder.slot_deviceOffline(holder.request().id);
    QCOMPARE(lost.count(), 1);
    holder.resumeDevice(); // nothing to resume
}

void TestDevicePage::onlineHeader_data()
{
    QTest::addColumn<uint>("productType");
    QTest::addColumn<uint>("pid");
    QTest::addColumn<uint>("vid");
    QTest::addColumn<QString>("reported");
    QTest::addColumn<QString>("present"); // P power, B battery, U upgrade, I image
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("version");
    QTest::newRow("text") << 1u << 0x1a2bu << 0x34ebu << "" << "PUI" << "Larkspur L100[PID:1A2B VID:34EB]" << "";
    QTest::newRow("stx, pid and vid 0") << 2u << 0u << 0u << "" << "PI" << "Heron H50[PID:0 VID:0]" << "V1.4.2";
    QTest::newRow("dongle reporting 1") << 4u << 0x1a2bu << 0x34ebu << "1" << "PBU" << "Wireless[PID:1A2B VID:34EB]"
                                        << "1.2.3.4";
    QTest::newRow("dongle reporting 2") << 4u << 0x1a2bu << 0x34ebu << "2" << "P" << "Wireless[PID:1A2B VID:34EB]"
                                        << "1.2.3.4";
}

void TestDevicePage::onlineHeader()
{
    QFETCH(uint, productType);
    QFETCH(uint, pid);
    QFETCH(uint, vid);
    QFETCH(QString, reported);
    QFETCH(QString, present);
    QFETCH(QString, title);
    QFETCH(QString, version);
    const QString name = productType == 1 ? "Larkspur L100" : productType == 2 ? "Heron H50" : "Wireless";
    _sProductPortAndConfigInfo r = onlineRequest(name, "", productType, pid, vid);
    r.deviceInfo.insert("productType", reported);
    r.deviceInfo.insert("productsfv", QString::number((1u << 24) + (2u << 16) + (3u << 8) + 4u));
    r.deviceInfo.insert("productsfv1", "V1.4.2");
    // Nothing answers: the read ends with a box that says nothing was read.
    DialogAnswerer answerer;
    answerer.answerMessage("No");
    OnlinePage online(r);
    yvProductWidget_ProductScanDevice *page = online.page;
    QString got;
    if (page->powerButton())
        got += 'P';
    if (page->batteryBar())
        got += 'B';
    if (page->upgradeButton())
        got += 'U';
    if (page->imageButton())
        got += 'I';
    QCOMPARE(got, present);
    QCOMPARE(page->titleLabel()->fullText(), title);
    QCOMPARE(page->versionLabel()->text(), version);
    // Device texts are never read as markup.
    QCOMPARE(page->titleLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(page->versionLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(page->heartBeatTimer() != nullptr, productType != 1);
    if (page->heartBeatTimer())
        QCOMPARE(page->heartBeatTimer()->interval(), 20000);
    if (page->powerButton())
        QCOMPARE(page->powerButton()->toolTip(), QString("<font size='5'>Open or close the current port</font>"));
    // The header's icon-only buttons are named by their tool tips' texts.
    const QVector<QPair<QPushButton *, QString>> named{{page->powerButton(), "Open or close the current port"},
                                                        {page->upgradeButton(), "Firmware Upgrade"},
                                                        {page->imageButton(), "View Image"}};
    for (const auto &button : named)
        if (button.first)
            QCOMPARE(QAccessible::queryAccessibleInterface(button.first)->text(QAccessible::Name), button.second);
    // The read window opens at once and, with nothing answering, closes by
    // its timer; the page then goes idle.
    QVERIFY(page->readWindow());
    QVERIFY(!page->isEnabled());
    // Meanwhile the disabled upgrade and image buttons are grey, like the
    // changed-parameter pane's, not orange.
    for (QPushButton *button : {page->upgradeButton(), page->imageButton()}) {
        if (!button)
            continue;
        const QImage picture = button->grab().toImage();
        QCOMPARE(picture.pixelColor(8, picture.height() / 2), QColor("#C9CACB"));
    }
    QTRY_VERIFY(!page->readWindow());
    QVERIFY(page->isEnabled());
    QTRY_VERIFY(!answerer.pending());
    QCOMPARE(answerer.last().title, QString("Read device configuration"));
    QVERIFY2(answerer.last().text.endsWith("Read the device configuration again?"),
             qPrintable(answerer.last().text));
}

void TestDevicePage::batteryStyle()
{
    _sProductPortAndConfigInfo r = onlineRequest("Wireless", "", 4);
    r.deviceInfo.insert("productType", "1");
    OnlinePage online(r);
    QProgressBar *bar = online.page->batteryBar();
    QVERIFY(bar);
    QCOMPARE(bar->value(), 100);
    QVERIFY(bar->styleSheet().contains("#2ecc71"));
    const QVector<QPair<int, QString>> levels{{29, "#e74c3c"}, {30, "#f1c40f"}, {59, "#f1c40f"}, {60, "#2ecc71"}};
    for (const auto &level : levels) {
        online.page->slot_changeBatterValue(level.first);
        QCOMPARE(bar->value(), level.first);
        QVERIFY2(bar->styleSheet().contains(level.second), qPrintable(bar->styleSheet()));
    }
    // The engine's answer reaches the bar.
    emit online.engine.signal_changeBatterValue(42);
    QCOMPARE(bar->value(), 42);
}

void TestDevicePage::headerSizesFromFonts()
{
    // Nothing answers: the read ends with a box that says nothing was read.
    DialogAnswerer answerer;
    answerer.answerMessage("No");
    OnlinePage online(onlineRequest("Heron H50", "HRN2", 2));
    yvProductWidget_ProductScanDevice *page = online.page;
    // Room for the whole title.
    online.holder->resize(1600, 900);
    online.holder->show();
    QVERIFY(QTest::qWaitForWindowExposed(online.holder.get()));
    QVERIFY(QTest::qWaitFor([&] { return !answerer.pending(); }, 60000));
    const auto check = [page](float zoom) {
        yvCommon_FittedLabel *title = page->titleLabel();
        QLabel *status = page->statusLabel();
        const QFontMetrics titleMetrics(title->font());
        const QFontMetrics statusMetrics(status->font());
        QCOMPARE(title->font().pointSize(), int(14 * zoom));
        QCOMPARE(status->font().pointSize(), int(10 * zoom));
        QCOMPARE(page->versionLabel()->font().pointSize(), int(10 * zoom));
        QTRY_COMPARE(title->width(), titleMetrics.horizontalAdvance(title->fullText()) + 30);
        QCOMPARE(title->text(), title->fullText());
        QCOMPARE(title->toolTip(), QString());
        QCOMPARE(title->height(), titleMetrics.height() + 10);
        QCOMPARE(status->height(), statusMetrics.height() + 10);
        const int side = title->height() + status->height();
        QCOMPARE(page->pictureLabel()->size(), QSize(side, side));
        const QPixmap picture = page->pictureLabel()->pixmap(Qt::ReturnByValue);
        QVERIFY(!picture.isNull());
        QVERIFY(picture.width() <= side / 2 && picture.height() <= side / 2);
        QVERIFY(picture.width() == side / 2 || picture.height() == side / 2);
        QTRY_COMPARE(page->titleBlock()->size(),
                     QSize(side + qMax(title->width(), status->width()) + 30, side + 20));
        QCOMPARE(page->batteryBlock()->height(), side + 20);
        QCOMPARE(page->imageButton()->size(), QSize(2 * side, side));
        QCOMPARE(page->imageButton()->iconSize(), QSize(side - 10, side - 10));
        const int h = statusMetrics.height();
        QCOMPARE(page->powerButton()->size(), QSize(h + 10, h + 10));
    };
    check(1.0f);
    online.holder->slot_updateEvent(3, 1.5f);
    check(1.5f);
}

void TestDevicePage::paneWidthsFollowTheZoom()
{
    yvMainWidget_ProductPage small(request("Heron H50", "HRN2", 2), nullptr);
    small.slot_updateEvent(3, 0.8f);
    yvProductWidget_ProductScanDevice *page = small.devicePage();
    QCOMPARE(page->navigationPane()->minimumWidth(), 264);
    QCOMPARE(page->editorPane()->minimumWidth(), 400);
    QCOMPARE(page->changesPane()->minimumWidth(), 288);

    yvMainWidget_ProductPage large(request("Heron H50", "HRN2", 2), nullptr);
    large.slot_updateEvent(3, 1.5f);
    page = large.devicePage();
    QCOMPARE(page->navigationPane()->minimumWidth(), 330);
    QCOMPARE(page->editorPane()->minimumWidth(), 500);
    QCOMPARE(page->changesPane()->minimumWidth(), 360);
    QCOMPARE(page->zoom(), 1.5f);
    QCOMPARE(page->navigationPane()->zoom(), 1.5f);
    QCOMPARE(page->editorPane()->zoom(), 1.5f);
}

void TestDevicePage::panesAreWired()
{
    // The right pane's two tables and setting-code image are the page's
    // descendants the editor's changes go to; a pick in the navigation shows
    // the sub-group in the editor.
    yvMainWidget_ProductPage holder(request("Heron H50", "HRN2", 2), nullptr);
    yvProductWidget_ProductScanDevice *page = holder.devicePage();
    const QList<yvControl_WxpandTableWidget *> tables = page->findChildren<yvControl_WxpandTableWidget *>();
    QCOMPARE(tables.size(), 2);
    yvControl_SetCodeImage *image = page->findChild<yvControl_SetCodeImage *>();
    QVERIFY(image);
    emit page->navigationPane()->singal_itemClicked("Sound and Light", "Beeper");
    QCOMPARE(page->editorPane()->currentItem(), QString("Beeper"));
    QVERIFY(!page->editorPane()->controls().isEmpty());
}

void TestDevicePage::ocrShowsOneSwitch()
{
    // The OCR sub-group holds the device's OCR switch beside the template
    // item; the switch is the OCR page's first row, so the editor shows the
    // page alone, and the page starts from the switch's device value.
    yvMainWidget_ProductPage holder(request("Heron H50", "HRN2", 2), nullptr);
    yvProductWidget_ProductScanDevice *page = holder.devicePage();
    _sDeviceConfigItemInfo *sibling = nullptr;
    for (const ConfigGroup *g : page->mainTree())
        for (const ConfigSubGroup *s : g->subgroups)
            for (_sDeviceConfigItemInfo *item : s->items)
                if (g->name == "Data Processing" && s->name == "OCR" && item->name == "OCR Enable/Disable")
                    sibling = item;
    QVERIFY(sibling);
    QVERIFY(sibling->read); // still read from the device
    sibling->deviceValue.on = 1;
    sibling->deviceValueUnknown = 0;

    emit page->navigationPane()->singal_itemClicked("Data Processing", "OCR");
    QCOMPARE(page->editorPane()->currentItem(), QString("OCR"));
    const QVector<QWidget *> &controls = page->editorPane()->controls();
    QCOMPARE(controls.size(), 1);
    auto *ocr = qobject_cast<yvProductScanWidget_CustomizeTwo *>(controls.first());
    QVERIFY(ocr && ocr->isBuilt());
    int switches = 0;
    for (const yvControl_ItemConfiguration *row :
         page->editorPane()->findChildren<yvControl_ItemConfiguration *>())
        switches += row->item() && row->item()->name == "OCR Enable/Disable";
    QCOMPARE(switches, 1);
    QCOMPARE(ocr->ocrEnable(), uint8_t(1));
    QVERIFY(ocr->rows().first()->switchButton());
    QVERIFY(ocr->rows().first()->switchButton()->isChecked());
}

void TestDevicePage::savedUnderAJsonName()
{
    yvMainWidget_ProductPage holder(request("Heron H50", "HRN2", 2), nullptr);
    yvProductScanWidget_DeviceMidConfigs *editor = holder.devicePage()->editorPane();
    const QString dir = m_folder->root();
    // A name with another dot gets ".json" (the load dialog offers only
    // such files); one that ends in it, in any case, is kept.
    DialogAnswerer answerer;
    answerer.answerFile(dir + "/heron.v2");
    editor->saveButton()->click();
    answerer.answerFile(dir + "/upper.JSON");
    editor->saveButton()->click();
    QCOMPARE(answerer.count(), 2);
    QVERIFY(QFileInfo(dir + "/heron.v2.json").size() > 0);
    QVERIFY(!QFileInfo::exists(dir + "/heron.v2"));
    QVERIFY(QFileInfo(dir + "/upper.JSON").size() > 0);
    QVERIFY(!QFileInfo::exists(dir + "/upper.JSON.json"));

    // The same name again: the dialog asks about the file it would replace,
    // and "No" leaves it; the dialog is then cancelled. (The question comes
    // while the first answerer is still typing the name, so a second one
    // answers it.)
    QVERIFY(writeFile(dir + "/heron.v2.json", "kept"));
    DialogAnswerer question;
    question.answerMessage("No");
    answerer.answerFile(dir + "/heron.v2");
    answerer.answerFile(QString());
    editor->saveButton()->click();
    QCOMPARE(answerer.count(), 4);
    QCOMPARE(question.count(), 1);
    QCOMPARE(question.last().text, QString("heron.v2.json already exists.\nDo you want to replace it?"));
    QCOMPARE(readFile(dir + "/heron.v2.json"), QByteArray("kept"));
    QVERIFY(!QFileInfo::exists(dir + "/heron.v2"));
}

void TestDevicePage::loadedFileTakenWhole_data()
{
    // The file of each row: %G group, %S sub-group, %A and %B two switches
    // of it set to the other value than their device's, %a and %b the
    // switches' entries with the device's value.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("changed");
    // Lines of the box after the load, none when empty; a line ending in
    // "..." is the start of a replaced copy's line.
    QTest::addColumn<QStringList>("box");
    const QString notLoaded = "These entries of the file were not loaded:";
    QTest::newRow("an element with two items") << QByteArray("{%G: {%S: [{%A, %B}]}}") << QStringList{"A", "B"}
                                               << QStringList();
    QTest::newRow("a sub-group given twice")
        << QByteArray("{%G: {%S: [{%A}], %S: [{%B}]}}") << QStringList{"B"}
        << QStringList{notLoaded, "%S = [{..."};
    QTest::newRow("an item in two elements of the sub-group")
        << QByteArray("{%G: {%S: [{%A}, {%B}, {%a}]}}") << QStringList{"B"}
        << QStringList{notLoaded, "%A: given again later in the file"};
    QTest::newRow("an item given twice in one element")
        << QByteArray("{%G: {%S: [{%A, %a}]}}") << QStringList()
        << QStringList{notLoaded, "%A: given again later in the file"};
    QTest::newRow("a whole configuration in an array")
        << QByteArray("[{%G: {%S: [{%A, %B}]}}]") << QStringList() << QStringList{"%P,File format error."};
    QTest::newRow("an array of numbers") << QByteArray("[1, 2, 3]") << QStringList()
                                         << QStringList{"%P,File format error."};
    // Names from the file cannot start a line of the box of their own or
    // turn its text around.
    QTest::newRow("names with separators and direction marks")
        << QByteArray(R"({%G: {%S: [{"Ghost\u2028Beeper = 1: loaded fine": {"cmd": "X", "type": "RADIO", "value": 1}},)"
                      R"( {"\u202Eenod": {"cmd": "X", "type": "RADIO", "value": 1}}, {"\u0085\u00AD\u2029": 1}]}})")
        << QStringList()
        << QStringList{notLoaded, "Ghost\\u2028Beeper = 1: loaded fine = 1: unknown item",
                       "\\u202Eenod = 1: unknown item", "\\x85\\xAD\\u2029 = 1: not a configuration entry"};
}

void TestDevicePage::loadedFileTakenWhole()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, changed);
    QFETCH(QStringList, box);
    yvMainWidget_ProductPage holder(request("Heron H50", "HRN2", 2), nullptr);
    yvProductWidget_ProductScanDevice *page = holder.devicePage();
    const TwoSwitches switches = twoSwitches(page->mainTree());
    QVERIFY(switches.subgroup);
    const ConfigGroup *group = switches.group;
    const ConfigSubGroup *subgroup = switches.subgroup;
    const _sDeviceConfigItemInfo *a = switches.a, *b = switches.b;
    const int aOn = a->reference().on, bOn = b->reference().on;
    file.replace("%G", quoted(group->name)).replace("%S", quoted(subgroup->name));
    file.replace("%A", radioEntry(a->name, a->cmd, !aOn)).replace("%B", radioEntry(b->name, b->cmd, !bOn));
    file.replace("%a", radioEntry(a->name, a->cmd, aOn));
    const QString path = m_folder->root() + "/load.json";
    QVERIFY(writeFile(path, file));

    DialogAnswerer answerer;
    answerer.answerFile(path);
    if (!box.isEmpty())
        answerer.answerMessage("OK");
    QVERIFY(pagetest::clickLoad(page->editorPane()));
    QVERIFY(!answerer.pending());
    QCOMPARE(answerer.count(), box.isEmpty() ? 1 : 2);
    QStringList expected;
    for (const QString &name : changed)
        expected << (name == "A" ? a->name : b->name);
    QCOMPARE(changedItems(page->mainTree()), expected);
    if (box.isEmpty())
        return;
    const QString text = answerer.last().text;
    const QStringList lines = text.split('\n');
    QCOMPARE(lines.size(), box.size());
    for (int i = 0; i < box.size(); ++i) {
        box[i].replace("%P", path).replace("%S", subgroup->name);
        box[i].replace("%A", a->name + " = " + QString::number(!aOn));
        if (box[i].endsWith("...")) {
            QVERIFY2(lines[i].startsWith(box[i].chopped(3)), qPrintable(lines[i]));
            QVERIFY2(lines[i].endsWith(": given again later in the file"), qPrintable(lines[i]));
        } else {
            QCOMPARE(lines[i], box[i]);
        }
    }
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        QVERIFY2(c == '\n' || (category != QChar::Other_Control && category != QChar::Other_Format &&
                                category != QChar::Separator_Line && category != QChar::Separator_Paragraph),
                 qPrintable(QString::number(c.unicode(), 16)));
    }
}

void TestDevicePage::largeFileLoadsWhileTheWindowRuns()
{
    // A configuration of 16 MiB, the most a load reads, handed out slowly
    // (a pipe the test fills only once it has seen what it checks): the
    // load reads it while the window's event loop goes on, then takes its
    // value. One byte more is too large, and the box says so.
    yvMainWidget_ProductPage holder(request("Heron H50", "HRN2", 2), nullptr);
    holder.show();
    yvProductWidget_ProductScanDevice *page = holder.devicePage();
    yvProductScanWidget_DeviceMidConfigs *editor = page->editorPane();
    const TwoSwitches switches = twoSwitches(page->mainTree());
    QVERIFY(switches.subgroup);
    _sDeviceConfigItemInfo *a = switches.a;
    const int aOn = a->reference().on;
    QByteArray file = "{" + quoted(switches.group->name) + ": {" + quoted(switches.subgroup->name) + ": [{" +
                      radioEntry(a->name, a->cmd, !aOn) + "}]}}";
    const qint64 most = 16 * 1024 * 1024;
    file.append(QByteArray(int(most - file.size()), ' '));

    const QString pipe = m_folder->root() + "/large.json";
    pagetest::PipeWriter writer(pipe, file);
    QVERIFY(writer.created());
    DialogAnswerer answerer;
    answerer.answerFile(pipe);
    editor->loadButton()->click();
    // The click is over and the file not yet read: the window goes on.
    QCOMPARE(answerer.count(), 1);
    QCOMPARE(a->changed, uint8_t(0));
    QVERIFY(editor->isLoading());
    QVERIFY(!editor->loadButton()->isEnabled());
    int turns = 0;
    QTimer turn;
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, [&turns] { ++turns; });
    turn.start();
    QVERIFY2(pagetest::waitFor([&] { return turns >= 3; }), "the event loop to turn during the load");
    QVERIFY(editor->isLoading());
    QCOMPARE(a->changed, uint8_t(0));
    writer.go();
    QVERIFY2(pagetest::waitFor([&] { return !editor->isLoading(); }), "the load to end");
    QCOMPARE(answerer.count(), 1); // every entry taken: no box
    QCOMPARE(a->changed, uint8_t(1));
    QCOMPARE(a->newValue.on, uint8_t(!aOn));
    QVERIFY(editor->loadButton()->isEnabled());

    const QString tooLarge = m_folder->root() + "/too_large.json";
    file.append(' ');
    QVERIFY(writeFile(tooLarge, file));
    answerer.answerMessage("Yes"); // the pending change is replaced
    answerer.answerFile(tooLarge);
    answerer.answerMessage("OK");
    QVERIFY(pagetest::clickLoad(editor));
    QCOMPARE(answerer.count(), 4);
    QCOMPARE(answerer.last().title, QString("Load local file configuration"));
    QCOMPARE(answerer.last().text, tooLarge + ",The file is too large to load (at most 16 MiB).");
    QCOMPARE(a->changed, uint8_t(1));
}

QTEST_MAIN(TestDevicePage)
#include "test_devicepage.moc"
