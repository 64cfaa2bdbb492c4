// The compiled-in icons of the navigation groups, the changed-parameter
// tables and the terminal (":/set", ":/change", ":/Terminal"). The library is
// static, so they are registered at run time; every control that shows one
// calls this, and only the first call does the work.
#pragma once

void initCompositeResources();
