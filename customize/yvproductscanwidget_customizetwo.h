// The page of the OCR item (CUSTOMTWO): OCR on or off, the OCR type and up
// to four data rows (a data type and a length each), edited in ten item rows
// over the page's own sub-items. Confirm builds the OCR template from them
// and shows it; Clear empties the data rows; the parameter editor's
// "complete" stores the OCR command with the template in the item record,
// where the command builder and the setting-code panel take it.
//
// The rows' values are kept as working values in the sub-items' default
// blocks: a row's report is taken over there and the row's pending change
// dropped, so the rows never show the changed style and always show the
// working value. Their hints still name the defaults the description file
// gives (the switch's "Default: Disable" also while OCR is on). The
// sub-items must be the ten expected ones, by name and in order; otherwise
// the page stays empty.
//
// On a page that reads its device, what the device did not report is named
// in the page's "Not read" note: the OCR switch (its OCR-enable value is
// kOcrEnableNotRead) and the template (the record). A template not read
// starts without data rows. A switch not read shows neither on nor off
// (yvControl_SwitchButton::setUnknown) and is sent only once the user has
// set it: until then Confirm does not switch OCR on for a data row, and
// "complete" stores the template alone (nothing without a data row).
#pragma once

#include "customize/customize_frame.h"
#include "customize/ocr_template.h"

#include <QStringList>
#include <QVector>

class QLabel;
class QPushButton;
class QTextEdit;
class yvControl_ItemConfiguration;

class yvProductScanWidget_CustomizeTwo : public yvProductScanWidget_CustomizeFrame
{
    Q_OBJECT
public:
    // Sub-item names, in the order the page needs them. Data row k (1 to 4)
    // is items 2k (type) and 2k+1 (length).
    static const QStringList &itemNames();
    static constexpr int kItemCount = 10;
    static constexpr int kEnableItem = 0;
    static constexpr int kTypeItem = 1;
    // The OCR-enable value of a switch the device did not report.
    static constexpr int kOcrEnableNotRead = -1;

    yvProductScanWidget_CustomizeTwo(const QString &platform, const QString &productName, int ocrEnable,
                                     _sDeviceConfigItemInfo *item, const CharNameTable *charNames,
                                     QWidget *parent = nullptr, bool readsDevice = false);
    ~yvProductScanWidget_CustomizeTwo() override;

    _sDeviceConfigItemInfo *record() const { return m_item; }
    uint8_t ocrEnable() const { return m_ocrEnable; }
    // The device did not report the switch and the user has not set it.
    bool isSwitchNotRead() const { return m_switchNotRead; }
    QString templateText() const { return m_templateText; }
    const QVector<yvControl_ItemConfiguration *> &rows() const { return m_itemRows; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QPushButton *clearButton() const { return m_clearButton; }
    QPushButton *confirmButton() const { return m_confirmButton; }
    QTextEdit *templateView() const { return m_templateView; }

public slots:
    void slot_updateValue() override;
    void slot_changeConfig() override;
    void slot_createCustomCmd();
    void slot_resetButtonClick();
    void slot_confirmButtonClick();

protected:
    void _subUpdatePageFont() override;
    void _subAdjustLayout() override;
    void _subUpdateTexts() override;

private:
    bool _subHasExpectedItems() const;
    void _subInitOcrUI();
    void _subInitRowVisibility();
    void _subUpdateOcrType(bool apply);
    void _subShowTemplate();
    void _subParseStoredTemplate();
    void _subShowDataRowAfter(int lengthRow, bool shown);
    void _subZeroLength(int lengthRow);
    // Names what the device did not report in the page's note.
    void _subShowNotRead();
    _sDeviceConfigItemInfo *_subItem(int index) const { return subItems().at(index); }

    uint8_t m_ocrEnable;
    bool m_switchNotRead;
    _sDeviceConfigItemInfo *m_item;
    const CharNameTable *m_charNames;
    QVector<yvControl_ItemConfiguration *> m_itemRows;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_clearButton = nullptr;
    QPushButton *m_confirmButton = nullptr;
    QTextEdit *m_templateView = nullptr;
    QString m_templateText;
};
