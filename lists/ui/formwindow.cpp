/*
 * Builds a record's form from its description, binds each control to a field of the record buffer
 * and runs the window as an MDI child. build() creates the controls and stores a show/take pair
 * for each bound one; afterwards values travel only through those pairs. The event filter takes a
 * control's value when the focus leaves it, then recomputes the warnings and lets the derived
 * class refuse the value. A close request goes to closeRequested(), and once finishWindow() has
 * set finishing_ the filter stands aside. CallerGuard keeps the calling window disabled until
 * then.
 */
#include "lists/ui/formwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <optional>

#include "base/collation.h"
#include "base/cp1251.h"
#include "base/messagerequest.h"
#include "data/picture.h"
#include "widgets/dialogunits.h"
#include "widgets/mdichild.h"
#include "widgets/qtcp1251.h"
#include "widgets/qtplacement.h"
#include "widgets/windowresizer.h"

namespace dorv {

// Tests from the most to the least layout-independent: the native key code, then Qt's key value,
// then the text produced. Ctrl is required first, so a plain apostrophe or Э is still typed as
// text.
bool isHistoryKey(const QKeyEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) return false;
    if (event->nativeVirtualKey() == 0xDE) return true;
    switch (event->key()) {
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
    case 0x042D: // Э
    case 0x044D: // э
        return true;
    default: break;
    }
    const QString t = event->text();
    return t == QStringLiteral("Э") || t == QStringLiteral("э");
}

namespace {

// The search starts at w itself, so a sub-window passed in is its own answer. Null, or a widget
// outside any MDI sub-window, gives null.
QMdiSubWindow* subWindowOf(QWidget* w) {
    for (; w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) return sub;
    return nullptr;
}

// A date shown by its picture, stepped by whole days with the arrows.
class DateSpin : public QSpinBox {
public:
    DateSpin(std::optional<Picture> picture, QWidget* parent) : QSpinBox(parent), picture_(std::move(picture)) {
        setRange(0, 2994626);
        // A date typed halfway ("31" of "31.02.2024") is no choice of the user's: only the text
        // left in the box counts, and one the picture refuses leaves the date as it was.
        setKeyboardTracking(false);
    }

protected:
    QString textFromValue(int value) const override {
        return picture_ ? qs(picture_->displayDate(value)) : QString::number(value);
    }
    // A refused text yields the current value, so interpreting it changes nothing.
    int valueFromText(const QString& text) const override {
        auto d = read(text);
        return d ? *d : value();
    }
    // A refused text is Intermediate and not Invalid: Invalid would block the keystroke, and a
    // date could not be typed through its unfinished stages.
    QValidator::State validate(QString& text, int&) const override {
        return read(text) ? QValidator::Acceptable : QValidator::Intermediate;
    }

private:
    // Empty when the text has characters outside code page 1251, when there is no picture, or when
    // the picture refuses the date.
    std::optional<int> read(const QString& text) const {
        auto cp = toCp1251(text);
        if (!cp) return std::nullopt;
        if (!picture_) return std::nullopt;
        auto d = picture_->parseDate(*cp, ymdFromDate(today()));
        if (!d) return std::nullopt;
        return static_cast<int>(*d);
    }
    std::optional<Picture> picture_;
};

// A whole-number entry refuses, as it is typed or pasted, what its picture cannot read, and says
// what it takes: the field would otherwise keep its old value without a word.
class NumberValidator : public QValidator {
public:
    // Finds the largest number by trial, adding a 9 while the picture still reads the result. A
    // picture that takes three digits accepts "9", "99" and "999" and refuses "9999", so largest_
    // ends as "999". The loop relies on the picture refusing some length.
    NumberValidator(Picture picture, const char* tip, MessageAnswerer* answerer, QObject* parent)
        : QValidator(parent), picture_(std::move(picture)), tip_(QString::fromUtf8(tip)), answerer_(answerer) {
        while (picture_.parseEntry(largest_ + '9')) largest_ += '9';
    }
    // There is no Intermediate answer: the line edit drops an edit judged Invalid, so the picture
    // must accept each partial text on the way to a full number.
    State validate(QString& input, int&) const override {
        const auto typed = toCp1251(input);
        if (typed && picture_.parseEntry(*typed)) return Acceptable;
        // told_ stays set until the queued call runs, so several refusals in a row bring up one
        // box. Without an answerer the edit is refused silently.
        if (!told_ && answerer_) {
            told_ = true;
            // Not from inside the edit: a box there would re-enter it.
            QTimer::singleShot(0, this, [this] {
                // Cleared before the box is asked for, so a refusal after this point can queue a
                // new message.
                told_ = false;
                MessageBoxRequest box;
                box.title = cp1251("Неверный номер");
                box.text = toCp1251(QStringLiteral("В поле «%1» можно ввести только целое число от 0 до %2.")
                                        .arg(tip_, QString::fromLatin1(largest_.c_str())))
                               .value_or(std::string());
                answerer_->ask(box);
            });
        }
        return Invalid;
    }

private:
    Picture picture_;
    QString tip_;
    MessageAnswerer* answerer_;
    std::string largest_;
    // Mutable because validate() is const yet has to remember that a message is already queued.
    mutable bool told_ = false;
};

// Splits at the bars: "A|B|" and "A|B" both give A and B, while "A||B" keeps its empty middle
// item.
std::vector<QString> dropItems(const char* items) {
    std::vector<QString> out;
    for (const QString& part : QString::fromUtf8(items).split(QLatin1Char('|')))
        out.push_back(part);
    // The bar closes the last item; it does not start an empty one.
    if (!out.empty() && out.back().isEmpty()) out.pop_back();
    return out;
}

} // namespace

// The saved-tip property doubles as the mark that the field is in the warned state. It is stored
// even when the tip was empty, since a variant holding an empty string is still valid.
void showFieldWarning(QWidget* field, const QString& reason) {
    // The tip the field had before its first warning, given back when the value is put right.
    static constexpr const char* kOwnTip = "ownToolTip";
    const QVariant own = field->property(kOwnTip);
    if (reason.isEmpty()) {
        if (!own.isValid()) return;
        field->setToolTip(own.toString());
        // Setting an invalid variant removes the dynamic property, so the next warning saves the
        // tip afresh.
        field->setProperty(kOwnTip, QVariant());
        // Clears the whole style sheet, so a field handed to this function must not depend on one
        // of its own.
        field->setStyleSheet(QString());
        return;
    }
    if (!own.isValid()) field->setProperty(kOwnTip, field->toolTip());
    field->setToolTip(reason);
    if (own.isValid()) return; // styled already: styling again would lose the inherited font
    // The entry inside a composite control (a drop list) takes the frame too.
    field->setStyleSheet(QStringLiteral("QLineEdit, QPlainTextEdit { border: 2px solid #c00000; background: #fff0f0; }"));
}

// The caller must not be null. It may lie outside any sub-window; then it is only disabled, and no
// close or activation is watched.
CallerGuard::CallerGuard(QWidget* caller, QMdiSubWindow* form)
    : caller_(caller), callerWindow_(subWindowOf(caller)), form_(form) {
    caller->setEnabled(false);
    if (callerWindow_) callerWindow_->installEventFilter(this);
}

// Clearing form_ is also the signal eventFilter() reads after form->close() to learn that the form
// has ended.
void CallerGuard::release() {
    if (caller_) caller_->setEnabled(true);
    if (callerWindow_) callerWindow_->removeEventFilter(this);
    form_ = nullptr;
}

bool CallerGuard::eventFilter(QObject* watched, QEvent* event) {
    if (watched != callerWindow_ || !form_) return false;
    if (event->type() == QEvent::Close) {
        // The caller closes only when its form agrees to close first.
        QPointer<QMdiSubWindow> form = form_;
        // close() runs the form's whole close request before it returns. If the form agrees,
        // release() has cleared form_ by then and the caller's close goes on; if it stays open,
        // form_ is still set and the event is swallowed.
        form->close();
        if (form_) event->ignore();
        return form_ != nullptr;
    }
    if (event->type() == QEvent::WindowActivate) {
        QPointer<QMdiSubWindow> form = form_;
        // Queued so that the caller's own activation completes first. The guarded pointer covers a
        // form that has gone by the time the call runs.
        QTimer::singleShot(0, this, [form] {
            if (form && form->mdiArea()) form->mdiArea()->setActiveSubWindow(form);
        });
    }
    return false;
}

// Builds nothing yet: build() ends up calling virtual functions, which reach the derived class
// only once construction is over.
FormWindowBase::FormWindowBase(Services& services, const FormDescription& d)
    : services_(services), procedure_(d.frame.procedure) {}

FormWindowBase::~FormWindowBase() = default;

void FormWindowBase::build(const FormDescription& d, FieldAccess access, const FormHooks& hooks, QWidget* caller) {
    access_ = std::move(access);
    // The font comes first, because the dialog units that turn the description's sizes into pixels
    // are measured from it.
    setFont(windowFont());
    DialogUnits du(font());
    resize(du.size(d.frame.width, d.frame.height));
    auto* resizer = new WindowResizer(this);
    std::map<std::string, QWidget*> byName;
    std::vector<std::pair<QLabel*, std::string>> buddies;
    std::vector<QWidget*> behind; // the sheet and the group boxes, under the other controls
    QWidget* previous = nullptr;
    // The bindings capture this reference, so it must name the member, which lives as long as the
    // window, and not the parameter.
    FieldAccess& a = access_;
    for (const FormControl& c : d.controls) {
        const QString text = QString::fromUtf8(c.text);
        const int field = c.field;
        std::optional<Picture> picture = *c.picture ? Picture::parse(c.picture, services_.longDate) : std::nullopt;
        FieldBinding b;
        QWidget* w = nullptr;
        switch (c.kind) {
        case FormControlKind::Sheet: {
            auto* sheet = new QTabWidget(this);
            // The pages are empty widgets that only carry the tabs; tabChanged() shows and hides
            // the real controls.
            for (const QString& tab : dropItems(c.text)) sheet->addTab(new QWidget, tab);
            // The controls lie over the sheet, not in it: they take the focus, its tabs never do.
            sheet->setFocusPolicy(Qt::NoFocus);
            sheet->tabBar()->setFocusPolicy(Qt::NoFocus);
            // Only the first sheet drives the tabbed controls and the tab keys.
            if (!sheet_) sheet_ = sheet;
            behind.push_back(w = sheet);
            break;
        }
        case FormControlKind::GroupBox: {
            // The title sits on the frame's top line, as the designed boxes expect: the controls
            // placed just below the box's top would otherwise lie across its line.
            auto* group = new QGroupBox(text, this);
            group->setStyleSheet(QStringLiteral(
                "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 0.5em; }"
                "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 6px; padding: 0 2px; }"));
            behind.push_back(w = group);
            break;
        }
        case FormControlKind::Prompt: {
            auto* l = new QLabel(text, this);
            buddies.push_back({l, c.buddy});
            w = l;
            break;
        }
        case FormControlKind::NumberEntry:
        case FormControlKind::TextEntry:
        case FormControlKind::DateEntry: {
            auto* e = new QLineEdit(this);
            const bool isText = c.kind == FormControlKind::TextEntry;
            // Field widths are in bytes, and code page 1251 uses one byte per character, so the
            // width serves directly as a character limit.
            e->setMaxLength(isText ? (picture ? picture->width() : a.width(field)) : 64);
            if (c.kind == FormControlKind::NumberEntry && picture)
                e->setValidator(new NumberValidator(*picture, c.tip, services_.answerer, e));
            else
                e->setValidator(new Cp1251Validator(services_.answerer, e));
            if (c.rightAligned) e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // A text entry uses its picture for the length only; its value goes to and from the
            // record unformatted.
            if (isText || !picture) {
                b.show = [e, &a, field] { e->setText(qs(a.get(field))); };
                b.take = [e, &a, field] {
                    // Text that code page 1251 cannot hold leaves the field unchanged.
                    if (auto t = toCp1251(e->text())) a.set(field, *t);
                };
            } else {
                b.show = [e, &a, field, picture] { e->setText(qs(picture->display(a.get(field)))); };
                // A text the picture refuses leaves the field's value as it was.
                b.take = [e, &a, field, picture] {
                    auto t = toCp1251(e->text());
                    if (auto v = t ? picture->parseEntry(*t) : std::nullopt) a.set(field, *v);
                };
            }
            // A default button answers Enter from other controls only inside a QDialog, and this
            // window is a plain widget, so each line entry passes Enter on itself.
            connect(e, &QLineEdit::returnPressed, this, [this] { okPressed(); });
            w = e;
            break;
        }
        case FormControlKind::MultiLineText: {
            auto* box = new QPlainTextEdit(this);
            // Tab moves on to the next control instead of being typed into the text.
            box->setTabChangesFocus(true);
            auto* guard = new TextGuard(box, a.width(field), 2, services_.answerer);
            b.show = [box, guard, &a, field] {
                // boxBreaks here and recordBreaks in take are the two directions of one line break
                // conversion; change them together.
                box->setPlainText(boxBreaks(a.get(field)));
                guard->accept();
            };
            b.take = [box, &a, field] {
                if (auto t = toCp1251(box->toPlainText())) a.set(field, recordBreaks(*t));
            };
            w = box;
            break;
        }
        case FormControlKind::DateSpin: {
            auto* spin = new DateSpin(picture, this);
            spin->setSingleStep(c.step);
            // The leading zero lets an empty field read as 0, where std::stoi would throw on an
            // empty string. It does not alter a number: "081000" is read in base ten as 81000.
            b.show = [spin, &a, field] { spin->setValue(std::stoi("0" + a.get(field))); };
            b.take = [spin, &a, field] {
                // The event filter sees FocusOut before the spin box does, so typed text may not
                // have become its value yet.
                spin->interpretText();
                a.set(field, std::to_string(spin->value()));
            };
            w = spin;
            break;
        }
        case FormControlKind::DropList: {
            auto* list = new QComboBox(this);
            for (const QString& item : dropItems(c.items)) list->addItem(item);
            list->setMaxVisibleItems(c.rows);
            if (c.editable) {
                list->setEditable(true);
                list->setInsertPolicy(QComboBox::NoInsert);
                // The inner line edit exists only after setEditable(true).
                list->lineEdit()->setValidator(new Cp1251Validator(services_.answerer, list->lineEdit()));
                // The value is an item's first word: the item shows for it, a value of the user's own as typed.
                auto valueOf = [](const QString& item) { return item.trimmed().section(QLatin1Char(' '), 0, 0); };
                // With an item "kg kilogram", the stored value "kg" selects that item. A value
                // such as "box" that matches none clears the selection and is then put in as text;
                // the order matters, since clearing the selection also empties the edit.
                b.show = [list, &a, field, valueOf] {
                    const QString value = qs(a.get(field));
                    int found = -1;
                    for (int i = 0; i < list->count() && found < 0; ++i)
                        if (!value.isEmpty() && valueOf(list->itemText(i)) == value) found = i;
                    list->setCurrentIndex(found);
                    if (found < 0) list->setEditText(value);
                };
                // Typed text is cut at its first space just as an item is: "kg kilogram" stores
                // "kg".
                b.take = [list, &a, field, valueOf] {
                    if (auto t = toCp1251(valueOf(list->currentText()))) a.set(field, *t);
                };
                w = list;
                break;
            }
            // The stored value stays as it is until the user picks an item.
            auto picked = std::make_shared<bool>(false);
            // activated comes only from the user's choice, not from setCurrentIndex, so showing a
            // value does not count as picking. The flag is shared because the lambdas outlive this
            // block.
            connect(list, &QComboBox::activated, list, [picked] { *picked = true; });
            b.show = [list, &a, field, picked] {
                *picked = false;
                // Letter case is ignored in the match, and a value that fits no item shows as an
                // empty selection.
                std::string value = upper1251(a.get(field));
                int found = -1;
                for (int i = 0; i < list->count() && found < 0; ++i)
                    if (upper1251(toCp1251(list->itemText(i)).value_or(std::string())) == value) found = i;
                list->setCurrentIndex(found);
            };
            b.take = [list, &a, field, picked] {
                if (*picked) a.set(field, toCp1251(list->currentText()).value_or(a.get(field)));
            };
            w = list;
            break;
        }
        case FormControlKind::RecordDropList: {
            auto it = hooks.factories.find(c.name);
            // A factory that supplies show must supply take as well: both are called without a
            // check, and an empty std::function throws.
            if (it != hooks.factories.end()) b = it->second(c, a, this);
            w = b.widget;
            if (!w) {
                qWarning("form control %s has no factory", c.name);
                // The steps after the switch need a widget, so a disabled entry holds the place.
                // It has no show function and so is never bound.
                w = new QLineEdit(this);
                w->setEnabled(false);
            }
            break;
        }
        case FormControlKind::Button:
        case FormControlKind::Ok:
        case FormControlKind::Cancel: {
            auto* button = new QPushButton(text, this);
            button->setAutoDefault(false);
            if (*c.icon) button->setIcon(QIcon(QString::fromUtf8(c.icon)));
            if (c.kind == FormControlKind::Ok) {
                button->setDefault(true);
                connect(button, &QPushButton::clicked, this, [this] { okPressed(); });
            } else if (c.kind == FormControlKind::Cancel) {
                connect(button, &QPushButton::clicked, this, [this] { closeWindow(); });
            } else if (auto it = hooks.buttons.find(c.name); it != hooks.buttons.end()) {
                // The handler is copied, so the hooks need not outlive build().
                auto handler = it->second;
                connect(button, &QPushButton::clicked, this, [this, handler] { handler(*this); });
            }
            w = button;
            break;
        }
        }
        w->setObjectName(QString::fromLatin1(c.name));
        QRect r = du.rect(c.at.x, c.at.y, c.at.width, c.at.height);
        // A width of zero in the description means the control's own preferred width.
        if (c.at.width == 0) r.setWidth(w->sizeHint().width());
        w->setGeometry(r);
        if (*c.tip) {
            w->setStatusTip(QString::fromUtf8(c.tip));
            if (c.tipIsTooltip) w->setToolTip(QString::fromUtf8(c.tip));
        }
        if (!c.enabled) w->setEnabled(false);
        // A control with a negative tab is left out of this list and stays visible whichever tab
        // is current.
        if (c.tab >= 0) onTab_.push_back({w, c.tab});
        resizer->add(w, c.resize);
        byName[c.name] = w;
        if (c.warning) b.warning = [&a, check = c.warning] { return check(a.get); };
        // Only controls with a show function become fields; plain buttons, prompts, sheets and
        // boxes get neither the event filter nor a place in fields_.
        if (b.show) {
            b.widget = w;
            b.history = c.history;
            b.field = field;
            // A control disabled by the description displays its field but must not write it back,
            // for instance in takeAll().
            if (!c.enabled) b.take = [] {};
            w->installEventFilter(this);
            fields_.push_back(std::move(b));
        }
        // The Tab key follows the order of the description, skipping what takes no input.
        if (c.kind != FormControlKind::Prompt && c.kind != FormControlKind::Sheet && c.kind != FormControlKind::GroupBox) {
            if (previous) setTabOrder(previous, w);
            previous = w;
        }
    }
    // Done after the loop because a prompt may be described before the control it names. An
    // unknown name leaves the label without a buddy.
    for (auto& [label, buddy] : buddies)
        if (auto it = byName.find(buddy); it != byName.end()) label->setBuddy(it->second);
    // Each lower() sends a widget beneath all its siblings, so for a sheet followed by two boxes
    // this loop leaves the sheet above both. The second loop then puts sheets at the very bottom;
    // going backwards, it leaves the first sheet lowest.
    for (QWidget* w : behind) w->lower();
    for (auto it = behind.rbegin(); it != behind.rend(); ++it)
        if (qobject_cast<QTabWidget*>(*it)) (*it)->lower();
    if (auto it = byName.find(d.firstFocus); it != byName.end()) first_ = it->second;
    if (sheet_) {
        connect(sheet_, &QTabWidget::currentChanged, this, [this](int i) {
            tabChanged(i);
            // A tab brought forward by the user: the focus goes to its first control.
            for (auto& [w, tab] : onTab_)
                if (tab == i && w->focusPolicy() != Qt::NoFocus && !qobject_cast<QLabel*>(w)) {
                    w->setFocus(Qt::TabFocusReason);
                    break;
                }
        });
        // The tabs were added before the signal was connected, so the first tab has to be applied
        // by hand.
        tabChanged(sheet_->currentIndex());
        // As on a tab sheet that has the focus, whichever control has it here.
        auto step = [this](int by) {
            // Adding the count keeps the dividend from going negative: with three tabs, stepping
            // back from 0 gives (0 - 1 + 3) % 3 = 2, and stepping on from 2 gives 6 % 3 = 0.
            if (sheet_->count() > 1) sheet_->setCurrentIndex((sheet_->currentIndex() + by + sheet_->count()) % sheet_->count());
        };
        for (auto [keys, by] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                                {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
                                {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
                                {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
                                {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}}) {
            auto* key = new QShortcut(keys, this, [step, by = by] { step(by); });
            // Limits the keys to this form while the focus is inside it, so other windows of the
            // MDI area keep their own.
            key->setContext(Qt::WidgetWithChildrenShortcut);
        }
    }

    // Escape cancels, whichever control has the focus.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { closeWindow(); });
    escape->setContext(Qt::WidgetWithChildrenShortcut);

    sub_ = addMdiChild(services_, this, d.frame);
    subObject_ = sub_;
    sub_->installEventFilter(this);
    showAll();
    // The guard has no parent; releaseCaller() is what disposes of it. Without a caller there is
    // nothing to block.
    if (caller) guard_ = new CallerGuard(caller, sub_);
    sub_->show();
    restoreWindowPlacement(services_, QString::fromStdString(procedure_), sub_);
    services_.mdi->setActiveSubWindow(sub_);
    focusFirst();
}

void FormWindowBase::navigationCommand(int command) {
    if (command == CmdDitto) ditto();
}

// Overwrites whatever the controls hold, so typed values must be taken first if they are to
// survive.
void FormWindowBase::showAll() {
    for (auto& f : fields_) f.show();
    refreshWarnings();
}

// Warnings are checked against the record, not the controls, so take the values before calling
// this. An empty reason is passed on too, which clears an earlier warning.
std::vector<std::string> FormWindowBase::refreshWarnings() {
    std::vector<std::string> said;
    for (auto& f : fields_) {
        if (!f.warning) continue;
        std::string reason = f.warning();
        showFieldWarning(f.widget, QString::fromStdString(reason));
        if (!reason.empty()) said.push_back(std::move(reason));
    }
    return said;
}

void FormWindowBase::focusFirstWarning() {
    for (auto& f : fields_)
        if (f.warning && !f.warning().empty()) return focusControl(f.widget);
    focusFirst();
}

void FormWindowBase::tabChanged(int index) {
    for (auto& [w, tab] : onTab_) w->setVisible(tab == index);
}

// The tab is switched first, since a hidden control cannot receive the focus. Switching also moves
// the focus to the tab's first control, so the requested control must be focused last.
void FormWindowBase::focusControl(QWidget* control) {
    if (!control) return;
    for (auto& [w, tab] : onTab_)
        if (w == control && sheet_) sheet_->setCurrentIndex(tab);
    control->setFocus(Qt::OtherFocusReason);
}

// Needed because Enter and Escape act without moving the focus, so the control being edited has
// had no FocusOut to take its value.
void FormWindowBase::takeAll() {
    for (auto& f : fields_) f.take();
}

void FormWindowBase::ditto(QWidget* target) {
    QWidget* focus = target ? target : QApplication::focusWidget();
    for (auto& f : fields_) {
        // The field to restore is looked up by control, and a control without a history, or a
        // disabled one, is left alone.
        if (f.widget != focus || f.history < 0 || !f.widget->isEnabled()) continue;
        dittoField(f.history);
        f.show();
        return;
    }
}

void FormWindowBase::focusFirst() {
    focusControl(first_);
}

bool FormWindowBase::focusField(int field) {
    // Bindings without a field of their own also carry -1, so a negative number would match one of
    // them.
    if (field < 0) return false;
    for (auto& f : fields_)
        if (f.field == field && f.widget->isEnabled()) return focusControl(f.widget), true;
    return false;
}

// Safe to call repeatedly: only the first call saves the placement. The flag is set before
// anything else, so events raised from here on are no longer treated as the user's.
void FormWindowBase::finishWindow() {
    if (finishing_) return;
    finishing_ = true;
    if (sub_) saveWindowPlacement(services_, QString::fromStdString(procedure_), sub_);
    releaseCaller();
}

void FormWindowBase::releaseCaller() {
    if (!guard_) return;
    guard_->release();
    // Deleted later because this can run inside the guard's own eventFilter(), when closing the
    // caller closes the form.
    guard_->deleteLater();
    guard_ = nullptr;
}

// Cancel and Escape come here while the pass is still open, so the close event leads to
// closeRequested(), which may keep the window. After finishWindow() the event passes straight
// through.
void FormWindowBase::closeWindow() {
    if (sub_) sub_->close();
}

bool FormWindowBase::eventFilter(QObject* watched, QEvent* event) {
    if (watched == subObject_) {
        // Once the pass has finished, the close is let through without asking again.
        if (event->type() != QEvent::Close || finishing_) return false;
        if (closeRequested()) return false;
        event->ignore();
        return true; // the sub-window's own handler would accept it again
    }
    if (finishing_) return false;
    if (event->type() == QEvent::FocusOut) {
        // A box or a popup taking the focus is not the user leaving the field: the record may just
        // have been refreshed under it.
        auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
        for (auto& f : fields_) {
            if (f.widget != watched) continue;
            // Taken before the checks below, which judge the record's value and not the text in
            // the control.
            f.take();
            // A button says for itself what it does with a refused value ("&OK" refuses to save,
            // Cancel saves nothing): only leaving for another field is refused here, once the focus
            // has moved.
            if (f.field >= 0 && !qobject_cast<QAbstractButton*>(QApplication::focusWidget()))
                QTimer::singleShot(0, f.widget, [this, field = f.field, w = f.widget] {
                    // The pass may have ended between queuing and running, so the flag is tested
                    // again. The control serves as the timer's context, which drops the call if
                    // the control is destroyed.
                    if (!finishing_ && refuses(field)) focusControl(w);
                });
        }
        // A value left may change what another field is checked against.
        refreshWarnings();
    } else if (event->type() == QEvent::KeyPress && isHistoryKey(static_cast<QKeyEvent*>(event))) {
        for (auto& f : fields_)
            if (f.widget == watched) ditto(f.widget);
        // The key is consumed even when the control has no history, so its character never lands
        // in the text.
        return true;
    }
    return false;
}

} // namespace dorv
