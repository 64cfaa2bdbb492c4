// The page of the custom-keys item (CUSTOMFOUR): four custom keys of the
// scanner, each a type chosen in a combo box and a keyboard key chosen in a
// character picker that lists key names. The item's value is 12 bytes
// (three per key: number, type index, key code); whenever the working value
// differs from the item's reference value the page keeps the setting text
// "^^CSKYx" + 24 hexadecimal digits + "^" in the record's `keyCommand`.
//
// The custom description file must give 8 sub-items, alternately the type
// (SELT) and the key (SELT_ONE_CHAR) of keys 1 to 4.
//
// The reference is the device's keys while the page knows them, else the
// default value (keys 1 to 4, type 0, no key). Without a pending change the
// page shows the reference; on a page that reads its device, keys the
// device did not report are named in the page's "Not read" note, and the
// rows start from the default value, never from keys read earlier. There
// the default value only stands in for keys not known: a key the user sets
// is a change whatever it equals (the record's `keysEdited` keeps which
// rows the user set), and the rows the user set are marked.
#pragma once

#include "customize/customize_frame.h"

#include <QVector>

class QLabel;
class yvControl_ItemConfiguration;

class yvProductScanWidget_CustomizeFour : public yvProductScanWidget_CustomizeFrame
{
    Q_OBJECT
public:
    yvProductScanWidget_CustomizeFour(const QString &platform, const QString &productName,
                                      _sDeviceConfigItemInfo *item, QWidget *parent = nullptr,
                                      bool readsDevice = false);
    ~yvProductScanWidget_CustomizeFour() override;

    _sDeviceConfigItemInfo *record() const { return m_item; }
    const CharNameTable &keyNameTable() const { return m_keyNames; }
    const QVector<yvControl_ItemConfiguration *> &rows() const { return m_itemRows; }
    const QVector<QLabel *> &sectionLabels() const { return m_sectionLabels; }

public slots:
    void slot_updateValue() override;
    void slot_changeConfig() override;
    void slot_Restore() override;

protected:
    void _subUpdatePageFont() override;
    void _subAdjustLayout() override;
    void _subUpdateTexts() override;

private:
    void _subInitKeyNameMap();
    void _subSetWorkingValue();
    void _subAlignSubItems();
    void _subInitKeysUI();
    // Sub-items' device values from the record's device bytes.
    void _subDeviceValuesToSubItems();
    const QByteArray &_subReferenceBytes() const;

    _sDeviceConfigItemInfo *m_item;
    CharNameTable m_keyNames;
    QVector<QLabel *> m_sectionLabels;
    QVector<yvControl_ItemConfiguration *> m_itemRows;
    // While the rows drop their values on a reset, their reports are no edits.
    bool m_resetting = false;
};
