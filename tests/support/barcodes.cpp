/*
 * Reads barcode images back by running command-line decoders and taking what they print as the
 * symbol's bytes. An image is first saved as a PNG file and then goes the same way as a file, with
 * the decoder's exit code deciding success. A second way has a Python script run the decoder and
 * compare the bytes itself.
 */
#include "barcodes.h"

#include "testsupport.h"

#include <QStandardPaths>

namespace testsupport {

bool haveProgram(const QString &name)
{
    return !QStandardPaths::findExecutable(name).isEmpty();
}

bool readBarcodeFile(const QString &png, bool dataMatrix, QByteArray *bytes)
{
    QByteArray out;
    const int code = dataMatrix ? runProgram("dmtxread", {png}, &out)
                                : runProgram("zbarimg", {"--raw", "-q", "-Sbinary", png}, &out);
    if (code != 0) {
        *bytes = QByteArray(dataMatrix ? "dmtxread" : "zbarimg") + " failed with " + QByteArray::number(code);
        return false;
    }
    *bytes = out;
    return true;
}

bool readBarcodeImage(const QImage &image, bool dataMatrix, const QString &folder, const QString &name,
                      QByteArray *bytes)
{
    const QString png = folder + "/" + name + ".png";
    if (!image.save(png, "PNG")) {
        *bytes = "cannot write " + png.toLocal8Bit();
        return false;
    }
    return readBarcodeFile(png, dataMatrix, bytes);
}

bool pythonReadsBytes(const QString &png, bool dataMatrix, const QByteArray &want, QByteArray *verdict)
{
    static const char *script = R"PY(
import subprocess, sys
png, kind, want = sys.argv[1], sys.argv[2], bytes.fromhex(sys.argv[3])
cmd = ["dmtxread", png] if kind == "dm" else ["zbarimg", "--raw", "-q", "-Sbinary", png]
got = subprocess.run(cmd, stdout=subprocess.PIPE, check=True).stdout
print("ok" if got == want else "bad " + got.hex())
)PY";
    QByteArray out;
    // The wanted bytes go as hex, since an argument cannot carry a zero byte.
    const int code = runProgram("/usr/bin/python3",
                                {"-c", script, png, dataMatrix ? "dm" : "qr", QString::fromLatin1(want.toHex())}, &out);
    *verdict = out.trimmed();
    // A mismatch also exits with 0, so the printed verdict must be checked too.
    return code == 0 && *verdict == "ok";
}

} // namespace testsupport
