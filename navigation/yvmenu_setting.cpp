/*
 * Turns a choice in the popup into a change for the whole program: the new language or zoom is
 * published, written to the configuration file and then announced by a signal. A failed save opens
 * a message box, and the popup can be destroyed while that box runs. The slots therefore hold a
 * QPointer to the popup and look at it before they touch a member again. A language change ends by
 * fading the popup out, while a zoom step leaves it open and resizes it.
 */
#include "navigation/yvmenu_setting.h"

#include "core/logger.h"
#include "core/translations.h"
#include "controls/scaling.h"
#include "navigation/menuresources.h"
#include "platform/clock.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariant>

namespace {
// The style shared by the two zoom buttons; only the icon's path differs and takes the place of
// %1.
QString zoomButtonStyle(const char *icon)
{
    return QStringLiteral("QPushButton {    border: 1px solid orange;    background-color: rgba(255, 255, 255, 0);"
                          "    border-radius: 5px;    outline: none;   image: url(\"%1\"); }"
                          "QPushButton:hover {    background-color: orange; }")
        .arg(QLatin1String(icon));
}
} // namespace

yvMenu_Setting::yvMenu_Setting(QWidget *parent) : yvMenu_Popup(parent)
{
    initMenuResources();
    setObjectName(QStringLiteral("yvMenu_Setting"));
    setWindowTitle(yvSVC_translate(QStringLiteral("Configuration")));
    yvSVC_getConfig(m_config);

    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPointSize(int(12 * m_zoom));

    m_languageLabel = new QLabel(this);
    m_languageLabel->setFont(font);
    m_languageLabel->setProperty("fontSize", 12);

    m_languages = new QComboBox(this);
    m_languages->setObjectName(QStringLiteral("languageList"));
    m_languages->setFont(font);
    m_languages->setProperty("fontSize", 12);
    QVector<LanguageEntry> languages;
    yvSVC_languageList(languages);
    // The index of the first entry whose id is the configured language. It stays -1 when none
    // matches, and the list then keeps the item Qt selected while it was filled.
    int current = -1;
    for (const LanguageEntry &entry : languages) {
        m_languages->addItem(entry.displayName);
        if (current < 0 && entry.id == m_config.language)
            current = m_languages->count() - 1;
    }
    if (current >= 0)
        m_languages->setCurrentIndex(current);
    // Connected only now, so filling the list changes nothing.
    connect(m_languages, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { slot_onLanguageChanged(m_languages->itemText(index)); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(m_languageLabel);
    layout->addWidget(m_languages);
    const int h = QFontMetrics(m_languageLabel->font()).height();
    m_languageLabel->setFixedHeight(h + 20);
    m_languages->setFixedHeight(h + 20);

    m_zoomLabel = new QLabel(this);
    m_zoomLabel->setFont(font);
    m_zoomLabel->setProperty("fontSize", 12);
    m_zoomLabel->setFixedHeight(h + 20);

    m_sub = new QPushButton(this);
    m_sub->setObjectName(QStringLiteral("zoomMinus"));
    connect(m_sub, &QPushButton::clicked, this, &yvMenu_Setting::slot_pushbuttonSubClicked);
    m_sub->setStyleSheet(zoomButtonStyle(":/sub"));
    m_sub->setFixedHeight(h + 20);

    m_value = new QLabel(this);
    m_value->setObjectName(QStringLiteral("zoomValue"));
    m_value->setAlignment(Qt::AlignCenter);
    m_value->setFont(font);
    m_value->setProperty("fontSize", 12);
    m_value->setFixedHeight(h + 20);
    // Shows the percentage from the configuration, which may differ from m_zoom: that one starts
    // at 1.0 and changes with a zoom event or a step made here.
    m_value->setText(QString::number(m_config.zoom) + QLatin1Char('%'));

    m_add = new QPushButton(this);
    m_add->setObjectName(QStringLiteral("zoomPlus"));
    connect(m_add, &QPushButton::clicked, this, &yvMenu_Setting::slot_pushbuttonAddClicked);
    m_add->setStyleSheet(zoomButtonStyle(":/add"));
    m_add->setFixedHeight(h + 20);

    auto *zoomRow = new QHBoxLayout;
    zoomRow->addWidget(m_sub, 1);
    zoomRow->addWidget(m_value, 2);
    zoomRow->addWidget(m_add, 1);
    layout->addWidget(m_zoomLabel);
    layout->addLayout(zoomRow);
    layout->addSpacing(5);
    layout->addStretch(1);

    // The texts come first, then the fonts, then the size, because refreshSize measures both. The
    // two labels above have no text until retranslate has run.
    retranslate();
    refreshFonts();
    refreshSize();
}

QString yvMenu_Setting::zoomText() const
{
    return m_value->text();
}

void yvMenu_Setting::retranslate()
{
    m_zoomLabel->setText(yvSVC_translate(QStringLiteral("Interface zoom")));
    m_languageLabel->setText(yvSVC_translate(QStringLiteral("Language Selection")));
    // The zoom steps show only an icon: named for assistive tools.
    m_sub->setAccessibleName(yvSVC_translate(QStringLiteral("Zoom out")));
    m_add->setAccessibleName(yvSVC_translate(QStringLiteral("Zoom in")));
}

void yvMenu_Setting::refreshFonts()
{
    for (QLabel *l : findChildren<QLabel *>())
        controlscale::applyZoom(l, m_zoom);
    for (QComboBox *c : findChildren<QComboBox *>())
        controlscale::applyZoom(c, m_zoom);
}

// Adds up the rows and takes the widest text, list items included, so that a longer language name
// is not cut. The zoom row is counted through its value label, whose height the two buttons share.
// With fonts 20 pixels high, three labels give 10 + 3 * 30 = 100 and the list adds 40; at 96 DPI
// and zoom 1 the height asked for is 140 + 60 = 200, and a widest text of 150 gives a width of
// 380.
void yvMenu_Setting::refreshSize()
{
    int w = 0;
    int h = 10;
    int f = 0;
    for (QLabel *l : findChildren<QLabel *>()) {
        const QFontMetrics metrics(l->font());
        f = metrics.height() + 10;
        h += f;
        l->setMinimumHeight(f);
        w = qMax(w, metrics.horizontalAdvance(l->text()));
    }
    m_sub->setFixedHeight(f);
    m_add->setFixedHeight(f);
    for (QComboBox *c : findChildren<QComboBox *>()) {
        const QFontMetrics metrics(c->font());
        const int row = metrics.height() + 20;
        h += row;
        c->setMinimumHeight(row);
        for (int i = 0; i < c->count(); ++i)
            w = qMax(w, metrics.horizontalAdvance(c->itemText(i)));
    }
    const double k = m_dpi / 96.0 * m_zoom;
    fixSize(QSize(int(w + 200 + 30 * k), int(h + 60 * k)));
}

// May return after the popup is gone, since the warning waits for the user. A caller must check
// its QPointer before it uses a member.
void yvMenu_Setting::_subSaveConfig()
{
    if (yvSVC_writeConfig())
        return;
    YV_LOG(1, "Failed to save the configuration file!");
    // The change stays in force for this run; the user learns it is not kept.
    _subWarning(yvSVC_translate(QStringLiteral("Warring")),
                yvSVC_translate(QStringLiteral("Failed to save the configuration file!")));
}

// The list hands over only the shown name, so the entry is looked up again by that name and the
// first match counts. A name that is not found changes nothing.
void yvMenu_Setting::slot_onLanguageChanged(const QString &displayName)
{
    QVector<LanguageEntry> languages;
    yvSVC_languageList(languages);
    for (const LanguageEntry &entry : languages) {
        if (entry.displayName != displayName)
            continue;
        // An entry with id 0 is not applied: nothing is published or saved and the popup stays
        // open.
        if (entry.id == 0)
            return;
        QPointer<yvMenu_Setting> self(this);
        yvSVC_setLanguage(entry.id);
        yvSVC_loadTranslations(entry.id, QString());
        _subSaveConfig();
        if (!self)
            return;
        // Sent after the translations are loaded, so receivers find the new texts. A receiver may
        // close the popup, hence the second check before the fade.
        emit signal_updateChilrenEvent(2);
        if (self)
            _subFadeOutClose();
        return;
    }
}

void yvMenu_Setting::slot_pushbuttonAddClicked()
{
    _subZoomStep(kZoomStep);
}

void yvMenu_Setting::slot_pushbuttonSubClicked()
{
    _subZoomStep(-kZoomStep);
}

// Both buttons end here, with delta +10 or -10. The limits are tested before the step: 190 still
// goes to 200 and 60 to 50, where the next step in the same direction is refused.
void yvMenu_Setting::_subZoomStep(int delta)
{
    int &percent = m_config.zoom;
    if (delta > 0 && percent > 199)
        return;
    if (delta < 0 && percent <= 50)
        return;
    // A click 999 ms or less after the last accepted step is dropped; from 1000 ms on it counts.
    // Dropped clicks do not set m_lastStep, so fast clicking does not prolong the wait.
    if (platform::ticksSince(m_lastStep) <= uint32_t(kStepGapMs - 1))
        return;
    m_lastStep = platform::tickCount();
    percent += delta;
    m_value->setText(QString::number(percent) + QLatin1Char('%'));
    // percent refers to a field of m_config and dies with the popup, so the value is copied before
    // the save.
    const int published = percent;
    QPointer<yvMenu_Setting> self(this);
    yvSVC_setZoom(published);
    _subSaveConfig();
    if (!self)
        return;
    // The popup applies the factor to itself, 110 percent becoming 1.1, before others hear of it.
    // The signal comes last, as no member is used after it.
    m_zoom = float(published / 100.0);
    refreshFonts();
    refreshSize();
    emit signal_updateInterfaceZoom(published);
}
