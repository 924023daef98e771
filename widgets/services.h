#pragma once
// The process-wide services, created once by start-up (the composition root) and handed to every
// window; nothing here is reached through a global.
class QMdiArea;
class QPrinter;

namespace dorv {

class LocaleTexts;
class IniFile;
class MessageAnswerer;
class ErrorManager;
class FileAccess;
struct PayerDetails;
class LongDateMask;
class HelpViewer;
class NavigationBar;
class FilterIndex;
class FormHistories;
class BusyIndicator;
class PreviewSpare;

struct Services {
    LocaleTexts* locale = nullptr;
    IniFile* ini = nullptr;
    MessageAnswerer* answerer = nullptr;
    ErrorManager* errors = nullptr;
    FileAccess* files = nullptr;
    PayerDetails* payer = nullptr;
    const LongDateMask* longDate = nullptr;
    HelpViewer* help = nullptr;
    NavigationBar* navigation = nullptr;
    // The index of saved filters, read at start and written back at the end.
    FilterIndex* filters = nullptr;
    QMdiArea* mdi = nullptr;
    // The busy pointer that every wait of the program counts on; null shows nothing.
    BusyIndicator* busy = nullptr;
    // The printer chosen in the frame's printer set-up, kept for the run; null until the user chose
    // one (then the print run uses the default printer).
    QPrinter* printer = nullptr;
    // A print preview built while the program is idle, for the next print run; null builds one then.
    PreviewSpare* previewSpare = nullptr;

    // The history copy of each form procedure, by its name, for the whole run.
    FormHistories* histories = nullptr;
};

} // namespace dorv
