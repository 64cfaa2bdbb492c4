// The shared library as a whole: exactly the documented functions are
// exported, the header is plain C, and the three functions Tolvane binds by
// name work when looked up at run time.
#include "pelmo/pelmo.h"
#include "pelmo_testing.h"

#include <QtTest>

#include <dlfcn.h>

// C linkage makes the linker look for the unmangled name, so the definition can sit in a source
// built by a C compiler.
extern "C" int pelmo_header_compiles_as_c(void);

namespace {

// Grouped by topic rather than sorted. The export test sorts a copy, so a new name can go in its
// group, but the expected count there has to change with it.
const QStringList kExports = {
    // heap pool
    "yv_mpool_init",
    "yv_mpool_init_range",
    "yv_mpool_reset",
    "yv_mpool_alloc",
    "yv_mpool_free",
    "yv_mpool_shrink",
    "yv_mpool_free_array",
    "yv_mpool_all_set",
    "yv_mpool_check",
    "yv_mpool_used",
    // stack attached to a pool
    "yv_mpool_attach_mstack",
    "yv_mpool_detach_mstack",
    "yv_mstack_where",
    "yv_mpool_has_mstack",
    "yv_mpool_mstack_push",
    "yv_mpool_mstack_pop",
    "yv_mpool_mstack_top",
    "yv_mpool_mstack_rewind",
    "yv_mpool_mstack_peak",
    // linear stack
    "yv_mstack_init",
    "yv_mstack_reset",
    "yv_mstack_push",
    "yv_mstack_pop",
    "yv_mstack_top",
    "yv_mstack_rewind",
    "yv_mstack_peak",
    "yv_ptrs_all_set",
    // codecs
    "yv_quorl_encode",
    "yv_quorl_decode",
    "yv_zlib_compress",
    "yv_zlib_uncompress",
    // CRC
    "yv_crc8",
    "yv_crc8_itu",
    "yv_crc8_rohc",
    "yv_crc8_maxim",
    "yv_crc8_5d",
    "yv_crc16_kermit",
    "yv_crc16_ccitt_false",
    "yv_crc16_xmodem",
    "yv_crc16_modbus",
    "yv_crc16_arc",
    "yv_crc16_maxim",
    "yv_crc16_usb",
    "yv_crc16_dnp",
    "yv_crc32",
    "yv_crc32_mpeg2",
    "yv_crc32_update",
    // Base64
    "yv_base64_encoded_size",
    "yv_base64_decoded_size",
    "yv_base64_check",
    "yv_base64_encode",
    "yv_base64_decode",
    // memory
    "yv_mem_copy",
    "yv_mem_set",
    "yv_mem_compare",
    "yv_mem_move",
    // numbers and bits
    "yv_max",
    "yv_min",
    "yv_percent_diff",
    "yv_abs",
    "yv_fabsf",
    "yv_fabs",
    "yv_popcount",
    "yv_hamming",
    "yv_lowest_bit",
    "yv_highest_bit",
    "yv_reverse8",
    "yv_reverse16",
    "yv_reverse32",
    "yv_rotl32",
    "yv_rotr32",
    "yv_load_u32le",
    "yv_store_u32le",
    // pseudo-random
    "yv_rand_next",
    "yv_rand_seeded",
    "yv_rand_fill",
};

// Finds the file the running test got yv_mpool_init from, so no path is built in. If the address
// cannot be resolved the result is an empty string, which fails the suffix check in the export
// test.
QString libraryPath()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void *>(&yv_mpool_init), &info) || !info.dli_fname)
        return QString();
    return QString::fromLocal8Bit(info.dli_fname);
}

} // namespace

// Qt Test runs each private slot as a separate test, and no slot depends on state left by another.
class TestPelmoLibrary : public QObject
{
    Q_OBJECT

private slots:
    void exportsExactlyTheList();
    void headerIsPlainC();
    void boundByNameAtRunTime();
};

void TestPelmoLibrary::exportsExactlyTheList()
{
    const QString path = libraryPath();
    QVERIFY2(path.endsWith("/libpelmo.so"), qPrintable(path));
    QByteArray out, err;
    // -D reads the dynamic symbol table, which is what other modules can bind to, and
    // --defined-only leaves out symbols the library merely imports.
    QVERIFY2(pelmotest::run("nm", {"-D", "--defined-only", path}, QByteArray(), &out, &err), err.constData());

    QStringList exported;
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        // A defined symbol prints as address, type and name. The empty piece after the final
        // newline splits into one field and is skipped here.
        if (f.size() != 3)
            continue;
        const QString name = QString::fromLatin1(f[2]);
        // The linker's own entry points and sanitizer hooks are not ours.
        if (name == "_init" || name == "_fini" || name.startsWith("__"))
            continue;
        exported << name;
    }
    // Both lists are sorted because nm's order differs from the grouping above. The comparison
    // then fails on a missing name as well as on an extra one.
    exported.sort();
    QStringList expected = kExports;
    expected.sort();
    QCOMPARE(expected.size(), 76);
    QCOMPARE(exported, expected);
}

void TestPelmoLibrary::headerIsPlainC()
{
    QCOMPARE(pelmo_header_compiles_as_c(), 1);
}

void TestPelmoLibrary::boundByNameAtRunTime()
{
    // As the image decoder does: load the library, look the functions up by
    // name, make a pool and decode.
    void *lib = dlopen(qPrintable(libraryPath()), RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(lib, dlerror());
    using Init = yv_mpool *(*)(void *, uint32_t);
    using Quorl = uint8_t *(*)(yv_mpool *, const void *, uint32_t, uint8_t *, uint32_t);
    using Zlib = uint32_t (*)(yv_mpool *, const uint8_t *, uint32_t, uint8_t *, uint32_t);
    // dlsym returns an untyped pointer, so the compiler cannot compare these aliases with the
    // header. A changed signature must be carried over by hand.
    auto init = reinterpret_cast<Init>(dlsym(lib, "yv_mpool_init"));
    auto quorl = reinterpret_cast<Quorl>(dlsym(lib, "yv_quorl_decode"));
    auto zlib = reinterpret_cast<Zlib>(dlsym(lib, "yv_zlib_uncompress"));
    QVERIFY(init && quorl && zlib);
    QVERIFY(!dlsym(lib, "yv_zlib_pool_alloc")); // internal helpers stay hidden

    // The pool is built inside this buffer, so the buffer has to outlive every call that takes the
    // pool.
    std::vector<unsigned char> buffer(2097152);
    yv_mpool *pool = init(buffer.data(), uint32_t(buffer.size()));
    QVERIFY(pool);
    const QByteArray stream = QByteArray::fromHex("003000500070000000000100");
    uint8_t out[8];
    // The decoder returns the end of its output, so subtracting the start gives the length: 12
    // bytes in, 3 out. The zlib call below returns its length directly.
    QCOMPARE(quorl(pool, stream.constData(), 12, out, 8) - out, 3);
    // Just the first 3 bytes are compared, since the rest of the array was never initialised.
    QCOMPARE(QByteArray(reinterpret_cast<char *>(out), 3), QByteArray("abc"));
    const QByteArray z = QByteArray::fromHex("789c4b4c4a0600024d0127"); // zlib.compress(b'abc')
    QCOMPARE(zlib(pool, pelmotest::u8(z), uint32_t(z.size()), out, 8), 3u);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(out), 3), QByteArray("abc"));
    dlclose(lib);
}

QTEST_GUILESS_MAIN(TestPelmoLibrary)
#include "test_pelmo_library.moc"
