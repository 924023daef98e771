/*
 * Lets the user edit the payer's details in a subwindow of the main window's MDI area. The form
 * fills its fields from the record in services, which all such windows share, and puts a changed
 * field back when the focus leaves it. Closing the subwindow puts back whatever is still pending
 * and saves the placement. Warnings about the numbers are worked out at the start and after each
 * loss of focus; they never hold a value back from the record.
 */
#include "payer/ui/dorvwindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>

#include "base/messagerequest.h"
#include "data/records.h"
#include "data/requisites.h"
#include "lists/ui/formwindow.h"
#include "widgets/dialogunits.h"
#include "widgets/helpviewer.h"
#include "widgets/qtcp1251.h"
#include "widgets/qtplacement.h"
#include "widgets/services.h"

namespace dorv {
namespace {

// The КПП's line under the ИНН moves every line below it down by kKppLine.
constexpr int kKppLine = 16;
// In dialog units, which DialogUnits turns into pixels. The height comes to 193; the close button
// starts at 151 + 16 = 167 and ends at 181, inside it.
constexpr int kWidth = 273, kHeight = 177 + kKppLine;
const QString kSection = QStringLiteral("DorvWindow");

// A line break is one character, "\n", whatever the clipboard brought.
QString plainBreaks(QString s) {
    // The pair has to go first: were the lone \r replaced before it, "a\r\nb" would become two
    // breaks instead of one.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s.replace(QChar::LineSeparator, QLatin1Char('\n'));
    s.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return s;
}

// A wrapped text of at most `limit` characters, all of them Windows-1251, checked after every
// change however it came.
class LimitedText : public QPlainTextEdit {
public:
    // The limit also makes the object name, text60 or text120 here, so the names differ only while
    // the limits do.
    LimitedText(Services& services, int limit, QWidget* parent)
        : QPlainTextEdit(parent), limit_(limit) {
        new TextGuard(this, limit, 1, services.answerer);
        setObjectName(QStringLiteral("text%1").arg(limit));
        setTabChangesFocus(true);
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    }
protected:
    // A paste keeps what fits, with its line breaks made plain.
    void insertFromMimeData(const QMimeData* source) override {
        // The selection is about to be replaced, so its characters count as free: with a limit of
        // 60, 58 held and 5 selected, 7 fit. The room is kept from going below zero because left()
        // with a negative count returns the whole text. Breaks are made plain before the cut, so
        // \r\n uses up one character, not two.
        qsizetype room = limit_ - (toPlainText().size() - textCursor().selectedText().size());
        insertPlainText(plainBreaks(source->text()).left(std::max<qsizetype>(0, room)));
    }

private:
    int limit_;
};

QLineEdit* entry(Services& services, int limit, const QString& hint, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setMaxLength(limit); // one Windows-1251 byte is one character
    e->setValidator(new Cp1251Validator(services.answerer, e));
    e->setToolTip(hint);
    e->setStatusTip(hint);
    return e;
}

template <std::size_t N>
void assignField(FixedString<N>& target, const QString& text) {
    // A text that cannot be converted never replaces the value with an empty one.
    if (auto converted = toCp1251(plainBreaks(text))) target = *converted;
}

} // namespace

// procedure_ is built from task_, so task_ must be declared before it in the class: members are
// built in the order of their declaration.
DorvWindowForm::DorvWindowForm(Services& services, QWidget* parent)
    : QWidget(parent), services_(services), procedure_(services, task_.procedureName()) {
    setObjectName(QStringLiteral("DorvWindow"));
    setWindowTitle(QStringLiteral("Данные о плательщике"));
    setFont(windowFont());
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    // Taken from font() only after setFont, since every position and size below is reckoned from
    // it.
    DialogUnits du(font());
    setFixedSize(du.size(kWidth, kHeight));

    // The buddy makes the letter after & a shortcut that moves the focus to the field. No layout
    // manages the label, so it has to size itself.
    auto prompt = [&](const QString& text, int x, int y, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->adjustSize();
        l->move(du.x(x), du.y(y));
        l->setBuddy(buddy);
        return l;
    };

    // Creation order is the tab order.
    name_ = new LimitedText(services, 60, this);
    name_->setGeometry(du.rect(96, 8, 167, 31));
    prompt(QStringLiteral("&Название предприятия:"), 8, 8, name_);
    inn_ = entry(services, 20, QStringLiteral("ИНН"), this);
    prompt(QStringLiteral("&ИНН:"), 72, 48, inn_);
    inn_->setGeometry(du.rect(96, 48, 167, 10));
    kpp_ = entry(services, 9, QStringLiteral("КПП"), this);
    prompt(QStringLiteral("К&ПП:"), 72, 64, kpp_);
    kpp_->setGeometry(du.rect(96, 64, 60, 10));
    // Lines from the bank down add this to their y: the bank stands at 64 + 16 = 80, one step
    // below the КПП at 64.
    constexpr int d = kKppLine;
    bank_ = new LimitedText(services, 120, this);
    bank_->setGeometry(du.rect(96, 64 + d, 167, 31));
    prompt(QStringLiteral("&Банк плательщика:"), 24, 64 + d, bank_);
    korrShet_ = entry(services, 30, QStringLiteral("Корр. Счет"), this);
    prompt(QStringLiteral("&Корр. Счет:"), 48, 102 + d, korrShet_);
    korrShet_->setGeometry(du.rect(96, 102 + d, 167, 10));
    shet_ = entry(services, 30, QStringLiteral("Счет #"), this);
    prompt(QStringLiteral("&Счет №:"), 60, 118 + d, shet_);
    shet_->setGeometry(du.rect(96, 118 + d, 167, 10));
    bik_ = entry(services, 12, QStringLiteral("БИК"), this);
    prompt(QStringLiteral("&БИК:"), 72, 134 + d, bik_);
    bik_->setGeometry(du.rect(96, 134 + d, 167, 10));
    close_ = new QPushButton(QStringLiteral("Закрыть"), this);
    close_->setGeometry(du.rect(217, 151 + d, 45, 14));

    // Without a payer record the fields stay empty, and acceptField then stores nothing.
    if (PayerDetails* p = services_.payer) {
        name_->setPlainText(plainBreaks(qs(p->Name.text())));
        inn_->setText(qs(p->INN.text()));
        kpp_->setText(qs(p->KPP.text()));
        bank_->setPlainText(plainBreaks(qs(p->Bank.text())));
        korrShet_->setText(qs(p->korr_shet.text()));
        shet_->setText(qs(p->shet.text()));
        bik_->setText(qs(p->bik.text()));
    }
    for (QWidget* f : std::initializer_list<QWidget*>{name_, inn_, kpp_, bank_, korrShet_, shet_, bik_}) f->installEventFilter(this);
    // Filling the form is not an edit, and acceptField goes by this flag. The line edits need no
    // such reset, as setText clears theirs.
    name_->document()->setModified(false);
    bank_->document()->setModified(false);
    showWarnings();

    // The frame is closed rather than the form, because the frame's closeEvent saves the
    // placement. That event calls acceptAll again, which finds nothing left to take over.
    connect(close_, &QPushButton::clicked, this, [this] {
        acceptAll();
        if (QWidget* w = parentWidget(); w && qobject_cast<QMdiSubWindow*>(w)) w->close();
        else close();
    });
}

DorvWindowForm::~DorvWindowForm() = default;

// The filter only watches: the base's answer lets the event go on to the field, which still has to
// handle its own loss of focus.
bool DorvWindowForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        acceptField(static_cast<QWidget*>(watched));
        showWarnings();
    }
    return QWidget::eventFilter(watched, event);
}

// All five are checked again whichever field was left, because both account checks also depend on
// the БИК. A text that cannot be converted is checked as an empty one.
void DorvWindowForm::showWarnings() {
    auto text = [](const QLineEdit* e) { return toCp1251(e->text()).value_or(std::string()); };
    auto show = [](QLineEdit* e, const std::string& reason) { showFieldWarning(e, QString::fromStdString(reason)); };
    const std::string bik = text(bik_);
    show(inn_, innWarning(text(inn_)));
    show(kpp_, kppWarning(text(kpp_)));
    show(korrShet_, bankAccountWarning(bik, text(korrShet_)));
    show(shet_, clientAccountWarning(bik, text(shet_)));
    show(bik_, bikWarning(bik));
}

void DorvWindowForm::acceptField(QWidget* field) {
    PayerDetails* p = services_.payer;
    if (!p) return;
    // Only a field changed here is taken over, so a second payer window does not undo the first.
    if (auto* text = qobject_cast<QPlainTextEdit*>(field)) {
        if (!text->document()->isModified()) return;
        if (text == name_) assignField(p->Name, text->toPlainText());
        else assignField(p->Bank, text->toPlainText());
        // With the flag cleared, a later acceptAll does not write this text again over what
        // another window has stored since.
        text->document()->setModified(false);
        return;
    }
    auto* line = qobject_cast<QLineEdit*>(field);
    if (!line || !line->isModified()) return;
    if (line == inn_) assignField(p->INN, line->text());
    else if (line == kpp_) assignField(p->KPP, line->text());
    else if (line == korrShet_) assignField(p->korr_shet, line->text());
    else if (line == shet_) assignField(p->shet, line->text());
    else if (line == bik_) assignField(p->bik, line->text());
    line->setModified(false);
}

// Needed besides the focus handling, since a window can be closed while a field is still being
// edited.
void DorvWindowForm::acceptAll() {
    for (QWidget* f : std::initializer_list<QWidget*>{name_, inn_, kpp_, bank_, korrShet_, shet_, bik_}) acceptField(f);
}

namespace {

// Saves the placement and takes the fields over when the subwindow closes, however it is closed.
class DorvSubWindow : public QMdiSubWindow {
public:
    // Closing deletes the subwindow and, with it, the form it holds. Services is kept by reference
    // and must outlive both.
    DorvSubWindow(Services& services, DorvWindowForm* form) : services_(services), form_(form) {
        setAttribute(Qt::WA_DeleteOnClose);
        setWidget(form);
        setWindowTitle(form->windowTitle());
        // System menu and close box; a single, non-sizing frame.
        setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    }

protected:
    // Fields and placement are dealt with while the window is still open, before the base class
    // carries out the close.
    void closeEvent(QCloseEvent* event) override {
        form_->acceptAll();
        saveWindowPlacement(services_, kSection, this);
        QMdiSubWindow::closeEvent(event);
    }

private:
    Services& services_;
    DorvWindowForm* form_;
};

} // namespace

// Each call opens another window on the same record. The result is null when there is no MDI area;
// otherwise the window deletes itself on closing, so the pointer must not be used after that.
QMdiSubWindow* openDorvWindow(Services& services) {
    if (!services.mdi) return nullptr;
    auto* form = new DorvWindowForm(services);
    auto* sub = new DorvSubWindow(services, form);
    services.mdi->addSubWindow(sub);
    sub->setWindowIcon(services.mdi->window()->windowIcon());
    // The payer window has no help topic of its own: F1 there does nothing.
    setHelpTopic(sub, QString());
    sub->setFixedSize(sub->sizeHint());
    QRect area = services.mdi->viewport()->rect();
    // Centring comes before restoreWindowPlacement, which would otherwise have its result
    // overwritten.
    sub->move(area.center() - QPoint(sub->width() / 2, sub->height() / 2));
    sub->show();
    restoreWindowPlacement(services, kSection, sub);
    services.mdi->setActiveSubWindow(sub);
    form->nameField()->setFocus();
    return sub;
}

void DorvWindow(Services& services) { openDorvWindow(services); }

} // namespace dorv
