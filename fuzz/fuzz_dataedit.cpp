// Feeds arbitrary text to the data-editing rule readers: the rule translator
// and the operation explanation in both renderings (they must finish on any
// text, with an explanation that grows no faster than the text), the command
// view of a rule, and the stored text of a device's answer, which must read
// back as it was rewritten. The same bytes, read as the values of New-layout
// groups over the items' ranges, make a rule whose translation must be the
// builders' own sentences, also behind outputs at a place.
#include "core/logger.h"
#include "customize/dataedit_builders.h"
#include "customize/dataedit_explain.h"
#include "customize/dataedit_rule.h"
#include "customize/dataedit_translate.h"

#include <QString>

#include <cstdlib>

namespace {

using namespace dataedit;

// Builder values taken from the front of the fuzz bytes (0 once they run out).
class Values
{
public:
    Values(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}
    bool atEnd() const { return m_pos >= m_size; }
    uint8_t next() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    // A content of 0 to 32 bytes, as an item may hold.
    QByteArray content()
    {
        QByteArray b;
        for (int n = next() % 33; n > 0; --n)
            b += char(next());
        return b;
    }
    // Modified rows.
    static RowInput on(uint32_t number) { return {true, number, QByteArray()}; }
    static RowInput on(const QByteArray &bytes) { return {true, 0, bytes}; }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Groups appended one after another: positions 0-255, counts 0-99,
// contents of any bytes. The translation of the whole rule is the builders'
// sentences, each closed by ";" (a replace without pairs has none, as the
// page keeps none). Where the cursor is follows from the groups alone: an
// output at a place leaves it there, insert and delete return to the front;
// a group at a position or a searched content behind it begins with "A1",
// and the page's own reading of the rule agrees.
void rebuildsBuilderSentences(const uint8_t *data, size_t size)
{
    Values in(data, size);
    QString codes;
    QString expected;
    bool atFront = true;
    while (!in.atEnd()) {
        const GroupKind kinds[] = {GroupKind::Insert, GroupKind::Delete, GroupKind::Replace,
                                   GroupKind::Output};
        const GroupKind kind = kinds[in.next() % 4];
        GroupInput g;
        if (kind == GroupKind::Replace) {
            const bool pairs = in.next() & 1;
            g.position = pairs ? 1 : 2;
            g.value = pairs ? 4 : 1;
            g.rows << in.on(g.value) << in.on(in.content()) << in.on(in.content());
        } else {
            const int modes = kind == GroupKind::Insert ? 8 : kind == GroupKind::Delete ? 10 : 9;
            g.position = 1 + in.next() % modes;
            g.value = uint32_t(g.position);
            g.rows << in.on(g.value) << in.on(in.next()) << in.on(in.content()) << in.on(in.next() % 100u)
                   << in.on(in.content()) << in.on(in.content());
            for (int i = 1 + in.next() % kPrefixRows; i > 0; --i)
                g.rows << in.on(in.content());
        }
        g.code = QStringLiteral("E"); // the replace item's code; the other groups write their table's codes
        g.hasValue = true;
        if (cursorAtFrontAfter(codes) != atFront)
            abort();
        const BuildResult r = buildGroup(kind, true, g, atFront);
        if (r.outcome != BuildOutcome::Append)
            continue;
        // The group's place, behind the "A1" it may begin with.
        const bool returns = r.codes.startsWith(QLatin1String("A1"));
        const QString own = r.codes.mid(returns ? 2 : 0);
        const bool positioned = own.startsWith(QLatin1String("A3")) || own.startsWith(QLatin1Char('B'));
        const bool counted = kind != GroupKind::Replace && g.position >= 1 &&
                             ((kind == GroupKind::Insert && g.position <= 6) ||
                              (kind == GroupKind::Delete && g.position <= 9) ||
                              (kind == GroupKind::Output && g.position <= 6));
        if (returns != (counted && !atFront))
            abort();
        codes += r.codes;
        if (!r.explanation.isEmpty())
            expected += r.explanation + QLatin1Char(';');
        if (kind == GroupKind::Insert || kind == GroupKind::Delete)
            atFront = true;
        else if (kind == GroupKind::Output && counted)
            atFront = !positioned;
    }
    if (cursorAtFrontAfter(codes) != atFront)
        abort();
    if (translateOperations(codes) != expected)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return 0;
    static const bool quiet = [] {
        Logger::instance()->setLevel(1);
        return true;
    }();
    (void)quiet;
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const QString text = QString::fromLatin1(bytes);

    // Every sentence is a bounded multiple of the characters it explains:
    // an operation cut short by the end of the text is told as cut, none
    // of its missing bytes explained.
    const int bound = 100 * int(size) + 4096;
    if (dataedit::translateOperations(text).size() > bound)
        abort();
    if (dataedit::explainOperations(text, dataedit::Rendering::Quoted).size() > bound)
        abort();
    rebuildsBuilderSentences(data, size);
    dataedit::explainOperations(text, dataedit::Rendering::Plain);
    dataedit::commandViewText(text, false, false, QString(), {});
    dataedit::_subHexToBytes(text, int(size % 120));

    // A stored answer: parsed, one rule rewritten, parsed again.
    const QStringList rules = dataedit::parseStoredRules(bytes);
    if (!rules.isEmpty() && rules.size() != dataedit::kRuleSlots)
        abort();
    if (rules.size() == dataedit::kRuleSlots && !bytes.contains('\0') && bytes.startsWith(dataedit::kRuleTag)) {
        const int k = int(size % dataedit::kRuleSlots);
        const QString rule = dataedit::ruleHead(uint32_t(k), 0x99, 0) + QStringLiteral("A1");
        const QByteArray rewritten = dataedit::rewriteStoredRules(bytes, k, rule);
        QStringList expected = rules;
        expected[k] = rule;
        if (dataedit::parseStoredRules(rewritten) != expected)
            abort();
    }
    return 0;
}
