// Run under Xvfb (a real X server and its fonts): the image window's fixed
// size follows the zoom, and the thumbnails of five captures stand in as
// many columns as (W - 10) / (cw + ch + 5) allows, row by row.
#include "pagetest.h"

#include "device/protocol_kind.h"
#include "pages/image_view_rules.h"
#include "pages/yvchildrenwidget_imageview.h"

#include <QPushButton>
#include <QSet>
#include <QtTest>

#include <memory>

// Feeds an image window five capture results by hand and checks where the cells land. The window
// is sized by the zoom first, because the column count is worked out from its width afterwards.
// Each button click makes the window request an image, the observer keeps that request's path, and
// the same path goes back as the engine's result.
class TestImageViewXvfb : public QObject
{
    Q_OBJECT
private slots:
    void sizeAndGrid_data();
    void sizeAndGrid();
};

void TestImageViewXvfb::sizeAndGrid_data()
{
    QTest::addColumn<float>("zoom");
    QTest::newRow("zoom 1") << 1.0f;
    QTest::newRow("zoom 1.25") << 1.25f;
}

void TestImageViewXvfb::sizeAndGrid()
{
    QFETCH(float, zoom);
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    yvSVC_protocolParser engine(enginetest::hidPort(kPortHidDev, "/dev/hidraw9998"));
    _sdevicePortInfo device;
    device.portInfo = engine.portInfo();
    device.productType = kProtocolText;
    device.parser = &engine;
    auto *window = new yvChildrenWidget_ImageView(device, {});
    QList<QString> paths;
    window->setRequestObserver([&](uint32_t, const RunModeRequest &r) {
        if (r.imageInfo)
            paths.append(r.imagePath);
    });
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->slot_updateEvent(1, 96.0f);
    window->slot_updateEvent(3, zoom);
    const QSize expected(int(800 * zoom), int(700 * zoom));
    QVERIFY(pagetest::waitFor([&] { return window->size() == expected; }));
    QCOMPARE(window->minimumSize(), expected);
    QCOMPARE(window->maximumSize(), expected);

    for (int i = 0; i < 5; ++i) {
        window->autoButton()->click();
        // last() needs a non-empty list, so the observer must have recorded the request before
        // click() returns.
        emit engine.signal_noityImageResult(1, paths.last());
    }
    QCOMPARE(window->entryCount(), 5);
    const int cw = window->nameButton(0)->width(), ch = window->nameButton(0)->height();
    const int columns = imageview::gridColumns(window->width(), cw, ch);
    // With 2 to 4 columns, five cells need a second row and a row holds several cells, so both
    // branches of the loop below run.
    QVERIFY2(columns > 1 && columns < 5, qPrintable(QString::number(columns)));
    QVERIFY(pagetest::waitFor([&] { return window->entryCell(4)->isVisible(); }));
    QCoreApplication::processEvents();
    // Cells in row-major order: same top within a row, left to right.
    for (int i = 0; i < 5; ++i) {
        const QRect cell = window->entryCell(i)->geometry();
        const QRect first = window->entryCell(i / columns * columns)->geometry();
        QCOMPARE(cell.top(), first.top());
        QCOMPARE(cell.size(), QSize(cw + ch, ch));
        // With 3 columns, cells 1, 2 and 4 must start right of their predecessor, cell 3 must
        // start below cell 2, and cell 0 has no predecessor.
        if (i % columns)
            QVERIFY(cell.left() > window->entryCell(i - 1)->geometry().right());
        else if (i)
            QVERIFY(cell.top() > window->entryCell(i - 1)->geometry().bottom());
    }
    delete window;
}

QTEST_MAIN(TestImageViewXvfb)
#include "test_imageview_xvfb.moc"
