// Where Coroway finds its manual and zint. Coroway lives in the "program"
// folder of Tolvane's application folder.
#pragma once

#include <QString>

namespace coroway {

// The manual: the application folder followed by "//json/Coroway.json".
QString manualPath();

// The zint program: "<application folder>/../bin/zint", the link that the
// build and the install make in Tolvane's folder.
QString zintProgramPath();

} // namespace coroway
