/*
 * Builds modal message boxes and cuts long lists down to text that fits one; the two functions
 * share no state.
 */
#include "pages/page_message.h"

#include "core/translations.h"

#include <QMessageBox>
#include <QPushButton>

namespace pagemessage {

bool showMessage(QWidget *parent, const QString &title, const QString &text, bool question)
{
    QMessageBox box(parent);
    box.setWindowTitle(title);
    box.setText(text);
    box.setIcon(QMessageBox::NoIcon);
    QPushButton *yes = nullptr;
    if (question) {
        yes = box.addButton(yvSVC_translate(QStringLiteral("Yes")), QMessageBox::YesRole);
        box.addButton(yvSVC_translate(QStringLiteral("No")), QMessageBox::NoRole);
    } else {
        box.addButton(yvSVC_translate(QStringLiteral("OK")), QMessageBox::YesRole);
    }
    box.exec();
    // Only a click on "Yes" answers a question with true; a box without a question returns true
    // however it was closed.
    return !question || box.clickedButton() == yes;
}

QString listedLines(const QStringList &lines, int most, int total)
{
    // With 15 lines and most 12, twelve are kept and "(+3)" follows; a total of 40 gives "(+28)".
    const int more = (total < 0 ? lines.size() : total) - most;
    if (more <= 0)
        return lines.join(QLatin1Char('\n'));
    return (lines.mid(0, most) << QStringLiteral("(+%1)").arg(more)).join(QLatin1Char('\n'));
}

} // namespace pagemessage
