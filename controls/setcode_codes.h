// The decisions behind the setting-code panel, without widgets: which codes
// the changed items of a page's two sections give, whether a new list must be
// drawn, in which symbology a code is drawn and how one to three images are
// composed into one picture.
#pragma once

#include "core/model/config_item.h"

#include <QByteArray>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVector>

// One setting code: the protocol kind of the section it came from (1 text
// commands, 2 STX/ETX, 4 binary frames) and its text. Codes compare by their
// text alone.
struct SetCode
{
    int codeType = 0;
    QByteArray text;
};
inline bool operator==(const SetCode &a, const SetCode &b)
{
    return a.text == b.text;
}
inline bool operator!=(const SetCode &a, const SetCode &b)
{
    return !(a == b);
}

// The mode texts of slot_updateValue.
constexpr const char *kSetCodeCustomMode = "CUSTOM";

// The codes of the two sections for a mode text:
//   ""        one code per section with a code type, made by
//             generateSetCodeText from its changed items of the kinds 0-5
//             and 9, section 0 first (a section that gives no text, none);
//   "CUSTOM"  the command text of the first changed item of section 0, else
//             of section 1, where changed custom keys count only when no
//             other item is changed (COMPLETE confirms the rules or the OCR
//             command, which a dongle's keys may come before): CUSTOMONE its
//             bytes, one code per data-editing rule they hold, CUSTOMFOUR
//             its keyCommand, CUSTOMTWO its bytes, cut in two before
//             "^3^3999995" when they begin with "^3^3999991"
//             (customValuePieces of command_list.h); another kind gives no
//             code;
//   other     no codes.
// Null sections are skipped. On a page that reads its device
// (readsDevice), changed custom keys over keys the page does not know
// (keysOverUnknown) are in no code: their one code would set every key the
// user did not touch as well. They go to *keysLeftOut (when given), in
// section order, where a code would have carried them.
QVector<SetCode> collectSetCodes(const QString &mode, const int codeTypes[2], const ConfigItemTree *const sections[2],
                                 bool readsDevice = false,
                                 QVector<const _sDeviceConfigItemInfo *> *keysLeftOut = nullptr);

enum class SetCodeAction
{
    Keep,  // the codes shown or being drawn stay
    Clear, // the panel is emptied
    Draw,  // next is drawn
};

// What to do with the new list against the last one. In the custom mode the
// empty codes of a two-code list are dropped from next first.
//   ordinary mode: an empty list clears; two codes equal to the last two in
//     order are kept; anything else is drawn (one code is drawn every time);
//   custom mode: with one code each, an empty or an equal code is kept; with
//     two each, after dropping empty codes, two equal codes in order are
//     kept; no codes on either side clears; otherwise an empty list clears
//     and any other is drawn.
SetCodeAction decideSetCodes(bool customMode, QVector<SetCode> &next, const QVector<SetCode> &last);

// The zint symbology of a code type and its extra arguments: 2 and 4 draw a
// QR Code, 1 a Data Matrix with the reader-initialisation flag ("--init").
// False for any other type, which draws nothing.
bool setCodeSymbology(int codeType, QString *symbology, QStringList *extra);

// One picture of one to four images in an image area of the given height
// (the image label's): one image at most 270 pixels and height - 20 wide;
// two images on a square canvas of side height - 10, the first at the top
// left, the second at the bottom right; three on one of side height - 5, the
// third at the bottom right and the second at the top right; four (the rules
// of four Format IDs) likewise, the third at the bottom left. Images too
// large for their corner are scaled down with their aspect ratio kept. A
// null pixmap for no images or more than four.
QPixmap composeSetCodeImages(const QVector<QPixmap> &images, int height);
