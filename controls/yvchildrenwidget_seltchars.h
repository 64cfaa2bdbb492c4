// The window in which the user picks the one or two characters of a
// SELT_ONE_CHAR or SELT_TWO_CHAR item. The left half lists every character
// of the page's character-name table (codes 0 to 255) by name and narrows
// the list to the codes whose decimal form starts with the typed text; a
// click appends the character to the selection on the right, up to maxCount.
// The right half shows the selection in order and moves or deletes entries.
// "SAVE CHANGES" hands the selection over and closes the window; "CLOSE",
// the title bar or a press anywhere outside the window (after a 500 ms fade)
// discard it. The window deletes itself when it closes.
//
// Each list row keeps its code in the role kCodeRole, so characters that
// share a name stay apart and a code the table lacks still has its row.
#pragma once

#include "core/model/config_item.h"

#include <QString>
#include <QVector>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPropertyAnimation;
class QPushButton;

namespace seltchars {

// Item data role holding a list row's code (an int from 0 to 255).
constexpr int kCodeRole = Qt::UserRole + 1;
constexpr int kFadeMs = 500;

// Codes of the table (0 to 255, ascending) whose decimal form begins with
// prefix; every code for an empty prefix.
QVector<int> codesWithPrefix(const CharNameTable *table, const QString &prefix);
// What a row shows for a code: its name, or "0x" and two hexadecimal digits
// when the table lacks it.
QString rowText(const CharNameTable *table, int code);

} // namespace seltchars

class yvChildrenWidget_seltchars : public QWidget
{
    Q_OBJECT
public:
    yvChildrenWidget_seltchars(const QString &title, int maxCount, const QVector<char> &codes,
                               const CharNameTable *table, QWidget *parent);
    ~yvChildrenWidget_seltchars() override;

    QVector<char> selection() const { return m_selection; }
    int maxCount() const { return m_maxCount; }
    bool isFading() const;
    float zoom() const { return m_zoom; }
    float dpi() const { return m_dpi; }

    // The parts, for the owner's tests and for composite dialogs.
    QLineEdit *searchEdit() const { return m_searchEdit; }
    QListWidget *elementList() const { return m_elementList; }
    QListWidget *selectionList() const { return m_selectionList; }
    QPushButton *moveUpButton() const { return m_moveUp; }
    QPushButton *moveDownButton() const { return m_moveDown; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *closeButton() const { return m_closeButton; }
    QPushButton *saveButton() const { return m_saveButton; }
    QLabel *elementLabel() const { return m_elementLabel; }
    QLabel *selectionLabel() const { return m_selectionLabel; }

signals:
    void signal_selectCharChange(QVector<char> codes);
    // Declared for owners that relay broadcasts; the window never emits it.
    void signal_updateEvent(int code, float value);

public slots:
    void slot_updateEvent(int code, float value);
    void slot_textChanged(const QString &text);
    void slot_onLeftItemClicked(QListWidgetItem *item);
    void slot_onRightItemClicked(QListWidgetItem *item);
    void slot_moveItemUp();
    void slot_moveItemDown();
    void slot_deleteSelectedItem();
    void slot_onSaveButtonClicked();
    void slot_onCloseButtonClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void _subInitUI();
    void _subRetranslate();
    void _subFillElements(const QString &prefix);
    void _subFillSelection();
    void _subUpdateFont();
    void _subUpdateToolTips();
    void _subLayout();
    void _subStartFade();

    const CharNameTable *m_table;
    QVector<char> m_selection;
    QString m_title;
    int m_maxCount;
    QPropertyAnimation *m_fade = nullptr;
    QLabel *m_elementLabel = nullptr;
    QLineEdit *m_searchEdit = nullptr;
    QListWidget *m_elementList = nullptr;
    QLabel *m_selectionLabel = nullptr;
    QPushButton *m_moveUp = nullptr;
    QPushButton *m_moveDown = nullptr;
    QPushButton *m_delete = nullptr;
    QListWidget *m_selectionList = nullptr;
    QPushButton *m_closeButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    float m_dpi = 96.0f;
    float m_zoom = 1.0f;
};
