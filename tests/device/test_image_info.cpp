// The image record crosses threads in queued signals: it must copy by value
// through the meta-type system with its blocks still owned by the window.
#include "device/image_info.h"

#include <QVariant>
#include <QtTest>

#include <type_traits>

static_assert(std::is_trivially_copyable<_simageInfo>::value, "copied whole between threads");

class TestImageInfo : public QObject
{
    Q_OBJECT
private slots:
    void copiesThroughVariant();
};

void TestImageInfo::copiesThroughVariant()
{
    qRegisterMetaType<_simageInfo>("_simageInfo");
    QVERIFY(QMetaType::type("_simageInfo") != QMetaType::UnknownType);
    _simageInfo info{};
    QCOMPARE(info.data, nullptr);
    QCOMPARE(info.extra, nullptr);
    static uint8_t pixels[4] = {1, 2, 3, 4};
    info.data = pixels;
    info.size = 4;
    info.width = 2;
    info.height = 2;
    info.format = 0;
    info.transferKind = 1;
    info.points[4] = {640, 480};
    const _simageInfo copy = QVariant::fromValue(info).value<_simageInfo>();
    QCOMPARE(copy.data, pixels); // the same block, not a copy of it
    QCOMPARE(copy.size, 4u);
    QCOMPARE(copy.transferKind, uint8_t(1));
    QCOMPARE(copy.points[4].x, 640u);
    QCOMPARE(copy.points[4].y, 480u);
}

QTEST_GUILESS_MAIN(TestImageInfo)
#include "test_image_info.moc"
