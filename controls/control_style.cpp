/*
 * Builds the drop-down style sheet text and registers the icon resource it draws from.
 */
#include "controls/control_style.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerControlsResource()
{
    Q_INIT_RESOURCE(controls);
}

namespace controlstyle {

QString comboDropDown(int size)
{
    // One arg() call fills both %1 markers.
    return QStringLiteral("QComboBox::drop-down {     image: url(:/dropdown);     width: %1px;     height: "
                          "%1px;     border: none; }")
        .arg(size);
}

void initResources()
{
    static std::once_flag once;
    // Concurrent callers wait here until the registration has finished.
    std::call_once(once, registerControlsResource);
}

} // namespace controlstyle
