/*
 * Turns the changed items of two sections into setting codes, decides whether a new list replaces
 * the one shown, and composes the rendered images into one picture. The functions keep no state:
 * the caller passes the last list to decideSetCodes and stores the new one. The path is
 * collectSetCodes, decideSetCodes, then setCodeSymbology for each code to be drawn and
 * composeSetCodeImages for the results. decideSetCodes may shorten the list it is given, so the
 * list must be drawn as it stands after that call.
 */
#include "controls/setcode_codes.h"

#include "device/generator/command_list.h"
#include "device/generator/setcode_text.h"

#include <QPainter>

#include <algorithm>

namespace {

// Walks the section in order and skips null entries. visit returns true to go on and false to end
// the whole walk, not just its subgroup.
template <typename Visit> void forEachItem(const ConfigItemTree *section, Visit visit)
{
    if (!section)
        return;
    for (const ConfigGroup *group : *section) {
        if (!group)
            continue;
        for (const ConfigSubGroup *subgroup : group->subgroups) {
            if (!subgroup)
                continue;
            for (_sDeviceConfigItemInfo *item : subgroup->items)
                if (item && !visit(item))
                    return;
        }
    }
}

// The command text of one custom item, as one code per piece the write
// sends as a command of its own.
QVector<SetCode> customCodes(const _sDeviceConfigItemInfo *item, int codeType)
{
    switch (item->kind) {
    case CUSTOMFOUR:
        return {{codeType, item->newValue.keyCommand}};
    case CUSTOMONE:
    case CUSTOMTWO: {
        QVector<SetCode> codes;
        for (const QByteArray &piece : customValuePieces(item->kind, item->newValue.bytes))
            codes.append({codeType, piece});
        return codes;
    }
    default:
        return {};
    }
}

bool isEmptyCode(const SetCode &code)
{
    return code.text.isEmpty();
}

// Fits an image into a side x side square, aspect ratio kept.
QPixmap fitted(const QPixmap &image, int side)
{
    // A small panel can ask for a side below 1: two images at height 20 give half = 5 and a side
    // of -5, which becomes 1.
    side = std::max(side, 1);
    return image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QVector<SetCode> collectSetCodes(const QString &mode, const int codeTypes[2], const ConfigItemTree *const sections[2],
                                 bool readsDevice, QVector<const _sDeviceConfigItemInfo *> *keysLeftOut)
{
    QVector<SetCode> codes;
    // Keys the page does not know stay out of every code.
    auto leftOut = [readsDevice, keysLeftOut](const _sDeviceConfigItemInfo *item) {
        if (!keysOverUnknown(*item, readsDevice))
            return false;
        if (keysLeftOut && !keysLeftOut->contains(item))
            keysLeftOut->append(item);
        return true;
    };
    if (mode.isEmpty()) {
        for (int s = 0; s < 2; ++s) {
            if (codeTypes[s] == 0)
                continue;
            QVector<_sDeviceConfigItemInfo *> items;
            forEachItem(sections[s], [&items, &leftOut](_sDeviceConfigItemInfo *item) {
                // leftOut stands last in the test because it also records the item: only changed
                // keys that would otherwise have entered the code get listed.
                const int kind = item->kind;
                // A unit's identity never goes into a code that other units read.
                if (item->changed && kind != CUSTOMONE && kind != CUSTOMTWO && kind != CUSTOMTHREE &&
                    kind != CUSTOMFIVE && !isIdentityItem(*item) && !leftOut(item))
                    items.append(item);
                return true;
            });
            if (items.isEmpty())
                continue;
            const QByteArray text = generateSetCodeText(items, codeTypes[s]);
            if (!text.isEmpty())
                codes.append({codeTypes[s], text});
        }
    } else if (mode == QLatin1String(kSetCodeCustomMode)) {
        // What COMPLETE confirmed, every piece a write sends of it: custom
        // keys pending (of a dongle in front of the scanner, say) are passed
        // over for it -- they go with the ordinary codes anyway -- and are
        // drawn only when nothing else is changed.
        for (const bool keysToo : {false, true}) {
            // The pass without keys covers both sections first, so a changed rule in section 1
            // wins over changed keys in section 0.
            for (int s = 0; s < 2; ++s) {
                const _sDeviceConfigItemInfo *first = nullptr;
                forEachItem(sections[s], [&first, &leftOut, keysToo](_sDeviceConfigItemInfo *item) {
                    if (item->changed && (keysToo ? !leftOut(item) : item->kind != CUSTOMFOUR))
                        first = item;
                    return first == nullptr;
                });
                // The first match decides alone: a changed CUSTOMTHREE in section 0 gives an empty
                // list even when section 1 holds a changed CUSTOMONE.
                if (first)
                    return customCodes(first, codeTypes[s]);
            }
        }
    }
    return codes;
}

SetCodeAction decideSetCodes(bool customMode, QVector<SetCode> &next, const QVector<SetCode> &last)
{
    if (!customMode) {
        if (next.isEmpty())
            return SetCodeAction::Clear;
        if (next.size() == 2 && last.size() == 2 && next == last)
            return SetCodeAction::Keep;
        return SetCodeAction::Draw;
    }
    if (next.size() == last.size()) {
        if (next.isEmpty())
            return SetCodeAction::Clear;
        if (next.size() == 1 && (isEmptyCode(next[0]) || next[0] == last[0]))
            return SetCodeAction::Keep;
        // Against two last codes, {"", "B"} becomes {"B"} and is drawn; two empty codes leave
        // nothing, and the panel is cleared.
        if (next.size() == 2) {
            if (isEmptyCode(next.first()))
                next.removeFirst();
            if (!next.isEmpty() && isEmptyCode(next.last()))
                next.removeLast();
            if (next.size() == 2 && next == last)
                return SetCodeAction::Keep;
        }
    }
    return next.isEmpty() ? SetCodeAction::Clear : SetCodeAction::Draw;
}

bool setCodeSymbology(int codeType, QString *symbology, QStringList *extra)
{
    QStringList args{QStringLiteral("--square"), QStringLiteral("--scale=3"), QStringLiteral("--whitesp=2"),
                     QStringLiteral("--vwhitesp=2")};
    QString name;
    switch (codeType) {
    case 2:
    case 4:
        name = QStringLiteral("QRCODE");
        break;
    case 1:
        name = QStringLiteral("DATAMATRIX");
        args << QStringLiteral("--init");
        break;
    default:
        return false;
    }
    // Either pointer may be null; both targets stay untouched for an unknown type.
    if (symbology)
        *symbology = name;
    if (extra)
        *extra = args;
    return true;
}

QPixmap composeSetCodeImages(const QVector<QPixmap> &images, int height)
{
    if (images.size() == 1) {
        const QPixmap &image = images.first();
        // At height 300 the limit is 270: an image 400 wide is scaled to 270, one 200 wide is
        // returned as it is.
        const int side = std::min({image.width(), 270, height - 20});
        return side == image.width() ? image : fitted(image, side);
    }
    if (images.size() < 2 || images.size() > 4)
        return QPixmap();
    const int canvasSide = std::max(images.size() == 2 ? height - 10 : height - 5, 1);
    const int half = canvasSide / 2;
    QVector<QPixmap> parts;
    // For two images at height 300 the canvas is 290 and half is 145: an image of 136 or more is
    // fitted to 135. With the 5 px offset each part stays inside its own quarter.
    for (const QPixmap &image : images)
        parts.append(image.width() >= half - 9 || image.height() >= half - 9 ? fitted(image, half - 10) : image);
    QPixmap canvas(canvasSide, canvasSide);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.drawPixmap(5, 5, parts[0]);
    if (parts.size() >= 3)
        painter.drawPixmap(canvasSide - parts[1].width(), 5, parts[1]);
    if (parts.size() == 4)
        painter.drawPixmap(5, canvasSide - parts[2].height(), parts[2]);
    // The last image takes the bottom right whatever the count, which is why the second of two is
    // not drawn at the top right above.
    const QPixmap &last = parts.last();
    painter.drawPixmap(canvasSide - last.width(), canvasSide - last.height(), last);
    painter.end();
    return canvas;
}
