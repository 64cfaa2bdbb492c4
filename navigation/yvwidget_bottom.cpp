/*
 * Draws the strip with the help button and keeps its height in step with the button font. Size
 * changes are gathered by a timer and lead to one later layout pass, while DPI, zoom and language
 * changes are laid out at once. A click on help looks up the code of the current language, picks
 * the matching user guide and opens it, or shows a warning. DPI and zoom events are applied here
 * first, and every event is then passed on by signal.
 */
#include "navigation/yvwidget_bottom.h"

#include "core/logger.h"
#include "core/runconfig.h"
#include "core/translations.h"
#include "controls/scaling.h"
#include "platform/desktop.h"
#include "platform/folders.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QVariant>

yvWidget_Bottom::yvWidget_Bottom(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("yvWidget_Bottom"));
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, QColor(0x01, 0x2B, 0x49));
    setPalette(pal);
    // Without this a child widget leaves its background to the parent and the palette colour set
    // above would not be painted.
    setAutoFillBackground(true);

    // Not a single-shot timer: slot_timeoutUpdate stops it, so each start leads to one layout
    // pass.
    m_relayoutTimer = new QTimer(this);
    m_relayoutTimer->setInterval(30);
    connect(m_relayoutTimer, &QTimer::timeout, this, &yvWidget_Bottom::slot_timeoutUpdate);

    const QString style = QStringLiteral("QPushButton{border: none; font-family: \"%1\";color: white;"
                                         "font-weight: bold;outline: none;}QPushButton:hover {color: #0056B3;}")
                              .arg(QStringLiteral("Microsoft YaHei"));
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPointSize(int(12 * m_zoom));
    auto makeButton = [&](const char *name) {
        auto *button = new QPushButton(this);
        button->setObjectName(QLatin1String(name));
        button->setFont(font);
        button->setProperty("fontSize", 12);
        button->setStyleSheet(style);
        return button;
    };
    m_update = makeButton("updateButton");
    m_update->hide();
    connect(m_update, &QPushButton::clicked, this, &yvWidget_Bottom::slot_updateButtonClicked);
    m_separator = new QLabel(this);
    m_separator->setStyleSheet(QStringLiteral("border: 1px solid white;"));
    m_separator->setFixedWidth(1);
    m_separator->hide();
    m_help = makeButton("helpButton");
    connect(m_help, &QPushButton::clicked, this, &yvWidget_Bottom::slot_helpButtonClicked);

    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(20, 0, 40, 0);
    // The stretch takes up the free width and pushes the buttons to the right edge. Hidden widgets
    // take no room in the layout.
    layout->addStretch(1);
    layout->addWidget(m_update);
    layout->addWidget(m_separator);
    layout->addWidget(m_help);

    // Gives the buttons their texts before the timer's first pass measures them.
    _subRetranslate();
    m_relayoutTimer->start();
}

yvWidget_Bottom::~yvWidget_Bottom() = default;

// Falls back to the English guide when there is none for the language: for "de" the file ending in
// _de.pdf is tried first, then _en.pdf is returned. The fallback is not checked here, so the
// caller must test that the file exists.
QString yvWidget_Bottom::userGuidePath(const QString &languageCode)
{
    const QString folder = platform::applicationFolder() + QStringLiteral("/doc/");
    const QString path =
        folder + QStringLiteral("Tolvane_User_Guide_") + languageCode + QStringLiteral(".pdf");
    if (QFileInfo(path).isFile())
        return path;
    return folder + QStringLiteral("Tolvane_User_Guide_en.pdf");
}

void yvWidget_Bottom::slot_helpButtonClicked()
{
    RunConfig config;
    yvSVC_getConfig(config);
    QVector<LanguageEntry> languages;
    yvSVC_languageList(languages);
    // Stays "en" when the configured language id is not in the list.
    QString code = QStringLiteral("en");
    for (const LanguageEntry &entry : languages) {
        if (entry.id == config.language) {
            code = entry.code;
            break;
        }
    }

    const QString folder = platform::applicationFolder() + QStringLiteral("/doc");
    QString path;
    if (!QDir(folder).exists())
        YV_LOG(2, "Folder does not exist:%s", folder.toLatin1().constData());
    else
        path = userGuidePath(code);

    const QString title = yvSVC_translate(QStringLiteral("error"));
    QString problem;
    // A missing folder leaves path empty, so it ends in the same message as a missing file. The
    // document is opened only when both tests pass.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        problem = yvSVC_translate(QStringLiteral("The PDF file does not exist!"));
    else if (!platform::openDocument(path))
        problem = QStringLiteral("Unable to open PDF file!");
    if (problem.isEmpty())
        return;
    QMessageBox box(QMessageBox::Warning, title, problem, QMessageBox::NoButton, this);
    box.addButton(yvSVC_translate(QStringLiteral("OK")), QMessageBox::AcceptRole);
    box.exec();
}

void yvWidget_Bottom::slot_updateButtonClicked()
{
}

// Stopping the timer first makes this a single pass; a resize caused by the new height can start
// it again. That second pass sets the same height, no further resize follows, and the timer rests.
void yvWidget_Bottom::slot_timeoutUpdate()
{
    m_relayoutTimer->stop();
    _subRelayout();
}

// The buttons need their final font and text by now, since both are measured. With a line height
// of 20 the Update button becomes at least 40 high and the strip 50. If the line height later
// drops to 15, the minimum falls to 35 but the button keeps its 40, so the strip stays at 50.
void yvWidget_Bottom::_subRelayout()
{
    const QFontMetrics metrics(m_update->font());
    const int line = metrics.height();
    m_update->setMinimumSize(metrics.horizontalAdvance(m_update->text()) + 10, line + 20);
    m_help->setMinimumSize(metrics.horizontalAdvance(m_help->text()) + 10, line + 20);
    m_separator->setFixedHeight(line);
    // The hidden Update button is never laid out: it keeps the height it was
    // given, which a minimum size only ever raises.
    setFixedHeight(m_update->height() + 10);
}

void yvWidget_Bottom::slot_updateEvent(int event, float value)
{
    if (event == 1 || event == 3) {
        if (event == 1)
            m_dpi = value;
        else
            m_zoom = value;
        // Fonts first: the layout pass measures the texts with them.
        _subApplyFonts();
        _subRelayout();
    }
    // Sent for every event, also those this strip does not use, so that receivers further down get
    // them too.
    emit signal_updateEvent(event, value);
}

void yvWidget_Bottom::resizeEvent(QResizeEvent *event)
{
    if (size() != m_lastSize) {
        m_lastSize = event->size();
        // Starting a running timer begins its 30 ms anew, so a quick series of resizes ends in one
        // layout pass after the last of them.
        m_relayoutTimer->start();
    }
    QWidget::resizeEvent(event);
}

// New texts can be wider or narrower than the old ones, so the minimum widths are set again right
// after the translation.
void yvWidget_Bottom::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        _subRetranslate();
        _subRelayout();
    }
    QWidget::changeEvent(event);
}

void yvWidget_Bottom::_subRetranslate()
{
    m_update->setText(yvSVC_translate(QStringLiteral("Update")));
    m_help->setText(yvSVC_translate(QStringLiteral("HELP")));
}

// Changes only the fonts; the caller has to run _subRelayout afterwards to fit the sizes to them.
void yvWidget_Bottom::_subApplyFonts()
{
    for (QPushButton *button : {m_update, m_help})
        controlscale::applyZoom(button, m_zoom);
}
