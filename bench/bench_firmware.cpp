// Speed of the firmware cipher. Deciphers 64 MiB of AES-128-CBC in memory
// with QAESEncryption::decipherData and, on the same bytes in the same run,
// with "openssl enc -d -aes-128-cbc -nopad" with AES-NI switched off (its
// portable code, as on a machine without the instructions); best of 3 each,
// and the ratio of our throughput to openssl's. openssl's time is that of
// the whole process (start, reading the file from the page cache, writing to
// /dev/null). Then the time of yvSVC_firmware_decryption for a container of
// a 16 MiB image (read, check, decipher, write), which the firmware window
// spends on its GUI thread.
#include "device/firmware_container.h"
#include "device/qaesencryption.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRuns = 3;
constexpr int kCipherBytes = 64 << 20;
constexpr int kImageBytes = 16 << 20;

QByteArray randomBytes(int n, quint32 seed)
{
    QRandomGenerator rng(seed);
    QByteArray a(n, Qt::Uninitialized);
    auto *words = reinterpret_cast<quint32 *>(a.data());
    for (int i = 0; i < n / 4; ++i)
        words[i] = rng.generate();
    return a;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Wall time of one openssl run in seconds, or a negative value on failure.
double runOpenssl(const QStringList &args, const QString &ia32cap)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!ia32cap.isEmpty())
        env.insert("OPENSSL_ia32cap", ia32cap);
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start("openssl", args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    return double(t.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QByteArray key = randomBytes(16, 1), iv = randomBytes(16, 2);
    const QByteArray plain = randomBytes(kCipherBytes, 3);
    QAESEncryption aes(QAESEncryption::AES_128, QAESEncryption::CBC, QAESEncryption::NONE);
    const QByteArray cipher = aes.cipherData(plain, key, iv);
    const QString cipherFile = dir.path() + "/cipher";
    if (cipher.size() != kCipherBytes || !writeFile(cipherFile, cipher)) {
        std::fprintf(stderr, "cannot prepare the ciphertext\n");
        return 1;
    }

    double ours = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        const QByteArray back = aes.decipherData(cipher, key, iv);
        ours = std::min(ours, double(t.nsecsElapsed()) / 1e9);
        if (back != plain) {
            std::fprintf(stderr, "decipherData gave other bytes\n");
            return 1;
        }
    }

    const QString noAesNi = "~0x200000200000000";
    const QStringList common{
        "enc", "-d",       "-aes-128-cbc", "-nopad", "-K", QString(key.toHex()), "-iv", QString(iv.toHex()),
        "-in", cipherFile, "-out"};
    // One checked run: openssl must produce the same plain bytes.
    if (runOpenssl(common + QStringList{dir.path() + "/plain"}, noAesNi) < 0) {
        std::fprintf(stderr, "openssl enc failed\n");
        return 1;
    }
    QFile check(dir.path() + "/plain");
    if (!check.open(QIODevice::ReadOnly) || check.readAll() != plain) {
        std::fprintf(stderr, "openssl gave other bytes\n");
        return 1;
    }
    check.remove();
    double openssl = 1e9, opensslAesNi = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        openssl = std::min(openssl, runOpenssl(common + QStringList{"/dev/null"}, noAesNi));
        opensslAesNi = std::min(opensslAesNi, runOpenssl(common + QStringList{"/dev/null"}, QString()));
    }

    const double mb = double(kCipherBytes) / 1e6;
    std::printf("AES-128-CBC decipher, %d MiB in memory, best of %d\n", kCipherBytes >> 20, kRuns);
    std::printf("  QAESEncryption::decipherData         %8.1f ms  %7.1f MB/s\n", ours * 1e3, mb / ours);
    std::printf("  openssl enc -d, AES-NI off (process) %8.1f ms  %7.1f MB/s\n", openssl * 1e3, mb / openssl);
    std::printf("  openssl enc -d, AES-NI on  (process) %8.1f ms  %7.1f MB/s  (for information)\n",
                opensslAesNi * 1e3, mb / opensslAesNi);
    std::printf("  ratio ours / openssl (AES-NI off)    %8.2f  (target >= 0.35)\n", openssl / ours);

    // The 16 MiB container.
    const QByteArray image = randomBytes(kImageBytes, 4);
    const QByteArray container = yvFirmware_makeContainer(image, "P_V1.bin", "bench_firmware");
    const QString containerFile = dir.path() + "/firmware.bin";
    if (container.isEmpty() || !writeFile(containerFile, container)) {
        std::fprintf(stderr, "cannot prepare the container\n");
        return 1;
    }
    double decryption = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        const QString name = yvSVC_firmware_decryption(containerFile, dir.path());
        decryption = std::min(decryption, double(t.nsecsElapsed()) / 1e9);
        if (name.isEmpty()) {
            std::fprintf(stderr, "yvSVC_firmware_decryption failed\n");
            return 1;
        }
    }
    std::printf("yvSVC_firmware_decryption, %d MiB image (%d-byte container), best of %d: %.1f ms\n",
                kImageBytes >> 20, container.size(), kRuns, decryption * 1e3);
    return 0;
}
