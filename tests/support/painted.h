// What a widget really painted, read back from its picture: the box of the
// dark ("ink") pixels of a text within an area, the texts its painter drew
// (as the paint engine receives them: elided or wrapped as shown), and the
// checks of the layout tests that every text fits the widget that paints it.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPair>
#include <QRadioButton>
#include <QRect>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QVector>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace painted {

// The bounding box of the pixels of area whose grey value (0 black ... 255
// white) is at most darkest; a null rectangle when there are none.
inline QRect inkRect(const QImage &image, const QRect &area, int darkest = 110)
{
    const QRect box = area.intersected(image.rect());
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (qGray(image.pixel(x, y)) > darkest)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (left == INT_MAX)
        return QRect();
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The widest run of a text that a word-wrapped line cannot break: the
// pieces between the places where the Unicode line breaking rules let a
// line end (after a space, after a hyphen, between two ideographs).
inline int widestWord(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    int start = 0;
    while (breaks.toNextBoundary() != -1) {
        const int end = breaks.position();
        widest = std::max(widest, metrics.horizontalAdvance(text.mid(start, end - start).trimmed()));
        start = end;
    }
    return widest;
}

// The widget's own horizontal span [left, right) in its coordinates, cut by
// every ancestor up to its window: what of its width can be seen. Only the
// horizontal cut counts (a page scrolled down hides its top rows whole).
inline QPair<int, int> seenSpan(const QWidget *widget)
{
    int left = 0;
    int right = widget->width();
    int offset = 0; // widget x in the current ancestor's coordinates
    const QWidget *child = widget;
    for (const QWidget *parent = widget->parentWidget(); parent && !child->isWindow();
         parent = parent->parentWidget()) {
        offset += child->x();
        left = std::max(left, -offset);
        right = std::min(right, parent->width() - offset);
        child = parent;
    }
    return {left, std::max(left, right)};
}

// The width a widget's contents can use: its contents rectangle, cut by its
// ancestors.
inline int seenRoom(const QWidget *widget, const QRect &contents)
{
    const QPair<int, int> span = seenSpan(widget);
    return std::max(0, std::min(contents.right() + 1, span.second) - std::max(contents.left(), span.first));
}

// What a button with this text shows: "&&" as "&", and no other "&" (the
// mark of its shortcut key, drawn as an underline of the next character).
inline QString buttonShows(const QString &text)
{
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        else if (text.at(i) == QLatin1Char('&'))
            continue;
        shown += text.at(i);
    }
    return shown;
}

// Every visible label and text button below root whose text needs more room
// than the widget gives it (a line, or for a wrapping label a word or the
// wrapped height), as "Class 'text': needs N, has M" lines.
inline QStringList textsCut(const QWidget *root)
{
    QStringList cut;
    auto note = [&cut](const QWidget *w, const QString &text, int needs, int has) {
        cut << QStringLiteral("%1 '%2': needs %3, has %4")
                   .arg(QLatin1String(w->metaObject()->className()), text)
                   .arg(needs)
                   .arg(has);
    };
    for (const QLabel *label : root->findChildren<QLabel *>()) {
        const QString text = label->text();
        if (!label->isVisible() || text.isEmpty() || !label->pixmap(Qt::ReturnByValue).isNull())
            continue;
        if (label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
            continue;
        const QFontMetrics metrics(label->font());
        const QRect room = label->contentsRect();
        const int seen = seenRoom(label, room);
        if (!label->wordWrap()) {
            int needs = 0;
            for (const QString &line : text.split('\n'))
                needs = std::max(needs, metrics.horizontalAdvance(line));
            if (needs > seen + 1)
                note(label, text, needs, seen);
            continue;
        }
        const int word = widestWord(metrics, text);
        if (word > seen + 1) {
            note(label, text, word, seen);
            continue;
        }
        const int high =
            metrics.boundingRect(QRect(0, 0, std::max(1, room.width()), INT_MAX / 4), Qt::TextWordWrap, text).height();
        if (high > room.height() + 2)
            note(label, text + QStringLiteral(" (height)"), high, room.height());
    }
    for (const QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        const QString text = buttonShows(button->text());
        if (!button->isVisible() || text.isEmpty() || qobject_cast<const QCheckBox *>(button) ||
            qobject_cast<const QRadioButton *>(button))
            continue;
        const QFontMetrics metrics(button->font());
        int needs = 0;
        for (const QString &line : text.split('\n'))
            needs = std::max(needs, metrics.horizontalAdvance(line));
        if (!button->icon().isNull())
            needs += button->iconSize().width() + 4;
        const int seen = seenRoom(button, button->rect());
        if (needs > seen)
            note(button, text, needs, seen);
    }
    return cut;
}

// One run of text as a widget's painter drew it: the text (an elided text
// with its "…", a wrapped text one line per run), the point it was drawn at,
// in the rendered widget's coordinates (y is the baseline), and its width.
// What lies outside the widget is drawn but clipped away.
struct DrawnText
{
    QString text;
    QPointF at;
    qreal width = 0;
};

namespace detail {

// A paint engine that keeps the text runs handed to it and draws nothing.
class TextRecordingEngine : public QPaintEngine
{
public:
    TextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    QVector<DrawnText> texts;

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawRects(const QRectF *, int) override {}
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        texts.append({item.text(), painter()->transform().map(p), item.width()});
    }
    Type type() const override { return QPaintEngine::User; }
};

// A paint device of a widget's size and DPI (so fonts measure as on the
// screen) that records the texts drawn on it.
class TextRecordingDevice : public QPaintDevice
{
public:
    TextRecordingDevice(const QSize &size, int dpiX, int dpiY) : m_size(size), m_dpiX(dpiX), m_dpiY(dpiY) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    const QVector<DrawnText> &texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / (10 * m_dpiX);
        case PdmHeightMM:
            return m_size.height() * 254 / (10 * m_dpiY);
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return m_dpiX;
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return m_dpiY;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    int m_dpiX;
    int m_dpiY;
    mutable TextRecordingEngine m_engine;
};

} // namespace detail

// The texts a widget (and its children) draws when it paints now, in
// drawing order.
inline QVector<DrawnText> drawnTexts(QWidget *widget)
{
    detail::TextRecordingDevice device(widget->size(), widget->logicalDpiX(), widget->logicalDpiY());
    widget->render(&device);
    return device.texts();
}

// Those texts joined: all a widget shows in words (a button's text with its
// shortcut character drawn apart comes whole).
inline QString drawnText(QWidget *widget)
{
    QString text;
    for (const DrawnText &run : drawnTexts(widget))
        text += run.text;
    return text;
}

} // namespace painted
