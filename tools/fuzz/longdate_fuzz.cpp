// Random bytes typed into long-date fields: never a crash or a hang, and every date accepted shows
// and reads back as itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "base/cp1251.h"
#include "base/localetexts.h"
#include "data/datepicture.h"

using namespace dorv;

namespace {

struct Masks {
    LocaleTexts texts;
    std::vector<LongDateMask> masks;
    Masks() {
        texts.installStandard();
        const char* patterns[] = {"", "d MMMM yyyy", "dddd, d MMMM yyyy 'г.'", "yyyy-MM-dd", "yyyy. MMMM d."};
        DateOrder orders[] = {DateOrder::MonthDayYear, DateOrder::DayMonthYear, DateOrder::YearMonthDay};
        for (const char* p : patterns)
            for (DateOrder o : orders) masks.emplace_back(cp1251(p), o, texts);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Masks all;
    if (size < 1) return 0;
    // The first byte picks the day "today" is, so the two-digit year window moves too.
    Ymd today = ymdFromDate(kFirstValidDate + (data[0] * 11743) % (kLastValidDate - kFirstValidDate));
    std::string_view typed(reinterpret_cast<const char*>(data + 1), size - 1);
    for (const LongDateMask& mask : all.masks) {
        auto date = mask.parse(typed, today);
        if (!date || *date == 0) continue;
        if (!isValidDate(*date)) std::abort();
        auto shown = mask.format(*date);
        auto back = mask.parse(shown, today);
        if (!back || *back != *date) std::abort();
    }
    return 0;
}
