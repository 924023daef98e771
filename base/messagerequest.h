#pragma once
// What the core asks of a message box. The core never shows one itself: the program answers these
// requests with real message boxes, tests with scripted answers.
#include <string>
#include <vector>

#include "base/localetexts.h"

namespace dorv {

enum class BoxIcon { None, Exclamation, Question, Information };

struct MessageBoxRequest {
    std::string title; // Windows-1251
    std::string text;  // Windows-1251
    BoxIcon icon = BoxIcon::Exclamation;
    std::vector<ButtonRole> buttons{ButtonRole::Ok};
    ButtonRole defaultButton = ButtonRole::Ok;
    std::string procedure; // Windows-1251: the procedure whose code raised the box; empty when none
};

class MessageAnswerer {
public:
    virtual ~MessageAnswerer() = default;
    // Shows the box and returns the button chosen. Closing the box without a choice gives the
    // box's Cancel when it has one, else its only (or default) button.
    virtual ButtonRole ask(const MessageBoxRequest& box) = 0;
};

} // namespace dorv
