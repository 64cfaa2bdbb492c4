// The page area opens the firmware window for the detected devices: a
// warning when there are none, wireless sets only through dongles of VID
// 0x0461, a lost device reported to the open window, and the window
// forgotten when it closes.
#include "core/translations.h"
#include "device/serialmonitorthread.h"
#include "dialoganswerer.h"
#include "home_test_util.h"
#include "navigation/yvhomepagewidget_devicelist.h"
#include "navigation/yvmainwidget_homepage.h"
#include "navigation/yvwidget_main.h"
#include "pages/yvchildrenwidget_firmewareupdate.h"
#include "testsupport.h"

#include <QComboBox>
#include <QPointer>
#include <QtTest>

#include <memory>

// Drives one real main window through its device list and its firmware slot, then checks the
// warning dialog or the window that results. Qt Test runs the private slots in declaration order,
// with initTestCase first and cleanupTestCase last, so both tests share the same window and device
// list. Each test therefore has to remove the devices it added, because the counts it checks are
// absolute.
class TestPageAreaFirmware : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void noDevicesWarns();
    void listFormOfTheDetectedDevices();

private:
    std::unique_ptr<testsupport::TempAppFolder> m_app;
    // Owned by this class and deleted in cleanupTestCase; m_list is only borrowed from its home
    // page.
    yvWidget_Main *m_main = nullptr;
    yvHomePageWidget_deviceList *m_list = nullptr;
};

void TestPageAreaFirmware::initTestCase()
{
    m_app.reset(new testsupport::TempAppFolder);
    QVERIFY(hometest::installShippedCatalogue(*m_app));
    // The catalogue and an empty history are put in place before the main window is constructed.
    m_app->writeFile("config/history.json", R"({"histroyList": []})");
    m_main = new yvWidget_Main;
    m_list = m_main->homePage()->deviceList();
    // Rejects every serial port, so hardware attached to the test machine cannot alter the device
    // counts.
    m_list->serialMonitor()->setPortFilter([](const platform::SerialPortEntry &) { return false; });
    m_main->resize(1200, 800);
    m_main->show();
}

void TestPageAreaFirmware::cleanupTestCase()
{
    delete m_main;
    m_app.reset();
}

void TestPageAreaFirmware::noDevicesWarns()
{
    testsupport::DialogAnswerer answer;
    // The answer is set up before the slot is called, since a modal warning would otherwise wait
    // for a click.
    answer.answerMessage("OK");
    m_main->slot_firmewareUpgrade(QString());
    QCOMPARE(answer.count(), 1);
    QCOMPARE(answer.last().title, QString("No equipment available"));
    QCOMPARE(answer.last().text, QString("No devices available for upgrade!"));
    QVERIFY(!m_main->firmwareWindow());

    // Only wireless sets of another vendor: nothing to upgrade either.
    m_list->slot_findNewHIDDevice(hometest::hidDevice("/dev/hidraw91", "Remote", 4, 0x1A, 0x1111));
    QCOMPARE(m_main->homePage()->getDeviceCount(), 1);
    answer.answerMessage("OK");
    m_main->slot_firmewareUpgrade(QString());
    // The count is cumulative: one warning from the empty list plus this one.
    QCOMPARE(answer.count(), 2);
    QVERIFY(!m_main->firmwareWindow());
    m_list->slot_hidDeviceLoss("/dev/hidraw91");
    QCOMPARE(m_main->homePage()->getDeviceCount(), 0);
}

void TestPageAreaFirmware::listFormOfTheDetectedDevices()
{
    m_list->slot_findNewHIDDevice(hometest::hidDevice("/dev/hidraw92", "Wired A", 1, 0x1A, 0x1234));
    m_list->slot_findNewHIDDevice(hometest::hidDevice("/dev/hidraw93", "Remote", 4, 0x1A, 0x1111));
    m_list->slot_findNewHIDDevice(hometest::hidDevice("/dev/hidraw94", "Dongle", 4, 0x1A, 0x0461));
    QCOMPARE(m_main->homePage()->getDeviceCount(), 3);

    m_main->slot_firmewareUpgrade(QString());
    // QPointer turns null when the window is destroyed, which the closing check below relies on.
    QPointer<yvChildrenWidget_FirmewareUpdate> window = qobject_cast<yvChildrenWidget_FirmewareUpdate *>(m_main->firmwareWindow());
    QVERIFY(window);
    QVERIFY(!window->isSingleForm());
    QVERIFY(window->isVisible());
    QVERIFY(window->isWindow() && window->isModal());
    QStringList rows;
    for (int i = 0; i < window->portCombo()->count(); ++i)
        rows << window->portCombo()->itemText(i);
    // Three devices are listed but only two rows appear: the 0x1111 remote is left out, while the
    // wired device needs no particular vendor.
    QCOMPARE(rows, QStringList({"/dev/hidraw92", "/dev/hidraw94"}));
    for (const _sFirmwareDeviceInfo &e : window->entries())
        QVERIFY(!e.parser);

    // A device that joins the list joins the window; one that goes leaves it.
    m_list->slot_findNewHIDDevice(hometest::hidDevice("/dev/hidraw95", "Wired B", 2, 0x1A, 0x1234));
    QCOMPARE(window->portCombo()->count(), 3);
    m_list->slot_hidDeviceLoss("/dev/hidraw92");
    QCOMPARE(window->portCombo()->count(), 2);
    // With hidraw92 gone, the remaining rows are hidraw94 and hidraw95, so the dongle moves up to
    // index 0.
    QCOMPARE(window->portCombo()->itemText(0), QString("/dev/hidraw94"));

    // Zoom and DPI reach the window.
    m_main->slot_updateEvent(3, 1.5f);
    // Held by value, so the size at 1.5 is still there to compare after the return to 1.0.
    const QSize zoomed = window->minimumSize();
    m_main->slot_updateEvent(3, 1.0f);
    QVERIFY(zoomed.width() > window->minimumSize().width());

    QVERIFY(window->close());
    // Retries while processing events, so deletion may happen after close() returns.
    QTRY_VERIFY(window.isNull());
    QVERIFY(!m_main->firmwareWindow());
    // hidraw92 was already removed above; hidraw93 never had a row but is still in the device
    // list.
    for (const QString &path : {"/dev/hidraw93", "/dev/hidraw94", "/dev/hidraw95"})
        m_list->slot_hidDeviceLoss(path);
}

QTEST_MAIN(TestPageAreaFirmware)
#include "test_pagearea_firmware.moc"
