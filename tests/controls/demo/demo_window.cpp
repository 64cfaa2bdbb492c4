/*
 * Ties one loaded product to the widgets that show and edit its records. Choosing a product,
 * subgroup or panel ends in rebuild(), which replaces the panel through the registry and then
 * broadcasts DPI and zoom. Edits come back through DemoHost: refreshChanges() rewrites the change
 * list and updates the code panel, while the tables listen to the same signal. The panel is
 * deleted before a product is reloaded, because its controls borrow the records. m_filling keeps
 * combo changes made by code from starting another load or rebuild.
 */
#include "demo_window.h"

#include "controls/yvcontrol_questionbank.h"
#include "controls/yvcontrol_wxpandtablewidget.h"
#include "controls/yvcontrol_wxpandterminalwidget.h"
#include "controls/setcode_image.h"
#include "core/translations.h"
#include "device/escape.h"
#include "device/generator/setcode_text.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Width of the setting-code panel: the narrow right-hand column of a page.
const int kCodeImageWidth = 340;
// Stored as the combo's item data and searched by value in setZoom(). These fractions are exact in
// binary, so 125 / 100.0f finds the 1.25f entry.
const float kZooms[] = {0.75f, 1.0f, 1.25f, 1.5f, 2.0f};

// Shows the pending value (newValue), reading the member that belongs to the item's kind. A
// charCode of 10 gives 0x000a for a two-character item and 0x0a for a one-character item. Text and
// raw bytes are escaped so that control characters stay readable.
QString valueText(const _sDeviceConfigItemInfo &item)
{
    const ConfigItemValue &v = item.newValue;
    switch (item.kind) {
    case RADIO:
        return v.on ? QStringLiteral("on") : QStringLiteral("off");
    case SELT_TWO_CHAR:
        return QStringLiteral("0x%1").arg(v.charCode, 4, 16, QLatin1Char('0'));
    case SELT_ONE_CHAR:
        return QStringLiteral("0x%1").arg(v.charCode, 2, 16, QLatin1Char('0'));
    case EDIT_NUM:
        return QString::number(v.number);
    case EDIT_CHAR:
        return QStringLiteral("\"%1\" (%2 bytes)")
            .arg(QString::fromLatin1(yvCmd_escape(v.textBytes())))
            .arg(v.textLength);
    // Whether the choice is text or a number is taken from the default block, not from newValue.
    // Numbers print unsigned, so -1 would appear as 4294967295.
    case SELT:
        return item.defaultValue.valueType == SELT_VALUE_TEXT ? QStringLiteral("\"%1\"").arg(v.selectedText)
                                                              : QString::number(uint32_t(v.selected));
    default:
        return QString::fromLatin1(yvCmd_escape(v.bytes));
    }
}

// The row and its label have no parent yet; they pass to the window once the row sits in a layout
// installed on it.
QHBoxLayout *labelled(const QString &caption, QWidget *field)
{
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(caption));
    row->addWidget(field, 1);
    return row;
}

} // namespace

// m_host is both a member and a child of the window. Members are destroyed before the QWidget base
// deletes its children, and the host leaves the child list then, so it is not deleted twice.
ControlsDemoWindow::ControlsDemoWindow(QWidget *parent) : QWidget(parent), m_host(this)
{
    // Must come before the panel combo is filled: rebuild() uses the combo's index directly as an
    // index into demoPanels().
    registerStandardDemoPanels();
    setWindowTitle(QStringLiteral("Tolvane controls demo"));
    connect(&m_host, &DemoHost::signal_changed, this, &ControlsDemoWindow::refreshChanges);
    // Does not go through refreshChanges(), whose plain slot_updateValue() call would update the
    // code panel without asking for the custom mode.
    connect(&m_host, &DemoHost::signal_customChanged, this, [this] {
        m_changes->setPlainText(describeChanges(m_product));
        if (m_codeImage)
            m_codeImage->slot_updateValue(true, QString::fromLatin1(kSetCodeCustomMode));
    });

    m_products = new QComboBox(this);
    m_products->addItems(DemoProduct::productNames());
    m_subgroups = new QComboBox(this);
    m_subgroups->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_panels = new QComboBox(this);
    for (const DemoPanel &panel : demoPanels())
        m_panels->addItem(panel.name);
    m_zooms = new QComboBox(this);
    for (float zoom : kZooms)
        m_zooms->addItem(QStringLiteral("%1 %").arg(int(zoom * 100)), zoom);
    // Entry 1 is 1.0f, the initial m_zoom. The combos are filled before their signals are
    // connected, so none of these first selections runs a handler.
    m_zooms->setCurrentIndex(1);
    m_languages = new QComboBox(this);
    for (const LanguageEntry &language : LanguageTable())
        m_languages->addItem(language.displayName, language.id);
    m_languages->setCurrentIndex(m_languages->findData(2));

    auto *reset = new QPushButton(QStringLiteral("Drop changes"), this);
    reset->setToolTip(QStringLiteral("What RESET does: every shown control drops its pending change"));
    auto *answer = new QPushButton(QStringLiteral("Device answers defaults"), this);
    answer->setToolTip(QStringLiteral("As if a device had been read: its values are the defaults"));

    auto *bar = new QHBoxLayout;
    bar->addLayout(labelled(QStringLiteral("Product"), m_products));
    bar->addLayout(labelled(QStringLiteral("Subgroup"), m_subgroups), 2);
    bar->addLayout(labelled(QStringLiteral("Panel"), m_panels));
    bar->addLayout(labelled(QStringLiteral("Zoom"), m_zooms));
    bar->addLayout(labelled(QStringLiteral("Language"), m_languages));
    bar->addWidget(reset);
    bar->addWidget(answer);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_changes = new QPlainTextEdit(this);
    m_changes->setReadOnly(true);
    m_changes->setPlaceholderText(QStringLiteral("Changed items and the setting code appear here."));
    // Under the rows: the changes and the setting-code panel beside them.
    auto *bottom = new QWidget(this);
    m_bottom = new QHBoxLayout(bottom);
    m_bottom->setContentsMargins(0, 0, 0, 0);
    m_bottom->addWidget(m_changes, 1);
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_scroll);
    split->addWidget(bottom);
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);
    m_status = new QLabel(this);

    // Left: the parameter navigation; right: the tables and the terminal.
    auto *navigationScroll = new QScrollArea(this);
    navigationScroll->setWidgetResizable(true);
    auto *navigation = new QWidget;
    m_navigation = new QVBoxLayout(navigation);
    m_navigation->setSpacing(8);
    // The stretch stays the last entry and takes the spare height; groups are later inserted just
    // before it.
    m_navigation->addStretch(1);
    navigationScroll->setWidget(navigation);
    navigationScroll->setMinimumWidth(240);
    auto *sectionScroll = new QScrollArea(this);
    sectionScroll->setWidgetResizable(true);
    auto *sections = new QWidget;
    m_sections = new QVBoxLayout(sections);
    m_sections->setSpacing(10);
    m_sections->addStretch(1);
    sectionScroll->setWidget(sections);
    sectionScroll->setMinimumWidth(420);
    // The tables keep the address of the tree, which stays the same when another product is
    // loaded. They therefore live as long as the window and only need slot_updateValue() after a
    // load.
    m_notDefault = new yvControl_WxpandTableWidget(&m_product.tree(), &m_noSecondSection,
                                                   QStringLiteral("NOT DEFAULT PARAMETERS"), QStringLiteral(":/set"));
    m_modified = new yvControl_WxpandTableWidget(&m_product.tree(), &m_noSecondSection,
                                                 QStringLiteral("MODIFIED PARAMETERS"), QStringLiteral(":/change"));
    addSection(m_notDefault);
    addSection(m_modified);
    // Clicked after both tables are added, so that an expand notice sent by the click reaches both
    // through addSection()'s connection.
    m_modified->clickTitleButton();
    for (yvControl_WxpandTableWidget *table : {m_notDefault, m_modified}) {
        connect(&m_host, &DemoHost::signal_changed, table, QOverload<>::of(&yvControl_WxpandTableWidget::slot_updateValue));
        connect(&m_host, &DemoHost::signal_Restore, table, QOverload<>::of(&yvControl_WxpandTableWidget::slot_updateValue));
    }
    auto *columns = new QSplitter(Qt::Horizontal, this);
    columns->addWidget(navigationScroll);
    columns->addWidget(split);
    columns->addWidget(sectionScroll);
    columns->setSizes({300, 700, 500});

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(columns, 1);
    layout->addWidget(m_status);

    connect(m_products, &QComboBox::currentTextChanged, this, [this](const QString &name) {
        if (!m_filling)
            openProduct(name);
    });
    connect(m_subgroups, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (!m_filling)
            showSubgroup(index);
    });
    connect(m_panels, &QComboBox::currentTextChanged, this, [this](const QString &name) {
        if (!m_filling)
            showPanel(name);
    });
    // No m_filling test here or for the language: setZoom() and setLanguage() block the combo's
    // signals themselves when they move it.
    connect(m_zooms, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { setZoom(m_zooms->itemData(index).toFloat()); });
    connect(m_languages, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { setLanguage(m_languages->itemData(index).toInt()); });
    connect(reset, &QPushButton::clicked, &m_host, &DemoHost::signal_resetValue);
    connect(answer, &QPushButton::clicked, this, [this] {
        // The records are changed first, because the controls and tables that hear
        // signal_Restore() read them again. The change list follows last.
        m_product.answerWithDefaults();
        emit m_host.signal_Restore();
        refreshChanges();
    });

    resize(1500, 820);
    // Opens the first listed product so the window is never built around an empty choice; a caller
    // may open another one straight afterwards.
    if (m_products->count() > 0)
        openProduct(m_products->currentText());
}

ControlsDemoWindow::~ControlsDemoWindow()
{
    // The controls borrow the product's records: they go first.
    delete m_scroll->takeWidget();
    qDeleteAll(m_groups);
    qDeleteAll(m_sectionList);
}

void ControlsDemoWindow::addSection(yvControl_WxpandSection *section)
{
    // Inserts before the closing stretch: with one section present the count is 2, so the next
    // goes in at index 1.
    m_sections->insertWidget(m_sections->count() - 1, section);
    m_sectionList << section;
    connect(&m_host, &DemoHost::signal_updateEvent, section, &yvControl_WxpandSection::slot_updateEvent);
    // The list is read when the signal fires, so a section added later, such as the terminal,
    // takes part too. The sender also receives its own title.
    connect(section, &yvControl_WxpandSection::signal_noityExpand, this, [this](const QString &title) {
        for (yvControl_WxpandSection *s : qAsConst(m_sectionList))
            s->slot_noityExpand(title);
    });
}

void ControlsDemoWindow::attachTerminal(yvSVC_protocolParser *engine)
{
    // Only the first engine is taken; a null engine or a second call changes nothing.
    if (m_terminal || !engine)
        return;
    m_terminal = new yvControl_WxpandTerminalWidget(QStringLiteral("TERMINAL"), QStringLiteral(":/Terminal"), engine);
    addSection(m_terminal);
}

void ControlsDemoWindow::rebuildNavigation()
{
    // Deleting a group also removes its connections, so only the new ones need to be wired below.
    qDeleteAll(m_groups);
    m_groups.clear();
    for (ConfigGroup *group : m_product.tree()) {
        auto *bank = new yvControl_QuestionBank(group->name, group->subgroups);
        m_navigation->insertWidget(m_navigation->count() - 1, bank);
        m_groups << bank;
        connect(&m_host, &DemoHost::signal_updateEvent, bank, &yvControl_QuestionBank::slot_updateEvent);
        connect(bank, &yvControl_QuestionBank::signal_otherItemExpand, this, [this](const QString &title) {
            for (yvControl_QuestionBank *g : qAsConst(m_groups))
                g->slot_otherItemExpand(title);
        });
        // The joined title must be spelled exactly as subgroupTitles() builds it, or the lookup
        // fails. rebuild() leaves the navigation alone, so the group that sent the click survives
        // the call.
        connect(bank, &yvControl_QuestionBank::singal_itemClicked, this,
                [this](const QString &g, const QString &sub) { showSubgroup(g + QStringLiteral(" / ") + sub); });
    }
}

// The order matters: the panel goes before load() frees the records it borrows, and the new code
// panel exists before refreshChanges() updates it. After a failed load the subgroup combo is empty
// and no panel is shown.
bool ControlsDemoWindow::openProduct(const QString &name)
{
    delete m_scroll->takeWidget();
    m_panel = nullptr;
    QString error;
    const bool ok = m_product.load(name, &error);
    replaceCodeImage();
    {
        // Combo signals arrive during these calls. Without the flag, selecting the product would
        // enter openProduct() again, and filling the subgroups would build a panel too early.
        m_filling = true;
        const int index = m_products->findText(name);
        if (index >= 0)
            m_products->setCurrentIndex(index);
        m_subgroups->clear();
        if (ok)
            m_subgroups->addItems(m_product.subgroupTitles());
        m_filling = false;
    }
    refreshChanges();
    rebuildNavigation();
    for (yvControl_WxpandTableWidget *table : {m_notDefault, m_modified})
        table->slot_updateValue();
    if (!ok) {
        setStatus(error);
        return false;
    }
    setStatus(QStringLiteral("%1: platform %2, protocol kind %3, %4 items")
                  .arg(name, m_product.platform().isEmpty() ? QStringLiteral("(none)") : m_product.platform())
                  .arg(m_product.protocolKind())
                  .arg(m_product.items().size()));
    // A product that loads but has no subgroups also gives false here.
    return showSubgroup(0);
}

bool ControlsDemoWindow::showSubgroup(int index)
{
    // Covers -1 as well as an index past the end; the current panel then stays as it is.
    if (!m_product.subgroup(index))
        return false;
    // With the handler silenced, the explicit rebuild() runs exactly once, even if the index was
    // already current.
    m_filling = true;
    m_subgroups->setCurrentIndex(index);
    m_filling = false;
    rebuild();
    return true;
}

bool ControlsDemoWindow::showSubgroup(const QString &title)
{
    const int index = m_product.subgroupTitles().indexOf(title);
    if (index < 0) {
        setStatus(QStringLiteral("No subgroup \"%1\" in %2").arg(title, m_product.name()));
        return false;
    }
    return showSubgroup(index);
}

bool ControlsDemoWindow::showPanel(const QString &name)
{
    // findText() compares the whole name and its case by default. An unknown name leaves the
    // current panel in place.
    const int index = m_panels->findText(name);
    if (index < 0) {
        setStatus(QStringLiteral("No panel \"%1\"").arg(name));
        return false;
    }
    m_filling = true;
    m_panels->setCurrentIndex(index);
    m_filling = false;
    rebuild();
    return true;
}

void ControlsDemoWindow::setZoom(float zoom)
{
    m_zoom = zoom;
    // A zoom outside the list, such as 1.1, gives -1: the combo keeps its old entry, but the zoom
    // is still stored and broadcast.
    const int index = m_zooms->findData(zoom);
    if (index >= 0 && index != m_zooms->currentIndex()) {
        // Without the blocker the combo's handler would call setZoom() again and the zoom would be
        // broadcast twice.
        const QSignalBlocker block(m_zooms);
        m_zooms->setCurrentIndex(index);
    }
    emit m_host.signal_updateEvent(3, m_zoom);
}

void ControlsDemoWindow::setLanguage(int language)
{
    const int index = m_languages->findData(language);
    if (index >= 0 && index != m_languages->currentIndex()) {
        // Keeps the handler from loading the same translations a second time.
        const QSignalBlocker block(m_languages);
        m_languages->setCurrentIndex(index);
    }
    // Every widget hears of the new translator and translates itself again.
    yvSVC_loadTranslations(language);
}

void ControlsDemoWindow::rebuild()
{
    // Deleted at once, not later, so rebuild() must not be reached from a signal of a control
    // inside the panel. signal_changed is fine in this respect: it leads to refreshChanges(),
    // which keeps the panel.
    delete m_scroll->takeWidget();
    m_panel = nullptr;
    const int panelIndex = m_panels->currentIndex();
    ConfigSubGroup *subgroup = m_product.subgroup(m_subgroups->currentIndex());
    // With an empty subgroup combo the index is -1 and subgroup() gives null, so the area stays
    // blank.
    if (panelIndex < 0 || panelIndex >= demoPanels().size() || !subgroup)
        return;
    DemoContext context;
    context.product = &m_product;
    context.subgroup = subgroup;
    context.groupName = m_subgroups->currentText().section(QStringLiteral(" / "), 0, 0);
    context.host = &m_host;
    // Built without a parent; setWidget() below makes the scroll area its owner, until
    // takeWidget() hands it back for deletion.
    m_panel = demoPanels().at(panelIndex).build(context, nullptr);
    if (!m_panel) {
        setStatus(QStringLiteral("The panel \"%1\" has nothing to show here").arg(demoPanels().at(panelIndex).name));
        return;
    }
    m_scroll->setWidget(m_panel);
    // New controls take the page's DPI and zoom, as after every rebuild.
    const QScreen *s = screen();
    // Goes to everything connected to the host, including navigation, sections and code panel. 96
    // dpi stands in when the window has no screen.
    emit m_host.signal_updateEvent(1, s ? float(s->logicalDotsPerInch()) : 96.0f);
    emit m_host.signal_updateEvent(3, m_zoom);
}

// Walks the tree rather than items(), because each line needs the group and subgroup names. Tree
// order also sets the order in which items enter the setting code. Two changed items give four
// lines: one for each, a blank one and the code.
QString ControlsDemoWindow::describeChanges(DemoProduct &product)
{
    QStringList lines;
    QVector<_sDeviceConfigItemInfo *> changed;
    for (const ConfigGroup *group : product.tree())
        for (const ConfigSubGroup *subgroup : group->subgroups)
            for (_sDeviceConfigItemInfo *item : subgroup->items)
                if (item->changed) {
                    changed << item;
                    lines << QStringLiteral("%1 / %2 / %3 [%4]: %5")
                                 .arg(group->name, subgroup->name, item->name, item->cmd, valueText(*item));
                }
    // An empty text lets the placeholder of the change list show.
    if (changed.isEmpty())
        return QString();
    lines << QString()
          << QStringLiteral("Setting code (protocol kind %1): %2")
                 .arg(product.protocolKind())
                 .arg(QString::fromLatin1(generateSetCodeText(changed, product.protocolKind())));
    return lines.join(QLatin1Char('\n'));
}

void ControlsDemoWindow::refreshChanges()
{
    m_changes->setPlainText(describeChanges(m_product));
    // As the parameter editor of a page does after every change.
    if (m_codeImage)
        m_codeImage->slot_updateValue();
}

// Deleting the old panel also takes it out of the layout and drops its connections; on the first
// call it is null. The new panel missed earlier broadcasts, so it is given the zoom directly,
// while the DPI reaches it with the next rebuild().
void ControlsDemoWindow::replaceCodeImage()
{
    // The code type is the product's: a new panel for every product.
    delete m_codeImage;
    m_codeImage = new yvControl_SetCodeImage(m_product.protocolKind(), &m_product.tree(), 0, nullptr, this);
    m_codeImage->setFixedWidth(kCodeImageWidth);
    m_bottom->addWidget(m_codeImage);
    connect(&m_host, &DemoHost::signal_updateEvent, m_codeImage, &yvControl_SetCodeImage::slot_updateEvent);
    m_codeImage->slot_updateEvent(3, m_zoom);
}

QString ControlsDemoWindow::changesText() const
{
    return m_changes->toPlainText();
}

QString ControlsDemoWindow::statusText() const
{
    return m_status->text();
}

void ControlsDemoWindow::setStatus(const QString &text)
{
    m_status->setText(text);
}
