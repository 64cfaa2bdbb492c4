// The data folder and the program's temporary folder.
#pragma once

#include <QString>

// The data folder without a trailing "/": the application folder when the
// program may write there, else the user's private temporary folder. Decided
// once per process; created again when it disappears.
QString yvSVC_basePath();

// The user's private temporary folder followed by "/Tolvane" (created when
// missing). Holds the usage database and decrypted firmware copies.
QString yvSVC_tempPath();

// Test support: forget the decided data folder.
void yvSVC_resetBasePath();
