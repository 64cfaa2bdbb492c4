#include "pages/page_resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initPagesResources()
{
    Q_INIT_RESOURCE(pages);
}

namespace pageresources {

void init()
{
    static const bool done = (initPagesResources(), true);
    Q_UNUSED(done);
}

} // namespace pageresources
