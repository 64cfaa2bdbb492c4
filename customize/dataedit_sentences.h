// The English sentence templates that explain data-editing rules. They are
// the source texts of the translations (context "Common"): every use
// translates a template first and fills its placeholders afterwards.
//
// The group sentences tell what one appended group does; the New layout's
// builders write them and the rule translator rebuilds them from stored
// rules. The operation sentences tell what one operation does; the command
// view uses them for the basic layout, the translator for what it cannot
// recognise (with the arguments in quotes).
#pragma once

namespace dataedit {
namespace sentence {

// --- Groups ---------------------------------------------------------------------
constexpr char kInsertAtPosition[] = "Insert \"%2\" at position %1";
constexpr char kInsertSameAtPosition[] = "Insert %2 identical \"%3\" at position %1";
constexpr char kInsertBefore[] = "Insert \"%2\" before \"%1\"";
constexpr char kInsertAfter[] = "Insert \"%2\" after \"%1\"";
constexpr char kInsertSameBefore[] = "Insert %2 identical \"%3\" before \"%1\"";
constexpr char kInsertSameAfter[] = "Insert %2 identical \"%3\" after \"%1\"";
constexpr char kInsertAtEnd[] = "Insert \"%1\" at the end";
constexpr char kInsertSameAtEnd[] = "Insert %1 identical \"%2\" at the end";

constexpr char kDeleteBeforePosition[] = "Delete %2 characters before position %1";
constexpr char kDeleteAfterPosition[] = "Delete %2 characters after position %1";
constexpr char kDeletePositionTo[] = "Delete the content between position %1 and \"%2\"";
constexpr char kDeleteFirstBefore[] = "Delete the first %2 characters before \"%1\"";
constexpr char kDeleteLastBefore[] = "Delete the last %2 characters before \"%1\"";
constexpr char kDeleteFirstAfter[] = "Delete the first %2 characters of the position after \"%1\"";
constexpr char kDeleteLastAfter[] = "Delete the last %2 characters of the position after \"%1\"";
constexpr char kDeleteBeforeTo[] = "Delete the content from the position before \"%1\" to \"%2\"";
constexpr char kDeleteBetween[] = "Delete the content between \"%1\" and \"%2\"";
constexpr char kDeleteFromEnd[] = "Delete the first %1 characters from the end";

constexpr char kReplace[] = "Replace \"%1\" with \"%2\"";

constexpr char kOutputAfterPosition[] = "Output %2 bytes after position %1";
constexpr char kOutputBefore[] = "Output the last %2 bytes of the position before \"%1\"";
constexpr char kOutputAfter[] = "Output the last %2 bytes of the position after \"%1\"";
constexpr char kOutputPositionTo[] = "Output the content between position %1 and \"%2\"";
constexpr char kOutputBeforeTo[] = "Output the content between the position before \"%1\" and \"%2\"";
constexpr char kOutputBetween[] = "Output the content between \"%1\" and \"%2\"";
constexpr char kOutputStartsWith[] = "Only output barcode data that starts with \"%1\"";
constexpr char kOutputNotStartsWith[] = "Do not output barcode data starting with \"%1\"";
// The prefix list: the first text, then each prefix in double quotes, then
// the second text.
constexpr char kOutputPrefixes[] = "Only output %1 with the following prefixes:";
constexpr char kOutputPrefixesEnd[] = "barcode data";

// --- Rule head (command view) ----------------------------------------------------
constexpr char kHeadFormat[] = "Set the output format of Format ID %1 to:";
constexpr char kHeadCodeId[] = "Use the Code ID of %1;";
constexpr char kHeadLength[] = "Barcode character %1 digits;";
// The name of a Code ID that no list entry carries.
constexpr char kUnknownName[] = "Unknow";

} // namespace sentence
} // namespace dataedit
