// The real main window on a real X server (xvfb-run), at the window sizes
// and zooms a user picks: with the page of a simulated STX/ETX scanner (the
// widest header) shown, Home and the menus stay
// reachable (the four entries or the "more" button in sight), no label or
// text button paints more text than its width holds (the home page's tiles,
// the navigation titles, the section titles), and the table header paints
// its labels at the zoomed size. Also what assistive tools read, through
// Qt's accessibility interfaces as the AT-SPI bridge walks them once the
// window shows: the tiles' "<product> <port>", the editor fields' row
// titles, a name for every button, check box and list item a user can reach
// on the home page and on the device page, and descriptions without markup.
#include "controls/scaling.h"
#include "controls/yvcontrol_itemconfiguration.h"
#include "controls/yvcontrol_questionbank.h"
#include "controls/yvcontrol_wxpandtablewidget.h"
#include "core/app/tolvane.h"
#include "core/app/windowplacement.h"
#include "core/runconfig.h"
#include "core/translations.h"
#include "device/serialmonitorthread.h"
#include "dialoganswerer.h"
#include "home_test_util.h"
#include "navigation/yvhomepagewidget_devicelist.h"
#include "navigation/yvmainwidget_homepage.h"
#include "navigation/yvwidget_main.h"
#include "navigation/yvwidget_menu.h"
#include "pages/yvmainwidget_productpage.h"
#include "pages/yvproductscanwidget_devicelefttitle.h"
#include "pages/yvproductwidget_productscandevice.h"
#include "painted.h"
#include "platform/serial.h"
#include "scannersim.h"

#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QTableWidget>
#include <QUuid>
#include <QtTest>

#include <memory>

namespace {

constexpr int kWait = 60000; // every wait ends on its condition

QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// The names of the labels that label a widget for assistive tools (on Linux
// a combo box's own name is its current entry; its label comes through this
// relation).
QStringList labelNames(QWidget *widget)
{
    QStringList names;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    if (!iface)
        return names;
    for (const auto &relation : iface->relations(QAccessible::Label))
        names << relation.first->text(QAccessible::Name);
    return names;
}

// Where an interface sits, for messages: its widget's class and name, or
// its role and its parent's.
QString whereIs(QAccessibleInterface *iface)
{
    QObject *object = iface->object();
    if (!object && iface->parent())
        return QStringLiteral("role %1 in %2").arg(iface->role()).arg(whereIs(iface->parent()));
    return object ? QString::fromLatin1(object->metaObject()->className()) + "/" + object->objectName()
                  : QStringLiteral("role %1").arg(iface->role());
}

// Walks what assistive tools can reach below an interface (a hidden widget
// and what it holds is out of reach): every button, check box and list item
// without a name, and every description that is markup, as lines; counts
// the nodes per role.
void walkReachable(QAccessibleInterface *iface, QStringList &faults, QMap<int, int> &roles, int depth = 0)
{
    if (!iface || depth > 60 || iface->state().invisible)
        return;
    const QAccessible::Role role = iface->role();
    ++roles[role];
    static const QSet<int> controls{QAccessible::Button,     QAccessible::CheckBox, QAccessible::RadioButton,
                                    QAccessible::ListItem,   QAccessible::PageTab,  QAccessible::ButtonMenu,
                                    QAccessible::ButtonDropDown, QAccessible::MenuItem};
    if (controls.contains(role) && iface->text(QAccessible::Name).trimmed().isEmpty())
        faults << "unnamed " + whereIs(iface);
    const QString description = iface->text(QAccessible::Description);
    if (description.contains('<') && description.contains('>'))
        faults << whereIs(iface) + " describes itself as '" + description + "'";
    for (int i = 0; i < iface->childCount(); ++i)
        walkReachable(iface->child(i), faults, roles, depth + 1);
}

} // namespace

class TestLayoutXvfb : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void sizesAndZooms_data();
    void sizesAndZooms();
    void accessibleNames();

private:
    // The part of the window the scroll area shows.
    QRect seen() const;
    bool inSight(const QWidget *widget) const;
    // Home and the menus can be reached: the four entries in sight, or the
    // "more" button in sight and, opened, Home in sight.
    QString menuUnreachable();
    yvProductWidget_ProductScanDevice *page() const;
    // Waits until the layout around a shown widget has come to rest.
    bool settled(QWidget *shown);

    std::unique_ptr<testsupport::TempAppFolder> m_app;
    std::unique_ptr<testsupport::ScannerSim> m_sim;
    Tolvane *m_window = nullptr;
    QString m_pageId;
};

void TestLayoutXvfb::initTestCase()
{
    m_app = std::make_unique<testsupport::TempAppFolder>();
    QVERIFY(hometest::installShippedCatalogue(*m_app));
    m_app->writeFile("config/config.ini", "[HIDVID]:[0x34EB]\n[Language]:[2]\n");
    RunConfig config;
    yvSVC_readConfig(config);
    yvSVC_setLanguage(2);
    // An STX/ETX scanner through the fake hidapi library: its page is the
    // widest, with the power, firmware and image buttons in its header.
    m_sim = std::make_unique<testsupport::ScannerSim>();
    QVERIFY2(testsupport::ScannerSim::fakeHidLoaded() && m_sim->start(), qPrintable(m_sim->error()));
    const QString port = m_sim->addHid("h50", "stx", "dev");
    QVERIFY2(!port.isEmpty(), qPrintable(m_sim->error()));

    m_window = new Tolvane;
    m_window->setCloseAnswerForTesting([] { return true; });
    yvWidget_Main *area = m_window->pageArea();
    yvHomePageWidget_deviceList *list = area->homePage()->deviceList();
    // No serial port of the machine is listed.
    list->serialMonitor()->setPortFilter([](const platform::SerialPortEntry &) { return false; });
    m_window->setGeometry(0, 0, 1150, 800);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // More tiles, listed while the window is up as a plugged device is: a
    // name as long as the shipped products' longest, and one longer than
    // the list can ever be wide (shown elided).
    list->slot_findNewHIDDevice(hometest::hidDevice("/dev/hidraw-layout1", "Wireless NX-2300", 4));
    list->slot_findNewHIDDevice(hometest::hidDevice("/dev/hidraw-layout2", "NX-5800 Presentation Imager", 1));

    _sdevicePortInfo scanner;
    QVERIFY(QTest::qWaitFor(
        [&] {
            QVector<_sdevicePortInfo> devices;
            list->getDevicePortInfoList(devices);
            for (const _sdevicePortInfo &d : devices)
                if (d.productType == 2)
                    scanner = d;
            return !scanner.id.isEmpty();
        },
        60000));
    // The scanner ("NX-2300") has no description of its own: its page has
    // the default one's parameters, which it does not know, and the read
    // ends with a box that says so.
    testsupport::DialogAnswerer answerer;
    answerer.answerMessage("No");
    QTest::mouseClick(list->tileOf(scanner.id), Qt::LeftButton);
    m_pageId = scanner.id;
    QTRY_VERIFY_WITH_TIMEOUT(page(), kWait);
    QVERIFY(page()->upgradeButton() && page()->imageButton());
    // The page reads the scanner's settings first; then it is enabled.
    QTRY_VERIFY_WITH_TIMEOUT(!page()->readWindow() && page()->isEnabled(), 120000);
    QTRY_VERIFY_WITH_TIMEOUT(!answerer.pending(), kWait);
}

void TestLayoutXvfb::cleanupTestCase()
{
    delete m_window;
    m_sim.reset();
    m_app.reset();
}

yvProductWidget_ProductScanDevice *TestLayoutXvfb::page() const
{
    yvMainWidget_ProductPage *holder = m_window->pageArea()->pageOf(m_pageId);
    return holder ? holder->devicePage() : nullptr;
}

QRect TestLayoutXvfb::seen() const
{
    const QScrollArea *scroll = m_window->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
    const QWidget *viewport = scroll->viewport();
    return QRect(viewport->mapTo(m_window, QPoint(0, 0)), viewport->size());
}

bool TestLayoutXvfb::inSight(const QWidget *widget) const
{
    return widget && widget->isVisible() &&
           seen().contains(QRect(widget->mapTo(m_window, QPoint(0, 0)), widget->size()));
}

QString TestLayoutXvfb::menuUnreachable()
{
    yvWidget_Menu *menu = m_window->menuBar();
    const auto *home = menu->findChild<QPushButton *>("homeButton");
    if (!menu->isNarrow()) {
        for (const char *name : {"homeButton", "aboutButton", "settingButton", "toolsButton"})
            if (!inSight(menu->findChild<QPushButton *>(name)))
                return QStringLiteral("%1 out of sight").arg(QLatin1String(name));
        return QString();
    }
    if (!inSight(menu->findChild<QPushButton *>("moreButton")))
        return QStringLiteral("narrow, and the more button out of sight");
    if (!menu->isExpanded())
        menu->slot_moreButtonClick();
    const bool reached = QTest::qWaitFor([&] { return inSight(home); }, kWait);
    menu->slot_moreButtonClick();
    return reached ? QString() : QStringLiteral("Home out of sight under the more button");
}

void TestLayoutXvfb::sizesAndZooms_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("percent");
    // Widest first at each zoom: a window that was wide must narrow again.
    for (int percent : {50, 100, 200})
        for (int width : {1600, 1150, 900, 782})
            QTest::addRow("%d px, %d %%", width, percent) << width << percent;
}

void TestLayoutXvfb::sizesAndZooms()
{
    QFETCH(int, width);
    QFETCH(int, percent);
    yvWidget_Main *area = m_window->pageArea();
    m_window->slot_updateInterfaceZoom(percent);
    m_window->resize(width, 800);
    const float zoom = percent / 100.0f;

    // The home page with its tiles, then the device page; each judged once
    // its layout has come to rest.
    area->slot_triggerHomePage();
    QVERIFY(settled(area->homePage()));
    // The window widened for the home page (if it had to) stays so.
    const int homeNeeds = area->homePage()->minimumSizeHint().width();
    const QString homeMenu = menuUnreachable();
    QVERIFY2(homeMenu.isEmpty(), qPrintable(homeMenu));
    QStringList cut = painted::textsCut(area->homePage());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));

    area->slot_showProductPage(m_pageId);
    yvProductWidget_ProductScanDevice *device = page();
    QVERIFY(settled(device));
    QVERIFY(device->isVisible());
    // The window is never narrower than asked, nor than the page needs in
    // its narrowest arrangement; and not wider than that or than the home
    // page shown before needed (its frame and scroll bar aside).
    QVERIFY(m_window->width() >= width);
    const int rule = minimumWindowWidth(m_window->dpi(), zoom, 2);
    const int needs = qMax(device->minimumSizeHint().width(), homeNeeds);
    QVERIFY2(m_window->width() <= qMax(qMax(width, rule), needs + 40),
             qPrintable(QStringLiteral("window %1 wide, the page needs %2, the home page %3, the rule %4")
                            .arg(m_window->width())
                            .arg(device->minimumSizeHint().width())
                            .arg(homeNeeds)
                            .arg(rule)));
    QVERIFY2(device->width() <= seen().width(),
             qPrintable(QStringLiteral("page %1 wide, %2 seen").arg(device->width()).arg(seen().width())));
    const QString pageMenu = menuUnreachable();
    QVERIFY2(pageMenu.isEmpty(), qPrintable(pageMenu));
    cut = painted::textsCut(m_window);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));

    // The open table's header paints "Parameter" at the zoomed cell size.
    yvControl_WxpandTableWidget *modified = nullptr;
    for (yvControl_WxpandTableWidget *table : device->findChildren<yvControl_WxpandTableWidget *>())
        if (table->title() == QLatin1String("MODIFIED PARAMETERS"))
            modified = table;
    QVERIFY(modified && modified->isOpen());
    QHeaderView *header = modified->table()->horizontalHeader();
    QVERIFY(header->isVisible() && header->height() > 0);
    QFont expected(header->font());
    expected.setPointSize(controlscale::scaledPointSize(yvControl_WxpandTableWidget::kCellFontSize, zoom));
    const int tall = QFontMetrics(expected).tightBoundingRect(QStringLiteral("Parameter")).height();
    const QImage picture = header->viewport()->grab().toImage();
    // Inside the first section, clear of its 1 px borders.
    const QRect section(header->sectionViewportPosition(0), 0, header->sectionSize(0) - 2, header->height() - 2);
    const int inkHeight = painted::inkRect(picture, section).height();
    QVERIFY2(inkHeight >= tall * 0.75 && inkHeight <= tall * 1.3,
             qPrintable(QStringLiteral("painted %1 px high, the zoomed font is %2 px").arg(inkHeight).arg(tall)));
}

bool TestLayoutXvfb::settled(QWidget *shown)
{
    return hometest::layoutSettled(m_window, m_window->menuBar(), shown);
}

void TestLayoutXvfb::accessibleNames()
{
    yvWidget_Main *area = m_window->pageArea();
    m_window->slot_updateInterfaceZoom(100);
    m_window->resize(1600, 800);
    area->slot_triggerHomePage();
    yvHomePageWidget_deviceList *list = area->homePage()->deviceList();
    QVector<_sdevicePortInfo> devices;
    list->getDevicePortInfoList(devices);
    QStringList tiles;
    for (const _sdevicePortInfo &d : devices)
        if (d.productType != 2)
            tiles << accessibleName(list->tileOf(d.id));
    QCOMPARE(tiles, (QStringList{"Wireless NX-2300 /dev/hidraw-layout1",
                                 "NX-5800 Presentation Imager /dev/hidraw-layout2"}));

    // The page with the rows of its first group's first sub-group.
    area->slot_showProductPage(m_pageId);
    yvProductWidget_ProductScanDevice *device = page();
    const auto banks = device->findChild<yvProductScanWidget_DeviceLeftTitle *>()->banks();
    QVERIFY(!banks.isEmpty());
    int fields = 0;
    for (yvControl_QuestionBank *bank : banks) {
        bank->slot_expandButtonClick();
        QTRY_VERIFY_WITH_TIMEOUT(!device->findChildren<yvControl_ItemConfiguration *>().isEmpty(), kWait);
        for (yvControl_ItemConfiguration *row : device->findChildren<yvControl_ItemConfiguration *>()) {
            for (QWidget *field : row->findChildren<QWidget *>()) {
                if (!qobject_cast<QLineEdit *>(field) && !qobject_cast<QComboBox *>(field))
                    continue;
                if (field->parentWidget() != row)
                    continue; // a combo box's own line edit or list
                const QString title = row->titleLabel()->text();
                QVERIFY2(accessibleName(field) == title || labelNames(field).contains(title),
                         qPrintable(title + " / " + accessibleName(field) + " / " + labelNames(field).join(",")));
                ++fields;
            }
        }
        if (fields > 0)
            break;
    }
    QVERIFY(fields > 0);

    // On the device page with a group open, then on the home page: every
    // button (the menu, the tabs, the headers, the icon buttons, the tiles,
    // the recent products), every switch and every list item a user can
    // reach is named, and no description is markup.
    QVERIFY(settled(device));
    QStringList faults;
    QMap<int, int> roles;
    walkReachable(QAccessible::queryAccessibleInterface(m_window), faults, roles);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    QVERIFY(roles.value(QAccessible::CheckBox) > 0);  // the switch rows
    QVERIFY(roles.value(QAccessible::ListItem) > 0);  // the open group's sub-groups

    area->slot_triggerHomePage();
    QVERIFY(settled(area->homePage()));
    faults.clear();
    roles.clear();
    walkReachable(QAccessible::queryAccessibleInterface(m_window), faults, roles);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    QVERIFY(roles.value(QAccessible::Button) > 10); // menu, tiles, catalogue, recent products
}

QTEST_MAIN(TestLayoutXvfb)
#include "test_layout_xvfb.moc"
