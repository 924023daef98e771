#pragma once
// One entry point for the value pictures, so that a list column, a form field or a printed field
// can be bound to any value alike: "@sN" text, "@n..."/"@N..." numbers, "@D18[B]" long dates.
// Values travel as Windows-1251 text: texts as they are, numbers as decimal digits, dates as the
// StandardDate number.
#include <optional>
#include <string>
#include <string_view>

#include "base/dates.h"
#include "data/numberpicture.h"
#include "data/textpicture.h"

namespace dorv {

class LongDateMask;

class Picture {
public:
    enum class Kind { Text, Number, Date };

    // nullopt for a code this program does not use, and for a date picture without a mask.
    static std::optional<Picture> parse(std::string_view code, const LongDateMask* longDate = nullptr);

    Kind kind() const { return kind_; }
    const std::string& code() const { return code_; }
    // Characters the shown value takes at most.
    int width() const;
    // "B": an empty value shows as blanks.
    bool blankWhenEmpty() const { return blank_; }

    std::string display(std::string_view value) const;
    // The value that the typed text stands for; nullopt when it is rejected and the field keeps
    // its value.
    std::optional<std::string> parseEntry(std::string_view typed, const Ymd& today) const;
    std::optional<std::string> parseEntry(std::string_view typed) const;

    // The same for a date picture, without going through text.
    std::string displayDate(StandardDate date) const;
    std::optional<StandardDate> parseDate(std::string_view typed, const Ymd& today) const;

private:
    Picture() = default;
    Kind kind_ = Kind::Text;
    std::string code_;
    bool blank_ = false;
    std::optional<TextPicture> text_;
    std::optional<NumberPicture> number_;
    const LongDateMask* longDate_ = nullptr;
};

} // namespace dorv
