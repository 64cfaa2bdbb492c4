// Mouse behaviour of the controls' combo boxes: the wheel never changes the
// chosen entry, resting the pointer on the box for 200 ms after it moved
// onto it opens its list (a window closing over a resting pointer opens
// nothing),
// and leaving the open list closes it 100 ms later unless the pointer went
// back onto the box or the list. An entry wider than the box shows cut
// with an ellipsis, whole in the box's tool tip.
#pragma once

#include <QObject>
#include <QPointer>

class QComboBox;

class yvCommon_ComboHover : public QObject
{
    Q_OBJECT
public:
    static constexpr int kOpenDelayMs = 200;
    static constexpr int kCloseDelayMs = 100;

    // Becomes a child of the combo box and filters its events and those of
    // its list's viewport.
    explicit yvCommon_ComboHover(QComboBox *combo);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void closeUnlessHovered();
    static void paintElided(QComboBox *combo);

    // Held as a plain QObject: while the box is being destroyed it is no
    // longer a QComboBox, and its last events must not be taken for one.
    QPointer<QObject> m_combo;
    QComboBox *liveCombo() const;
    // The pointer entered the box and has not moved over it since.
    bool m_awaitingMove = false;
};
