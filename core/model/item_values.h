// Building item records from description objects, and the conversions the
// readers and the saved configurations share. Internal to the JSON model.
#pragma once

#include "core/model/config_item.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

namespace yvitem {

// The subgroup of that name: every group is searched in order and, within a
// group, the first match counts; a later group's match replaces an earlier
// one, so the last group that holds such a subgroup wins. Null when none.
ConfigSubGroup *findSubgroup(const ConfigItemTree &tree, const QString &name);

// One element of a description array: an object whose first key is the
// item's name and whose value describes it. Returns a new record, or null
// after logging why under `function`. `custom` selects the type strings of
// custom descriptions.
_sDeviceConfigItemInfo *readItem(const QJsonValue &element, const QString &groupKey, const QString &subKey,
                                 int index, bool custom, const char *function);

// Command codes and escaped text (through the device codecs).
uint32_t packCode(const QString &cmd);
QByteArray escapeBytes(const QByteArray &bytes);
// The bytes of an escaped text; `valid` false (and an empty result) when it
// holds an incomplete or unknown escape.
QByteArray unescapeText(const QByteArray &escaped, bool *valid);

} // namespace yvitem
