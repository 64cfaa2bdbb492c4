// AES (FIPS-197) with 128-, 192- and 256-bit keys in the ECB, CBC, CFB
// (128-bit segments), OFB and CTR modes of NIST SP 800-38A, four ways of
// padding the last block, padding removal and a PBKDF2 key derivation.
//
// An object is configured once by its constructor and then only read: every
// operation works on the arrays it is given, expands the round keys for that
// one call and overwrites them with zeros before it returns. Separate objects
// (and the static operations, which use a temporary object) may run in
// different threads at once.
//
// Padding, for a text of L bytes with n = (16 - L mod 16) mod 16:
//   ZERO   n zero bytes. Removal strips every trailing zero byte, so a text
//          that itself ends in zero bytes loses them: zero padding cannot be
//          told from data. Use it only for texts that never end in 0x00.
//   PKCS7  n bytes of value n, or sixteen bytes of 16 when n is 0.
//   ISO    ISO/IEC 7816-4: 0x80 followed by zero bytes up to the next block
//          boundary, always 1 to 16 bytes (a whole block when L is a multiple
//          of 16), so every text comes back unchanged, also one that ends in
//          0x80 or 0x80 0x00.
//   NONE   nothing; ECB and CBC then need a multiple of 16 bytes.
// CTR never pads. CFB and OFB with NONE take texts of any length (the last
// block is XORed over its own length only).
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QObject>

#include <cstdint>

class QAESEncryption : public QObject
{
    Q_OBJECT
public:
    enum Aes
    {
        AES_128 = 0,
        AES_192 = 1,
        AES_256 = 2,
    };
    enum Mode
    {
        ECB = 0,
        CBC = 1,
        CFB = 2,
        OFB = 3,
        CTR = 4,
    };
    enum Padding
    {
        ZERO = 0,
        PKCS7 = 1,
        ISO = 2,
        NONE = 3,
    };

    static constexpr int kBlockSize = 16;
    // Iteration counts deriveKey accepts.
    static constexpr int kMaxIterations = 500000;

    // A level other than 0, 1 and 2 works with the AES-128 parameters. A
    // mode other than 0 to 4 refuses every text; a padding other than 0 to 3
    // behaves as NONE.
    QAESEncryption(int level, int mode, int padding = PKCS7);
    ~QAESEncryption() override;

    // The ciphertext of plain, or an empty array (and *ok false) when refused:
    // an initialisation vector that is not 16 bytes in any mode but ECB (where
    // it is ignored; in CTR it is the first counter block), a key that is not
    // the level's key length, or padding NONE in ECB or CBC with a length
    // that is not a multiple of 16.
    QByteArray cipherData(const QByteArray &plain, const QByteArray &key, const QByteArray &iv,
                          bool *ok = nullptr) const;
    // The plain bytes, padding still attached, or an empty array (and *ok
    // false) when refused: the vector and key rules above, or a length that
    // is not a multiple of 16 (allowed only in CTR, and in CFB and OFB with
    // padding NONE).
    QByteArray decipherData(const QByteArray &cipher, const QByteArray &key, const QByteArray &iv,
                            bool *ok = nullptr) const;

    // data without its padding. An empty array comes back unchanged (ok).
    // PKCS7: a last byte p of 1 to 16, not above the length, with the last p
    // bytes all equal to p is removed; otherwise the array is returned
    // unchanged, a warning is issued and *ok is false. The test looks at the
    // same bytes whatever the data, so its time does not depend on it.
    // ISO: the array is cut before the last non-zero byte when that is 0x80;
    // otherwise it is returned unchanged and *ok is false.
    // ZERO: trailing zero bytes are removed (down to an empty array).
    // NONE or another number: unchanged.
    // The forms taking an rvalue cut the array in place instead of copying
    // it (a deciphered firmware image is megabytes long).
    static QByteArray RemovePadding(const QByteArray &data, int padding, bool *ok = nullptr);
    static QByteArray RemovePadding(QByteArray &&data, int padding, bool *ok = nullptr);
    QByteArray RemovePadding(const QByteArray &data, bool *ok = nullptr) const;
    QByteArray RemovePadding(QByteArray &&data, bool *ok = nullptr) const;

    // The same as the member operations, through a temporary object.
    static QByteArray cipherData(int level, int mode, const QByteArray &plain, const QByteArray &key,
                                 const QByteArray &iv, int padding, bool *ok = nullptr);
    static QByteArray decipherData(int level, int mode, const QByteArray &cipher, const QByteArray &key,
                                   const QByteArray &iv, int padding, bool *ok = nullptr);

    // The FIPS-197 key expansion: 176, 208 or 240 bytes for a key of the
    // level's length, empty for any other key.
    QByteArray expandRoundKeys(const QByteArray &key) const;
    static QByteArray expandRoundKeys(int level, int mode, const QByteArray &key);

    // PBKDF2 (RFC 8018) with HMAC over the hash algorithm, the password as
    // the HMAC key: a key of 16, 24 or 32 bytes for level 0, 1 or 2. Empty
    // for an empty password or salt, an iteration count outside 1 to
    // 500,000 or another level. The intermediate blocks are overwritten with
    // zeros (the hash objects' own state is Qt's and is released by Qt).
    static QByteArray deriveKey(const QByteArray &password, const QByteArray &salt, int level,
                                QCryptographicHash::Algorithm algorithm, int iterations);

    int level() const { return m_level; }
    int mode() const { return m_mode; }
    int padding() const { return m_padding; }
    // Key parameters of the level: key length in bytes, cipher rounds and
    // the length of the expanded round keys in bytes.
    int keyLength() const { return m_keyLength; }
    int rounds() const { return m_rounds; }
    int roundKeyLength() const { return 16 * (m_rounds + 1); }

private:
    static int keptLength(const QByteArray &data, int padding, bool *ok);
    bool keyAndVectorAccepted(const QByteArray &key, const QByteArray &iv) const;

    int m_level;
    int m_mode;
    int m_padding;
    int m_keyWords;
    int m_keyLength;
    int m_rounds;
};
