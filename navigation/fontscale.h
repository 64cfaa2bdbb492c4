// Widgets keep their design point size in a "fontSize" property; the zoom
// scales it.
#pragma once

class QWidget;

// A widget whose "fontSize" property is above 0 gets a copy of its font with
// the point size int(fontSize x zoom) (at least 1). Others are left alone.
void applyZoomedFont(QWidget *widget, float zoom);
