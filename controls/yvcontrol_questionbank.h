// One group of the parameter navigation: a header button with the group's
// translated name and a plus or minus icon, and below it, while the group is
// open, the list of its subgroups. Choosing a subgroup announces (group,
// subgroup) with singal_itemClicked; opening the group announces its title
// with signal_otherItemExpand, which the owning pane hands to every group's
// slot_otherItemExpand so that the others close (an accordion).
//
// The list always begins and ends with an empty, disabled spacer row; the
// subgroup names lie between them. The subgroup records belong to the page;
// the group reads their names and `shown` flags only.
#pragma once

#include "core/model/config_item.h"

#include <QListWidget>
#include <QPointer>
#include <QPropertyAnimation>
#include <QString>
#include <QStyledItemDelegate>
#include <QVector>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class yvCommon_ResizeCoalescer;

// Draws disabled rows without hover, focus or selection marks and every
// row's text itself, `margin` pixels right of the row's left edge.
class NoHoverDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit NoHoverDelegate(QObject *parent = nullptr) : QStyledItemDelegate(parent) {}

    void setMargin(int margin) { m_margin = margin; }
    int margin() const { return m_margin; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    int m_margin = 0;
};

// The subgroup list: presses on disabled rows are swallowed; the cursor is
// the arrow over them and the pointing hand elsewhere. Assistive tools see
// only the enabled rows (controls/accessible_controls.h), so the list
// reports its current and selected rows by their place among those.
class yvControl_ListWidget : public QListWidget
{
    Q_OBJECT
public:
    explicit yvControl_ListWidget(QWidget *parent = nullptr);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    // Home and Page Up go to the first sub-group, End and Page Down to the
    // last: the spacer rows at both ends would refuse the move.
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    bool overDisabledRow(const QPoint &pos) const;
};

class yvControl_QuestionBank : public QWidget
{
    Q_OBJECT
public:
    // Base point sizes of the title and the list.
    static constexpr int kTitleFontSize = 16;
    static constexpr int kListFontSize = 12;
    // Left text margin of the list's rows.
    static constexpr int kTextMargin = 30;
    // Open and close animations.
    static constexpr int kOpenMs = 300;
    static constexpr int kCloseMs = 100;

    yvControl_QuestionBank(const QString &title, const QVector<ConfigSubGroup *> &subGroups,
                           QWidget *parent = nullptr);
    ~yvControl_QuestionBank() override;

    QString title() const { return m_title; }
    bool isOpen() const { return m_open; }
    QString iconPath() const { return m_iconPath; }
    int rememberedRow() const { return m_rememberedRow; }
    float zoom() const { return m_zoom; }
    float dpi() const { return m_dpi; }
    QPushButton *headerButton() const { return m_header; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *iconLabel() const { return m_iconLabel; }
    yvControl_ListWidget *list() const { return m_list; }
    NoHoverDelegate *delegate() const { return m_delegate; }
    // The list height for the list's current font, rows and width; also
    // gives every row its size hint.
    int listHeight();

signals:
    void signal_otherItemExpand(QString title);
    void singal_itemClicked(QString group, QString subGroup);
    void signal_SearchShowUI(QString text);

public slots:
    void slot_expandButtonClick();
    void slot_onListItemClicked(int row);
    void slot_timeoutTimer();
    void slot_SearchShowUI(const QString &text);
    void slot_updateEvent(int code, float value);
    void slot_otherItemExpand(const QString &text);

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _subRetranslate();
    void _subLayout();
    void _subRefont();
    void _subAddSpacer();

    QString m_title;
    QVector<ConfigSubGroup *> m_subGroups;
    QVBoxLayout *m_outerLayout = nullptr;
    QPushButton *m_header = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_iconLabel = nullptr;
    QHBoxLayout *m_buttonLayout = nullptr;
    QVBoxLayout *m_innerLayout = nullptr;
    yvControl_ListWidget *m_list = nullptr;
    // One delegate serves the list for its whole life; rebuilds keep it.
    NoHoverDelegate *m_delegate = nullptr;
    bool m_open = false;
    QString m_iconPath;
    QPointer<QPropertyAnimation> m_animation;
    int m_rememberedRow = 1;
    yvCommon_ResizeCoalescer *m_resize = nullptr;
    float m_zoom = 1.0f;
    float m_dpi = 96.0f;
};
