// The menu bar's compiled-in pictures: ":/more" lives in this static
// library, ":/sub" and ":/add" in the controls library; a program registers
// them before the first use.
#pragma once

void initMenuResources();
