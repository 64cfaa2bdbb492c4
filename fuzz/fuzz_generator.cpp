// Builds item sets from the input (any value kind, protocol kind, code,
// value and length, text lengths beyond the field included) and runs the
// write-command and setting-code builders over them. Besides the sanitizers'
// checks, every command must be well formed for its kind and every refusal
// must be reported.
#include "device/checksum.h"
#include "device/generator/command_list.h"
#include "device/generator/setcode_text.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Hands out the fuzz input front to back. Reads past the end give 0 and m_pos never passes m_size,
// so an item begun near the end is still filled completely.
class Reader
{
public:
    Reader(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}
    uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    uint32_t u32()
    {
        uint32_t v = 0;
        // The first byte read ends up highest: 00 00 01 02 gives 258.
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | byte();
        return v;
    }
    // A byte string whose length is the next byte (or two bytes when the
    // length byte is 255, for long values).
    QByteArray bytes()
    {
        size_t n = byte();
        if (n == 255)
            n = size_t(byte()) << 8 | byte();
        // Clamps the wanted length to what is left, so a length byte of 200 with 10 bytes
        // remaining yields those 10.
        n = std::min(n, m_size - m_pos);
        QByteArray out(reinterpret_cast<const char *>(m_data + m_pos), int(n));
        m_pos += n;
        return out;
    }
    bool done() const { return m_pos >= m_size; }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

uint16_t crcOf(const QByteArray &b, int length)
{
    return yvCheck_crc16Xmodem(reinterpret_cast<const uint8_t *>(b.constData()), uint32_t(length));
}

// Aborts in every build, unlike assert, which NDEBUG removes.
void check(bool ok)
{
    if (!ok)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 18)
        return 0;
    Reader in(data, size);
    // Owns the items; kinded and plain hold raw pointers to them, which stay valid when this
    // vector grows because only the unique_ptrs move.
    std::vector<std::unique_ptr<_sDeviceConfigItemInfo>> owned;
    QVector<KindedConfigItem> kinded;
    QVector<_sDeviceConfigItemInfo *> plain;
    // Absent items do not count towards the 64, but each uses up at least its head byte, so the
    // loop still ends.
    while (!in.done() && owned.size() < 64) {
        const uint8_t head = in.byte();
        // The low three bits give kinds 0 to 6 directly; 7 takes the next byte instead, so unknown
        // kinds up to 255 occur too.
        const int protocolKind = (head & 7) == 7 ? int(in.byte()) : (head & 7);
        if (head & 0x80) { // an absent item
            kinded.append({protocolKind, nullptr});
            plain.append(nullptr);
            continue;
        }
        owned.emplace_back(new _sDeviceConfigItemInfo);
        _sDeviceConfigItemInfo *item = owned.back().get();
        item->kind = int32_t(in.byte()) % 12;
        item->cmd = QString::fromLatin1(in.bytes());
        item->defaultValue.valueType = int32_t(in.byte() % 4);
        ConfigItemValue &v = item->newValue;
        v.on = in.byte();
        v.charCode = uint16_t(in.u32());
        v.number = in.u32();
        v.selected = int32_t(in.u32());
        const QByteArray text = in.bytes();
        v.setText(text);
        // Changes the length alone, after setText, so that length and stored text can disagree.
        if (head & 0x40)
            v.textLength = in.u32(); // beyond what the field holds
        v.selectedText = QString::fromLatin1(in.bytes());
        v.bytes = in.bytes();
        v.keyCommand = in.bytes();
        kinded.append({protocolKind, item});
        plain.append(item);
    }

    QVector<GeneratedCommand> commands;
    QVector<const _sDeviceConfigItemInfo *> refused;
    const bool all = generateCommandList(kinded, commands, &refused);
    // The result must be true exactly when nothing was refused.
    check(all == refused.isEmpty());
    check(refused.size() <= kinded.size());
    for (const GeneratedCommand &c : commands) {
        const QByteArray &b = c.bytes;
        switch (c.protocolKind) {
        case 1:
            check(b.startsWith("{YV:") && b.endsWith(",}"));
            break;
        case 2:
            check(b.size() >= 2 && b.at(0) == '\x02' && b.at(b.size() - 1) == '\x03');
            break;
        case 4: {
            check(b.size() >= 7 && uint8_t(b.at(0)) == 0x7E && b.at(1) == '\x02' &&
                  uint8_t(b.at(b.size() - 1)) == 0x7F);
            const int n = uint8_t(b.at(2)) | uint8_t(b.at(3)) << 8;
            // Has to hold before the CRC bytes are read, as it keeps n + 5 inside the array. With
            // n = 5 the frame has 12 bytes: the CRC covers bytes 0 to 8 and stands low byte first
            // at 9 and 10, before the closing 0x7F.
            check(n + 7 == b.size());
            const uint16_t crc = crcOf(b, n + 4);
            check(uint8_t(b.at(n + 4)) == (crc & 0xFF) && uint8_t(b.at(n + 5)) == crc >> 8);
            break;
        }
        default:
            // Items of other kinds go in, but no command may come out for them.
            check(false);
        }
    }

    // Every kind gets the same list, absent items included, whatever protocol kind each item was
    // read with.
    for (int kind = 0; kind <= 5; ++kind) {
        const QByteArray text = generateSetCodeText(plain, kind);
        if (kind == 4) {
            // This text may not be empty, even without items.
            check(text.startsWith("^^") && text.endsWith("^"));
        } else if (kind == 1 && !text.isEmpty()) {
            const int bar = text.lastIndexOf('|');
            // Behind the bar come four hex digits and the brace. With the bar at 20 the size is
            // 26, and the CRC covers bytes 1 to 19, leaving out the opening brace and the bar.
            check(text.startsWith("{YV:") && text.endsWith("}") && bar == text.size() - 6);
            const uint16_t crc = yvCheck_crc16Reflected(
                reinterpret_cast<const uint8_t *>(text.constData()) + 1, uint32_t(bar - 1));
            check(text.mid(bar + 1, 4) == QByteArray::number(crc, 16).toUpper().rightJustified(4, '0'));
        } else if (kind == 2 && !text.isEmpty()) {
            check(text.startsWith("^3^3999991") && text.endsWith(";"));
        } else if (kind != 1 && kind != 2) {
            // Kinds 0, 3 and 5 have no setting code; kinds 1 and 2 may also give an empty text,
            // which passes unchecked.
            check(text.isEmpty());
        }
    }
    return 0;
}
