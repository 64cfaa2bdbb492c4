#include "pages/devicepage_resources.h"

#include "controls/control_style.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initDevicePageResources()
{
    Q_INIT_RESOURCE(devicepage);
}

namespace devicepageresources {

void init()
{
    static const bool done = (initDevicePageResources(), controlstyle::initResources(), true);
    Q_UNUSED(done);
}

} // namespace devicepageresources
