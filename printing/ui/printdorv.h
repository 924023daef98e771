#pragma once
// The print run "PrintDorv": the order in the task's record buffer is read with its payee, laid out
// as a page behind the progress window, shown in the preview, and printed when the user asks there.
#include <functional>

#include "data/fileids.h"
#include "data/records.h"
#include "data/store/keyedview.h"
#include "printing/ui/printpreview.h"

namespace dorv {

struct Services;
class Task;
class PrintProgressWindow;

// What tests put in place of the parts that wait for a person.
struct PrintDorvOptions {
    // Stands in for the preview window.
    std::function<PreviewOutcome(const PreviewPages&)> preview;
    // Runs once the progress window has opened, before the first order is read.
    std::function<void(PrintProgressWindow&)> opened;
};

// Returns when the run and its windows have ended. The task's DOR buffer holds the order to print
// (number 0 from an empty list finds nothing).
void PrintDorv(Services& services, Task& task);
void PrintDorv(Services& services, Task& task, const PrintDorvOptions& options);

// The same run over every order a list shows: those that pass filter, in the order of key, one page each.
void PrintDorvList(Services& services, Task& task, KeyId key, FieldFilter<DorvenkiRecord> filter,
                   const PrintDorvOptions& options = {});

} // namespace dorv
