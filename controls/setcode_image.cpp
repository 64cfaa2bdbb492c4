/*
 * Shows the setting codes of two sections as one picture, with a title above and a note on
 * left-out keys below. slot_updateValue collects the codes and keeps, clears or draws; draw starts
 * one zint run per drawable code, and onRendered gathers the pixmaps until the last run is in,
 * then layoutPass composes them. m_generation ties a result to the draw that asked for it.
 * m_lastCodes is what the next list is compared with; a failed draw or a refusal clears it, so
 * that the same list is drawn again.
 */
#include "controls/setcode_image.h"

#include "controls/scaling.h"
#include "core/paths.h"
#include "core/translations.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSaveFile>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const char *const kLabelStyle = "QLabel {    color: gray; /* 设置字体颜色为灰色 */    font-weight: bold;    border: 1px "
                                "solid #888888; /* 添加灰色边框，宽度为1像素 */    border-radius: 5px; /* "
                                "设置边框圆角半径为5像素 */}";
const char *const kErrorStyle = "QLabel {    color: red; /* 设置字体颜色为灰色 */    font-weight: bold;    border: 1px "
                                "solid #888888; /* 添加灰色边框，宽度为1像素 */    border-radius: 5px; /* "
                                "设置边框圆角半径为5像素 */}";
const char *const kTitleText = "Produce Configuration Code:";
const int kTitleFontSize = 14;
// The refusal and error texts the picture's place shows: at the top of the
// place, right under the title, kept off the rounded border by a margin
// (pixels at zoom 1.0, following the zoom).
const int kTextFontSize = 9;
const int kTextMargin = 8;
// How long the picture of the previous codes may stay up while new ones are being drawn.
const int kOutdatedClearMs = 500;
// Custom keys the page does not know, left out of the codes; the names
// follow, one a line.
const char *const kKeysLeftOutText = "These custom keys are not in the setting code, as the keys the device holds "
                                     "were not read (one code sets all four keys):";

} // namespace

yvControl_SetCodeImage::yvControl_SetCodeImage(int codeType0, ConfigItemTree *section0, int codeType1,
                                               ConfigItemTree *section1, QWidget *parent)
    : QWidget(parent), m_sections{section0, section1}, m_codeTypes{codeType0, codeType1},
      m_program(zintProgramPath())
{
    m_resizes = new yvCommon_ResizeCoalescer(this);
    connect(m_resizes, &yvCommon_ResizeCoalescer::settled, this, &yvControl_SetCodeImage::slot_timeoutTimer);

    m_outdatedTimer = new QTimer(this);
    m_outdatedTimer->setSingleShot(true);
    m_outdatedTimer->setInterval(kOutdatedClearMs);
    connect(m_outdatedTimer, &QTimer::timeout, this, &yvControl_SetCodeImage::onOutdated);

    m_imageLabel = new QLabel(this);
    m_imageLabel->setWordWrap(true); // a refusal or error text in a narrow pane
    m_imageLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_imageLabel->setStyleSheet(QString::fromUtf8(kLabelStyle));
    controlscale::setScaledFont(m_imageLabel, kTextFontSize, m_zoom);
    placeImageLabelContents();
    m_imageLabel->setContextMenuPolicy(Qt::CustomContextMenu);
    m_imageLabel->setCursor(Qt::PointingHandCursor);
    connect(m_imageLabel, &QLabel::customContextMenuRequested, this,
            &yvControl_SetCodeImage::slot_onModifiedParamsLabelContextMenu);

    // Under the picture, so that the codes drawn keep their place.
    m_noteLabel = new QLabel(this);
    m_noteLabel->setObjectName(QStringLiteral("keysLeftOutNote"));
    m_noteLabel->setWordWrap(true);
    m_noteLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_noteLabel->setStyleSheet(QString::fromUtf8(kErrorStyle));
    m_noteLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_noteLabel->setMargin(kTextMargin);
    controlscale::setScaledFont(m_noteLabel, kTextFontSize, m_zoom);
    m_noteLabel->hide();

    m_titleLabel = new QLabel(this);
    m_titleLabel->setCursor(Qt::PointingHandCursor);
    m_titleLabel->setStyleSheet(QString::fromUtf8(kLabelStyle));
    controlscale::setScaledFont(m_titleLabel, kTitleFontSize, m_zoom);
    retranslate();

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_imageLabel);
    layout->addWidget(m_noteLabel);
}

yvControl_SetCodeImage::~yvControl_SetCodeImage()
{
    m_resizes->stop();
    m_outdatedTimer->stop();
    cancelRuns();
}

void yvControl_SetCodeImage::setOutdatedClearMs(int ms)
{
    m_outdatedTimer->setInterval(ms);
}

QString yvControl_SetCodeImage::copyFilePath()
{
    return yvSVC_tempPath() + QStringLiteral("/qrcode_temp.png");
}

void yvControl_SetCodeImage::slot_updateValue(bool, const QString &mode)
{
    const bool custom = mode == QLatin1String(kSetCodeCustomMode);
    if (mode.isEmpty()) {
        const QVector<MinMaxPair> inverted = invertedMinMaxPairs(m_minMaxPairs);
        if (!inverted.isEmpty()) {
            // Emptied here because the refusal returns before the names are gathered, and the note
            // of an earlier list would stay.
            showKeysLeftOut({});
            refuse(invertedMinMaxText(inverted) + QLatin1Char('\n') +
                   yvSVC_translate(QStringLiteral("Correct the values to make the setting code.")));
            return;
        }
    }
    QVector<const _sDeviceConfigItemInfo *> keysLeftOut;
    QVector<SetCode> codes = collectSetCodes(mode, m_codeTypes, m_sections, m_readsDevice, &keysLeftOut);
    QStringList names;
    for (const _sDeviceConfigItemInfo *keys : qAsConst(keysLeftOut))
        names << keys->name;
    // The note is brought up to date before the decision, so it is right even when the codes are
    // kept and nothing is redrawn.
    showKeysLeftOut(names);
    switch (decideSetCodes(custom, codes, m_lastCodes)) {
    case SetCodeAction::Keep:
        break;
    case SetCodeAction::Clear:
        clearPanel();
        break;
    case SetCodeAction::Draw:
        draw(codes);
        break;
    }
}

// m_lastCodes is set at the start, so the same two codes arriving again while their runs are going
// are kept and not restarted. The label is left as it is: with m_images empty, layoutPass composes
// nothing and the old picture remains.
void yvControl_SetCodeImage::draw(const QVector<SetCode> &codes)
{
    cancelRuns();
    ++m_generation;
    m_lastCodes = codes;
    m_images.clear();
    m_rendered.clear();

    const quint64 generation = m_generation;
    for (const SetCode &code : codes) {
        QString symbology;
        QStringList extra;
        // A code of another type, or an empty one, has nothing to draw.
        if (code.text.isEmpty() || !setCodeSymbology(code.codeType, &symbology, &extra))
            continue;
        // Slots count drawable codes, not list positions: of {"", "A"} the second gets slot 0, so
        // m_rendered has no gaps once all runs are in.
        const int slot = m_rendered.size();
        m_rendered.append(QPixmap());
        auto *run = new yvControl_ZintRun(this);
        run->setProgram(m_program);
        run->setLimits(m_limits);
        connect(run, &yvControl_ZintRun::signal_finished, this,
                [this, generation, slot](const ZintResult &result) { onRendered(generation, slot, result); });
        m_runs.append(run);
        run->start(zintArguments(code.text, symbology, extra));
    }
    if (m_runs.isEmpty()) {
        // Nothing drawable: no old code may stay up.
        clearPicture();
        return;
    }
    // A countdown under way is not restarted: with lists at 0 and 300 ms and the default interval,
    // the old picture goes at 500 ms, not 800, so quick changes cannot keep it up.
    if (!m_outdatedTimer->isActive())
        m_outdatedTimer->start();
}

// Takes one run's result. The run is removed before the generation test, so that a late run of an
// earlier draw is deleted too, and by deleteLater, as it is still emitting the signal handled
// here.
void yvControl_SetCodeImage::onRendered(quint64 generation, int slot, const ZintResult &result)
{
    auto *run = qobject_cast<yvControl_ZintRun *>(sender());
    if (run) {
        m_runs.removeOne(run);
        run->deleteLater();
    }
    if (generation != m_generation)
        return;
    // One failed code fails the whole list: the other runs are cancelled and the images already in
    // are dropped, since a picture with a code missing would pass for the whole setting.
    if (!result.ok()) {
        cancelRuns();
        m_outdatedTimer->stop();
        // The same list is tried again on the next call.
        m_lastCodes.clear();
        m_images.clear();
        m_rendered.clear();
        setErrorStyle(true);
        m_imageLabel->setText(QString::fromUtf8("生成条码失败：") + result.error);
        emit signal_drawFailed(result.error);
        return;
    }
    m_rendered[slot] = result.pixmap;
    if (!m_runs.isEmpty())
        return;
    m_outdatedTimer->stop();
    m_images = m_rendered;
    m_rendered.clear();
    layoutPass();
    emit signal_pictureShown();
}

void yvControl_SetCodeImage::onOutdated()
{
    if (!m_runs.isEmpty())
        m_imageLabel->clear();
}

void yvControl_SetCodeImage::refuse(const QString &text)
{
    // Order matters: clearPanel empties the label and sets the normal style, which would wipe out
    // a text set earlier.
    clearPanel();
    setErrorStyle(true);
    m_imageLabel->setText(text);
}

void yvControl_SetCodeImage::showKeysLeftOut(const QStringList &names)
{
    // The names are kept untranslated so that changeEvent can have them translated again. It
    // passes m_keysLeftOut itself as names, so the member must not be emptied before the loop
    // below has read it.
    m_keysLeftOut = names;
    if (names.isEmpty()) {
        m_noteLabel->clear();
        m_noteLabel->hide();
        return;
    }
    QStringList lines{yvSVC_translate(QString::fromLatin1(kKeysLeftOutText))};
    for (const QString &name : names)
        lines << yvSVC_translate(name);
    m_noteLabel->setText(lines.join(QLatin1Char('\n')));
    m_noteLabel->show();
}

// Unlike clearPicture, this forgets m_lastCodes, so that the same list is drawn anew when it comes
// back.
void yvControl_SetCodeImage::clearPanel()
{
    cancelRuns();
    m_lastCodes.clear();
    m_images.clear();
    m_rendered.clear();
    clearPicture();
}

void yvControl_SetCodeImage::clearPicture()
{
    m_outdatedTimer->stop();
    m_imageLabel->clear();
    setErrorStyle(false);
}

void yvControl_SetCodeImage::setErrorStyle(bool error)
{
    // A new style sheet re-polishes the label and lays the panel out again:
    // only when it changes.
    if (error == m_errorStyle)
        return;
    m_errorStyle = error;
    m_imageLabel->setStyleSheet(QString::fromUtf8(error ? kErrorStyle : kLabelStyle));
    placeImageLabelContents();
}

void yvControl_SetCodeImage::placeImageLabelContents()
{
    // The picture stands in the middle of its square place. A text would
    // stand there too, far below the title in a large panel and against the
    // border in a small one: it starts at the top, inside a margin.
    if (m_errorStyle) {
        m_imageLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // Zoom 1.5 gives 12 px; zoom 0.2 gives int(1.6) = 1, raised to 2.
        m_imageLabel->setMargin(std::max(2, int(kTextMargin * m_zoom)));
    } else {
        m_imageLabel->setAlignment(Qt::AlignCenter);
        m_imageLabel->setMargin(0);
    }
}

void yvControl_SetCodeImage::cancelRuns()
{
    for (yvControl_ZintRun *run : qAsConst(m_runs)) {
        run->cancel();
        // onRendered can get here from inside a run's signal, so deletion waits for the event
        // loop.
        run->deleteLater();
    }
    m_runs.clear();
}

// Gives the picture a place as high as the width less the title: 400 px wide with a title font 24
// px high makes the title 44 and the place 356. The picture is composed anew from m_images on each
// pass, so repeated resizes do not scale an already scaled image.
void yvControl_SetCodeImage::layoutPass()
{
    const int titleHeight = QFontMetrics(m_titleLabel->font()).height() + 20;
    m_titleLabel->setFixedHeight(titleHeight);
    const int imageHeight = std::max(width() - titleHeight, 0);
    m_imageLabel->setFixedHeight(imageHeight);
    const QPixmap picture = composeSetCodeImages(m_images, imageHeight);
    // With no images the label keeps what it has, be it an error text or the picture of the
    // previous codes.
    if (picture.isNull())
        return;
    setErrorStyle(false);
    m_imageLabel->setScaledContents(false);
    m_imageLabel->setPixmap(picture);
}

void yvControl_SetCodeImage::retranslate()
{
    m_titleLabel->setText(yvSVC_translate(QString::fromLatin1(kTitleText)));
}

void yvControl_SetCodeImage::slot_updateEvent(int code, float value)
{
    if (code == controlscale::kEventDpi || code == controlscale::kEventZoom) {
        if (code == controlscale::kEventDpi)
            m_dpi = value;
        else
            m_zoom = value;
        // Fonts change before layoutPass, which takes the title's height from its font. The DPI is
        // just stored; the sizes here follow the zoom.
        controlscale::applyZoom(m_titleLabel, m_zoom);
        controlscale::applyZoom(m_imageLabel, m_zoom);
        controlscale::applyZoom(m_noteLabel, m_zoom);
        m_noteLabel->setMargin(std::max(2, int(kTextMargin * m_zoom)));
        placeImageLabelContents();
        layoutPass();
    }
    emit signal_updateEvent(code, value);
}

void yvControl_SetCodeImage::slot_timeoutTimer()
{
    m_resizes->stop();
    layoutPass();
}

void yvControl_SetCodeImage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_resizes->noteSize(size());
}

void yvControl_SetCodeImage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        showKeysLeftOut(m_keysLeftOut);
        layoutPass();
    }
}

void yvControl_SetCodeImage::slot_onModifiedParamsLabelContextMenu(const QPoint &pos)
{
    // No menu over an empty label or a text, as there is no picture to copy.
    if (m_imageLabel->pixmap(Qt::ReturnByValue).isNull())
        return;
    QMenu menu(this);
    QAction *copy = menu.addAction(yvSVC_translate(QStringLiteral("Copy")));
    connect(copy, &QAction::triggered, this, &yvControl_SetCodeImage::slot_copyImage);
    menu.exec(m_imageLabel->mapToGlobal(pos));
}

void yvControl_SetCodeImage::slot_copyImage()
{
    // Asked again: menu.exec runs an event loop, in which the picture can be cleared or replaced
    // while the menu is open.
    const QPixmap picture = m_imageLabel->pixmap(Qt::ReturnByValue);
    if (picture.isNull())
        return;
    // The private per-user folder, written through a temporary file and a
    // rename: a link planted under the name is replaced, never followed.
    const QString path = copyFilePath();
    QSaveFile file(path);
    // commit() renames the finished file into place; if a step fails, no URL is offered, but the
    // image data still goes to the clipboard.
    const bool saved = file.open(QIODevice::WriteOnly) && picture.save(&file, "PNG") && file.commit();
    auto *mime = new QMimeData;
    if (saved)
        mime->setUrls({QUrl::fromLocalFile(path)});
    mime->setImageData(picture.toImage());
    // The clipboard takes ownership of mime.
    QApplication::clipboard()->setMimeData(mime);
    QToolTip::showText(QCursor::pos(), yvSVC_translate(QStringLiteral("Image file copied successfully!")),
                       m_imageLabel, QRect(), 2000);
}
