#include "navigation/yvwidget_bottom.h"

#include "core/logger.h"
#include "core/runconfig.h"
#include "core/translations.h"
#include "platform/folders.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVariant>

yvWidget_Bottom::yvWidget_Bottom(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("yvWidget_Bottom"));
    m_update = new QPushButton(this);
    m_help = new QPushButton(this);
    m_update->setProperty("fontSize", 10);
    m_help->setProperty("fontSize", 10);
    connect(m_help, &QPushButton::clicked, this, &yvWidget_Bottom::_subOpenHelp);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 4, 20, 4);
    layout->addStretch(1);
    layout->addWidget(m_update);
    layout->addWidget(m_help);
    m_layoutTimer = new QTimer(this);
    m_layoutTimer->setInterval(30);
    connect(m_layoutTimer, &QTimer::timeout, m_layoutTimer, &QTimer::stop);
    m_layoutTimer->start();
    _subRetranslate();
    _subApplyFonts();
}

QString yvWidget_Bottom::userGuidePath(const QString &languageCode)
{
    const QString folder = platform::applicationFolder() + QStringLiteral("/doc/");
    const QString path =
        folder + QStringLiteral("Tolvane_User_Guide_") + languageCode + QStringLiteral(".pdf");
    if (QFileInfo(path).isFile())
        return path;
    return folder + QStringLiteral("Tolvane_User_Guide_en.pdf");
}

void yvWidget_Bottom::_subOpenHelp()
{
    RunConfig config;
    yvSVC_getConfig(config);
    QString code = QStringLiteral("en");
    for (const LanguageEntry &entry : LanguageTable())
        if (entry.id == config.language)
            code = entry.code;
    const QString path = userGuidePath(code);
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        YV_LOG(2, "open %s failed!", path.toLocal8Bit().constData());
}

void yvWidget_Bottom::slot_updateEvent(int event, float value)
{
    if (event == 1 || event == 3) {
        if (event == 1)
            m_dpi = value;
        else
            m_zoom = value;
        _subApplyFonts();
    }
    emit signal_updateEvent(event, value);
}

void yvWidget_Bottom::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        _subRetranslate();
    QWidget::changeEvent(event);
}

void yvWidget_Bottom::_subRetranslate()
{
    m_update->setText(yvSVC_translate(QStringLiteral("Update")));
    m_help->setText(yvSVC_translate(QStringLiteral("HELP")));
}

void yvWidget_Bottom::_subApplyFonts()
{
    for (QPushButton *button : {m_update, m_help}) {
        QFont f = button->font();
        f.setPointSizeF(button->property("fontSize").toInt() * double(m_zoom));
        button->setFont(f);
    }
}
