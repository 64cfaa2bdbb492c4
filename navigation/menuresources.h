// The menu bar's compiled-in pictures (":/more", ":/sub", ":/add") live in
// this static library; a program registers them before the first use.
#pragma once

void initMenuResources();
