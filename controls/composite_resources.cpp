#include "controls/composite_resources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must stand outside any namespace.
static void registerCompositeResources()
{
    Q_INIT_RESOURCE(composites);
}

void initCompositeResources()
{
    static std::once_flag once;
    std::call_once(once, registerCompositeResources);
}
