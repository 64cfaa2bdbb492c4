// The compiled-in resources (":/product4" ...). Resources of a static library
// are only linked when something refers to them: call this once at start.
#pragma once

void tolvane_initResources();
