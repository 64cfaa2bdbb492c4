// The image window against the camera of a simulated STX/ETX scanner
// (Heron H50) on a pseudo-terminal, with the engine's real pace (100 ms
// after each acknowledged 1 KiB block). A single picture comes from lrzsz's
// sx (the sx_bridge persona) and is checked against the BMP file Python's
// struct writes and read back by zbarimg; the live preview sends JPEG frames
// with the point block, and the saved frame and its config.ini line are
// read back by Python. A picture on a slow line outlasts the window's limit
// and still arrives whole, with its progress shown; the scanner is left
// out of its text mode however the capture ends.
#include "../device/imagetest.h"
#include "../device/upgradetest.h"
#include "device/protocol_kind.h"
#include "device/protocol_parser.h"
#include "dialoganswerer.h"
#include "imageviewtest.h"
#include "pages/savepath.h"
#include "pages/yvchildrenwidget_imageview.h"
#include "pagetest.h"
#include "platform/clock.h"
#include "testsupport.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace testsupport;
using namespace imageviewtest;

namespace {

struct Frame
{
    QByteArray jpeg;
    QSize size;
    QByteArray text;
    uint32_t headerValue;
    uint32_t extraValue;
    QList<QPoint> points;
};

// A colour JPEG file (so the decoded picture is not grey) of the size.
QByteArray colourJpeg(const QSize &size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 4 + seed) & 0xff, 90, (y * 5 + seed) & 0xff));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}

QJsonArray pointsJson(const QList<QPoint> &points)
{
    QJsonArray out;
    for (const QPoint &p : points)
        out.append(QJsonArray{p.x(), p.y()});
    return out;
}

// Index of the one selected entry, -1 when none or several are selected.
int selectedEntry(const yvChildrenWidget_ImageView &window)
{
    int found = -1;
    for (int i = 0; i < window.entryCount(); ++i) {
        if (!window.entrySelected(i))
            continue;
        if (found >= 0)
            return -1;
        found = i;
    }
    return found;
}

// The percentage a picture label shows while the picture arrives, or -1.
int shownPercent(const QLabel *label)
{
    static const QRegularExpression progress("^Receiving image: (\\d+)%$");
    const QRegularExpressionMatch m = progress.match(label->text());
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The grey pixels of a picture, row after row.
QByteArray greyPixels(const QImage &image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    QByteArray out;
    for (int y = 0; y < grey.height(); ++y)
        out.append(reinterpret_cast<const char *>(grey.constScanLine(y)), grey.width());
    return out;
}

// Saves the selected entry through the folder dialog; an empty folder
// cancels the dialog.
void saveSelected(yvChildrenWidget_ImageView &window, const QString &folder)
{
    DialogAnswerer answerer;
    answerer.answerFile(folder);
    window.saveButton()->click();
}

} // namespace

class TestImageViewCamera : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void singlePictureFromSx();
    void previewFramesAndStop_data();
    void previewFramesAndStop();
    void pictureOutlastingTheLimit_data();
    void pictureOutlastingTheLimit();
    void givingUpEndsTheExchange();
    void sizeNotTold();
    void blockCutShort_data();
    void blockCutShort();
    void blockCutShortSlowLine_data();
    void blockCutShortSlowLine();

private:
    std::unique_ptr<TempAppFolder> m_app;
    QTemporaryDir m_dir;
    ScannerSim m_sim;
    int m_count = 0;
};

void TestImageViewCamera::initTestCase()
{
    pagetest::quietOffscreenNotes();
    QVERIFY(m_dir.isValid());
    QVERIFY2(m_sim.start(), qPrintable(m_sim.error()));
}

void TestImageViewCamera::init()
{
    m_app.reset();
    m_app.reset(new TempAppFolder);
}

// Mode 6, one picture: sx sends the frame by XMODEM-1K; the saved ".bmp"
// is the BMP file of exactly those bytes and its QR Code reads back.
void TestImageViewCamera::singlePictureFromSx()
{
    const int width = 101, height = 100; // 10 blocks; rows padded to 104
    const QString text = "Heron H50 picture";
    const QString framePath = m_dir.filePath("sx.raw");
    const QByteArray frame = imagetest::qrFrame(text, width, height, framePath);
    QCOMPARE(frame.size(), width * height);
    const QByteArray expected = imagetest::oracleBmp(m_dir.path(), frame, width, height);
    QVERIFY(!expected.isEmpty());

    // The engine's block wait (about a second at the line's speed) four
    // times longer: sx and the simulator are programs on a maybe busy
    // machine, the camera they stand for sends its next block at once.
    enginetest::SlowClock slow(4);
    const QString id = QString("h50sx%1").arg(++m_count);
    pagetest::Device device = pagetest::openDevice(m_sim, id, "pty", "sx_bridge",
                                                   {{"frame", framePath}, {"width", width}, {"height", height}});
    QVERIFY(device.engine);
    QPointer<yvChildrenWidget_ImageView> window = showWindowOn(device, kProtocolStx);
    QVERIFY(window->modeButton()->isEnabled()); // a serial type 2 device can preview
    window->autoButton()->click();
    QVERIFY(window->isBusy());
    // No preview can start while the capture is outstanding: PREVIEW MODE
    // waits for the result as AUTO PHOTO does.
    QVERIFY(!window->autoButton()->isEnabled());
    QVERIFY(!window->modeButton()->isEnabled());
    QTRY_VERIFY(!window->isBusy());
    QCOMPARE(window->entryCount(), 1);
    QVERIFY(window->entryName(0).startsWith("A_"));
    QVERIFY(window->entrySelected(0));
    QCOMPARE(window->unscaledImage(0).size(), QSize(width, height));
    QVERIFY(window->autoButton()->isEnabled());
    QVERIFY(window->modeButton()->isEnabled());
    QCOMPARE(window->modeButton()->text(), QString("PREVIEW MODE"));
    QTRY_COMPARE(m_sim.state(id).value("sx_exit").toInt(-1), 0);
    // Nothing answers the closing DC2: the simulator may still be reading it.
    QTRY_VERIFY(m_sim.received(id).endsWith("\x12"));
    const QByteArray sent = m_sim.received(id);
    QVERIFY(sent.startsWith("\x13" "bmp\n"));
    QVERIFY(sent.endsWith("\x12"));
    QTRY_COMPARE(device.engine->runMode(), uint32_t(eRunMode_Terminal));

    const QString folder = m_dir.filePath("sx-saved");
    QVERIFY(QDir().mkpath(folder));
    saveSelected(*window, folder);
    const QString saved = folder + "/" + window->entryName(0) + ".bmp";
    QVERIFY(readFile(saved) == expected);
    QCOMPARE(imagetest::zbar(saved), text);
    const QJsonObject ini = runJson({sourceDir() + "/tests/pages/ini_read.py", yvSVC_savePathFile()});
    QCOMPARE(ini["ImageView"].toObject()["LastSavePath"].toString(), folder);
    QVERIFY(!QFile::exists(folder + "/config.ini")); // a single picture has no line

    // A cancelled dialog: the default folder, the key kept.
    saveSelected(*window, QString());
    QVERIFY(readFile(yvChildrenWidget_ImageView::defaultSaveFolder() + "/" + window->entryName(0) + ".bmp") ==
            expected);
    QCOMPARE(yvSVC_readSavePath(SavePathKey::ImageSave), folder);

    QVERIFY(window->close());
    QTRY_VERIFY(window.isNull());
}

// The live preview: every frame becomes the selected "P_" thumbnail with
// its points drawn; the stop is sent once, either by the frame outstanding
// at the switch-off or by the leave timer, and the preview is not started
// again.
void TestImageViewCamera::previewFramesAndStop_data()
{
    QTest::addColumn<bool>("byFrame");
    QTest::newRow("stopped by a frame") << true;
    QTest::newRow("stopped by the leave timer") << false;
}

void TestImageViewCamera::previewFramesAndStop()
{
    QFETCH(bool, byFrame);
    // Two frames in turn; with the point block each container is five
    // blocks, so the next frame takes about half a second.
    const QList<Frame> frames{
        {colourJpeg({64, 48}, 10), {64, 48}, "H50 first", 7, 4660, {{5, 5}, {58, 5}, {58, 42}, {5, 42}, {32, 24}}},
        {colourJpeg({40, 30}, 99), {40, 30}, "H50 second", 9, 17, {{3, 4}, {36, 4}, {36, 26}, {3, 26}, {20, 15}}}};
    QJsonArray preview;
    for (int i = 0; i < frames.size(); ++i) {
        const Frame &f = frames[i];
        const QString path = m_dir.filePath(QString("live%1.jpg").arg(i));
        QVERIFY(writeFile(path, f.jpeg));
        preview.append(QJsonObject{{"data", path},
                                   {"width", f.size.width()},
                                   {"height", f.size.height()},
                                   {"type", 1},
                                   {"header_value", int(f.headerValue)},
                                   {"extra", QJsonObject{{"value", int(f.extraValue)},
                                                         {"text", QString(f.text.toHex())},
                                                         {"points", pointsJson(f.points)}}}});
    }
    auto frameOf = [&frames](const QImage &image) -> const Frame * {
        for (const Frame &f : frames)
            if (image.size() == f.size)
                return &f;
        return nullptr;
    };

    const QString id = QString("h50live%1").arg(++m_count);
    pagetest::Device device = pagetest::openDevice(m_sim, id, "pty", "stx", {{"camera", QJsonObject{{"preview", preview}}}});
    QVERIFY(device.engine);
    LogCapture logs;
    QPointer<yvChildrenWidget_ImageView> window = showWindowOn(device, kProtocolStx);
    // Every result the engine emits, counted in its own thread. Connected
    // after the window's own (queued) connection: a signal calls its
    // connections in the order they were made, so once the count is up the
    // window's delivery is already posted, however slow the machine.
    QSemaphore results;
    connect(
        device.engine.get(), &yvSVC_protocolParser::signal_noityImageResult, device.engine.get(),
        [&results](u32_t, QString) { results.release(); }, Qt::DirectConnection);
    window->modeButton()->click();
    QVERIFY(window->isPreviewOn());

    // Three frames: each shown one is a "P_" thumbnail, the newest is the one
    // selected, and its points are drawn in green.
    for (int shown = 1; shown <= 3; ++shown) {
        QTRY_VERIFY(window->entryCount() > shown && window->entryShown(shown - 1));
        const int selected = selectedEntry(*window);
        QVERIFY(selected >= shown - 1);
        QVERIFY(window->entryShown(selected));
        for (int i = 0; i <= selected; ++i) {
            QVERIFY(window->entryName(i).startsWith("P_"));
            QVERIFY(window->entryShown(i));
            const QImage image = window->unscaledImage(i);
            const Frame *f = frameOf(image);
            QVERIFY2(f, qPrintable(QString("entry %1 is %2x%3").arg(i).arg(image.width()).arg(image.height())));
            for (int p = 0; p < 4; ++p)
                QCOMPARE(image.pixel(f->points[p]), qRgb(0, 255, 0));
        }
        QVERIFY(!window->entryShown(window->entryCount() - 1)); // waits for the next frame
    }

    const QString stopDebug = "camera:debugoff";
    QCOMPARE(m_sim.phases(id).count(stopDebug), 0);
    if (byFrame) {
        // The frame being fetched arrives before the event loop runs again:
        // its result is taken before the expired leave timer.
        results.tryAcquire(results.available());
        window->modeButton()->click();
        QVERIFY(results.tryAcquire(1, 60000));
    } else {
        // The next frame is half a second away; the 30 ms timer comes first.
        window->modeButton()->click();
    }
    QVERIFY(!window->modeButton()->isEnabled());
    QTRY_VERIFY(!window->isBusy());
    QVERIFY(!window->isPreviewOn());
    QCOMPARE(window->modeButton()->text(), QString("PREVIEW MODE"));
    QVERIFY(window->modeButton()->isEnabled());
    QVERIFY(window->autoButton()->isEnabled());
    QTRY_COMPARE(device.engine->runMode(), uint32_t(eRunMode_Terminal));
    QCOMPARE(logs.lines().filter("exit preview!").size(), 1);
    QCOMPARE(logs.contains("timeout exit preview!"), !byFrame);

    // One stop exchange at the device and no second start: a new preview
    // would send DebugOn again and the device would announce frames. The
    // closing DC2 gets no answer: first the simulator has read it.
    QTRY_VERIFY(m_sim.received(id).endsWith("DebugOff\n\x12"));
    QTest::qWait(300);
    const QStringList phases = m_sim.phases(id);
    QCOMPARE(phases.count(stopDebug), 1);
    QCOMPARE(phases.count("camera:debugon"), 1);
    const QByteArray sent = m_sim.received(id);
    QCOMPARE(sent.count("DebugOn\n"), 1);
    QCOMPARE(sent.count("DebugOff\n"), 1);
    QVERIFY(sent.endsWith("DebugOff\n\x12"));
    for (int i = 0; i < window->entryCount(); ++i)
        QVERIFY(window->entryShown(i));

    // The selected frame saved: the ".jepg" holds the frame's bytes, the
    // config.ini line its name, size, text, header values and points.
    const int selected = selectedEntry(*window);
    QVERIFY(selected >= 0);
    const Frame *f = frameOf(window->unscaledImage(selected));
    QVERIFY(f);
    const QString name = window->entryName(selected);
    const QString folder = m_dir.filePath(QString("live-saved%1").arg(m_count));
    QVERIFY(QDir().mkpath(folder));
    saveSelected(*window, folder);
    QVERIFY(readFile(folder + "/" + name + ".jepg") == f->jpeg);
    const QJsonObject parsed = runJson({sourceDir() + "/tests/pages/config_line.py", folder + "/config.ini"});
    const QJsonArray lines = parsed["lines"].toArray();
    QVERIFY2(lines.size() == 1, qPrintable(parsed["error"].toString()));
    const QJsonObject line = lines[0].toObject();
    QCOMPARE(line["name"].toString(), name);
    QCOMPARE(line["size"].toArray(), (QJsonArray{f->size.width(), f->size.height()}));
    QCOMPARE(line["text"].toString(), QString::fromLatin1(f->text));
    QCOMPARE(line["header"].toArray(),
             (QJsonArray{1, int(f->headerValue), int(f->extraValue), int(f->text.size())}));
    QCOMPARE(line["points"].toArray(), pointsJson(f->points));

    QVERIFY(window->close());
    QTRY_VERIFY(window.isNull());
}

// A picture that takes longer in all than the window's limit arrives whole
// and is shown, never "failed" first, as the limit runs from the last
// piece of progress; the window shows how far the picture is. A second
// press meanwhile requests nothing; at the end the scanner is out of its
// text mode.
void TestImageViewCamera::pictureOutlastingTheLimit_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("limitMs");    // the window's limit before a block's time (0: the product's)
    QTest::addColumn<int>("ackPauseMs"); // the engine's pause after each block
    // 300 blocks: over five minutes of line time against the product's
    // limit of 27 s at this rate.
    QTest::newRow("640x480, the product's limit") << 640 << 480 << 0 << 1;
    // 64 blocks: over a minute of line time, and some seconds of real time,
    // against a limit of 2 s (4 s with a block's time).
    QTest::newRow("256x256, a 2 s limit") << 256 << 256 << 2000 << 10;
}

void TestImageViewCamera::pictureOutlastingTheLimit()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, limitMs);
    QFETCH(int, ackPauseMs);
    const QString text = QString("Heron H50 slow line %1x%2").arg(width).arg(height);
    const QString framePath = m_dir.filePath(QString("slow%1.raw").arg(width));
    const QByteArray frame = imagetest::qrFrame(text, width, height, framePath);
    QCOMPARE(frame.size(), width * height);

    // A line of 9600 baud whose time goes on the test's clock instead of
    // being waited for; real time runs four times slower on that clock, so
    // that a busy machine's pause weighs little against the line's time.
    const QString id = QString("h50slow%1").arg(++m_count);
    upgradetest::WireClock clock(m_dir.filePath(id + ".clock"), 4);
    QVERIFY(clock.isValid());
    const QJsonObject options{
        {"camera", QJsonObject{{"frame", framePath}, {"width", width}, {"height", height}}},
        {"wire_clock", clock.option(9600, 8)}};
    pagetest::Device device = pagetest::openDevice(m_sim, id, "pty", "stx", options, 9600);
    QVERIFY(device.engine);
    device.engine->setPictureAckPause(uint32_t(ackPauseMs));
    LogCapture logs;
    QPointer<yvChildrenWidget_ImageView> window = showWindowOn(device, kProtocolStx);
    if (limitMs > 0)
        window->setWatchdogInterval(limitMs);
    const uint32_t start = platform::tickCount();
    window->autoButton()->click();

    QList<int> percents;
    bool pressedAgain = false;
    QElapsedTimer real;
    real.start();
    while (window->isBusy()) {
        QVERIFY2(real.elapsed() < 240000, "the picture has not arrived after four minutes");
        QVERIFY(!window->autoButton()->isEnabled());
        QCOMPARE(window->entryCount(), 1);
        const int percent = shownPercent(window->pictureLabel(0));
        if (percent >= 0 && (percents.isEmpty() || percents.last() != percent))
            percents.append(percent);
        if (!pressedAgain && percent >= 30) {
            // The button, and the slot as a shortcut would reach it.
            window->autoButton()->click();
            window->slot_autoImageClick();
            pressedAgain = true;
        }
        QTest::qWait(5);
    }
    QVERIFY2(!logs.contains("given up"), qPrintable(logs.lines().join('\n')));
    QVERIFY(pressedAgain);
    QCOMPARE(window->entryCount(), 1);
    QVERIFY2(window->pictureLabel(0)->text().isEmpty(), qPrintable(window->pictureLabel(0)->text()));
    const QImage picture = window->unscaledImage(0);
    QCOMPARE(picture.size(), QSize(width, height));
    QVERIFY(greyPixels(picture) == frame);
    const QString shown = m_dir.filePath(QString("slow%1.png").arg(width));
    QVERIFY(picture.save(shown));
    QCOMPARE(imagetest::zbar(shown), text);
    // The progress went up step by step.
    QVERIFY2(percents.size() >= 3, qPrintable(QString::number(percents.size())));
    for (int i = 1; i < percents.size(); ++i)
        QVERIFY(percents[i] > percents[i - 1]);
    QVERIFY(percents.last() <= 100);
    // The window saw the line's time pass, far more than its limit.
    const uint32_t took = platform::ticksSince(start);
    QVERIFY2(took > 2u * uint32_t(window->watchdogLimitMs()), qPrintable(QString::number(took)));

    // One request reached the scanner, which is out of its text mode.
    QTRY_VERIFY(m_sim.received(id).endsWith("\x12"));
    const QByteArray sent = m_sim.received(id);
    QCOMPARE(sent.count('\x13'), 1);
    QCOMPARE(sent.count("bmp\n"), 1);
    QCOMPARE(m_sim.state(id).value("text_mode").toBool(), false);
    QVERIFY(window->autoButton()->isEnabled());
    QTRY_COMPARE(device.engine->runMode(), uint32_t(eRunMode_Terminal));
    QVERIFY(window->close());
    QTRY_VERIFY(window.isNull());
}

// The window gives up on a capture whose engine brings no news (here the
// scanner never gives its prompt): it shows the failure and tells the
// engine to let go, which leaves the scanner's command mode at once; the
// capture buttons come back once the engine has answered, and the next
// capture works.
void TestImageViewCamera::givingUpEndsTheExchange()
{
    // The clock four times slower: the window's limit (0.1 s plus a
    // block's time at 115200 baud) takes about 5 s, the engine's own wait
    // for the prompt 12 s, so the window is first whatever the load.
    enginetest::SlowClock slow(4);
    const int width = 32, height = 32;
    const QString framePath = m_dir.filePath("giveup.raw");
    const QByteArray frame = imagetest::pattern(width, height, 61);
    QVERIFY(writeFile(framePath, frame));
    const QString id = QString("h50giveup%1").arg(++m_count);
    pagetest::Device device = pagetest::openDevice(
        m_sim, id, "pty", "stx",
        {{"camera", QJsonObject{{"frame", framePath}, {"width", width}, {"height", height}}}});
    QVERIFY(device.engine);
    QVERIFY(m_sim.fault(id, {{"kind", "silence"}, {"phase", "textmode:enter"}}));
    QPointer<yvChildrenWidget_ImageView> window = showWindowOn(device, kProtocolStx);
    QStringList posted;
    window->setRequestObserver([&posted](uint32_t mode, const RunModeRequest &r) {
        posted << (mode == eRunMode_Terminal ? QString("idle") : QString("%1/%2").arg(mode).arg(r.getMode));
    });
    window->setWatchdogInterval(100);
    LogCapture logs;
    window->autoButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(logs.contains("given up"), 60000);
    QVERIFY(!window->isBusy());
    QCOMPARE(window->pictureLabel(0)->text(), QString("Image acquisition failed!"));
    QCOMPARE(posted.mid(0, 2), (QStringList{"6/1", "idle"}));
    // The engine's answer to the cut brings the buttons back.
    QTRY_VERIFY_WITH_TIMEOUT(window->autoButton()->isEnabled(), 60000);
    QVERIFY(window->modeButton()->isEnabled());
    QVERIFY(!window->isAwaitingEngine());
    QTRY_VERIFY(m_sim.received(id).endsWith("\x12"));
    QCOMPARE(m_sim.received(id), QByteArray("\x13\x12"));
    QCOMPARE(m_sim.state(id).value("text_mode").toBool(), false);
    QCOMPARE(window->pictureLabel(0)->text(), QString("Image acquisition failed!"));

    // The scanner takes the next capture.
    window->setWatchdogInterval(yvChildrenWidget_ImageView::kWatchdogMs);
    window->autoButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window->isBusy(), 60000);
    QCOMPARE(window->entryCount(), 2);
    QCOMPARE(greyPixels(window->unscaledImage(1)), frame);
    QTRY_VERIFY(m_sim.received(id).endsWith("\x12"));
    QCOMPARE(m_sim.received(id).count('\x13'), 2);
    QCOMPARE(m_sim.state(id).value("text_mode").toBool(), false);
    QVERIFY(window->close());
    QTRY_VERIFY(window.isNull());
}

// A camera that does not answer the size query: the window says why the
// picture failed, no transfer is asked for, the scanner is out of its
// text mode, and the next capture works and shows its picture.
void TestImageViewCamera::sizeNotTold()
{
    const int width = 32, height = 32;
    const QByteArray frame = imagetest::pattern(width, height, 3);
    const QString framePath = m_dir.filePath("nosize.raw");
    QVERIFY(writeFile(framePath, frame));
    const QString id = QString("h50nosize%1").arg(++m_count);
    pagetest::Device device = pagetest::openDevice(
        m_sim, id, "pty", "stx", {{"camera", QJsonObject{{"frame", framePath}, {"width", width}, {"height", height}}}});
    QVERIFY(device.engine);
    QVERIFY(m_sim.fault(id, {{"kind", "silence"}, {"phase", "camera:bmp"}}));
    QPointer<yvChildrenWidget_ImageView> window = showWindowOn(device, kProtocolStx);
    window->autoButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window->isBusy(), 60000);
    QCOMPARE(window->pictureLabel(0)->text(),
             QString("Image acquisition failed!\nThe scanner did not tell the picture size."));
    QTRY_VERIFY(m_sim.received(id).endsWith("\x12"));
    QCOMPARE(m_sim.received(id), QByteArray("\x13" "bmp\n\x12"));
    QCOMPARE(m_sim.state(id).value("text_mode").toBool(), false);

    QTRY_VERIFY(window->autoButton()->isEnabled());
    window->autoButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window->isBusy(), 60000);
    QVERIFY(window->pictureLabel(1)->text().isEmpty());
    QVERIFY(greyPixels(window->unscaledImage(1)) == frame);
    QVERIFY(window->close());
    QTRY_VERIFY(window.isNull());
}

// AUTO PHOTO of a picture whose blocks do not come in one piece, or behind
// noise, or twice: the camera pauses inside a block (120 ms before a pixel
// of value 4; 600 ms early in a block, on a slow line too; a silence right
// after a block's first byte or two), or a stray 0x00 stands before block 1
// in a dark picture (pixels 0 to 8, so heads and EOTs all through its
// data), or noise (a stray byte, bytes shaped like a block's head, a head
// and a byte) and a silence longer than the engine's wait for a cut block
// stand before a block, or the camera's own time-out fires as a block's
// first send ends and the block goes twice back to back; on lines whose
// bytes take their time (paced) too, down to 300 baud. The window shows the
// camera's picture whole, the transfer was not cut, the camera got one ACK
// for each block and one for EOT and no NAK where it had sent no block (a
// NAK makes it send its block twice, and an ACK of a copy it sent before it
// had the block's ACK is one too many: it reaches the scanner after the
// transfer, ahead of DC2, which it then does not take), the scanner is out
// of its text mode, the next AUTO PHOTO works (on the slowest lines one
// capture is enough) and the scanner answers a read afterwards.
// The rows of the cut-block test: those on a line of 2400 baud or less
// (slowLine), whose line time makes up most of the test's, or the others;
// without anyRow only the columns.
static void cutShortRows(bool slowLine, bool anyRow = true)
{
    // Bytes before a block ({"bytes" hex, "block", "silenceMs": a silence
    // of the line between them and the block}), or none.
    QTest::addColumn<QJsonObject>("noise");
    QTest::addColumn<QJsonObject>("xmodem"); // the camera's sender script
    QTest::addColumn<bool>("dark");          // a picture of pixels 0 to 8
    QTest::addColumn<int>("pacedBaud");      // the line's rate when its bytes take their time, else 0
    QTest::addColumn<int>("blocks");         // the picture's size
    QTest::addColumn<int>("captures");
    // NAKs at the first capture; not counted (-1) on lines of 9600 baud or
    // less, where the simulator writes a piece of the line every 33 ms or
    // more, and a busy machine that holds one back past the engine's wait
    // for a cut block makes a block be asked for again.
    QTest::addColumn<int>("naks");
    const auto row = [slowLine, anyRow](const char *name, const QJsonObject &noise, const QJsonObject &xmodem,
                                        bool dark, int pacedBaud, int blocks, int captures, int naks) {
        if (anyRow && (pacedBaud > 0 && pacedBaud <= 2400) == slowLine)
            QTest::newRow(name) << noise << xmodem << dark << pacedBaud << blocks << captures << naks;
    };
    // Longer than the engine's wait before it asks for a cut block.
    const int silence = int(yvSVC_protocolParser::kPictureNakQuietMs) + 150;
    const QJsonObject none;
    const auto noise = [](const char *bytes, int silenceMs, int block = 1) {
        return QJsonObject{{"bytes", bytes}, {"silenceMs", silenceMs}, {"block", block}};
    };
    const auto pause = [](int block, int at, int ms) {
        return QJsonObject{{"pause", QJsonObject{{"block", block}, {"at", at}, {"ms", ms}}}};
    };
    QJsonObject darkPixel = pause(1, 600, 120);
    QJsonObject pixel = darkPixel["pause"].toObject();
    pixel["pixel"] = 4;
    darkPixel["pause"] = pixel;
    row("120 ms pause inside block 1 before a 0x04", none, darkPixel, false, 0, 3, 2, -1);
    row("stray 0x00 before a dark picture", noise("00", 0), none, true, 0, 3, 2, 0);
    row("120 ms pause inside block 1, paced at 9600 baud", none, darkPixel, false, 9600, 3, 2, -1);
    row("stray byte and a silence before block 1, paced at 115200 baud",
        noise("00", silence), none, false, 115200, 3, 2, 0);
    row("noise 02 01 FE and a silence before block 1, paced at 9600 baud",
        noise("0201fe", silence), none, false, 9600, 1, 2, -1);
    row("noise 01 01 FE and a silence before block 1, paced at 115200 baud",
        noise("0101fe", silence), none, false, 115200, 3, 2, 0);
    // A head with a byte after it and a silence cannot be told from a block
    // cut short: it is asked for again, and the camera's second send of
    // the block gets no ACK of its own. On a slow line the copy and the
    // block after it take longer than one block's wait.
    row("noise 02 01 FE 00 and a silence before block 1, paced at 115200 baud",
        noise("0201fe00", silence), none, false, 115200, 3, 2, 1);
    row("noise 02 01 FE 00 and a silence before block 1, paced at 9600 baud",
        noise("0201fe00", silence), none, false, 9600, 2, 2, -1);
    row("noise 02 01 FE 00 and a silence before block 1, paced at 2400 baud",
        noise("0201fe00", silence), none, false, 2400, 2, 1, -1);
    row("noise 02 03 FC 00 and 600 ms before block 3, paced at 9600 baud",
        noise("0203fc00", 600, 3), none, false, 9600, 4, 1, -1);
    // The rest of the block and the block again take longer than one
    // block's wait.
    row("600 ms pause at byte 100 of block 1, paced at 9600 baud", none, pause(1, 100, 600), false, 9600, 1, 1, -1);
    row("600 ms pause at byte 100 of block 1, paced at 2400 baud", none, pause(1, 100, 600), false, 2400, 1, 1, -1);
    row("silence after block 1's first byte, paced at 9600 baud", none, pause(1, 1, silence), false, 9600, 1, 1, -1);
    row("silence after block 2's first two bytes, paced at 115200 baud",
        none, pause(2, 2, silence), false, 115200, 3, 1, 0);
    // The copy was on the line before the block's ACK went out: the camera
    // takes that ACK for both sends.
    const QJsonObject twice1{{"twice", 1}}, twice2{{"twice", 2}};
    row("block 1 sent twice back to back, paced at 115200 baud", none, twice1, false, 115200, 3, 2, 0);
    row("block 1 sent twice back to back, paced at 9600 baud", none, twice1, false, 9600, 3, 2, -1);
    row("block 2 sent twice back to back, paced at 115200 baud", none, twice2, false, 115200, 3, 2, 0);
    // A line that brings the camera's bytes one at a time, as a UART does.
    // The camera's own time-out fires a little after its block ended but
    // before the block's ACK can have reached it (the ACK itself takes a
    // byte's time on the line): it takes that one ACK for both sends, so
    // the copy must get none.
    QJsonObject trickled{{"twice", 1}, {"trickle", QJsonObject{{"jitter_ms", 0}}}};
    row("block 1 sent twice back to back, trickled at 9600 baud", none, trickled, false, 9600, 1, 1, 0);
    row("block 1 sent twice back to back, trickled at 2400 baud",
        none, QJsonObject{{"twice", 1}, {"trickle", QJsonObject{{"jitter_ms", 0}}}}, false, 2400, 1, 1, 0);
    {
        // The copy starts 11 ms after the first send (the engine looks
        // 9 ms, its ACK reaches the camera after some 13 ms).
        QJsonObject late = pause(1, 1029, 11);
        late["twice"] = 1;
        late["trickle"] = QJsonObject{{"jitter_ms", 0}};
        row("copy of block 1 starting 11 ms late, trickled at 2400 baud", none, late, false, 2400, 1, 1, 0);
        // 600 baud: the engine looks 34 ms, its ACK reaches the camera
        // after some 51 ms; the copy starts 42 ms after the first send.
        QJsonObject late600 = pause(1, 1029, 42);
        late600["twice"] = 1;
        late600["trickle"] = QJsonObject{{"jitter_ms", 0}};
        row("copy of block 1 starting 42 ms late, trickled at 600 baud", none, late600, false, 600, 1, 1, 0);
        // Control: a copy that starts within the engine's look (5 ms).
        QJsonObject early = pause(1, 1029, 5);
        early["twice"] = 1;
        early["trickle"] = QJsonObject{{"jitter_ms", 0}};
        row("copy of block 1 starting 5 ms late, trickled at 2400 baud", none, early, false, 2400, 1, 1, 0);
        // Same with one block after it.
        QJsonObject late2 = pause(1, 1029, 11);
        late2["twice"] = 1;
        late2["trickle"] = QJsonObject{{"jitter_ms", 0}};
        row("copy of block 1 of 2 starting 11 ms late, trickled at 2400 baud", none, late2, false, 2400, 2, 1, 0);
    }
    // The camera misses block 1's ACK and sends the block again after its
    // own time-out: that copy is answered (one ACK more than the blocks),
    // or the camera would wait for it to the end of its tries.
    const QJsonObject missed{{"repeat", 1}};
    row("block 1's ACK missed, paced at 115200 baud", none, missed, false, 115200, 3, 2, 0);
    row("block 1's ACK missed, trickled at 2400 baud", none,
        QJsonObject{{"repeat", 1}, {"trickle", QJsonObject{{"jitter_ms", 0}}}}, false, 2400, 2, 1, 0);
    // Noise shaped like a cut block before block 1 brings a NAK, and the
    // camera's own time-out sends block 1 twice back to back as well: the
    // camera takes the one ACK for all its sends of block 1.
    row("noise 02 01 FE 00, a silence, block 1 twice back to back, paced at 115200 baud",
        noise("0201fe00", silence), twice1, false, 115200, 3, 1, 1);
#ifndef TOLVANE_TEST_SANITIZED
    // At 300 baud the size query and its answer take longer than 300 ms on
    // the line, and the rest of a block cut early and its copy more than a
    // minute: longer than the window's limit without news when that
    // allowed for one block. The Release tree runs it: its 70 s are the
    // line's, which the sanitizers do not shorten, and its code paths are
    // those of the faster rows.
    row("600 ms pause at byte 100 of block 1, paced at 300 baud", none, pause(1, 100, 600), false, 300, 1, 1, -1);
#endif
}

void TestImageViewCamera::blockCutShort_data()
{
    cutShortRows(false);
}

void TestImageViewCamera::blockCutShortSlowLine_data()
{
    // Run on their own (pages_imageview_camera_slow), in the Release tree
    // only: their time is the line's, which the sanitizers do not shorten,
    // and their code paths are those of the faster rows.
    cutShortRows(true, !qEnvironmentVariableIsEmpty("TOLVANE_CAMERA_SLOW_LINE"));
}

void TestImageViewCamera::blockCutShortSlowLine()
{
    if (qEnvironmentVariableIsEmpty("TOLVANE_CAMERA_SLOW_LINE"))
        QSKIP("the slow-line rows run as pages_imageview_camera_slow");
    blockCutShort();
}

void TestImageViewCamera::blockCutShort()
{
    QFETCH(QJsonObject, noise);
    QFETCH(QJsonObject, xmodem);
    QFETCH(bool, dark);
    QFETCH(int, pacedBaud);
    QFETCH(int, blocks);
    QFETCH(int, captures);
    QFETCH(int, naks);
    const int width = 64, height = 16 * blocks; // 1 KiB a block
    const QByteArray frame =
        dark ? imagetest::darkPattern(width, height, 5) : imagetest::pattern(width, height, 47);
    const QString framePath = m_dir.filePath(QString("cut%1.raw").arg(++m_count));
    QVERIFY(writeFile(framePath, frame));
    QJsonObject camera{{"frame", framePath}, {"width", width}, {"height", height}};
    // The picture the camera sends: with a pixel after the pause, that
    // pixel is changed.
    QByteArray sent = frame;
    QJsonObject trickle;
    if (xmodem.contains("trickle")) {
        trickle = xmodem.value("trickle").toObject();
        xmodem.remove("trickle");
    }
    if (!xmodem.isEmpty()) {
        camera["xmodem"] = xmodem;
        const QJsonObject pause = xmodem.value("pause").toObject();
        if (pause.contains("pixel"))
            sent[(pause.value("block").toInt() - 1) * 1024 + pause.value("at").toInt() - 3] =
                char(pause.value("pixel").toInt());
    }
    QJsonObject options{{"camera", camera}};
    if (pacedBaud)
        options["pace_baud"] = pacedBaud;
    if (!trickle.isEmpty())
        options["trickle"] = trickle;
    const QString id = QString("h50cut%1").arg(m_count);
    const uint32_t baud = pacedBaud ? uint32_t(pacedBaud) : 115200u;
    pagetest::Device device = pagetest::openDevice(m_sim, id, "pty", "stx", options, baud);
    QVERIFY(device.engine);
    const QByteArray noiseBytes = QByteArray::fromHex(noise.value("bytes").toString().toLatin1());
    const int noiseBlock = noise.value("block").toInt(1);
    if (!noise.isEmpty()) {
        // The camera's sends of blocks before that one are let by.
        QJsonObject fault{{"kind", "garbage"},
                          {"phase", "camera:xmodem"},
                          {"garbage", noise.value("bytes")},
                          {"skip", noiseBlock - 1}};
        if (noise.value("silenceMs").toInt())
            fault["garbage_pause_ms"] = noise.value("silenceMs");
        QVERIFY(m_sim.fault(id, fault));
    }
    LogCapture logs;
    QPointer<yvChildrenWidget_ImageView> window = showWindowOn(device, kProtocolStx);
    // On a slow line the blocks, a copy of each and the command mode's
    // exchanges take their time beyond the usual minute.
    const int lineMs = int(uint64_t(blocks + 1) * 2 * 1029 * 10 * 1000 / baud);

    for (int capture = 0; capture < captures; ++capture) {
        window->autoButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window->isBusy(), 60000 + lineMs);
        QCOMPARE(window->entryCount(), capture + 1);
        QVERIFY2(window->pictureLabel(capture)->text().isEmpty(),
                 qPrintable(window->pictureLabel(capture)->text() + "\n" + logs.lines().join('\n')));
        QVERIFY(greyPixels(window->unscaledImage(capture)) == sent);
        // Nothing answers the closing DC2: the simulator may still be
        // reading it.
        QTRY_VERIFY(m_sim.received(id).endsWith("\x12"));
        const QByteArray heard = m_sim.received(id);
        QCOMPARE(heard.count('\x13'), 1);
        QVERIFY(!heard.contains('\x18'));
        // Each block and EOT, and a copy sent for a missed ACK once more.
        const int missedAcks = xmodem.contains("repeat") ? 1 : 0;
        QCOMPARE(heard.count('\x06'), blocks + 1 + missedAcks);
        if (capture == 0 && naks >= 0)
            QCOMPARE(heard.count('\x15'), naks);
        if (capture == 0 && !noise.isEmpty()) {
            // The camera sent the noise in front of that block.
            const QByteArray told = QByteArray::fromHex(
                m_sim.request({{"cmd", "log"}, {"id", id}}).value("tx").toString().toLatin1());
            const char head[] = {'\x02', char(noiseBlock), char(255 - noiseBlock)};
            QVERIFY(told.contains(noiseBytes + QByteArray(head, 3)));
        }
        QCOMPARE(m_sim.state(id).value("text_mode").toBool(), false);
        QTRY_VERIFY(window->autoButton()->isEnabled());
        m_sim.clearLog(id);
    }
    QVERIFY(window->close());
    QTRY_VERIFY(window.isNull());

    // The scanner takes STX/ETX commands again: it answers a read.
    QSemaphore told;
    std::atomic<bool> answered{false};
    connect(
        device.engine.get(), &yvSVC_protocolParser::signal_deviceAnswer, device.engine.get(),
        [&](int, int exchange, bool yes) {
            if (exchange == eRunMode_ReadConfig) {
                answered = yes;
                told.release();
            }
        },
        Qt::DirectConnection);
    enginetest::post(*device.engine, eRunMode_ReadConfig, kProtocolStx, enginetest::stx("31A2A?"), 20000);
    QVERIFY(told.tryAcquire(1, 60000));
    QVERIFY(answered);
    QVERIFY(m_sim.phases(id).contains("stx:31A2A?"));
}

QTEST_MAIN(TestImageViewCamera)
#include "test_imageview_camera.moc"
