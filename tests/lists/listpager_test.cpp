#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "base/collation.h"
#include "base/cp1251.h"
#include "data/records.h"
#include "lists/busyview.h"
#include "lists/listpager.h"

using namespace dorv;

namespace {

// A sorted vector standing in for a key of the store: the same keyset contract, no file.
class MemoryView : public KeyedView<DataFileRecord> {
public:
    explicit MemoryView(bool byName) : byName_(byName) {}

    std::int64_t add(int id, std::string name) {
        DataFileRecord r;
        r.POLUCH_ID = id;
        r.NAME = cp1251(name);
        rows_.push_back({nextPosition_++, r});
        sort();
        return nextPosition_ - 1;
    }
    void removeId(int id) {
        std::erase_if(rows_, [&](const Row& r) { return r.record.POLUCH_ID == id; });
    }
    bool failing = false; // every read fails, as when another user holds the file too long
    bool failed() const override { return failing; }
    int reads = 0; // rows handed out, to show a page never reads the file
    int scanned = 0; // rows looked at, the filter's rejects included

    std::vector<Row> first(int count) override { return take(rows_.begin(), count); }
    std::vector<Row> last(int count) override { return takeBack(rows_.end(), count); }
    std::vector<Row> after(const Row& row, int count) override {
        auto it = std::upper_bound(rows_.begin(), rows_.end(), row, [&](const Row& a, const Row& b) { return less(a, b); });
        return take(it, count);
    }
    std::vector<Row> before(const Row& row, int count) override {
        auto it = std::lower_bound(rows_.begin(), rows_.end(), row, [&](const Row& a, const Row& b) { return less(a, b); });
        return takeBack(it, count);
    }
    std::vector<Row> from(const DataFileRecord& key, int count) override {
        auto it = std::find_if(rows_.begin(), rows_.end(), [&](const Row& r) { return compareKey(r.record, key) >= 0; });
        return take(it, count);
    }
    std::optional<Row> reread(std::int64_t position) override {
        for (auto& r : rows_)
            if (r.position == position) return r;
        return std::nullopt;
    }
    void setFilter(Filter filter) override { filter_ = std::move(filter); }

private:
    int compareKey(const DataFileRecord& a, const DataFileRecord& b) const {
        if (byName_) return compareNoCase1251(a.NAME.text(), b.NAME.text());
        return a.POLUCH_ID < b.POLUCH_ID ? -1 : a.POLUCH_ID > b.POLUCH_ID;
    }
    bool less(const Row& a, const Row& b) const {
        int c = compareKey(a.record, b.record);
        return c != 0 ? c < 0 : a.position < b.position;
    }
    void sort() { std::sort(rows_.begin(), rows_.end(), [&](const Row& a, const Row& b) { return less(a, b); }); }
    bool passes(const Row& r) {
        ++scanned;
        return !filter_ || filter_(r.record);
    }
    std::vector<Row> take(std::vector<Row>::iterator it, int count) {
        std::vector<Row> out;
        if (failing) return out;
        for (; it != rows_.end() && static_cast<int>(out.size()) < count; ++it)
            if (passes(*it)) out.push_back(*it);
        reads += static_cast<int>(out.size());
        return out;
    }
    // The count rows that pass before end, in key order.
    std::vector<Row> takeBack(std::vector<Row>::iterator end, int count) {
        std::vector<Row> out;
        if (failing) return out;
        for (auto it = end; it != rows_.begin() && static_cast<int>(out.size()) < count;)
            if (passes(*--it)) out.insert(out.begin(), *it);
        reads += static_cast<int>(out.size());
        return out;
    }

    bool byName_;
    Filter filter_;
    std::vector<Row> rows_;
    std::int64_t nextPosition_ = 100;
};

std::vector<int> ids(const ListPager<DataFileRecord>& p) {
    std::vector<int> out;
    for (auto& r : p.rows()) out.push_back(r.record.POLUCH_ID);
    return out;
}

int highlighted(const ListPager<DataFileRecord>& p) { return p.current() ? p.current()->record.POLUCH_ID : 0; }

struct Pager : ::testing::Test {
    MemoryView byId{false};
    MemoryView byName{true};
    ListPager<DataFileRecord> pager;

    void fill(int n) {
        for (int i = 1; i <= n; ++i) {
            std::string name = std::string(1, static_cast<char>('A' + (i * 7) % 26)) + std::to_string(i);
            byId.add(i, name);
            byName.add(i, name);
        }
    }
    void open(int pageSize) {
        pager.setView(&byId, linearThumb(&DataFileRecord::POLUCH_ID));
        pager.setPageSize(pageSize);
        pager.home();
    }
};

} // namespace

TEST_F(Pager, EmptyFileGivesAnEmptyPageThatIsNotFull) {
    open(5);
    EXPECT_TRUE(pager.empty());
    EXPECT_EQ(pager.highlight(), -1);
    EXPECT_FALSE(pager.full());
    pager.down();
    pager.pageDown();
    pager.end();
    pager.thumbTo(50);
    EXPECT_TRUE(pager.empty());
}

TEST_F(Pager, FullOnlyWithAtLeastAsManyRecordsAsRows) {
    fill(4);
    open(5);
    EXPECT_FALSE(pager.full());
    byId.add(5, "E");
    pager.home();
    EXPECT_TRUE(pager.full());
}

TEST_F(Pager, ArrowsMoveInsideThePageThenThePageByOneRecord) {
    fill(20);
    open(5);
    for (int i = 0; i < 4; ++i) pager.down();
    EXPECT_EQ(pager.highlight(), 4);
    int readsBefore = byId.reads;
    pager.down();
    EXPECT_EQ(ids(pager), (std::vector<int>{2, 3, 4, 5, 6}));
    EXPECT_EQ(pager.highlight(), 4);
    EXPECT_EQ(byId.reads - readsBefore, 1); // only the record that came in
    for (int i = 0; i < 5; ++i) pager.up();
    EXPECT_EQ(ids(pager), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(pager.highlight(), 0);
    pager.up(); // at the top of the file nothing moves
    EXPECT_EQ(highlighted(pager), 1);
}

TEST_F(Pager, PageKeysMoveByAPageAndStopAtTheEnds) {
    fill(12);
    open(5);
    pager.down(); // highlight record 2, row 1
    struct Step {
        void (ListPager<DataFileRecord>::*action)();
        std::vector<int> page;
        int highlighted;
    };
    const Step steps[] = {
        {&ListPager<DataFileRecord>::pageDown, {6, 7, 8, 9, 10}, 7},
        {&ListPager<DataFileRecord>::pageDown, {8, 9, 10, 11, 12}, 12},
        {&ListPager<DataFileRecord>::pageDown, {8, 9, 10, 11, 12}, 12},
        {&ListPager<DataFileRecord>::pageUp, {3, 4, 5, 6, 7}, 7},
        {&ListPager<DataFileRecord>::pageUp, {1, 2, 3, 4, 5}, 2},
        {&ListPager<DataFileRecord>::pageUp, {1, 2, 3, 4, 5}, 1},
        {&ListPager<DataFileRecord>::end, {8, 9, 10, 11, 12}, 12},
        {&ListPager<DataFileRecord>::home, {1, 2, 3, 4, 5}, 1},
    };
    for (const auto& s : steps) {
        (pager.*s.action)();
        EXPECT_EQ(ids(pager), s.page);
        EXPECT_EQ(highlighted(pager), s.highlighted);
    }
}

TEST_F(Pager, SwitchingTheOrderKeepsTheRecordAtItsScreenRow) {
    fill(30);
    open(6);
    for (int i = 0; i < 19; ++i) pager.down(); // record 20 ("K20") on row 5
    ASSERT_EQ(highlighted(pager), 20);
    int row = pager.highlight();
    pager.setView(&byName, letterThumb(&DataFileRecord::NAME));
    pager.fillAround(*pager.current(), row);
    EXPECT_EQ(highlighted(pager), 20);
    EXPECT_EQ(pager.highlight(), row);
    EXPECT_EQ(static_cast<int>(pager.rows().size()), 6);
}

TEST_F(Pager, FillAroundKeepsTheRowAsFarAsRecordsPrecede) {
    fill(10);
    open(5);
    auto firstRow = byId.first(1).front();
    pager.fillAround(firstRow, 3); // too few records precede it
    EXPECT_EQ(pager.highlight(), 0);
    EXPECT_EQ(ids(pager), (std::vector<int>{1, 2, 3, 4, 5}));
    auto lastRow = byId.last(1).front();
    pager.fillAround(lastRow, 1); // no blank rows below: the page ends at the last record
    EXPECT_EQ(ids(pager), (std::vector<int>{6, 7, 8, 9, 10}));
    EXPECT_EQ(pager.highlight(), 4);
    EXPECT_TRUE(pager.full());
    pager.pageUp(); // the highlighted record moves back by a page: 10 to 5
    EXPECT_EQ(ids(pager), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(highlighted(pager), 5);
}

TEST_F(Pager, LocatorFindsTheFirstKeyAtOrAboveWithoutRegardToCase) {
    byName.add(1, "Альфа");
    byName.add(2, "бета");
    byName.add(3, "Бетон");
    byName.add(4, "гамма");
    byName.add(5, "Дельта");
    pager.setView(&byName, letterThumb(&DataFileRecord::NAME));
    pager.setPageSize(3);
    pager.home();
    struct Case {
        const char* text;
        int id;
    };
    const Case cases[] = {{"БЕТ", 2}, {"бето", 3}, {"В", 4}, {"я", 5}, {"а", 1}};
    for (const auto& c : cases) {
        DataFileRecord key;
        key.NAME = cp1251(c.text);
        pager.locate(key);
        EXPECT_EQ(highlighted(pager), c.id) << c.text;
    }
}

// A seek reads the page below what it finds in one go: it must show the page and highlight that
// filling around the found record shows, wherever the highlight stood, on a key full of duplicates,
// near either end and through a filter.
TEST_F(Pager, LocateShowsThePageAroundTheFirstRecordFound) {
    int id = 0;
    for (const char* name : {"Б", "В", "Г"})
        for (int i = 0; i < 8; ++i) byName.add(++id, name);
    const auto key = [](const char* text) {
        DataFileRecord k;
        k.NAME = cp1251(text);
        return k;
    };
    const auto odd = [](const DataFileRecord& r) { return r.POLUCH_ID % 2 == 1; };
    ListPager<DataFileRecord> reference;
    for (bool filtered : {false, true})
        for (int pageSize : {10, 30})
            for (int row : {0, 4, 9})
                for (const char* text : {"А", "Б", "в", "Г", "Я"}) {
                    SCOPED_TRACE(testing::Message() << text << " at row " << row << ", page " << pageSize
                                                    << (filtered ? ", filtered" : ""));
                    byName.setFilter(filtered ? MemoryView::Filter(odd) : MemoryView::Filter());
                    for (auto* p : {&pager, &reference}) {
                        p->setView(&byName, letterThumb(&DataFileRecord::NAME));
                        p->setPageSize(pageSize);
                        p->home();
                        for (int i = 0; i < row; ++i) p->down();
                    }
                    pager.locate(key(text));
                    auto found = byName.from(key(text), 1);
                    reference.fillAround(found.empty() ? byName.last(1).front() : found.front(),
                                         std::max(reference.highlight(), 0));
                    std::vector<std::int64_t> shown, expected;
                    for (auto& r : pager.rows()) shown.push_back(r.position);
                    for (auto& r : reference.rows()) expected.push_back(r.position);
                    EXPECT_EQ(shown, expected);
                    EXPECT_EQ(pager.highlight(), reference.highlight());
                }
}

TEST_F(Pager, DeletingTheLastRowHighlightsTheNewLastRow) {
    fill(3);
    open(5);
    pager.end();
    auto deleted = *pager.current();
    byId.removeId(3);
    pager.afterDelete(deleted);
    EXPECT_EQ(ids(pager), (std::vector<int>{1, 2}));
    EXPECT_EQ(highlighted(pager), 2);
    // A deleted row in the middle: the one that followed it takes its row.
    pager.home();
    auto first = *pager.current();
    byId.removeId(1);
    pager.afterDelete(first);
    EXPECT_EQ(highlighted(pager), 2);
    byId.removeId(2);
    pager.afterDelete(*pager.current());
    EXPECT_TRUE(pager.empty());
}

TEST_F(Pager, SavedRecordIsHighlightedOnTheRowOfTheHighlight) {
    fill(20);
    open(8);
    for (int i = 0; i < 4; ++i) pager.down(); // fifth row
    byId.add(21, "Z");
    auto saved = byId.last(1).front();
    pager.afterSave(saved.position);
    EXPECT_EQ(highlighted(pager), 21);
    // The last record: the page ends with it rather than in blank rows.
    EXPECT_EQ(pager.highlight(), 7);
    EXPECT_EQ(pager.rows().size(), 8u);
    pager.home();
    for (int i = 0; i < 4; ++i) pager.down();
    byId.add(9, "dup"); // a record saved with a number in the middle of the order
    auto middle = byId.from([] { DataFileRecord k; k.POLUCH_ID = 9; return k; }(), 2).back();
    pager.afterSave(middle.position);
    EXPECT_EQ(pager.current()->position, middle.position);
    EXPECT_EQ(pager.highlight(), 4);
}

TEST_F(Pager, NewHeightKeepsTheHighlightedRecord) {
    fill(30);
    open(10);
    for (int i = 0; i < 12; ++i) pager.down();
    int id = highlighted(pager);
    pager.setPageSize(4);
    EXPECT_EQ(highlighted(pager), id);
    EXPECT_EQ(pager.rows().size(), 4u);
    pager.setPageSize(15);
    EXPECT_EQ(highlighted(pager), id);
    EXPECT_EQ(pager.rows().size(), 15u);
}

TEST(Thumb, NumericMappingBothWays) {
    EXPECT_EQ(numericThumb(5, 5, 5), 50);
    EXPECT_EQ(numericThumb(1, 1, 101), 0);
    EXPECT_EQ(numericThumb(51, 1, 101), 50);
    EXPECT_EQ(numericThumb(101, 1, 101), 100);
    EXPECT_EQ(numericAt(25, 1, 101), 26);
    EXPECT_EQ(numericAt(50, 7, 7), 7);
}

TEST(Thumb, AlphabeticMappingIgnoresCaseAndRoundTrips) {
    std::string a = cp1251("Абвгд"), ya = cp1251("Яшма");
    EXPECT_EQ(alphabeticThumb(cp1251("абв"), a, ya), alphabeticThumb(cp1251("АБВ"), a, ya));
    EXPECT_EQ(alphabeticThumb(a, a, ya), 0);
    EXPECT_EQ(alphabeticThumb(ya, a, ya), 100);
    int mid = alphabeticThumb(cp1251("Пётр"), a, ya);
    EXPECT_GT(mid, 40);
    EXPECT_LT(mid, 80);
    for (int p : {10, 35, 50, 90}) {
        std::string prefix = alphabeticAt(p, a, ya);
        EXPECT_NEAR(alphabeticThumb(prefix, a, ya), p, 1) << p;
    }
    EXPECT_EQ(alphabeticThumb("M", "M", "M"), 50);
}

TEST_F(Pager, ThumbShowsAndPlacesTheHighlightedRecord) {
    fill(101);
    open(10);
    EXPECT_EQ(pager.thumb(), 0);
    pager.thumbTo(50);
    EXPECT_EQ(highlighted(pager), 51);
    EXPECT_EQ(pager.thumb(), 50);
    pager.thumbTo(1);
    EXPECT_EQ(highlighted(pager), 1);
    pager.thumbTo(100);
    EXPECT_EQ(highlighted(pager), 101);
    EXPECT_EQ(pager.thumb(), 100);
}

// A taller window shows a whole page again: the rows it gains come from below, and from above
// when no records follow.
TEST_F(Pager, GrowingFillsThePageFromAboveAtTheEnd) {
    fill(30);
    open(10);
    pager.end();
    pager.setPageSize(15);
    EXPECT_EQ(pager.rows().size(), 15u);
    EXPECT_EQ(highlighted(pager), 30);
    EXPECT_EQ(pager.highlight(), 14);
    pager.up(); // still one page: moving inside it reads nothing new
    EXPECT_EQ(ids(pager).front(), 16);
    pager.home();
    pager.setPageSize(40); // more rows than records: all of them, the highlight where it was
    EXPECT_EQ(pager.rows().size(), 30u);
    EXPECT_EQ(highlighted(pager), 1);
    EXPECT_FALSE(pager.full());
}

// However the page comes to stand near the end of the key, it shows no blank rows while records
// precede it: it ends at the last record, the same record highlighted, and the scroll bar stays.
TEST_F(Pager, APageNearTheEndIsFilledFromAbove) {
    fill(30);
    auto number = [](int id) {
        DataFileRecord k;
        k.POLUCH_ID = id;
        return k;
    };
    struct Case {
        const char* name;
        std::function<void()> act;
        int highlighted;
    };
    const Case cases[] = {
        {"saved", [&] { pager.afterSave(byId.last(1).front().position); }, 30},
        {"located", [&] { pager.locate(number(28)); }, 28},
        {"other order", [&] {
             auto anchor = byName.last(1).front();
             pager.setView(&byName, letterThumb(&DataFileRecord::NAME));
             pager.fillAround(anchor, 0);
         }, byName.last(1).front().record.POLUCH_ID},
        {"deleted before the last", [&] {
             pager.locate(number(29));
             byId.removeId(29);
             pager.afterDelete(*pager.current());
         }, 30},
        {"thumb", [&] { pager.thumbTo(97); }, 29},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        byId = MemoryView{false};
        byName = MemoryView{true};
        fill(30);
        open(10);
        for (int i = 0; i < 3; ++i) pager.down(); // the fourth row, as after some moving
        c.act();
        EXPECT_EQ(pager.rows().size(), 10u);
        EXPECT_EQ(highlighted(pager), c.highlighted);
        EXPECT_EQ(pager.rows().back().position, pager.view()->last(1).front().position);
        EXPECT_TRUE(pager.full());
        pager.setPageSize(12);
        EXPECT_EQ(pager.rows().size(), 12u);
        EXPECT_EQ(highlighted(pager), c.highlighted);
    }
}

// The faults seen in the windows: a list of two after an add showed the new one alone; the locator
// 12 among 17 showed 12-17 over blank rows; a filter matching 8 showed 6 until Home.
TEST_F(Pager, NoBlankRowsWhileRecordsLieAbove) {
    fill(17);
    open(16);
    pager.locate([] { DataFileRecord k; k.POLUCH_ID = 12; return k; }());
    EXPECT_EQ(ids(pager).front(), 2);
    EXPECT_EQ(pager.rows().size(), 16u);
    EXPECT_EQ(highlighted(pager), 12);

    auto eight = [](const DataFileRecord& r) { return r.POLUCH_ID % 2 == 0 && r.POLUCH_ID <= 16; };
    for (int i = 0; i < 4; ++i) pager.down(); // on 16
    byId.setFilter(eight);
    pager.setFilter(eight);
    EXPECT_EQ(ids(pager), (std::vector<int>{2, 4, 6, 8, 10, 12, 14, 16}));
    EXPECT_EQ(highlighted(pager), 16);
    EXPECT_FALSE(pager.full());

    MemoryView two{false};
    two.add(1, "A");
    two.add(2, "B");
    pager.setView(&two, linearThumb(&DataFileRecord::POLUCH_ID));
    pager.setFilter({});
    pager.end();
    pager.afterSave(two.add(3, "C"));
    EXPECT_EQ(ids(pager), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(highlighted(pager), 3);
}

TEST_F(Pager, AFilterRefillsFromTheHighlightedPlace) {
    fill(20);
    open(4);
    auto keep = [](std::initializer_list<int> ids) {
        return [set = std::vector<int>(ids)](const DataFileRecord& r) {
            return std::find(set.begin(), set.end(), r.POLUCH_ID) != set.end();
        };
    };
    struct Case {
        int highlighted;             // before the filter
        std::function<bool(const DataFileRecord&)> filter;
        std::vector<int> page;
        int now;                     // highlighted after it
    };
    const Case cases[] = {
        {3, keep({1, 3, 5, 7, 9, 11}), {3, 5, 7, 9}, 3},  // it passes: it comes first
        {4, keep({1, 3, 5, 7, 9, 11}), {5, 7, 9, 11}, 5}, // it does not: the first after it
        {4, keep({1, 2, 3}), {1, 2, 3}, 3},               // none after it: the last page
        {4, keep({}), {}, 0},
    };
    for (const auto& c : cases) {
        byId.setFilter({});
        pager.setFilter({});
        pager.home();
        while (highlighted(pager) != c.highlighted) pager.down();
        byId.setFilter(c.filter);
        pager.setFilter(c.filter);
        EXPECT_EQ(ids(pager), c.page) << c.highlighted;
        EXPECT_EQ(highlighted(pager), c.now) << c.highlighted;
    }
}

TEST_F(Pager, ASavedRecordTheFilterLeavesOutGivesWayToItsNeighbour) {
    fill(10);
    open(4);
    auto even = [](const DataFileRecord& r) { return r.POLUCH_ID % 2 == 0; };
    byId.setFilter(even);
    pager.setFilter(even);
    pager.down();
    ASSERT_EQ(highlighted(pager), 4);
    // 4 saved as 5: out of the list, and 6 takes its row.
    byId.removeId(4);
    pager.afterSave(byId.add(5, "X"));
    EXPECT_EQ(ids(pager), (std::vector<int>{2, 6, 8, 10}));
    EXPECT_EQ(highlighted(pager), 6);
    EXPECT_EQ(pager.highlight(), 1);
}

TEST_F(Pager, UnderASparseFilterTheThumbAndAShortPageReadNoMore) {
    fill(200);
    MemoryView unfiltered{false};
    for (int i = 1; i <= 200; ++i) unfiltered.add(i, "");
    pager.setView(&byId, linearThumb(&DataFileRecord::POLUCH_ID), &unfiltered);
    pager.setPageSize(5);
    pager.home();
    auto only = [](const DataFileRecord& r) { return r.POLUCH_ID == 60; };
    byId.setFilter(only);
    int scannedBefore = byId.scanned;
    pager.setFilter(only);
    // One pass from the place to the end, and one back from the short page for the rows it lacks.
    EXPECT_EQ(byId.scanned - scannedBefore, 199 + 59);
    EXPECT_EQ(ids(pager), std::vector<int>{60});
    EXPECT_FALSE(pager.full());
    // The thumb's range comes from the key without the filter, not from a scan through it.
    scannedBefore = byId.scanned;
    EXPECT_EQ(pager.thumb(), 29);
    EXPECT_EQ(byId.scanned, scannedBefore);
    pager.thumbTo(50);
    EXPECT_EQ(ids(pager), std::vector<int>{60}); // none at or after 100: the last
}

TEST(BusyWhileFiltered, ShowsTheIndicatorAroundReadsOnlyUnderAFilter) {
    std::vector<bool> shown;
    auto inner = std::make_unique<MemoryView>(false);
    for (int i = 1; i <= 3; ++i) inner->add(i, "");
    BusyIndicator indicator([&](bool on) { shown.push_back(on); });
    BusyWhileFiltered<DataFileRecord> view(std::move(inner), &indicator);
    view.first(2);
    view.reread(100);
    EXPECT_TRUE(shown.empty());
    view.setFilter([](const DataFileRecord& r) { return r.POLUCH_ID == 3; });
    auto rows = view.first(2);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().record.POLUCH_ID, 3);
    view.before(rows.front(), 1);
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false}));
    view.reread(100); // one record by its position: nothing to wait for
    view.setFilter({});
    view.last(1);
    EXPECT_EQ(shown.size(), 4u);
}

TEST_F(Pager, AFailedReadKeepsThePageInsteadOfShowingAnEmptyList) {
    fill(20);
    open(5);
    pager.pageDown();
    const auto shown = ids(pager);
    byId.failing = true;
    pager.home();
    pager.refresh();
    pager.end();
    EXPECT_EQ(ids(pager), shown);
    byId.failing = false;
    pager.home();
    EXPECT_EQ(ids(pager), (std::vector<int>{1, 2, 3, 4, 5}));
}
