// The control-character reference: for each control code 1 to 31 its ASCII
// name and the key it stands for under keyboard tables 0 to 4. Built once
// when the program starts and kept until it ends; the page only reads it.
// The cells are shown as they stand, untranslated.
#pragma once

#include <QStringList>
#include <QVector>

namespace controlchars {

constexpr int kRowCount = 31;    // codes 1 to 31; row r is code r + 1
constexpr int kColumnCount = 6;  // ASCII name, then tables 0 to 4

// The 31 rows of six texts.
const QVector<QStringList> &table();

} // namespace controlchars
