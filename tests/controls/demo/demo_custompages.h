// The demo panel "Custom pages": the chosen subgroup as the parameter editor
// shows it, an item row per ordinary item and, for an item of a custom kind,
// its custom-setting page made by the pages' creation function with the
// demo's host as the editor. A "Complete" button does what the editor's
// COMPLETE does when the subgroup holds a data-editing or OCR page.
#pragma once

#include "demo_panels.h"

QWidget *buildCustomPagesPanel(const DemoContext &context, QWidget *parent);
