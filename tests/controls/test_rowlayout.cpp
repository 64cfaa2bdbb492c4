// How a row lays itself out and scales: fonts from zoom and DPI, heights
// fitted to wrapped text measured with the font actually used, resizes
// coalesced, and the combo box's wheel and hover behaviour.
#include "controls/combo_hover.h"
#include "controls/control_style.h"
#include "controls/scaling.h"
#include "controls/yvcontrol_itemconfiguration.h"
#include "controls/yvcontrol_switchbutton.h"
#include "itembuilders.h"
#include "painted.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QStyleOptionComboBox>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>

using namespace testsupport;
using Row = yvControl_ItemConfiguration;

namespace {

// Height of `lines` lines of text in the font.
int linesHeight(const QFont &font, int lines)
{
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text << "A";
    return controlscale::wrappedTextHeight(font, text.join('\n'), 1000);
}

// The shortest run of words that wraps into `lines` lines at `width` pixels
// in `font`, found by measuring: a text whose line count depends on the
// exact wrap width.
QString textOfLines(const QFont &font, int width, int lines)
{
    const int wanted = linesHeight(font, lines);
    QString text;
    for (int i = 0; i < 200; ++i) {
        text += (text.isEmpty() ? "" : " ") + QStringLiteral("word%1").arg(i % 7);
        if (controlscale::wrappedTextHeight(font, text, width) >= wanted)
            return text;
    }
    return text;
}

// The fonts a shown row's title and hint really use (the style sheet makes
// the title bold; fontconfig substitutes the family).
QPair<QFont, QFont> shownFonts()
{
    ItemPtr item = items::radio("Beep", true, false, "Default: %1");
    Row row(item.get(), &sharedAsciiCharNames());
    row.show();
    if (!QTest::qWaitForWindowExposed(&row))
        qWarning("row not exposed");
    return {row.titleLabel()->font(), row.hintLabel()->font()};
}

// Shows a row in a window of the given width and waits for its refit.
struct Shown
{
    QWidget window;
    Row *row;
    Shown(_sDeviceConfigItemInfo *item, int width)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        row = new Row(item, &sharedAsciiCharNames(), &window);
        layout->addWidget(row);
        layout->addStretch();
        window.resize(width, 300);
        window.show();
    }
};

} // namespace

class TestRowLayout : public QObject
{
    Q_OBJECT
private slots:
    void fontsFollowZoomAndDpi();
    void editorHeightsFollowTheirFont_data();
    void editorHeightsFollowTheirFont();
    void titleAndHintWrapToTheirShare();
    void threeLineTitleGrowsTheRow();
    void resizesAreCoalesced();
    void languageChangeRefits();
    void lineEditsAcceptOnlyTheirCharacters();
    void wheelChangesNothing();
    void hoverOpensAndLeavingCloses();
    void longEntryIsElided();
    void iconsAreCompiledIn();
};

void TestRowLayout::fontsFollowZoomAndDpi()
{
    ItemPtr item = items::number("Timeout", 50, 10, 100, "Range %1 to %2, default %3");
    Row row(item.get(), &sharedAsciiCharNames());
    QCOMPARE(row.titleLabel()->font().pointSize(), 12);
    QCOMPARE(row.hintLabel()->font().pointSize(), 8);
    QCOMPARE(row.titleLabel()->font().family(), QString(controlstyle::kFontFamily));
    row.slot_updateEvent(3, 1.5f);
    QCOMPARE(row.titleLabel()->font().pointSize(), 18);
    QCOMPARE(row.hintLabel()->font().pointSize(), 12);
    QCOMPARE(row.lineEdit()->font().pointSize(), 18);
    row.slot_updateEvent(1, 144.0f);
    QCOMPARE(row.lineEdit()->font().pointSize(), 19);
    QCOMPARE(row.titleLabel()->font().pointSize(), 18);
    // Truncated, not rounded.
    row.slot_updateEvent(3, 1.15f);
    QCOMPARE(row.titleLabel()->font().pointSize(), int(12 * 1.15f));
    QCOMPARE(row.hintLabel()->font().pointSize(), 9);
    // At 50 % the hint keeps the readable floor instead of falling to 4 pt.
    row.slot_updateEvent(3, 0.5f);
    QCOMPARE(row.hintLabel()->font().pointSize(), controlscale::kReadablePointSize);
    QCOMPARE(row.titleLabel()->font().pointSize(), 6);

    // The floor: int(base x zoom), never below 6 pt (nor above a base that
    // is itself smaller), also for a degenerate zoom.
    const struct
    {
        int base;
        float zoom;
        int points;
    } sizes[] = {{9, 0.5f, 6}, {8, 0.5f, 6}, {16, 0.5f, 8}, {12, 0.0f, 6}, {12, -1.0f, 6},
                 {12, std::nanf(""), 6}, {4, 1.0f, 4}, {4, 0.5f, 4}, {9, 2.0f, 18}};
    for (const auto &size : sizes)
        QCOMPARE(controlscale::scaledPointSize(size.base, size.zoom), size.points);
}

void TestRowLayout::editorHeightsFollowTheirFont_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<float>("zoom");
    for (int kind = RADIO; kind <= SELT; ++kind) {
        QTest::newRow(qPrintable(configValueKindName(kind) + " 1.0")) << kind << 1.0f;
        QTest::newRow(qPrintable(configValueKindName(kind) + " 2.0")) << kind << 2.0f;
    }
}

void TestRowLayout::editorHeightsFollowTheirFont()
{
    QFETCH(int, kind);
    QFETCH(float, zoom);
    ItemPtr item = items::ofKind(kind);
    Row row(item.get(), &sharedAsciiCharNames());
    row.resize(600, 80);
    row.slot_updateEvent(3, zoom);
    QWidget *editor = row.editor();
    const int f = QFontMetrics(editor->font()).height();
    QCOMPARE(editor->font().pointSize(), int(12 * zoom));
    QCOMPARE(editor->maximumHeight(), f + 10);
    QCOMPARE(editor->minimumHeight(), f + 10);
    if (kind == RADIO) {
        QCOMPARE(row.switchButton()->width(), int((f + 10) * 2.5));
        QCOMPARE(row.switchContainer()->maximumHeight(), f + 10);
    }
    if (kind == SELT) {
        QComboBox *combo = row.comboBox();
        QVERIFY(combo->styleSheet().endsWith(controlstyle::comboDropDown(combo->height() - 5)));
        int widest = 0;
        for (int i = 0; i < combo->count(); ++i)
            widest = qMax(widest, QFontMetrics(combo->font()).horizontalAdvance(combo->itemText(i)));
        QCOMPARE(combo->view()->minimumWidth(), widest + 40);
    }
}

void TestRowLayout::titleAndHintWrapToTheirShare()
{
    // A row 410 pixels wide wraps its title into 180 pixels and its hint
    // into 90, measured with the fonts the labels really have (the named
    // family is substituted here).
    const auto fonts = shownFonts();
    const QString title = textOfLines(fonts.first, 180, 2);
    const QString tip = textOfLines(fonts.second, 90, 3);
    ItemPtr item = items::text(title, "ab", 10, true, tip);
    Row row(item.get(), &sharedAsciiCharNames());
    row.show();
    row.resize(410, 100);
    QTRY_COMPARE(row.titleLabel()->maximumHeight(),
                 controlscale::wrappedTextHeight(row.titleLabel()->font(), title, 180) + 20);
    QCOMPARE(row.hintLabel()->maximumHeight(), controlscale::wrappedTextHeight(row.hintLabel()->font(),
                                                                               row.hintLabel()->text(), 90) +
                                                   10);
    // The measure is the width share: the whole row would take fewer lines.
    QVERIFY(controlscale::wrappedTextHeight(row.titleLabel()->font(), title, 400) <
            controlscale::wrappedTextHeight(row.titleLabel()->font(), title, 180));
}

void TestRowLayout::threeLineTitleGrowsTheRow()
{
    const QFont titleFont = shownFonts().first;
    const QString title = textOfLines(titleFont, 180, 3);
    const int threeLines = linesHeight(titleFont, 3);
    QCOMPARE(controlscale::wrappedTextHeight(titleFont, title, 180), threeLines);
    ItemPtr item = items::radio(title, true);
    Shown shown(item.get(), 410);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    QTRY_COMPARE(shown.row->width(), 410);
    QTRY_COMPARE(shown.row->titleLabel()->maximumHeight(), threeLines + 20);
    QTRY_VERIFY(shown.row->height() >= threeLines + 20);
}

void TestRowLayout::resizesAreCoalesced()
{
    QObject owner;
    yvCommon_ResizeCoalescer coalescer(&owner);
    QSignalSpy settled(&coalescer, &yvCommon_ResizeCoalescer::settled);
    for (int w = 100; w < 150; w += 10)
        coalescer.noteSize(QSize(w, 30));
    QVERIFY(coalescer.isPending());
    QVERIFY(settled.wait(60000));
    QCOMPARE(settled.count(), 1);
    QVERIFY(!coalescer.isPending());
    coalescer.noteSize(QSize(140, 30)); // the same size again
    QVERIFY(!coalescer.isPending());

    // A row keeps its old fit until its size has settled.
    ItemPtr item = items::radio(textOfLines(QFont(controlstyle::kFontFamily), 100, 3), true);
    Row row(item.get(), &sharedAsciiCharNames());
    row.show();
    row.resize(800, 100);
    QTRY_VERIFY(row.titleLabel()->maximumHeight() < 100);
    const int wide = row.titleLabel()->maximumHeight();
    row.resize(300, 100);
    row.resize(250, 100);
    QCOMPARE(row.titleLabel()->maximumHeight(), wide);
    QTRY_VERIFY(row.titleLabel()->maximumHeight() > wide);
}

void TestRowLayout::languageChangeRefits()
{
    ItemPtr item = items::radio("Beep", true, false, "Default: %1");
    Row row(item.get(), &sharedAsciiCharNames());
    row.resize(410, 60);
    row.titleLabel()->setFixedHeight(3);
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&row, &change);
    QCOMPARE(row.titleLabel()->maximumHeight(),
             controlscale::wrappedTextHeight(row.titleLabel()->font(), "Beep", (row.width() - 10) * 45 / 100) + 20);
}

void TestRowLayout::lineEditsAcceptOnlyTheirCharacters()
{
    ItemPtr plain = items::number("n", 0);
    Row numbers(plain.get(), &sharedAsciiCharNames());
    // Printable text. Text that makes no valid number (a sign, a leading
    // zero, one digit more than any number) is shown, red, rather than cut:
    // a cut keystroke would leave another, valid number to be stored.
    // Characters that are not printable ASCII are refused.
    const QString red = QString::fromLatin1(controlstyle::kLineEditInvalid);
    numbers.lineEdit()->clear();
    QTest::keyClicks(numbers.lineEdit(), "0-12");
    QCOMPARE(numbers.lineEdit()->text(), QString("0-12"));
    QCOMPARE(numbers.lineEdit()->styleSheet(), red);
    numbers.lineEdit()->insert(QString::fromUtf8("\x01\xc3\xa9"));
    QCOMPARE(numbers.lineEdit()->text(), QString("0-12"));
    numbers.lineEdit()->clear();
    QTest::keyClicks(numbers.lineEdit(), "123456789012");
    QCOMPARE(numbers.lineEdit()->text(), QString("12345678901"));
    QCOMPARE(numbers.lineEdit()->styleSheet(), red);

    ItemPtr ranged = items::number("n", 50, 10, 100);
    Row range(ranged.get(), &sharedAsciiCharNames());
    range.lineEdit()->clear();
    QTest::keyClicks(range.lineEdit(), "-5x0");
    QCOMPARE(range.lineEdit()->text(), QString("-5x0"));
    QCOMPARE(range.lineEdit()->styleSheet(), red);
    range.lineEdit()->clear();
    QTest::keyClicks(range.lineEdit(), "50");
    QCOMPARE(range.lineEdit()->text(), QString("50"));
    QTest::keyClicks(range.lineEdit(), "0");
    QCOMPARE(range.lineEdit()->text(), QString("500")); // above the range: shown red
    QCOMPARE(range.lineEdit()->styleSheet(), red);

    ItemPtr text = items::text("t", "", 32);
    Row chars(text.get(), &sharedAsciiCharNames());
    QTest::keyClicks(chars.lineEdit(), "a~");
    chars.lineEdit()->insert(QString::fromUtf8("\x01"));
    chars.lineEdit()->insert(QString::fromUtf8("\xc3\xa9"));
    chars.lineEdit()->insert("\\0D");
    QCOMPARE(chars.lineEdit()->text(), QString("a~\\0D"));
}

void TestRowLayout::wheelChangesNothing()
{
    ItemPtr item = items::ofKind(SELT);
    Row row(item.get(), &sharedAsciiCharNames());
    QSignalSpy spy(&row, &Row::signal_changeConfig);
    const int before = row.comboBox()->currentIndex();
    for (int delta : {120, -120, -240}) {
        QWheelEvent wheel(QPointF(5, 5), QPointF(row.comboBox()->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(row.comboBox(), &wheel);
    }
    QCOMPARE(row.comboBox()->currentIndex(), before);
    QCOMPARE(spy.count(), 0);
}

void TestRowLayout::hoverOpensAndLeavingCloses()
{
    ItemPtr item = items::ofKind(SELT);
    Shown shown(item.get(), 600);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    QComboBox *combo = shown.row->comboBox();
    QAbstractItemView *list = combo->view();

    // Resting on the box opens its list.
    QTest::mouseMove(shown.row->titleLabel());
    QTest::mouseMove(combo, combo->rect().center());
    QTRY_VERIFY(list->isVisible());

    // Leaving the list for somewhere else closes it.
    QTest::mouseMove(list->viewport(), list->viewport()->rect().center());
    QTest::mouseMove(shown.row->hintLabel(), QPoint(2, 2));
    QTRY_VERIFY(!list->isVisible());

    // Leaving the list back onto the box keeps it open.
    QTest::mouseMove(shown.row->titleLabel());
    QTest::mouseMove(combo, combo->rect().center());
    QTRY_VERIFY(list->isVisible());
    QTest::mouseMove(list->viewport(), list->viewport()->rect().center());
    QTest::mouseMove(combo, QPoint(3, 3));
    QTest::qWait(2 * yvCommon_ComboHover::kCloseDelayMs);
    QVERIFY(list->isVisible());
    combo->hidePopup();
}

// At 200 % the chosen entry is wider than the box: it shows cut with an
// ellipsis (its ink stays inside the text field, and the box's tool tip
// holds it whole); a short entry has no tool tip.
void TestRowLayout::longEntryIsElided()
{
    const QString longName = QStringLiteral("Continuous scanning with automatic sensing of the presented code");
    ItemPtr item = items::numberList("Scan mode", 2, {{"Manual", 1}, {longName, 2}});
    Shown shown(item.get(), 1000);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    shown.row->slot_updateEvent(3, 2.0f);
    QComboBox *combo = shown.row->comboBox();
    QCOMPARE(combo->currentText(), longName);
    QTRY_COMPARE(combo->toolTip(), longName);
    QStyleOptionComboBox option;
    option.initFrom(combo);
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    QVERIFY(QFontMetrics(combo->font()).horizontalAdvance(longName) > field.width());
    QVERIFY2(QFontMetrics(combo->font()).horizontalAdvance("Manual") < field.width() - 10,
             qPrintable(QString::number(field.width())));
    const QImage picture = combo->grab().toImage();
    const QRect ink = painted::inkRect(picture, field.adjusted(0, 2, 0, -2));
    QVERIFY(!ink.isNull());
    // An ellipsis ends the text before the field's edge.
    QVERIFY2(ink.right() < field.right() - 2, qPrintable(QString("%1 %2").arg(ink.right()).arg(field.right())));

    combo->setCurrentIndex(0);
    QTRY_COMPARE(combo->toolTip(), QString());
}

void TestRowLayout::iconsAreCompiledIn()
{
    // A row registers the library's resources; nothing else in this program does.
    ItemPtr item = items::ofKind(SELT);
    Row row(item.get(), &sharedAsciiCharNames());
    for (const char *name : {":/dropdown", ":/moveUp", ":/moveDown", ":/delete"}) {
        const QImage image(QString::fromLatin1(name));
        QVERIFY2(!image.isNull(), name);
        QCOMPARE(image.size(), QSize(32, 32));
        QVERIFY(image.hasAlphaChannel());
    }
}

QTEST_MAIN(TestRowLayout)
#include "test_rowlayout.moc"
