// The Tools popup: one button per tool program of the program folder that
// sort.ini names; a click starts the program on its own and fades the popup.
#pragma once

#include "navigation/toollist.h"
#include "navigation/yvmenu_popup.h"

class QLabel;
class QPushButton;

// One tool button and the program file it starts.
struct _sToolButtonInfo
{
    QPushButton *button = nullptr;
    QString path;
};

class yvMenu_Tools : public yvMenu_Popup
{
    Q_OBJECT
public:
    explicit yvMenu_Tools(QWidget *parent = nullptr);

    const QVector<_sToolButtonInfo> &toolButtons() const { return m_tools; }

    // The program folder of the application folder, with a trailing "/".
    static QString programFolder();

public slots:
    void slot_pushbuttonExeClicked();

protected:
    void refreshFonts() override;
    void refreshSize() override;
    void retranslate() override;

private:
    QLabel *m_title = nullptr;
    QVector<_sToolButtonInfo> m_tools;
};
