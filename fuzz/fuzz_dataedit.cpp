// Feeds arbitrary text to the data-editing rule readers: the rule translator
// and the operation explanation in both renderings (they must finish on any
// text), the command view of a rule, and the stored text of a device's
// answer, which must read back as it was rewritten.
#include "core/logger.h"
#include "customize/dataedit_explain.h"
#include "customize/dataedit_rule.h"
#include "customize/dataedit_translate.h"

#include <QString>

#include <cstdlib>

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

    dataedit::translateOperations(text);
    dataedit::explainOperations(text, dataedit::Rendering::Plain);
    dataedit::explainOperations(text, dataedit::Rendering::Quoted);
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
