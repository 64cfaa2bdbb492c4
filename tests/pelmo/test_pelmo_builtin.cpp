// Tolvane carries the Base64 decoder built into its device library. The
// built-in copy must work on its own, stay out of the program's exported
// symbols, and neither clash with nor replace libpelmo's export when the
// library is loaded into the same process.
#include "pelmo/pelmo.h"
#include "pelmo_testing.h"
#include "testsupport.h"

#include <QtTest>

#include <dlfcn.h>

class TestPelmoBuiltin : public QObject
{
    Q_OBJECT

private slots:
    void builtinAndLibraryCoexist();
};

void TestPelmoBuiltin::builtinAndLibraryCoexist()
{
    uint8_t out[16];
    QCOMPARE(yv_base64_decode("Zm9vYmFy", 8, out, 16), 6);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(out), 6), QByteArray("foobar"));

    QByteArray symbols, err;
    QVERIFY2(pelmotest::run("nm", {"-D", "--defined-only", QCoreApplication::applicationFilePath()},
                            QByteArray(), &symbols, &err),
             err.constData());
    QVERIFY(!symbols.contains("yv_base64"));

    const QString path = testsupport::buildAppDir() + "/libpelmo.so";
    void *lib = dlopen(qPrintable(path), RTLD_NOW | RTLD_GLOBAL);
    QVERIFY2(lib, dlerror());
    using Decode = int32_t (*)(const char *, int32_t, uint8_t *, int32_t);
    auto fromLibrary = reinterpret_cast<Decode>(dlsym(lib, "yv_base64_decode"));
    QVERIFY(fromLibrary);
    QVERIFY(reinterpret_cast<void *>(fromLibrary) != reinterpret_cast<void *>(&yv_base64_decode));
    QCOMPARE(fromLibrary("Zm9vYmE=", 8, out, 16), 5);
    QCOMPARE(yv_base64_decode("Zm9vYg==", 8, out, 16), 4);
    dlclose(lib);
}

QTEST_GUILESS_MAIN(TestPelmoBuiltin)
#include "test_pelmo_builtin.moc"
