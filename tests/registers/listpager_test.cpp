/*
 * Checks how ListPager moves its page, highlight and scroll thumb, using sorted in-memory views in
 * place of a store. A test fills the views, attaches one to the pager, sends it moves and compares
 * the ids on the page, the highlighted record and its screen row. A view does not tell the pager
 * about a change, so after an add or a removal the test calls the pager again to fetch rows.
 * Places in a view are given by a whole row, key and position together, so paging can continue
 * between equal keys and from a row already removed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "data/collation.h"
#include "data/cp1251.h"
#include "data/records.h"
#include "registers/listpager.h"

using namespace dorv;

namespace {

// A sorted vector standing in for a key of the store: the same keyset contract, no file.
class MemoryView : public KeyedView<DataFileRecord> {
public:
    explicit MemoryView(bool byName) : byName_(byName) {}

    // Positions are handed out in order of adding and not reused after a removal. Two views given
    // the same records in the same order therefore agree on each record's position, which
    // switching between them relies on.
    void add(int id, std::string name) {
        DataFileRecord r;
        r.POLUCH_ID = id;
        r.NAME = cp1251(name);
        rows_.push_back({nextPosition_++, r});
        sort();
    }
    void removeId(int id) {
        std::erase_if(rows_, [&](const Row& r) { return r.record.POLUCH_ID == id; });
    }
    int reads = 0; // rows handed out, to show a page never reads the file

    std::vector<Row> first(int count) override { return take(rows_.begin(), count); }
    std::vector<Row> last(int count) override {
        // The step back is limited to the number of rows, otherwise the iterator would pass the
        // beginning when fewer than count exist.
        auto start = rows_.end() - std::min<std::ptrdiff_t>(count, static_cast<std::ptrdiff_t>(rows_.size()));
        return take(start, count);
    }
    std::vector<Row> after(const Row& row, int count) override {
        // upper_bound skips the given row itself and needs only its key and position, so it works
        // even when that row has been removed.
        auto it = std::upper_bound(rows_.begin(), rows_.end(), row, [&](const Row& a, const Row& b) { return less(a, b); });
        return take(it, count);
    }
    std::vector<Row> before(const Row& row, int count) override {
        auto it = std::lower_bound(rows_.begin(), rows_.end(), row, [&](const Row& a, const Row& b) { return less(a, b); });
        // Steps back from the row by count or by as many rows as precede it. The result stays in
        // ascending order and ends just before the row: before 5 with a count of 3 gives 2, 3, 4.
        auto start = it - std::min<std::ptrdiff_t>(count, it - rows_.begin());
        return take(start, static_cast<int>(it - start));
    }
    std::vector<Row> from(const DataFileRecord& key, int count) override {
        // Only the key is compared, not the position, so among equal keys this lands on the one
        // added first. With no key at or above, the result is empty.
        auto it = std::find_if(rows_.begin(), rows_.end(), [&](const Row& r) { return compareKey(r.record, key) >= 0; });
        return take(it, count);
    }
    std::optional<Row> reread(std::int64_t position) override {
        for (auto& r : rows_)
            if (r.position == position) return r;
        return std::nullopt;
    }
    void setFilter(Filter) override {}

private:
    int compareKey(const DataFileRecord& a, const DataFileRecord& b) const {
        // Just the field that orders this view is compared, so a search key needs only that field
        // filled in.
        if (byName_) return compareNoCase1251(a.NAME.text(), b.NAME.text());
        return a.POLUCH_ID < b.POLUCH_ID ? -1 : a.POLUCH_ID > b.POLUCH_ID;
    }
    bool less(const Row& a, const Row& b) const {
        int c = compareKey(a.record, b.record);
        // Equal keys are ordered by position. This makes the order total, so after() and before()
        // neither skip nor repeat duplicates.
        return c != 0 ? c < 0 : a.position < b.position;
    }
    void sort() { std::sort(rows_.begin(), rows_.end(), [&](const Row& a, const Row& b) { return less(a, b); }); }
    std::vector<Row> take(std::vector<Row>::iterator it, int count) {
        std::vector<Row> out;
        for (; it != rows_.end() && static_cast<int>(out.size()) < count; ++it) out.push_back(*it);
        reads += static_cast<int>(out.size());
        return out;
    }

    bool byName_;
    std::vector<Row> rows_;
    std::int64_t nextPosition_ = 100;
};

std::vector<int> ids(const ListPager<DataFileRecord>& p) {
    std::vector<int> out;
    for (auto& r : p.rows()) out.push_back(r.record.POLUCH_ID);
    return out;
}

// Gives 0 when nothing is highlighted; the ids used in these tests start at 1, so the two cannot
// be confused.
int highlighted(const ListPager<DataFileRecord>& p) { return p.current() ? p.current()->record.POLUCH_ID : 0; }

// The views are declared before the pager, which is given pointers to them, so they are destroyed
// after it.
struct Pager : ::testing::Test {
    MemoryView byId{false};
    MemoryView byName{true};
    ListPager<DataFileRecord> pager;

    void fill(int n) {
        for (int i = 1; i <= n; ++i) {
            // The step of 7 scatters the first letters, so name order differs from id order: 1, 2,
            // 3, 4 become H1, O2, V3, C4.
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
    // The added record is counted only after the page is fetched again.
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
    // Four steps climb from record 6 on row 4 to record 2 on row 0; the fifth brings record 1 in
    // at the top.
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
    // The steps build on each other, so their order matters. The highlight moves by five records
    // and is held at the ends: 2, 7, 12, 12, 7, 2, 1. The page keeps the row where it can, but
    // shifts to stay filled, as when 8 to 12 is shown instead of 11 and 12.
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
    // The highlighted row is read after the view has changed, so setView must leave the current
    // row available until the page is refilled.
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
    pager.fillAround(lastRow, 1); // the rows below stay empty, the file still fills a page
    EXPECT_EQ(ids(pager), (std::vector<int>{9, 10}));
    EXPECT_EQ(pager.highlight(), 1);
    EXPECT_TRUE(pager.full());
    pager.pageUp(); // the highlighted record moves back by a page: 10 to 5
    EXPECT_EQ(ids(pager), (std::vector<int>{4, 5, 6, 7, 8}));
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
    // "БЕТ" sorts before "бета" because a prefix comes first, while "бето" is past "бета" and
    // reaches "Бетон". No name starts with "В", so the next one, "гамма", is taken. Nothing
    // follows "я", so the last record is highlighted.
    const Case cases[] = {{"БЕТ", 2}, {"бето", 3}, {"В", 4}, {"я", 5}, {"а", 1}};
    for (const auto& c : cases) {
        DataFileRecord key;
        key.NAME = cp1251(c.text);
        pager.locate(key);
        EXPECT_EQ(highlighted(pager), c.id) << c.text;
    }
}

TEST_F(Pager, DeletingTheLastRowHighlightsTheNewLastRow) {
    fill(3);
    open(5);
    pager.end();
    // A copy is taken before the removal, since afterDelete needs the old key and position to find
    // the neighbours.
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
    EXPECT_EQ(pager.highlight(), 4);
    // Records 17 to 21 fill rows 0 to 4; the three rows below stay empty because nothing follows
    // 21.
    EXPECT_EQ(pager.rows().size(), 5u);
    pager.home();
    for (int i = 0; i < 4; ++i) pager.down();
    byId.add(9, "dup"); // a record saved with a number in the middle of the order
    // Both records numbered 9 are returned, the older first, so back() is the one just added. The
    // check below compares positions because the ids are equal.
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
    // Record 13 is on the last of ten rows here, a row that a page of four does not have, so the
    // highlight has to change rows to stay on its record.
    pager.setPageSize(4);
    EXPECT_EQ(highlighted(pager), id);
    EXPECT_EQ(pager.rows().size(), 4u);
    pager.setPageSize(15);
    EXPECT_EQ(highlighted(pager), id);
    EXPECT_EQ(pager.rows().size(), 15u);
}

TEST(Thumb, NumericMappingBothWays) {
    // A range of a single value has no width to divide by, and the thumb stands in the middle.
    EXPECT_EQ(numericThumb(5, 5, 5), 50);
    EXPECT_EQ(numericThumb(1, 1, 101), 0);
    EXPECT_EQ(numericThumb(51, 1, 101), 50);
    EXPECT_EQ(numericThumb(101, 1, 101), 100);
    // A quarter of the width of 100 is 25, added to the lowest value 1 gives 26.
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
        // A percentage turned into a prefix and back may be off by one.
        EXPECT_NEAR(alphabeticThumb(prefix, a, ya), p, 1) << p;
    }
    EXPECT_EQ(alphabeticThumb("M", "M", "M"), 50);
}

TEST_F(Pager, ThumbShowsAndPlacesTheHighlightedRecord) {
    // With ids 1 to 101, one percent is one record: thumb 50 means record 51.
    fill(101);
    open(10);
    EXPECT_EQ(pager.thumb(), 0);
    pager.thumbTo(50);
    EXPECT_EQ(highlighted(pager), 51);
    EXPECT_EQ(pager.thumb(), 50);
    pager.thumbTo(1);
    // Thumb 1 is expected to reach the first record, not record 2 as the even mapping would give.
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
    // The page was 21 to 30 and nothing follows, so five records come in above and the highlight
    // moves from row 9 to row 14.
    EXPECT_EQ(pager.highlight(), 14);
    pager.up(); // still one page: moving inside it reads nothing new
    EXPECT_EQ(ids(pager).front(), 16);
    pager.home();
    pager.setPageSize(40); // more rows than records: all of them, the highlight where it was
    EXPECT_EQ(pager.rows().size(), 30u);
    EXPECT_EQ(highlighted(pager), 1);
    EXPECT_FALSE(pager.full());
}

// However the page came to be part-filled at the end of the key, the scroll bar stays while the
// key holds at least a page of records.
TEST_F(Pager, PartFilledPageAtTheEndStillCountsAsFull) {
    fill(30);
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    // Each action leaves one record alone on a page of ten, with the other 29 before it in the
    // current order.
    const Case cases[] = {
        {"saved", [&] { pager.afterSave(byId.last(1).front().position); }},
        {"located", [&] {
             DataFileRecord key;
             key.POLUCH_ID = 30;
             pager.locate(key);
         }},
        {"other order", [&] {
             auto anchor = byName.last(1).front();
             pager.setView(&byName, letterThumb(&DataFileRecord::NAME));
             pager.fillAround(anchor, 0);
         }},
        {"deleted before the last", [&] {
             // Record 29 stays in the view, so the file keeps its 30 records for the check; the
             // pager only continues from its place and shows 30.
             pager.locate([] { DataFileRecord k; k.POLUCH_ID = 29; return k; }());
             pager.afterDelete(*pager.current());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Also puts the id order back after the case that switched to names.
        open(10);
        c.act();
        EXPECT_EQ(pager.rows().size(), 1u);
        EXPECT_TRUE(pager.full());
        pager.setPageSize(12); // growing then fills the page from above
        EXPECT_EQ(pager.rows().size(), 12u);
        EXPECT_TRUE(pager.full());
    }
}
