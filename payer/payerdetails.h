#pragma once
// The payer's details in the settings file's section "Preserved", one key per field.
#include <string>
#include <string_view>

#include "data/records.h"

namespace dorv {

class IniFile;

inline constexpr std::string_view kPayerSection = "Preserved";

// Every field is assigned, cut to its width; a missing file, section or key gives blanks.
void loadPayerDetails(const IniFile& ini, PayerDetails& payer);
// Writes the six keys in order, trailing blanks removed. False when the file could not be written.
bool storePayerDetails(IniFile& ini, const PayerDetails& payer);

// A settings value is one line, but the name and the bank may hold line breaks: a line feed is
// kept as \n, a carriage return as \r, a tab as \t and a backslash as \\. Any other backslash
// reads as itself, so a hand-edited value such as C:\dir survives.
std::string escapeLineBreaks(std::string_view text);
std::string unescapeLineBreaks(std::string_view value);

} // namespace dorv
