/*
 * Shows one scanning product as a page: a header with title, status, battery and buttons above
 * three panes that work on item trees loaded from the product's description files. Without an
 * engine the constructor stops after building; with one it runs a read window over the trees, and
 * slot_closeReadWidget then enables the page, starts the heart-beat and joins the panes to the
 * engine's results. The engine is shared, so those result connections are cut before a read and
 * made again after it. A non-null m_readWindow means a read is running, and a null m_engine that
 * no device is attached. Panes and read windows borrow the trees, which are therefore freed last.
 */
#include "pages/yvproductwidget_productscandevice.h"

#include "controls/fitted_text.h"
#include "controls/scaling.h"
#include "controls/setcode_image.h"
#include "controls/yvcontrol_wxpandtablewidget.h"
#include "core/logger.h"
#include "core/onscreen.h"
#include "core/model/analysis_json.h"
#include "core/translations.h"
#include "device/protocol_kind.h"
#include "device/protocol_parser.h"
#include "pages/editor_plan.h"
#include "pages/page_message.h"
#include "pages/page_resources.h"
#include "pages/page_timing.h"
#include "pages/yvproductscanwidget_devicelefttitle.h"
#include "pages/yvproductscanwidget_devicemidconfigs.h"
#include "pages/yvproductscanwidget_devicerighttable.h"
#include "pages/yvproductscanwidget_readconfigs.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr char kFamily[] = "Microsoft YaHei";
constexpr int kTitleFontSize = 14;
constexpr int kSmallFontSize = 10;

// The disabled rule replaces only the background; the white bold text and the rounded corners
// still come from the base rule. One style sheet thus covers both states, and enabling or
// disabling a button needs no new style.
QString buttonStyle(const char *background)
{
    return QStringLiteral("QPushButton { color: white; font-weight: bold; font-family: \"%1\"; border: none; "
                          "outline: none; background-color: %2; border-radius: 5px; }"
                          "QPushButton:hover { color: #626262; }"
                          // Greyed like the changed-parameter pane's buttons
                          // while the port is closed or the page reads.
                          "QPushButton:disabled { background-color: #C9CACB; }")
        .arg(QLatin1String(kFamily), QLatin1String(background));
}

// The label class is a parameter so that the title can be a yvCommon_FittedLabel while the other
// texts stay plain labels. Plain text format makes a product name with angle brackets appear
// literally instead of being taken for rich text. The point size is stored as a property as well
// as in the font, for the scaling that refreshDevicePageFont asks for later.
template <typename Label = QLabel>
Label *headerLabel(QWidget *parent, int pointSize, const char *colour)
{
    auto *label = new Label(parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; border: none; }").arg(QLatin1String(colour)));
    QFont font{QString::fromLatin1(kFamily)};
    font.setBold(true);
    font.setPointSize(pointSize);
    label->setFont(font);
    label->setProperty(controlscale::kFontSizeProperty, pointSize);
    return label;
}

QPushButton *headerButton(QWidget *parent, const char *icon)
{
    auto *button = new QPushButton(parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(QIcon(QLatin1String(icon)));
    return button;
}

} // namespace

// m_titleName keeps the name as it was passed in, because _subLoadDescriptions replaces
// m_request.productName for binary products. m_online records that the page was opened on a device
// and stays true when the device is lost; m_engine is what tells whether one is still attached.
yvProductWidget_ProductScanDevice::yvProductWidget_ProductScanDevice(const _sProductPortAndConfigInfo &request,
                                                                     yvSVC_protocolParser *engine, QWidget *parent)
    : QWidget(parent), m_request(request), m_titleName(request.productName), m_engine(engine),
      m_online(engine != nullptr), m_answers(request.productType, request.compoistType)
{
    pageresources::init();
    _subLoadDescriptions();
    initInterface();
    if (!m_engine)
        return;

    // The first read needs the same state as a reread, with the right pane not listening to the
    // engine. Disconnecting a pair that is not connected does nothing, so the call also suits a
    // new page.
    _subDisconnectBetweenReads();
    if (devicepage::hasHeartBeat(m_request.productType)) {
        // Only created here. It is first started when the read has ended, so no battery query
        // falls into the opening read.
        m_heartTimer = new QTimer(this);
        m_heartTimer->setInterval(pagetiming::intervals().heartBeatMs);
        connect(m_heartTimer, &QTimer::timeout, this, &yvProductWidget_ProductScanDevice::slot_heartActiveTimeout);
    }
    _subStartRead();
    connect(m_engine, &yvSVC_protocolParser::signal_changeBatterValue, this,
            &yvProductWidget_ProductScanDevice::slot_changeBatterValue);
    connect(m_engine, &yvSVC_protocolParser::signal_deviceAnswer, this,
            &yvProductWidget_ProductScanDevice::_subDeviceAnswer);
    // A frame of the device between exchanges (an answer that came after
    // its wait) shows it answering as well as one within a wait.
    connect(m_engine, &yvSVC_protocolParser::signal_deviceSpoke, this,
            [this](int protocolKind) { _subDeviceAnswer(protocolKind, eRunMode_Terminal, true); });
    emit signal_updateEvent(controlscale::kEventZoom, m_zoom);
    emit signal_updateEvent(controlscale::kEventDpi, m_dpi);
    // _subStartRead has opened the read window and connected it to this signal, so the emit has to
    // come after that call; placed earlier it would reach no window.
    emit signal_readConfigStart();
}

yvProductWidget_ProductScanDevice::~yvProductWidget_ProductScanDevice()
{
    // Posted first, while the engine pointer is still valid. After slot_deviceOffline the pointer
    // is null and nothing is posted to the lost device.
    if (m_engine)
        _subPost(devicepage::Occasion::Leave);
    delete m_heartTimer;
    m_heartTimer = nullptr;
    // Everything that borrows the item records goes before the records.
    delete m_readWindow.data();
    // The base class would delete these children too, but only after this body has run, when the
    // trees they point into would already be freed. A child deleted here leaves its parent's list,
    // so it is not deleted twice.
    delete m_leftPane;
    delete m_midPane;
    delete m_rightPane;
    yvSVC_analysisJson::freeConfigItemTree(m_mainTree);
    yvSVC_analysisJson::freeConfigItemTree(m_remoteTree);
}

// --- Loading the product description ------------------------------------------

void yvProductWidget_ProductScanDevice::_subLoadTree(const QString &name, const ProductConfigInfo &config,
                                                     ConfigItemTree &tree)
{
    // The item list is loaded first and the configuration is then applied to the same tree. A
    // failure of either is logged and does not end the loading: the second step runs even if the
    // first failed, and the page is built with whatever the tree holds. The name is kept in a
    // local so that the pointer taken from it stays valid for both log calls.
    const QByteArray latin = name.toLatin1();
    if (!yvSVC_analysisJson::yvSVC_analysisJsonGetitemList(config.itemPath, tree))
        YV_LOG(2, "Read %s Json title failed!", latin.constData());
    if (!yvSVC_analysisJson::yvSVC_analysisJsonGetConfigmList(config.configPath, tree))
        YV_LOG(2, "Read %s Json config failed!", latin.constData());
}

// Fills the main tree for each product and the remote tree only for a binary product whose
// composite type is kCompositeStxRemote. For that pair, groups that would appear twice are taken
// out: two from the remote's tree and the data editor from the dongle's. Must run before the panes
// are built, since they receive the results by address.
void yvProductWidget_ProductScanDevice::_subLoadDescriptions()
{
    yvSVC_analysisJson *model = yvSVC_analysisJson::instance();
    const bool remote = m_request.productType == kProtocolBinary &&
                        m_request.compoistType == devicepage::kCompositeStxRemote;
    if (remote) {
        // The remote's name is cut out of the full product name, so this has to happen before
        // productName is overwritten further down.
        m_request.subProductName = m_request.productName.mid(devicepage::kRemoteNamePrefixLength);
        model->findProductConfig(m_request.subProductName, m_request.subPlatform, m_remoteConfig);
        _subLoadTree(m_request.subProductName, m_remoteConfig, m_remoteTree);
        ConfigItemTree removed;
        // Runs from the end because takeAt moves the later groups down by one. With matches at 1
        // and 2 of three groups, 2 is taken, then 1, then 0 is looked at; counting upwards would
        // take 1 and then skip the group that moved into its place.
        for (int g = m_remoteTree.size() - 1; g >= 0; --g) {
            const QString &name = m_remoteTree.at(g)->name;
            if (name == QLatin1String("Communication Settings") || name == QLatin1String("System Settings"))
                removed.append(m_remoteTree.takeAt(g));
        }
        yvSVC_analysisJson::freeConfigItemTree(removed);
    }
    // Every binary product loads the same main description under this name, whatever it was called
    // in the request. The title is not affected, since it uses m_titleName.
    if (m_request.productType == kProtocolBinary)
        m_request.productName = QStringLiteral("Wireless");
    model->findProductConfig(m_request.productName, m_request.platform, m_mainConfig);
    _subLoadTree(m_request.productName, m_mainConfig, m_mainTree);
    if (remote) {
        // The remote's own data editor takes the place of the dongle's.
        ConfigItemTree removed;
        for (ConfigGroup *group : m_mainTree) {
            if (group->name != QLatin1String("System Settings"))
                continue;
            for (int s = group->subgroups.size() - 1; s >= 0; --s) {
                if (group->subgroups.at(s)->name != QLatin1String("Data Editor"))
                    continue;
                // freeConfigItemTree works on whole groups, so the subgroup taken out is wrapped
                // in an empty group of its own. The group it came from stays in the main tree with
                // its other subgroups.
                auto *holder = new ConfigGroup;
                holder->subgroups.append(group->subgroups.takeAt(s));
                removed.append(holder);
            }
        }
        yvSVC_analysisJson::freeConfigItemTree(removed);
    }
    // The names come from the main configuration also when there is a remote. The editor pane gets
    // the address of this list, so it is filled before the panes exist.
    yvSVC_analysisJson::yvSVC_analysisJsonSeleCharList(m_mainConfig.configPath, m_charNames);
}

// --- Building -------------------------------------------------------------------

void yvProductWidget_ProductScanDevice::initInterface()
{
    // The header comes first: _subBuildPanes puts m_headerRow into the page's outer layout and
    // then calls refreshDevicePageLayout, which measures the header's labels.
    _subBuildHeader();
    _subBuildPanes();
    YV_LOG(3, "%s %s", m_request.productName.toLatin1().constData(), m_request.platform.toLatin1().constData());
}

void yvProductWidget_ProductScanDevice::_subBuildHeader()
{
    // Decides which optional parts the header gets. A button or battery bar that is not present is
    // not created, which is why the rest of the page tests these pointers before using them.
    const devicepage::HeaderPresence presence = devicepage::headerPresence(
        m_online, m_request.productType, m_request.PID, m_request.VID, m_request.deviceInfo);

    // Created without a parent; it is adopted when _subBuildPanes adds it to the page's outer
    // layout.
    m_headerRow = new QHBoxLayout;
    m_headerRow->setContentsMargins(0, 0, 10, 0);
    m_headerRow->setSpacing(50);

    // Title block: picture, then title above status and power button.
    m_titleBlock = new QLabel(this);
    auto *titleRow = new QHBoxLayout(m_titleBlock);
    titleRow->setContentsMargins(10, 10, 10, 10);
    titleRow->setSpacing(10);
    titleRow->setAlignment(Qt::AlignLeft);
    m_picture = new QLabel(m_titleBlock);
    m_picture->setAlignment(Qt::AlignCenter);
    titleRow->addWidget(m_picture);
    auto *column = new QVBoxLayout;
    column->setSpacing(5);
    // A long product name with its port may not fit a narrow window: the
    // title then shows its start and names itself whole in its tool tip.
    m_titleLabel = headerLabel<yvCommon_FittedLabel>(m_titleBlock, kTitleFontSize, "#5A5B5E");
    m_titleLabel->setFullText(devicepage::titleText(m_titleName, m_online, m_request.portInfo, m_request.PID,
                                                    m_request.VID));
    column->addWidget(m_titleLabel);
    auto *statusRow = new QHBoxLayout;
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(5);
    m_statusLabel = headerLabel(m_titleBlock, kSmallFontSize, "#939496");
    statusRow->addWidget(m_statusLabel);
    if (presence.power) {
        m_powerButton = headerButton(m_titleBlock, ":/power");
        m_powerButton->setIconSize(QSize(10, 10));
        _subSetButtonStyle(m_powerButton, true);
        statusRow->addWidget(m_powerButton);
        connect(m_powerButton, &QPushButton::clicked, this, &yvProductWidget_ProductScanDevice::slot_stattuButtonClick);
    }
    statusRow->addStretch();
    column->addLayout(statusRow);
    titleRow->addLayout(column);
    // The title block grows up to the room its texts ask for, no further,
    // and gives way first when the header is short of room.
    m_headerRow->addWidget(m_titleBlock, 1);

    // Battery and version.
    m_batteryBlock = new QLabel(this);
    m_batteryLayout = new QVBoxLayout(m_batteryBlock);
    m_batteryLayout->setSpacing(5);
    if (presence.battery) {
        m_batteryBar = new QProgressBar(m_batteryBlock);
        QFont font{QString::fromLatin1(kFamily)};
        font.setPointSize(kSmallFontSize);
        m_batteryBar->setFont(font);
        m_batteryBar->setProperty(controlscale::kFontSizeProperty, kSmallFontSize);
        m_batteryBar->setRange(0, 100);
        m_batteryBar->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_batteryBar->setTextVisible(false);
        // Connected before the first setValue, so the initial value already passes through
        // updateBatteryStyle and the bar never needs a separate first styling. The 100 stands
        // until the engine reports a level.
        connect(m_batteryBar, &QProgressBar::valueChanged, this,
                [this](int value) { updateBatteryStyle(value); });
        m_batteryBar->setValue(100);
        m_batteryLayout->addWidget(m_batteryBar);
    }
    m_batteryLayout->addStretch();
    m_versionLabel = headerLabel(m_batteryBlock, kSmallFontSize, "#939496");
    m_versionLabel->setText(
        devicepage::versionText(m_request.productType, m_request.compoistType, m_request.deviceInfo));
    m_batteryLayout->addWidget(m_versionLabel);
    m_headerRow->addWidget(m_batteryBlock);
    m_headerRow->addStretch();

    if (presence.upgrade) {
        m_upgradeButton = headerButton(this, ":/firmwareDownload");
        _subSetButtonStyle(m_upgradeButton, true);
        m_upgradeButton->setIconSize(QSize(50, 50));
        m_upgradeButton->setFixedSize(120, 60);
        m_headerRow->addWidget(m_upgradeButton);
        connect(m_upgradeButton, &QPushButton::clicked, this,
                &yvProductWidget_ProductScanDevice::slot_upgradeButtonClick);
    }
    if (presence.image) {
        m_imageButton = headerButton(this, ":/pic");
        _subSetButtonStyle(m_imageButton, true);
        m_imageButton->setIconSize(QSize(50, 50));
        m_imageButton->setFixedSize(120, 60);
        m_headerRow->addWidget(m_imageButton);
        connect(m_imageButton, &QPushButton::clicked, this, &yvProductWidget_ProductScanDevice::slot_imageButtonClick);
    }
    // Sets the status text and the tool tips in the current language. It comes last because it
    // needs the status label and looks at each of the optional buttons.
    retranslateDevicePage();
}

void yvProductWidget_ProductScanDevice::_subBuildPanes()
{
    // The loop variable is a reference to the pointer, so the new layouts are stored in m_rows
    // itself; with a plain pointer the array would stay as it was.
    for (QHBoxLayout *&row : m_rows) {
        row = new QHBoxLayout;
        row->setSpacing(10);
        row->setContentsMargins(10, 10, 10, 10);
    }

    // The panes get the addresses of the trees, not copies. The read windows store device values
    // in the same items, so a refresh signal after a read is enough for the panes to show them.
    m_leftPane = new yvProductScanWidget_DeviceLeftTitle(&m_mainTree, &m_remoteTree, this);
    m_midPane = new yvProductScanWidget_DeviceMidConfigs(
        m_request.platform, m_request.productName, int(m_request.productType), &m_mainTree, m_request.subPlatform,
        m_request.subProductName, int(m_request.compoistType), &m_remoteTree, m_engine, &m_charNames, m_online, this);
    m_rightPane = new yvProductScanWidget_DeviceRightTable(int(m_request.productType), &m_mainTree,
                                                           int(m_request.compoistType), &m_remoteTree, m_online,
                                                           m_engine, this);
    // The name-based form of connect lets one loop serve three pane classes that share only
    // QWidget as a type here. The compiler does not check the names: a changed slot signature
    // would show only as a warning at run time, and that pane would no longer follow zoom and DPI.
    for (QWidget *pane : {static_cast<QWidget *>(m_leftPane), static_cast<QWidget *>(m_midPane),
                          static_cast<QWidget *>(m_rightPane)})
        connect(this, SIGNAL(signal_updateEvent(int, float)), pane, SLOT(slot_updateEvent(int, float)));
    connect(this, &yvProductWidget_ProductScanDevice::signal_deviceOffline, m_midPane,
            &yvProductScanWidget_DeviceMidConfigs::slot_deviceOffline);
    connect(this, &yvProductWidget_ProductScanDevice::signal_deviceOffline, m_rightPane,
            &yvProductScanWidget_DeviceRightTable::slot_deviceOffline);
    connect(m_leftPane, &yvProductScanWidget_DeviceLeftTitle::singal_itemClicked, m_midPane,
            &yvProductScanWidget_DeviceMidConfigs::slot_itemClicked);
    connect(m_rightPane, &yvProductScanWidget_DeviceRightTable::signal_noityRereadConfings, this,
            &yvProductWidget_ProductScanDevice::slot_noityRereadConfings);
    connect(m_rightPane, &yvProductScanWidget_DeviceRightTable::signal_readBeforeWrite, this,
            &yvProductWidget_ProductScanDevice::_subReadBeforeWrite);
    connect(m_rightPane, &yvProductScanWidget_DeviceRightTable::signal_busyChanged, this,
            &yvProductWidget_ProductScanDevice::_subUpdateWindowButtons);
    // The write and the setting code refuse an inverted min/max pair of the
    // editor's unions.
    QVector<MinMaxPair> minMaxPairs;
    // A set without groups has no items to pair and is passed over. The pairs of the remaining
    // sets are collected into one list for the right pane.
    for (const _sConfigSetInfo &set : m_midPane->sets())
        if (set.groups)
            minMaxPairs += editorplan::minMaxPairs(*set.groups, set.unions);
    m_rightPane->setMinMaxPairs(minMaxPairs);
    // WRITE waits for a configuration file still being loaded.
    m_rightPane->setLoadRunning([this] { return m_midPane->isLoading(); });
    // A file loaded while a write runs: what the write is setting is no
    // device value to equal.
    m_midPane->setSettingTest([this](const _sDeviceConfigItemInfo &item) { return m_rightPane->isSetting(item); });
    // A change the modified table lists can be dropped there, also while a
    // write runs: like any edit made then, it stays pending against what
    // the write records (the values its commands carried).
    connect(m_rightPane->modifiedTable(), &yvControl_WxpandTableWidget::signal_discardChange, m_midPane,
            [this](const _sDeviceConfigItemInfo *item) { m_midPane->dropChange(item); });
    // The editor's value changes refresh both tables and the setting code.
    // On a page opened on a device, the tables tell what it never reported.
    for (yvControl_WxpandTableWidget *table : findChildren<yvControl_WxpandTableWidget *>()) {
        // findChildren looks through all levels below the page, so tables nested inside a pane are
        // found as well. The loop therefore has to come after the panes have been constructed.
        table->setReadsDevice(m_online);
        // The signal carries a flag and a text, while the chosen slot overload takes the flag
        // alone; Qt drops the surplus argument. qOverload is needed to name one slot among several
        // of the same name.
        connect(m_midPane, &yvProductScanWidget_DeviceMidConfigs::signal_updateValue, table,
                qOverload<bool>(&yvControl_WxpandTableWidget::slot_updateValue));
    }
    // The setting code, like WRITE, leaves out custom keys the page does
    // not know.
    if (yvControl_SetCodeImage *image = findChild<yvControl_SetCodeImage *>()) {
        image->setReadsDevice(m_online);
        connect(m_midPane, &yvProductScanWidget_DeviceMidConfigs::signal_updateValue, image,
                &yvControl_SetCodeImage::slot_updateValue);
    }

    m_leftPane->setMinimumWidth(m_minWidths[0]);
    m_midPane->setMinimumWidth(m_minWidths[1]);
    m_rightPane->setMinimumWidth(m_minWidths[2]);
    for (QWidget *pane : {static_cast<QWidget *>(m_leftPane), static_cast<QWidget *>(m_midPane),
                          static_cast<QWidget *>(m_rightPane)})
        pane->installEventFilter(this);
    m_rows[0]->addWidget(m_leftPane, 1);
    m_rows[1]->addWidget(m_midPane, 1);
    m_rows[2]->addWidget(m_rightPane, 1);
    // Matches the arrangement just made, one pane per row. A mode of 0 stands for panes not placed
    // yet: resizeEvent and _subFitPanes leave the arrangement alone while it is 0.
    m_layoutMode = 1;
    m_panesLayout = new QVBoxLayout;
    m_panesLayout->setContentsMargins(0, 0, 0, 0);
    m_panesLayout->setSpacing(10);
    for (QHBoxLayout *row : m_rows)
        m_panesLayout->addLayout(row);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addLayout(m_headerRow);
    outer->addLayout(m_panesLayout);
    refreshDevicePageLayout();
    // Brings the panes to the page's zoom. For a page without an engine this is the only such
    // signal during construction, because the constructor returns before its own.
    emit signal_updateEvent(controlscale::kEventZoom, m_zoom);
}

// Rearranges the panes by stretch factors. Mode 3 puts all in one row as 2:5:3, so 1000 pixels
// would be shared as 200, 500 and 300 if the minimum widths allow it. Mode 2 puts left and middle
// in the first row as 3:7 and the right pane below. Any other mode gives each pane its own row.
void yvProductWidget_ProductScanDevice::_subPlacePanes(int mode)
{
    QWidget *panes[3] = {m_leftPane, m_midPane, m_rightPane};
    // Each pane is removed from all rows, since the code does not keep track of which row holds
    // it; removing a widget from a layout that does not contain it has no effect. Without this a
    // pane could end up listed in two rows.
    for (QHBoxLayout *row : m_rows)
        for (QWidget *pane : panes)
            row->removeWidget(pane);
    switch (mode) {
    case 3:
        m_rows[0]->addWidget(m_leftPane, 2);
        m_rows[0]->addWidget(m_midPane, 5);
        m_rows[0]->addWidget(m_rightPane, 3);
        break;
    case 2:
        m_rows[0]->addWidget(m_leftPane, 3);
        m_rows[0]->addWidget(m_midPane, 7);
        m_rows[1]->addWidget(m_rightPane, 0);
        break;
    default:
        m_rows[0]->addWidget(m_leftPane, 1);
        m_rows[1]->addWidget(m_midPane, 1);
        m_rows[2]->addWidget(m_rightPane, 1);
        break;
    }
    // An empty row keeps no margins, so it takes no room.
    for (QHBoxLayout *row : m_rows)
        row->setContentsMargins(row->count() ? QMargins(10, 10, 10, 10) : QMargins());
}

// --- Header look ----------------------------------------------------------------

void yvProductWidget_ProductScanDevice::_subSetButtonStyle(QPushButton *button, bool orange)
{
    // Accepts null, so callers can pass the power button without knowing whether the header has
    // one.
    if (button)
        button->setStyleSheet(buttonStyle(orange ? "#EF8200" : "#B9BFC1"));
}

void yvProductWidget_ProductScanDevice::updateBatteryStyle(int value)
{
    if (m_batteryBar)
        m_batteryBar->setStyleSheet(devicepage::batteryStyleSheet(value));
}

// Changes texts only. The labels have fixed widths measured from their texts, so
// refreshDevicePageLayout has to follow, as it does in changeEvent and slot_updateEvent. The
// branch on m_engine matters after a loss, when m_online is still true but _subOpenStatus has no
// engine to ask.
void yvProductWidget_ProductScanDevice::retranslateDevicePage()
{
    m_statusLabel->setText(m_engine ? _subOpenStatus() : yvSVC_translate(QStringLiteral("OFFLINE")));
    if (!m_online)
        return;
    if (m_powerButton)
        controlscale::setToolTipText(m_powerButton, yvSVC_translate(QStringLiteral("Open or close the current port")), m_zoom);
    if (m_upgradeButton)
        controlscale::setToolTipText(m_upgradeButton, yvSVC_translate(QStringLiteral("Firmware Upgrade")), m_zoom);
    if (m_imageButton)
        controlscale::setToolTipText(m_imageButton, yvSVC_translate(QStringLiteral("View Image")), m_zoom);
}

void yvProductWidget_ProductScanDevice::refreshDevicePageFont()
{
    // Called here for the tool tips, which are set together with the zoom and would otherwise keep
    // the previous one.
    if (m_online)
        retranslateDevicePage();
    // The list type is written out because the title label is of another class than the other two,
    // and the element type could not be deduced from mixed pointers.
    for (QLabel *label : std::initializer_list<QLabel *>{m_titleLabel, m_statusLabel, m_versionLabel})
        controlscale::applyZoom(label, m_zoom);
    if (devicepage::scaledPaneWidths(m_zoom, m_dpi, m_minWidths)) {
        m_leftPane->setMinimumWidth(m_minWidths[0]);
        m_midPane->setMinimumWidth(m_minWidths[1]);
        m_rightPane->setMinimumWidth(m_minWidths[2]);
    }
    // Once the panes have re-fonted and laid out.
    QMetaObject::invokeMethod(this, &yvProductWidget_ProductScanDevice::_subFitPanes, Qt::QueuedConnection);
}

// Derives every size in the header from the fonts, so it has to run after each change of text,
// font or zoom. Status and version get fixed widths, while the title gets only a maximum and may
// shrink in a narrow window.
void yvProductWidget_ProductScanDevice::refreshDevicePageLayout()
{
    for (QLabel *label : {m_statusLabel, m_versionLabel}) {
        const QFontMetrics metrics(label->font());
        label->setFixedWidth(metrics.horizontalAdvance(label->text()) + 30);
        label->setFixedHeight(metrics.height() + 10);
    }
    const QFontMetrics titleMetrics(m_titleLabel->font());
    const int titleWidth = titleMetrics.horizontalAdvance(m_titleLabel->fullText()) + 30;
    m_titleLabel->setMaximumWidth(titleWidth);
    m_titleLabel->setFixedHeight(titleMetrics.height() + 10);
    m_titleLabel->setToolTipZoom(m_zoom);
    const int h = QFontMetrics(m_statusLabel->font()).height();
    if (m_powerButton) {
        m_powerButton->setIconSize(QSize(h + 5, h + 5));
        m_powerButton->setFixedSize(h + 10, h + 10);
    }
    // Uses the two heights fixed just above. With font heights of 20 for the title and 14 for the
    // status, the labels are 30 and 24 high and side is 54: a round picture of 54 with radius 27
    // and an image of at most 27, a title block 74 high, and large buttons of 108 by 54 with icons
    // of 44.
    const int side = m_titleLabel->height() + m_statusLabel->height();
    m_picture->setFixedSize(side, side);
    m_picture->setStyleSheet(QStringLiteral("QLabel { border-radius: %1px; border: 2px solid #5A5B5E; "
                                            "background-color: white; }")
                                 .arg(side / 2));
    const QString image = devicepage::usesSecondPicture(m_request.productType, m_request.deviceInfo)
                              ? m_mainConfig.productImage1
                              : m_mainConfig.productImage;
    const QPixmap pixmap(image);
    // An image that cannot be loaded clears the label, so the empty circle remains and no picture
    // from before is left standing.
    m_picture->setPixmap(pixmap.isNull() ? QPixmap()
                                         : pixmap.scaled(side / 2, side / 2, Qt::KeepAspectRatio,
                                                         Qt::SmoothTransformation));
    m_titleBlock->setFixedHeight(side + 20);
    // The 30 is the title row's left and right margin and the spacing between picture and texts,
    // 10 each. The block can thus shrink to the smallest title that still fits and grow up to the
    // full one, but the status label always has its room.
    m_titleBlock->setMinimumWidth(side + qMax(m_titleLabel->minimumSizeHint().width(), m_statusLabel->width()) + 30);
    m_titleBlock->setMaximumWidth(side + qMax(titleWidth, m_statusLabel->width()) + 30);
    m_batteryBlock->setFixedSize(m_versionLabel->width(), side + 20);
    if (m_batteryBar) {
        const int barHeight = QFontMetrics(m_batteryBar->font()).height();
        m_batteryBar->setFixedSize(3 * barHeight, barHeight + 10);
    }
    for (QPushButton *button : {m_upgradeButton, m_imageButton}) {
        if (!button)
            continue;
        button->setIconSize(QSize(side - 10, side - 10));
        button->setFixedSize(2 * side, side);
    }
}

void yvProductWidget_ProductScanDevice::resizeEvent(QResizeEvent *event)
{
    // Mode 0 means the panes are not placed yet, so there is nothing to rearrange. Remembering the
    // size avoids choosing again when an event arrives for a size already dealt with.
    if (m_layoutMode != 0 && size() != m_lastSize) {
        m_lastSize = size();
        _subChooseLayoutMode();
    }
    QWidget::resizeEvent(event);
}

QSize yvProductWidget_ProductScanDevice::minimumSizeHint() const
{
    // The narrowest the page can become is its header, or one pane per row
    // (the rows' margins are 10 on each side): what it needs in its current
    // arrangement would keep a window that was once wide from narrowing.
    QSize size = QWidget::minimumSizeHint();
    if (!m_leftPane || !m_headerRow)
        return size;
    const int widestPane = qMax(m_leftPane->minimumWidth(), qMax(m_midPane->minimumWidth(), m_rightPane->minimumWidth()));
    // With pane minimums of 200, 500 and 300 and a header that needs 450, the result is 520: the
    // widest pane plus its two margins. The three panes side by side would ask for more than 1000
    // and so block the change to fewer panes per row.
    size.setWidth(qMax(m_headerRow->minimumSize().width(), widestPane + 20));
    return size;
}

// Uses the panes' actual minimum widths, which _subFitPanes may have raised above m_minWidths. The
// panes are moved only when the mode changes, so ordinary resizing leaves the layouts untouched.
void yvProductWidget_ProductScanDevice::_subChooseLayoutMode()
{
    const int minimums[3] = {m_leftPane->minimumWidth(), m_midPane->minimumWidth(), m_rightPane->minimumWidth()};
    const int mode = devicepage::layoutMode(width(), m_zoom, m_dpi, minimums);
    if (mode != m_layoutMode) {
        m_layoutMode = mode;
        _subPlacePanes(mode);
    }
}

void yvProductWidget_ProductScanDevice::_subFitPanes()
{
    // A pane is never narrower than its design width, nor than what its
    // contents need (a section title, a navigation group's longest word):
    // the pane's explicit minimum would otherwise hide its contents' own.
    QWidget *panes[3] = {m_leftPane, m_midPane, m_rightPane};
    bool changed = false;
    for (int i = 0; i < 3; ++i) {
        // Always computed from the design width, not from the minimum now in force, so a pane can
        // also get narrower again. With a design width of 200, contents needing 260 give 260; when
        // they later need 180, the result is 200.
        const int width = qMax(m_minWidths[i], panes[i]->minimumSizeHint().width());
        if (panes[i]->minimumWidth() != width) {
            panes[i]->setMinimumWidth(width);
            changed = true;
        }
    }
    // Wider panes may no longer fit side by side at the same page width, so the mode is chosen
    // anew. If the new minimums cause another layout request, the next pass finds nothing changed
    // and the sequence ends.
    if (changed && m_layoutMode != 0)
        _subChooseLayoutMode();
}

bool yvProductWidget_ProductScanDevice::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the event before the pane does, so the fitting is queued and runs once the
    // pane has laid itself out. The event is then passed on, since the pane still has to act on
    // it.
    if (event->type() == QEvent::LayoutRequest &&
        (watched == m_leftPane || watched == m_midPane || watched == m_rightPane))
        QMetaObject::invokeMethod(this, &yvProductWidget_ProductScanDevice::_subFitPanes, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void yvProductWidget_ProductScanDevice::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Texts first, then sizes, because the label widths are measured from the translated
        // texts.
        retranslateDevicePage();
        refreshDevicePageLayout();
    }
    QWidget::changeEvent(event);
}

// Applies the value to the header first and then hands the event on to the panes, also when its
// code is one the page itself does not use.
void yvProductWidget_ProductScanDevice::slot_updateEvent(int event, float value)
{
    if (event == controlscale::kEventDpi) {
        m_dpi = value;
        refreshDevicePageLayout();
    } else if (event == controlscale::kEventZoom) {
        m_zoom = value;
        refreshDevicePageFont();
        refreshDevicePageLayout();
    }
    emit signal_updateEvent(event, value);
}

// --- Device traffic -----------------------------------------------------------

QString yvProductWidget_ProductScanDevice::portString() const
{
    return QString::fromLatin1(commuPortName(m_request.portInfo));
}

QWidget *yvProductWidget_ProductScanDevice::readWindow() const
{
    return m_readWindow.data();
}

// Posts the requests that devicepage lists for the occasion, in the order of that list. Without an
// engine it does nothing, so callers such as the heart-beat need no test of their own.
void yvProductWidget_ProductScanDevice::_subPost(devicepage::Occasion occasion)
{
    if (!m_engine)
        return;
    for (const devicepage::PostedRequest &posted :
         devicepage::requestsFor(occasion, m_request.productType, m_request.compoistType))
        m_engine->setRunMode(posted.mode, &posted.request);
}

// Lets the right pane hear the engine's results again once no read is running. UniqueConnection
// keeps a repeated call from making a second connection, which would deliver every result twice.
// Programming mode reports go to the pane only for STX products.
void yvProductWidget_ProductScanDevice::_subConnectBetweenReads()
{
    connect(m_engine, &yvSVC_protocolParser::signal_noityReadORWirteResult, m_rightPane,
            &yvProductScanWidget_DeviceRightTable::slot_noityReadORWirteResult, Qt::UniqueConnection);
    if (m_request.productType == kProtocolStx)
        connect(m_engine, &yvSVC_protocolParser::signal_EntryProgram, m_rightPane,
                &yvProductScanWidget_DeviceRightTable::slot_EntryProgram, Qt::UniqueConnection);
    connect(m_rightPane, &yvProductScanWidget_DeviceRightTable::signal_writeResult, m_midPane,
            &yvProductScanWidget_DeviceMidConfigs::slot_writeResult, Qt::UniqueConnection);
    connect(m_rightPane, &yvProductScanWidget_DeviceRightTable::signal_lateAnswerSettled, m_midPane,
            &yvProductScanWidget_DeviceMidConfigs::slot_lateAnswerSettled, Qt::UniqueConnection);
}

// The counterpart of _subConnectBetweenReads, called before each read. The read window waits for
// the same engine signals, and a pane still connected would take the answers of the read for those
// of a write.
void yvProductWidget_ProductScanDevice::_subDisconnectBetweenReads()
{
    _subDisconnectEngineResults();
    disconnect(m_rightPane, &yvProductScanWidget_DeviceRightTable::signal_writeResult, m_midPane,
               &yvProductScanWidget_DeviceMidConfigs::slot_writeResult);
    disconnect(m_rightPane, &yvProductScanWidget_DeviceRightTable::signal_lateAnswerSettled, m_midPane,
               &yvProductScanWidget_DeviceMidConfigs::slot_lateAnswerSettled);
}

// Kept apart from the links between the two panes because slot_deviceOffline cuts only the
// engine's side: the end of an interrupted write still has to travel from the right pane to the
// editor.
void yvProductWidget_ProductScanDevice::_subDisconnectEngineResults()
{
    if (!m_engine)
        return;
    disconnect(m_engine, &yvSVC_protocolParser::signal_noityReadORWirteResult, m_rightPane,
               &yvProductScanWidget_DeviceRightTable::slot_noityReadORWirteResult);
    disconnect(m_engine, &yvSVC_protocolParser::signal_EntryProgram, m_rightPane,
               &yvProductScanWidget_DeviceRightTable::slot_EntryProgram);
}

// Prepares a read but does not begin it; the caller has to emit signal_readConfigStart afterwards.
// The page stays disabled until slot_closeReadWidget enables it, and with a remote that spans both
// reads. What an earlier read left untold is dropped here.
void yvProductWidget_ProductScanDevice::_subStartRead()
{
    m_readNotRead.clear();
    m_readEntryFailed = false;
    _subPost(devicepage::Occasion::OpenOrReread);
    setEnabled(false);
    // With a remote two reads follow each other, the dongle's tree and then the remote's. The flag
    // tells slot_closeReadWidget that the second is still to come.
    m_remoteReadPending = m_request.productType == kProtocolBinary &&
                          m_request.compoistType == devicepage::kCompositeStxRemote;
    _subOpenReadWindow(false);
}

// Picks the window by protocol. The remote's tree is read with the STX window although the page's
// product type is binary. STX products use the same window on the main tree, binary ones the frame
// window, and all others the text window.
void yvProductWidget_ProductScanDevice::_subOpenReadWindow(bool remote)
{
    yvProductScanWidget_ReadWindow *window = nullptr;
    if (remote || m_request.productType == kProtocolStx)
        window = new yvProductScanWidget_ReadJXConfigsWidget(remote ? &m_remoteTree : &m_mainTree, m_engine, this);
    else if (m_request.productType == kProtocolBinary)
        window = new yvProductScanWidget_ReadWLConfigsWidget(&m_mainTree, m_engine, this);
    else
        window = new yvProductScanWidget_ReadConfigsWidget(&m_mainTree, m_engine, this);
    connect(window, &yvProductScanWidget_ReadWindow::signal_closeWidget, this,
            &yvProductWidget_ProductScanDevice::slot_closeReadWidget);
    connect(this, &yvProductWidget_ProductScanDevice::signal_readConfigStart, window,
            &yvProductScanWidget_ReadWindow::slot_readConfigStart);
    // Centred on the main window, its frame inside the screen.
    onscreen::placeCentred(window, this->window()->geometry());
    window->show();
    // From here on the page counts as reading: a further reread is refused and no write follows
    // until slot_closeReadWidget clears the pointer.
    m_readWindow = window;
}

// Runs when a read window has closed, for whatever reason, and decides what comes next: offline
// use, the remote's read, or normal operation. The order in the last case matters, as the
// connections must be back before a waiting write is started.
void yvProductWidget_ProductScanDevice::slot_closeReadWidget()
{
    if (yvProductScanWidget_ReadWindow *window = m_readWindow.data()) {
        // The window may live on for a moment after this signal, so it is detached from the page.
        // Otherwise the start signal for the remote's read could also reach the window that has
        // just finished.
        disconnect(window, &yvProductScanWidget_ReadWindow::signal_closeWidget, this,
                   &yvProductWidget_ProductScanDevice::slot_closeReadWidget);
        disconnect(this, &yvProductWidget_ProductScanDevice::signal_readConfigStart, window,
                   &yvProductScanWidget_ReadWindow::slot_readConfigStart);
        // Added to, not replaced, so that the two reads of a dongle with a remote are reported
        // together: 2 items unread in the first and 3 in the second give one list of 5. A failed
        // entry in either read is kept in the same way.
        m_readNotRead += window->notRead();
        m_readEntryFailed = m_readEntryFailed || window->entryFailed();
    }
    // Only the pointer is dropped, since the window deletes itself. It has to be null before the
    // steps below, because _subTellReadResult and _subWriteAfterRead do nothing while it is set.
    m_readWindow = nullptr;
    if (!m_engine) {
        // The device went away during the read: the page goes on offline
        // with what was read.
        m_rereadPending = false;
        m_remoteReadPending = false;
        m_writeAfterRead = false;
        setEnabled(true);
        // The tables and the setting code listen to this signal of the editor, so emitting it from
        // here makes them show the values just read.
        emit m_midPane->signal_updateValue(true, QString());
        return;
    }
    if (m_remoteReadPending) {
        // Cleared before the second window opens, so that its closing takes the normal path below
        // and the sequence ends after two reads.
        m_remoteReadPending = false;
        _subOpenReadWindow(true);
        emit signal_readConfigStart();
        return;
    }
    // Goes before the heart-beat: the read window does not leave programming mode itself, and the
    // engine takes a battery query only while it is idle.
    _subPost(devicepage::Occasion::ReadFinished);
    setEnabled(true);
    if (m_heartTimer) {
        // One query at once, so that the battery level does not wait for a whole interval; the
        // timer then takes care of those that follow.
        slot_heartActiveTimeout();
        m_heartTimer->start();
    }
    _subConnectBetweenReads();
    emit m_midPane->signal_updateValue(true, QString());
    // Set by slot_noityRereadConfings alone, so the restore is left out after the read the
    // constructor starts.
    if (m_rereadPending) {
        m_midPane->emitRestore();
        m_rereadPending = false;
    }
    // The box waits for the page to be idle: not inside the read window's
    // closing, and with the page's connections for a new read in place.
    if (m_readEntryFailed || !m_readNotRead.isEmpty())
        QTimer::singleShot(0, this, &yvProductWidget_ProductScanDevice::_subTellReadResult);
    else if (m_writeAfterRead)
        QTimer::singleShot(0, this, &yvProductWidget_ProductScanDevice::_subWriteAfterRead);
}

// Puts together one message from up to three parts: the failed entry, the items not read, and the
// question whether to read again. Runs from the event loop after the read window has closed, so
// the state is tested afresh.
void yvProductWidget_ProductScanDevice::_subTellReadResult()
{
    // Gone meanwhile, or reading again already: nothing to tell.
    if (!m_engine || m_readWindow)
        return;
    QStringList parts;
    if (m_readEntryFailed) {
        YV_LOG(2, "the device did not enter programming mode; its configuration was not read");
        parts << yvSVC_translate(QLatin1String(devicepage::kReadEntryFailed));
    }
    if (!m_readNotRead.isEmpty()) {
        QStringList names;
        // Only as many names as will be shown are translated, while the full number is passed
        // along. With a limit of 10 and 14 unread items, ten names are listed and the text still
        // says 14.
        for (int i = 0; i < m_readNotRead.size() && i < pagemessage::kListedLines; ++i)
            names << yvSVC_translate(m_readNotRead.at(i));
        parts << yvSVC_translate(QLatin1String(devicepage::kReadNotRead)).arg(m_readNotRead.size()) +
                     QLatin1Char('\n') +
                     pagemessage::listedLines(names, pagemessage::kListedLines, m_readNotRead.size());
    }
    parts << yvSVC_translate(QLatin1String(devicepage::kReadAgain));
    // Cleared before the box opens, since the parts already hold the text. Results of a read that
    // begins while the box is open are then not mixed with those being shown.
    m_readNotRead.clear();
    m_readEntryFailed = false;
    // The box runs an event loop of its own, in which the page may go.
    const QPointer<yvProductWidget_ProductScanDevice> self(this);
    const bool again = pagemessage::showMessage(this, yvSVC_translate(QLatin1String(devicepage::kReadTitle)),
                                                parts.join(QStringLiteral("\n\n")), true);
    // If the user reads again, a waiting write stays waiting, because m_writeAfterRead is not
    // touched and slot_closeReadWidget comes back to it. If not, the write goes ahead now with
    // some items unread.
    if (self && again)
        slot_noityRereadConfings();
    else if (self)
        _subWriteAfterRead();
}

// The right pane asks for this when the device's values have to be read before it writes. The flag
// is set only when a read can begin; with no engine, a closed port or a read already running, the
// request is dropped and no write is left waiting.
void yvProductWidget_ProductScanDevice::_subReadBeforeWrite()
{
    if (!m_engine || m_readWindow || !m_engine->isOpen())
        return;
    m_writeAfterRead = true;
    slot_noityRereadConfings();
}

void yvProductWidget_ProductScanDevice::_subWriteAfterRead()
{
    if (!m_writeAfterRead)
        return;
    // Cleared before the tests below, so each request leads to one write at most, and one that
    // cannot run now does not surface after some later read.
    m_writeAfterRead = false;
    // Gone, closed or reading again meanwhile: nothing is written.
    if (!m_engine || m_readWindow || !m_engine->isOpen())
        return;
    m_rightPane->writeAfterRead();
}

// Repeats the read on a page that is already built. The steps keep a fixed order: the pane is cut
// off from the engine, then the window is opened, then the start signal is sent, which only an
// already connected window can receive.
void yvProductWidget_ProductScanDevice::slot_noityRereadConfings()
{
    if (!m_engine)
        return;
    if (m_readWindow) {
        YV_LOG(2, "a read is already running");
        return;
    }
    m_rereadPending = true;
    _subDisconnectBetweenReads();
    _subStartRead();
    emit signal_updateEvent(controlscale::kEventZoom, m_zoom);
    emit signal_readConfigStart();
}

void yvProductWidget_ProductScanDevice::slot_heartActiveTimeout()
{
    _subPost(devicepage::Occasion::HeartBeat);
}

// Needs an engine, which the callers make sure of. A closed port goes before silence, so a device
// that had stopped answering shows as unlinked once its port is closed.
QString yvProductWidget_ProductScanDevice::_subOpenStatus() const
{
    if (!m_engine->isOpen())
        return yvSVC_translate(QStringLiteral("UNLINK"));
    if (m_answers.silent())
        return yvSVC_translate(QLatin1String(devicepage::kStatusNotResponding));
    return yvSVC_translate(QStringLiteral("ONLINE"));
}

// Called for the end of each exchange and for frames that arrive between them. The latter are
// passed in as terminal mode, so they count as a sign of life but not as the end of a programming
// mode entry.
void yvProductWidget_ProductScanDevice::_subDeviceAnswer(int protocolKind, int exchange, bool answered)
{
    // News queued before the port was closed or the device lost is stale.
    if (!m_engine || !m_engine->isOpen())
        return;
    // Counts down the entries posted by resumeHeartActive, whether the device answered them or
    // not. With two entries the first brings the count from 2 to 1 and the second to 0, which
    // calls _subResumeEntered once; at 0 further entries, such as a read window's, are not
    // counted.
    if (exchange == eRunMode_EnterProgram && m_resumeEntries > 0 && --m_resumeEntries == 0)
        _subResumeEntered();
    // Only a change between answering and silent leads on to the label and the layout; the usual
    // exchange returns here without touching the header.
    switch (m_answers.record(exchange, answered)) {
    case devicepage::AnswerWatch::Change::Silent:
        YV_LOG(2, "the device does not answer: %d exchanges in a row went unanswered (kind %d)",
               m_answers.limit(), protocolKind);
        break;
    case devicepage::AnswerWatch::Change::Answers:
        YV_LOG(3, "the device answers again (kind %d)", protocolKind);
        break;
    case devicepage::AnswerWatch::Change::None:
        return;
    }
    m_statusLabel->setText(_subOpenStatus());
    refreshDevicePageLayout();
}

void yvProductWidget_ProductScanDevice::slot_changeBatterValue(int level)
{
    // QProgressBar ignores a value outside its range of 0 to 100, and an unchanged one emits no
    // signal, so the style sheet is rebuilt only when the level really changes.
    if (m_batteryBar)
        m_batteryBar->setValue(level);
}

// Takes up the traffic again after the page had paused it. If the requests contain no entry into
// programming mode, the battery query goes out at once; otherwise _subBatteryAfterEntry or
// _subResumeEntered sends it.
void yvProductWidget_ProductScanDevice::resumeHeartActive()
{
    if (!m_engine || !devicepage::hasHeartBeat(m_request.productType))
        return;
    // The engine takes a battery query only while it is idle, not while it
    // enters programming mode: the first heart-beat waits for the entry's
    // end, else it would be dropped and the battery shown a whole heart-beat
    // period late. The page listens before it posts: the engine may end the
    // entry before the posting call has returned.
    const QVector<devicepage::PostedRequest> requests =
        devicepage::requestsFor(devicepage::Occasion::Resume, m_request.productType, m_request.compoistType);
    m_resumeEntries =
        int(std::count_if(requests.begin(), requests.end(), [](const devicepage::PostedRequest &p) {
            return p.mode == eRunMode_EnterProgram;
        }));
    const bool entering = m_resumeEntries > 0;
    if (entering) {
        // Arms _subBatteryAfterEntry. The connection stays for good and the engine's entry signal
        // also comes during reads, so it is this flag that limits the slot to the entries of a
        // resume.
        m_batteryAfterEntry = true;
        connect(m_engine, &yvSVC_protocolParser::signal_EntryProgram, this,
                &yvProductWidget_ProductScanDevice::_subBatteryAfterEntry, Qt::UniqueConnection);
    }
    for (const devicepage::PostedRequest &posted : requests)
        m_engine->setRunMode(posted.mode, &posted.request);
    if (!entering)
        slot_heartActiveTimeout();
    // A running timer also serves as the sign that no pause has come since: both slots that send
    // the delayed query test isActive first.
    if (m_heartTimer)
        m_heartTimer->start();
}

void yvProductWidget_ProductScanDevice::_subResumeEntered()
{
    // Every entry of the resume has had its exchange. One the device did
    // not take leaves the engine waiting in programming mode, where it takes
    // no battery query: the page lets it go idle and the heart-beat goes on,
    // so that a device that does not answer is found silent and one that
    // answers again is found answering. A read window that has begun
    // meanwhile runs its own entry.
    if (m_readWindow || m_engine->runMode() != eRunMode_EnterProgram)
        return;
    // Disarmed first, so that an entry report which arrives later cannot send a second query
    // beside the one below.
    m_batteryAfterEntry = false;
    RunModeRequest idle;
    m_engine->setRunMode(eRunMode_Terminal, &idle);
    if (m_heartTimer && m_heartTimer->isActive())
        slot_heartActiveTimeout();
}

// For a dongle with a remote, the first successful entry finds the engine not yet in terminal mode
// and returns with the flag still set; the last one finds it idle and sends the query. A failed
// entry only clears the flag, and the next query is left to the timer or to _subResumeEntered.
void yvProductWidget_ProductScanDevice::_subBatteryAfterEntry(bool entered)
{
    if (!m_batteryAfterEntry)
        return;
    // A dongle with a remote enters twice, and each entry reports: the query
    // waits for the last one, when the engine is idle again.
    if (entered && m_engine && m_engine->runMode() != eRunMode_Terminal)
        return;
    m_batteryAfterEntry = false;
    // A pause since the resume stopped the heart-beat: no query then.
    if (entered && m_heartTimer && m_heartTimer->isActive())
        slot_heartActiveTimeout();
}

// Switches the port. An open port is closed and the write controls are disabled; a closed one is
// opened and the whole configuration read again, because the device may have changed in the
// meantime.
void yvProductWidget_ProductScanDevice::slot_stattuButtonClick()
{
    if (!m_engine)
        return;
    if (m_engine->isOpen()) {
        if (m_heartTimer)
            m_heartTimer->stop();
        // Posted before closeDevice, while the port can still carry the requests.
        for (const devicepage::PostedRequest &posted :
             devicepage::requestsFor(devicepage::Occasion::Leave, m_request.productType, m_request.compoistType)) {
            if (m_request.productType == kProtocolBinary && posted.request.protocolKind == kProtocolBinary)
                YV_LOG(3, "%s", "");
            m_engine->setRunMode(posted.mode, &posted.request);
        }
        m_engine->closeDevice();
        // The silence count and the entries still awaited belong to the connection now closed.
        // Left as they were, the next opening would start with old counts.
        m_answers.reset();
        m_resumeEntries = 0;
        _subSetButtonStyle(m_powerButton, false);
        m_statusLabel->setText(_subOpenStatus());
        _subUpdateWindowButtons();
        m_rightPane->setButtonsEnabled(false);
        m_midPane->setWriteEnabled(false);
        refreshDevicePageLayout();
        return;
    }
    // Only a result of 1 counts as opened. On any other the page keeps its closed state and the
    // user can press the button again.
    if (m_engine->yvSVC_openDevice() != 1) {
        QMessageBox box(this);
        box.setIcon(QMessageBox::Warning);
        box.setWindowTitle(yvSVC_translate(QStringLiteral("Device failed to open")));
        box.setText(yvSVC_translate(QStringLiteral("The device port is occupied or does not exist!")));
        box.addButton(yvSVC_translate(QStringLiteral("OK")), QMessageBox::YesRole);
        box.exec();
        return;
    }
    m_answers.reset();
    slot_noityRereadConfings();
    _subSetButtonStyle(m_powerButton, true);
    m_statusLabel->setText(_subOpenStatus());
    if (m_heartTimer) {
        slot_heartActiveTimeout();
        m_heartTimer->start();
    }
    // The read started above has disabled the whole page, so these three calls set the controls'
    // own state, which takes effect when slot_closeReadWidget enables the page.
    _subUpdateWindowButtons();
    m_rightPane->setButtonsEnabled(true);
    m_midPane->setWriteEnabled(true);
    refreshDevicePageLayout();
}

// Upgrade and image are offered only with an engine, an open port and no write or special set
// running. Called when the port is opened or closed and whenever the right pane reports a change
// of its busy state.
void yvProductWidget_ProductScanDevice::_subUpdateWindowButtons()
{
    const bool on = m_engine && m_engine->isOpen() && !(m_rightPane && m_rightPane->isBusy());
    for (QPushButton *button : {m_upgradeButton, m_imageButton})
        if (button)
            button->setEnabled(on);
}

void yvProductWidget_ProductScanDevice::slot_upgradeButtonClick()
{
    // Not while a write or special set runs: its command waits in the
    // engine's queue, which the window's mode would leave behind.
    if (m_rightPane && m_rightPane->isBusy())
        return;
    if (devicepage::hasHeartBeat(m_request.productType)) {
        if (m_heartTimer)
            m_heartTimer->stop();
        // A resume still waiting for its entries is given up here. Otherwise a late answer would
        // let _subResumeEntered set the engine to terminal mode while the upgrade is using the
        // port.
        m_resumeEntries = 0;
        _subPost(devicepage::Occasion::UpgradeButton);
    }
    const int32_t type = m_request.portInfo.portType;
    if (type == kPortHidDev || type == kPortSerial || type == kPortHidPos)
        emit signal_firmewareUpgrade(portString());
}

// Like the upgrade button, this pauses the page before another window uses the port, but only for
// STX products. Products of other types keep their heart-beat and pass on a default mode.
void yvProductWidget_ProductScanDevice::slot_imageButtonClick()
{
    if (m_rightPane && m_rightPane->isBusy())
        return;
    _sImageWindowsMode mode;
    if (m_request.productType == kProtocolStx) {
        if (m_heartTimer)
            m_heartTimer->stop();
        m_resumeEntries = 0;
        _subPost(devicepage::Occasion::ImageButton);
        // Taken from the device values last read into the main tree, so the image window starts
        // from what the device reported and not from edits still pending.
        mode = imagewindow::fromDeviceValues(m_mainTree);
    }
    const int32_t type = m_request.portInfo.portType;
    if (type == kPortHidDev || type == kPortSerial || type == kPortHidPos)
        emit signal_viewImage(portString(), mode);
}

// Turns the page into an offline one without closing it, so the values already read remain usable.
// On a second call the engine is already null, and only the label, the layout and the forwarding
// to the panes are repeated.
void yvProductWidget_ProductScanDevice::slot_deviceOffline(QString id)
{
    m_statusLabel->setText(yvSVC_translate(QStringLiteral("OFFLINE")));
    if (m_heartTimer)
        m_heartTimer->stop();
    if (m_engine) {
        for (QPushButton *button : {m_upgradeButton, m_imageButton, m_powerButton})
            if (button)
                button->hide();
        // A write the loss interrupts still reports its end to the editor
        // (the pane does so once the loss has been dealt with): the items
        // it wrote are settled and both tables refreshed. No read follows.
        _subDisconnectEngineResults();
        // Drops every remaining connection from the engine to the page itself: battery, answers
        // and entry reports. The read window is not touched here; when it closes,
        // slot_closeReadWidget finds no engine and ends the read offline.
        disconnect(m_engine, nullptr, this, nullptr);
        m_engine = nullptr;
    }
    refreshDevicePageLayout();
    // Sent last, when the page's own pointer is already null, so that anything a pane calls back
    // in response finds the page offline.
    emit signal_deviceOffline(id);
}
