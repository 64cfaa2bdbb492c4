#include "device/qaesencryption.h"

#include "platform/memory.h"

#include <QtEndian>
#include <QtGlobal>

#include <cstring>
#include <limits>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Tables, computed once by the compiler from the field arithmetic of
// GF(2^8) with the polynomial x^8 + x^4 + x^3 + x + 1.

constexpr uint8_t times2(uint8_t x)
{
    return uint8_t((x << 1) ^ ((x & 0x80) ? 0x1B : 0x00));
}

constexpr uint8_t multiply(uint8_t a, uint8_t b)
{
    uint8_t product = 0;
    while (b) {
        if (b & 1)
            product ^= a;
        a = times2(a);
        b >>= 1;
    }
    return product;
}

constexpr uint8_t rotateLeft8(uint8_t x, int n)
{
    return uint8_t((x << n) | (x >> (8 - n)));
}

constexpr uint32_t rotateRight32(uint32_t x, int n)
{
    return (x >> n) | (x << (32 - n));
}

constexpr uint32_t pack(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    return uint32_t(b0) << 24 | uint32_t(b1) << 16 | uint32_t(b2) << 8 | uint32_t(b3);
}

// The substitution box and its inverse, and the round tables that combine
// SubBytes, ShiftRows and MixColumns (te) or their inverses (td) for one byte
// of a column: te[0][x] is S(x) times the column (02 01 01 03), td[0][x] is
// S^-1(x) times (0e 09 0d 0b); tables 1 to 3 are the same words rotated.
struct Tables
{
    uint8_t sbox[256];
    uint8_t inverse[256];
    uint32_t te[4][256];
    uint32_t td[4][256];
};

constexpr Tables makeTables()
{
    Tables t{};
    // Walk the multiplicative group with the generator 3: p runs through
    // 3^k and q through 3^-k, so q is the inverse of p; the affine map of
    // FIPS-197 5.1.1 then gives S(p). 0 has no inverse and maps to 0x63.
    uint8_t p = 1, q = 1;
    do {
        p = uint8_t(p ^ times2(p));
        q = uint8_t(q ^ (q << 1));
        q = uint8_t(q ^ (q << 2));
        q = uint8_t(q ^ (q << 4));
        if (q & 0x80)
            q ^= 0x09;
        const uint8_t s =
            uint8_t(q ^ rotateLeft8(q, 1) ^ rotateLeft8(q, 2) ^ rotateLeft8(q, 3) ^ rotateLeft8(q, 4) ^ 0x63);
        t.sbox[p] = s;
    } while (p != 1);
    t.sbox[0] = 0x63;
    for (int x = 0; x < 256; ++x)
        t.inverse[t.sbox[x]] = uint8_t(x);
    for (int x = 0; x < 256; ++x) {
        const uint8_t s = t.sbox[x];
        const uint8_t i = t.inverse[x];
        const uint32_t e = pack(multiply(s, 2), s, s, multiply(s, 3));
        const uint32_t d = pack(multiply(i, 14), multiply(i, 9), multiply(i, 13), multiply(i, 11));
        for (int r = 0; r < 4; ++r) {
            t.te[r][x] = r ? rotateRight32(e, 8 * r) : e;
            t.td[r][x] = r ? rotateRight32(d, 8 * r) : d;
        }
    }
    return t;
}

constexpr Tables kTables = makeTables();

// Round constants of the key expansion; index 0 is never read.
constexpr uint8_t kRcon[11] = {0x8D, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x1B, 0x36};

constexpr int kMaxRoundKeyWords = 4 * (14 + 1);

// Overwrites a buffer in a way the compiler may not drop as a dead store.
void secureZero(void *data, size_t length)
{
    volatile uint8_t *p = static_cast<volatile uint8_t *>(data);
    while (length--)
        *p++ = 0;
}

inline uint32_t subWord(uint32_t w)
{
    return pack(kTables.sbox[w >> 24], kTables.sbox[(w >> 16) & 0xFF], kTables.sbox[(w >> 8) & 0xFF],
                kTables.sbox[w & 0xFF]);
}

inline uint32_t loadWord(const uint8_t *p)
{
    return qFromBigEndian<quint32>(p);
}

inline void storeWord(uint32_t w, uint8_t *p)
{
    qToBigEndian<quint32>(w, p);
}

// Round keys of one call: the encryption schedule and, for the inverse
// cipher, the decryption schedule (reversed, with InvMixColumns applied to
// the inner round keys). Wiped when the call ends.
struct RoundKeys
{
    uint32_t enc[kMaxRoundKeyWords];
    uint32_t dec[kMaxRoundKeyWords];
    int rounds = 0;

    RoundKeys() = default;
    RoundKeys(const RoundKeys &) = delete;
    RoundKeys &operator=(const RoundKeys &) = delete;
    ~RoundKeys() { secureZero(this, sizeof *this); }
};

// FIPS-197 5.2: nk key words give 4 * (rounds + 1) round-key words.
void expandKey(const uint8_t *key, int nk, int rounds, uint32_t *w)
{
    for (int i = 0; i < nk; ++i)
        w[i] = loadWord(key + 4 * i);
    const int total = 4 * (rounds + 1);
    for (int i = nk; i < total; ++i) {
        uint32_t temp = w[i - 1];
        if (i % nk == 0)
            temp = subWord(rotateRight32(temp, 24)) ^ (uint32_t(kRcon[i / nk]) << 24);
        else if (nk > 6 && i % nk == 4)
            temp = subWord(temp);
        w[i] = w[i - nk] ^ temp;
    }
}

inline uint32_t inverseMixColumn(uint32_t w)
{
    const auto &t = kTables;
    return t.td[0][t.sbox[w >> 24]] ^ t.td[1][t.sbox[(w >> 16) & 0xFF]] ^ t.td[2][t.sbox[(w >> 8) & 0xFF]] ^
           t.td[3][t.sbox[w & 0xFF]];
}

void makeDecryptionKeys(const uint32_t *enc, int rounds, uint32_t *dec)
{
    for (int j = 0; j < 4; ++j) {
        dec[j] = enc[4 * rounds + j];
        dec[4 * rounds + j] = enc[j];
    }
    for (int r = 1; r < rounds; ++r)
        for (int j = 0; j < 4; ++j)
            dec[4 * r + j] = inverseMixColumn(enc[4 * (rounds - r) + j]);
}

// One column of a round: the table words of four state bytes and the round
// key word. The cipher takes byte 0 of column c, byte 1 of column c+1 and so
// on (ShiftRows); the inverse cipher the columns the other way round.
inline uint32_t cipherColumn(uint32_t x0, uint32_t x1, uint32_t x2, uint32_t x3, uint32_t key)
{
    const auto &t = kTables;
    return t.te[0][x0 >> 24] ^ t.te[1][(x1 >> 16) & 0xFF] ^ t.te[2][(x2 >> 8) & 0xFF] ^ t.te[3][x3 & 0xFF] ^
           key;
}

inline uint32_t lastCipherColumn(uint32_t x0, uint32_t x1, uint32_t x2, uint32_t x3, uint32_t key)
{
    const uint8_t *S = kTables.sbox;
    return pack(S[x0 >> 24], S[(x1 >> 16) & 0xFF], S[(x2 >> 8) & 0xFF], S[x3 & 0xFF]) ^ key;
}

inline uint32_t inverseColumn(uint32_t x0, uint32_t x1, uint32_t x2, uint32_t x3, uint32_t key)
{
    const auto &t = kTables;
    return t.td[0][x0 >> 24] ^ t.td[1][(x1 >> 16) & 0xFF] ^ t.td[2][(x2 >> 8) & 0xFF] ^ t.td[3][x3 & 0xFF] ^
           key;
}

inline uint32_t lastInverseColumn(uint32_t x0, uint32_t x1, uint32_t x2, uint32_t x3, uint32_t key)
{
    const uint8_t *I = kTables.inverse;
    return pack(I[x0 >> 24], I[(x1 >> 16) & 0xFF], I[(x2 >> 8) & 0xFF], I[x3 & 0xFF]) ^ key;
}

// One block, as four big-endian column words, in place.
inline void encryptBlock(const uint32_t *rk, int rounds, uint32_t s[4])
{
    uint32_t s0 = s[0] ^ rk[0], s1 = s[1] ^ rk[1], s2 = s[2] ^ rk[2], s3 = s[3] ^ rk[3];
    for (int r = 1; r < rounds; ++r) {
        rk += 4;
        const uint32_t t0 = cipherColumn(s0, s1, s2, s3, rk[0]);
        const uint32_t t1 = cipherColumn(s1, s2, s3, s0, rk[1]);
        const uint32_t t2 = cipherColumn(s2, s3, s0, s1, rk[2]);
        const uint32_t t3 = cipherColumn(s3, s0, s1, s2, rk[3]);
        s0 = t0, s1 = t1, s2 = t2, s3 = t3;
    }
    rk += 4;
    s[0] = lastCipherColumn(s0, s1, s2, s3, rk[0]);
    s[1] = lastCipherColumn(s1, s2, s3, s0, rk[1]);
    s[2] = lastCipherColumn(s2, s3, s0, s1, rk[2]);
    s[3] = lastCipherColumn(s3, s0, s1, s2, rk[3]);
}

// Two blocks (s[0..3] and s[4..7]) through the equivalent inverse cipher
// (FIPS-197 5.3.5) with the decryption keys. The blocks of ECB and CBC
// decryption do not depend on each other; interleaving their rounds keeps
// more table loads in flight.
inline void decryptTwoBlocks(const uint32_t *rk, int rounds, uint32_t s[8])
{
    uint32_t a0 = s[0] ^ rk[0], a1 = s[1] ^ rk[1], a2 = s[2] ^ rk[2], a3 = s[3] ^ rk[3];
    uint32_t b0 = s[4] ^ rk[0], b1 = s[5] ^ rk[1], b2 = s[6] ^ rk[2], b3 = s[7] ^ rk[3];
    for (int r = 1; r < rounds; ++r) {
        rk += 4;
        const uint32_t p0 = inverseColumn(a0, a3, a2, a1, rk[0]);
        const uint32_t q0 = inverseColumn(b0, b3, b2, b1, rk[0]);
        const uint32_t p1 = inverseColumn(a1, a0, a3, a2, rk[1]);
        const uint32_t q1 = inverseColumn(b1, b0, b3, b2, rk[1]);
        const uint32_t p2 = inverseColumn(a2, a1, a0, a3, rk[2]);
        const uint32_t q2 = inverseColumn(b2, b1, b0, b3, rk[2]);
        const uint32_t p3 = inverseColumn(a3, a2, a1, a0, rk[3]);
        const uint32_t q3 = inverseColumn(b3, b2, b1, b0, rk[3]);
        a0 = p0, a1 = p1, a2 = p2, a3 = p3;
        b0 = q0, b1 = q1, b2 = q2, b3 = q3;
    }
    rk += 4;
    s[0] = lastInverseColumn(a0, a3, a2, a1, rk[0]);
    s[1] = lastInverseColumn(a1, a0, a3, a2, rk[1]);
    s[2] = lastInverseColumn(a2, a1, a0, a3, rk[2]);
    s[3] = lastInverseColumn(a3, a2, a1, a0, rk[3]);
    s[4] = lastInverseColumn(b0, b3, b2, b1, rk[0]);
    s[5] = lastInverseColumn(b1, b0, b3, b2, rk[1]);
    s[6] = lastInverseColumn(b2, b1, b0, b3, rk[2]);
    s[7] = lastInverseColumn(b3, b2, b1, b0, rk[3]);
}

inline void loadBlock(const uint8_t *p, uint32_t s[4])
{
    for (int j = 0; j < 4; ++j)
        s[j] = loadWord(p + 4 * j);
}

inline void storeBlock(const uint32_t s[4], uint8_t *p)
{
    for (int j = 0; j < 4; ++j)
        storeWord(s[j], p + 4 * j);
}

// XORs the key-stream block into up to 16 bytes (the last block of a
// stream mode may be shorter).
inline void xorStream(const uint32_t stream[4], const uint8_t *in, uint8_t *out, size_t n)
{
    uint8_t bytes[16];
    storeBlock(stream, bytes);
    for (size_t i = 0; i < n; ++i)
        out[i] = uint8_t(in[i] ^ bytes[i]);
    secureZero(bytes, sizeof bytes);
}

// The 128-bit big-endian counter of CTR mode, wrapping from all ones to 0.
inline void incrementCounter(uint32_t c[4])
{
    for (int j = 3; j >= 0; --j)
        if (++c[j] != 0)
            break;
}

// ECB and CBC decryption, two blocks at a time while two are left. The
// previous ciphertext block is kept aside, so in and out may be the same.
void decryptBlocks(bool chained, const RoundKeys &keys, const uint8_t *iv, const uint8_t *in, uint8_t *out,
                   size_t length)
{
    uint32_t chain[4] = {0, 0, 0, 0};
    if (chained)
        loadBlock(iv, chain);
    uint32_t s[8], c[8];
    size_t at = 0;
    for (; at + 32 <= length; at += 32) {
        loadBlock(in + at, s);
        loadBlock(in + at + 16, s + 4);
        for (int j = 0; j < 8; ++j)
            c[j] = s[j];
        decryptTwoBlocks(keys.dec, keys.rounds, s);
        if (chained) {
            for (int j = 0; j < 4; ++j) {
                s[j] ^= chain[j];
                s[4 + j] ^= c[j];
                chain[j] = c[4 + j];
            }
        }
        storeBlock(s, out + at);
        storeBlock(s + 4, out + at + 16);
    }
    if (at < length) {
        // The last odd block goes through as both halves of a pair.
        loadBlock(in + at, s);
        for (int j = 0; j < 4; ++j)
            s[4 + j] = s[j];
        decryptTwoBlocks(keys.dec, keys.rounds, s);
        if (chained)
            for (int j = 0; j < 4; ++j)
                s[j] ^= chain[j];
        storeBlock(s, out + at);
    }
    secureZero(chain, sizeof chain);
    secureZero(s, sizeof s);
    secureZero(c, sizeof c);
}

// Runs a mode over length bytes from in to out (the same buffer or two that
// do not overlap). Block modes get whole blocks; the stream modes may end in
// a shorter block, which is XORed over its own length.
void runMode(int mode, bool encrypt, const RoundKeys &keys, const uint8_t *iv, const uint8_t *in,
             uint8_t *out, size_t length)
{
    if (!encrypt && (mode == QAESEncryption::ECB || mode == QAESEncryption::CBC)) {
        decryptBlocks(mode == QAESEncryption::CBC, keys, iv, in, out, length);
        return;
    }
    const int rounds = keys.rounds;
    uint32_t chain[4] = {0, 0, 0, 0};
    if (mode != QAESEncryption::ECB)
        loadBlock(iv, chain);
    uint32_t s[4], c[4];
    for (size_t at = 0; at < length; at += 16) {
        const size_t n = length - at < 16 ? length - at : 16;
        switch (mode) {
        case QAESEncryption::ECB:
            loadBlock(in + at, s);
            encryptBlock(keys.enc, rounds, s);
            storeBlock(s, out + at);
            break;
        case QAESEncryption::CBC:
            loadBlock(in + at, s);
            for (int j = 0; j < 4; ++j)
                s[j] ^= chain[j];
            encryptBlock(keys.enc, rounds, s);
            for (int j = 0; j < 4; ++j)
                chain[j] = s[j];
            storeBlock(s, out + at);
            break;
        case QAESEncryption::CFB:
            // The feedback is always the ciphertext block.
            if (!encrypt && n == 16)
                loadBlock(in + at, c);
            for (int j = 0; j < 4; ++j)
                s[j] = chain[j];
            encryptBlock(keys.enc, rounds, s);
            xorStream(s, in + at, out + at, n);
            if (n == 16) {
                if (encrypt)
                    loadBlock(out + at, chain);
                else
                    for (int j = 0; j < 4; ++j)
                        chain[j] = c[j];
            }
            break;
        case QAESEncryption::OFB:
            encryptBlock(keys.enc, rounds, chain);
            xorStream(chain, in + at, out + at, n);
            break;
        case QAESEncryption::CTR:
            for (int j = 0; j < 4; ++j)
                s[j] = chain[j];
            encryptBlock(keys.enc, rounds, s);
            xorStream(s, in + at, out + at, n);
            incrementCounter(chain);
            break;
        default:
            break;
        }
    }
    secureZero(chain, sizeof chain);
    secureZero(s, sizeof s);
    secureZero(c, sizeof c);
}

bool knownMode(int mode)
{
    return mode >= QAESEncryption::ECB && mode <= QAESEncryption::CTR;
}

int effectivePadding(int padding)
{
    return padding >= QAESEncryption::ZERO && padding <= QAESEncryption::NONE ? padding
                                                                              : QAESEncryption::NONE;
}

// Bytes that padding appends to a text of the given length.
int paddingLength(int padding, qsizetype length)
{
    const int n = int((16 - length % 16) % 16);
    switch (padding) {
    case QAESEncryption::ZERO:
        return n;
    case QAESEncryption::PKCS7:
    case QAESEncryption::ISO:
        return n ? n : 16;
    default:
        return 0;
    }
}

void appendPadding(int padding, uint8_t *at, int count)
{
    switch (padding) {
    case QAESEncryption::PKCS7:
        std::memset(at, count, size_t(count));
        break;
    case QAESEncryption::ISO:
        if (count > 0) {
            at[0] = 0x80;
            std::memset(at + 1, 0, size_t(count - 1));
        }
        break;
    default:
        std::memset(at, 0, size_t(count));
        break;
    }
}

// Block sizes of the HMAC construction for Qt's hash algorithms (for SHA-3
// and Keccak, the sponge's rate); 0 for an algorithm not known here.
int hmacBlockSize(QCryptographicHash::Algorithm algorithm)
{
    switch (algorithm) {
    case QCryptographicHash::Md4:
    case QCryptographicHash::Md5:
    case QCryptographicHash::Sha1:
    case QCryptographicHash::Sha224:
    case QCryptographicHash::Sha256:
        return 64;
    case QCryptographicHash::Sha384:
    case QCryptographicHash::Sha512:
        return 128;
    case QCryptographicHash::Keccak_224:
    case QCryptographicHash::Sha3_224:
        return 144;
    case QCryptographicHash::Keccak_256:
    case QCryptographicHash::Sha3_256:
        return 136;
    case QCryptographicHash::Keccak_384:
    case QCryptographicHash::Sha3_384:
        return 104;
    case QCryptographicHash::Keccak_512:
    case QCryptographicHash::Sha3_512:
        return 72;
    }
    return 0;
}

} // namespace

QAESEncryption::QAESEncryption(int level, int mode, int padding)
    : QObject(nullptr), m_level(level), m_mode(mode), m_padding(padding)
{
    switch (level) {
    case AES_192:
        m_keyWords = 6;
        m_rounds = 12;
        break;
    case AES_256:
        m_keyWords = 8;
        m_rounds = 14;
        break;
    default:
        m_keyWords = 4;
        m_rounds = 10;
        break;
    }
    m_keyLength = 4 * m_keyWords;
}

QAESEncryption::~QAESEncryption() = default;

bool QAESEncryption::keyAndVectorAccepted(const QByteArray &key, const QByteArray &iv) const
{
    if (!knownMode(m_mode) || key.size() != m_keyLength)
        return false;
    return m_mode == ECB || iv.size() == kBlockSize;
}

QByteArray QAESEncryption::cipherData(const QByteArray &plain, const QByteArray &key, const QByteArray &iv,
                                      bool *ok) const
{
    if (ok)
        *ok = false;
    if (!keyAndVectorAccepted(key, iv))
        return QByteArray();
    const int padding = m_mode == CTR ? NONE : effectivePadding(m_padding);
    if (padding == NONE && (m_mode == ECB || m_mode == CBC) && plain.size() % kBlockSize != 0)
        return QByteArray();
    const int extra = paddingLength(padding, plain.size());
    if (plain.size() > std::numeric_limits<int>::max() - 32)
        return QByteArray();

    QByteArray out(plain.size() + extra, Qt::Uninitialized);
    auto *bytes = reinterpret_cast<uint8_t *>(out.data());
    platform::adviseLargeBuffer(bytes, size_t(out.size()));
    if (!plain.isEmpty())
        std::memcpy(bytes, plain.constData(), size_t(plain.size()));
    appendPadding(padding, bytes + plain.size(), extra);

    RoundKeys keys;
    keys.rounds = m_rounds;
    expandKey(reinterpret_cast<const uint8_t *>(key.constData()), m_keyWords, m_rounds, keys.enc);
    runMode(m_mode, true, keys, reinterpret_cast<const uint8_t *>(iv.constData()), bytes, bytes,
            size_t(out.size()));
    if (ok)
        *ok = true;
    return out;
}

QByteArray QAESEncryption::decipherData(const QByteArray &cipher, const QByteArray &key, const QByteArray &iv,
                                        bool *ok) const
{
    if (ok)
        *ok = false;
    if (!keyAndVectorAccepted(key, iv))
        return QByteArray();
    const bool anyLength =
        m_mode == CTR || ((m_mode == CFB || m_mode == OFB) && effectivePadding(m_padding) == NONE);
    if (!anyLength && cipher.size() % kBlockSize != 0)
        return QByteArray();

    QByteArray out(cipher.size(), Qt::Uninitialized);
    platform::adviseLargeBuffer(out.data(), size_t(out.size()));
    RoundKeys keys;
    keys.rounds = m_rounds;
    expandKey(reinterpret_cast<const uint8_t *>(key.constData()), m_keyWords, m_rounds, keys.enc);
    if (m_mode == ECB || m_mode == CBC)
        makeDecryptionKeys(keys.enc, m_rounds, keys.dec);
    runMode(m_mode, false, keys, reinterpret_cast<const uint8_t *>(iv.constData()),
            reinterpret_cast<const uint8_t *>(cipher.constData()), reinterpret_cast<uint8_t *>(out.data()),
            size_t(cipher.size()));
    if (ok)
        *ok = true;
    return out;
}

// The number of bytes of data that remain without their padding (all of
// them when there is nothing to remove or the padding is invalid).
int QAESEncryption::keptLength(const QByteArray &data, int padding, bool *ok)
{
    if (ok)
        *ok = false;
    const int length = data.size();
    if (length == 0) {
        if (ok)
            *ok = true;
        return 0;
    }
    const auto *bytes = reinterpret_cast<const uint8_t *>(data.constData());
    switch (padding) {
    case PKCS7: {
        // Look at the last min(16, length) bytes whatever the pad value says,
        // and decide without branching on the data.
        const unsigned p = bytes[length - 1];
        const int visit = length < 16 ? length : 16;
        unsigned bad = unsigned(p == 0) | unsigned(p > 16) | unsigned(p > unsigned(length));
        for (int i = 0; i < visit; ++i) {
            const unsigned inPad = unsigned(unsigned(i) < p);
            bad |= inPad & unsigned(bytes[length - 1 - i] != p);
        }
        if (bad) {
            qWarning("QAESEncryption::RemovePadding: invalid PKCS7 padding — buffer returned unchanged");
            return length;
        }
        if (ok)
            *ok = true;
        return length - int(p);
    }
    case ISO: {
        int at = length - 1;
        while (at >= 0 && bytes[at] == 0)
            --at;
        if (at < 0 || bytes[at] != 0x80)
            return length;
        if (ok)
            *ok = true;
        return at;
    }
    case ZERO: {
        int end = length;
        while (end > 0 && bytes[end - 1] == 0)
            --end;
        if (ok)
            *ok = true;
        return end;
    }
    default:
        if (ok)
            *ok = true;
        return length;
    }
}

QByteArray QAESEncryption::RemovePadding(const QByteArray &data, int padding, bool *ok)
{
    return data.left(keptLength(data, padding, ok));
}

QByteArray QAESEncryption::RemovePadding(QByteArray &&data, int padding, bool *ok)
{
    data.truncate(keptLength(data, padding, ok));
    return std::move(data);
}

QByteArray QAESEncryption::RemovePadding(const QByteArray &data, bool *ok) const
{
    return RemovePadding(data, m_padding, ok);
}

QByteArray QAESEncryption::RemovePadding(QByteArray &&data, bool *ok) const
{
    return RemovePadding(std::move(data), m_padding, ok);
}

QByteArray QAESEncryption::cipherData(int level, int mode, const QByteArray &plain, const QByteArray &key,
                                      const QByteArray &iv, int padding, bool *ok)
{
    return QAESEncryption(level, mode, padding).cipherData(plain, key, iv, ok);
}

QByteArray QAESEncryption::decipherData(int level, int mode, const QByteArray &cipher, const QByteArray &key,
                                        const QByteArray &iv, int padding, bool *ok)
{
    return QAESEncryption(level, mode, padding).decipherData(cipher, key, iv, ok);
}

QByteArray QAESEncryption::expandRoundKeys(const QByteArray &key) const
{
    if (key.size() != m_keyLength)
        return QByteArray();
    RoundKeys keys;
    expandKey(reinterpret_cast<const uint8_t *>(key.constData()), m_keyWords, m_rounds, keys.enc);
    QByteArray out(roundKeyLength(), Qt::Uninitialized);
    for (int i = 0; i < 4 * (m_rounds + 1); ++i)
        storeWord(keys.enc[i], reinterpret_cast<uint8_t *>(out.data()) + 4 * i);
    return out;
}

QByteArray QAESEncryption::expandRoundKeys(int level, int mode, const QByteArray &key)
{
    return QAESEncryption(level, mode, PKCS7).expandRoundKeys(key);
}

QByteArray QAESEncryption::deriveKey(const QByteArray &password, const QByteArray &salt, int level,
                                     QCryptographicHash::Algorithm algorithm, int iterations)
{
    if (password.isEmpty() || salt.isEmpty() || iterations < 1 || iterations > kMaxIterations)
        return QByteArray();
    if (level != AES_128 && level != AES_192 && level != AES_256)
        return QByteArray();
    const int blockSize = hmacBlockSize(algorithm);
    const int hashLength = blockSize ? QCryptographicHash::hashLength(algorithm) : 0;
    if (blockSize == 0 || hashLength <= 0 || hashLength > 64)
        return QByteArray();
    const int keyLength = QAESEncryption(level, ECB, NONE).keyLength();

    QCryptographicHash inner(algorithm), outer(algorithm);
    // HMAC key blocks: the password (hashed first when longer than a block)
    // XOR 0x36 and XOR 0x5C.
    std::vector<uint8_t> innerKey(size_t(blockSize), 0), outerKey(size_t(blockSize), 0);
    {
        QByteArray longKey;
        const char *k = password.constData();
        int kLength = password.size();
        if (kLength > blockSize) {
            inner.addData(password);
            longKey = inner.result();
            inner.reset();
            k = longKey.constData();
            kLength = longKey.size();
        }
        std::memcpy(innerKey.data(), k, size_t(kLength));
        std::memcpy(outerKey.data(), k, size_t(kLength));
        if (!longKey.isEmpty())
            secureZero(longKey.data(), size_t(longKey.size()));
    }
    for (int i = 0; i < blockSize; ++i) {
        innerKey[size_t(i)] ^= 0x36;
        outerKey[size_t(i)] ^= 0x5C;
    }

    uint8_t u[64], block[64];
    auto hmac = [&](const char *message, int length) {
        inner.reset();
        inner.addData(reinterpret_cast<const char *>(innerKey.data()), blockSize);
        inner.addData(message, length);
        QByteArray innerHash = inner.result();
        outer.reset();
        outer.addData(reinterpret_cast<const char *>(outerKey.data()), blockSize);
        outer.addData(innerHash);
        QByteArray mac = outer.result();
        std::memcpy(u, mac.constData(), size_t(hashLength));
        secureZero(innerHash.data(), size_t(innerHash.size()));
        secureZero(mac.data(), size_t(mac.size()));
    };

    QByteArray key;
    key.reserve(keyLength);  // grown in place: no stray copies of key bytes
    QByteArray first = salt; // salt followed by the block index, big-endian
    first.append(4, '\0');
    for (uint32_t index = 1; key.size() < keyLength; ++index) {
        qToBigEndian<quint32>(index, reinterpret_cast<uint8_t *>(first.data()) + salt.size());
        hmac(first.constData(), first.size());
        std::memcpy(block, u, size_t(hashLength));
        for (int c = 1; c < iterations; ++c) {
            hmac(reinterpret_cast<const char *>(u), hashLength);
            for (int i = 0; i < hashLength; ++i)
                block[i] ^= u[i];
        }
        key.append(reinterpret_cast<const char *>(block), qMin(hashLength, keyLength - key.size()));
    }
    secureZero(u, sizeof u);
    secureZero(block, sizeof block);
    secureZero(innerKey.data(), innerKey.size());
    secureZero(outerKey.data(), outerKey.size());
    secureZero(first.data(), size_t(first.size()));
    return key;
}
