// Reading barcodes back with independent decoders: zbarimg for QR Code and
// dmtxread for Data Matrix. Both read files only, never a pipe, so images are
// written as PNG files first.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace testsupport {

// True when the program is found on PATH.
bool haveProgram(const QString &name);

// The bytes of the one symbol in a PNG file, exactly as stored: zbarimg
// "--raw -Sbinary" (no character-set conversion, no line feed added) or
// dmtxread. On failure returns false and a reason in *bytes.
bool readBarcodeFile(const QString &png, bool dataMatrix, QByteArray *bytes);

// Saves the image as <folder>/<name>.png and reads it back as above.
bool readBarcodeImage(const QImage &image, bool dataMatrix, const QString &folder, const QString &name,
                      QByteArray *bytes);

// Python reads the symbol of a PNG file itself (running zbarimg "--raw
// -Sbinary" or dmtxread) and compares its bytes with want; true when they are
// equal, else false with Python's verdict in *verdict.
bool pythonReadsBytes(const QString &png, bool dataMatrix, const QByteArray &want, QByteArray *verdict);

} // namespace testsupport
