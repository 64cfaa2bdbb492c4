// The look the configuration controls share: the font family, the colours
// of an item's states, the style sheets of the row's editors, and the
// registration of the controls' compiled-in icons (":/dropdown", ":/moveUp",
// ":/moveDown", ":/delete").
#pragma once

#include <QString>

namespace controlstyle {

// Family of every control's texts; fontconfig substitutes it where absent.
constexpr char kFontFamily[] = "Microsoft YaHei";

// Colours.
constexpr char kChangedColour[] = "#29D970"; // an item that holds a change
constexpr char kRestingColour[] = "#F6F6FA"; // buttons and combo boxes at rest
constexpr char kActionColour[] = "#EF8200";  // switch on, action-button borders
constexpr char kTitleColour[] = "#012B49";   // dark titles and list selections
constexpr char kHintColour[] = "#5A5B5E";    // hint texts

// Line edits of EDIT_NUM and EDIT_CHAR rows.
constexpr char kLineEditBase[] = "QLineEdit { border: 1px solid gray; border-radius: 10px;}";
constexpr char kLineEditChanged[] =
    "QLineEdit { background-color: #29D970;border: 1px solid gray; border-radius: 10px;}";
// Shown while the text cannot be stored; never kept as the valid style.
constexpr char kLineEditInvalid[] = "QLineEdit {    border: 1px solid red;    border-radius: 10px; }";

// Combo boxes of SELT rows.
constexpr char kComboBase[] =
    "QComboBox { background-color : #F6F6FA; border: none; width: 100px;border-radius: 10px; "
    "padding-right: 5px; padding-left: 10px}QComboBox QAbstractItemView {background-color: #F6F6FA; "
    "selection-background-color: #012B49; selection-color: black; selection-color: white;}";
constexpr char kComboChanged[] =
    "QComboBox { background-color : #29D970; border: none; width: 100px;border-radius: 10px; "
    "padding-right: 5px; padding-left: 10px}QComboBox QAbstractItemView {background-color: #F6F6FA; "
    "selection-background-color: #012B49; selection-color: black; selection-color: white;}";
// The drop-down part as a combo box gets it when built (25 pixels).
constexpr char kComboDropDownInitial[] =
    "QComboBox::drop-down { image: url(:/dropdown); width: 25px; height: 25px; border:none; }";
// The drop-down part sized to the combo box: `size` pixels square.
QString comboDropDown(int size);

// The picker button of SELT_TWO_CHAR and SELT_ONE_CHAR rows.
constexpr char kPickerButtonInitial[] = "QPushButton { background-color : #F6F6FA; border: none; "
                                        "border-radius: 10px; outline: none;}";
constexpr char kPickerButtonBase[] = "QPushButton { background-color : #F6F6FA; border: none; border-radius: 10px; }";
constexpr char kPickerButtonChanged[] =
    "QPushButton { background-color : #29D970; border: none; border-radius: 10px; }";

// Makes the compiled-in icons of the controls available. The library is
// static, so its resources are registered at run time; every control that
// uses an icon calls this, and only the first call does the work.
void initResources();

} // namespace controlstyle
