#pragma once
// Answers message boxes from a script and records every box asked, so no test blocks on a dialog.
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "base/messagerequest.h"

namespace dorv::test {

class ScriptedAnswerer : public MessageAnswerer {
public:
    // Answers used in order; when the script runs out, each box gets its default button.
    void script(std::vector<ButtonRole> answers) { answers_.assign(answers.begin(), answers.end()); }

    ButtonRole ask(const MessageBoxRequest& box) override {
        asked.push_back(box);
        if (whileShown) whileShown();
        if (answers_.empty()) return box.defaultButton;
        ButtonRole a = answers_.front();
        answers_.pop_front();
        return a;
    }

    // Titles of the boxes asked since the last call, in UTF-8 for readable failures.
    std::vector<std::string> takeTitles() {
        std::vector<std::string> titles;
        for (auto& box : asked) titles.push_back(toUtf8(box.title));
        asked.clear();
        return titles;
    }

    std::vector<MessageBoxRequest> asked;
    // Runs as each box is shown (a window test makes it take the focus, as a real box does).
    std::function<void()> whileShown;

private:
    std::deque<ButtonRole> answers_;
};

} // namespace dorv::test
