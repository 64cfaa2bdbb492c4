// The program's version and build stamp: the start log line and the About
// popup show the same numbers.
#pragma once

#include <QString>

struct ProgramVersion
{
    int major;
    int minor;
    int patch;
};

// The project version of the build (1.0.4).
ProgramVersion yvSVC_programVersion();
// The version as "major.minor.patch".
QString yvSVC_programVersionText();
// The compiler's build date ("Oct 29 2026", day padded with a space) and time.
const char *yvSVC_buildDate();
const char *yvSVC_buildTime();
