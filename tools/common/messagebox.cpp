/*
 * Works out where a message box goes over its parent and runs it until it is answered.
 * showMessageBox returns early on empty text, then builds the box, moves it and blocks in exec.
 */
#include "tools/common/messagebox.h"

#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

namespace toolcommon {

// For a parent at (100, 100) of 800x600 and the text "abc\nde", longest is 3 and n is 2, which
// gives x = 500 - 15 - 45 = 440 and y = 400 - 25 - 20 = 355.
QPoint messageBoxPosition(const QPoint &parentPos, const QSize &parentSize, const QString &text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    int longest = 0;
    for (const QString &line : lines)
        longest = std::max(longest, line.size());
    const int n = lines.size();
    const int x = parentPos.x() + parentSize.width() / 2 - 5 * longest - 45;
    int y = parentPos.y() + parentSize.height() / 2 - 25;
    if (n >= 2)
        y -= 10 * n;
    return QPoint(x, y);
}

bool showMessageBox(QWidget *parent, const QString &title, const QString &text, unsigned icon, bool yesNo)
{
    if (title.isEmpty() || text.isEmpty())
        return true;
    // The cast relies on the icon codes having the same numbers as QMessageBox::Icon; a code above
    // 4 shows no icon.
    const QMessageBox::Icon boxIcon = icon <= IconQuestion ? QMessageBox::Icon(icon) : QMessageBox::NoIcon;
    QMessageBox box(boxIcon, title, text, QMessageBox::NoButton, parent);
    QPushButton *yes = nullptr;
    if (yesNo) {
        // Both buttons have the same role, so the answer is found by comparing the clicked button
        // with this pointer.
        yes = box.addButton(QStringLiteral("Yes"), QMessageBox::AcceptRole);
        box.addButton(QStringLiteral("No"), QMessageBox::AcceptRole);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    if (parent)
        box.move(messageBoxPosition(parent->pos(), parent->size(), text));
    box.exec();
    return !yesNo || box.clickedButton() == yes;
}

} // namespace toolcommon
