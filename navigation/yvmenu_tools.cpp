/*
 * Lists the tool programs once, in the constructor, by merging the files found in the program
 * folder with the entries of sort.ini. Each resulting entry becomes a button, and m_tools pairs
 * that button with the path it starts. The click slot, the font update and the size calculation
 * all work from this list, so a button missing from it would neither start anything nor follow the
 * zoom.
 */
#include "navigation/yvmenu_tools.h"

#include "core/logger.h"
#include "core/runconfig.h"
#include "core/translations.h"
#include "controls/scaling.h"
#include "platform/folders.h"
#include "platform/process.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariant>

// The trailing slash matters: the constructor appends the file name sort.ini directly to this
// text.
QString yvMenu_Tools::programFolder()
{
    return platform::applicationFolder() + QStringLiteral("/program/");
}

yvMenu_Tools::yvMenu_Tools(QWidget *parent) : yvMenu_Popup(parent)
{
    setObjectName(QStringLiteral("yvMenu_Tools"));
    setWindowTitle(yvSVC_translate(QStringLiteral("Tools")));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);

    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPointSize(int(12 * m_zoom));
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("toolsTitle"));
    m_title->setFont(font);
    m_title->setProperty("fontSize", 12);
    layout->addWidget(m_title);
    const int h = QFontMetrics(m_title->font()).height();

    // Read only here: a program added to the folder later appears when the popup is next created.
    const QString folder = programFolder();
    const QVector<_sToolEntryInfo> entries =
        _subMergeToolList(_subListProgramExes(folder), func_parseConfigFile(folder + QStringLiteral("sort.ini")));
    for (const _sToolEntryInfo &entry : entries) {
        auto *button = new QPushButton(this);
        button->setStyleSheet(QStringLiteral("QPushButton { outline: none; }"));
        button->setFont(font);
        button->setProperty("fontSize", 12);
        // An empty caption is not sent through the translation; the button then simply has no
        // text.
        button->setText(entry.sort.caption.isEmpty() ? QString() : yvSVC_translate(entry.sort.caption));
        button->setFixedHeight(h + 20);
        connect(button, &QPushButton::clicked, this, &yvMenu_Tools::slot_pushbuttonExeClicked);
        // The click slot finds the path by the button's address, so the pair has to be stored for
        // each connected button.
        m_tools.append({button, entry.path});
        layout->addWidget(button);
        layout->addSpacing(5);
    }

    retranslate();
    refreshFonts();
    refreshSize();
}

void yvMenu_Tools::retranslate()
{
    m_title->setText(yvSVC_translate(QStringLiteral("Debug Tools")));
}

void yvMenu_Tools::refreshFonts()
{
    for (const _sToolButtonInfo &tool : m_tools)
        controlscale::applyZoom(tool.button, m_zoom);
}

// The height is 20 plus each button's row, and the width follows the longest caption. Two buttons
// with a font height of 20 and a widest caption of 120 give h = 20 + 2 * 40 = 100; at 96 DPI and
// zoom 1 the popup asks for 350 by 160 pixels. The fonts must be zoomed before this runs, as the
// captions are measured with them.
void yvMenu_Tools::refreshSize()
{
    const double k = m_dpi / 96.0 * m_zoom;
    // Without tools there is no caption to measure, so a fixed base is used: 230 by 80 pixels at
    // 96 DPI and zoom 1.
    if (m_tools.isEmpty()) {
        fixSize(QSize(int(200 + 30 * k), int(20 + 60 * k)));
        return;
    }
    int h = 20;
    int w = 0;
    for (const _sToolButtonInfo &tool : m_tools) {
        const QFontMetrics metrics(tool.button->font());
        const int b = metrics.height() + 20;
        tool.button->setMinimumHeight(b);
        h += b;
        w = qMax(w, metrics.horizontalAdvance(tool.button->text()));
    }
    fixSize(QSize(int(w + 200 + 30 * k), int(h + 60 * k)));
}

// Relies on sender() to tell which button was clicked. Called directly, not through a signal, it
// finds no match, starts nothing and only fades the popup.
void yvMenu_Tools::slot_pushbuttonExeClicked()
{
    QObject *from = sender();
    for (const _sToolButtonInfo &tool : m_tools) {
        if (tool.button != from)
            continue;
        // Read afresh: the tool gets the icon of config.ini as it is now, and
        // an empty first argument when it cannot be read. Only a local copy:
        // the language and zoom the program runs with (which may differ from
        // the file after a failed save) stay published as they are.
        RunConfig config;
        const QString icon = yvSVC_readConfigFile(config, QString()) ? config.softwareIcon : QString();
        const QString appDir = platform::applicationFolder();
        if (!platform::startDetached(tool.path, {icon, appDir}, appDir))
            YV_LOG(2, "start %s failed!", tool.path.toLocal8Bit().constData());
        break;
    }
    // Reached after a failed start as well: the failure goes to the log only and the popup still
    // fades.
    _subFadeOutClose();
}
