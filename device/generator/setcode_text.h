// The text of a setting code: a barcode that configures a scanner when the
// scanner reads it. One text holds the changed items of one item section,
// and so of one protocol kind:
//   kind 4  "^^", the entries joined by ";", "^"          (never empty)
//   kind 1  "{YV:", the entries joined by ",", "|", four upper-case hex
//           digits of CRC-16/KERMIT over the text from "YV:" to the last
//           entry, "}"
//   kind 2  "^3^3999991" and every entry followed by ";"
// Kinds 1 and 2 give an empty text when no item gives an entry, and skip items
// whose code contains "RBB".
//
// An entry is the code and a value text (fields of `newValue`, the SELT value
// type of `defaultValue`):
//   value kind     kind 4                kind 1                kind 2
//   RADIO          "1" / "0"             same                  same
//   SELT_TWO_CHAR  nothing               "x" + 4 hex digits    nothing
//   EDIT_NUM       unsigned decimal      same                  same
//   EDIT_CHAR      "=" + device text     same as kind 4        "2572A"/"2672A":
//                                                              long text; else
//                                                              nothing
//   SELT           type 1 "=" + text,    type 1 text, type 2 lower-case hex,
//                  else decimal          else decimal          (as kind 1)
//   CUSTOMFOUR     keyCommand less its   nothing               nothing
//                  first six bytes and
//                  its last byte
//   other kinds    nothing               nothing               nothing
// Device text and the long texts are those of the write commands
// (command_list.h); a long text puts its id entries, ";"-separated, into the
// same setting code.
//
// Items that cannot be encoded give no entry and no separator, are logged and
// appended to refused when it is given: a null item; an item whose value has
// no form in the protocol kind's setting code (carriesValue, command_list.h:
// the "nothing" cells above, whose entry would be the code alone); a SELT
// text value with a control byte, a byte above 0x7E or one of
// , ; { } | ^ \ " (it would change the code's structure); and a kind-4
// CUSTOMFOUR item whose keyCommand holds no keys (shorter than 8 bytes). A
// protocol kind
// other than 1, 2 and 4 gives an empty text.
#pragma once

#include "core/model/config_item.h"

#include <QByteArray>
#include <QVector>

QByteArray generateSetCodeText(const QVector<_sDeviceConfigItemInfo *> &items, int protocolKind,
                               QVector<const _sDeviceConfigItemInfo *> *refused = nullptr);
