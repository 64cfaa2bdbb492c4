// Closing Brantel's terminal engine while its write hangs inside hidapi (a
// device that stops taking output reports): the close stays bounded, never
// terminates a thread, and no call reaches the device after it is closed.
// Runs against the stand-in hidapi library of the device tests
// (tests/device/hanghid), whose writes hang on request.
#include "device/commu_types.h"
#include "tools/brantel/terminalengine.h"

#include <QElapsedTimer>
#include <QtTest>

#include <dlfcn.h>

namespace {
template <typename F> F library(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}
} // namespace

class TestBrantelEngineHang : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void closeWhileAWriteHangs();
};

void TestBrantelEngineHang::initTestCase()
{
    QVERIFY2(library<int (*)()>("hanghid_misuse"), "LD_LIBRARY_PATH does not lead to the stand-in hidapi");
}

void TestBrantelEngineHang::closeWhileAWriteHangs()
{
    auto setHang = library<void (*)(int)>("hanghid_set_write_hang_ms");
    auto misuse = library<int (*)()>("hanghid_misuse");
    auto writing = library<int (*)()>("hanghid_writing");
    auto busy = library<int (*)()>("hanghid_busy");
    // Longer than the engine's first wait, shorter than the transport's own
    // bound for a call in progress.
    const int hang = int(brantel::yvSVC_protocolParser::kStopWaitMs) + 500;
    setHang(hang);
    _commuPortInfo port;
    QVERIFY(commuSetHidPort(port, kPortHidDev, "/dev/hidraw-stuck"));
    brantel::yvSVC_protocolParser engine(port);
    QCOMPARE(engine.yvSVC_openDevice(), 1);
    engine.sendData("stuck");
    QTRY_COMPARE(writing(), 1);
    QElapsedTimer timer;
    timer.start();
    engine.closeDevice();
    const qint64 elapsed = timer.elapsed();
    QVERIFY(!engine.isOpen());
    QVERIFY(!engine.isRunning());
    QVERIFY2(elapsed < hang + 1500, qPrintable(QString::number(elapsed)));
    QCOMPARE(busy(), 0);
    QCOMPARE(misuse(), 0);
    setHang(0);
}

QTEST_GUILESS_MAIN(TestBrantelEngineHang)
#include "test_brantel_engine_hang.moc"
