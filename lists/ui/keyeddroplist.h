#pragma once
// An entry with a drop-down list over a data file, rows in one key's order. Only what is shown is
// read: the chosen record, the five rows of the open list and the one row a typed prefix finds, each
// a seek on the key, so a file of any size opens, drops down, scrolls and completes alike.
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/collation.h"
#include "base/fixedstring.h"
#include "data/store/keyedview.h"
#include "lists/listpager.h"

class QToolButton;

namespace dorv {

class MessageAnswerer;
class DropPopup;

// The widget, whatever the record: the entry, its completion and the popup's keys and painting. The
// rows come from RecordDropList below.
class KeyedDropList : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDroppedRows = 5;

    // columnChars: the characters shown of each row and accepted in the entry. header: the list's
    // column heading, none when empty.
    KeyedDropList(int columnChars, QString header, QWidget* parent);
    ~KeyedDropList() override;

    // Where the refusal of a character Windows-1251 lacks is told; without one it is refused silently.
    void setAnswerer(MessageAnswerer* answerer);

    QLineEdit* entry() const { return entry_; }
    // Empties the entry and gives it the focus (the payee form was cancelled); the chosen record is
    // kept until the user leaves the entry again.
    void clearEntry();
    bool isDropped() const;
    void showDropDown();
    void hideDropDown();
    // The open list as shown: its window, its rows' texts and the highlighted row (-1: none).
    QWidget* dropDown() const;
    QStringList droppedRows() const;
    int droppedHighlight() const { return isDropped() ? pageHighlight() : -1; }

Q_SIGNALS:
    // The user chose a row, completion or leaving the entry found one, or a rule took one: the
    // record behind the entry changed.
    void chosen();
    // The user left the entry with a text that no row's text begins with.
    void unknownName(const QString& text);

protected:
    // What the rows give the widget; texts are Windows-1251, line breaks shown as blanks.
    virtual bool hasChosen() const = 0;
    virtual std::string chosenText() const = 0;
    // The first row whose text begins with prefix without regard to case becomes the chosen one;
    // false (and nothing changes) when there is none.
    virtual bool chooseFirstBeginning(std::string_view prefix) = 0;
    // The row after (forward) or before the chosen one; the first when none is chosen.
    virtual bool chooseStep(bool forward) = 0;
    // The chosen record read again; false when another user has deleted it (it is then forgotten).
    virtual bool rereadChosen() = 0;

    // The open list's page.
    virtual void fillPage() = 0; // around the chosen row, the first rows without one
    virtual void movePage(PageMove move) = 0;
    virtual void pageThumbTo(int percent) = 0;
    virtual int pageThumb() = 0;
    virtual bool pageScrolls() const = 0;
    virtual int pageRows() const = 0;
    virtual std::string pageText(int row) const = 0;
    virtual int pageHighlight() const = 0;
    virtual void highlightPageRow(int row) = 0;
    // The highlighted row becomes the chosen one; false when it has gone (the page is read again).
    virtual bool choosePageRow() = 0;

    // The entry shows the chosen row's text; chosen() is emitted when announce is set.
    void showChosen(bool announce);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class DropPopup;
    bool entryKey(QKeyEvent* key);
    bool popupKey(QKeyEvent* key);
    void typeCharacter(const QString& text);
    void complete();
    bool leave();
    void take();
    bool refused(const QString& text);
    QString shown(const std::string& cp1251) const;

    QLineEdit* entry_;
    QToolButton* button_;
    DropPopup* popup_;
    MessageAnswerer* answerer_ = nullptr;
    int columnChars_;
    QString header_;
    bool paused_ = false;
    bool leaving_ = false;
    // The text the entry showed for the chosen row; none after the user emptied or edited it away.
    std::optional<QString> shownText_;
};

// The rows of one record type: a keyed view in the list's order, and optionally one in number order
// for finding the record a number names.
template <typename Record>
class RecordDropList : public KeyedDropList {
public:
    using Row = PageRow<Record>;
    struct Setup {
        std::unique_ptr<KeyedView<Record>> view;         // the list's order (for payees, by name)
        std::unique_ptr<KeyedView<Record>> numberView;   // by number; may be null
        std::function<std::string(const Record&)> text;  // Windows-1251, whole
        std::function<Record(std::string_view text)> textKey;
        std::function<std::int64_t(const Record&)> number;
        std::function<Record(std::int64_t number)> numberKey;
        ThumbMapping<Record> thumb;
        int columnChars = 40;
        QString header;
    };

    RecordDropList(Setup setup, QWidget* parent)
        : KeyedDropList(setup.columnChars, setup.header, parent), s_(std::move(setup)) {
        pager_.setPageSize(kDroppedRows); // before the view: setting the size reads nothing then
        pager_.setView(s_.view.get(), s_.thumb);
    }

    // The chosen record (position and contents as last read); null while none is.
    const Row* current() const { return chosen_ ? &*chosen_ : nullptr; }

    enum class Shown { Found, First, Nothing };
    // Opening: the record with this number is shown. When none has it the first row is chosen and
    // announced, so whoever holds the number never keeps one the entry does not show. An empty file
    // shows an empty entry.
    Shown showNumber(std::int64_t number) {
        hideDropDown();
        if (s_.numberView) {
            auto found = s_.numberView->from(s_.numberKey(number), 1);
            if (!found.empty() && s_.number(found.front().record) == number) {
                chosen_ = std::move(found.front());
                showChosen(false);
                return Shown::Found;
            }
        }
        auto first = s_.view->first(1);
        if (first.empty()) {
            chosen_.reset();
            clearShown();
            return Shown::Nothing;
        }
        chosen_ = std::move(first.front());
        showChosen(true);
        return Shown::First;
    }

    // The record at a position (a payee just added) becomes the chosen one; false when it has gone.
    bool showRecordAt(std::int64_t position) {
        auto row = s_.view->reread(position);
        if (!row) return false;
        chosen_ = std::move(*row);
        hideDropDown();
        showChosen(true);
        return true;
    }

    // Read again from the file: the chosen record as it now is (renamed, or gone: then forgotten
    // and the entry keeps its text), and the open list around it. False when it has gone.
    bool reread() {
        if (!chosen_) return false;
        bool still = rereadChosen();
        if (still) showChosen(false);
        if (isDropped()) fillPage();
        return still;
    }

protected:
    bool hasChosen() const override { return chosen_.has_value(); }
    std::string chosenText() const override { return chosen_ ? s_.text(chosen_->record) : std::string(); }

    bool chooseFirstBeginning(std::string_view prefix) override {
        auto rows = prefix.empty() ? s_.view->first(1) : s_.view->from(s_.textKey(prefix), 1);
        if (rows.empty() || !beginsWith(s_.text(rows.front().record), prefix)) return false;
        chosen_ = std::move(rows.front());
        return true;
    }
    bool chooseStep(bool forward) override {
        if (chosen_ && !rereadChosen()) return false;
        auto rows = !chosen_ ? s_.view->first(1) : forward ? s_.view->after(*chosen_, 1) : s_.view->before(*chosen_, 1);
        if (rows.empty()) return false;
        chosen_ = std::move(rows.front());
        return true;
    }
    bool rereadChosen() override {
        if (!chosen_) return false;
        auto now = s_.view->reread(chosen_->position);
        if (now) chosen_ = std::move(*now);
        else chosen_.reset();
        return now.has_value();
    }

    void fillPage() override {
        if (chosen_ && rereadChosen()) {
            pager_.fillAround(*chosen_, 0);
            // Near the end the chosen row moves down so that the list still shows five rows.
            int short_ = kDroppedRows - static_cast<int>(pager_.rows().size());
            if (short_ > 0) pager_.fillAround(*chosen_, short_);
        } else {
            pager_.home();
        }
    }
    void movePage(PageMove move) override { pager_.move(move); }
    void pageThumbTo(int percent) override { pager_.thumbTo(percent); }
    int pageThumb() override { return pager_.thumb(); }
    bool pageScrolls() const override { return pager_.full(); }
    int pageRows() const override { return static_cast<int>(pager_.rows().size()); }
    std::string pageText(int row) const override {
        return s_.text(pager_.rows()[static_cast<std::size_t>(row)].record);
    }
    int pageHighlight() const override { return pager_.highlight(); }
    void highlightPageRow(int row) override { pager_.select(row); }
    bool choosePageRow() override {
        const Row* row = pager_.current();
        if (!row) return false;
        auto now = s_.view->reread(row->position);
        if (!now) {
            pager_.refresh();
            return false;
        }
        chosen_ = std::move(*now);
        return true;
    }

private:
    // Texts are compared as the blank-padded field they come from: "Ив " begins the name "Ив".
    static bool beginsWith(std::string text, std::string_view prefix) {
        if (text.size() < prefix.size()) text.resize(prefix.size(), ' ');
        return upper1251(std::string_view(text).substr(0, prefix.size())) == upper1251(prefix);
    }
    void clearShown() { entry()->clear(); }

    Setup s_;
    ListPager<Record> pager_;
    std::optional<Row> chosen_;
};

// The setup for a record with a text field shown in the list and a number field that names it.
// Line breaks of a multi-line text show as blanks.
template <typename Record, std::size_t N, typename Number>
typename RecordDropList<Record>::Setup dropListSetup(std::unique_ptr<KeyedView<Record>> view,
                                                    std::unique_ptr<KeyedView<Record>> numberView,
                                                    FixedString<N> Record::*text, Number Record::*number,
                                                    int columnChars, QString header) {
    typename RecordDropList<Record>::Setup s;
    s.view = std::move(view);
    s.numberView = std::move(numberView);
    s.text = [text](const Record& r) {
        std::string t = (r.*text).str();
        for (char& c : t)
            if (c == '\r' || c == '\n') c = ' ';
        return t;
    };
    s.textKey = [text](std::string_view t) {
        Record r;
        r.*text = t;
        return r;
    };
    s.number = [number](const Record& r) { return static_cast<std::int64_t>(r.*number); };
    s.numberKey = [number](std::int64_t n) {
        Record r;
        r.*number = static_cast<Number>(n);
        return r;
    };
    s.thumb = letterThumb(text);
    s.columnChars = columnChars;
    s.header = std::move(header);
    return s;
}

} // namespace dorv
