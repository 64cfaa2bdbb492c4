// Composite rows: the controls of a product's unions, each a stack of
// ordinary item rows that belong together.
//
//   MAXMINVALUE  yvProductScanWidget_MinMaxControl     minimum and maximum; the row
//                that did not change shows a red border while the stored maximum
//                is below the stored minimum (and its own red border whenever
//                its text is not a valid value); built on such a pair, both
//                rows show it
//   THREEINTER   yvProductScanWidget_ThreeInterControl selector and two dependent
//                rows; selector value n applies possibility n (counted from
//                "possibility0"), which shows, hides and re-titles the dependent
//                rows and keeps or resets their values
//   TWOINTER_R   yvProductScanWidget_TwoInterControl   a switch and the row it shows
//                while on; turned by the user, it resets that row's value
//
// When the rows show the records again (slot_Restore, after a read), a
// selector that moves to the device's value only shows, hides and re-titles
// its dependent rows: their pending values stay. A combo-box selector moves
// without a report of its own, so the possibility of the value it then
// shows is applied after every restore; a min/max pair is judged anew.
//
// A composite relays the page's broadcasts and commands to its rows and the
// rows' change notifications to the page, so a page wires it exactly like a
// single row. The item records, the character-name table and the
// possibilities are borrowed and must outlive the composite.
#pragma once

#include "core/model/config_item.h"
#include "core/model/union_config.h"

#include <QSet>
#include <QString>
#include <QVector>
#include <QWidget>

#include <cstdint>

class QVBoxLayout;
class yvControl_ItemConfiguration;

// One row's value as read and written through the row's operations.
struct InterItemValue
{
    int kind = SELT; // the item's value kind; SELT when nothing could be read
    uint8_t on = 0;
    uint16_t charValue = 0;
    uint32_t number = 0;
    QString text;
    // A number row's text was read: it goes back as it was shown, the empty
    // text included, and not as `number` (0 for a text that is no number).
    bool shownText = false;
    int comboIndex = -1; // -1 when nothing was read
};

// What the three composites share: the rows, their wiring and the relays.
class yvProductScanWidget_CompositeControl : public QWidget
{
    Q_OBJECT
public:
    // Contents margins (left, top, right, bottom) and spacing of the stack.
    static constexpr int kMarginLeft = 1;
    static constexpr int kMarginRight = 1;
    static constexpr int kSpacing = 30;

    const QVector<yvControl_ItemConfiguration *> &rows() const { return m_rows; }
    // The records of these items changed under their rows (an answer that
    // came late): those rows show them again
    // (yvControl_ItemConfiguration::showRecordAroundInput) as after
    // slot_Restore, and the other rows keep what they show and hold.
    void showRecordsOf(const QSet<const _sDeviceConfigItemInfo *> &items);
    const QVector<_sDeviceConfigItemInfo *> &items() const { return m_items; }
    float dpi() const { return m_dpi; }
    float zoom() const { return m_zoom; }

signals:
    void signal_changeConfig();
    void signal_updateEvent(int code, float value);
    void signal_resetValue();
    void signal_Restore();

public slots:
    void slot_updateEvent(int code, float value);
    void slot_updateValue();
    void slot_Restore();
    // A row's change: the class's own handling, then the relay. The plain
    // relay here also serves while the rows are built.
    virtual void slot_changeConfig();

protected:
    // Builds one row per item, wired to the composite, and lets the rows
    // take the zoom.
    yvProductScanWidget_CompositeControl(const QVector<_sDeviceConfigItemInfo *> &items,
                                         const CharNameTable *charNames, QWidget *parent);
    // The row at index, when the composite has one there.
    yvControl_ItemConfiguration *rowAt(int index) const;
    // True when there are exactly `count` rows and items, all present.
    bool hasRows(int count) const;
    // After the rows showed their records again (slot_Restore): what the
    // composite shows of the rows together follows them.
    virtual void _subRestored();

    QVector<_sDeviceConfigItemInfo *> m_items;
    const CharNameTable *m_charNames;
    QVBoxLayout *m_layout = nullptr;
    QVector<yvControl_ItemConfiguration *> m_rows;
    float m_dpi = 96.0f;
    float m_zoom = 1.0f;
    // While the rows show the records again (slot_Restore): a selector's
    // change comes from the records, not from the user, and only changes
    // the look of the dependent rows.
    bool m_restoring = false;
};

class yvProductScanWidget_MinMaxControl : public yvProductScanWidget_CompositeControl
{
    Q_OBJECT
public:
    yvProductScanWidget_MinMaxControl(const QVector<_sDeviceConfigItemInfo *> &items, const CharNameTable *charNames,
                                      QWidget *parent = nullptr);

public slots:
    void slot_changeConfig() override;

protected:
    void _subRestored() override;

private:
    // The records' maximum is not below their minimum.
    bool _subPairValid() const;
    // Both rows red while the pair is inverted, else each row's own look.
    void _subShowPairVerdict();
};

class yvProductScanWidget_ThreeInterControl : public yvProductScanWidget_CompositeControl
{
    Q_OBJECT
public:
    yvProductScanWidget_ThreeInterControl(const QVector<_sDeviceConfigItemInfo *> &items,
                                          const CharNameTable *charNames,
                                          const QVector<UnionPossibility> *possibilities, QWidget *parent = nullptr);

    int selectorValue() const { return m_selectorValue; }
    const InterItemValue &savedSecond() const { return m_savedSecond; }
    const InterItemValue &savedThird() const { return m_savedThird; }

    // A row's value through the row's operations (the empty value for an
    // invalid index), and as one number: the switch 0 or 1, the character
    // value, the number, the text as a decimal (-1 when it is none), the
    // combo-box index; -1 when nothing applies.
    void _subGetItemValue(int index, InterItemValue &value) const;
    void _subGetItemIntValue(int index, int &value) const;
    // Writes a value back into a row of the same kind.
    void _subSetItemValue(int index, const InterItemValue &value);
    // Applies possibility n to the dependent rows: shows, hides and
    // re-titles them and, when the selector changed to n, keeps or resets
    // their values. Built (initial) with the selector's value, the rows
    // only take the possibility's look: the values they show are the
    // records' own, pending changes included (a page rebuilt after a write
    // or a load, or picked again, keeps what was not written).
    void _subShowItemUI(int n, bool initial = false);

public slots:
    void slot_changeConfig() override;

protected:
    void _subRestored() override;

private:
    void initInterface();

    const QVector<UnionPossibility> *m_possibilities;
    int m_selectorValue = -1;
    InterItemValue m_savedSecond;
    InterItemValue m_savedThird;
};

class yvProductScanWidget_TwoInterControl : public yvProductScanWidget_CompositeControl
{
    Q_OBJECT
public:
    yvProductScanWidget_TwoInterControl(const QVector<_sDeviceConfigItemInfo *> &items,
                                        const CharNameTable *charNames, QWidget *parent = nullptr);

    bool switchOn() const { return m_switchOn; }

public slots:
    void slot_changeConfig() override;

private:
    void _subShowSecondRow();

    bool m_switchOn = false;
};
