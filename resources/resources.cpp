/*
 * Registers the compiled-in files with Qt's resource system.
 */
#include "resources/resources.h"

#include <QtGlobal>

void tolvane_initResources()
{
    // This macro must stay outside any namespace, or linking fails.
    Q_INIT_RESOURCE(resources);
}
