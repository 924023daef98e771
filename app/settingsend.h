#pragma once
// The settings file written at the program's end: the payer details and the index of saved filters.
// When it cannot be written (a read-only folder or file), the user is told what would be lost and
// may put it right and try again.
namespace dorv {

class IniFile;
class FilterIndex;
class MessageAnswerer;
struct PayerDetails;

// True once everything is written; false when the user gave up after a failed write.
bool writeSettingsAtEnd(IniFile& ini, const PayerDetails& payer, const FilterIndex& filters,
                        MessageAnswerer& answerer);

} // namespace dorv
