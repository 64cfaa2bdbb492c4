#include "customize/yvproductscanwidget_customizefour.h"

#include "controls/scaling.h"
#include "controls/yvcontrol_itemconfiguration.h"
#include "core/logger.h"
#include "core/translations.h"
#include "customize/custom_keys.h"

#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

using namespace customkeys;

yvProductScanWidget_CustomizeFour::yvProductScanWidget_CustomizeFour(const QString &platform,
                                                                     const QString &productName,
                                                                     _sDeviceConfigItemInfo *item, QWidget *parent,
                                                                     bool readsDevice)
    : yvProductScanWidget_CustomizeFrame(platform, productName, parent, readsDevice), m_item(item)
{
    _subInitKeyNameMap();
    if (!m_item)
        return;
    const bool loaded = loadSubItems(CUSTOM_KEYS, m_item->name);
    if (loaded && subItems().size() >= kSubItemCount) {
        // The value that stands for keys the page does not know.
        if (m_item->defaultValue.bytes.isEmpty())
            m_item->defaultValue.bytes = defaultValue();
        // A change set before (the page was shown for this item already) is
        // kept; without one the page shows the reference as it is now.
        if (!m_item->changed || m_item->newValue.bytes.isEmpty())
            _subSetWorkingValue();
    }
    if (subItems().size() == kSubItemCount) {
        _subAlignSubItems();
        _subInitKeysUI();
    }
}

yvProductScanWidget_CustomizeFour::~yvProductScanWidget_CustomizeFour()
{
    // The rows and their pickers borrow the key-name table.
    deleteChildWidgets();
}

void yvProductScanWidget_CustomizeFour::_subInitKeyNameMap()
{
    m_keyNames = keyNames();
}

const QByteArray &yvProductScanWidget_CustomizeFour::_subReferenceBytes() const
{
    return m_item->reference().bytes;
}

void yvProductScanWidget_CustomizeFour::_subSetWorkingValue()
{
    const ConfigItemList &subs = subItems();
    // A kept reply is the device's keys only while the page knows them
    // (a write the device took keeps what it wrote there too).
    if (deviceValueKnown(*m_item) && m_item->rawReply) {
        Logger::log(Logger::instance(), 3, __LINE__, "yvProductScanWidget_CustomizeFour", "%s %s",
                    platform().toLatin1().constData(), productName().toLatin1().constData());
        const QByteArray bytes = replyBytes(m_item->rawReply, m_item->rawReplyLength);
        Logger::logHex(Logger::instance(), 4, __LINE__, "yvProductScanWidget_CustomizeFour", "",
                       reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size());
        m_item->deviceValue.bytes = bytes;
        m_item->newValue.bytes = bytes;
        for (_sDeviceConfigItemInfo *sub : subs)
            sub->deviceValueUnknown = 0;
        _subDeviceValuesToSubItems();
    } else if (deviceValueKnown(*m_item)) {
        m_item->newValue.bytes = m_item->deviceValue.bytes;
        _subDeviceValuesToSubItems();
    } else {
        m_item->defaultValue.bytes = defaultValue();
        m_item->newValue.bytes = m_item->defaultValue.bytes;
        for (_sDeviceConfigItemInfo *sub : subs)
            sub->deviceValueUnknown = 1;
        for (int k = 0; k < kKeyCount; ++k) {
            subs.at(2 * k)->defaultValue.selected = byteAt(m_item->defaultValue.bytes, typeByte(k));
            subs.at(2 * k + 1)->defaultValue.charCode = byteAt(m_item->defaultValue.bytes, codeByte(k));
        }
    }
}

void yvProductScanWidget_CustomizeFour::_subDeviceValuesToSubItems()
{
    const ConfigItemList &subs = subItems();
    if (subs.size() < kSubItemCount)
        return;
    for (int k = 0; k < kKeyCount; ++k) {
        subs.at(2 * k)->deviceValue.selected = byteAt(m_item->deviceValue.bytes, typeByte(k));
        subs.at(2 * k + 1)->deviceValue.charCode = byteAt(m_item->deviceValue.bytes, codeByte(k));
    }
}

void yvProductScanWidget_CustomizeFour::_subAlignSubItems()
{
    const ConfigItemList &subs = subItems();
    const QByteArray &reference = _subReferenceBytes();
    const QByteArray &working = m_item->newValue.bytes;
    // Over keys not read, the rows the user set, whatever they equal.
    const QByteArray edits =
        isNotRead(*m_item) && m_item->changed ? userEdits(*m_item) : QByteArray(kValueBytes, '\0');
    // The sub-items compare with the block the record compares with.
    for (_sDeviceConfigItemInfo *sub : subs)
        sub->deviceValueUnknown = deviceValueKnown(*m_item) ? 0 : 1;
    for (int k = 0; k < kKeyCount; ++k) {
        _sDeviceConfigItemInfo *type = subs.at(2 * k);
        ConfigItemValue &typeReference = deviceValueKnown(*m_item) ? type->deviceValue : type->defaultValue;
        typeReference.selected = byteAt(reference, typeByte(k));
        // Each row is changed exactly where the working value differs (also
        // when the page is brought in line again after a read).
        type->changed =
            byteAt(working, typeByte(k)) != typeReference.selected || byteAt(edits, typeByte(k)) ? 1 : 0;
        if (type->changed)
            type->newValue.selected = byteAt(working, typeByte(k));
        _sDeviceConfigItemInfo *code = subs.at(2 * k + 1);
        ConfigItemValue &codeReference = deviceValueKnown(*m_item) ? code->deviceValue : code->defaultValue;
        codeReference.charCode = byteAt(reference, codeByte(k));
        code->changed =
            byteAt(working, codeByte(k)) != codeReference.charCode || byteAt(edits, codeByte(k)) ? 1 : 0;
        if (code->changed)
            code->newValue.charCode = byteAt(working, codeByte(k));
    }
}

void yvProductScanWidget_CustomizeFour::_subInitKeysUI()
{
    setBuilt();
    QVBoxLayout *layout = createPageLayout();
    if (isNotRead(*m_item))
        setNotRead({m_item->name});
    const ConfigItemList &subs = subItems();
    for (int k = 0; k < kKeyCount; ++k) {
        QLabel *label = createTitleLabel();
        m_sectionLabels << label;
        layout->addWidget(label);
        for (int i = 2 * k; i <= 2 * k + 1; ++i) {
            auto *row = new yvControl_ItemConfiguration(subs.at(i), &m_keyNames, this);
            wireRow(row);
            m_itemRows << row;
            layout->addWidget(row);
        }
    }
    emit signal_updateEvent(controlscale::kEventZoom, zoom());
    _subUpdateTexts();
}

void yvProductScanWidget_CustomizeFour::slot_changeConfig()
{
    if (!isBuilt() || m_resetting)
        return;
    QByteArray &working = m_item->newValue.bytes;
    if (working.size() < kValueBytes)
        working.append(QByteArray(kValueBytes - working.size(), '\0'));
    const QByteArray shown = working;
    // Over keys not read: the rows the user set before.
    const bool notRead = isNotRead(*m_item);
    const QByteArray setBefore = notRead && m_item->changed ? userEdits(*m_item) : QByteArray();
    for (int k = 0; k < kKeyCount; ++k) {
        int index = 0;
        m_itemRows.at(2 * k)->getComboBoxIndex(index);
        uint16_t code = 0;
        m_itemRows.at(2 * k + 1)->getSelectCharValue(code);
        working[typeByte(k)] = char(index < 0 ? 0 : index & 0xFF);
        working[codeByte(k)] = char(code & 0xFF);
    }
    if (notRead) {
        // The device's keys are not known: what the user sets is a change,
        // never compared with the stand-in; the rows set before stay so.
        m_item->newValue.keysEdited = addEdits(setBefore, working, shown);
        m_item->changed = anyEdit(m_item->newValue.keysEdited) ? 1 : 0;
    } else {
        m_item->changed = sameValue(working, _subReferenceBytes()) ? 0 : 1;
    }
    if (m_item->changed)
        m_item->newValue.keyCommand = keyCommand(working);
    emit signal_changeConfig();
}

void yvProductScanWidget_CustomizeFour::slot_updateValue()
{
    if (m_item) {
        m_item->changed = 0;
        YV_LOG(3, "%s", "");
        if (!m_item->newValue.keyCommand.isEmpty()) {
            m_item->newValue.bytes = _subReferenceBytes();
        } else if (deviceValueKnown(*m_item) && subItems().size() >= kSubItemCount) {
            for (_sDeviceConfigItemInfo *sub : subItems())
                sub->deviceValueUnknown = 0;
            _subDeviceValuesToSubItems();
        }
    }
    // The rows drop their pending values; what they report meanwhile is not
    // an edit (a row not yet reset would otherwise be taken as one).
    m_resetting = true;
    emit signal_resetValue();
    m_resetting = false;
}

void yvProductScanWidget_CustomizeFour::slot_Restore()
{
    if (m_item) {
        if (deviceValueKnown(*m_item))
            m_item->deviceValue.bytes = replyBytes(m_item->rawReply, m_item->rawReplyLength);
        // A change still pending after the read (its keys differ from the
        // device's) is what the page shows and WRITE sends: its bytes stay.
        // Without one the page shows the reference: the keys just read, or,
        // when the read got none, the default value.
        if (!m_item->changed)
            m_item->newValue.bytes = _subReferenceBytes();
        _subDeviceValuesToSubItems();
        if (subItems().size() == kSubItemCount)
            _subAlignSubItems();
    }
    emit signal_Restore();
}

void yvProductScanWidget_CustomizeFour::_subUpdatePageFont()
{
    if (m_sectionLabels.isEmpty())
        return;
    const QFont font = zoomedFont(m_sectionLabels.first());
    for (QLabel *label : m_sectionLabels)
        label->setFont(font);
}

void yvProductScanWidget_CustomizeFour::_subAdjustLayout()
{
    if (m_sectionLabels.isEmpty())
        return;
    const int height = QFontMetrics(m_sectionLabels.first()->font()).height() + 10;
    for (QLabel *label : m_sectionLabels)
        label->setFixedHeight(height);
}

void yvProductScanWidget_CustomizeFour::_subUpdateTexts()
{
    const QString title = yvSVC_translate(QStringLiteral("Custom Key"));
    for (int k = 0; k < m_sectionLabels.size(); ++k)
        m_sectionLabels.at(k)->setText(title + QStringLiteral(" %1").arg(k + 1));
}
