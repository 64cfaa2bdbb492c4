#include "navigation/menuresources.h"

#include "controls/composite_resources.h"

#include <QPixmap>
#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must stand outside any namespace.
static void registerMenus()
{
    Q_INIT_RESOURCE(menus);
}

static void registerNavigation()
{
    Q_INIT_RESOURCE(navigation);
}

void initNavigationResources()
{
    static std::once_flag once;
    std::call_once(once, registerNavigation);
}

void initMenuResources()
{
    static std::once_flag once;
    std::call_once(once, registerMenus);
    // ":/add" and ":/sub" are the plus and minus of the controls library.
    initCompositeResources();
}

QIcon resourceIcon(const QString &path)
{
    return QIcon(QPixmap(path));
}
