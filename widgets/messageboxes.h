#pragma once
// Message boxes of the program: the Russian button captions of the locale texts (with their Alt
// letters), the icon and the default button of the request; Escape or closing the box gives Cancel
// when the box has one.
#include <memory>
#include <string>

#include "base/messagerequest.h"

class QMessageBox;
class QWidget;

namespace dorv {

class QtMessageAnswerer : public MessageAnswerer {
public:
    explicit QtMessageAnswerer(const LocaleTexts& locale);

    // Parented to the active window; blocks until a button is chosen.
    ButtonRole ask(const MessageBoxRequest& box) override;

    // The box ask() shows, not yet shown; each button carries its ButtonRole in property "role".
    std::unique_ptr<QMessageBox> build(const MessageBoxRequest& box, QWidget* parent) const;

private:
    const LocaleTexts& locale_;
};

// A notice with one OK button: title and text Windows-1251, the procedure whose code raises it.
void tell(MessageAnswerer& answerer, std::string title, std::string text, BoxIcon icon, std::string procedure);

} // namespace dorv
