/*
 * Parses the text into a set of flags, one per page, and reads the flags back in order; that is
 * what sorts the result and merges overlaps. Each item between commas goes through pageNumber, and
 * a bad one is skipped without spoiling the rest.
 */
#include "printing/pagelist.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace dorv {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// A whole positive number of digits only; nullopt for anything else (or one too large to be a page).
std::optional<int> pageNumber(std::string_view s) {
    s = trimmed(s);
    // Nine digits at most keep n within int: 999999999 fits, ten digits may not.
    if (s.empty() || s.size() > 9) return std::nullopt;
    int n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n <= 0) return std::nullopt;
    return n;
}

} // namespace

std::vector<int> selectedPages(std::string_view text, int pageCount) {
    std::vector<bool> chosen(static_cast<std::size_t>(std::max(pageCount, 0)) + 1, false);
    while (true) {
        std::size_t comma = text.find(',');
        std::string_view item = text.substr(0, comma);
        std::size_t dash = item.find('-');
        // This empty range stays when the item is no number or a reversed pair, and the loop below
        // then marks nothing.
        int from = 0, to = -1;
        if (dash == std::string_view::npos) {
            if (auto n = pageNumber(item)) from = to = *n;
        } else {
            auto a = pageNumber(item.substr(0, dash));
            // The split is at the first dash, so "1-2-3" fails here: "2-3" is no number.
            auto b = pageNumber(item.substr(dash + 1));
            if (a && b && *b >= *a) from = *a, to = *b;
        }
        for (int p = from; p <= to && p <= pageCount; ++p)
            if (p >= 1) chosen[static_cast<std::size_t>(p)] = true;
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    std::vector<int> pages;
    for (int p = 1; p <= pageCount; ++p)
        if (chosen[static_cast<std::size_t>(p)]) pages.push_back(p);
    return pages;
}

} // namespace dorv
