/*
 * Turns the version macros and the compiler's own stamps into return values.
 */
#include "core/version.h"

ProgramVersion yvSVC_programVersion()
{
    return {TOLVANE_VERSION_MAJOR, TOLVANE_VERSION_MINOR, TOLVANE_VERSION_PATCH};
}

QString yvSVC_programVersionText()
{
    const ProgramVersion v = yvSVC_programVersion();
    return QStringLiteral("%1.%2.%3").arg(v.major).arg(v.minor).arg(v.patch);
}

const char *yvSVC_buildDate()
{
    // Fixed when this source is compiled, not when the program is linked.
    return __DATE__;
}

const char *yvSVC_buildTime()
{
    return __TIME__;
}
