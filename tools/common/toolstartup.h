// The start-up steps the tool programs share: high-DPI settings, reading
// Tolvane's config.ini without ever writing it, the log, the application
// font and the window's first place on the screen.
#pragma once

#include "core/runconfig.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace toolcommon {

// The area a tool window is centred in when there is no primary screen:
// 820 x 580 pixels at the origin.
QRect fallbackToolScreenArea();

// High-DPI scaling and pixmaps with the pass-through rounding policy; called
// before the application object is created.
void setToolHighDpiAttributes();

// The config.ini the tools read: Tolvane's. A tool lives in Tolvane's
// "program" folder; while that folder is the data folder (it is writable)
// Tolvane's file is "<data folder>/../config/config.ini". Otherwise the data
// folder is the user's private folder, which Tolvane uses as its data folder
// too, and the file is "<data folder>/config/config.ini".
QString toolConfigPath();

// Reads the run configuration from toolConfigPath(). Read: a language of 0
// becomes the system language in this copy. Not read: Chinese (1) and log
// level 2. Nothing is written either way. True when the file was read.
bool readToolRunConfig(RunConfig &config);

// Starts the log in the data folder's "logs/<name>" folder at the level.
void startToolLogger(const QString &name, int level);

// "Microsoft YaHei" (fontconfig substitutes), antialiased, full hinting,
// its point size multiplied by the device pixel ratio.
void setToolApplicationFont();

// The primary screen's available area, or fallbackToolScreenArea().
QRect toolScreenArea();

// The top-left corner that puts the centre of a window of this size on the
// centre of the area (inclusive right and bottom, halves truncated).
QPoint centredTopLeft(const QRect &area, const QSize &windowSize);

} // namespace toolcommon
