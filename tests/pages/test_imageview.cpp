// The image window. Its own logic runs against an engine that is never
// opened: the window's requests are recorded at the request seam, the test
// fills the picture records the way the engine does and delivers the
// engine's signals. End to end, a text-command scanner of the simulator
// (tests/sim) answers "IMGCAT03" over the fake hidapi library with a QR
// Code drawn by zint; the saved file is read back by Python and zbarimg.
#include "../device/enginetest.h"
#include "../device/imagetest.h"
#include "device/bmp_operation.h"
#include "device/protocol_kind.h"
#include "device/protocol_parser.h"
#include "dialoganswerer.h"
#include "pages/image_record_keeper.h"
#include "pages/image_view_rules.h"
#include "pages/savepath.h"
#include "core/onscreen.h"
#include "pages/yvchildrenwidget_imageview.h"
#include "imageviewtest.h"
#include "pagetest.h"
#include "testsupport.h"

#include <QBuffer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace testsupport;
using namespace imageviewtest;

namespace {

struct Posted
{
    uint32_t mode;
    uint32_t getMode;
    uint32_t subMode;
    QString path;
    _simageInfo *record;
};

QString describe(const Posted &p)
{
    if (p.mode == eRunMode_Terminal)
        return "idle";
    return QString("%1/%2/%3%4").arg(p.mode).arg(p.getMode).arg(p.subMode).arg(p.record ? "+rec" : "");
}

// A window on an engine that is never opened (it ignores every request),
// with the requests recorded.
struct StubRig
{
    StubRig(uint32_t productType, int32_t portType, const _sImageWindowsMode &mode = {})
    {
        _commuPortInfo port;
        if (portType == kPortSerial)
            commuSetSerialPort(port, "pts/99", 115200, 8, 0, 0);
        else
            commuSetHidPort(port, portType, "/dev/hidraw249");
        engine.reset(new yvSVC_protocolParser(port));
        _sdevicePortInfo device;
        device.portInfo = port;
        device.productType = productType;
        device.id = kDeviceId;
        device.parser = engine.get();
        window = new yvChildrenWidget_ImageView(device, mode);
        window->setRequestObserver([this](uint32_t m, const RunModeRequest &r) {
            posted.append(Posted{m, r.getMode, r.subMode, r.imagePath, r.imageInfo});
        });
    }
    ~StubRig()
    {
        delete window.data();
        engine.reset();
    }
    QStringList log() const
    {
        QStringList out;
        for (const Posted &p : posted)
            out << describe(p);
        return out;
    }
    Posted last() const { return posted.isEmpty() ? Posted{0, 0, 0, QString(), nullptr} : posted.last(); }
    // The engine's result for the last request that carried a record.
    Posted lastCapture() const
    {
        for (int i = posted.size() - 1; i >= 0; --i)
            if (posted[i].record)
                return posted[i];
        return Posted{0, 0, 0, QString(), nullptr};
    }
    void result(u32_t code, const QString &id) { emit engine->signal_noityImageResult(code, id); }
    void exitPreview() { emit engine->signal_exitPreview(); }
    int kept() const
    {
        auto *keeper = engine->findChild<yvImageRecordKeeper *>();
        return keeper ? keeper->count() : 0;
    }

    std::unique_ptr<yvSVC_protocolParser> engine;
    QPointer<yvChildrenWidget_ImageView> window;
    QList<Posted> posted;
};

// Fills a record as the engine does (blocks from malloc).
void fill(_simageInfo *record, const QByteArray &data, uint32_t width, uint32_t height, uint8_t format,
          const QByteArray &extra = QByteArray())
{
    record->data = static_cast<uint8_t *>(std::malloc(size_t(qMax(1, data.size()))));
    std::memcpy(record->data, data.constData(), size_t(data.size()));
    record->size = uint32_t(data.size());
    record->width = width;
    record->height = height;
    record->format = format;
    if (!extra.isEmpty()) {
        record->extra = static_cast<char *>(std::malloc(size_t(extra.size())));
        std::memcpy(record->extra, extra.constData(), size_t(extra.size()));
        record->extraLength = uint32_t(extra.size());
    }
}

// A white BMP file of width x height (8-bit grey, as the engine builds one).
QByteArray whiteBmp(uint32_t width, uint32_t height)
{
    const QByteArray pixels(int(width * height), '\xff');
    uint32_t size = 0;
    uint8_t *file = yvBmp_buildFile(reinterpret_cast<const uint8_t *>(pixels.constData()), uint32_t(pixels.size()),
                                    width, height, &size);
    const QByteArray out(reinterpret_cast<const char *>(file), int(size));
    std::free(file);
    return out;
}

// Tries to close the window; the answerer answers every refusal box.
bool tryClose(StubRig &rig, DialogAnswerer &answerer)
{
    answerer.setAnswerAllMessages(true);
    return rig.window->close();
}

} // namespace

class TestImageView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void buttonsAndRequests_data();
    void buttonsAndRequests();
    void previewStops_data();
    void previewStops();
    void failingPreviewContainer();
    void previewThatNeverStarts();
    void rawPictures();
    void marksOnPictures();
    void deletingThumbnails();
    void closeRefusals();
    void closeRightAfterTheStopRequest();
    void watchdogEndsASilentCapture();
    void portLoss();
    void savingFiles();
    void cancelledAndUnwritable();
    void qrCaptureEndToEnd();
    void silentCameraEndToEnd();

private:
    QString saveInto(StubRig &rig, const QString &folder);

    std::unique_ptr<TempAppFolder> m_app;
    QTemporaryDir m_dir;
    ScannerSim m_sim;
};

void TestImageView::initTestCase()
{
    pagetest::quietOffscreenNotes();
    QVERIFY(m_dir.isValid());
    QVERIFY2(ScannerSim::fakeHidLoaded(), "LD_LIBRARY_PATH does not lead to the fake hidapi library");
}

void TestImageView::init()
{
    m_app.reset(); // the old folder's environment goes before the new one's
    m_app.reset(new TempAppFolder);
}

// The request table, and which buttons each kind of device gets.
void TestImageView::buttonsAndRequests_data()
{
    QTest::addColumn<uint>("productType");
    QTest::addColumn<int>("portType");
    QTest::addColumn<bool>("secondEnabled");
    QTest::addColumn<QString>("secondLabel");
    QTest::addColumn<QStringList>("afterAuto");
    QTest::newRow("type 1 HID") << 1u << int(kPortHidDev) << false << "DECODE PHOTO" << QStringList{"5/1/0+rec"};
    QTest::newRow("type 1 serial") << 1u << int(kPortSerial) << false << "DECODE PHOTO" << QStringList{"5/1/0+rec"};
    QTest::newRow("type 2 serial") << 2u << int(kPortSerial) << true << "PREVIEW MODE" << QStringList{"6/1/0+rec"};
    QTest::newRow("type 2 HID") << 2u << int(kPortHidPos) << false << "PREVIEW MODE" << QStringList{"6/1/0+rec"};
    QTest::newRow("type 4") << 4u << int(kPortHidDev) << true << "UNKNOW" << QStringList{};
}

void TestImageView::buttonsAndRequests()
{
    QFETCH(uint, productType);
    QFETCH(int, portType);
    QFETCH(bool, secondEnabled);
    QFETCH(QString, secondLabel);
    QFETCH(QStringList, afterAuto);
    StubRig rig(productType, portType);
    QCOMPARE(rig.window->windowTitle(), QString("View Image"));
    // 800 x 700, as far as the (800 x 600 offscreen) screen leaves room
    // for the window and the frame it will get.
    const QSize room = onscreen::roomFor(rig.window);
    QVERIFY(room.height() < 700);
    QCOMPARE(rig.window->size(), QSize(qMin(800, room.width()), qMin(700, room.height())));
    QVERIFY(rig.window->windowModality() == Qt::ApplicationModal);
    QCOMPARE(rig.window->modeButton()->isEnabled(), secondEnabled);
    QCOMPARE(rig.window->modeButton()->text(), secondLabel);
    QVERIFY(rig.window->autoButton()->isEnabled());

    rig.window->autoButton()->click();
    QCOMPARE(rig.log(), afterAuto);
    if (afterAuto.isEmpty()) {
        QCOMPARE(rig.window->entryCount(), 0);
        return;
    }
    // One selected "A_" entry whose id and record went with the request.
    QCOMPARE(rig.window->entryCount(), 1);
    QVERIFY(rig.window->entryName(0).startsWith("A_"));
    QVERIFY(rig.window->entrySelected(0));
    QCOMPARE(rig.last().path, rig.window->entryId(0));
    QVERIFY(rig.window->isBusy());
    QVERIFY(!rig.window->autoButton()->isEnabled());
    // The second button waits for the result too: no preview starts
    // while a single picture is outstanding.
    QVERIFY(!rig.window->modeButton()->isEnabled());

    // A failed capture: the text on the entry, buttons back, engine idle.
    rig.result(1, rig.window->entryId(0));
    QCOMPARE(rig.window->pictureLabel(0)->text(), QString("Image acquisition failed!"));
    QVERIFY(!rig.window->isBusy());
    QVERIFY(rig.window->autoButton()->isEnabled());
    QCOMPARE(rig.window->modeButton()->isEnabled(), secondEnabled);
    QCOMPARE(rig.log().last(), QString("idle"));
}

// The preview ends by the outstanding frame or by the leave timer: one of
// the two logs, one stop request, nothing that restarts the preview.
void TestImageView::previewStops_data()
{
    QTest::addColumn<bool>("byFrame");
    QTest::newRow("by the last frame") << true;
    QTest::newRow("by the leave timer") << false;
}

void TestImageView::previewStops()
{
    QFETCH(bool, byFrame);
    LogCapture logs;
    StubRig rig(2, kPortSerial);
    const QByteArray jpeg = [] {
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(Qt::white);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        return bytes;
    }();

    rig.window->modeButton()->click();
    QCOMPARE(rig.log(), QStringList{"6/3/1+rec"});
    QVERIFY(rig.window->isPreviewOn());
    QCOMPARE(rig.window->modeButton()->text(), QString("EXIT PREVIEW MODE"));
    QVERIFY(!rig.window->autoButton()->isEnabled());
    QCOMPARE(rig.window->entryCount(), 1);
    QVERIFY(!rig.window->entryShown(0)); // waits for its frame

    // Three frames: each becomes the selected, visible "P_" thumbnail and a
    // hidden entry waits for the next one.
    for (int frame = 0; frame < 3; ++frame) {
        const Posted p = rig.lastCapture();
        fill(p.record, jpeg, 32, 24, imageview::kFormatJpeg, "frame text");
        p.record->extraFlag = 1;
        rig.result(0, p.path);
        QCOMPARE(rig.window->entryCount(), frame + 2);
        QVERIFY(rig.window->entryName(frame).startsWith("P_"));
        QVERIFY(rig.window->entryShown(frame));
        QVERIFY(rig.window->entrySelected(frame));
        QCOMPARE(rig.window->infoLabel(frame)->text(), QString("frame text"));
        QCOMPARE(rig.window->infoLabel(frame)->textFormat(), Qt::PlainText);
        QVERIFY(!rig.window->entryShown(frame + 1));
        QCOMPARE(rig.last().subMode, 3u);
    }
    QCOMPARE(rig.log(), (QStringList{"6/3/1+rec", "6/3/3+rec", "6/3/3+rec", "6/3/3+rec"}));

    rig.posted.clear();
    rig.window->modeButton()->click();
    QVERIFY(rig.window->isStopPending());
    QVERIFY(!rig.window->modeButton()->isEnabled());
    QCOMPARE(rig.window->modeButton()->text(), QString("EXIT PREVIEW MODE"));
    if (byFrame) {
        // The frame outstanding at the switch-off arrives (without data, so
        // its entry goes).
        rig.result(0, rig.window->entryId(rig.window->entryCount() - 1));
    }
    // Whichever came first, the other must not follow.
    QTRY_COMPARE(rig.log(), QStringList{"6/3/2"});
    QTest::qWait(3 * yvChildrenWidget_ImageView::kLeaveSerialMs + 50);
    QCOMPARE(rig.log(), QStringList{"6/3/2"});
    QCOMPARE(rig.last().path, QString());
    QCOMPARE(logs.lines().filter("exit preview!").size(), 1);
    QCOMPARE(logs.contains("timeout exit preview!"), !byFrame);
    // Busy until the engine reports the end of the preview.
    QVERIFY(rig.window->isBusy());
    QVERIFY(!rig.window->autoButton()->isEnabled());

    rig.exitPreview();
    QVERIFY(!rig.window->isBusy());
    QVERIFY(!rig.window->isPreviewOn());
    QCOMPARE(rig.window->modeButton()->text(), QString("PREVIEW MODE"));
    QVERIFY(rig.window->autoButton()->isEnabled());
    QVERIFY(rig.window->modeButton()->isEnabled());
    QCOMPARE(rig.log(), (QStringList{"6/3/2", "idle"}));
    // The three frames stay; no hidden entry is left behind.
    QCOMPARE(rig.window->entryCount(), 3);
    for (int i = 0; i < 3; ++i)
        QVERIFY(rig.window->entryShown(i));
    QVERIFY(rig.window->entrySelected(2));
}

// A preview container that fails its checks arrives as code 0 without
// data: the entry goes and the next frame is still requested.
void TestImageView::failingPreviewContainer()
{
    StubRig rig(2, kPortSerial);
    rig.window->modeButton()->click();
    const QString first = rig.lastCapture().path;
    rig.result(0, first);
    QCOMPARE(rig.window->entryCount(), 1);
    QVERIFY(rig.window->entryId(0) != first);
    QCOMPARE(rig.log(), (QStringList{"6/3/1+rec", "6/3/3+rec"}));
    // A failed frame (code 1) stays hidden with the text and asks for no
    // further frame; the preview stays on.
    rig.result(1, rig.window->entryId(0));
    QCOMPARE(rig.window->pictureLabel(0)->text(), QString("Image acquisition failed!"));
    QCOMPARE(rig.log().size(), 2);
    QVERIFY(rig.window->isPreviewOn());
    QVERIFY(rig.window->isBusy());
}

// The device never starts its preview: the end of the preview alone
// returns the window to off, removes the waiting entry and frees the window.
void TestImageView::previewThatNeverStarts()
{
    StubRig rig(2, kPortSerial);
    rig.window->modeButton()->click();
    QCOMPARE(rig.window->entryCount(), 1);
    rig.exitPreview();
    QCOMPARE(rig.window->entryCount(), 0);
    QVERIFY(!rig.window->isPreviewOn());
    QVERIFY(!rig.window->isBusy());
    QCOMPARE(rig.kept(), 0);
    DialogAnswerer answerer;
    QVERIFY(tryClose(rig, answerer));
}

void TestImageView::rawPictures()
{
    struct Row
    {
        const char *name;
        int bytes;
        uint32_t width, height;
        bool shown;
    };
    const Row rows[] = {
        {"odd width", 7 * 5, 7, 5, true},
        {"one byte short", 7 * 5 - 1, 7, 5, false},
        {"no height", 35, 7, 0, false},
    };
    for (const Row &row : rows) {
        StubRig rig(1, kPortHidDev);
        rig.window->autoButton()->click();
        QByteArray data(row.bytes, '\0');
        for (int i = 0; i < data.size(); ++i)
            data[i] = char(i * 7);
        fill(rig.lastCapture().record, data, row.width, row.height, imageview::kFormatRawGrey);
        rig.result(0, rig.lastCapture().path);
        const QImage image = rig.window->unscaledImage(0);
        QCOMPARE(!image.isNull(), row.shown);
        if (row.shown) {
            for (uint32_t y = 0; y < row.height; ++y)
                for (uint32_t x = 0; x < row.width; ++x)
                    QCOMPARE(qRed(image.pixel(int(x), int(y))), (int(y * row.width + x) * 7) & 0xff);
            QVERIFY(!rig.window->pictureLabel(0)->pixmap(Qt::ReturnByValue).isNull());
        } else {
            QCOMPARE(rig.window->pictureLabel(0)->text(), QString("Image acquisition failed!"));
        }
    }
}

// Blue capture window on pictures outside a preview, green point polygon on
// preview frames that carried their points; none on raw pictures.
void TestImageView::marksOnPictures()
{
    const uint32_t w = 100, h = 60;
    _sImageWindowsMode mode;
    mode.enable = 1;
    mode.left = 10;
    mode.right = 90;
    mode.top = 20;
    mode.bottom = 80;
    const QVector<QPoint> corners = imageview::windowPolygon(mode, w, h);
    QCOMPARE(corners, (QVector<QPoint>{{10, 12}, {90, 12}, {90, 48}, {10, 48}}));
    {
        StubRig rig(1, kPortHidDev, mode);
        rig.window->autoButton()->click();
        fill(rig.lastCapture().record, whiteBmp(w, h), w, h, imageview::kFormatBmp);
        rig.result(0, rig.lastCapture().path);
        const QImage image = rig.window->unscaledImage(0);
        QCOMPARE(image.size(), QSize(int(w), int(h)));
        for (const QPoint &corner : corners)
            QCOMPARE(image.pixel(corner), qRgb(0, 0, 255));
        QCOMPARE(image.pixel(50, 30), qRgb(255, 255, 255)); // not filled
        QCOMPARE(image.pixel(50, 12), qRgb(0, 0, 255));     // along the top edge
    }
    {
        // The same window on a raw picture draws nothing.
        StubRig rig(1, kPortHidDev, mode);
        rig.window->autoButton()->click();
        fill(rig.lastCapture().record, QByteArray(int(w * h), '\xff'), w, h, imageview::kFormatRawGrey);
        rig.result(0, rig.lastCapture().path);
        QCOMPARE(rig.window->unscaledImage(0).pixel(corners[0]), qRgb(255, 255, 255));
    }
    {
        StubRig rig(2, kPortSerial, mode);
        rig.window->modeButton()->click();
        _simageInfo *record = rig.lastCapture().record;
        fill(record, whiteBmp(w, h), w, h, imageview::kFormatBmp);
        record->extraFlag = 1;
        const QVector<QPoint> points{{20, 10}, {80, 10}, {80, 50}, {20, 50}};
        for (int i = 0; i < 4; ++i)
            record->points[i] = {uint32_t(points[i].x()), uint32_t(points[i].y())};
        rig.result(0, rig.lastCapture().path);
        const QImage image = rig.window->unscaledImage(0);
        for (const QPoint &p : points)
            QCOMPARE(image.pixel(p), qRgb(0, 255, 0));
        QCOMPARE(image.pixel(50, 10), qRgb(0, 255, 0));
        // The capture window is not drawn during a preview.
        QCOMPARE(image.pixel(corners[0]), qRgb(255, 255, 255));
    }
}

// Deleting the selected thumbnail selects its neighbour; the record of a
// capture still outstanding is kept until the engine's result for it.
void TestImageView::deletingThumbnails()
{
    StubRig rig(1, kPortHidDev);
    for (int i = 0; i < 3; ++i) {
        rig.window->autoButton()->click();
        rig.result(1, rig.lastCapture().path);
    }
    QCOMPARE(rig.window->entryCount(), 3);
    QVERIFY(rig.window->entrySelected(2));
    rig.window->closeButton(2)->click();
    QCOMPARE(rig.window->entryCount(), 2);
    QVERIFY(rig.window->entrySelected(1));
    rig.window->closeButton(0)->click(); // not selected: the selection stays
    QVERIFY(rig.window->entrySelected(0));
    QCOMPARE(rig.kept(), 0);

    // The first entry becomes selected again when the selected first goes.
    rig.window->autoButton()->click();
    const Posted pending = rig.lastCapture();
    QCOMPARE(rig.window->entryCount(), 2);
    rig.window->nameButton(0)->click();
    QVERIFY(rig.window->entrySelected(0));
    rig.window->closeButton(0)->click();
    QVERIFY(rig.window->entrySelected(0));
    QCOMPARE(rig.window->entryId(0), pending.path);

    // Deleting the outstanding capture: the record waits for its result,
    // which the engine may still be writing.
    rig.window->closeButton(0)->click();
    QCOMPARE(rig.window->entryCount(), 0);
    QCOMPARE(rig.kept(), 1);
    fill(pending.record, QByteArray(16, 'x'), 4, 4, imageview::kFormatRawGrey);
    rig.result(0, pending.path);
    QCOMPARE(rig.kept(), 0);
    QVERIFY(!rig.window->isBusy());
}

void TestImageView::closeRefusals()
{
    DialogAnswerer answerer;
    {
        StubRig rig(1, kPortHidDev);
        QSignalSpy closed(rig.window.data(), &yvChildrenWidget_ImageView::signal_viewImageClose);
        rig.window->show();
        rig.window->autoButton()->click();
        QVERIFY(!tryClose(rig, answerer));
        QCOMPARE(answerer.last().title, QString("Do not turn off"));
        QCOMPARE(answerer.last().text, QString("Do not close while fetching images!"));
        QCOMPARE(answerer.last().buttons, QStringList{"Ok"});
        QCOMPARE(closed.count(), 0);
        rig.result(1, rig.lastCapture().path);
        QVERIFY(tryClose(rig, answerer));
        QCOMPARE(closed.count(), 1);
    }
    {
        StubRig rig(2, kPortSerial);
        rig.window->show();
        rig.window->modeButton()->click();
        QVERIFY(!tryClose(rig, answerer));
        QCOMPARE(answerer.last().text, QString("Please exit the preview mode first!"));
        rig.exitPreview();
        QVERIFY(tryClose(rig, answerer));
        QTRY_VERIFY(rig.window.isNull()); // deletes itself
    }
}

// From the stop request the window stays busy until the end of the
// preview; a frame that arrives in between restarts nothing.
void TestImageView::closeRightAfterTheStopRequest()
{
    DialogAnswerer answerer;
    StubRig rig(2, kPortSerial);
    rig.window->show();
    rig.window->modeButton()->click();
    const Posted outstanding = rig.lastCapture();
    rig.window->modeButton()->click();
    rig.window->slot_timeoutHandle(); // the leave timer
    QCOMPARE(rig.last().subMode, 2u);
    QVERIFY(!tryClose(rig, answerer));

    // The frame the engine was receiving arrives late: shown nowhere, no
    // idle request (that would restart the device's preview).
    rig.posted.clear();
    fill(outstanding.record, whiteBmp(8, 8), 8, 8, imageview::kFormatBmp);
    rig.result(0, outstanding.path);
    QCOMPARE(rig.log(), QStringList{});
    QVERIFY(rig.window->isBusy());

    rig.exitPreview();
    QCOMPARE(rig.log(), QStringList{"idle"});
    QVERIFY(tryClose(rig, answerer));
    QTRY_VERIFY(rig.window.isNull());
    QCOMPARE(rig.kept(), 0);
}

// The window gives up on a request the engine never answers, so it can be
// closed; the record stays with the engine's keeper until the engine goes.
void TestImageView::watchdogEndsASilentCapture()
{
    DialogAnswerer answerer;
    LogCapture logs;
    StubRig rig(1, kPortHidDev);
    rig.window->setWatchdogInterval(100);
    rig.window->show();
    rig.window->autoButton()->click();
    QVERIFY(rig.window->isBusy());
    QTRY_VERIFY(!rig.window->isBusy());
    QCOMPARE(rig.window->pictureLabel(0)->text(), QString("Image acquisition failed!"));
    QVERIFY(rig.window->autoButton()->isEnabled());
    QVERIFY(tryClose(rig, answerer));
    QTRY_VERIFY(rig.window.isNull());
    QCOMPARE(rig.kept(), 1);
    // The engine's end releases it (the sanitizer build sees a leak or a
    // double free otherwise).
    rig.engine.reset();

    // A preview whose stop is never confirmed ends the same way.
    StubRig preview(2, kPortSerial);
    preview.window->setWatchdogInterval(100);
    preview.window->modeButton()->click();
    preview.window->modeButton()->click();
    QTRY_VERIFY(!preview.window->isBusy());
    QVERIFY(!preview.window->isPreviewOn());
    QCOMPARE(preview.window->modeButton()->text(), QString("PREVIEW MODE"));
    QVERIFY(preview.window->modeButton()->isEnabled());
}

// Only the loss of the window's own device disables the capture for good.
void TestImageView::portLoss()
{
    DialogAnswerer answerer;
    StubRig rig(2, kPortSerial);
    rig.window->show();
    rig.window->autoButton()->click();
    rig.window->slot_noityPortLoss("{99999999-0000-0000-0000-000000000000}");
    QVERIFY(rig.window->isBusy());
    QVERIFY(!rig.window->isPortLost());
    rig.window->slot_noityPortLoss(kDeviceId);
    QVERIFY(rig.window->isPortLost());
    QVERIFY(!rig.window->isBusy());
    QVERIFY(!rig.window->autoButton()->isEnabled());
    QVERIFY(!rig.window->modeButton()->isEnabled());
    // A late result is shown but enables nothing.
    fill(rig.lastCapture().record, whiteBmp(8, 8), 8, 8, imageview::kFormatBmp);
    rig.result(0, rig.lastCapture().path);
    QVERIFY(!rig.window->unscaledImage(0).isNull());
    QVERIFY(!rig.window->autoButton()->isEnabled());
    QVERIFY(tryClose(rig, answerer));
}

QString TestImageView::saveInto(StubRig &rig, const QString &folder)
{
    DialogAnswerer answerer;
    answerer.answerFile(folder);
    rig.window->saveButton()->click();
    return answerer.last().text; // the folder the dialog started in
}

// Saving never replaces a file; a preview frame with its points adds one
// config.ini line per save, naming the file written.
void TestImageView::savingFiles()
{
    const QString folder = m_dir.filePath("saved");
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    StubRig rig(2, kPortSerial);
    rig.window->modeButton()->click();
    _simageInfo *record = rig.lastCapture().record;
    const QByteArray bmp = whiteBmp(16, 8);
    fill(record, bmp, 16, 8, imageview::kFormatBmp, QByteArray("tag \xe2\x9c\x93", 7));
    record->extraFlag = 7;
    record->headerValue = 8;
    record->extraValue = 9;
    record->textLength = 7;
    for (uint32_t i = 0; i < 5; ++i)
        record->points[i] = {i + 1, i + 100};
    rig.result(0, rig.lastCapture().path);
    const QString name = rig.window->entryName(0);

    // The first start folder is the default one, created for the dialog.
    QCOMPARE(saveInto(rig, folder), yvChildrenWidget_ImageView::defaultSaveFolder());
    QVERIFY(QFileInfo(yvChildrenWidget_ImageView::defaultSaveFolder()).isDir());
    QCOMPARE(saveInto(rig, folder), folder); // remembered
    QCOMPARE(readFile(folder + "/" + name + ".bmp"), bmp);
    QCOMPARE(readFile(folder + "/" + name + "_1.bmp"), bmp);
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 3);

    const QJsonObject ini = runJson({sourceDir() + "/tests/pages/ini_read.py", yvSVC_savePathFile()});
    QCOMPARE(ini["ImageView"].toObject()["LastSavePath"].toString(), folder);

    // Each line parsed back field by field.
    const QList<QByteArray> lines = readFile(folder + "/config.ini").split('\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[2].isEmpty());
    const QJsonObject parsed = runJson({sourceDir() + "/tests/pages/config_line.py", folder + "/config.ini"});
    const QJsonArray entries = parsed["lines"].toArray();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0].toObject()["name"].toString(), name);
    QCOMPARE(entries[1].toObject()["name"].toString(), name + "_1");
    const QJsonObject first = entries[0].toObject();
    QCOMPARE(first["size"].toArray(), (QJsonArray{16, 8}));
    // The text is Latin-1: the check mark cannot be written and becomes "?".
    QCOMPARE(first["text"].toString(), QString("tag ?"));
    QCOMPARE(first["header"].toArray(), (QJsonArray{7, 8, 9, 7}));
    QCOMPARE(first["points"].toArray(),
             (QJsonArray{QJsonArray{1, 100}, QJsonArray{2, 101}, QJsonArray{3, 102}, QJsonArray{4, 103},
                         QJsonArray{5, 104}}));
}

void TestImageView::cancelledAndUnwritable()
{
    const QString stored = m_dir.filePath("stored");
    QVERIFY(QDir().mkpath(stored));
    QVERIFY(yvSVC_writeSavePath(SavePathKey::ImageSave, stored));
    StubRig rig(1, kPortHidDev);
    rig.window->autoButton()->click();
    fill(rig.lastCapture().record, QByteArray(12, '\x80'), 4, 3, imageview::kFormatRawGrey);
    rig.result(0, rig.lastCapture().path);
    const QString name = rig.window->entryName(0);

    // Cancelled: the default folder, the stored key kept.
    QCOMPARE(saveInto(rig, QString()), stored);
    QVERIFY(QFile::exists(yvChildrenWidget_ImageView::defaultSaveFolder() + "/" + name + ".raw"));
    QCOMPARE(yvSVC_readSavePath(SavePathKey::ImageSave), stored);
    QVERIFY(!QFile::exists(yvChildrenWidget_ImageView::defaultSaveFolder() + "/config.ini"));

    // A folder nobody may write into (not even root): a box with the path.
    const QString locked = "/proc";
    DialogAnswerer answerer;
    answerer.answerFile(locked);
    answerer.answerMessage("Ok");
    rig.window->saveButton()->click();
    QCOMPARE(answerer.count(), 2);
    QCOMPARE(answerer.last().title, QString("Save failed"));
    QVERIFY2(answerer.last().text.contains(locked + "/" + name + ".raw"), qPrintable(answerer.last().text));
    QVERIFY(!QFile::exists(locked + "/" + name + ".raw"));
}

// Mode 5 end to end: the QR Code of a product-type-1 scanner on the fake
// hidapi library, shown and saved as a BMP file with the ".raw" extension.
void TestImageView::qrCaptureEndToEnd()
{
    QVERIFY2(m_sim.isRunning() || m_sim.start(), qPrintable(m_sim.error()));
    const int width = 201, height = 150; // rows not a multiple of 4
    const QString text = "Tolvane image window";
    const QString framePath = m_dir.filePath("qr.raw");
    const QByteArray frame = imagetest::qrFrame(text, width, height, framePath);
    QCOMPARE(frame.size(), width * height);
    pagetest::Device device = pagetest::openDevice(
        m_sim, "cam", "dev", "text",
        {{"camera", QJsonObject{{"frame", framePath}, {"width", width}, {"height", height}, {"compression", "zlib"}}}});
    QVERIFY(device.engine);

    QPointer<yvChildrenWidget_ImageView> window = showWindowOn(device);
    window->autoButton()->click();
    QTRY_VERIFY(!window->isBusy());
    QCOMPARE(m_sim.received("cam"), QByteArray("IMGCAT03"));
    QCOMPARE(window->entryCount(), 1);
    QVERIFY(window->entryName(0).startsWith("A_"));
    QVERIFY(window->entrySelected(0));
    QCOMPARE(window->unscaledImage(0).size(), QSize(width, height));
    QVERIFY(!window->pictureLabel(0)->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(window->autoButton()->isEnabled());
    // Back to idle after the result.
    QTRY_COMPARE(device.engine->runMode(), uint32_t(eRunMode_Terminal));

    const QString folder = m_dir.filePath("qr");
    QVERIFY(QDir().mkpath(folder));
    DialogAnswerer answerer;
    answerer.answerFile(folder);
    window->saveButton()->click();
    const QString saved = folder + "/" + window->entryName(0) + ".raw";
    QVERIFY(QFile::exists(saved));
    const QJsonObject bmp = runJson({sourceDir() + "/tests/pages/bmp_check.py", saved, framePath});
    QCOMPARE(bmp["magic"].toString(), QString("BM"));
    QCOMPARE(bmp["file_size"].toInt(), bmp["real_size"].toInt());
    QCOMPARE(bmp["real_size"].toInt(), 1078 + (width + 3) / 4 * 4 * height);
    QCOMPARE(bmp["width"].toInt(), width);
    QCOMPARE(bmp["height"].toInt(), height);
    QCOMPARE(bmp["bits"].toInt(), 8);
    QCOMPARE(bmp["colours"].toInt(), 256);
    QVERIFY(bmp["grey_palette"].toBool());
    QVERIFY(bmp["rows_equal"].toBool());
    const QString asBmp = m_dir.filePath("qr-copy.bmp");
    QFile::remove(asBmp);
    QVERIFY(QFile::copy(saved, asBmp));
    QCOMPARE(imagetest::zbar(asBmp), text);

    QVERIFY(window->close());
    QTRY_VERIFY(window.isNull());
}

// A camera that never answers: the engine's own 2 s wait ends the capture
// and frees the record of a thumbnail deleted meanwhile. A window that gives
// up on a capture (its limit shortened here) tells the engine to let go:
// the engine answers at once, and the record is freed by then, whether the
// window closed before the answer came or after.
void TestImageView::silentCameraEndToEnd()
{
    QVERIFY2(m_sim.isRunning() || m_sim.start(), qPrintable(m_sim.error()));
    pagetest::Device device = pagetest::openDevice(m_sim, "silent", "dev", "text");
    QVERIFY(device.engine);
    QPointer<yvChildrenWidget_ImageView> window = showWindowOn(device);
    window->autoButton()->click();
    window->closeButton(0)->click();
    auto *keeper = device.engine->findChild<yvImageRecordKeeper *>();
    QVERIFY(keeper);
    QCOMPARE(keeper->count(), 1);
    QTRY_COMPARE(keeper->count(), 0);
    QVERIFY(!window->isBusy());

    window->setWatchdogInterval(200);
    window->autoButton()->click();
    QTRY_VERIFY(!window->isBusy());
    QCOMPARE(window->pictureLabel(0)->text(), QString("Image acquisition failed!"));
    QVERIFY(window->close());
    QTRY_VERIFY(window.isNull());
    QTRY_COMPARE(keeper->count(), 0);
    QCOMPARE(device.engine->runMode(), uint32_t(eRunMode_Terminal));
    QCOMPARE(m_sim.received("silent"), QByteArray("IMGCAT03IMGCAT03"));
}

QTEST_MAIN(TestImageView)
#include "test_imageview.moc"
