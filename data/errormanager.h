#pragma once
// The single reporter of file errors: the message table, its placeholders and its three kinds.
// It shows nothing itself; it asks a MessageAnswerer.
#include <functional>
#include <string>
#include <string_view>

#include "app/localetexts.h"
#include "data/messagebox.h"

namespace dorv {

enum class MessageKind { Notice, Question, Fatal };

class ErrorManager {
public:
    // onFatal runs after the "Halt" box of a fatal message and must end the program; it does not return.
    ErrorManager(const LocaleTexts& locale, MessageAnswerer& answerer, std::function<void()> onFatal);

    // Shows message `id` of the table. fileName replaces %File; errorNumber (with driverCode/driverText
    // for number 90) gives %ErrorText; message replaces %Message; all Windows-1251.
    // Returns true for Yes of a question (or OK of a notice), false for No.
    bool show(int id, std::string_view fileName = {}, int errorNumber = 0, std::string_view message = {});
    // ... further members as the file access layer needs them.
};

} // namespace dorv
