// The HID layer used from several threads at once, as the HID monitor and
// the finders it starts do: opens that fail (a node that went away, or one
// the user may not open) on many threads at the same time. hidapi keeps the
// text of the last such failure in one process-wide string that every open
// replaces, so unguarded calls free it twice. Runs against the system's
// hidapi (the fake library is not loaded here) with paths that do not
// exist, so no real device is touched.
#include "platform/hid.h"
#include "scannersim.h"
#include "testsupport.h"

#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

class TestHidThreads : public QObject
{
    Q_OBJECT
private slots:
    void concurrentFailedOpens();
};

void TestHidThreads::concurrentFailedOpens()
{
    if (testsupport::ScannerSim::fakeHidLoaded())
        QSKIP("needs the system's hidapi, not the fake library");
    constexpr int kThreads = 6;
    constexpr int kOpens = 5000;
    std::atomic<int> opened{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &opened] {
            const QByteArray path = "/dev/tolvane-no-such-hidraw" + QByteArray::number(t);
            for (int i = 0; i < kOpens; ++i) {
                platform::HidDevice device;
                if (device.open(path))
                    ++opened;
            }
        });
    }
    for (std::thread &thread : threads)
        testsupport::joinWithin(thread, "a thread that opens missing HID devices");
    QCOMPARE(opened.load(), 0);
}

QTEST_GUILESS_MAIN(TestHidThreads)
#include "test_hid_threads.moc"
