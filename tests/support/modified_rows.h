// The rows of a page that show a change.
#pragma once

#include <QVector>

namespace testsupport {

// The indexes of the rows (item rows with isItemModified()) whose items are
// marked changed, in row order.
template <typename Rows>
QVector<int> modifiedRows(const Rows &rows)
{
    QVector<int> out;
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i)->isItemModified())
            out << i;
    return out;
}

} // namespace testsupport
