#pragma once
// STRING(n): n bytes of Windows-1251, left-aligned, blank-padded, no terminator.
#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace dorv {

template <std::size_t N>
class FixedString {
public:
    static constexpr std::size_t width = N;

    FixedString() { clear(); }
    FixedString(std::string_view cp1251) { assign(cp1251); }

    void clear() { bytes_.fill(' '); }
    // A longer value is cut at N bytes.
    void assign(std::string_view cp1251) {
        std::size_t n = std::min(N, cp1251.size());
        std::copy_n(cp1251.data(), n, bytes_.data());
        std::fill(bytes_.begin() + static_cast<std::ptrdiff_t>(n), bytes_.end(), ' ');
    }
    FixedString& operator=(std::string_view cp1251) {
        assign(cp1251);
        return *this;
    }

    // All N bytes, padding included.
    std::string_view raw() const { return {bytes_.data(), N}; }
    // The value without its meaningless trailing blanks.
    std::string_view text() const {
        std::size_t n = N;
        while (n > 0 && bytes_[n - 1] == ' ') --n;
        return {bytes_.data(), n};
    }
    std::string str() const { return std::string(text()); }
    bool empty() const { return text().empty(); }

    bool operator==(const FixedString&) const = default;
    // Trailing blanks on either side carry no meaning.
    bool operator==(std::string_view other) const {
        while (!other.empty() && other.back() == ' ') other.remove_suffix(1);
        return text() == other;
    }

private:
    std::array<char, N> bytes_;
};

} // namespace dorv
