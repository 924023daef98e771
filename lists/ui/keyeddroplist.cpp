/*
 * Runs an entry that completes typed text from keyed rows, and a popup that paints one page of
 * them. Keys reach entryKey through the event filter while the entry has the focus and popupKey
 * while the popup has it; the rows themselves come from the virtual methods. Once a row is chosen,
 * showChosen writes its text to the entry. paused_ decides whether the next character completes,
 * and shownText_ lets leave() tell an untouched entry from an edited one.
 */
#include "lists/ui/keyeddroplist.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include "base/messagerequest.h"
#include "lists/ui/pagekeys.h"
#include "lists/ui/pagescrollbar.h"
#include "widgets/qtcp1251.h"

namespace dorv {
namespace {

// Backspace, Enter and Escape also carry text, but it is a control character, which isPrint()
// turns down, so they are left to the key tests elsewhere.
bool isCharacterKey(const QKeyEvent* key) {
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) return false;
    const QString t = key->text();
    return !t.isEmpty() && t.at(0).isPrint();
}

} // namespace

// The dropped-down rows: painted from the page, nothing kept but the page itself.
class DropPopup : public QFrame {
public:
    explicit DropPopup(KeyedDropList* owner) : QFrame(owner, Qt::Popup), owner_(owner) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
        setFocusPolicy(Qt::StrongFocus);
        bar_ = new PageScrollBar(this);
        connect(bar_, &PageScrollBar::moveAsked, this, [this](PageMove move) {
            owner_->movePage(move);
            barMoved();
        });
        // When this signal comes, sliderPosition() already holds the dragged place while value()
        // does not, so the position is what is read. Other slider actions are skipped here.
        connect(bar_, &QScrollBar::actionTriggered, this, [this](int action) {
            if (action != QAbstractSlider::SliderMove) return;
            owner_->pageThumbTo(bar_->sliderPosition());
            barMoved();
        });
    }

    int rowHeight() const { return fontMetrics().height() + 2; }
    int headerHeight() const { return owner_->header_.isEmpty() ? 0 : rowHeight(); }

    void refresh() {
        bar_->setVisible(owner_->pageScrolls());
        if (bar_->isVisible()) bar_->setThumb(owner_->pageThumb());
        int w = bar_->sizeHint().width();
        bar_->setGeometry(width() - lineWidth() - w, lineWidth() + headerHeight(), w,
                          height() - 2 * lineWidth() - headerHeight());
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        QPainter p(this);
        const int left = lineWidth(), top = lineWidth();
        const int right = (bar_->isVisible() ? bar_->x() : width() - lineWidth());
        const int pad = fontMetrics().averageCharWidth() / 2;
        int y = top;
        if (!owner_->header_.isEmpty()) {
            QRect r(left, y, width() - 2 * left, rowHeight());
            p.fillRect(r, palette().button());
            p.setPen(palette().buttonText().color());
            p.drawText(r.adjusted(pad, 0, -pad, 0), Qt::AlignLeft | Qt::AlignVCenter, owner_->header_);
            y += rowHeight();
        }
        const int rows = owner_->pageRows(), highlight = owner_->pageHighlight();
        for (int i = 0; i < rows; ++i, y += rowHeight()) {
            QRect r(left, y, right - left, rowHeight());
            bool lit = i == highlight;
            if (lit) p.fillRect(r, palette().highlight());
            p.setPen(lit ? palette().highlightedText().color() : palette().text().color());
            p.drawText(r.adjusted(pad, 0, -pad, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       owner_->shown(owner_->pageText(i)));
        }
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (!owner_->popupKey(event)) QFrame::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (!rect().contains(event->position().toPoint())) {
            hide(); // a click outside closes the list, as Qt's own popups do
            return;
        }
        int row = rowAt(event->position().toPoint().y());
        if (row >= 0) {
            owner_->highlightPageRow(row);
            update();
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The press has set the highlight and take() works on that row, so a release over another
        // row still takes the pressed one.
        if (rowAt(event->position().toPoint().y()) >= 0 && event->position().toPoint().x() < bar_->x()) owner_->take();
    }
    void wheelEvent(QWheelEvent* event) override {
        const WheelMoves wheel = wheelMoves(event);
        for (int i = 0; i < wheel.count; ++i) owner_->movePage(wheel.move);
        refresh();
    }
    void hideEvent(QHideEvent* event) override {
        QFrame::hideEvent(event);
        // However the list is closed, the focus comes back here. The popup reason keeps the
        // FocusIn branch of eventFilter from clearing paused_, so completion stays as it was
        // before the list opened.
        owner_->entry_->setFocus(Qt::PopupFocusReason);
    }

private:
    int rowAt(int y) const {
        int row = (y - lineWidth() - headerHeight()) / rowHeight();
        // Division truncates towards zero, so a point above the first row needs its own test: with
        // 16-pixel rows starting at y 17, y 10 gives -7 / 16 = 0, the first row.
        if (y < lineWidth() + headerHeight() || row >= owner_->pageRows()) return -1;
        return row;
    }
    void barMoved() {
        // The thumb shows where the highlighted row stands, set after the slider's own move.
        QTimer::singleShot(0, this, [this] { refresh(); });
        update();
    }

    KeyedDropList* owner_;
    PageScrollBar* bar_;
};

KeyedDropList::KeyedDropList(int columnChars, QString header, QWidget* parent)
    : QWidget(parent), columnChars_(columnChars), header_(std::move(header)) {
    entry_ = new QLineEdit(this);
    entry_->setMaxLength(columnChars); // one Windows-1251 byte is one character
    setAnswerer(nullptr);
    entry_->installEventFilter(this);
    button_ = new QToolButton(this);
    button_->setArrowType(Qt::DownArrow);
    // Without this a click on the arrow would take the focus from the entry with a mouse reason
    // and run leave().
    button_->setFocusPolicy(Qt::NoFocus);
    connect(button_, &QToolButton::clicked, this, [this] { isDropped() ? hideDropDown() : showDropDown(); });
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(entry_, 1);
    layout->addWidget(button_);
    setFocusProxy(entry_);
    popup_ = new DropPopup(this);
}

KeyedDropList::~KeyedDropList() {
    // The rows are gone already: no focus change while the children go may reach them.
    entry_->removeEventFilter(this);
    // Left to QWidget's destructor, the popup would outlive header_ and the other members it reads
    // through owner_.
    delete popup_;
}

void KeyedDropList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    button_->setFixedSize(height(), height());
}

bool KeyedDropList::isDropped() const { return popup_->isVisible(); }

void KeyedDropList::showDropDown() {
    if (isDropped()) return;
    fillPage();
    if (pageRows() == 0) return;
    QPoint at = mapToGlobal(QPoint(0, height()));
    // The height is for kDroppedRows rows however many the page holds: 16-pixel rows with a header
    // and a 1-pixel frame give 16 + 80 + 2 = 98.
    int h = popup_->headerHeight() + kDroppedRows * popup_->rowHeight() + 2 * popup_->lineWidth();
    popup_->setGeometry(at.x(), at.y(), width(), h);
    popup_->show();
    // Comes after show(): a child of a hidden window reports isVisible() false, so the thumb would
    // not be set.
    popup_->refresh();
    popup_->setFocus(Qt::PopupFocusReason);
}

QWidget* KeyedDropList::dropDown() const { return popup_; }

QStringList KeyedDropList::droppedRows() const {
    QStringList rows;
    if (isDropped())
        for (int i = 0; i < pageRows(); ++i) rows << shown(pageText(i)).trimmed();
    return rows;
}

void KeyedDropList::hideDropDown() {
    if (isDropped()) popup_->hide();
}

void KeyedDropList::clearEntry() {
    hideDropDown();
    entry_->clear();
    // With nothing remembered, leave() cannot mistake the emptied entry for the chosen record left
    // untouched.
    shownText_.reset();
    entry_->setFocus(Qt::OtherFocusReason);
}

QString KeyedDropList::shown(const std::string& cp1251) const {
    return qs(std::string_view(cp1251).substr(0, static_cast<std::size_t>(columnChars_)));
}

void KeyedDropList::showChosen(bool announce) {
    QString text = hasChosen() ? shown(chosenText()) : QString();
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    entry_->setText(text);
    // Kept without the trailing blanks, exactly as the entry has it, since leave() compares the
    // two for equality.
    shownText_ = text;
    if (announce) Q_EMIT chosen();
}

void KeyedDropList::setAnswerer(MessageAnswerer* answerer) {
    answerer_ = answerer;
    // Pasted or dropped text; typed characters are refused before they reach the entry.
    delete entry_->validator();
    entry_->setValidator(new Cp1251Validator(answerer, entry_));
}

bool KeyedDropList::refused(const QString& text) {
    QString bad = firstUnrepresentable(text);
    if (bad.isEmpty()) return false;
    tellRefusedCharacter(answerer_, bad);
    return true;
}

void KeyedDropList::typeCharacter(const QString& text) {
    if (refused(text)) return;
    // insert() replaces the selection, such as the tail added by the last completion, so the new
    // character follows what the user typed.
    entry_->insert(text);
    if (paused_) {
        paused_ = false; // this key only resumes; the next one completes
        return;
    }
    complete();
}

void KeyedDropList::complete() {
    // Only the text before the selection or cursor counts as typed. Typing "Ив" with "Иванов" as
    // the first match fills the entry with "Иванов" and selects 4 characters from position 2,
    // ready to be overwritten by the next key.
    int typedLength = entry_->hasSelectedText() ? entry_->selectionStart() : entry_->cursorPosition();
    QString typed = entry_->text().left(typedLength);
    if (typed.isEmpty()) return;
    auto prefix = toCp1251(typed);
    if (!prefix || !chooseFirstBeginning(*prefix)) {
        paused_ = true;
        return;
    }
    showChosen(false);
    entry_->setSelection(static_cast<int>(typed.size()), static_cast<int>(entry_->text().size() - typed.size()));
    // Emitted here rather than by showChosen, so that receivers find the selection already set.
    Q_EMIT chosen();
}

// True when the text names no row and the user is to be asked for a new one.
bool KeyedDropList::leave() {
    // leaving_ stops a second run when a receiver of chosen() moves the focus. With the window
    // already hidden nothing is looked up, so closing it raises no unknownName.
    if (leaving_ || !window()->isVisible()) return false;
    leaving_ = true;
    bool unknown = false;
    QString text = entry_->text();
    // Typed text is looked up as a prefix and may land on another record, so an entry that still
    // shows the chosen text skips the search unless that record is gone.
    bool unchanged = shownText_ && *shownText_ == text && hasChosen();
    if (unchanged && rereadChosen()) {
        // The record shown is still there: keep it, even when an earlier one has the same name.
        showChosen(false);
    } else if (auto prefix = toCp1251(text); prefix && chooseFirstBeginning(*prefix)) {
        showChosen(true);
    } else if (!text.isEmpty()) {
        unknown = true;
    }
    leaving_ = false;
    if (unknown) Q_EMIT unknownName(text);
    return unknown;
}

bool KeyedDropList::entryKey(QKeyEvent* key) {
    const int k = key->key();
    const auto mods = key->modifiers() & ~Qt::KeypadModifier;
    if (k == Qt::Key_F4 || ((k == Qt::Key_Down || k == Qt::Key_Up) && mods == Qt::AltModifier)) {
        showDropDown();
        return true;
    }
    if ((k == Qt::Key_Down || k == Qt::Key_Up) && mods == Qt::NoModifier) {
        // After a step the next typed character is entered without completion; the one after it
        // completes.
        paused_ = true;
        if (chooseStep(k == Qt::Key_Down)) showChosen(true);
        return true;
    }
    if (k == Qt::Key_Backspace && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        // The added part goes with the character; text after a bare cursor stays.
        bool selected = entry_->hasSelectedText();
        int typedLength = selected ? entry_->selectionStart() : entry_->cursorPosition();
        // With "Иванов" completed from "Иван", cut is 3: the entry becomes "Ива" and is completed
        // again. With the whole text selected cut is 0 and the entry is emptied.
        int cut = std::max(typedLength - 1, 0);
        QString rest = selected ? QString() : entry_->text().mid(typedLength);
        entry_->setText(entry_->text().left(cut) + rest);
        entry_->setCursorPosition(cut);
        paused_ = false;
        complete();
        return true;
    }
    if (k == Qt::Key_Return || k == Qt::Key_Enter) return leave(); // a known name lets the form act on Enter
    if (isCharacterKey(key)) {
        typeCharacter(key->text());
        return true;
    }
    // Shift comes as a key of its own before a capital letter, so modifiers must not pause
    // completion; cursor keys and the like do, and the entry then handles them itself.
    if (k != Qt::Key_Shift && k != Qt::Key_Control && k != Qt::Key_Alt && k != Qt::Key_Meta) paused_ = true;
    return false;
}

bool KeyedDropList::popupKey(QKeyEvent* key) {
    const int k = key->key();
    const auto mods = key->modifiers() & ~Qt::KeypadModifier;
    const std::optional<PageMove> move = pageMoveForKey(k);
    if (move && mods == Qt::AltModifier && (k == Qt::Key_Up || k == Qt::Key_Down)) {
        hideDropDown();
        return true;
    }
    if (move) {
        movePage(*move);
        popup_->refresh();
        return true;
    }
    if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Tab) {
        take();
        return true;
    }
    if (k == Qt::Key_Escape || k == Qt::Key_F4) {
        hideDropDown();
        return true;
    }
    if (isCharacterKey(key) || k == Qt::Key_Backspace) {
        // Typing goes on in the entry.
        hideDropDown();
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text());
        // Sending runs eventFilter, so the key goes through entryKey just as if pressed in the
        // entry.
        QApplication::sendEvent(entry_, &copy);
        return true;
    }
    return false;
}

void KeyedDropList::take() {
    if (!choosePageRow()) {
        // Another user deleted the row: the list shows what is there now.
        QApplication::beep();
        popup_->refresh();
        return;
    }
    hideDropDown();
    // The whole text is selected below, so the next character replaces it; with paused_ set that
    // character stands alone and the second one completes.
    paused_ = true;
    showChosen(true);
    entry_->selectAll();
}

bool KeyedDropList::eventFilter(QObject* watched, QEvent* event) {
    if (watched != entry_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        return entryKey(static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn:
        // Coming back from the popup keeps the pause; any other way in starts with completion on.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) paused_ = false;
        break;
    case QEvent::FocusOut: {
        // Only the user moving on counts; the list dropping down or a box taking the focus does not.
        auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason ||
            reason == Qt::OtherFocusReason || reason == Qt::ShortcutFocusReason)
            if (!isDropped()) leave();
        break;
    }
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace dorv
