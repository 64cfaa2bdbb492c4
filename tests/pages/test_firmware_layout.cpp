// The firmware window on a real X server (run under xvfb-run): its minimum
// size at zoom 1 and 1.5, and no text of a label or button cut off when the
// window is shown at that size.
#include "pages/yvchildrenwidget_firmewareupdate.h"
#include "testsupport.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// Builds the firmware window from a single dongle record, sends it a zoom through its update slot,
// and measures it on screen. The expected minimum size is worked out again from the load button's
// font, so it follows the fonts of the machine. The window is then shrunk to that minimum, and
// each visible text is measured against the space its widget got.
class TestFirmwareLayout : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void minimumSizeAndNoClipping_data();
    void minimumSizeAndNoClipping();
};

void TestFirmwareLayout::initTestCase()
{
    // A skip raised in initTestCase skips the whole class, so neither zoom row runs on another
    // platform plugin.
    if (QGuiApplication::platformName() != "xcb")
        QSKIP("needs an X server (xvfb-run)");
}

void TestFirmwareLayout::minimumSizeAndNoClipping_data()
{
    QTest::addColumn<double>("zoom");
    QTest::newRow("zoom 1") << 1.0;
    QTest::newRow("zoom 1.5") << 1.5;
}

void TestFirmwareLayout::minimumSizeAndNoClipping()
{
    QFETCH(double, zoom);
    testsupport::TempAppFolder app;
    _sdevicePortInfo device;
    device.id = "d";
    device.productType = 4;
    device.VID = 0x0461;
    device.PID = 0x1A;
    // Port type 4 with own type 2 adds the "DONGLE" suffix to the name, which gives a long value
    // text to fit.
    device.deviceInfo = {{"productName", "Heron H50 Wireless Dongle"}, {"productType", "2"}};
    commuSetHidPort(device.portInfo, kPortHidDev, "/dev/hidraw7");
    auto *w = new yvChildrenWidget_FirmewareUpdate(QVector<_sdevicePortInfo>{device});
    w->slot_updateEvent(1, 96.0f);
    w->slot_updateEvent(3, float(zoom));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));

    // The widest left-hand text and the line height in the zoomed font.
    const QFontMetrics metrics(w->loadButton()->font());
    int widest = 0;
    for (const QString &text : {QString("LOAD FIRMWARE FILE"), QString("Port Select"), QString("Device Name"),
                                QString("PID"), QString("VID")})
        widest = std::max(widest, metrics.horizontalAdvance(text));
    const int h = metrics.height();
    // The 700 limit is tested before scaling, and the 50 is added unscaled. A widest text of 120
    // gives 280, so the width is 750 at zoom 1 and 1125 at 1.5.
    const int width = 2 * (widest + 20) <= 700 ? int(750 * zoom) : int(2 * (widest + 20) * zoom) + 50;
    QCOMPARE(w->minimumSize(), QSize(width, int(9 * h + 270 + 50 * zoom)));

    w->resize(w->minimumSize());
    // The X server applies a resize asynchronously, so the size is polled, not read once.
    QTRY_COMPARE(w->size(), w->minimumSize());
    QCoreApplication::processEvents();
    for (QLabel *label : w->findChildren<QLabel *>()) {
        if (label->text().isEmpty() || !label->isVisible())
            continue;
        // QFontMetrics::size counts line breaks, so a label of several lines needs its full height
        // here.
        const QSize need = label->fontMetrics().size(0, label->text());
        QVERIFY2(label->contentsRect().width() >= need.width() && label->contentsRect().height() >= need.height(),
                 qPrintable(label->text()));
    }
    for (QPushButton *button : w->findChildren<QPushButton *>()) {
        const int need = button->fontMetrics().horizontalAdvance(button->text());
        QVERIFY2(button->width() >= need + 8, qPrintable(button->text()));
        QVERIFY2(button->height() >= button->fontMetrics().height(), qPrintable(button->text()));
    }
    const QLineEdit *path = w->pathBox();
    QVERIFY(path->width() >= path->fontMetrics().horizontalAdvance(path->text()));
    // The window deletes itself once closed, so w must not be used after this.
    QVERIFY(w->close());
}

QTEST_MAIN(TestFirmwareLayout)
#include "test_firmware_layout.moc"
