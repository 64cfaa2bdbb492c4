// The encrypted firmware container: our files read by an independent Python
// builder and reader (tests/device/crypto_oracle.py) and by openssl enc,
// Python's files read by us, and every refusal with its log line.
#include "core/paths.h"
#include "device/checksum.h"
#include "device/firmware_container.h"
#include "testsupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <sys/resource.h>

namespace {

using testsupport::readFile;
using testsupport::writeFile;

// The script is addressed through the source folder, so the tests find it whatever directory they
// are started from.
QString oracle()
{
    return testsupport::sourceDir() + "/tests/device/crypto_oracle.py";
}

// True only when the script ends with exit status 0, so a failure inside Python fails the QVERIFY
// around the call. When out is given, it receives what the script printed;
// oursReadByPythonAndOpenssl reads the key and IV that way.
bool python(const QStringList &args, QByteArray *out = nullptr)
{
    return testsupport::runProgram("/usr/bin/python3", QStringList{oracle()} + args, out) == 0;
}

// The same size and seed give the same bytes in every run, so a failing case can be repeated.
// bounded(256) yields 0 to 255, which covers every byte value, and the loop fills the whole
// uninitialized array.
QByteArray randomImage(int size, quint32 seed)
{
    QRandomGenerator rng(seed);
    QByteArray a(size, Qt::Uninitialized);
    for (char &c : a)
        c = char(rng.bounded(256));
    return a;
}

// The trailer is the last kFirmwareTrailerSize bytes, after the ciphertext. The container must be
// at least that long, or the pointer would lie before the buffer; nothing here checks it, so
// callers pass containers that were just written successfully.
FirmwareTrailer trailerOf(const QByteArray &container)
{
    return yvFirmware_readTrailer(reinterpret_cast<const uint8_t *>(container.constData()) +
                                  container.size() - kFirmwareTrailerSize);
}

// Lines logged at level 2.
QStringList warnings(const testsupport::LogCapture &log)
{
    // The cases compare the size of this list with 1 as well as its text, so a refusal that logged
    // a second warning would fail them too.
    return log.lines().filter(QStringLiteral("[WARNING]"));
}

// Writes the value with its lowest byte first, as the trailer stores its numbers: 992 is 0x3E0 and
// becomes E0 03 00 00. The four bytes from at must already exist, since the array is not meant to
// grow here.
void store32(QByteArray &bytes, int at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (8 * i));
}

// A file of the given size that holds no data (a hole).
bool sparseFile(const QString &path, qint64 size)
{
    // Truncating first and then resizing leaves a file of the full length with nothing written to
    // it. It reads back as zero bytes, which sizeLimits relies on when it checks the decrypted
    // image.
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.resize(size);
}

} // namespace

// All cases share one temporary folder but keep their containers in subfolders of their own or in
// the program's temporary folder. The output names temp_e_firmware.bin and temp_d_firmware.bin are
// fixed, so two cases in one folder would overwrite each other's results.
class TestFirmwareContainer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void oursReadByPythonAndOpenssl_data();
    void oursReadByPythonAndOpenssl();
    void pythonContainersDecrypt();
    void refusals_data();
    void refusals();
    void sizeLimits();
    void randomMaterial();
    void labels_data();
    void labels();
    void plantedLinksAreReplaced();
    void failedWriteKeepsThePreviousFile();

private:
    QTemporaryDir m_dir;
    // Only joins the names. A subfolder has to be made with mkpath before a file is written into
    // it.
    QString path(const QString &name) const { return m_dir.path() + "/" + name; }
};

// The containers the refusals start from: one made by Python, and one whose
// padding Python spoiled before enciphering (all CRCs right).
void TestFirmwareContainer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QDir().mkpath(path("neg"));
    // An image of 1000 bytes is padded to 1008, the next multiple of 16, so each container has
    // 1008 + 92 = 1100 bytes. The offsets and numbers in refusals depend on this size. If a check
    // fails here, QtTest runs none of the cases.
    QVERIFY(writeFile(path("neg/image"), randomImage(1000, 5)));
    QVERIFY(python({"build", path("neg/image"), path("neg/good")}));
    QVERIFY(python({"build", path("neg/image"), path("neg/badPadding"), "--bad-padding"}));
}

// The padding is PKCS7: it adds 1 to 16 bytes, so the ciphertext has (size / 16 + 1) * 16 bytes.
// An image of 100 bytes gives 112, while one that already fills its blocks gets a whole block
// more: 0 gives 16 and 16 gives 32.
void TestFirmwareContainer::oursReadByPythonAndOpenssl_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("cipherSize");
    QTest::newRow("empty") << 0 << 16;
    QTest::newRow("1") << 1 << 16;
    QTest::newRow("16") << 16 << 32;
    QTest::newRow("100") << 100 << 112;
    QTest::newRow("65537") << 65537 << 65552;
}

// Takes one image through encryption, check and decryption by our code, then has Python and
// openssl decipher the same container. An error made alike in our encryption and decryption would
// cancel out in the round trip, and only the outside readers would show it.
void TestFirmwareContainer::oursReadByPythonAndOpenssl()
{
    QFETCH(int, size);
    QFETCH(int, cipherSize);
    const QByteArray image = randomImage(size, quint32(size) + 1);
    QDir().mkpath(path("enc"));
    QVERIFY(writeFile(path("enc/P_V12.bin"), image));
    // Captures from before the encryption, so the check for no warnings further down covers
    // encryption, check and decryption together.
    testsupport::LogCapture log;
    QCOMPARE(yvSVC_firmware_encryption(path("enc/P_V12.bin"), path("enc")), QString("temp_e_firmware.bin"));
    const QString container = path("enc/temp_e_firmware.bin");
    const QByteArray bytes = readFile(container);
    QCOMPARE(bytes.size(), cipherSize + kFirmwareTrailerSize);
    const FirmwareTrailer t = trailerOf(bytes);
    QCOMPARE(t.cipherSize, uint32_t(cipherSize));
    QCOMPARE(t.plainSize, uint32_t(size));

    FirmwareTrailer checked;
    // The check also hands back the trailer it read. Comparing randomA shows that the record was
    // filled from this container and not merely accepted.
    QVERIFY(yvSVC_firmware_check(container, checked));
    QVERIFY(std::memcmp(checked.randomA, t.randomA, 16) == 0);
    QCOMPARE(yvSVC_firmware_decryption(container, path("enc")), QString("temp_d_firmware.bin"));
    QCOMPARE(readFile(path("enc/temp_d_firmware.bin")), image);
    QVERIFY2(warnings(log).isEmpty(), qPrintable(log.lines().join("|")));

    // Python reads it.
    QByteArray keyLine;
    // The script prints the key and the IV in hex, separated by a space, while it writes the plain
    // image to the given file.
    QVERIFY(python({"decrypt", container, path("enc/python_plain")}, &keyLine));
    QCOMPARE(readFile(path("enc/python_plain")), image);

    // openssl deciphers the ciphertext with the key and IV Python derives.
    const QList<QByteArray> kv = keyLine.trimmed().split(' ');
    QCOMPARE(kv.size(), 2);
    // The IV is randomA itself, stored openly in the trailer; only the key has to be derived.
    QCOMPARE(kv.at(1), QByteArray(reinterpret_cast<const char *>(t.randomA), 16).toHex());
    // The ciphertext starts at the first byte of the container, so cutting the file at cipherSize
    // removes the trailer, which openssl would otherwise take for more blocks.
    QVERIFY(writeFile(path("enc/cipher"), bytes.left(cipherSize)));
    QByteArray plain;
    // openssl enc -d removes the PKCS7 padding itself, so its output can be compared with the
    // image directly, and a wrong key would normally show as a padding error and a non-zero exit
    // status.
    QCOMPARE(testsupport::runProgram("openssl",
                                     {"enc", "-d", "-aes-128-cbc", "-K", QString(kv.at(0)), "-iv",
                                      QString(kv.at(1)), "-in", path("enc/cipher")},
                                     &plain),
             0);
    QCOMPARE(plain, image);
}

// The opposite direction: containers built by Python must pass our check and decrypt to the same
// image. The sizes lie around the block boundary (15, 16, 17), at both ends of it (0 and 4096) and
// well beyond it with a partial last block (100003).
void TestFirmwareContainer::pythonContainersDecrypt()
{
    QDir().mkpath(path("py"));
    const QList<int> sizes{0, 15, 16, 17, 4096, 100003};
    // The label is given in hex: 41 42 43 is ABC. One run of the script builds all containers from
    // the image and container pairs appended below.
    QStringList args{"build", "--label", "414243"};
    for (int size : sizes) {
        QVERIFY(writeFile(path("py/image%1").arg(size), randomImage(size, quint32(size) * 3 + 7)));
        args << path("py/image%1").arg(size) << path("py/container%1").arg(size);
    }
    QVERIFY(python(args));
    for (int size : sizes) {
        const QString container = path("py/container%1").arg(size);
        testsupport::LogCapture log;
        FirmwareTrailer t;
        QVERIFY(yvSVC_firmware_check(container, t));
        QCOMPARE(t.magic, kFirmwareMagic);
        QCOMPARE(t.formatMark, 1u);
        // Four bytes are compared although the label has three, so the zero that follows it in the
        // field is checked as well.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(t.firmwareLabel), 4), QByteArray("ABC\0", 4));
        // Each pass writes the same output name, so from the second size on an existing image has
        // to be replaced, also by one of a different length.
        QCOMPARE(yvSVC_firmware_decryption(container, path("py")), QString("temp_d_firmware.bin"));
        QCOMPARE(readFile(path("py/temp_d_firmware.bin")), readFile(path("py/image%1").arg(size)));
        QVERIFY(warnings(log).isEmpty());
    }
}

// The column checkPasses tells the two stages apart. The check covers the file size, the magic,
// the stored ciphertext size and the ciphertext's CRC. Faults in the plain size, the plain CRC,
// the padding or the block length show only on decryption, so those rows pass the check and are
// refused later.
void TestFirmwareContainer::refusals_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("checkPasses");
    QTest::addColumn<QString>("line");
    QTest::newRow("magic") << "magic" << false << "firmware magic is error!";
    QTest::newRow("one byte appended") << "append" << false << "firmware magic is error!";
    QTest::newRow("cipherSize") << "cipherSize" << false << "firmware encry size error!";
    QTest::newRow("cipherCrc") << "cipherCrc" << false << "firmware encry data crc check error!";
    QTest::newRow("ciphertext byte") << "cipherByte" << false << "firmware encry data crc check error!";
    QTest::newRow("plainSize") << "plainSize" << true << "firmware size error!";
    QTest::newRow("plainCrc") << "plainCrc" << true << "firmware data crc check error!";
    QTest::newRow("bad padding under right CRCs") << "badPadding" << true << "firmware size error!";
    QTest::newRow("ciphertext not whole blocks") << "shortBlock" << true << "firmware decrypt failed!";
    QTest::newRow("trailer alone (92 bytes)") << "trailerOnly" << true << "firmware decrypt failed!";
    QTest::newRow("92 other bytes") << "random92" << false << "firmware magic is error!";
    QTest::newRow("91 bytes") << "short91" << false << "size 91 is outside 92 to 16777324 bytes!";
    QTest::newRow("empty file") << "empty" << false << "size 0 is outside 92 to 16777324 bytes!";
    QTest::newRow("missing file") << "missing" << false << "open fialed!";
    QTest::newRow("a folder") << "folder" << false << "open fialed!";
}

// Each row spoils a fresh copy of a sound container in one way, then runs the check and the
// decryption on it. Both must refuse with the row's line when checkPasses is false; otherwise only
// the decryption does.
void TestFirmwareContainer::refusals()
{
    QFETCH(QString, fault);
    QFETCH(bool, checkPasses);
    QFETCH(QString, line);
    QByteArray c = readFile(path(fault == "badPadding" ? "neg/badPadding" : "neg/good"));
    QVERIFY(c.size() == 1008 + kFirmwareTrailerSize);
    const int t = c.size() - kFirmwareTrailerSize; // trailer offset
    // The ciphertext starts at offset 0, so its length is also the offset of the trailer, and the
    // CRC field lies 32 bytes into that. Recomputing it lets a changed ciphertext pass the check
    // and reach the decryption.
    auto fixCipherCrc = [&c](int cipherLength) {
        store32(c, cipherLength + 32,
                yvCheck_crc32(0, reinterpret_cast<const uint8_t *>(c.constData()), uint32_t(cipherLength)));
    };
    QString file = path("neg/bad");
    // The trailer fields changed here are the magic at offset 0, plainSize at 4, cipherSize at 8,
    // plainCrc at 28 and the ciphertext's CRC at 32. An appended byte changes no field, but the
    // last 92 bytes then start one byte late and the magic no longer matches.
    if (fault == "magic")
        c[t] = char(c.at(t) ^ 0x01);
    else if (fault == "append")
        c.append('\0');
    else if (fault == "cipherSize")
        store32(c, t + 8, 992);
    else if (fault == "cipherCrc")
        c[t + 32] = char(c.at(t + 32) ^ 0x80);
    else if (fault == "cipherByte")
        c[500] = char(c.at(500) ^ 0x04);
    else if (fault == "plainSize")
        store32(c, t + 4, 1001);
    else if (fault == "plainCrc")
        c[t + 28] = char(c.at(t + 28) ^ 0x10);
    else if (fault == "shortBlock") {
        // Dropping the last ciphertext byte leaves 1007, which is no multiple of 16, and moves the
        // trailer to offset 1007. Size and CRC are both set to match, so the block length is the
        // only thing left to refuse.
        c.remove(t - 1, 1);
        store32(c, t - 1 + 8, uint32_t(t - 1));
        fixCipherCrc(t - 1);
    } else if (fault == "trailerOnly") {
        // With no ciphertext the size is 0 and the CRC-32 of no bytes is 0, so the trailer is
        // consistent and passes the check. Decryption still refuses, because even an empty image
        // has one block of padding.
        c = c.mid(t);
        store32(c, 8, 0);
        store32(c, 32, 0);
    } else if (fault == "random92")
        c = randomImage(92, 9);
    else if (fault == "short91")
        c = c.right(91);
    else if (fault == "empty")
        c.clear();
    else if (fault == "missing")
        file = path("neg/none");
    else if (fault == "folder")
        file = path("neg");
    // For a missing file and a folder nothing is written. c still holds the good container in
    // those rows, which is why the comparison with the trailer below excludes them by name.
    if (fault != "missing" && fault != "folder")
        QVERIFY(writeFile(file, c));

    // A decrypted image from before stays as it was.
    QVERIFY(writeFile(path("neg/temp_d_firmware.bin"), "previous"));
    testsupport::LogCapture log;
    FirmwareTrailer trailer;
    trailer.magic = 0x5A5A5A5A; // overwritten by the check either way
    QCOMPARE(yvSVC_firmware_check(file, trailer), checkPasses);
    if (c.size() >= kFirmwareTrailerSize && fault != "missing" && fault != "folder") {
        // The record holds the last 92 bytes whether or not the check passed.
        uint8_t raw[kFirmwareTrailerSize];
        yvFirmware_writeTrailer(trailer, raw);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(raw), kFirmwareTrailerSize),
                 c.right(kFirmwareTrailerSize));
    } else {
        // A file that could not be opened or is shorter than a trailer leaves the record zeroed,
        // so the value set above does not survive.
        QCOMPARE(trailer.magic, 0u);
    }
    if (!checkPasses) {
        QCOMPARE(warnings(log).size(), 1);
        QVERIFY2(warnings(log).first().contains(line), qPrintable(warnings(log).join("|")));
    } else {
        QVERIFY(warnings(log).isEmpty());
    }
    // Without this, the warning of a failed check would be counted again with the one the
    // decryption logs.
    log.clear();
    if (fault == "badPadding")
        QTest::ignoreMessage(
            QtWarningMsg, "QAESEncryption::RemovePadding: invalid PKCS7 padding — buffer returned unchanged");
    // The spoiled padding is not removed, so the buffer keeps all 1008 bytes. That differs from
    // the 1000 in the trailer, hence the size error. QtTest also fails the row if the announced
    // warning does not come.
    QCOMPARE(yvSVC_firmware_decryption(file, path("neg")), QString());
    QCOMPARE(warnings(log).size(), 1);
    QVERIFY2(warnings(log).first().contains(line), qPrintable(warnings(log).join("|")));
    QCOMPARE(readFile(path("neg/temp_d_firmware.bin")), QByteArray("previous"));
}

// Containers above 16 MiB + 108 bytes and plain images above 16 MiB are
// refused before they are read; a 16 MiB image itself goes through.
void TestFirmwareContainer::sizeLimits()
{
    QDir().mkpath(path("big"));
    testsupport::LogCapture log;
    // One byte over the limit is 16777325. The check and the decryption each log the refusal,
    // hence two lines below.
    QVERIFY(sparseFile(path("big/container"), kFirmwareMaxContainerSize + 1));
    FirmwareTrailer t;
    QVERIFY(!yvSVC_firmware_check(path("big/container"), t));
    QCOMPARE(yvSVC_firmware_decryption(path("big/container"), path("big")), QString());
    QCOMPARE(warnings(log).filter("size 16777325 is outside 92 to 16777324 bytes!").size(), 2);

    log.clear();
    QVERIFY(sparseFile(path("big/image"), kFirmwareMaxImageSize + 1));
    QCOMPARE(yvSVC_firmware_encryption(path("big/image"), path("big")), QString());
    QCOMPARE(warnings(log).size(), 1);
    QVERIFY(warnings(log).first().contains("size 16777217 is outside 0 to 16777216 bytes!"));
    QVERIFY(!QFile::exists(path("big/temp_e_firmware.bin")));

    log.clear();
    QVERIFY(sparseFile(path("big/image"), kFirmwareMaxImageSize));
    // The largest image is whole blocks, so it gets 16 bytes of padding and a 92-byte trailer:
    // 16777216 + 16 + 92 = 16777324, exactly the container limit. The two limits belong together;
    // changing one alone would break this round trip.
    QCOMPARE(yvSVC_firmware_encryption(path("big/image"), path("big")), QString("temp_e_firmware.bin"));
    QCOMPARE(QFileInfo(path("big/temp_e_firmware.bin")).size(), kFirmwareMaxContainerSize);
    QCOMPARE(yvSVC_firmware_decryption(path("big/temp_e_firmware.bin"), path("big")),
             QString("temp_d_firmware.bin"));
    const QByteArray plain = readFile(path("big/temp_d_firmware.bin"));
    QCOMPARE(plain.size(), int(kFirmwareMaxImageSize));
    // The image was a hole, so each byte must come back as zero.
    QCOMPARE(plain.count('\0'), plain.size());
    QVERIFY(warnings(log).isEmpty());
    // The temporary folder lives as long as the test object, so these large files would otherwise
    // stay on the disk during the remaining cases.
    QFile::remove(path("big/image"));
    QFile::remove(path("big/temp_e_firmware.bin"));
    QFile::remove(path("big/temp_d_firmware.bin"));
}

// Encrypts one image twice and compares the trailers. Fresh random values must give another
// ciphertext for the same image, while the CRC of the plain image stays the same.
void TestFirmwareContainer::randomMaterial()
{
    QDir().mkpath(path("rnd"));
    const QByteArray image = randomImage(300, 11);
    QVERIFY(writeFile(path("rnd/image.bin"), image));
    // The trailer's time is in whole seconds. Taking the time before the first and after the
    // second encryption brackets both, even when a second ends in between.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    QCOMPARE(yvSVC_firmware_encryption(path("rnd/image.bin"), path("rnd")), QString("temp_e_firmware.bin"));
    const QByteArray first = readFile(path("rnd/temp_e_firmware.bin"));
    QCOMPARE(yvSVC_firmware_encryption(path("rnd/image.bin"), path("rnd")), QString("temp_e_firmware.bin"));
    const QByteArray second = readFile(path("rnd/temp_e_firmware.bin"));
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    const FirmwareTrailer a = trailerOf(first), b = trailerOf(second);
    QVERIFY(std::memcmp(a.randomA, b.randomA, 16) != 0);
    QVERIFY(std::memcmp(a.randomB, b.randomB, 16) != 0);
    QVERIFY(std::memcmp(a.randomA, a.randomB, 16) != 0);
    // 300 bytes are padded to 304, so this compares the ciphertexts alone, without the trailers
    // that differ anyway.
    QVERIFY(first.left(304) != second.left(304));
    for (const FirmwareTrailer *t : {&a, &b}) {
        // Random (version 4) UUIDs of the RFC 4122 variant.
        for (const uint8_t *u : {t->randomA, t->randomB}) {
            // The version is the upper half of byte 6, and the variant is the top two bits of byte
            // 8, binary 10, which is 2.
            QCOMPARE(u[6] >> 4, 4);
            QCOMPARE(u[8] >> 6, 2);
        }
        QCOMPARE(t->formatMark, 1u);
        QVERIFY(t->createdAt >= uint32_t(before) && t->createdAt <= uint32_t(after));
        QCOMPARE(t->plainCrc, yvCheck_crc32(0, reinterpret_cast<const uint8_t *>(image.constData()), 300));
    }
    // The key of the trailer's random material deciphers the file.
    QCOMPARE(yvFirmware_key(a).size(), 16);
    // Opens the first container from memory, with nothing but its own bytes. The key must
    // therefore come from its trailer, not from anything kept since the encryption; the second
    // encryption has run in between.
    QByteArray plain;
    QVERIFY(yvFirmware_openContainer(first, &plain, "test"));
    QCOMPARE(plain, image);
}

// The label comes from image bytes 20 to 31. Where these are zero or the image ends before them,
// the second piece of the file name between underscores is used, with the name cut at its first
// dot: X1_V2.3_beta.tar.gz becomes X1_V2 and gives V2.
void TestFirmwareContainer::labels_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QByteArray>("label");
    QByteArray named(100, '\0');
    for (int i = 20; i < 32; ++i)
        named[i] = char('a' + i - 20);
    // A byte outside the range 20 to 31, which must not appear in the label.
    named[40] = 'Z';
    QTest::newRow("image bytes 20 to 31") << "P_V12.bin" << named << QByteArray("abcdefghijkl");
    QTest::newRow("second piece of the name") << "P_V12.bin" << QByteArray(100, '\0') << QByteArray("V12");
    QTest::newRow("name up to the first dot")
        << "X1_V2.3_beta.tar.gz" << QByteArray(64, '\0') << QByteArray("V2");
    QTest::newRow("name without _") << "firmware.bin" << QByteArray(64, '\0') << QByteArray();
    QTest::newRow("empty second piece") << "P__R.bin" << QByteArray(64, '\0') << QByteArray();
    QTest::newRow("long second piece is cut at 32")
        << "P_" + QString(40, 'w') + ".bin" << QByteArray(64, '\0') << QByteArray(32, 'w');
    QTest::newRow("non-Latin-1 name")
        << QString::fromUtf8("P_Ж1.bin") << QByteArray(64, '\0') << QByteArray("?1");
    // Only bytes 20 to 24 exist here, so the label is the five bytes ABCDE. The next row, with 20
    // bytes, has none of the range and falls back to the name.
    QTest::newRow("image of 25 bytes")
        << "P_V12.bin" << QByteArray("01234567890123456789ABCDE") << QByteArray("ABCDE");
    QTest::newRow("image of 20 bytes")
        << "P_V12.bin" << QByteArray("01234567890123456789") << QByteArray("V12");
    QTest::newRow("empty image") << "P_V12.bin" << QByteArray() << QByteArray("V12");
}

void TestFirmwareContainer::labels()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, image);
    QFETCH(QByteArray, label);
    QDir().mkpath(path("lbl"));
    QVERIFY(writeFile(path("lbl/") + fileName, image));
    QCOMPARE(yvSVC_firmware_encryption(path("lbl/") + fileName, path("lbl")), QString("temp_e_firmware.bin"));
    const FirmwareTrailer t = trailerOf(readFile(path("lbl/temp_e_firmware.bin")));
    // The field has 32 bytes and is filled with zeros after the label. Comparing all of them also
    // catches leftover bytes behind a short label.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(t.firmwareLabel), 32), label.leftJustified(32, '\0'));
    QCOMPARE(yvSVC_firmware_decryption(path("lbl/temp_e_firmware.bin"), path("lbl")),
             QString("temp_d_firmware.bin"));
    QCOMPARE(readFile(path("lbl/temp_d_firmware.bin")), image);
}

// A link planted under an output name is replaced by the new file; the
// file it pointed to keeps its content. The program's own temporary folder
// is the output folder here, as in the firmware window.
void TestFirmwareContainer::plantedLinksAreReplaced()
{
    testsupport::TempAppFolder app;
    const QString folder = yvSVC_tempPath();
    QVERIFY(QFileInfo(folder).isDir());
    const QByteArray image = randomImage(777, 3);
    QVERIFY(writeFile(path("victim"), "keep me"));
    QVERIFY(writeFile(path("plain.bin"), image));
    for (const char *name : {"temp_e_firmware.bin", "temp_d_firmware.bin"}) {
        // QFile::link does not replace an existing file, so an output left there would make the
        // planting fail.
        QFile::remove(folder + "/" + name);
        QVERIFY(QFile::link(path("victim"), folder + "/" + name));
    }
    QCOMPARE(yvSVC_firmware_encryption(path("plain.bin"), folder), QString("temp_e_firmware.bin"));
    QCOMPARE(yvSVC_firmware_decryption(folder + "/temp_e_firmware.bin", folder),
             QString("temp_d_firmware.bin"));
    QCOMPARE(readFile(path("victim")), QByteArray("keep me"));
    for (const char *name : {"temp_e_firmware.bin", "temp_d_firmware.bin"}) {
        const QFileInfo info(folder + "/" + name);
        // isFile follows a link and would be true for one that points to a regular file, so the
        // link itself has to be ruled out separately.
        QVERIFY(!info.isSymLink());
        QVERIFY(info.isFile());
        // The new files must not be readable by the group, nor readable or writable by others. The
        // cast gives QCOMPARE plain numbers to compare.
        QCOMPARE(int(info.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup)), 0);
    }
    QCOMPARE(readFile(folder + "/temp_d_firmware.bin"), image);
    // Nothing else was left in the folder.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden).filter("firmware").size(), 2);
}

// A write that fails half-way (the file-size limit of the process) leaves
// the previous image, and no partial file, behind.
void TestFirmwareContainer::failedWriteKeepsThePreviousFile()
{
    QDir().mkpath(path("fail"));
    const QByteArray image = randomImage(200000, 21);
    QVERIFY(writeFile(path("fail/image"), image));
    // The container is made before the limit is set, because at 200016 + 92 bytes it would exceed
    // the limit as well.
    QCOMPARE(yvSVC_firmware_encryption(path("fail/image"), path("fail")), QString("temp_e_firmware.bin"));
    QVERIFY(writeFile(path("fail/temp_d_firmware.bin"), "previous image"));

    testsupport::LogCapture log;
    struct rlimit old;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit limited = old;
    // Only the soft limit is lowered, so the process may raise it again afterwards. 65536 bytes is
    // less than the 200000 of the image, so the write fails after part of it is out.
    limited.rlim_cur = 65536;
    // By default SIGXFSZ ends the process. Ignored, it lets the write return an error instead, so
    // this must come before the limit is set.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const QString result = yvSVC_firmware_decryption(path("fail/temp_e_firmware.bin"), path("fail"));
    // Limit and handler are restored before the first comparison. A failing QCOMPARE returns from
    // the function at once and would leave the limit in force for whatever is written later.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(result, QString());
    QCOMPARE(warnings(log).size(), 1);
    QVERIFY(warnings(log).first().contains(path("fail/temp_d_firmware.bin") + " write file failed!"));
    QCOMPARE(readFile(path("fail/temp_d_firmware.bin")), QByteArray("previous image"));
    QCOMPARE(QDir(path("fail")).entryList(QDir::Files).size(), 3); // image, container, previous image

    // An output folder that does not exist.
    log.clear();
    // The container is sound and the limit is lifted, so only opening the output can fail. Its
    // message differs from the one for an input that cannot be opened, which refusals checks.
    QCOMPARE(yvSVC_firmware_decryption(path("fail/temp_e_firmware.bin"), path("fail/none")), QString());
    QVERIFY(warnings(log).first().contains("open file failed!"));
}

QTEST_GUILESS_MAIN(TestFirmwareContainer)
#include "test_firmware_container.moc"
