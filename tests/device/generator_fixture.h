// Small item sets for the command and setting-code builder tests: items are
// made with just the fields the builders read, owned by the set.
#pragma once

#include "catalogue_tree.h"
#include "core/model/analysis_json.h"
#include "core/model/config_item.h"
#include "testsupport.h"

#include <QByteArray>
#include <QFile>
#include <QVector>

#include <memory>
#include <vector>

namespace gentest {

class Items
{
public:
    _sDeviceConfigItemInfo *add(const char *cmd, int kind)
    {
        owned.emplace_back(new _sDeviceConfigItemInfo);
        _sDeviceConfigItemInfo *item = owned.back().get();
        item->cmd = QString::fromLatin1(cmd);
        item->kind = kind;
        item->changed = 1;
        list.append(item);
        return item;
    }
    _sDeviceConfigItemInfo *radio(const char *cmd, uint8_t on)
    {
        auto *i = add(cmd, RADIO);
        i->newValue.on = on;
        return i;
    }
    _sDeviceConfigItemInfo *number(const char *cmd, uint32_t n)
    {
        auto *i = add(cmd, EDIT_NUM);
        i->newValue.number = n;
        return i;
    }
    _sDeviceConfigItemInfo *chars(const char *cmd, const QByteArray &text)
    {
        auto *i = add(cmd, EDIT_CHAR);
        i->newValue.setText(text);
        return i;
    }
    _sDeviceConfigItemInfo *twoChar(const char *cmd, uint16_t code)
    {
        auto *i = add(cmd, SELT_TWO_CHAR);
        i->newValue.charCode = code;
        return i;
    }
    // SELT with a number value; the value type lives in the default block,
    // the value in the new block (the default block holds something else to
    // catch reading the wrong one).
    _sDeviceConfigItemInfo *selt(const char *cmd, int valueType, int32_t selected)
    {
        auto *i = add(cmd, SELT);
        i->defaultValue.valueType = valueType;
        i->defaultValue.selected = 7;
        i->newValue.valueType = 99;
        i->newValue.selected = selected;
        return i;
    }
    _sDeviceConfigItemInfo *seltText(const char *cmd, const QString &text)
    {
        auto *i = add(cmd, SELT);
        i->defaultValue.valueType = SELT_VALUE_TEXT;
        i->defaultValue.selectedText = QStringLiteral("DEFAULT");
        i->newValue.selectedText = text;
        return i;
    }
    _sDeviceConfigItemInfo *custom(const char *cmd, int kind, const QByteArray &bytes,
                                   const QByteArray &keyCommand = QByteArray())
    {
        auto *i = add(cmd, kind);
        i->newValue.bytes = bytes;
        i->newValue.keyCommand = keyCommand;
        return i;
    }

    QVector<_sDeviceConfigItemInfo *> list;

private:
    std::vector<std::unique_ptr<_sDeviceConfigItemInfo>> owned;
};

// STX, body, ETX.
inline QByteArray stx(const QByteArray &body)
{
    return QByteArray(1, '\x02') + body + QByteArray(1, '\x03');
}

using testsupport::CatalogueTree;

} // namespace gentest
