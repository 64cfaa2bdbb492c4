/*
 * Builds a column of a title, a search box and one bank for each config category, and filters the
 * banks as the user types. A search writes its result as shown flags into the config trees
 * themselves, and the banks are then shown or hidden from those flags, so the trees must outlive
 * this widget. Item clicks are handed up through this widget, while expansions and zoom or DPI
 * events are sent down through it to the banks.
 */
#include "pages/yvproductscanwidget_devicelefttitle.h"

#include "controls/control_style.h"
#include "controls/fitted_text.h"
#include "controls/scaling.h"
#include "controls/yvcontrol_questionbank.h"
#include "core/translations.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace navsearch {

// A subgroup is shown when its own translated name or that of one of its items contains the text,
// and a category when at least one of its subgroups is shown. The category's own name is not
// compared. Case counts: for an item shown as "Baud rate", typing "Baud" matches and "baud" does
// not.
void applySearch(const QVector<ConfigItemTree *> &lists, const QString &text, const Translator &translate)
{
    for (ConfigItemTree *list : lists) {
        if (!list)
            continue;
        for (ConfigGroup *category : *list) {
            // An empty text would match each subgroup anyway, but the rule below would hide a
            // category that has no subgroups; this branch shows it too.
            if (text.isEmpty()) {
                category->shown = 1;
                for (ConfigSubGroup *sub : category->subgroups)
                    sub->shown = 1;
                continue;
            }
            bool anyShown = false;
            for (ConfigSubGroup *sub : category->subgroups) {
                bool match = translate(sub->name).contains(text, Qt::CaseSensitive);
                for (int i = 0; !match && i < sub->items.size(); ++i)
                    match = translate(sub->items.at(i)->name).contains(text, Qt::CaseSensitive);
                sub->shown = match ? 1 : 0;
                anyShown = anyShown || match;
            }
            category->shown = anyShown ? 1 : 0;
        }
    }
}

} // namespace navsearch

namespace {

// Leaves out the font size, because a size in a style sheet would override the scaled font set on
// the label.
constexpr char kTitleStyle[] = "QLabel { color: white; border: none; background-color: #012B49; "
                               "border-radius: 5px; padding-left: 20px; font-family: \"Microsoft YaHei\"; "
                               "font-weight: bold; }";

} // namespace

yvProductScanWidget_DeviceLeftTitle::yvProductScanWidget_DeviceLeftTitle(ConfigItemTree *first,
                                                                         ConfigItemTree *second, QWidget *parent)
    : QWidget(parent)
{
    m_sections = {first, second};

    m_title = new yvCommon_FittedLabel(this);
    m_title->setStyleSheet(QLatin1String(kTitleStyle));
    controlscale::setScaledFont(m_title, kTitleFontSize, m_zoom);

    m_search = new QLineEdit(this);
    controlscale::setScaledFont(m_search, kSearchFontSize, m_zoom);
    m_search->setTextMargins(5, 0, 0, 0);
    m_search->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(m_search, &QLineEdit::textChanged, this, &yvProductScanWidget_DeviceLeftTitle::slot_onSearchTextChanged);

    m_layout = new QVBoxLayout;
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(5);
    m_layout->addWidget(m_title);
    m_layout->addWidget(m_search);

    // The remote's categories (second list) stand above the product's.
    for (ConfigItemTree *list : {second, first}) {
        if (!list)
            continue;
        for (ConfigGroup *category : *list) {
            auto *bank = new yvControl_QuestionBank(category->name, category->subgroups, this);
            bank->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            connect(bank, &yvControl_QuestionBank::signal_otherItemExpand, this,
                    &yvProductScanWidget_DeviceLeftTitle::slot_otherItemExpand);
            // An expansion reported by one bank goes out again to all of them, the sender
            // included, with only the title to tell which one it was.
            connect(this, &yvProductScanWidget_DeviceLeftTitle::signal_otherItemExpand, bank,
                    &yvControl_QuestionBank::slot_otherItemExpand);
            connect(bank, &yvControl_QuestionBank::singal_itemClicked, this,
                    &yvProductScanWidget_DeviceLeftTitle::slot_itemClicked);
            connect(this, &yvProductScanWidget_DeviceLeftTitle::signal_updateEvent, bank,
                    &yvControl_QuestionBank::slot_updateEvent);
            m_layout->addWidget(bank);
            m_banks.append(bank);
            // Appended in step with the bank, so one index finds both; _subShowSearchResult relies
            // on that.
            m_categories.append(category);
        }
    }
    emit signal_updateEvent(controlscale::kEventZoom, m_zoom);
    m_layout->addStretch(1);
    setLayout(m_layout);
    _subRetranslate();

    if (QScreen *s = screen())
        m_dpi = float(s->logicalDotsPerInch());
    m_resize = new yvCommon_ResizeCoalescer(this);
    connect(m_resize, &yvCommon_ResizeCoalescer::settled, this,
            &yvProductScanWidget_DeviceLeftTitle::slot_timeoutTimer);
}

yvProductScanWidget_DeviceLeftTitle::~yvProductScanWidget_DeviceLeftTitle() = default;

void yvProductScanWidget_DeviceLeftTitle::slot_onSearchTextChanged(const QString &text)
{
    navsearch::applySearch(m_sections, text, [](const QString &name) { return yvSVC_translate(name); });
    _subShowSearchResult();
}

// Only reads the flags, so applySearch must have run for the current text first. A bank that stays
// visible is also told to show its result, while a hidden one is left alone.
void yvProductScanWidget_DeviceLeftTitle::_subShowSearchResult()
{
    for (int i = 0; i < m_banks.size(); ++i) {
        const ConfigGroup *category = m_categories.at(i);
        yvControl_QuestionBank *bank = m_banks.at(i);
        bank->setVisible(category->shown != 0);
        if (category->shown)
            emit bank->signal_SearchShowUI(category->name);
    }
}

void yvProductScanWidget_DeviceLeftTitle::slot_timeoutTimer()
{
    m_resize->stop();
    _subRelayout();
}

// The search box's size is worked out from its base size, not from its present font, so repeated
// calls do not add up. Heights follow the fonts: a line spacing of 18 gives 38 pixels. The title's
// font is only read here.
void yvProductScanWidget_DeviceLeftTitle::_subRelayout()
{
    QFont font = m_search->font();
    font.setFamily(QLatin1String(controlstyle::kFontFamily));
    font.setPointSize(controlscale::editPointSize(controlscale::baseFontSize(m_search), m_zoom, m_dpi));
    m_search->setFont(font);
    m_search->setFixedHeight(QFontMetrics(font).lineSpacing() + 20);
    m_search->updateGeometry();
    m_title->setFixedHeight(QFontMetrics(m_title->font()).lineSpacing() + 20);
}

void yvProductScanWidget_DeviceLeftTitle::_subRefont()
{
    controlscale::applyZoom(m_title, m_zoom);
    m_title->setToolTipZoom(m_zoom);
    controlscale::applyZoom(m_search, m_zoom);
}

void yvProductScanWidget_DeviceLeftTitle::_subRetranslate()
{
    m_title->setFullText(yvSVC_translate(QStringLiteral("PARAMTERS")));
    m_search->setPlaceholderText(yvSVC_translate(QStringLiteral("Search parameter...")));
    // The placeholder goes once something is typed; assistive tools need a
    // name that stays.
    m_search->setAccessibleName(yvSVC_translate(QStringLiteral("Search parameters")));
}

void yvProductScanWidget_DeviceLeftTitle::slot_updateEvent(int event, float value)
{
    if (event == controlscale::kEventDpi) {
        m_dpi = value;
        _subRelayout();
    } else if (event == controlscale::kEventZoom) {
        m_zoom = value;
        // The fonts come first: the relayout takes the title's height from its font, and gives the
        // search box a point size that also depends on the DPI. A DPI change alone needs just the
        // relayout.
        _subRefont();
        _subRelayout();
    }
    emit signal_updateEvent(event, value);
}

void yvProductScanWidget_DeviceLeftTitle::slot_otherItemExpand(QString title)
{
    emit signal_otherItemExpand(title);
}

void yvProductScanWidget_DeviceLeftTitle::slot_itemClicked(QString category, QString subGroup)
{
    emit singal_itemClicked(category, subGroup);
}

void yvProductScanWidget_DeviceLeftTitle::resizeEvent(QResizeEvent *event)
{
    // The size is only noted here; the relayout waits until the coalescer reports that resizing
    // has settled.
    m_resize->noteSize(size());
    QWidget::resizeEvent(event);
}

void yvProductScanWidget_DeviceLeftTitle::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        _subRetranslate();
        _subRelayout();
    }
    QWidget::changeEvent(event);
}
