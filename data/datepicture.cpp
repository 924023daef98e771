/*
 * Shows dates by a long date pattern and reads typed text back. The LongDateMask constructor cuts
 * the pattern into tokens and keeps at most one part each for day, month and year, with its width
 * and the text after it; format and parse both work from these parts. parse tries the mask's own
 * order, then two orders with month names, and last bare digit groups in order_. A reading counts
 * only if validDate finds a real date in it, otherwise the next one is tried.
 */
#include "data/datepicture.h"

#include <algorithm>
#include <cstdint>

#include "base/collation.h"
#include "base/localetexts.h"

namespace dorv {
namespace {

// One piece of the pattern: a run of one pattern letter, or literal text (quoted or not).
struct Token {
    char letter = 0; // 'd', 'M', 'y'; 0 for text
    int count = 0;
    std::string text;
};

bool isPatternLetter(char c) { return c == 'd' || c == 'M' || c == 'y'; }
// One or two d's are the day number, three or more the weekday name.
bool isWeekday(const Token& t) { return t.letter == 'd' && t.count >= 3; }

// "d MMMM yyyy" becomes five tokens: d once, a blank, M four times, a blank, y four times.
std::vector<Token> tokenize(std::string_view p) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < p.size()) {
        Token t;
        if (p[i] == '\'') {
            ++i;
            // A quote that is never closed takes the rest of the pattern as text.
            while (i < p.size()) {
                if (p[i] == '\'') {
                    if (i + 1 < p.size() && p[i + 1] == '\'') { // '' stands for one quote
                        t.text += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                t.text += p[i++];
            }
        } else if (isPatternLetter(p[i])) {
            t.letter = p[i];
            while (i < p.size() && p[i] == t.letter) {
                ++t.count;
                ++i;
            }
        } else {
            while (i < p.size() && p[i] != '\'' && !isPatternLetter(p[i])) t.text += p[i++];
        }
        tokens.push_back(std::move(t));
    }
    return tokens;
}

// The first run of a letter that can be a date part (a weekday is never shown).
const Token* firstRun(const std::vector<Token>& tokens, char letter, std::size_t* index) {
    // The pointer returned leads into tokens and holds only while that vector is unchanged.
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.letter == letter && !isWeekday(t)) {
            *index = i;
            return &t;
        }
    }
    return nullptr;
}

// The letter that comes first, after leading quoted text and weekday; 0 when there is none.
char leadingLetter(const std::vector<Token>& tokens) {
    // "dddd, MMMM d, yyyy" gives M here, because the weekday is passed over.
    for (const Token& t : tokens)
        if (t.letter != 0 && !isWeekday(t)) return t.letter;
    return 0;
}

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isAlnum(unsigned char c) { return isDigit(c) || isLetter1251(c); }

void skipBlanks(std::string_view s, std::size_t& pos) {
    while (pos < s.size() && s[pos] == ' ') ++pos;
}

// pos is a copy, so asking does not move the caller's position.
bool restIsBlank(std::string_view s, std::size_t pos) {
    skipBlanks(s, pos);
    return pos == s.size();
}

void skipSeparators(std::string_view s, std::size_t& pos) {
    while (pos < s.size() && !isAlnum(static_cast<unsigned char>(s[pos]))) ++pos;
}

// pos must not lie beyond the end of s, or the unsigned subtraction wraps round.
bool startsWithNoCase(std::string_view s, std::size_t pos, std::string_view prefix) {
    if (s.size() - pos < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (toUpper1251(static_cast<unsigned char>(s[pos + i])) != toUpper1251(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// A literal position: any run of non-letters and non-digits; a literal that holds letters of its
// own (" de ", "г.") may also be typed as shown.
void skipLiteral(std::string_view s, std::size_t& pos, std::string_view literal) {
    skipSeparators(s, pos);
    // Trims the literal to its core from first to last letter or digit: " de " leaves "de", while
    // "." leaves nothing, so that separators alone are skipped.
    std::size_t b = 0, e = literal.size();
    while (b < e && !isAlnum(static_cast<unsigned char>(literal[b]))) ++b;
    while (e > b && !isAlnum(static_cast<unsigned char>(literal[e - 1]))) --e;
    // The core is optional: when it was not typed, pos stays at the next part.
    if (b < e && startsWithNoCase(s, pos, literal.substr(b, e - b))) {
        pos += e - b;
        skipSeparators(s, pos);
    }
}

// Up to maxDigits digits; -1 when there is none. count gets how many were taken.
int readDigits(std::string_view s, std::size_t& pos, int maxDigits, int* count = nullptr) {
    // The digit limit lets parts typed without separators be told apart: with a limit of 2, "1503"
    // is read as 15 and then 03. The callers ask for at most 4 digits, so value cannot overflow.
    int value = 0, n = 0;
    while (n < maxDigits && pos < s.size() && isDigit(static_cast<unsigned char>(s[pos]))) {
        value = value * 10 + (s[pos] - '0');
        ++pos;
        ++n;
    }
    if (count) *count = n;
    return n == 0 ? -1 : value;
}

void appendTwo(std::string& out, int value, bool zeroFill) {
    // Expects 0 to 99. 5 becomes "05" with zeroFill and " 5" without, two characters either way.
    out += value < 10 ? (zeroFill ? '0' : ' ') : static_cast<char>('0' + value / 10);
    out += static_cast<char>('0' + value % 10);
}

// Shared last step of each reading in parse: a missing result and an impossible date both come out
// as nullopt.
std::optional<StandardDate> validDate(const std::optional<Ymd>& ymd) {
    if (!ymd || !isValidYmd(*ymd)) return std::nullopt;
    return dateFromYmd(*ymd);
}

} // namespace

LongDateMask::LongDateMask(std::string_view pattern, DateOrder order, const LocaleTexts& texts) : order_(order) {
    for (int m = 1; m <= 12; ++m) {
        names_[m - 1] = texts.monthName(m);
        abbreviations_[m - 1] = texts.monthAbbreviation(m);
    }
    auto tokens = tokenize(pattern);
    char first = leadingLetter(tokens);
    // A pattern without a day, month or year, for example a weekday alone, is replaced by the
    // default one, so parts_ is not left empty by it.
    if (first == 0) {
        tokens = tokenize(kDefaultLongDatePattern);
        first = leadingLetter(tokens);
    }
    // The first letter alone settles the order of the parts. A pattern "d yyyy MMMM" is therefore
    // laid out as day, month, year.
    const char* sequence = first == 'y' ? "yMd" : first == 'd' ? "dMy" : "Mdy";
    for (const char* letter = sequence; *letter; ++letter) {
        std::size_t at = 0;
        const Token* run = firstRun(tokens, *letter, &at);
        if (!run) continue; // a part the pattern does not show is read as missing
        // Starts out as a day of two positions, zero filled for "dd" but not for "d"; the branches
        // below change it for month and year.
        Part part{PartKind::Day, 2, run->count >= 2, {}};
        if (*letter == 'M') {
            if (run->count <= 2) {
                part.kind = PartKind::MonthNumber;
            } else {
                part.kind = PartKind::MonthName;
                // The full name gets 9 positions, and format cuts longer names to that.
                part.positions = run->count == 3 ? 3 : 9;
                threeLetterMonth_ = run->count == 3;
            }
        } else if (*letter == 'y') {
            part.kind = PartKind::Year;
            // Two digits need two positions even where the pattern writes a single y.
            part.positions = std::clamp(run->count, 2, 4);
            part.zeroFill = true;
        }
        // Only the text directly after the run is kept. Text before the first part, or after a
        // weekday, is not shown.
        if (at + 1 < tokens.size() && tokens[at + 1].letter == 0) part.literal = tokens[at + 1].text;
        // "d MMMM yyyy" adds up to 2+1, 9+1 and 4, so 17 positions.
        width_ += part.positions + static_cast<int>(part.literal.size());
        parts_.push_back(std::move(part));
    }
}

std::string LongDateMask::format(StandardDate date, bool blankWhenEmpty) const {
    // An invalid date fills the full width, with blanks or with # signs as the caller asks.
    if (!isValidDate(date)) return std::string(static_cast<std::size_t>(width_), blankWhenEmpty ? ' ' : '#');
    Ymd ymd = ymdFromDate(date);
    std::string out;
    out.reserve(static_cast<std::size_t>(width_));
    for (const Part& part : parts_) {
        switch (part.kind) {
        case PartKind::Day:
            appendTwo(out, ymd.day, part.zeroFill);
            break;
        case PartKind::MonthNumber:
            appendTwo(out, ymd.month, part.zeroFill);
            break;
        case PartKind::MonthName:
            // Cuts but does not pad, so a short month name makes the result shorter than width_.
            // The three-letter form is the start of the full name; abbreviations_ serves reading
            // only.
            out += std::string_view(names_[ymd.month - 1]).substr(0, static_cast<std::size_t>(part.positions));
            break;
        case PartKind::Year:
            if (part.positions >= 4) {
                out += std::to_string(ymd.year);
            } else {
                // Three positions show 2024 as a blank and 24.
                out.append(static_cast<std::size_t>(part.positions - 2), ' ');
                appendTwo(out, ymd.year % 100, true);
            }
            break;
        }
        out += part.literal;
    }
    return out;
}

// Narrows the list of names letter by letter, without regard to case, so a beginning is enough
// once it fits a single month: with English names "Jul" is July, while "Ju" fits June too and
// gives nullopt. pos moves only on success.
std::optional<int> LongDateMask::matchMonth(std::string_view s, std::size_t& pos) const {
    // Candidate names: the full names, and the abbreviations too where the mask shows three letters.
    struct Candidate {
        int month;
        std::string_view name;
    };
    std::vector<Candidate> candidates;
    for (int m = 0; m < 12; ++m) {
        if (!names_[m].empty()) candidates.push_back({m + 1, names_[m]});
        if (threeLetterMonth_ && !abbreviations_[m].empty()) candidates.push_back({m + 1, abbreviations_[m]});
    }
    std::size_t taken = 0;
    while (pos + taken < s.size() && isLetter1251(static_cast<unsigned char>(s[pos + taken]))) {
        unsigned char c = toUpper1251(static_cast<unsigned char>(s[pos + taken]));
        std::vector<Candidate> still;
        for (const Candidate& k : candidates)
            if (k.name.size() > taken && toUpper1251(static_cast<unsigned char>(k.name[taken])) == c)
                still.push_back(k);
        // A letter that fits no remaining name ends the match and stays unread; the caller then
        // has to place it or give up.
        if (still.empty()) break;
        candidates = std::move(still);
        ++taken;
    }
    if (taken == 0) return std::nullopt;
    int month = candidates.front().month;
    bool oneMonth = std::all_of(candidates.begin(), candidates.end(),
                                [&](const Candidate& k) { return k.month == month; });
    if (!oneMonth) {
        // A whole name that is also the beginning of another one still names its own month.
        int exact = 0, exactCount = 0;
        // Candidates stand in month order, so a month whose name and abbreviation are both matched
        // in full is counted once.
        for (const Candidate& k : candidates)
            if (k.name.size() == taken && k.month != exact) {
                exact = k.month;
                ++exactCount;
            }
        if (exactCount != 1) return std::nullopt;
        month = exact;
    }
    pos += taken;
    return month;
}

// Reads the parts in the order of fields and fills in those not typed. The result may still be an
// impossible date, so callers pass it through validDate.
std::optional<Ymd> LongDateMask::parseFields(std::string_view s, const std::vector<Field>& fields,
                                             const Ymd& today) const {
    std::size_t pos = 0;
    skipBlanks(s, pos);
    int day = -1, month = -1, year = -1;
    bool complete = true;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The literal belongs to the part before it, hence i - 1.
        if (i > 0) skipLiteral(s, pos, fields[i - 1].literal);
        // With a day-first mask "15" stops here after the day, and today's month and year complete
        // it.
        if (restIsBlank(s, pos)) { // the parts not typed are missing
            complete = false;
            break;
        }
        switch (fields[i].kind) {
        case PartKind::Day:
            day = readDigits(s, pos, 2);
            if (day < 0) return std::nullopt;
            break;
        case PartKind::MonthNumber:
            month = readDigits(s, pos, 2);
            if (month < 0) return std::nullopt;
            break;
        case PartKind::MonthName: {
            auto m = matchMonth(s, pos);
            if (!m) return std::nullopt;
            month = *m;
            break;
        }
        case PartKind::Year: {
            int digits = 0;
            year = readDigits(s, pos, 4, &digits);
            if (year < 0) return std::nullopt;
            // One or two digits are placed in a century; longer years stand as typed.
            if (digits <= 2) year = expandTwoDigitYear(year, today.year);
            break;
        }
        }
    }
    // Text the mask shows after its last part ("yyyy. MMMM d.", "yyyy'г.'") must read back as well.
    if (complete && !fields.empty() && !fields.back().literal.empty()) skipLiteral(s, pos, fields.back().literal);
    // Leftover text makes this reading fail, which lets parse go on to the next one.
    if (!restIsBlank(s, pos)) return std::nullopt;
    if (year < 0) year = today.year;
    if (month < 0) month = today.month;
    // The day falls back to the first, not to today's: with the mask "MMMM yyyy", "March 2024" is
    // 1 March 2024.
    if (day < 0) day = 1;
    return Ymd{year, month, day};
}

// Reads up to three groups of digits in the order of order_, with or without separators. In
// day-first order "150324" splits into 15, 03 and 24.
std::optional<Ymd> LongDateMask::parseDigitGroups(std::string_view s, const Ymd& today) const {
    // A letter means a month name or other words, which digit groups cannot stand for.
    for (char c : s)
        if (isLetter1251(static_cast<unsigned char>(c))) return std::nullopt;
    static constexpr PartKind kMdy[] = {PartKind::MonthNumber, PartKind::Day, PartKind::Year};
    static constexpr PartKind kDmy[] = {PartKind::Day, PartKind::MonthNumber, PartKind::Year};
    static constexpr PartKind kYmd[] = {PartKind::Year, PartKind::MonthNumber, PartKind::Day};
    const PartKind* kinds = order_ == DateOrder::MonthDayYear ? kMdy : order_ == DateOrder::DayMonthYear ? kDmy : kYmd;
    auto skipToDigit = [&](std::size_t& p) {
        while (p < s.size() && !isDigit(static_cast<unsigned char>(s[p]))) ++p;
    };
    std::size_t pos = 0;
    int day = -1, month = -1, year = -1;
    for (int g = 0; g < 3; ++g) {
        skipToDigit(pos);
        // Text that ends early leaves the remaining parts at -1 for the defaults below.
        if (pos == s.size()) break;
        int first = s[pos++] - '0';
        bool more = pos < s.size() && isDigit(static_cast<unsigned char>(s[pos]));
        int two = more ? first * 10 + (s[pos] - '0') : -1;
        switch (kinds[g]) {
        case PartKind::MonthNumber:
            month = first;
            // Takes the second digit only while the month stays within 12: "13" gives month 1 and
            // leaves the 3 for the next group.
            if (more && two <= 12) month = two, ++pos;
            break;
        case PartKind::Day: {
            // Before the year is known February may still have 29 days.
            int limit = month < 1 || month > 12 ? 31 : daysInMonth(year > 0 ? year : 2000, month);
            day = first;
            // The limit follows a month already read: after month 4, "31" gives day 3 and leaves
            // the 1, as April has 30 days.
            if (more && two <= limit) day = two, ++pos;
            break;
        }
        default: { // year: one or two digits, or four
            // Gives back the digit taken above, because readDigits must count the year from its
            // first one.
            --pos;
            int digits = 0;
            year = readDigits(s, pos, 4, &digits);
            // So "3112024" in day-first order is refused: 31 and 12 are taken and "024" remains.
            if (digits == 3) return std::nullopt;
            if (digits <= 2) year = expandTwoDigitYear(year, today.year);
            break;
        }
        }
    }
    skipToDigit(pos);
    if (pos != s.size()) return std::nullopt; // digits left over
    if (year < 0) year = today.year;
    if (month < 0) month = today.month;
    if (day < 0) day = 1;
    return Ymd{year, month, day};
}

// Blank text succeeds with the value 0, which callers must tell apart from nullopt for text that
// cannot be read.
std::optional<StandardDate> LongDateMask::parse(std::string_view text, const Ymd& today) const {
    if (restIsBlank(text, 0)) return StandardDate{0};
    std::vector<Field> mask;
    for (const Part& p : parts_) mask.push_back({p.kind, p.literal});
    // The mask goes first, so that text written by it is read in its own order before other orders
    // are considered.
    if (auto d = validDate(parseFields(text, mask, today))) return d;
    // These two readings have empty literals, so just separators are skipped between the parts.
    if (auto d = validDate(parseFields(text, {{PartKind::Day, {}}, {PartKind::MonthName, {}}, {PartKind::Year, {}}}, today)))
        return d;
    if (auto d = validDate(parseFields(text, {{PartKind::MonthName, {}}, {PartKind::Day, {}}, {PartKind::Year, {}}}, today)))
        return d;
    return validDate(parseDigitGroups(text, today));
}

// "dd.MM.yyyy" starts with d; a pattern with no date letter also ends up as day, month, year.
DateOrder dateOrderOf(std::string_view shortPattern) {
    switch (leadingLetter(tokenize(shortPattern))) {
    case 'M':
        return DateOrder::MonthDayYear;
    case 'y':
        return DateOrder::YearMonthDay;
    default:
        return DateOrder::DayMonthYear;
    }
}

// Places yy in the hundred years from currentYear - 80 to currentYear + 19. For 2024 the base is
// 1944: 50 gives 1950, while 24 first gives 1924, which is below the base, and so becomes 2024. yy
// must be 0 to 99.
int expandTwoDigitYear(int yy, int currentYear) {
    int base = currentYear - 80;
    int year = base - base % 100 + yy;
    return year < base ? year + 100 : year;
}

StandardDate stepDate(StandardDate date, int days, StandardDate fromEmpty) {
    // An empty date starts from fromEmpty and is then moved by days as well; if both are invalid
    // the result is 0.
    if (!isValidDate(date)) date = fromEmpty;
    if (!isValidDate(date)) return 0;
    // Added in 64 bits so that a large step cannot overflow before the clamp brings it back to the
    // first or last valid date.
    std::int64_t moved = std::int64_t{date} + days;
    return static_cast<StandardDate>(std::clamp<std::int64_t>(moved, kFirstValidDate, kLastValidDate));
}

} // namespace dorv
