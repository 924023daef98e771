/*
 * Turns a picture into a width from 1 to 255 and applies it to text. parse() is the only way to
 * get an object, so format() and entry() can rely on that range.
 */
#pragma once
// Text pictures "@sN": N characters, shown blank-padded, typed text cut at N.
#include <optional>
#include <string>
#include <string_view>

namespace dorv {

class TextPicture {
public:
    static constexpr int kMaxWidth = 255;

    static std::optional<TextPicture> parse(std::string_view picture) {
        if (picture.size() < 3 || picture[0] != '@' || (picture[1] != 's' && picture[1] != 'S')) return std::nullopt;
        int n = 0;
        for (char c : picture.substr(2)) {
            if (c < '0' || c > '9') return std::nullopt;
            n = n * 10 + (c - '0');
            // Tested after each digit, so a long row of digits is refused before the int can
            // overflow: n is at most 255 when the next digit comes, giving at most 2559.
            if (n > kMaxWidth) return std::nullopt;
        }
        // "@s0" and "@s000" pass the loop and are refused here.
        if (n < 1) return std::nullopt;
        return TextPicture(n);
    }

    int width() const { return width_; }
    std::string format(std::string_view value) const {
        std::string out(value.substr(0, static_cast<std::size_t>(width_)));
        out.resize(static_cast<std::size_t>(width_), ' ');
        return out;
    }
    // Cuts but does not pad: at width 5, "ab" stays "ab", where format() gives it three trailing
    // blanks.
    std::string entry(std::string_view typed) const { return std::string(typed.substr(0, static_cast<std::size_t>(width_))); }

private:
    explicit TextPicture(int width) : width_(width) {}
    int width_;
};

} // namespace dorv
