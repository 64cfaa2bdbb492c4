#include "pages/yvproductscanwidget_devicemidconfigs.h"

#include "controls/control_style.h"
#include "controls/scaling.h"
#include "controls/yvcontrol_itemconfiguration.h"
#include "controls/yvproductscanwidget_composites.h"
#include "core/logger.h"
#include "core/model/analysis_json.h"
#include "core/translations.h"
#include "customize/customize_pages.h"
#include "customize/yvproductscanwidget_customizeone.h"
#include "device/generator/command_list.h"
#include "pages/page_message.h"
#include "pages/page_resources.h"
#include "pages/editor_plan.h"
#include "pages/write_back.h"
#include "platform/clock.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QThread>
#include <QVBoxLayout>

namespace {

constexpr char kTitleBarStyle[] = "QWidget {    background-color: #012B49;    border-radius: 5px;}";
constexpr char kTitleStyle[] = "QLabel { color: white; font-weight: bold; border: none; }";
constexpr char kIconButtonStyle[] = "QPushButton { border: 2px solid #EF8200; background-color: transparent; "
                                    "border-radius: 5px; outline: none; }"
                                    "QPushButton:hover { background-color: #EF8200; }";
constexpr char kActionButtonStyle[] = "QPushButton { border: 2px solid #EF8200; border-radius: 5px; outline: none; }"
                                      "QPushButton:hover { background-color: #EF8200; }";
constexpr char kJsonFilter[] = "JSON Files (*.json)";
constexpr char kSaveTitle[] = "Save configuration to local";
constexpr char kLoadTitle[] = "Load local file configuration";
constexpr char kSavedDeviceValues[] = "The file holds the device's values.";
constexpr char kPendingNotSaved[] = "Changed values not yet written to the device are not in it: %1";
constexpr char kSavedDefaultValues[] = "The file holds the default values.";
constexpr char kChangesNotSaved[] = "Changed values are not in it: %1";
constexpr char kUnreadNotSaved[] = "Parameters the device did not report are not in it: %1";
constexpr char kNothingReported[] =
    "The device has reported none of its values, so no file was saved. Read the device configuration first.";
constexpr char kTooLarge[] = "The file is too large to load (at most %1 MiB).";
constexpr char kRulesDropped[] =
    "The data-editing rule built on the page and not yet confirmed with COMPLETE "
    "could not be kept: the device's rules were read again and cannot be shown.";

// The save dialog of configuration files. The name typed gets ".json"
// unless it ends in it, also when it holds another dot ("heron.v2", which
// the dialog's default suffix leaves alone), before the dialog asks whether
// to replace an existing file of that name.
class ConfigSaveDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (!files.isEmpty() && !QFileInfo(files.first()).isDir()) {
            const QString path = editorplan::configFilePath(files.first());
            if (path != files.first())
                selectFile(path);
        }
        QFileDialog::accept();
    }
};

QPushButton *iconButton(const QString &icon, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setIcon(QIcon(icon));
    button->setStyleSheet(QLatin1String(kIconButtonStyle));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QPushButton *actionButton(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setStyleSheet(QLatin1String(kActionButtonStyle));
    controlscale::setScaledFont(button, yvProductScanWidget_DeviceMidConfigs::kButtonFontSize, 1.0f);
    button->setCursor(Qt::PointingHandCursor);
    button->hide();
    return button;
}

template <typename F> void forEachItem(const QVector<_sConfigSetInfo> &sets, F f)
{
    for (const _sConfigSetInfo &set : sets) {
        if (!set.groups)
            continue;
        for (ConfigGroup *group : *set.groups)
            for (ConfigSubGroup *sub : group->subgroups)
                for (_sDeviceConfigItemInfo *item : sub->items)
                    f(item);
    }
}

// The rows of a control (a row, or the rows of a composite): on a page
// that reads its device, an item the device never reported takes any value
// the user gives it as a change; a row whose value no command and no
// setting code of the set's protocol carries takes no edit and says so (an
// edit could never reach the device).
void prepareRows(QWidget *control, int protocolKind, bool readsDevice)
{
    QList<yvControl_ItemConfiguration *> rows = control->findChildren<yvControl_ItemConfiguration *>();
    if (auto *row = qobject_cast<yvControl_ItemConfiguration *>(control))
        rows.prepend(row);
    for (yvControl_ItemConfiguration *row : rows) {
        row->setReadsDevice(readsDevice);
        if (row->item() && !carriesValue(ValueForm::Command, protocolKind, *row->item()))
            row->setNotWritable();
    }
}

} // namespace

yvProductScanWidget_DeviceMidConfigs::yvProductScanWidget_DeviceMidConfigs(
    const QString &firstPlatform, const QString &firstProduct, int firstKind, ConfigItemTree *firstTree,
    const QString &secondPlatform, const QString &secondProduct, int secondKind, ConfigItemTree *secondTree,
    yvSVC_protocolParser *engine, const CharNameTable *charNames, bool live, QWidget *parent)
    : QWidget(parent), m_charNames(charNames), m_engine(engine), m_live(live)
{
    pageresources::init();
    m_sets.resize(2);
    m_sets[0].platform = firstPlatform;
    m_sets[0].productName = firstProduct;
    m_sets[0].protocolKind = firstKind;
    m_sets[0].groups = firstTree;
    m_sets[1].platform = secondPlatform;
    m_sets[1].productName = secondProduct;
    m_sets[1].protocolKind = secondKind;
    m_sets[1].groups = secondTree;

    m_resize = new yvCommon_ResizeCoalescer(this);
    connect(m_resize, &yvCommon_ResizeCoalescer::settled, this,
            &yvProductScanWidget_DeviceMidConfigs::slot_timeoutUpdate);

    // Title bar: title, load and save buttons (and the hidden write button).
    m_titleBar = new QWidget(this);
    m_titleBar->setAttribute(Qt::WA_StyledBackground);
    m_titleBar->setStyleSheet(QLatin1String(kTitleBarStyle));
    auto *titleLayout = new QHBoxLayout(m_titleBar);
    titleLayout->setContentsMargins(20, 0, 20, 0);
    m_titleLabel = new QLabel(m_titleBar);
    m_titleLabel->setStyleSheet(QLatin1String(kTitleStyle));
    m_titleLabel->setIndent(20);
    controlscale::setScaledFont(m_titleLabel, kTitleFontSize, m_zoom);
    m_titleLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    titleLayout->addWidget(m_titleLabel);
    titleLayout->addStretch();
    m_loadButton = iconButton(QStringLiteral(":/fold"), m_titleBar);
    titleLayout->addWidget(m_loadButton);
    titleLayout->addSpacing(10);
    m_saveButton = iconButton(QStringLiteral(":/saveconfig"), m_titleBar);
    titleLayout->addWidget(m_saveButton);
    if (m_live) {
        titleLayout->addSpacing(10);
        m_writeButton = iconButton(QStringLiteral(":/writeconfig"), m_titleBar);
        titleLayout->addWidget(m_writeButton);
        m_writeButton->hide();
    }
    connect(m_loadButton, &QPushButton::clicked, this, &yvProductScanWidget_DeviceMidConfigs::slot_loadJsonClicked);
    connect(m_saveButton, &QPushButton::clicked, this, &yvProductScanWidget_DeviceMidConfigs::slot_saveJsonClicked);

    m_content = new QWidget(this);
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(1, 20, 1, 20);
    m_contentLayout->setSpacing(30);
    m_content->hide();
    m_resetButton = actionButton(m_content);
    m_completeButton = actionButton(m_content);
    connect(m_resetButton, &QPushButton::clicked, this,
            &yvProductScanWidget_DeviceMidConfigs::slot_resetConfigClicked);
    connect(m_completeButton, &QPushButton::clicked, this,
            &yvProductScanWidget_DeviceMidConfigs::slot_confirmConfigClicked);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // The title bar and the controls keep their own heights at the top of
    // the pane; the room left over stays empty below them rather than
    // stretching the bar or pulling the rows apart.
    m_titleBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(m_titleBar);
    layout->addWidget(m_content);
    layout->addStretch(1);

    _subRetranslate();
    _subRelayout();

    // Union descriptions of both sets.
    for (_sConfigSetInfo &set : m_sets) {
        if (&set != &m_sets[0] && set.protocolKind == 0)
            continue;
        ProductConfigInfo config;
        yvSVC_analysisJson::instance()->findProductConfig(set.productName, set.platform, config);
        yvSVC_analysisJson::yvSVC_analysisJsonUnionConfigs(config.tablePath, set.unions);
    }
}

yvProductScanWidget_DeviceMidConfigs::~yvProductScanWidget_DeviceMidConfigs()
{
    // A load still running reads the page's item trees, which go after the
    // pane: it stops at its next entry and is waited for.
    if (m_loadThread) {
        m_loadCancel->store(true);
        disconnect(m_loadThread, nullptr, this, nullptr);
        m_loadThread->wait();
        delete m_loadThread;
        m_loadThread = nullptr;
    }
    // The controls borrow the union records; they go first.
    _subClearControls();
    for (_sConfigSetInfo &set : m_sets)
        yvSVC_analysisJson::freeUnionConfigList(set.unions);
}

void yvProductScanWidget_DeviceMidConfigs::emitRestore()
{
    emit signal_Restore();
    // A custom page shows the records it was built from (the rules, the OCR
    // switch and template, the keys); built again, it shows those just read
    // and a value still handed over, so that COMPLETE and WRITE send nothing
    // the device no longer holds.
    if (m_customPageOnRecords)
        _subRebuildShown(BuildReason::Reread);
}

void yvProductScanWidget_DeviceMidConfigs::setWriteEnabled(bool enabled)
{
    if (m_writeButton)
        m_writeButton->setEnabled(enabled);
}

void yvProductScanWidget_DeviceMidConfigs::dropChange(const _sDeviceConfigItemInfo *item)
{
    _sDeviceConfigItemInfo *found = nullptr;
    forEachItem(m_sets, [&](_sDeviceConfigItemInfo *candidate) {
        if (candidate == item)
            found = candidate;
    });
    if (!found || !found->changed)
        return;
    dropPendingChange(*found);
    if (!m_currentCategory.isEmpty() || !m_currentItem.isEmpty())
        _subRebuildShown(BuildReason::Dropped);
    emit signal_updateValue(true, QString());
}

void yvProductScanWidget_DeviceMidConfigs::slot_itemClicked(QString category, QString item)
{
    if (category == m_currentCategory && item == m_currentItem)
        return;
    _subBuildSubGroup(category, item, BuildReason::Picked);
}

void yvProductScanWidget_DeviceMidConfigs::_subRebuildShown(BuildReason reason)
{
    const QString category = m_currentCategory;
    const QString item = m_currentItem;
    m_currentCategory.clear();
    m_currentItem.clear();
    _subBuildSubGroup(category, item, reason);
}

void yvProductScanWidget_DeviceMidConfigs::_subBuildSubGroup(const QString &category, const QString &item,
                                                            BuildReason reason)
{
    const QString previousCategory = m_currentCategory;
    const QString previousItem = m_currentItem;
    m_currentCategory = category;
    m_currentItem = item;

    const _sConfigSetInfo *set = nullptr;
    const ConfigSubGroup *subgroup = nullptr;
    for (const _sConfigSetInfo &candidate : m_sets) {
        if (!candidate.groups)
            continue;
        for (const ConfigGroup *group : *candidate.groups) {
            if (group->name != category)
                continue;
            for (const ConfigSubGroup *sub : group->subgroups) {
                if (sub->name == item) {
                    subgroup = sub;
                    break;
                }
            }
            break;
        }
        if (subgroup) {
            set = &candidate;
            break;
        }
    }
    if (!subgroup) {
        Logger::log(Logger::instance(), 4, __LINE__, "slot_itemClicked", "%s %s no found",
                    category.toLatin1().constData(), item.toLatin1().constData());
        return;
    }

    const UnionConfigSubGroup *unionSub = nullptr;
    for (const UnionConfigGroup *group : set->unions) {
        if (group->name != category)
            continue;
        for (const UnionConfigSubGroup *sub : group->subgroups)
            if (sub->name == item) {
                unionSub = sub;
                break;
            }
        if (unionSub)
            break;
    }
    const editorplan::Plan plan = editorplan::planSubGroup(*subgroup, unionSub);
    // The item whose unsent rule could not be kept, if any.
    QString droppedRules;

    // An OCR page starts from a clean slate: pending changes are cleared
    // before it is built, after the user agreed to lose them. A sub-group
    // shown again after a load or a write keeps what it holds.
    bool opensOcrPage = false;
    for (const editorplan::PlannedControl &control : plan.controls)
        if (control.kind == editorplan::ControlKind::CustomPage && control.items.first()->kind == CUSTOMTWO)
            opensOcrPage = true;
    if (opensOcrPage && reason == BuildReason::Picked && _subAnyChanged(false)) {
        const bool yes = pagemessage::showMessage(this, 
            yvSVC_translate(QStringLiteral("CONFIRM")),
            yvSVC_translate(QStringLiteral(
                "To generate the setting code, you must first restore the parameters that have been modified in the software!")),
            true);
        if (!yes) {
            m_currentCategory = previousCategory;
            m_currentItem = previousItem;
            return;
        }
    }

    m_content->hide();
    // A write, a re-read or a dropped change keeps what the OCR page handed
    // over; RESET has already dropped it.
    if (m_resetOnLeave && reason != BuildReason::Written && reason != BuildReason::Reread &&
        reason != BuildReason::Dropped && reason != BuildReason::Reset)
        emit signal_resetValue();
    // A data-editing rule that was changed and not yet handed over with
    // COMPLETE lives only in its page: the page built in its place for the
    // same sub-group keeps it, unless the user picked another sub-group or
    // pressed RESET.
    QHash<const _sDeviceConfigItemInfo *, yvProductScanWidget_CustomizeOne::UnsentRules> unsent;
    for (QWidget *control : qAsConst(m_controls)) {
        auto *rules = qobject_cast<yvProductScanWidget_CustomizeOne *>(control);
        if (!rules)
            continue;
        if (reason != BuildReason::Picked && reason != BuildReason::Reset)
            unsent.insert(rules->record(), rules->unsentRules());
    }
    m_customPageShown = false;
    m_resetOnLeave = false;
    m_customPageOnRecords = false;
    _subClearControls();

    for (const QString &warning : plan.warnings)
        Logger::log(Logger::instance(), 2, __LINE__, "slot_itemClicked", "%s", warning.toLatin1().constData());

    for (const editorplan::PlannedControl &control : plan.controls) {
        QWidget *widget = nullptr;
        switch (control.kind) {
        case editorplan::ControlKind::Row:
            widget = new yvControl_ItemConfiguration(control.items.first(), m_charNames, m_content);
            break;
        case editorplan::ControlKind::MinMax:
            widget = new yvProductScanWidget_MinMaxControl(control.items, m_charNames, m_content);
            break;
        case editorplan::ControlKind::ThreeInter:
            widget = new yvProductScanWidget_ThreeInterControl(control.items, m_charNames, control.possibilities,
                                                               m_content);
            break;
        case editorplan::ControlKind::TwoInter:
            widget = new yvProductScanWidget_TwoInterControl(control.items, m_charNames, m_content);
            break;
        case editorplan::ControlKind::CustomPage: {
            _sDeviceConfigItemInfo *custom = control.items.first();
            if (custom->kind == CUSTOMTWO && reason == BuildReason::Picked) {
                _subClearChanged();
                emit signal_updateValue(true, QString());
            }
            customizepage::PageRequest request;
            request.item = custom;
            request.subgroup = subgroup;
            request.platform = set->platform;
            request.productName = set->productName;
            request.charNames = m_charNames;
            request.editor = this;
            request.parent = m_content;
            request.readsDevice = m_live;
            QWidget *page = customizepage::createPage(request);
            if (!page)
                break;
            if (auto *rules = qobject_cast<yvProductScanWidget_CustomizeOne *>(page)) {
                if (!rules->keepUnsentRules(unsent.value(custom)))
                    droppedRules = custom->name;
            }
            if (custom->kind == CUSTOMONE || custom->kind == CUSTOMTWO)
                m_customPageShown = true;
            if (custom->kind == CUSTOMTWO)
                m_resetOnLeave = true;
            m_customPageOnRecords = true;
            m_contentLayout->addWidget(page);
            m_controls.append(page);
            break;
        }
        }
        if (widget) {
            prepareRows(widget, set->protocolKind, m_live);
            _subWireComposite(widget);
            _subAddControl(widget);
        }
    }

    if (plan.complete)
        _subShowButton(m_completeButton, m_resetButton);
    else
        _subShowButton(m_resetButton, m_completeButton);

    emit signal_updateEvent(controlscale::kEventZoom, m_zoom);
    m_content->show();
    // The page built in its place has no rules to keep them in (the device's
    // rules could not be read whole): the user is told what was lost.
    if (!droppedRules.isEmpty()) {
        Logger::log(Logger::instance(), 2, __LINE__, "slot_itemClicked", "%s",
                    "a data-editing rule not handed over was dropped");
        pagemessage::showMessage(this, yvSVC_translate(droppedRules),
                                 yvSVC_translate(QLatin1String(kRulesDropped)), false);
    }
}

void yvProductScanWidget_DeviceMidConfigs::_subWireComposite(QWidget *control)
{
    // Rows and composites share the four connections of an item row.
    connect(this, SIGNAL(signal_updateEvent(int, float)), control, SLOT(slot_updateEvent(int, float)));
    connect(this, SIGNAL(signal_resetValue()), control, SLOT(slot_updateValue()));
    connect(this, SIGNAL(signal_Restore()), control, SLOT(slot_Restore()));
    connect(control, SIGNAL(signal_changeConfig()), this, SLOT(slot_changeConfig()));
}

void yvProductScanWidget_DeviceMidConfigs::_subAddControl(QWidget *control)
{
    m_contentLayout->addWidget(control);
    m_controls.append(control);
}

void yvProductScanWidget_DeviceMidConfigs::_subShowButton(QPushButton *shown, QPushButton *hidden)
{
    hidden->hide();
    shown->show();
    m_contentLayout->addWidget(shown, 0, Qt::AlignHCenter);
}

void yvProductScanWidget_DeviceMidConfigs::_subClearControls()
{
    for (QWidget *control : m_controls) {
        m_contentLayout->removeWidget(control);
        delete control;
    }
    m_controls.clear();
    m_contentLayout->removeWidget(m_resetButton);
    m_contentLayout->removeWidget(m_completeButton);
}

bool yvProductScanWidget_DeviceMidConfigs::_subAnyChanged(bool skipCustomPages) const
{
    bool found = false;
    forEachItem(m_sets, [&](const _sDeviceConfigItemInfo *item) {
        if (item->changed && !(skipCustomPages && item->kind >= CUSTOMONE && item->kind <= CUSTOMFOUR))
            found = true;
    });
    return found;
}

void yvProductScanWidget_DeviceMidConfigs::_subClearChanged()
{
    forEachItem(m_sets, [](_sDeviceConfigItemInfo *item) { item->changed = 0; });
}

void yvProductScanWidget_DeviceMidConfigs::slot_changeConfig()
{
    emit signal_updateValue(true, QString());
}

void yvProductScanWidget_DeviceMidConfigs::slot_custchangeConfig()
{
    emit signal_updateValue(true, QStringLiteral("CUSTOM"));
}

void yvProductScanWidget_DeviceMidConfigs::slot_cust4changeConfig()
{
    emit signal_updateValue(true, QString());
}

void yvProductScanWidget_DeviceMidConfigs::slot_resetConfigClicked()
{
    emit signal_resetValue();
    // A custom page shows what was edited on it (the OCR switch, rows and
    // template, the rules): built again from its records, it shows what the
    // device holds and what is still handed over, as after a re-read.
    if (m_customPageOnRecords)
        _subRebuildShown(BuildReason::Reset);
    // The rows dropped their changes, not all of them with a report of their
    // own (a character row reports none, a number row only once its text is
    // stored again after the typing pause): the tables, which WRITE follows,
    // and the setting code follow the records at once.
    emit signal_updateValue(true, QString());
}

void yvProductScanWidget_DeviceMidConfigs::slot_confirmConfigClicked()
{
    if (_subAnyChanged(true)) {
        const bool yes = pagemessage::showMessage(this, 
            yvSVC_translate(QStringLiteral("CONFIRM")),
            yvSVC_translate(QStringLiteral(
                "To generate the setting code, you must first restore the parameters that have been modified in the software!")),
            true);
        if (!yes)
            return;
        _subClearChanged();
        emit signal_updateValue(true, QString());
    }
    if (m_customPageShown)
        emit signal_createCustomCmd();
    emit signal_updateValue(true, QStringLiteral("CUSTOM"));
}

void yvProductScanWidget_DeviceMidConfigs::slot_writeResult(bool ok)
{
    Q_UNUSED(ok);
    // Text typed while the write ran and still waiting for the typing
    // pause is stored now: the rows are built again below, and it is a
    // change like any other made meanwhile. The store is silent; the
    // report at the end covers it.
    // A field that only shows its record again (after RESET, say) holds no
    // change: stored now, its text would be taken for one against what the
    // write has just told of the device.
    for (yvControl_ItemConfiguration *row : m_content->findChildren<yvControl_ItemConfiguration *>()) {
        if (!row->isStorePending() || !row->isTextGiven())
            continue;
        const QSignalBlocker quiet(row);
        row->slot_EditTimer();
    }
    _subSettleAfterWrite();
    // The shown sub-group is built again from the records, so its controls
    // show what the write left: values now on the device, and values it did
    // not take still marked changed.
    if (!m_currentCategory.isEmpty() || !m_currentItem.isEmpty())
        _subRebuildShown(BuildReason::Written);
    emit signal_updateValue(false, QString());
}

void yvProductScanWidget_DeviceMidConfigs::slot_lateAnswerSettled(
    const QVector<_sDeviceConfigItemInfo *> &items)
{
    // The answer changed the records of these items only (their device
    // value, and whether they are still changed): their rows show them
    // again, a composite's through the composite, which keeps the pending
    // values of its other rows. The rest of the sub-group is left alone; a
    // custom page shows what it was built on until it is built again.
    const QSet<const _sDeviceConfigItemInfo *> told(items.cbegin(), items.cend());
    for (QWidget *control : qAsConst(m_controls)) {
        if (auto *row = qobject_cast<yvControl_ItemConfiguration *>(control)) {
            if (told.contains(row->item()))
                row->showRecordAroundInput();
        } else if (auto *composite = qobject_cast<yvProductScanWidget_CompositeControl *>(control)) {
            composite->showRecordsOf(told);
        }
    }
    emit signal_updateValue(false, QString());
}

void yvProductScanWidget_DeviceMidConfigs::_subSettleAfterWrite()
{
    // The write cleared the flags of what the device took. An ordinary
    // value that is the device's own now is no longer a change; every other
    // item still flagged -- an ordinary value the write did not carry, a
    // custom item it did not write (the box lists both as remaining), a
    // data-editing rule still handed over -- stays changed.
    // An item whose device value the page does not know has no value of
    // its own to equal: a change the write did not carry stays.
    forEachItem(m_sets, [this](_sDeviceConfigItemInfo *item) { writeback::settleUnchanged(item, m_live); });
}

void yvProductScanWidget_DeviceMidConfigs::slot_saveJsonClicked()
{
    // A page on a device saves what the device told it. When it told
    // nothing, the file would hold only values that merely stand for the
    // device's (the defaults of items no read asks for).
    if (m_live) {
        bool reported = false;
        forEachItem(m_sets, [&reported](const _sDeviceConfigItemInfo *item) {
            reported = reported || (yvSVC_analysisJson::isSavedKind(item->kind) && deviceValueKnown(*item));
        });
        if (!reported) {
            pagemessage::showMessage(this, yvSVC_translate(QLatin1String(kSaveTitle)),
                                     yvSVC_translate(QLatin1String(kNothingReported)), false);
            return;
        }
    }
    const QString name = editorplan::defaultConfigFileName(m_sets[0].productName, m_sets[1].productName,
                                                           platform::now());
    ConfigSaveDialog dialog(this, tr("Save Configuration"), QString(), QLatin1String(kJsonFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDefaultSuffix(QStringLiteral("json"));
    dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    if (dialog.selectedFiles().first().isEmpty())
        return;
    const QString path = editorplan::configFilePath(dialog.selectedFiles().first());
    QVector<ConfigItemTree> trees;
    for (const _sConfigSetInfo &set : m_sets)
        trees.append(set.groups ? *set.groups : ConfigItemTree());
    // A page on a device saves only what the device reported: a parameter
    // it never did is left out rather than saved as its default.
    int unread = 0;
    if (!yvSVC_analysisJson::saveConfigmList(path, trees, m_live, &unread)) {
        pagemessage::showMessage(
            this, yvSVC_translate(QLatin1String(kSaveTitle)),
            path + QLatin1Char(',') + yvSVC_translate(QStringLiteral("Storage exception.")), false);
        return;
    }
    // The file holds what the device holds (an offline page: the
    // defaults); a change not yet written is not in it, and the user is
    // told so. An item the file leaves out because the device did not
    // report it is counted there only, whether or not it is changed.
    int pending = 0;
    const bool live = m_live;
    forEachItem(m_sets, [&pending, live](const _sDeviceConfigItemInfo *item) {
        if (item->changed && yvSVC_analysisJson::isSavedKind(item->kind) && deviceValueShown(*item, live))
            ++pending;
    });
    QStringList told;
    if (pending > 0)
        told << yvSVC_translate(QLatin1String(live ? kPendingNotSaved : kChangesNotSaved)).arg(pending);
    if (unread > 0)
        told << yvSVC_translate(QLatin1String(kUnreadNotSaved)).arg(unread);
    if (!told.isEmpty())
        pagemessage::showMessage(this, yvSVC_translate(QLatin1String(kSaveTitle)),
                                 yvSVC_translate(QLatin1String(live ? kSavedDeviceValues : kSavedDefaultValues)) +
                                     QLatin1Char(' ') + told.join(QStringLiteral("\n")),
                                 false);
}

void yvProductScanWidget_DeviceMidConfigs::slot_loadJsonClicked()
{
    if (m_loadThread)
        return;
    if (_subAnyChanged(false) &&
        !pagemessage::showMessage(
            this, yvSVC_translate(QLatin1String(kLoadTitle)),
            yvSVC_translate(QStringLiteral("Do you want to replace the modified configuration directly?")),
            true))
        return;
    const QString path = QFileDialog::getOpenFileName(this, tr("Load Configuration"), QString(),
                                                      QLatin1String(kJsonFilter), nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    if (path.isEmpty())
        return;
    // The worker only reads the trees' fixed parts (names, kinds, commands,
    // limits); the values are taken on this thread when it is done.
    QVector<const ConfigItemTree *> trees;
    for (const _sConfigSetInfo &set : m_sets)
        trees.append(set.groups);
    auto load = std::make_shared<configload::Load>();
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_loadCancel = cancel;
    m_loadThread =
        QThread::create([path, trees, load, cancel] { *load = configload::read(path, trees, cancel.get()); });
    connect(m_loadThread, &QThread::finished, this, [this, path, load] { _subFinishLoad(path, *load); });
    m_loadButton->setEnabled(false);
    setCursor(Qt::BusyCursor);
    m_loadThread->start();
}

void yvProductScanWidget_DeviceMidConfigs::_subFinishLoad(const QString &path, configload::Load &load)
{
    m_loadThread->wait();
    delete m_loadThread;
    m_loadThread = nullptr;
    m_loadCancel.reset();
    m_loadButton->setEnabled(true);
    unsetCursor();
    switch (load.result) {
    case configload::Result::Cancelled:
        return;
    case configload::Result::TooLarge:
        pagemessage::showMessage(
            this, yvSVC_translate(QLatin1String(kLoadTitle)),
            path + QLatin1Char(',') +
                yvSVC_translate(QLatin1String(kTooLarge)).arg(configload::kMaxFileBytes >> 20),
            false);
        return;
    case configload::Result::OpenFailed:
    case configload::Result::NotAConfiguration:
        pagemessage::showMessage(
            this, yvSVC_translate(QLatin1String(kLoadTitle)),
            path + QLatin1Char(',') + yvSVC_translate(QStringLiteral("File format error.")), false);
        return;
    case configload::Result::Loaded:
        break;
    }
    bool reportChanged = false;
    QVector<loadreport::Report> reports;
    for (int t = 0; t < load.trees.size(); ++t) {
        configload::TreeLoad &tree = load.trees[t];
        // A value the set's protocol cannot carry is not taken: it could
        // never be written, and would stay pending after every write.
        const int kind = t < m_sets.size() ? m_sets[t].protocolKind : 0;
        const auto writable = [kind](const _sDeviceConfigItemInfo &item) {
            return carriesValue(ValueForm::Command, kind, item);
        };
        reportChanged = configload::apply(tree, writable, m_live, m_setting) || reportChanged;
        reports.append(tree.report);
    }
    emit signal_updateValue(true, QString());
    if (!m_currentCategory.isEmpty() || !m_currentItem.isEmpty())
        _subRebuildShown(BuildReason::Reloaded);
    _subShowSkippedEntries(reportChanged ? loadreport::skippedEntries(reports) : load.skipped);
}

void yvProductScanWidget_DeviceMidConfigs::_subShowSkippedEntries(const loadreport::Report &skipped)
{
    // The entries the page did not take, like the write's list of the
    // parameters it did not write: name, value in the file, why.
    if (skipped.isEmpty())
        return;
    // Only the lines the box lists are made: a large file may skip
    // hundreds of thousands of entries.
    QStringList lines;
    for (int i = 0; i < skipped.size() && i < pagemessage::kListedLines; ++i) {
        const loadreport::Entry &entry = skipped.at(i);
        const QString why = yvSVC_translate(QString::fromLatin1(loadreport::skipText(entry.skip)));
        const QString what = entry.name.isEmpty() ? entry.value
                                                  : yvSVC_translate(entry.name) + QLatin1String(" = ") + entry.value;
        lines << what + QLatin1String(": ") + why;
    }
    pagemessage::showMessage(this, yvSVC_translate(QLatin1String(kLoadTitle)),
                             yvSVC_translate(QStringLiteral("These entries of the file were not loaded:")) +
                                 QLatin1Char('\n') +
                                 pagemessage::listedLines(lines, pagemessage::kListedLines, skipped.size()),
                             false);
}


void yvProductScanWidget_DeviceMidConfigs::slot_updateEvent(int event, float value)
{
    if (controlscale::takeBroadcast(event, value, m_dpi, m_zoom)) {
        _subRefont();
        _subRelayout();
    }
    emit signal_updateEvent(event, value);
}

void yvProductScanWidget_DeviceMidConfigs::slot_deviceOffline(QString id)
{
    Q_UNUSED(id);
    if (m_writeButton)
        m_writeButton->hide();
}

void yvProductScanWidget_DeviceMidConfigs::slot_timeoutUpdate()
{
    m_resize->stop();
    _subRelayout();
}

void yvProductScanWidget_DeviceMidConfigs::_subRetranslate()
{
    m_titleLabel->setText(yvSVC_translate(QStringLiteral("CONFIGURATION")));
    m_resetButton->setText(yvSVC_translate(QStringLiteral("RESET")));
    m_completeButton->setText(yvSVC_translate(QStringLiteral("COMPLETE")));
    controlscale::setToolTipText(m_resetButton, yvSVC_translate(QStringLiteral("Reset the items with modified on the current interface!")), m_zoom);
    controlscale::setToolTipText(m_loadButton, yvSVC_translate(QStringLiteral("Load Local Configuration File")), m_zoom);
    controlscale::setToolTipText(m_saveButton, yvSVC_translate(QStringLiteral("Save Configuration To Local File")), m_zoom);
    controlscale::setToolTipText(m_completeButton, yvSVC_translate(QStringLiteral("Confirm modification completed!")), m_zoom);
    if (m_writeButton)
        controlscale::setToolTipText(m_writeButton, yvSVC_translate(QStringLiteral("Modify Configuration To Take Effect")), m_zoom);
}

void yvProductScanWidget_DeviceMidConfigs::_subRelayout()
{
    const QFontMetrics title(m_titleLabel->font());
    m_titleLabel->setFixedHeight(title.height() + 20);
    m_titleLabel->setFixedWidth(title.horizontalAdvance(m_titleLabel->text()) + 40);
    const QSize icon(title.height(), title.height());
    for (QPushButton *button : {m_loadButton, m_saveButton, m_writeButton})
        if (button)
            button->setIconSize(icon);
    for (QPushButton *button : {m_resetButton, m_completeButton}) {
        const QFontMetrics metrics(button->font());
        button->setFixedHeight(metrics.height() + 10);
        button->setFixedWidth(metrics.horizontalAdvance(button->text()) + 20);
    }
}

void yvProductScanWidget_DeviceMidConfigs::_subRefont()
{
    // Both action buttons take RESET's base size.
    const int base = controlscale::baseFontSize(m_resetButton);
    controlscale::setScaledFont(m_resetButton, base, m_zoom);
    controlscale::setScaledFont(m_completeButton, base, m_zoom);
    controlscale::applyZoom(m_titleLabel, m_zoom);
    _subRetranslate();
}

void yvProductScanWidget_DeviceMidConfigs::resizeEvent(QResizeEvent *event)
{
    m_resize->noteSize(size());
    QWidget::resizeEvent(event);
}

void yvProductScanWidget_DeviceMidConfigs::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        _subRetranslate();
        _subRelayout();
    }
    QWidget::changeEvent(event);
}
