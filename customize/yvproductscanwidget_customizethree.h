// The page of the control-character item (CUSTOMTHREE): a read-only table of
// the control codes 1 to 31, each with its ASCII name and the key it stands
// for under five keyboard tables. The page edits nothing and stores nothing.
// It is built whenever the product's `customList` has a usable entry 2,
// whatever that file holds.
#pragma once

#include "customize/customize_frame.h"

class QLabel;
class QTableWidget;

class yvProductScanWidget_CustomizeThree : public yvProductScanWidget_CustomizeFrame
{
    Q_OBJECT
public:
    static constexpr int kTableFontSize = 10;

    yvProductScanWidget_CustomizeThree(const QString &platform, const QString &productName,
                                       const QString &itemName, const CharNameTable *charNames,
                                       QWidget *parent = nullptr);
    ~yvProductScanWidget_CustomizeThree() override;

    QString itemName() const { return m_itemName; }
    const CharNameTable *charNames() const { return m_charNames; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QTableWidget *charTableWidget() const { return m_charTableWidget; }

public slots:
    void slot_createCustomCmd();

protected:
    void _subUpdatePageFont() override;
    void _subAdjustLayout() override;
    void _subUpdateTexts() override;

private:
    void _subInitTableUI();

    QString m_itemName;
    const CharNameTable *m_charNames; // the editor's; this page does not use it
    QLabel *m_titleLabel = nullptr;
    QTableWidget *m_charTableWidget = nullptr;
};
