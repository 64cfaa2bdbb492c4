// Brantel's window driven offscreen against the fake hidapi library and the
// scanner simulator: listing and filtering, open and close, what a send puts
// on the wire and in the send area, what a read shows, the messages, auto-
// sending and an unplugged device.
#include "brantel_testing.h"
#include "core/translations.h"
#include "dialoganswerer.h"
#include "platform/folders.h"
#include "scannersim.h"
#include "testsupport.h"
#include "tools/brantel/brantel.h"
#include "tools/brantel/hidlist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace brantel;

namespace {
// The window prints each byte as lower-case hex without a leading zero and with a space after it,
// so padding of n zero bytes reads as "0 " n times. The space after the last byte stays in the
// text, so the expected strings must end in one too.
QString zeros(int n)
{
    return QString("0 ").repeated(n);
}
} // namespace

// The simulator lives for the whole run, while every test gets its own window and message box
// answerer from init(). A typical test plugs a simulated device, opens it through the widgets as a
// user would, then compares what the simulator received with what the window shows. Each test uses
// its own device IDs, and an ID must be in m_devices for cleanup() to unplug it.
class TestBrantelWindow : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls the first four by their fixed names: initTestCase and cleanupTestCase once
    // around the run, init and cleanup around each test. The other slots run as tests in the order
    // declared, and a new test is only found if it is declared among the private slots.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void startsClosedWithItsTexts();
    void listsFilteredDevicesAndShowsTheChosenOne();
    void sendTextPos();
    void sendTextDev();
    void longTextPosIsCutIntoFrames();
    void hexSpacesSeparateOnly();
    void refusedHexSendsNothing();
    void droppedBlockIsReported();
    void receivePosReport();
    void posEchoConvertsEveryReportOfARead();
    void receiveDevBytes();
    void messagesForUserErrors();
    void failedOpenLeavesTheWindowClosed();
    void openDeviceStaysChosenWhenOthersCome();
    void unplugClosesTheDevice();
    void autoSendEvery500ms();
    void autoSendRefusesShortIntervals();
    void clearButtonsResetCounts();
    void closeWindowWithDeviceOpen();
    void russianFromItsTranslationFile();

private:
    // Finds a widget by its object name in the current window. A wrong name or type ends the whole
    // program through qFatal, so callers use the result without a null check. The pointer is good
    // only until m_window is reset or replaced.
    template <typename T>
    T *child(const char *name)
    {
        T *w = m_window->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }
    // Adds a device with the default vendor filter's ID and waits until the
    // window lists it; returns its path.
    QString plug(const QString &id, const QString &layout, QJsonObject options = {});
    bool choose(const QString &path);
    // Chooses the device, sets the mode and opens it.
    bool openDevice(const QString &path, bool pos);
    QStringList lines(const char *edit);

    // Started once in initTestCase() and shared by the tests, so a device left plugged in would
    // show up in the next test's list.
    testsupport::ScannerSim m_sim;
    // Declared before m_window so that it is destroyed after it: a window can still show a message
    // while the answerer exists. cleanup() keeps the same order.
    std::unique_ptr<testsupport::DialogAnswerer> m_answerer;
    std::unique_ptr<Brantel> m_window;
    // IDs of the devices still plugged in, for cleanup() to remove. A test that unplugs a device
    // itself takes its ID out.
    QStringList m_devices;
};

void TestBrantelWindow::initTestCase()
{
    // Checked before anything else, since a failure in initTestCase keeps QtTest from running any
    // test against real devices.
    QVERIFY2(testsupport::ScannerSim::fakeHidLoaded(), "the real hidapi library was loaded");
    QVERIFY2(m_sim.start(), qPrintable(m_sim.error()));
}

void TestBrantelWindow::init()
{
    m_answerer = std::make_unique<testsupport::DialogAnswerer>();
    m_window = std::make_unique<Brantel>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestBrantelWindow::cleanup()
{
    // The window goes first, so that an open device is closed by its owner and not by the
    // unplugging below, which would test something else.
    m_window.reset();
    for (const QString &id : m_devices)
        m_sim.remove(id);
    m_devices.clear();
    // The device list belongs to a thread that outlives the window, so it still holds the removed
    // devices for a moment. Waiting for 0 lets the next test start with an empty list.
    QTRY_COMPARE(hidDeviceCount(), 0);
    // Every answerMessage() is also an expectation: if the box it was meant for did not appear,
    // the test fails here.
    QVERIFY2(!m_answerer->pending(), "an expected message box never came");
    m_answerer.reset();
}

void TestBrantelWindow::cleanupTestCase()
{
    // Windows come and go without stopping the list thread, as closeWindowWithDeviceOpen() shows,
    // so it is stopped once, after the last test.
    stopHidMonitor();
}

QString TestBrantelWindow::plug(const QString &id, const QString &layout, QJsonObject options)
{
    // 0x0525 matches the "0x525" the vendor filter starts with. A caller may pass another vendor
    // ID, but the filter must let it through, or the wait below runs out.
    if (!options.contains("vid"))
        options["vid"] = 0x0525;
    const QString path = m_sim.addHid(id, "echo", layout, options);
    // Noted before the wait, so that cleanup() unplugs the device even when the window never lists
    // it.
    m_devices << id;
    auto *combo = child<QComboBox>("comboBox_path");
    // qWaitFor keeps the event loop running, which the window needs to update its list. After 60
    // seconds without the path the result is an empty string, which choose() will normally not
    // find, so the calling test fails there.
    if (!QTest::qWaitFor([&] { return combo->findText(path) >= 0; }, 60000))
        return QString();
    return path;
}

// Works on the list as it is now and does not wait: a path that is not listed gives false and
// leaves the choice unchanged.
bool TestBrantelWindow::choose(const QString &path)
{
    auto *combo = child<QComboBox>("comboBox_path");
    const int index = combo->findText(path);
    if (index < 0)
        return false;
    combo->setCurrentIndex(index);
    return true;
}

bool TestBrantelWindow::openDevice(const QString &path, bool pos)
{
    if (!choose(path))
        return false;
    // Entry 0 is DEV and entry 1 is POS. The mode has to be set before the click, because the box
    // is disabled while a device is open.
    child<QComboBox>("comboBox_type")->setCurrentIndex(pos ? 1 : 0);
    // The click runs the window's handler before it returns, so the state can be asked for at
    // once. No answer is prepared for a message box here; a test that expects the open to fail
    // prepares one and clicks for itself.
    child<QPushButton>("pushButton_open")->click();
    return m_window->isDeviceOpen();
}

QStringList TestBrantelWindow::lines(const char *edit)
{
    // Empty lines are dropped, so a line break at the end does not count and a cleared area gives
    // an empty list. Indexes in the tests therefore count only lines with text.
    return child<QTextEdit>(edit)->toPlainText().split('\n', Qt::SkipEmptyParts);
}

void TestBrantelWindow::startsClosedWithItsTexts()
{
    QCOMPARE(m_window->windowTitle(), QString("Brantel Tool"));
    QCOMPARE(m_window->objectName(), QString("Brantel"));
    QCOMPARE(child<QPushButton>("pushButton_open")->text(), QString("OPEN"));
    QCOMPARE(child<QLabel>("label_PID")->text(), QString("Product ID"));
    QCOMPARE(child<QLabel>("label_filterPID")->text(), QString("PID:"));
    // plug() depends on this starting value: its default devices carry the same vendor ID.
    QCOMPARE(child<QLineEdit>("lineEdit_filterVID")->text(), QString("0x525"));
    QCOMPARE(child<QLineEdit>("lineEdit_interval")->text(), QString("2000"));
    QCOMPARE(child<QLineEdit>("lineEdit_senddata")->maxLength(), 192);
    auto *type = child<QComboBox>("comboBox_type");
    QCOMPARE(type->count(), 2);
    QCOMPARE(type->itemText(0), QString("Custom (DEV)"));
    QCOMPARE(type->itemText(1), QString("Standard (POS)"));
    QVERIFY(child<QCheckBox>("checkBox_receiveConv")->isChecked());
    QVERIFY(child<QCheckBox>("checkBox_sendConv")->isChecked());
    QVERIFY(!child<QCheckBox>("checkBox_sendHEX")->isChecked());
    QVERIFY(!child<QCheckBox>("checkBox_autoSend")->isChecked());
    QVERIFY(child<QLabel>("label_openled")->styleSheet().contains("background:gray"));
    QVERIFY(!m_window->isDeviceOpen());
    QVERIFY(hidMonitorRunning());
    // The window fits the (small) offscreen screen and is at its minimum.
    QCOMPARE(m_window->size(), m_window->minimumSize());
}

void TestBrantelWindow::listsFilteredDevicesAndShowsTheChosenOne()
{
    const QString first = plug("f1", "dev", {{"pid", 0xA4AC}});
    const QString second = plug("f2", "pos", {{"pid", 0x1203}});
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    // Added directly and not with plug(), which would wait for a path the filter keeps out of the
    // list.
    m_sim.addHid("other", "echo", "dev", {{"vid", 0x34EB}});
    m_devices << "other";
    auto *combo = child<QComboBox>("comboBox_path");
    // This count comes from the list thread and knows no filter, so it reaches 3 while the window
    // shows 2.
    QTRY_COMPARE(hidDeviceCount(), 3);
    // That a device stays out cannot be polled for. Waiting a full scan interval and a little more
    // gives the window time to list it wrongly before the count is checked.
    QTest::qWait(Brantel::kScanIntervalMs + 100);
    QCOMPARE(combo->count(), 2); // the other vendor is filtered out
    QCOMPARE(combo->itemData(0, Qt::SizeHintRole).toSize(), QSize(0, Brantel::kComboRowHeight));
    // The first entry is the chosen one, its fields filled.
    QCOMPARE(combo->currentText(), first);
    QCOMPARE(child<QLineEdit>("lineEdit_PID")->text(), QString("0xa4ac"));
    QCOMPARE(child<QLineEdit>("lineEdit_VID")->text(), QString("0x525"));
    QCOMPARE(child<QTextEdit>("textEdit_path")->toPlainText(), first);
    QVERIFY(choose(second));
    QCOMPARE(m_window->selectedIndex(), 1);
    QCOMPARE(child<QLineEdit>("lineEdit_PID")->text(), QString("0x1203"));

    // A product filter; then one that is no number lists nothing; cleared,
    // all of the vendor again with the first chosen.
    auto *pid = child<QLineEdit>("lineEdit_filterPID");
    pid->setText("0x1203");
    QTRY_COMPARE(combo->count(), 1);
    QCOMPARE(combo->currentText(), second);
    pid->setText("nothing");
    QTRY_COMPARE(combo->count(), 0);
    QVERIFY(child<QLineEdit>("lineEdit_PID")->text().isEmpty());
    pid->clear();
    QTRY_COMPARE(combo->count(), 2);
    QCOMPARE(combo->currentText(), first);
    // An empty vendor filter lets every vendor through, so the third device appears as well.
    child<QLineEdit>("lineEdit_filterVID")->clear();
    QTRY_COMPARE(combo->count(), 3);
}

void TestBrantelWindow::sendTextPos()
{
    const QString path = plug("pabc", "pos");
    QVERIFY(openDevice(path, true));
    QVERIFY(child<QLabel>("label_openled")->styleSheet().contains("background:green"));
    QCOMPARE(child<QPushButton>("pushButton_open")->text(), QString("CLOSE"));
    QVERIFY(!child<QComboBox>("comboBox_path")->isEnabled());
    QVERIFY(!child<QComboBox>("comboBox_type")->isEnabled());
    QVERIFY(!child<QLineEdit>("lineEdit_filterVID")->isEnabled());
    child<QLineEdit>("lineEdit_senddata")->setText("abc");
    child<QPushButton>("pushButton_senddata")->click();
    QTRY_COMPARE(m_sim.reports("pabc").size(), 1);
    // A POS report is 64 bytes: report ID 4, the length 3, the three characters and 59 zeros. The
    // literal is split because a hex escape takes every hex digit that follows, and a, b and c are
    // hex digits.
    QCOMPARE(m_sim.reports("pabc").first(), QByteArray("\x04\x03" "abc") + QByteArray(59, '\0'));
    // Each frame sent adds two lines, the bytes as hex and then the text. The dump shows the whole
    // POS report, with its ID and length.
    QCOMPARE(lines("textEdit_send"),
             (QStringList{"Send Data: 4 3 61 62 63 " + zeros(59), "Convert Data: abc"}));
    QCOMPARE(child<QLabel>("label_sendframetotal")->text(), QString("1"));
    // The echo comes back as input report 2.
    QTRY_COMPARE(lines("textEdit_receive").size(), 2);
    QCOMPARE(lines("textEdit_receive")[0], "Receive Data: 2 3 61 62 63 " + zeros(59));
    QCOMPARE(lines("textEdit_receive")[1], QString("Convert Data: abc"));
    QCOMPARE(child<QLabel>("label_receiveframetotal")->text(), QString("1"));

    child<QPushButton>("pushButton_open")->click();
    QVERIFY(!m_window->isDeviceOpen());
    QCOMPARE(child<QPushButton>("pushButton_open")->text(), QString("OPEN"));
    QVERIFY(child<QLabel>("label_openled")->styleSheet().contains("background:gray"));
    QVERIFY(child<QComboBox>("comboBox_path")->isEnabled());
    QVERIFY(child<QComboBox>("comboBox_type")->isEnabled());
}

void TestBrantelWindow::sendTextDev()
{
    const QString path = plug("dabc", "dev");
    QVERIFY(openDevice(path, false));
    child<QLineEdit>("lineEdit_senddata")->setText("abc");
    child<QCheckBox>("checkBox_sendConv")->setChecked(false);
    child<QPushButton>("pushButton_senddata")->click();
    QTRY_COMPARE(m_sim.reports("dabc").size(), 1);
    // A DEV report is 65 bytes here: a leading 0, the length 3, three characters and 60 zeros. The
    // explicit size 5 is needed because the literal begins with a zero byte, which would otherwise
    // end the string at once.
    QCOMPARE(m_sim.reports("dabc").first(), QByteArray("\x00\x03" "abc", 5) + QByteArray(60, '\0'));
    // The dump leaves out the leading 0 and starts with the length, so 64 bytes are shown. With
    // conversion off there is no second line.
    QCOMPARE(lines("textEdit_send"), QStringList{"Send Data: 3 61 62 63 " + zeros(60)});
}

void TestBrantelWindow::longTextPosIsCutIntoFrames()
{
    const QString path = plug("p150", "pos");
    QVERIFY(openDevice(path, true));
    QString text;
    for (int i = 0; i < 150; ++i)
        text += QChar('a' + i % 26);
    child<QLineEdit>("lineEdit_senddata")->setText(text);
    child<QPushButton>("pushButton_senddata")->click();
    // A POS report has 62 bytes left after its ID and length, so 150 characters need 62 + 62 + 26,
    // three frames. The label is right as soon as the click returns; only the simulator's side has
    // to be waited for.
    QCOMPARE(child<QLabel>("label_sendframetotal")->text(), QString("3"));
    QTRY_COMPARE(m_sim.reports("p150").size(), 3);
    const QList<QByteArray> reports = m_sim.reports("p150");
    QCOMPARE(uint8_t(reports[0][1]), 62);
    QCOMPARE(uint8_t(reports[1][1]), 62);
    QCOMPARE(uint8_t(reports[2][1]), 26);
    QCOMPARE(m_sim.received("p150"), text.toLatin1());
    // Three frames with two lines each. Index 5 is the text of the last frame, the final 26
    // characters.
    QCOMPARE(lines("textEdit_send").size(), 6);
    QCOMPARE(lines("textEdit_send")[5], "Convert Data: " + text.right(26));
}

void TestBrantelWindow::hexSpacesSeparateOnly()
{
    const QString path = plug("hex", "dev");
    QVERIFY(openDevice(path, false));
    child<QCheckBox>("checkBox_sendHEX")->setChecked(true);
    // A trailing and a doubled space add no byte.
    child<QLineEdit>("lineEdit_senddata")->setText("01  02 ");
    child<QPushButton>("pushButton_senddata")->click();
    QTRY_COMPARE(m_sim.reports("hex").size(), 1);
    QCOMPARE(m_sim.reports("hex").first(), QByteArray("\x00\x02\x01\x02", 4) + QByteArray(61, '\0'));
    QCOMPARE(lines("textEdit_send").first(), "Send Data: 2 1 2 " + zeros(61));
    // Spaces alone are no content, sent neither at once nor automatically.
    child<QLineEdit>("lineEdit_senddata")->setText("  ");
    // The answer is prepared before the click, because the message appears while the click is
    // still being handled.
    m_answerer->answerMessage();
    child<QPushButton>("pushButton_senddata")->click();
    QCOMPARE(m_answerer->last().text, QString("Please enter the content to be sent!"));
    // 10 ms is the shortest interval accepted, so the refusal can only come from the content.
    child<QLineEdit>("lineEdit_interval")->setText("10");
    m_answerer->answerMessage();
    child<QCheckBox>("checkBox_autoSend")->click();
    QCOMPARE(m_answerer->last().text, QString("Please enter the content to be sent!"));
    QVERIFY(!m_window->isAutoSendActive());
    QCOMPARE(child<QLabel>("label_sendframetotal")->text(), QString("1"));
    // Auto-sending at 10 ms would have ticked several times in this wait, so a count still at 1
    // shows that it did not start.
    QTest::qWait(100);
    QCOMPARE(m_sim.reports("hex").size(), 1);
}

void TestBrantelWindow::refusedHexSendsNothing()
{
    const QString path = plug("badhex", "dev");
    QVERIFY(openDevice(path, false));
    child<QCheckBox>("checkBox_sendHEX")->setChecked(true);
    // "01" is valid and "0g" is not. The message names only the bad part, but the whole content is
    // refused: the valid byte is not sent either.
    child<QLineEdit>("lineEdit_senddata")->setText("01 0g");
    m_answerer->answerMessage();
    child<QPushButton>("pushButton_senddata")->click();
    QCOMPARE(m_answerer->count(), 1);
    QCOMPARE(m_answerer->last().title, QString("Brantel Tool"));
    QCOMPARE(m_answerer->last().text, QString("Invalid HEX content: 0g"));
    QCOMPARE(child<QLabel>("label_sendframetotal")->text(), QString("0"));
    QVERIFY(lines("textEdit_send").isEmpty());
    QTest::qWait(100);
    QVERIFY(m_sim.reports("badhex").isEmpty());
}

void TestBrantelWindow::droppedBlockIsReported()
{
    const QString path = plug("drop", "dev");
    QVERIFY(openDevice(path, false));
    // The simulator makes three report writes return -1. One send uses them all up, since the next
    // one gets through.
    QVERIFY(m_sim.fault("drop", {{"kind", "write_result"}, {"value", -1}, {"phase", "report"}, {"times", 3}}));
    child<QLineEdit>("lineEdit_senddata")->setText("lost");
    child<QPushButton>("pushButton_senddata")->click();
    // The failed block still has its hex and text lines; the failure is a third line below them.
    // The good send that follows adds two more, which makes 5.
    QTRY_COMPARE(lines("textEdit_send").size(), 3);
    QCOMPARE(lines("textEdit_send")[2], QString("Send failed!"));
    child<QLineEdit>("lineEdit_senddata")->setText("kept");
    child<QPushButton>("pushButton_senddata")->click();
    // Exact equality also proves that nothing of "lost" reached the device.
    QTRY_COMPARE(m_sim.received("drop"), QByteArray("kept"));
    QCOMPARE(lines("textEdit_send").size(), 5);
}

void TestBrantelWindow::receivePosReport()
{
    const QString path = plug("prx", "pos");
    QVERIFY(openDevice(path, true));
    // Report 1 is sent first and must leave no trace: if the window showed it, its lines would
    // come before those of report 2 and the count would be 2.
    QVERIFY(m_sim.sendReport("prx", brantel_testing::report(1, "abc")));
    QVERIFY(m_sim.sendReport("prx", brantel_testing::report(2, "hello")));
    QTRY_COMPARE(lines("textEdit_receive").size(), 2);
    // Received POS reports are shown whole: ID 2, length 5, five characters and 57 zeros make 64
    // bytes.
    QCOMPARE(lines("textEdit_receive")[0], "Receive Data: 2 5 68 65 6c 6c 6f " + zeros(57));
    QCOMPARE(lines("textEdit_receive")[1], QString("Convert Data: hello"));
    QCOMPARE(child<QLabel>("label_receiveframetotal")->text(), QString("1"));
}

void TestBrantelWindow::posEchoConvertsEveryReportOfARead()
{
    // 150 characters go out in three reports (62, 62, 26) and come back in
    // five (56 and 6, 56 and 6, 26: the device puts at most 56 bytes in a
    // report); held back from the window until all five wait in the engine,
    // they make one read.
    const QString path = plug("p6", "pos");
    QVERIFY(openDevice(path, true));
    child<QCheckBox>("checkBox_sendConv")->setChecked(false);
    QString text;
    for (int i = 0; i < 150; ++i)
        text += QChar('A' + i % 26);
    child<QLineEdit>("lineEdit_senddata")->setText(text);
    child<QPushButton>("pushButton_senddata")->click();
    // Limits the loop below. If the bytes do not arrive in time, the comparison after it fails
    // instead of the test hanging.
    QDeadlineTimer deadline(60000);
    // Waiting with qWait or QTRY would run the event loop, and the window would read the reports
    // one by one as they came. A plain sleep lets them pile up to 5 * 64 = 320 bytes.
    while (m_window->receivedBytesWaiting() < 5 * 64 && !deadline.hasExpired())
        QThread::msleep(2); // the GUI thread must not read meanwhile
    QCOMPARE(m_window->receivedBytesWaiting(), 5 * 64);
    // This wait runs the event loop again, so the window now takes all 320 bytes at once: one hex
    // line, one text line and a count of 1.
    QTRY_COMPARE(lines("textEdit_receive").size(), 2);
    QCOMPARE(child<QLabel>("label_receiveframetotal")->text(), QString("1"));
    // 38 is hex for 56, the length of the first echoed report.
    QVERIFY(lines("textEdit_receive")[0].startsWith("Receive Data: 2 38 "));
    // The text must be joined from all five payloads, 56 + 6 + 56 + 6 + 26 = 150 characters, with
    // no ID, length or padding bytes in between.
    QCOMPARE(lines("textEdit_receive")[1], "Convert Data: " + text);
}

void TestBrantelWindow::receiveDevBytes()
{
    const QString path = plug("drx", "dev");
    QVERIFY(openDevice(path, false));
    QVERIFY(m_sim.send("drx", "hello"));
    QTRY_COMPARE(lines("textEdit_receive").size(), 2);
    // In DEV mode only the payload is shown, with no report ID, length or padding, unlike the POS
    // dump in receivePosReport().
    QCOMPARE(lines("textEdit_receive")[0], QString("Receive Data: 68 65 6c 6c 6f "));
    QCOMPARE(lines("textEdit_receive")[1], QString("Convert Data: hello"));
    // Without conversion only the hex line.
    child<QCheckBox>("checkBox_receiveConv")->setChecked(false);
    QVERIFY(m_sim.send("drx", "x"));
    QTRY_COMPARE(lines("textEdit_receive").size(), 3);
    QCOMPARE(lines("textEdit_receive")[2], QString("Receive Data: 78 "));
    QCOMPARE(child<QLabel>("label_receiveframetotal")->text(), QString("2"));
}

void TestBrantelWindow::messagesForUserErrors()
{
    // Nothing listed: the open button asks for a device.
    child<QLineEdit>("lineEdit_filterVID")->setText("0xFFFF");
    // Gives the window a scan to apply the new filter before the open button is tried.
    QTest::qWait(Brantel::kScanIntervalMs + 100);
    m_answerer->answerMessage();
    child<QPushButton>("pushButton_open")->click();
    QCOMPARE(m_answerer->last().text, QString("HID device not selected!"));
    QCOMPARE(m_answerer->last().buttons, QStringList{"OK"});

    // Send and Auto without an open device.
    child<QLineEdit>("lineEdit_senddata")->setText("abc");
    m_answerer->answerMessage();
    child<QPushButton>("pushButton_senddata")->click();
    QCOMPARE(m_answerer->last().text, QString("Please open the HID device first!"));
    m_answerer->answerMessage();
    // click() first checks the box as a user would, so the refusal has to uncheck it again. The
    // checks below cover both the box and the timer behind it.
    child<QCheckBox>("checkBox_autoSend")->click();
    QCOMPARE(m_answerer->last().text, QString("Please open the HID device first!"));
    QVERIFY(!child<QCheckBox>("checkBox_autoSend")->isChecked());
    QVERIFY(!m_window->isAutoSendActive());

    // An open device with an empty content field.
    child<QLineEdit>("lineEdit_filterVID")->setText("0x525");
    const QString path = plug("msg", "dev");
    QVERIFY(openDevice(path, false));
    child<QLineEdit>("lineEdit_senddata")->clear();
    m_answerer->answerMessage();
    child<QPushButton>("pushButton_senddata")->click();
    QCOMPARE(m_answerer->last().text, QString("Please enter the content to be sent!"));
    m_answerer->answerMessage();
    child<QCheckBox>("checkBox_autoSend")->click();
    QCOMPARE(m_answerer->last().text, QString("Please enter the content to be sent!"));
    QVERIFY(!child<QCheckBox>("checkBox_autoSend")->isChecked());
    // One message for opening with no device, two with nothing open and two for the empty field,
    // so no action showed a second box.
    QCOMPARE(m_answerer->count(), 5);
    QTest::qWait(50);
    QVERIFY(m_sim.reports("msg").isEmpty());
}

void TestBrantelWindow::failedOpenLeavesTheWindowClosed()
{
    const QString path = plug("held", "dev");
    // Taken by the system between the listing and the click.
    QVERIFY(m_sim.setOptions("held", {{"refuse_open", true}}));
    QVERIFY(choose(path));
    m_answerer->answerMessage();
    child<QPushButton>("pushButton_open")->click();
    QCOMPARE(m_answerer->last().text, QString("Failed to open HID device!"));
    QVERIFY(!m_window->isDeviceOpen());
    QCOMPARE(child<QPushButton>("pushButton_open")->text(), QString("OPEN"));
    QVERIFY(child<QComboBox>("comboBox_path")->isEnabled());
}

void TestBrantelWindow::openDeviceStaysChosenWhenOthersCome()
{
    const QString first = plug("s1", "dev");
    const QString second = plug("s2", "dev");
    QVERIFY(openDevice(second, false));
    QCOMPARE(m_window->selectedIndex(), 1);
    // A device plugged in before the open one rebuilds the list.
    m_sim.remove("s1");
    m_devices.removeAll("s1");
    auto *combo = child<QComboBox>("comboBox_path");
    QTRY_COMPARE(combo->count(), 1);
    QVERIFY(m_window->isDeviceOpen());
    QCOMPARE(combo->currentText(), second);
    // The choice follows the path and not the position: with the first device gone, the open one
    // moves from index 1 to 0 and stays chosen.
    QCOMPARE(m_window->selectedIndex(), 0);
    const QString third = plug("s3", "dev");
    QCOMPARE(combo->count(), 2);
    QVERIFY(m_window->isDeviceOpen());
    QCOMPARE(combo->currentText(), second);
    QCOMPARE(child<QTextEdit>("textEdit_path")->toPlainText(), second);
    // The open device still works.
    child<QLineEdit>("lineEdit_senddata")->setText("ok");
    child<QPushButton>("pushButton_senddata")->click();
    QTRY_COMPARE(m_sim.received("s2"), QByteArray("ok"));
    Q_UNUSED(first);
    Q_UNUSED(third);
}

void TestBrantelWindow::unplugClosesTheDevice()
{
    const QString path = plug("gone", "dev");
    QVERIFY(openDevice(path, false));
    child<QLineEdit>("lineEdit_senddata")->setText("zz");
    child<QLineEdit>("lineEdit_interval")->setText("1000");
    // Auto-sending is running when the device goes, so closing has to stop the timer and enable
    // the fields it had locked, besides letting go of the device.
    child<QCheckBox>("checkBox_autoSend")->click();
    QVERIFY(m_window->isAutoSendActive());
    QElapsedTimer timer;
    timer.start();
    QVERIFY(m_sim.remove("gone"));
    m_devices.removeAll("gone");
    // Closed on its own (how soon depends on the machine's load).
    QTRY_VERIFY(!m_window->isDeviceOpen());
    qInfo("closed %lld ms after the unplug", timer.elapsed());
    QVERIFY(child<QLabel>("label_openled")->styleSheet().contains("background:gray"));
    QCOMPARE(child<QPushButton>("pushButton_open")->text(), QString("OPEN"));
    QVERIFY(!m_window->isAutoSendActive());
    QVERIFY(!child<QCheckBox>("checkBox_autoSend")->isChecked());
    QVERIFY(child<QLineEdit>("lineEdit_senddata")->isEnabled());
    QVERIFY(child<QLineEdit>("lineEdit_interval")->isEnabled());
    QVERIFY(child<QPushButton>("pushButton_senddata")->isEnabled());
    // Compared without waiting: by the time the window reports the device closed, its list must
    // already be empty.
    QCOMPARE(child<QComboBox>("comboBox_path")->count(), 0);
    QCOMPARE(m_answerer->count(), 0); // closed silently
}

void TestBrantelWindow::autoSendEvery500ms()
{
    const QString path = plug("auto", "dev");
    QVERIFY(openDevice(path, false));
    child<QCheckBox>("checkBox_sendHEX")->setChecked(true);
    child<QLineEdit>("lineEdit_senddata")->setText("01 02");
    child<QLineEdit>("lineEdit_interval")->setText("500");
    QElapsedTimer span;
    child<QCheckBox>("checkBox_autoSend")->click();
    span.start();
    QVERIFY(m_window->isAutoSendActive());
    QCOMPARE(m_window->autoSendInterval(), 500);
    QVERIFY(!child<QLineEdit>("lineEdit_senddata")->isEnabled());
    QVERIFY(!child<QLineEdit>("lineEdit_interval")->isEnabled());
    QVERIFY(!child<QPushButton>("pushButton_senddata")->isEnabled());
    // The first report goes out after one full interval and not at the click. If it went out at
    // once, three reports would take only about 1000 ms and the check below would fail.
    QTRY_VERIFY(m_sim.reports("auto").size() >= 3);
    const qint64 elapsed = span.elapsed();
    // Three ticks take at least 1500 ms (a coarse timer may fire up to 5 %
    // early); a busy machine takes longer. The timer's own interval is the
    // one typed (above).
    QVERIFY2(elapsed >= 1400, qPrintable(QString::number(elapsed)));
    // Every tick must send the same bytes: length 2, then 01 and 02, padded to 65 bytes in all.
    for (const QByteArray &report : m_sim.reports("auto"))
        QCOMPARE(report, QByteArray("\x00\x02\x01\x02", 4) + QByteArray(61, '\0'));
    child<QCheckBox>("checkBox_autoSend")->click();
    QVERIFY(!m_window->isAutoSendActive());
    QVERIFY(child<QLineEdit>("lineEdit_senddata")->isEnabled());
    const int after = m_sim.reports("auto").size();
    // Longer than the 500 ms interval, so a timer still running would have sent at least one more
    // report.
    QTest::qWait(700);
    QCOMPARE(m_sim.reports("auto").size(), after);
    QCOMPARE(child<QLabel>("label_sendframetotal")->text(), QString::number(after));
}

void TestBrantelWindow::autoSendRefusesShortIntervals()
{
    const QString path = plug("short", "dev");
    QVERIFY(openDevice(path, false));
    child<QLineEdit>("lineEdit_senddata")->setText("x");
    // One value just below the limit, an empty field, a word and zero all get the same message, so
    // text that is no number is treated like an interval that is too short.
    for (const QString &interval : {QString("9"), QString(), QString("soon"), QString("0")}) {
        child<QLineEdit>("lineEdit_interval")->setText(interval);
        m_answerer->answerMessage();
        child<QCheckBox>("checkBox_autoSend")->click();
        QCOMPARE(m_answerer->last().text, QString("The auto sending interval must be at least 10 ms!"));
        QVERIFY(!m_window->isAutoSendActive());
        QVERIFY(!child<QCheckBox>("checkBox_autoSend")->isChecked());
    }
    // Invalid HEX content is refused before the first tick.
    child<QLineEdit>("lineEdit_interval")->setText("10");
    child<QCheckBox>("checkBox_sendHEX")->setChecked(true);
    child<QLineEdit>("lineEdit_senddata")->setText("zz");
    m_answerer->answerMessage();
    child<QCheckBox>("checkBox_autoSend")->click();
    QCOMPARE(m_answerer->last().text, QString("Invalid HEX content: zz"));
    QVERIFY(!m_window->isAutoSendActive());
    QTest::qWait(50);
    QVERIFY(m_sim.reports("short").isEmpty());
}

void TestBrantelWindow::clearButtonsResetCounts()
{
    const QString path = plug("clr", "dev");
    QVERIFY(openDevice(path, false));
    child<QLineEdit>("lineEdit_senddata")->setText("ping");
    child<QPushButton>("pushButton_senddata")->click();
    // Waits for the echo before clearing. If it came later, it would fill the receive area again
    // and spoil the checks below.
    QTRY_COMPARE(child<QLabel>("label_receiveframetotal")->text(), QString("1"));
    QCOMPARE(child<QLabel>("label_sendframetotal")->text(), QString("1"));
    child<QPushButton>("pushButton_receiveclear")->click();
    QVERIFY(lines("textEdit_receive").isEmpty());
    QCOMPARE(child<QLabel>("label_receiveframetotal")->text(), QString("0"));
    // The two clear buttons are independent: emptying the receive area leaves the sent lines and
    // their count alone.
    QCOMPARE(lines("textEdit_send").size(), 2);
    child<QPushButton>("pushButton_sendclear")->click();
    QVERIFY(lines("textEdit_send").isEmpty());
    QCOMPARE(child<QLabel>("label_sendframetotal")->text(), QString("0"));
    child<QPushButton>("pushButton_senddata")->click();
    // Counting starts again from 0, so this send gives 1 and not 2.
    QCOMPARE(child<QLabel>("label_sendframetotal")->text(), QString("1"));
}

void TestBrantelWindow::closeWindowWithDeviceOpen()
{
    const QString path = plug("end", "pos");
    QVERIFY(openDevice(path, true));
    child<QLineEdit>("lineEdit_senddata")->setText("bye");
    child<QPushButton>("pushButton_senddata")->click();
    // Closing comes while a send and a received report may still be under way, which the window
    // has to survive.
    QVERIFY(m_sim.sendReport("end", brantel_testing::report(2, "z")));
    QTRY_COMPARE(m_sim.connectionCount("end") > 0, true);
    m_window->close();
    m_window.reset(); // closes the device, the list thread keeps running
    // The list thread opens every device for a moment in each pass, so the
    // count can be 1 again any time; once at 0 shows the window let go.
    bool noneOpen = false;
    QTRY_VERIFY(noneOpen || (noneOpen = m_sim.connectionCount("end") == 0));
    QVERIFY(hidMonitorRunning());
}

void TestBrantelWindow::russianFromItsTranslationFile()
{
    // The files lrelease made beside the program, loaded the way Brantel
    // does; the window is built again in that language.
    platform::setApplicationFolderOverride(testsupport::buildAppDir() + "/program");
    yvSVC_loadTranslations(3, "Marwick");
    // The new window is built before the old one is destroyed. It is never shown, but its widgets
    // can still be found and clicked.
    m_window = std::make_unique<Brantel>();
    QCOMPARE(child<QLabel>("label_PID")->text(), QString::fromUtf8("ID продукта"));
    QCOMPARE(child<QPushButton>("pushButton_open")->text(), QString::fromUtf8("ОТКРЫТЬ"));
    QCOMPARE(child<QComboBox>("comboBox_type")->itemText(1), QString::fromUtf8("Стандартный (POS)"));
    QCOMPARE(child<QLabel>("label_filterPID")->text(), QString("PID:"));
    m_answerer->answerMessage();
    child<QPushButton>("pushButton_senddata")->click();
    QCOMPARE(m_answerer->last().text, QString::fromUtf8("Сначала откройте HID-устройство!"));
    QCOMPARE(m_answerer->last().title, QString("Brantel Tool"));
    // Number 2 brings back English, as the last check shows. The language and the folder hold for
    // the whole program and not just for one window, so both are set back before the test ends.
    yvSVC_loadTranslations(2, "Marwick");
    platform::setApplicationFolderOverride(QString());
    m_window = std::make_unique<Brantel>();
    QCOMPARE(child<QPushButton>("pushButton_open")->text(), QString("OPEN"));
}

// The class is defined in a source file and has Q_OBJECT, so the code moc generates for it must be
// included below, after the definition.
QTEST_MAIN(TestBrantelWindow)
#include "test_brantel_window.moc"
