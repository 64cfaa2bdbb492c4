// The AES cipher against the published vectors (FIPS-197 Appendix C, NIST
// SP 800-38A Appendix F, RFC 6070, RFC 7914), against Python's cryptography
// and hashlib over random data, and against openssl enc.
#include "device/qaesencryption.h"
#include "testsupport.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Four 16-byte blocks, so chained modes are checked past their first block. The length is a whole
// number of blocks, which lets ECB and CBC run without padding.
const QByteArray kSpPlain =
    QByteArray::fromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
const QByteArray kSpKey128 = QByteArray::fromHex("2b7e151628aed2a6abf7158809cf4f3c");
const QByteArray kSpKey192 = QByteArray::fromHex("8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b");
const QByteArray kSpKey256 =
    QByteArray::fromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
// Starting block of the CBC, CFB and OFB rows. The ECB rows of the same table receive it too, and
// their result does not depend on it.
const QByteArray kSpIv = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
// Initial counter of the CTR rows. Its last byte is ff, so the second block already needs a carry:
// ...fcfdfeff is followed by ...fcfdff00.
const QByteArray kSpCounter = QByteArray::fromHex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");

// Indexed by the mode number that is also given to QAESEncryption, so the order has to follow the
// class's numbering. A swapped pair would make Python compute another mode than the one under
// test.
const char *const kModeNames[] = {"ecb", "cbc", "cfb", "ofb", "ctr"};
// Indexed by the padding number, under the same condition as the mode names.
const char *const kPaddingNames[] = {"zero", "pkcs7", "iso", "none"};

QString oracle()
{
    return testsupport::sourceDir() + "/tests/device/crypto_oracle.py";
}

// An empty value becomes "-" so that the space-separated case line keeps its number of fields.
// runOracle turns the same sign back into an empty array.
QByteArray hexField(const QByteArray &bytes)
{
    return bytes.isEmpty() ? QByteArray("-") : bytes.toHex();
}

// Runs the oracle over a file of case lines; one output line per case.
QList<QByteArray> runOracle(const QString &command, const QList<QByteArray> &lines)
{
    // The directory and the case file in it are removed when the function returns, on the failure
    // paths as well.
    QTemporaryDir dir;
    const QString cases = dir.path() + "/cases";
    // A failure here or in the script gives an empty list. Callers therefore compare the number of
    // results with the number of cases before they index into them.
    if (!testsupport::writeFile(cases, lines.join('\n') + '\n'))
        return {};
    QByteArray out;
    if (testsupport::runProgram("/usr/bin/python3", {oracle(), command, cases}, &out, 120000) != 0)
        return {};
    QList<QByteArray> result;
    // The output's final newline leaves an empty last piece, which is skipped. An empty result
    // must therefore arrive as "-": a blank line would be dropped and all later results would move
    // up by one.
    for (const QByteArray &line : out.split('\n'))
        if (!line.isEmpty())
            result << (line == "-" ? QByteArray() : QByteArray::fromHex(line));
    return result;
}

// The bytes depend only on the generator's seed and on how much was drawn before. Adding a draw in
// the middle of a test changes all the data after it.
QByteArray randomBytes(QRandomGenerator &rng, int n)
{
    QByteArray a(n, Qt::Uninitialized);
    for (char &c : a)
        c = char(rng.bounded(256));
    return a;
}

// Asks the class for the length, so the random keys fit whatever size it demands for the level.
// The mode passed here plays no part in the test.
int keyLengthOf(int level)
{
    return QAESEncryption(level, QAESEncryption::ECB).keyLength();
}

} // namespace

// Qt Test runs each private slot as a test; where a slot with the suffix _data exists, it fills
// the table first and the test runs once per row. The class has no fields, so no test depends on
// what another left behind. The fixed vectors pin the results, the oracle tests widen them to
// random data, and the remaining tests cover refusals and padding.
class TestAes : public QObject
{
    Q_OBJECT
private slots:
    void publishedVectors_data();
    void publishedVectors();
    void roundKeys();
    void matchesPythonCryptography();
    void matchesOpensslEnc();
    void refusedArguments_data();
    void refusedArguments();
    void paddingLengths_data();
    void paddingLengths();
    void removePadding_data();
    void removePadding();
    void isoPaddingRoundTrips();
    void deriveKeyVectors_data();
    void deriveKeyVectors();
    void deriveKeyMatchesHashlib();
    void deriveKeyRefusals();
};

void TestAes::publishedVectors_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("iv");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("cipher");
    using A = QAESEncryption;
    const QByteArray fipsPlain = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    // One 32-byte key serves the three rows: AES-128 takes its first 16 bytes, AES-192 its first
    // 24 and AES-256 all of it.
    const QByteArray fipsKey =
        QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    // FIPS-197 Appendix C (the IV is ignored in ECB mode).
    QTest::newRow("FIPS C.1 AES-128") << int(A::AES_128) << int(A::ECB) << fipsKey.left(16) << QByteArray()
                                      << fipsPlain << QByteArray::fromHex("69c4e0d86a7b0430d8cdb78070b4c55a");
    // The IV here is seven bytes long, a length that would not do for a chained mode. It shows
    // that ECB does not even check the IV's size.
    QTest::newRow("FIPS C.2 AES-192")
        << int(A::AES_192) << int(A::ECB) << fipsKey.left(24) << QByteArray("ignored") << fipsPlain
        << QByteArray::fromHex("dda97ca4864cdfe06eaf70a0ec0d7191");
    QTest::newRow("FIPS C.3 AES-256") << int(A::AES_256) << int(A::ECB) << fipsKey << QByteArray()
                                      << fipsPlain << QByteArray::fromHex("8ea2b7ca516745bfeafc49904b496089");
    // SP 800-38A Appendix F.
    struct Row
    {
        const char *name;
        int mode;
        int level;
        const char *cipher;
    };
    // Each hex text is 128 digits, 64 bytes, once the compiler has joined the pieces; a byte may
    // be split between two pieces, so they must not be decoded separately. For a given key size
    // the CFB and OFB rows begin with the same 16 bytes, because both XOR the first block with the
    // encrypted IV. They part at the second block, where CFB encrypts the previous ciphertext and
    // OFB the previous keystream.
    const Row rows[] = {
        {"F.1.1 ECB-AES128", A::ECB, A::AES_128,
         "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf43b1cd7f598ece23881b00e3ed0306887b0"
         "c785e"
         "27e8ad3f8223207104725dd4"},
        {"F.1.3 ECB-AES192", A::ECB, A::AES_192,
         "bd334f1d6e45f25ff712a214571fa5cc974104846d0ad3ad7734ecb3ecee4eefef7afd2270e2e60adce0ba2face6444e9a4"
         "b41ba"
         "738d6c72fb16691603c18e0e"},
        {"F.1.5 ECB-AES256", A::ECB, A::AES_256,
         "f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870b6ed21b99ca6f4f9f153e7b1beafed1d233"
         "04b7a"
         "39f9f3ff067d8d8f9e24ecc7"},
        {"F.2.1 CBC-AES128", A::CBC, A::AES_128,
         "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b273bed6b8e3c1743b7116e69e222295163ff"
         "1caa1"
         "681fac09120eca307586e1a7"},
        {"F.2.3 CBC-AES192", A::CBC, A::AES_192,
         "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a571b242012fb7ae07fa9baac3df102e008b"
         "0e279"
         "88598881d920a9e64f5615cd"},
        {"F.2.5 CBC-AES256", A::CBC, A::AES_256,
         "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d39f23369a9d9bacfa530e26304231461b2e"
         "b05e2"
         "c39be9fcda6c19078c6a9d1b"},
        {"F.3.13 CFB128-AES128", A::CFB, A::AES_128,
         "3b3fd92eb72dad20333449f8e83cfb4ac8a64537a0b3a93fcde3cdad9f1ce58b26751f67a3cbb140b1808cf187a4f4dfc04"
         "b0535"
         "7c5d1c0eeac4c66f9ff7f2e6"},
        {"F.3.15 CFB128-AES192", A::CFB, A::AES_192,
         "cdc80d6fddf18cab34c25909c99a417467ce7f7f81173621961a2b70171d3d7a2e1e8a1dd59b88b1c8e60fed1efac4c9c05"
         "f9f9c"
         "a9834fa042ae8fba584b09ff"},
        {"F.3.17 CFB128-AES256", A::CFB, A::AES_256,
         "dc7e84bfda79164b7ecd8486985d386039ffed143b28b1c832113c6331e5407bdf10132415e54b92a13ed0a8267ae2f975a"
         "38574"
         "1ab9cef82031623d55b1e471"},
        {"F.4.1 OFB-AES128", A::OFB, A::AES_128,
         "3b3fd92eb72dad20333449f8e83cfb4a7789508d16918f03f53c52dac54ed8259740051e9c5fecf64344f7a82260edcc304"
         "c6528"
         "f659c77866a510d9c1d6ae5e"},
        {"F.4.3 OFB-AES192", A::OFB, A::AES_192,
         "cdc80d6fddf18cab34c25909c99a4174fcc28b8d4c63837c09e81700c11004018d9a9aeac0f6596f559c6d4daf59a5f26d9"
         "f2008"
         "57ca6c3e9cac524bd9acc92a"},
        {"F.4.5 OFB-AES256", A::OFB, A::AES_256,
         "dc7e84bfda79164b7ecd8486985d38604febdc6740d20b3ac88f6ad82a4fb08d71ab47a086e86eedf39d1c5bba97c408012"
         "6141d"
         "67f37be8538f5a8be740e484"},
        {"F.5.1 CTR-AES128", A::CTR, A::AES_128,
         "874d6191b620e3261bef6864990db6ce9806f66b7970fdff8617187bb9fffdff5ae4df3edbd5d35e5b4f09020db03eab1e0"
         "31dda"
         "2fbe03d1792170a0f3009cee"},
        {"F.5.3 CTR-AES192", A::CTR, A::AES_192,
         "1abc932417521ca24f2b0459fe7e6e0b090339ec0aa6faefd5ccc2c6f4ce8e941e36b26bd1ebc670d1bd1d665620abf74f7"
         "8a7f6"
         "d29809585a97daec58c6b050"},
        {"F.5.5 CTR-AES256", A::CTR, A::AES_256,
         "601ec313775789a5b7a7f504bbf3d228f443e3ca4d62b59aca84e990cacaf5c52b0930daa23de94ce87017ba2d84988ddfc"
         "9c58d"
         "b67aada613c2dd08457941a6"},
    };
    // Indexed by level, which relies on the AES-128, AES-192 and AES-256 constants being 0, 1 and
    // 2.
    const QByteArray keys[] = {kSpKey128, kSpKey192, kSpKey256};
    for (const Row &r : rows)
        QTest::newRow(r.name) << r.level << r.mode << keys[r.level] << (r.mode == A::CTR ? kSpCounter : kSpIv)
                              << kSpPlain << QByteArray::fromHex(r.cipher);
}

void TestAes::publishedVectors()
{
    QFETCH(int, level);
    QFETCH(int, mode);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, iv);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, cipher);
    // Without padding the output is as long as the input, as in the published tables. PKCS7 would
    // add a seventeenth to thirty-second byte to the one-block FIPS texts and the comparison would
    // fail.
    QAESEncryption aes(level, mode, QAESEncryption::NONE);
    bool ok = false;
    // Both sides are turned into hex so that a mismatch prints readable digits.
    QCOMPARE(aes.cipherData(plain, key, iv, &ok).toHex(), cipher.toHex());
    QVERIFY(ok);
    // Reset to false, since the first call left it true; otherwise a decipherData that never wrote
    // the flag would pass.
    ok = false;
    QCOMPARE(aes.decipherData(cipher, key, iv, &ok).toHex(), plain.toHex());
    QVERIFY(ok);
    // The static forms give the same.
    QCOMPARE(QAESEncryption::cipherData(level, mode, plain, key, iv, QAESEncryption::NONE), cipher);
    QCOMPARE(QAESEncryption::decipherData(level, mode, cipher, key, iv, QAESEncryption::NONE), plain);
}

void TestAes::roundKeys()
{
    // FIPS-197 Appendix A.1: the last round key of the expansion of
    // 2b7e1516...; the first is the key itself.
    const QByteArray rk =
        QAESEncryption::expandRoundKeys(QAESEncryption::AES_128, QAESEncryption::ECB, kSpKey128);
    // The expansion holds one 16-byte key per round and one more for the start: 16 x 11 = 176 for
    // 10 rounds, 16 x 13 = 208 for 12 and 16 x 15 = 240 for 14.
    QCOMPARE(rk.size(), 176);
    QCOMPARE(rk.left(16), kSpKey128);
    QCOMPARE(rk.right(16).toHex(), QByteArray("d014f9a8c9ee2589e13f0cc8b6630ca6"));
    QCOMPARE(QAESEncryption(QAESEncryption::AES_192, QAESEncryption::CBC).expandRoundKeys(kSpKey192).size(),
             208);
    QCOMPARE(QAESEncryption(QAESEncryption::AES_256, QAESEncryption::CBC).expandRoundKeys(kSpKey256).size(),
             240);
    // A key of the wrong size for the level gives an empty array instead of a partial expansion.
    QVERIFY(
        QAESEncryption(QAESEncryption::AES_256, QAESEncryption::CBC).expandRoundKeys(kSpKey128).isEmpty());
    // A level outside 0 to 2 works with the AES-128 parameters.
    QAESEncryption seven(7, QAESEncryption::ECB, QAESEncryption::NONE);
    QCOMPARE(seven.keyLength(), 16);
    QCOMPARE(seven.rounds(), 10);
    QCOMPARE(seven.roundKeyLength(), 176);
    QCOMPARE(seven.cipherData(kSpPlain, kSpKey128, QByteArray()),
             QAESEncryption::cipherData(0, QAESEncryption::ECB, kSpPlain, kSpKey128, QByteArray(),
                                        QAESEncryption::NONE));
}

// Every mode, key size and padding at the lengths where blocks and padding
// change (0, 1, 15, 16, 17) and a few KiB, plus the CTR counter wrapping from
// all ones and counters just below it.
void TestAes::matchesPythonCryptography()
{
    // The fixed seed gives the same cases on every run, so a failing row can be reproduced.
    QRandomGenerator rng(20261214);
    struct Case
    {
        int level, mode, padding;
        QByteArray key, iv, plain;
    };
    QList<Case> cases;
    // The loops give 5 x 3 x 4 x 6 = 360 combinations. 24 of them are skipped as refused: ECB and
    // CBC without padding, at three levels, with the four lengths 1, 15, 17 and 4099.
    for (int mode = 0; mode < 5; ++mode)
        for (int level = 0; level < 3; ++level)
            for (int padding = 0; padding < 4; ++padding)
                for (int length : {0, 1, 15, 16, 17, 4099}) {
                    // Only ECB and CBC need whole blocks, and without padding nothing completes
                    // the last one. The comparison with CBC relies on ECB and CBC having the
                    // lowest mode numbers.
                    const bool refused =
                        padding == QAESEncryption::NONE && mode <= QAESEncryption::CBC && length % 16 != 0;
                    if (refused)
                        continue; // refusals have a test of their own
                    // The elements of a braced list are evaluated from left to right, so key, IV
                    // and text are drawn in that order with every compiler. As plain function
                    // arguments their order would be open.
                    cases.append({level, mode, padding, randomBytes(rng, keyLengthOf(level)),
                                  randomBytes(rng, 16), randomBytes(rng, length)});
                }
    // The third string is 24 bytes long and right(16) below keeps eight zero bytes and eight ff
    // bytes, so the carry must cross from the low half of the counter to the high half. The
    // 53-byte text takes three whole blocks and five bytes, hence four counter values: starting at
    // ...fe these are ...fe, ...ff, zero and one.
    for (const char *counter : {"ffffffffffffffffffffffffffffffff", "fffffffffffffffffffffffffffffffe",
                                "00000000000000000000000000000000ffffffffffffffff"})
        for (int level = 0; level < 3; ++level)
            cases.append({level, QAESEncryption::CTR, QAESEncryption::NONE,
                          randomBytes(rng, keyLengthOf(level)), QByteArray::fromHex(counter).right(16),
                          randomBytes(rng, 53)});

    QList<QByteArray> lines;
    // One line holds mode, padding, key, IV and text, in this order. The index in lines is also
    // the index in cases and in the expected results.
    for (const Case &c : cases)
        lines << QByteArray(kModeNames[c.mode]) + ' ' + kPaddingNames[c.padding] + ' ' + hexField(c.key) +
                     ' ' + hexField(c.iv) + ' ' + hexField(c.plain);
    const QList<QByteArray> expected = runOracle("aes", lines);
    // Stops the test when the oracle failed or left out a line, before at(i) could run past the
    // end of the shorter list.
    QCOMPARE(expected.size(), cases.size());
    for (int i = 0; i < cases.size(); ++i) {
        const Case &c = cases.at(i);
        // The start of the case line, with mode, padding and the first digits of the key, serves
        // as the failure message. It is kept in a variable because constData() points into it.
        const QByteArray row = lines.at(i).left(40);
        QAESEncryption aes(c.level, c.mode, c.padding);
        bool ok = false;
        const QByteArray cipher = aes.cipherData(c.plain, c.key, c.iv, &ok);
        QVERIFY2(ok && cipher == expected.at(i), row.constData());
        // Python's ciphertext deciphers to the padded text; removing the
        // padding gives the text back (zero padding cannot keep trailing
        // zero bytes of the text itself).
        const QByteArray padded = aes.decipherData(expected.at(i), c.key, c.iv, &ok);
        QVERIFY2(ok, row.constData());
        QByteArray plain = c.plain;
        // RemovePadding cannot tell padding zeros from zeros that ended the text and strips both,
        // so the expected text loses its own as well. A text 41 00 comes back as 41. CTR adds no
        // padding, so there the text is expected unchanged.
        if (c.padding == QAESEncryption::ZERO && c.mode != QAESEncryption::CTR)
            while (plain.endsWith('\0'))
                plain.chop(1);
        // CTR output is the text itself, whatever padding was asked for. Removing PKCS7 padding
        // from it would read a text byte as a count: a text ending in 01 would lose that byte.
        const QByteArray unpadded = c.mode == QAESEncryption::CTR ? padded : aes.RemovePadding(padded, &ok);
        QVERIFY2(ok && unpadded == plain, row.constData());
    }
    // The wrap itself: the block after sixteen 0xFF bytes uses sixteen zeros.
    const QByteArray key = kSpKey128, zeroBlock(16, '\0');
    // Enciphering zeros in CTR mode yields the bare keystream, so the second half is the
    // encryption of the second counter value. That must equal ECB over a zero block if the carry
    // runs through all sixteen bytes.
    const QByteArray two = QAESEncryption::cipherData(0, QAESEncryption::CTR, QByteArray(32, '\0'), key,
                                                      QByteArray(16, char(0xFF)), QAESEncryption::NONE);
    QCOMPARE(two.mid(16), QAESEncryption::cipherData(0, QAESEncryption::ECB, zeroBlock, key, QByteArray(),
                                                     QAESEncryption::NONE));
}

// Checks each direction against the other program, so that an error made alike in cipherData and
// decipherData cannot cancel itself out.
void TestAes::matchesOpensslEnc()
{
    QTemporaryDir dir;
    QRandomGenerator rng(7);
    // 1000 bytes are 62 blocks and 8 bytes, so PKCS7 fills the last block with eight bytes and the
    // file has 1008.
    const QByteArray plain = randomBytes(rng, 1000);
    const QByteArray key = randomBytes(rng, 16), iv = randomBytes(rng, 16);
    QVERIFY(testsupport::writeFile(dir.path() + "/plain", plain));
    // With -K and -iv openssl takes the raw key and IV in hex. No password derivation and no salt
    // header come in, so the file is the bare ciphertext.
    const QStringList common{"-K", QString::fromLatin1(key.toHex()), "-iv", QString::fromLatin1(iv.toHex())};
    QCOMPARE(
        testsupport::runProgram("openssl", QStringList{"enc", "-aes-128-cbc", "-in", dir.path() + "/plain",
                                                       "-out", dir.path() + "/cipher"} +
                                               common),
        0);
    // PKCS7 is what openssl enc applies by default in CBC mode; another padding here would change
    // the last block.
    QAESEncryption aes(QAESEncryption::AES_128, QAESEncryption::CBC, QAESEncryption::PKCS7);
    QCOMPARE(aes.cipherData(plain, key, iv).toHex(), testsupport::readFile(dir.path() + "/cipher").toHex());

    // And the other way: openssl reads what we wrote.
    const QByteArray other = randomBytes(rng, 4096);
    QVERIFY(testsupport::writeFile(dir.path() + "/ours", aes.cipherData(other, key, iv)));
    QByteArray out;
    // Without -out openssl writes the text to its standard output, which is collected in out. It
    // also checks the padding itself and exits with an error when that is wrong.
    QCOMPARE(
        testsupport::runProgram(
            "openssl", QStringList{"enc", "-d", "-aes-128-cbc", "-in", dir.path() + "/ours"} + common, &out),
        0);
    QCOMPARE(out, other);
}

// The two result columns are independent. The decipher length belongs to a plain run of textLength
// bytes, not to the output of the enciphering call, so a row may accept one direction and refuse
// the other.
void TestAes::refusedArguments_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("padding");
    QTest::addColumn<int>("keyLength");
    QTest::addColumn<int>("ivLength");
    QTest::addColumn<int>("textLength");
    QTest::addColumn<int>("cipherLength");   // -1: refused
    QTest::addColumn<int>("decipherLength"); // of a text of textLength bytes; -1: refused
    using A = QAESEncryption;
    QTest::newRow("15-byte key") << 0 << int(A::CBC) << int(A::PKCS7) << 15 << 16 << 32 << -1 << -1;
    // Sixteen bytes are a valid AES key, but the length has to match the level, not just any
    // level.
    QTest::newRow("AES-256 with a 16-byte key")
        << 2 << int(A::ECB) << int(A::PKCS7) << 16 << 0 << 32 << -1 << -1;
    QTest::newRow("CBC with an 8-byte IV") << 0 << int(A::CBC) << int(A::PKCS7) << 16 << 8 << 32 << -1 << -1;
    QTest::newRow("CTR with a 17-byte IV") << 0 << int(A::CTR) << int(A::NONE) << 16 << 17 << 32 << -1 << -1;
    // PKCS7 adds a full block to 32 bytes, hence 48. Deciphering 32 bytes gives 32, because
    // decipherData leaves the padding in place for RemovePadding.
    QTest::newRow("ECB without an IV") << 0 << int(A::ECB) << int(A::PKCS7) << 16 << 0 << 32 << 48 << 32;
    QTest::newRow("CBC none, 20 bytes") << 0 << int(A::CBC) << int(A::NONE) << 16 << 16 << 20 << -1 << -1;
    QTest::newRow("ECB none, 20 bytes") << 0 << int(A::ECB) << int(A::NONE) << 16 << 0 << 20 << -1 << -1;
    // Padding completes 20 bytes to 32. As ciphertext, 20 bytes are not a whole number of blocks
    // and are refused.
    QTest::newRow("CBC PKCS7, 20 bytes") << 0 << int(A::CBC) << int(A::PKCS7) << 16 << 16 << 20 << 32 << -1;
    QTest::newRow("CTR, 20 bytes, never padded")
        << 0 << int(A::CTR) << int(A::PKCS7) << 16 << 16 << 20 << 20 << 20;
    QTest::newRow("CFB none, 20 bytes") << 1 << int(A::CFB) << int(A::NONE) << 24 << 16 << 20 << 20 << 20;
    QTest::newRow("OFB none, 20 bytes") << 2 << int(A::OFB) << int(A::NONE) << 32 << 16 << 20 << 20 << 20;
    // OFB itself could handle any length, but with a padding chosen its ciphertext consists of
    // whole blocks. 20 bytes are therefore refused on deciphering, unlike in the row without
    // padding.
    QTest::newRow("OFB PKCS7, 20 bytes") << 2 << int(A::OFB) << int(A::PKCS7) << 32 << 16 << 20 << 32 << -1;
    QTest::newRow("unknown mode") << 0 << 9 << int(A::PKCS7) << 16 << 16 << 32 << -1 << -1;
    // The refusal is the proof: with a real padding the 20 bytes would be completed to 32 and
    // accepted.
    QTest::newRow("unknown padding acts as none") << 0 << int(A::CBC) << 6 << 16 << 16 << 20 << -1 << -1;
    QTest::newRow("empty text, CBC none") << 0 << int(A::CBC) << int(A::NONE) << 16 << 16 << 0 << 0 << 0;
    // Empty input is enciphered to one block of padding alone. An empty ciphertext is accepted on
    // deciphering and gives an empty text.
    QTest::newRow("empty text, CBC PKCS7") << 0 << int(A::CBC) << int(A::PKCS7) << 16 << 16 << 0 << 16 << 0;
}

void TestAes::refusedArguments()
{
    QFETCH(int, level);
    QFETCH(int, mode);
    QFETCH(int, padding);
    QFETCH(int, keyLength);
    QFETCH(int, ivLength);
    QFETCH(int, textLength);
    QFETCH(int, cipherLength);
    QFETCH(int, decipherLength);
    QAESEncryption aes(level, mode, padding);
    // Only the lengths matter here, so each array is filled with one letter.
    const QByteArray key(keyLength, 'k'), iv(ivLength, 'v'), text(textLength, 't');
    // The flag starts as the opposite of what is expected, so a call that never sets it fails in
    // either case.
    bool ok = cipherLength < 0;
    QByteArray out = aes.cipherData(text, key, iv, &ok);
    QCOMPARE(ok, cipherLength >= 0);
    // A refused call must return nothing, so -1 becomes 0. Size alone cannot tell a refusal from
    // an accepted empty text; the flag does that.
    QCOMPARE(out.size(), qMax(cipherLength, 0));
    ok = decipherLength < 0;
    out = aes.decipherData(text, key, iv, &ok);
    QCOMPARE(ok, decipherLength >= 0);
    QCOMPARE(out.size(), qMax(decipherLength, 0));
}

void TestAes::paddingLengths_data()
{
    QTest::addColumn<int>("padding");
    QTest::addColumn<int>("textLength");
    QTest::addColumn<int>("cipherLength");
    using A = QAESEncryption;
    QTest::newRow("PKCS7 16 -> 32") << int(A::PKCS7) << 16 << 32;
    // 100 bytes are six blocks and 4 bytes, so 12 bytes are added.
    QTest::newRow("PKCS7 100 -> 112") << int(A::PKCS7) << 100 << 112;
    QTest::newRow("PKCS7 0 -> 16") << int(A::PKCS7) << 0 << 16;
    // Zero padding only completes a partial block. PKCS7 and ISO always add at least one byte,
    // which is what makes them removable without doubt.
    QTest::newRow("zero 32 adds nothing") << int(A::ZERO) << 32 << 32;
    QTest::newRow("zero 33 -> 48") << int(A::ZERO) << 33 << 48;
    // ISO/IEC 7816-4 always adds its marker: a whole block on a full one.
    QTest::newRow("ISO 32 -> 48") << int(A::ISO) << 32 << 48;
    // The marker byte takes the one free place and no zeros follow it.
    QTest::newRow("ISO 31 -> 32") << int(A::ISO) << 31 << 32;
    QTest::newRow("ISO 0 -> 16") << int(A::ISO) << 0 << 16;
}

void TestAes::paddingLengths()
{
    QFETCH(int, padding);
    QFETCH(int, textLength);
    QFETCH(int, cipherLength);
    QAESEncryption aes(QAESEncryption::AES_128, QAESEncryption::CBC, padding);
    // The text ends in 'x', never in a zero byte, so the zero padding rows can be undone exactly
    // too.
    const QByteArray text(textLength, 'x');
    const QByteArray cipher = aes.cipherData(text, kSpKey128, kSpIv);
    QCOMPARE(cipher.size(), cipherLength);
    bool ok = false;
    QCOMPARE(aes.RemovePadding(aes.decipherData(cipher, kSpKey128, kSpIv), &ok), text);
    QVERIFY(ok);
}

// The data need not be whole blocks, since removal looks at the bytes alone. A failed removal
// returns the data unchanged with ok false, and only the PKCS7 failures give a warning.
void TestAes::removePadding_data()
{
    QTest::addColumn<int>("padding");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("warns");
    using A = QAESEncryption;
    const QByteArray head = QByteArray::fromHex("4142434445");
    QTest::newRow("PKCS7 03 03 03") << int(A::PKCS7) << head + QByteArray::fromHex("030303") << head << true
                                    << false;
    // The last byte announces three padding bytes, but the first of them is 02. It shows that
    // every padding byte is compared, not just the last one read.
    QTest::newRow("PKCS7 02 03 03") << int(A::PKCS7) << head + QByteArray::fromHex("020303")
                                    << head + QByteArray::fromHex("020303") << false << true;
    // A count of zero is invalid because PKCS7 adds at least one byte.
    QTest::newRow("PKCS7 ends 00") << int(A::PKCS7) << head + QByteArray(1, '\0')
                                   << head + QByteArray(1, '\0') << false << true;
    // All 17 bytes agree and the count fits the data, so only the upper limit of one 16-byte block
    // can reject it.
    QTest::newRow("PKCS7 last byte 17")
        << int(A::PKCS7) << QByteArray(17, char(17)) << QByteArray(17, char(17)) << false << true;
    // Here 4 is a permitted count, but the data has just three bytes; without a length check the
    // removal would reach before the start.
    QTest::newRow("PKCS7 pad longer than data")
        << int(A::PKCS7) << QByteArray(3, char(4)) << QByteArray(3, char(4)) << false << true;
    QTest::newRow("PKCS7 whole block of 16")
        << int(A::PKCS7) << QByteArray(16, char(16)) << QByteArray() << true << false;
    QTest::newRow("PKCS7 empty") << int(A::PKCS7) << QByteArray() << QByteArray() << true << false;
    QTest::newRow("ISO 80 00 00") << int(A::ISO) << head + QByteArray::fromHex("800000") << head << true
                                  << false;
    // Going back over the zeros ends at 7f instead of the marker 80, so nothing is removed, not
    // even the zero.
    QTest::newRow("ISO 7F 00") << int(A::ISO) << head + QByteArray::fromHex("7f00")
                               << head + QByteArray::fromHex("7f00") << false << false;
    QTest::newRow("ISO all zero") << int(A::ISO) << QByteArray(5, '\0') << QByteArray(5, '\0') << false
                                  << false;
    QTest::newRow("zero trailing") << int(A::ZERO) << head + QByteArray(3, '\0') << head << true << false;
    QTest::newRow("zero all zero stops at empty")
        << int(A::ZERO) << QByteArray(32, '\0') << QByteArray() << true << false;
    QTest::newRow("none unchanged") << int(A::NONE) << head + QByteArray::fromHex("0303")
                                    << head + QByteArray::fromHex("0303") << true << false;
    QTest::newRow("other number unchanged") << 9 << head << head << true << false;
}

void TestAes::removePadding()
{
    QFETCH(int, padding);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, result);
    QFETCH(bool, ok);
    QFETCH(bool, warns);
    // Each registration covers one message and the text must match exactly. Qt Test fails the row
    // if the warning does not come, so it is registered again before the second call.
    if (warns)
        QTest::ignoreMessage(
            QtWarningMsg, "QAESEncryption::RemovePadding: invalid PKCS7 padding — buffer returned unchanged");
    bool gotOk = !ok;
    QCOMPARE(QAESEncryption::RemovePadding(data, padding, &gotOk), result);
    QCOMPARE(gotOk, ok);
    // The member form uses the object's padding.
    if (warns)
        QTest::ignoreMessage(
            QtWarningMsg, "QAESEncryption::RemovePadding: invalid PKCS7 padding — buffer returned unchanged");
    // Called without the flag's address, which also checks that the pointer may be left out.
    QCOMPARE(QAESEncryption(0, QAESEncryption::CBC, padding).RemovePadding(data), result);
}

// Texts that end in what looks like a marker still come back whole.
void TestAes::isoPaddingRoundTrips()
{
    // Removal drops trailing zeros and then a single 80. The text 41 42 43 80 00 is padded to 41
    // 42 43 80 00 80 00 ..., and only the second 80 goes. The 16-byte texts get a whole extra
    // block, and the empty one becomes a block of padding alone.
    QAESEncryption aes(QAESEncryption::AES_256, QAESEncryption::ECB, QAESEncryption::ISO);
    for (const char *hex : {"80", "8000", "41424380", "4142438000", "80000000000000000000000000000000",
                            "000102030405060708090a0b0c0d0e80", ""}) {
        const QByteArray text = QByteArray::fromHex(hex);
        bool ok = false;
        const QByteArray back =
            aes.RemovePadding(aes.decipherData(aes.cipherData(text, kSpKey256, {}), kSpKey256, {}), &ok);
        QVERIFY2(ok && back == text, hex);
    }
}

void TestAes::deriveKeyVectors_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<int>("iterations");
    QTest::addColumn<int>("algorithm");
    QTest::addColumn<QByteArray>("reference"); // empty: the key must be empty
    // The table column is an int, so the constants are stored as numbers and the test casts them
    // back.
    const int sha1 = QCryptographicHash::Sha1, sha256 = QCryptographicHash::Sha256;
    // RFC 6070 (PBKDF2-HMAC-SHA1).
    QTest::newRow("6070 c=1") << QByteArray("password") << QByteArray("salt") << 1 << sha1
                              << QByteArray::fromHex("0c60c80f961f0e71f3a9b524af6012062fe037a6");
    QTest::newRow("6070 c=2") << QByteArray("password") << QByteArray("salt") << 2 << sha1
                              << QByteArray::fromHex("ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957");
    QTest::newRow("6070 c=4096") << QByteArray("password") << QByteArray("salt") << 4096 << sha1
                                 << QByteArray::fromHex("4b007901b765489abead49d926f721d065a429c1");
    // The count exceeds what deriveKey accepts, so the row expects an empty key instead of the
    // published one.
    QTest::newRow("6070 c=16777216 is above the limit")
        << QByteArray("password") << QByteArray("salt") << 16777216 << sha1 << QByteArray();
    // The reference has 25 bytes, enough for the 16-byte and 24-byte keys. The latter is longer
    // than one 20-byte SHA-1 output, so it needs a second PBKDF2 block.
    QTest::newRow("6070 long") << QByteArray("passwordPASSWORDpassword")
                               << QByteArray("saltSALTsaltSALTsaltSALTsaltSALTsalt") << 4096 << sha1
                               << QByteArray::fromHex("3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038");
    // The explicit lengths 9 and 5 keep the bytes after the NUL; built from the bare literals, the
    // arrays would end at "pass" and "sa".
    QTest::newRow("6070 NUL bytes") << QByteArray("pass\0word", 9) << QByteArray("sa\0lt", 5) << 4096 << sha1
                                    << QByteArray::fromHex("56fa6aa75548099dcc37d7f03425e0c3");
    // RFC 7914 section 11 (PBKDF2-HMAC-SHA256).
    QTest::newRow("7914 c=1") << QByteArray("passwd") << QByteArray("salt") << 1 << sha256
                              << QByteArray::fromHex(
                                     "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dac"
                                     "bc49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
    QTest::newRow("7914 c=80000")
        << QByteArray("Password") << QByteArray("NaCl") << 80000 << sha256
        << QByteArray::fromHex("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab"
                               "56a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d");
}

// The key of a level is the reference's first 16, 24 or 32 bytes; levels
// whose key is longer than the published output are left out.
void TestAes::deriveKeyVectors()
{
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, salt);
    QFETCH(int, iterations);
    QFETCH(int, algorithm);
    QFETCH(QByteArray, reference);
    const auto alg = QCryptographicHash::Algorithm(algorithm);
    // Counts the comparisons, so that a row whose reference is shorter than 16 bytes fails at the
    // end instead of passing without having checked anything.
    int checked = 0;
    for (int level = 0; level < 3; ++level) {
        const int length = 16 + 8 * level;
        // A 20-byte SHA-1 reference serves level 0 only, while the 64-byte ones serve all three
        // levels. An empty reference is not skipped, because it stands for an expected refusal.
        if (!reference.isEmpty() && reference.size() < length)
            continue;
        QCOMPARE(QAESEncryption::deriveKey(password, salt, level, alg, iterations).toHex(),
                 reference.left(length).toHex());
        ++checked;
        if (reference.isEmpty())
            break; // one refusal is enough; the count alone decides it
    }
    QVERIFY(checked > 0);
}

void TestAes::deriveKeyMatchesHashlib()
{
    struct Hash
    {
        QCryptographicHash::Algorithm algorithm;
        const char *name;
    };
    // The output sizes differ on purpose of the key lengths: MD5 gives 16 bytes, so 24-byte and
    // 32-byte keys need a second block, and SHA-224 with 28 bytes needs one at 32. The longer
    // hashes are cut instead.
    const Hash hashes[] = {
        {QCryptographicHash::Md5, "md5"},           {QCryptographicHash::Sha224, "sha224"},
        {QCryptographicHash::Sha384, "sha384"},     {QCryptographicHash::Sha512, "sha512"},
        {QCryptographicHash::Sha3_256, "sha3_256"}, {QCryptographicHash::Sha3_512, "sha3_512"}};
    QRandomGenerator rng(99);
    struct Case
    {
        QCryptographicHash::Algorithm algorithm;
        int level, iterations;
        QByteArray password, salt;
    };
    QList<Case> cases;
    QList<QByteArray> lines;
    for (const Hash &h : hashes)
        for (int level = 0; level < 3; ++level) {
            // A password longer than the hash block is hashed first.
            const int passwordLength = level == 2 ? 200 : 1 + int(rng.bounded(40));
            // The 200-byte password exceeds the block of each hash listed, the largest being 136
            // bytes for SHA3-256. Adding 1 to the random numbers keeps iterations, password and
            // salt from being zero or empty, which deriveKey refuses. The braces fix the order of
            // the draws.
            Case c{h.algorithm, level, 1 + int(rng.bounded(300)), randomBytes(rng, passwordLength),
                   randomBytes(rng, 1 + int(rng.bounded(40)))};
            cases << c;
            // Plain toHex() is enough here, since neither password nor salt can be empty. The last
            // field is the key length in bytes: 16, 24 or 32.
            lines << QByteArray(h.name) + ' ' + c.password.toHex() + ' ' + c.salt.toHex() + ' ' +
                         QByteArray::number(c.iterations) + ' ' + QByteArray::number(16 + 8 * level);
        }
    const QList<QByteArray> expected = runOracle("pbkdf2", lines);
    QCOMPARE(expected.size(), cases.size());
    for (int i = 0; i < cases.size(); ++i) {
        const Case &c = cases.at(i);
        // The message shows the hash name and the first digits of the password, enough to find the
        // case again under the fixed seed.
        QVERIFY2(QAESEncryption::deriveKey(c.password, c.salt, c.level, c.algorithm, c.iterations) ==
                     expected.at(i),
                 lines.at(i).left(30).constData());
    }
}

void TestAes::deriveKeyRefusals()
{
    const auto sha = QCryptographicHash::Sha256;
    // Each refusal changes one argument of an otherwise acceptable call, so an empty key can be
    // traced to that argument.
    QVERIFY(QAESEncryption::deriveKey("pw", "salt", 0, sha, 0).isEmpty());
    QVERIFY(QAESEncryption::deriveKey("pw", "salt", 0, sha, 500001).isEmpty());
    QVERIFY(QAESEncryption::deriveKey("pw", "", 0, sha, 10).isEmpty());
    QVERIFY(QAESEncryption::deriveKey("", "salt", 0, sha, 10).isEmpty());
    // deriveKey refuses an unknown level, whereas the constructor falls back to AES-128 for one,
    // as roundKeys checks.
    QVERIFY(QAESEncryption::deriveKey("pw", "salt", 3, sha, 10).isEmpty());
    QVERIFY(QAESEncryption::deriveKey("pw", "salt", -1, sha, 10).isEmpty());
    // The accepted counterpart: the same password, salt and hash with a valid level and the lowest
    // count of 1 give a full 32-byte key.
    QCOMPARE(QAESEncryption::deriveKey("pw", "salt", 2, sha, 1).size(), 32);
}

// Provides a main with a QCoreApplication, so the test needs no display. The moc file is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestAes)
#include "test_aes.moc"
