// Closing a HID transport while one of its report writes hangs inside hidapi
// (a device that stops taking output reports keeps hid_write waiting for
// seconds). The close stays bounded, and the device is released only once no
// call is inside it any more: closing it under a running hid_write would
// free what that call is still using. The stand-in hidapi library
// (hanghid/) makes writes hang on request and counts every call that
// reaches a device after hid_close.
#include "device/commu_types.h"
#include "device/yvcommuclass.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QtTest>

#include <dlfcn.h>
#include <thread>

namespace {

template <typename F> F library(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

} // namespace

class TestHidClose : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void closeDuringHangingWrite();
};

void TestHidClose::initTestCase()
{
    // Never touch real devices: the stand-in library must be the one loaded.
    QVERIFY2(library<int (*)()>("hanghid_misuse"), "LD_LIBRARY_PATH does not lead to the stand-in hidapi");
}

void TestHidClose::closeDuringHangingWrite()
{
    auto setHang = library<void (*)(int)>("hanghid_set_write_hang_ms");
    auto misuse = library<int (*)()>("hanghid_misuse");
    auto closed = library<int (*)()>("hanghid_closed");
    auto writing = library<int (*)()>("hanghid_writing");

    _commuPortInfo port;
    QVERIFY(commuSetHidPort(port, kPortHidDev, "/dev/hanghid0"));
    yvCommuClass t(port);
    QCOMPARE(t.yvCommuClass_Open(), 1);

    // Far longer than the 3 s that close waits for calls inside the device,
    // so that a busy machine's close still ends before the write does.
    setHang(7000);
    const QByteArray data(10, 'a');
    int written = -2;
    std::thread writer([&] {
        written = t.write(reinterpret_cast<const uint8_t *>(data.constData()), uint32_t(data.size()));
    });
    QTRY_VERIFY(writing() > 0);

    QElapsedTimer timer;
    timer.start();
    t.close();
    QVERIFY(t.wait(5000));
    QVERIFY2(timer.elapsed() < 5500, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(closed(), 0); // still in use by the hanging write

    testsupport::joinWithin(writer, "the writing thread");
    setHang(0);
    QCOMPARE(written, data.size());
    QCOMPARE(misuse(), 0);
    QCOMPARE(closed(), 1); // released by the write once it returned
}

QTEST_GUILESS_MAIN(TestHidClose)
#include "test_hid_close.moc"
