/*
 * Converts a constant grid of Latin-1 texts into Qt string lists during static initialization and
 * hands the result out by const reference, so readers share one copy. The grid consists of
 * compile-time constants and needs no setup of its own, which is why the conversion can run that
 * early. Cells are found by position alone: code 28 under keyboard table 2 is row 27, column 3,
 * because the ASCII name takes column 0.
 */
#include "customize/control_char_table.h"

namespace {

// Code, then the ASCII name and the key under tables 0 to 4. Code 28 under
// table 2 is "Ctrl+" and one backslash.
const char *const kCells[controlchars::kRowCount][controlchars::kColumnCount] = {
    /*  1 */ {"SOH", "NULL",       "Home",        "Ctrl+A",     "Alt+001", "Numpad Enter"},
    /*  2 */ {"STX", "Ctrl+B",     "End",         "Ctrl+B",     "Alt+002", "Cap Lock"},
    /*  3 */ {"ETX", "Ctrl+C",     "Up Arrow",    "Ctrl+C",     "Alt+003", "Right Arrow"},
    /*  4 */ {"EOT", "Customize",  "Down Arrow",  "Ctrl+D",     "Alt+004", "Up Arrow"},
    /*  5 */ {"ENQ", "Customize",  "Left Arrow",  "Ctrl+E",     "Alt+005", "NULL"},
    /*  6 */ {"ACK", "Customize",  "Right Arrow", "Ctrl+F",     "Alt+006", "NULL"},
    /*  7 */ {"BEL", "Customize",  "Shift+Tab",   "Ctrl+G",     "Alt+007", "Enter"},
    /*  8 */ {"BS",  "Back Space", "Back Space",  "Back Space", "Alt+008", "Left Arrow"},
    /*  9 */ {"HT",  "Tab",        "Tab",         "Tab",        "Alt+009", "Tab"},
    /* 10 */ {"LF",  "Enter",      "Enter",       "Ctrl+P",     "Alt+010", "Down Arrow"},
    /* 11 */ {"VT",  "NULL",       "NULL",        "Ctrl+Q",     "Alt+011", "Tab"},
    /* 12 */ {"FF",  "NULL",       "NULL",        "Ctrl+R",     "Alt+012", "delete"},
    /* 13 */ {"CR",  "Enter",      "Enter",       "Enter",      "Alt+013", "Enter"},
    /* 14 */ {"S0",  "F1",         "Page Up",     "Ctrl+N",     "Alt+014", "Insert"},
    /* 15 */ {"S1",  "F2",         "Page Down",   "Ctrl+O",     "Alt+015", "Esc"},
    /* 16 */ {"DLE", "F3",         "F11",         "Ctrl+P",     "Alt+016", "F11"},
    /* 17 */ {"DC1", "F4",         "NULL",        "Ctrl+Q",     "Alt+017", "Home"},
    /* 18 */ {"DC2", "F5",         "NULL",        "Ctrl+R",     "Alt+018", "Print Screen"},
    /* 19 */ {"DC3", "F6",         "NULL",        "Ctrl+S",     "Alt+019", "Back Space"},
    /* 20 */ {"DC4", "F7",         "NULL",        "Ctrl+T",     "Alt+020", "Shift tab"},
    /* 21 */ {"NAK", "F8",         "F12",         "Ctrl+U",     "Alt+021", "F12"},
    /* 22 */ {"SYN", "F9",         "F1",          "Ctrl+V",     "Alt+022", "F1"},
    /* 23 */ {"TB",  "F10",        "F2",          "Ctrl+W",     "Alt+023", "F2"},
    /* 24 */ {"CAN", "F11",        "F3",          "Ctrl+X",     "Alt+024", "F3"},
    /* 25 */ {"EM",  "F12",        "F4",          "Ctrl+Y",     "Alt+025", "F4"},
    /* 26 */ {"SUB", "NULL",       "F5",          "Ctrl+Z",     "Alt+026", "F5"},
    /* 27 */ {"Esc", "Esc",        "F6",          "Ctrl+[",     "Alt+027", "F6"},
    /* 28 */ {"FS",  "ALT+028",    "F7",          "Ctrl+\\",    "Alt+028", "F7"},
    /* 29 */ {"GS",  "ALT+029",    "F8",          "Ctrl+]",     "Alt+029", "F8"},
    /* 30 */ {"RS",  "NULL",       "F9",          "Ctrl+^",     "Alt+030", "F9"},
    /* 31 */ {"US",  "NULL",       "F10",         "Ctrl+_",     "Alt+031", "F10"},
};

// The order of kCells is carried over unchanged, so moving a line there moves the code it
// describes. The array bounds reject a surplus row or cell at compile time, but a forgotten one
// compiles and leaves null pointers, which fromLatin1 turns into empty texts.
QVector<QStringList> buildTable()
{
    QVector<QStringList> rows;
    rows.reserve(controlchars::kRowCount);
    for (const auto &cells : kCells) {
        QStringList row;
        // A cell reading "NULL" is ordinary text here, not a null pointer, and is copied like the
        // others.
        for (const char *cell : cells)
            row << QString::fromLatin1(cell);
        rows << row;
    }
    return rows;
}

// Built when the program starts, released when it ends.
const QVector<QStringList> s_controlCharTable = buildTable();

} // namespace

namespace controlchars {

// Static objects in other sources must not call this from their constructors, since the order of
// initialization between sources is not fixed and the rows may not exist yet.
const QVector<QStringList> &table()
{
    return s_controlCharTable;
}

} // namespace controlchars
