#pragma once
// The end after a fatal message: the payer details typed since start are kept, then the process
// ends at once with exit code 0; nothing else of the shutdown runs (windows, positions, files).
namespace dorv {

class IniFile;
struct PayerDetails;

// ini may be null when the settings file is not open yet.
[[noreturn]] void endAfterFatal(IniFile* ini, const PayerDetails& payer);

} // namespace dorv
