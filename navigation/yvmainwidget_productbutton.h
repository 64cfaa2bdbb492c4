// The tab bar of open product pages: one tab per open page in opening order,
// a caption button "name[port caption]" with a close button beside it. The
// bar reports clicks to the page area and follows what the page area tells
// it: a page opened or asked for again, a device lost, the home page shown.
#pragma once

#include "core/types.h"

#include <QSize>
#include <QString>
#include <QVector>
#include <QWidget>

class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QToolButton;
class QVBoxLayout;

struct _sProductPageButtonInfo
{
    QWidget *container = nullptr;
    QPushButton *button = nullptr;
    QToolButton *closeButton = nullptr;
    QHBoxLayout *layout = nullptr;
    QString id;
    u32_t portType = 0; // 1, 2, 3, or 100 (offline page or lost device)
    QString name;
    QString port;
    bool active = false;
    // The unit behind a device tab, for assistive tools: its serial number
    // (empty when it has none) and the port type it was opened on.
    QString serial;
    u32_t openedPortType = 0;
};

class yvMainWidget_ProductButton : public QWidget
{
    Q_OBJECT
public:
    explicit yvMainWidget_ProductButton(QWidget *parent = nullptr);
    ~yvMainWidget_ProductButton() override;

    // The caption of a port in a tab and in a history item: "HIDDEV" (1),
    // the port string itself (2, a COM port name), "HIDPOS" (3), the
    // translated "OFFLINE" (100), else the translated "UNKNOW".
    static QString portTypeText(u32_t portType, const QString &port);
    // "name[caption]".
    static QString tabText(const QString &name, u32_t portType, const QString &port);
    // What tells two units of one product apart where their captions read
    // the same: a HID unit's serial number ("Serial number: %1"), else the
    // HID device path it is on ("Port: %1"); empty for a COM port (its name
    // is in the caption) and an offline page. Texts are cut at 128
    // characters.
    static QString unitText(u32_t portType, const QString &port, const QString &serial);
    // The serial number of the unit behind the tab of this id: the tab and
    // its close button carry the unit (unitText) as their description.
    void setUnit(const QString &id, const QString &serial);

    // The id of the tab that an offline opening of this product would
    // re-select (the first tab of port type 100 with this name), or empty.
    QString offlineTabId(const QString &name) const;
    const QVector<_sProductPageButtonInfo *> &tabs() const { return m_tabs; }
    // The selected tab's id, empty when none is selected.
    QString activeId() const;
    int columns() const { return m_columns; }

signals:
    void signal_closeProductPage(QString ids);
    void signal_showProductPage(QString ids);
    void signal_showMainPage();

public slots:
    void slot_productPageButtonShow();
    void slot_productPageButtonClose();
    void slot_updateEvent(int event, float value);
    void slot_OpenProductPage(QString id, QString name, u32_t portTyp, QString port);
    void slot_deviceOffline(QString id);
    void slot_switchHomePage();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void addProductPageButton(const QString &id, const QString &name, u32_t portTyp, const QString &port);
    void refreshProductButtonLayout();
    // Fonts and tooltips of every tab for the current zoom.
    void _subRefreshFonts();
    // The tab's whole caption, "name[port caption]".
    QString _subCaption(const _sProductPageButtonInfo *tab) const;
    // Shows the caption whole, or its start and "…" with the whole caption
    // as tool tip where it needs more than room pixels.
    void _subFitCaption(_sProductPageButtonInfo *tab, int room);
    // Puts the caption (whole or cut) on the tab's button as text: every
    // character shown, none a shortcut mark.
    void _subShowCaption(_sProductPageButtonInfo *tab, const QString &shown);
    // The close button's tip, the names of both buttons for assistive
    // tools (the close button's says the tab it closes) and their
    // descriptions.
    void _subNameCloseButton(_sProductPageButtonInfo *tab);
    // The tab's look and its state for assistive tools from its active flag.
    void _subShowSelected(_sProductPageButtonInfo *tab);

    QVector<_sProductPageButtonInfo *> m_tabs;
    QVBoxLayout *m_layout = nullptr;
    QGridLayout *m_grid = nullptr;
    float m_dpi = 96.0f;
    float m_zoom = 1.0f;
    int m_tabWidth = 0;
    int m_columns = 1;
    QSize m_lastSize{-1, -1};
};
