/*
 * Shows the settings manual: a three-level tree on the left and, for the chosen entry, a column of
 * cards with barcode images on the right. The constructor fits the window to the screen, parses
 * the manual into m_tree and builds either these panes or an error label; m_loaded tells which. A
 * click carries an EntryPosition from the model to handleThirdLevelClick, which replaces the cards
 * and draws on a BarcodeCache. Positions are indices into m_tree, so the tree must stay unchanged
 * while the view is in use.
 */
#include "tools/coroway/coroway.h"

#include "core/logger.h"
#include "core/runconfig.h"
#include "core/translations.h"
#include "tools/common/toolstartup.h"
#include "tools/coroway/toolpaths.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPixmap>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QTreeView>
#include <QVBoxLayout>

namespace coroway {

namespace {

const char kErrorStyle[] =
    "QLabel { color: red; font-weight: bold; border: 1px solid #888888; border-radius: 5px; }";

} // namespace

// Language 1, 0 and unknown values all take the default branch, which indents the Chinese tip by
// four spaces.
QString tipForLanguage(const _sManualCodeInfo &code, int language)
{
    switch (language) {
    case 2:
        return code.tip_en;
    case 3:
        return code.tip_ru;
    default:
        return QStringLiteral("    ") + code.tip_ch;
    }
}

Coroway::Coroway(QWidget *parent, int zintWaitMs)
    : QMainWindow(parent), m_zintWaitMs(zintWaitMs),
      m_screenTracker(this, [this](double dpi) { slot_onDpiChanged(dpi); })
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("Coroway"));
    // Both sizes must be set before adjustWindowSizeByScreen reads them. Since that function
    // resizes to the minimum, the window starts at 800x600 when this fits and smaller when it does
    // not; 1000x800 remains only without a primary screen.
    resize(1000, 800);
    setMinimumSize(800, 600);
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralwidget"));
    setCentralWidget(central);
    auto *bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("menubar"));
    setMenuBar(bar);
    setWindowTitle(QStringLiteral("Settings Manual"));

    // Only the language is used: it picks the tips. A language of 0 stays 0
    // here, which shows the Chinese tips.
    RunConfig config;
    // Read directly rather than through readToolRunConfig, which would replace a language of 0
    // with the system language.
    if (yvSVC_readConfig(config, toolcommon::toolConfigPath()))
        m_language = config.language;
    else
        m_language = 1;

    m_screenTracker.trackScreenDpi();
    toolcommon::adjustWindowSizeByScreen(this);

    const QString path = manualPath();
    // The order matters: the second call works on the tree the first one filled, and runs only if
    // the first returned 1. After a failure whatever is in m_tree stays there until the destructor
    // clears it.
    if (QFileInfo::exists(path) &&
        yvSVC_analysisJson::instance()->yvSVC_analysisJsonGetitemList(path, m_tree) == 1 &&
        yvSVC_analysisJson::instance()->yvSVC_analysisJsonGetConfigmList(path, m_tree) == 1) {
        m_loaded = true;
        buildSettingsView();
    } else {
        showError();
    }
}

Coroway::~Coroway()
{
    // The tree holds raw pointers that are freed here, before the base class deletes the child
    // widgets. The model is unaffected, since it keeps copies of the names and index positions
    // instead of pointers.
    if (!m_tree.isEmpty())
        clearItemTree(m_tree);
}

// Runs after the window was fitted, so width() is the adjusted width: 800 gives a label of 790.
// m_mainPane stays null in this state, and resizeEvent then leaves the panes alone.
void Coroway::showError()
{
    m_errorLabel = new QLabel(yvSVC_translate(QStringLiteral("JSON file exception!")), centralWidget());
    m_errorLabel->setObjectName(QStringLiteral("errorLabel"));
    QFont font(QStringLiteral("Microsoft YaHei"), 14, QFont::Bold);
    m_errorLabel->setFont(font);
    m_errorLabel->setProperty("fontSize", 14);
    QPalette palette = m_errorLabel->palette();
    // Setting the three groups keeps the text red when the window loses focus or is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, Qt::red);
    m_errorLabel->setPalette(palette);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setFixedWidth(width() - 10);
    // Centred in the window; it keeps its width when the window is resized.
    auto *layout = new QVBoxLayout(centralWidget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_errorLabel, 0, Qt::AlignCenter);
}

void Coroway::buildSettingsView()
{
    // Created without a parent; the layout hands it to m_mainPane when it is added below.
    m_treeView = new QTreeView;
    m_treeView->setObjectName(QStringLiteral("treeView"));
    m_treeView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_treeView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_treeView->header()->setStretchLastSection(false);
    m_treeModel = new QStandardItemModel(this);
    // Filling the model before the view gets it spares the view an update for each inserted row.
    buildTreeModel();
    m_treeView->setModel(m_treeModel);
    m_treeView->setHeaderHidden(true);
    connect(m_treeView, &QTreeView::clicked, this, &Coroway::onTreeItemClicked);
    // Enter (or a double click, as the style decides) opens an entry too.
    connect(m_treeView, &QTreeView::activated, this, &Coroway::onTreeItemClicked);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("cardScrollArea"));
    m_rightPane = new QWidget;
    m_rightPane->setObjectName(QStringLiteral("cardPane"));
    m_scrollArea->setWidget(m_rightPane);
    // The pane has no layout yet; being resizable lets it follow the card layout that a later
    // click installs.
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // A direct child of the window, lying over the central widget and not managed by a layout. Its
    // size comes from resizeEvent.
    m_mainPane = new QWidget(this);
    m_mainPane->setObjectName(QStringLiteral("mainPane"));
    auto *row = new QHBoxLayout(m_mainPane);
    row->setSpacing(5);
    row->setContentsMargins(20, 20, 20, 20);
    auto *left = new QVBoxLayout;
    left->addWidget(m_treeView);
    // The stretch factors share the width 4 to 6: a pane of 800 leaves 755 after margins and
    // spacing, about 302 for the tree and 453 for the cards.
    row->addLayout(left, 4);
    row->addWidget(m_scrollArea, 6);
}

// Mirrors m_tree as group, section and entry rows. Only entries carry a position under
// Qt::UserRole.
void Coroway::buildTreeModel()
{
    for (int g = 0; g < m_tree.size(); ++g) {
        const _sManualGroupInfo *group = m_tree.at(g);
        auto *groupItem = new QStandardItem(group->name);
        groupItem->setEditable(false);
        for (int s = 0; s < group->sections.size(); ++s) {
            const _sManualSectionInfo *section = group->sections.at(s);
            auto *sectionItem = new QStandardItem(section->name);
            sectionItem->setEditable(false);
            for (int i = 0; i < section->items.size(); ++i) {
                auto *entry = new QStandardItem(section->items.at(i)->name);
                entry->setEditable(false);
                // The entry's own position, so entries of the same name each
                // show their own codes.
                entry->setData(QVariant::fromValue(EntryPosition{g, s, i}), Qt::UserRole);
                sectionItem->appendRow(entry);
            }
            groupItem->appendRow(sectionItem);
        }
        m_treeModel->appendRow(groupItem);
    }
}

void Coroway::onTreeItemClicked(const QModelIndex &index)
{
    const QModelIndex parent = index.parent();
    // Lets through exactly the third level: a group has no parent, a section has no grandparent,
    // and anything deeper would have a valid great-grandparent.
    if (!index.isValid() || !parent.isValid() || !parent.parent().isValid() ||
        parent.parent().parent().isValid())
        return;
    const QVariant pos = index.data(Qt::UserRole);
    if (pos.canConvert<EntryPosition>())
        handleThirdLevelClick(pos.value<EntryPosition>());
}

// Must run before a new layout is installed, because QWidget::setLayout refuses a second layout
// while the old one exists.
void Coroway::clearCards()
{
    if (!m_cardLayout)
        return;
    while (QLayoutItem *item = m_cardLayout->takeAt(0)) {
        // A layout item does not own its widget, so the two are deleted separately. For the
        // stretches between cards widget() is null and this delete does nothing.
        delete item->widget();
        delete item;
    }
    delete m_cardLayout;
    m_cardLayout = nullptr;
}

void Coroway::handleThirdLevelClick(const EntryPosition &pos)
{
    if (!m_loaded || pos == m_lastKey)
        return;
    // Stored before the range checks and before any image is made. Clicking the same entry again
    // therefore never retries a failed image; another entry has to be chosen in between.
    m_lastKey = pos;
    if (pos.group < 0 || pos.group >= m_tree.size())
        return;
    const _sManualGroupInfo *group = m_tree.at(pos.group);
    if (pos.section < 0 || pos.section >= group->sections.size())
        return;
    const _sManualSectionInfo *section = group->sections.at(pos.section);
    if (pos.item < 0 || pos.item >= section->items.size())
        return;
    const _sManualItemInfo *entry = section->items.at(pos.item);

    // Reached only with a valid position, so an out-of-range one leaves the present cards
    // standing.
    clearCards();
    auto *layout = new QVBoxLayout;
    layout->setSpacing(5);
    layout->setContentsMargins(5, 5, 5, 5);
    // Remembered before the early return below, so that the next clearCards finds this layout even
    // if it is empty.
    m_cardLayout = layout;

    const QString folder = barcodeCacheFolder();
    if (folder.isEmpty()) {
        // Logged by barcodeCacheFolder; the pane stays empty.
        m_rightPane->setLayout(layout);
        return;
    }
    // Living for one click is enough, as the images persist in files. Cards are built in the GUI
    // thread, so each missing image can hold up the window for as long as m_zintWaitMs.
    BarcodeCache cache(folder, zintProgramPath(), m_zintWaitMs);
    for (const _sManualCodeInfo *code : entry->codes) {
        layout->addWidget(buildCard(*code, cache), 1);
        layout->addStretch(1);
    }
    // The cards have no parent until this call, which makes them children of m_rightPane.
    m_rightPane->setLayout(layout);
}

QWidget *Coroway::buildCard(const _sManualCodeInfo &code, BarcodeCache &cache)
{
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("card"));
    auto *box = new QVBoxLayout(card);
    box->setSpacing(5);
    box->setContentsMargins(0, 0, 0, 0);

    auto *name = new QLabel(yvSVC_translate(code.name), card);
    name->setObjectName(QStringLiteral("cardName"));
    // The name's font height sizes the tip as well: a height of 16 gives a name of 36 and a tip of
    // 3 * 26 + 30 = 108 pixels.
    const int h = QFontMetrics(name->font(), this).height();
    name->setFixedHeight(h + 20);
    name->setAlignment(Qt::AlignCenter);

    auto *image = new QLabel(card);
    image->setObjectName(QStringLiteral("cardImage"));
    image->setAlignment(Qt::AlignCenter);
    const QImage picture = cache.image(code);
    if (picture.isNull()) {
        image->setText(yvSVC_translate(QStringLiteral("Unable to load generated barcode image")));
        image->setStyleSheet(QLatin1String(kErrorStyle));
    } else {
        const QPixmap pixmap = QPixmap::fromImage(picture);
        // The label's height is taken from the picture's width, which suits square symbols. A
        // width of 150 gives 160; widths up to 89 give the minimum of 100, which 90 + 10 continues
        // without a jump.
        image->setFixedHeight(pixmap.width() > 89 ? pixmap.width() + 10 : 100);
        image->setPixmap(pixmap);
    }

    auto *tip = new QTextEdit(card);
    tip->setObjectName(QStringLiteral("cardTip"));
    tip->setReadOnly(true);
    tip->setFixedHeight(3 * (h + 10) + 30);
    // Plain text: a tip is shown as written, never as markup.
    tip->setPlainText(tipForLanguage(code, m_language));

    box->addWidget(name);
    box->addWidget(image);
    box->addWidget(tip);
    return card;
}

void Coroway::resizeEvent(QResizeEvent *event)
{
    const QSize size = event->size();
    // A window of 800x600 gives a pane of 800x590. At 100 pixels or less on either side the pane
    // keeps its previous size.
    if (m_loaded && m_mainPane && size.width() > 100 && size.height() > 100)
        m_mainPane->setFixedSize(size.width(), size.height() - 10);
    QMainWindow::resizeEvent(event);
}

void Coroway::moveEvent(QMoveEvent *event)
{
    // The result is not needed: the tracker has already switched screens and stored the new DPI,
    // and the layout does not depend on it.
    m_screenTracker.windowMoved();
    QMainWindow::moveEvent(event);
}

void Coroway::slot_onDpiChanged(double dpi)
{
    // Only noted: the window keeps its layout.
    m_screenTracker.takeDpi(dpi);
}

} // namespace coroway
