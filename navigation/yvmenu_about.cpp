/*
 * Builds the popup's labels once and then only re-measures them. The constructor reads the
 * configuration, fills the labels and arranges the logo on the left with three rows on its right.
 * The base class calls refreshFonts and then refreshSize on a DPI or zoom change, so the sizes are
 * always taken from fonts already set. A language change replaces the two captions only.
 */
#include "navigation/yvmenu_about.h"

#include "core/translations.h"
#include "controls/scaling.h"
#include "core/version.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <QVariant>

yvMenu_About::yvMenu_About(QWidget *parent) : yvMenu_Popup(parent)
{
    setObjectName(QStringLiteral("yvMenu_About"));
    yvSVC_getConfig(m_config);
    setWindowTitle(yvSVC_translate(QStringLiteral("About")) + QStringLiteral("  ") + m_config.softwareName);

    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPointSize(int(12 * m_zoom));
    auto label = [this, &font](const QString &text) {
        auto *l = new QLabel(text, this);
        l->setFont(font);
        l->setProperty("fontSize", 12);
        return l;
    };
    // The logo label starts without text and shows the configured image, centred in a fixed area
    // of 220 by 100 pixels. That width is counted again in refreshSize.
    m_logo = label(QString());
    m_logo->setObjectName(QStringLiteral("logoLabel"));
    m_logo->setFixedSize(220, 100);
    m_logo->setPixmap(QPixmap(m_config.logo));
    m_logo->setAlignment(Qt::AlignCenter);
    m_name = label(m_config.softwareName);
    m_name->setObjectName(QStringLiteral("nameLabel"));
    m_name->setAlignment(Qt::AlignCenter);
    m_versionCaption = label(yvSVC_translate(QStringLiteral("Version:")));
    m_version = label(yvSVC_programVersionText());
    m_version->setObjectName(QStringLiteral("versionLabel"));
    m_releaseCaption = label(yvSVC_translate(QStringLiteral("Release Time:")));
    m_release = label(QString::fromLatin1(yvSVC_buildDate()));
    m_release->setObjectName(QStringLiteral("releaseLabel"));
    m_versionCaption->setAlignment(Qt::AlignRight | Qt::AlignHCenter | Qt::AlignVCenter);
    m_releaseCaption->setAlignment(Qt::AlignRight | Qt::AlignHCenter | Qt::AlignVCenter);

    // Puts one or two widgets side by side; b may be null, as for the name, which has a row to
    // itself.
    auto row = [](QWidget *a, QWidget *b) {
        auto *r = new QHBoxLayout;
        r->setContentsMargins(0, 0, 0, 0);
        r->setSpacing(10);
        r->addWidget(a);
        if (b)
            r->addWidget(b);
        return r;
    };
    auto *column = new QVBoxLayout;
    column->addLayout(row(m_name, nullptr));
    column->addLayout(row(m_versionCaption, m_version));
    column->addLayout(row(m_releaseCaption, m_release));
    auto *main = new QHBoxLayout(this);
    main->setContentsMargins(20, 0, 0, 0);
    main->addWidget(m_logo);
    main->addSpacing(10);
    main->addLayout(column);

    // Must come last: it measures texts and fonts of labels that have to exist by then.
    refreshSize();
}

QString yvMenu_About::versionText() const
{
    return m_version->text();
}

QString yvMenu_About::releaseText() const
{
    return m_release->text();
}

// The version and the release value are not translated texts, so they stay as the constructor set
// them.
void yvMenu_About::retranslate()
{
    m_versionCaption->setText(yvSVC_translate(QStringLiteral("Version:")));
    m_releaseCaption->setText(yvSVC_translate(QStringLiteral("Release Time:")));
}

void yvMenu_About::refreshFonts()
{
    for (QLabel *l : findChildren<QLabel *>())
        controlscale::applyZoom(l, m_zoom);
}

// All four text labels get the width of the widest one, which keeps captions and values in two
// even columns. The zoom is not a factor here because the measured fonts already carry it. With w
// = 80, h = 20 and 144 DPI the scale is 1.5: each label is 130 wide, and the popup asks for (220 +
// 160 + 60) * 1.5 = 660 by 80 + 20 + 75 = 175 pixels.
void yvMenu_About::refreshSize()
{
    const QList<QLabel *> texts{m_versionCaption, m_version, m_releaseCaption, m_release};
    const int h = QFontMetrics(m_version->font()).height();
    int w = 0;
    for (QLabel *l : texts)
        w = qMax(w, QFontMetrics(l->font()).horizontalAdvance(l->text()));
    const double scale = m_dpi / 96.0;
    for (QLabel *l : texts)
        l->setFixedSize(int(scale * w + 10), h + 10);
    m_name->setFixedHeight(h + 10);
    fixSize(QSize(int((m_logo->width() + 2 * w + 60) * scale), int(qMax(3 * h, 80) + 20 + 50 * scale)));
}
