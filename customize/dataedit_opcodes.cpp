/*
 * Builds the argument fields of data-editing operations as text and holds the code sequences that
 * belong to each group and mode. The writers share one padding helper and work without the table.
 * For a sequence, opEntry finds the entry of a group and mode, and chooseVariant turns the two
 * content lengths into an index into that entry's variants. The table is constant and nothing else
 * is kept between calls, so the functions can be called in any order.
 */
#include "customize/dataedit_opcodes.h"

#include <algorithm>
#include <cstring>

namespace dataedit {

namespace {

// Constant data only: the table exists before any page and needs neither
// construction nor destruction at run time.
constexpr OpEntry kInsertEntries[] = {
    {{{{"A3", "C2", "A1"}, 3}}, 1},
    {{{{"A3", "C1", "A1"}, 3}}, 1},
    {{{{"B1", "C2", "A1"}, 3}, {{"B3", "C2", "A1"}, 3}}, 2},
    {{{{"B5", "C2", "A1"}, 3}, {{"B7", "C2", "A1"}, 3}}, 2},
    {{{{"B1", "C1", "A1"}, 3}, {{"B3", "C1", "A1"}, 3}}, 2},
    {{{{"B5", "C1", "A1"}, 3}, {{"B7", "C1", "A1"}, 3}}, 2},
    {{{{"A2", "C2", "A1"}, 3}}, 1},
    {{{{"A2", "C1", "A1"}, 3}}, 1},
};

// With four variants the start code changes slowest: both "B1" sequences, then both "B3".
// chooseVariant computes its index from this order.
constexpr OpEntry kDeleteEntries[] = {
    {{{{"A3", "D2", "A1"}, 3}}, 1},
    {{{{"A3", "D1", "A1"}, 3}}, 1},
    {{{{"A3", "D3", "A1"}, 3}, {{"A3", "D4", "A1"}, 3}}, 2},
    {{{{"B1", "D2", "A1"}, 3}, {{"B3", "D2", "A1"}, 3}}, 2},
    {{{{"B1", "D1", "A1"}, 3}, {{"B3", "D1", "A1"}, 3}}, 2},
    {{{{"B5", "D2", "A1"}, 3}, {{"B7", "D2", "A1"}, 3}}, 2},
    {{{{"B5", "D1", "A1"}, 3}, {{"B7", "D1", "A1"}, 3}}, 2},
    {{{{"B1", "D3", "A1"}, 3}, {{"B1", "D4", "A1"}, 3}, {{"B3", "D3", "A1"}, 3}, {{"B3", "D4", "A1"}, 3}}, 4},
    {{{{"B5", "D3", "A1"}, 3}, {{"B5", "D4", "A1"}, 3}, {{"B7", "D3", "A1"}, 3}, {{"B7", "D4", "A1"}, 3}}, 4},
    {{{{"A2", "D2", "A1"}, 3}}, 1},
};

constexpr OpEntry kOutputEntries[] = {
    {{{{"A3", "F2"}, 2}}, 1},
    {{{{"B1", "F2"}, 2}, {{"B3", "F2"}, 2}}, 2},
    {{{{"B5", "F2"}, 2}, {{"B7", "F2"}, 2}}, 2},
    {{{{"A3", "F3"}, 2}, {{"A3", "F4"}, 2}}, 2},
    {{{{"B1", "F3"}, 2}, {{"B1", "F4"}, 2}, {{"B3", "F3"}, 2}, {{"B3", "F4"}, 2}}, 4},
    {{{{"B5", "F3"}, 2}, {{"B5", "F4"}, 2}, {{"B7", "F3"}, 2}, {{"B7", "F4"}, 2}}, 4},
    {{{{"F5"}, 1}}, 1},
    {{{{"F6"}, 1}}, 1},
    {{{{"F9"}, 1}}, 1},
};

// Groups differ in their number of modes, so each row pairs a pointer with a length. The rows must
// follow the order of OpGroup, whose values index them.
struct OpGroupTable
{
    const OpEntry *entries;
    int count;
};

// Group, then mode - 1, then variant, then position.
constexpr OpGroupTable s_dataEditOpTable[] = {
    {kInsertEntries, int(sizeof kInsertEntries / sizeof kInsertEntries[0])},
    {kDeleteEntries, int(sizeof kDeleteEntries / sizeof kDeleteEntries[0])},
    {kOutputEntries, int(sizeof kOutputEntries / sizeof kOutputEntries[0])},
};

constexpr int kGroupCount = int(sizeof s_dataEditOpTable / sizeof s_dataEditOpTable[0]);

QString padded(const QString &digits)
{
    // Only widens: 7 gives "07", but 100 keeps its three digits, so the callers must keep the
    // range.
    return digits.size() < 2 ? QString(2 - digits.size(), QLatin1Char('0')) + digits : digits;
}

} // namespace

QString writeNN(uint32_t value)
{
    return padded(QString::number(value));
}

QString writeHH(uint8_t byte)
{
    return padded(QString::number(byte, 16).toUpper());
}

QString writeSTR(const QByteArray &bytes)
{
    // The count is in bytes, not hex digits; empty input gives just "00".
    QString out = writeNN(uint32_t(bytes.size()));
    for (char c : bytes)
        out += writeHH(uint8_t(c));
    return out;
}

QString writePairs(const QByteArray &oldBytes, const QByteArray &newBytes)
{
    const int n = std::min(oldBytes.size(), newBytes.size());
    // Three pairs give "06"; unpaired bytes of the longer array are left out.
    QString out = padded(QString::number(2 * n, 16).toUpper());
    for (int i = 0; i < n; ++i)
        out += writeHH(uint8_t(oldBytes.at(i))) + writeHH(uint8_t(newBytes.at(i)));
    return out;
}

QString writeMoves(const QString &code, uint32_t distance)
{
    QString out;
    while (distance > 0) {
        // A distance of 250 becomes steps of 99, 99 and 52.
        const uint32_t step = std::min(distance, kMaxFieldNumber);
        out += code + writeNN(step);
        distance -= step;
    }
    return out;
}

int opModeCount(int group)
{
    return group >= 0 && group < kGroupCount ? s_dataEditOpTable[group].count : 0;
}

const OpEntry *opEntry(int group, int mode)
{
    // An unknown group has a mode count of 0, so this test also keeps a bad group from indexing
    // the table.
    if (mode < 1 || mode > opModeCount(group))
        return nullptr;
    return &s_dataEditOpTable[group].entries[mode - 1];
}

bool opTableEmpty()
{
    for (const OpGroupTable &group : s_dataEditOpTable)
        if (group.count > 0)
            return false;
    return true;
}

int chooseVariant(const OpEntry &entry, int startLength, int endLength)
{
    // An empty content counts as "not one byte", like a longer one.
    const int s = startLength == 1 ? 0 : 1;
    const int e = endLength == 1 ? 0 : 1;
    switch (entry.variantCount) {
    case 2:
        // Sequences that differ in their first code choose by the start
        // content, the others by the end content.
        return std::strcmp(entry.variants[0].codes[0], entry.variants[1].codes[0]) != 0 ? s : e;
    case 4:
        // A one-byte start and a five-byte end give 2 * 0 + 1 = 1, in delete mode 8 the "B1", "D4"
        // sequence.
        return 2 * s + e;
    default:
        return 0;
    }
}

} // namespace dataedit
