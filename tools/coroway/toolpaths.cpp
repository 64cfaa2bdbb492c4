/*
 * Both paths are built anew on each call, without checking that the file exists.
 */
#include "tools/coroway/toolpaths.h"

#include "platform/folders.h"

namespace coroway {

QString manualPath()
{
    return platform::applicationFolder() + QStringLiteral("//json/Coroway.json");
}

QString zintProgramPath()
{
    return platform::applicationFolder() + QStringLiteral("/../bin/zint");
}

} // namespace coroway
