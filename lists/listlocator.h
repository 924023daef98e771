#pragma once
// How a sort order's locator text becomes a key value, by the locator's kind and picture.
#include <optional>
#include <string>

#include "data/picture.h"
#include "lists/listdescription.h"

namespace dorv {

template <typename Record>
class Locator {
public:
    enum class Read { Positions, Nothing, Rejected };

    // longDate is needed by date pictures only.
    Locator(LocatorKind kind, const char* picture, int field, const LongDateMask* longDate)
        : kind_(kind), field_(field) {
        if (kind == LocatorKind::Number || kind == LocatorKind::Date) picture_ = Picture::parse(picture, longDate);
    }

    // The key value the text stands for: Nothing for an empty text (a zero number, a blank date),
    // Rejected when the picture refuses the text; key is set only for Positions.
    Read read(const std::string& text, Record& key) const {
        switch (kind_) {
        case LocatorKind::None: return Read::Nothing;
        case LocatorKind::Text:
            if (text.find_first_not_of(' ') == std::string::npos) return Read::Nothing;
            key.setFieldText(field_, text);
            return Read::Positions;
        case LocatorKind::Number:
        case LocatorKind::Date: {
            if (!picture_) return Read::Rejected;
            auto v = picture_->parseEntry(text);
            if (!v) return Read::Rejected;
            if (*v == "0") return Read::Nothing;
            key.setFieldText(field_, *v);
            return Read::Positions;
        }
        }
        return Read::Nothing;
    }

    // A key typed while the list has the focus: every text positions (an empty one, or any text on
    // an order without a shown locator, at the first record); false when the picture refuses it.
    bool readTyped(const std::string& text, Record& key) const {
        if (kind_ == LocatorKind::None) return true;
        return read(text, key) != Read::Rejected;
    }

    // Whether a text the picture refuses may still become one it reads as more is typed: a date on
    // its way, "15.0" before "15.02.2001" or "15.2.200" before its year's last digit.
    bool mayGrow(const std::string& text) const {
        Record key;
        for (char digit = '0'; digit <= '9'; ++digit)
            if (read(text + digit, key) != Read::Rejected) return true;
        return false;
    }

    // The text the entry shows once the list stands at key: a date in its picture, whatever form
    // it was typed in; other kinds as typed.
    std::string shown(const std::string& typed, const Record& key) const {
        if (kind_ != LocatorKind::Date || !picture_) return typed;
        std::string text = picture_->display(key.fieldText(field_));
        text.erase(0, text.find_first_not_of(' '));
        return text;
    }

    LocatorKind kind() const { return kind_; }

private:
    LocatorKind kind_;
    int field_;
    std::optional<Picture> picture_;
};

} // namespace dorv
