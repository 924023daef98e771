/*
 * Builds the payee form by hand as an MDI child window and hands it to a FormManager that runs it.
 * The manager is started first; if it agrees, the widgets are created and each is registered
 * twice, with a resize rule and with a pair of functions that copy its field from the record to
 * the screen and back. Both functions work directly on the task's DTF buffer. Once the lists are
 * complete, the resizer and the manager receive them, and the window is shown, put in its saved
 * place and given the focus.
 */
#include "registers/ui/updatedatafile.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "data/cp1251.h"
#include "data/fileaccess.h"
#include "data/records.h"
#include "data/task.h"
#include "platform/dialogunits.h"
#include "platform/formmanager.h"
#include "platform/helpviewer.h"
#include "platform/qtplacement.h"
#include "platform/services.h"
#include "platform/windowresizer.h"
#include "registers/payeelist.h"

namespace dorv {
namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }
// Record text is converted to UTF-8 first because QString::fromStdString expects it.
QString q(std::string_view cp) { return QString::fromStdString(toUtf8(cp)); }

// Multi-line texts keep Windows line ends in the record; the field holds at most `width` bytes.
std::string fromBox(const QPlainTextEdit* box) {
    // If the conversion gives no value, the result is an empty text.
    std::string text = fromUtf8(box->toPlainText().toStdString()).value_or(std::string());
    std::string out;
    for (char c : text) {
        // The box separates lines with a bare line feed, so "a", line feed, "b" is three
        // characters on screen and four bytes in the record.
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The reverse of fromBox: carriage returns are dropped so that the box sees single line feeds.
QString toBox(std::string_view cp) {
    std::string text;
    for (char c : cp)
        if (c != '\r') text += c;
    return q(text);
}

// Trims the box after each change to what the record field can hold. A line end counts as two
// bytes because fromBox adds a carriage return to it.
void limitBox(QPlainTextEdit* box, int width) {
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, width] {
        QString t = box->toPlainText();
        QString kept;
        int bytes = 0;
        bool cut = false;
        for (QChar ch : t) {
            int need = ch == QLatin1Char('\n') ? 2 : 1;
            if (bytes + need > width || !firstUnrepresentable(QString(ch).toStdString()).empty()) {
                cut = true;
                // Skips one character and goes on, so later ones may still fit: with width 3,
                // "ab", a line end and "c" become "abc", because the line end would need bytes 3
                // and 4 while "c" needs only the third.
                continue;
            }
            bytes += need;
            kept += ch;
        }
        // Text that fits is left alone, which also keeps the cursor where the user had it.
        if (!cut) return;
        // Without the blocker, setPlainText would emit textChanged and run this handler again from
        // inside itself.
        QSignalBlocker block(box);
        box->setPlainText(kept);
        // Replacing the text sends the cursor to the start, so it is moved to the end for typing
        // to continue.
        box->moveCursor(QTextCursor::End);
    });
}

// The form's content widget. It passes the ditto command on to the form manager and ignores other
// navigation commands.
class UpdateDataFileWindow : public QWidget, public NavigationTarget {
public:
    explicit UpdateDataFileWindow(FormManager<DataFileRecord>* form) : form_(form) {}
    void navigationCommand(int command) override {
        if (command == CmdDitto && form_) form_->ditto();
    }

private:
    // A QPointer turns null when the manager is deleted, so a command that arrives after that does
    // nothing.
    QPointer<FormManager<DataFileRecord>> form_;
};

} // namespace

// One record for the whole run, created on the first call and shared by each opening of the form,
// so its values outlast a single window.
DataFileRecord& updateDataFileHistory() {
    static DataFileRecord history;
    return history;
}

void UpdateDataFile(Services& services, Task& task, QWidget* caller, std::function<void(int)> done) {
    FormManager<DataFileRecord>::Setup setup;
    setup.services = &services;
    setup.task = &task;
    setup.buffer = &task.DTF;
    setup.history = &updateDataFileHistory();
    setup.file = FileId::DataFile;
    setup.procedure = "UpdateDataFile";
    setup.caller = caller;
    setup.done = std::move(done);
    auto* form = new FormManager<DataFileRecord>(std::move(setup));
    // When start returns false no window is built, and the manager is not touched again here.
    if (!form->start()) return;

    auto* w = new UpdateDataFileWindow(form);
    w->setFont(windowFont());
    DialogUnits du(w->font());
    w->resize(du.size(333, 199));
    // The field functions below keep this reference after the call returns, so the task has to
    // outlive the form's use of them.
    DataFileRecord& rec = task.DTF;

    auto* sheet = new QTabWidget(w);
    sheet->setGeometry(du.rect(5, 5, 325, 170));
    // The tab page stays empty: the controls are children of the window itself, placed over the
    // sheet by coordinates.
    sheet->addTab(new QWidget, u("Получатель"));

    std::vector<std::pair<QWidget*, ResizeRule>> rules{{sheet, ResizeRule::GrowRightDown}};
    std::vector<FormField> fields;
    auto prompt = [&](const char* text, QRect r) {
        auto* l = new QLabel(u(text), w);
        l->setGeometry(r);
        rules.push_back({l, ResizeRule::KeepPlace});
        return l;
    };
    auto tips = [](QWidget* c, const char* tip, bool both) {
        c->setStatusTip(u(tip));
        if (both) c->setToolTip(u(tip));
    };
    // A one-line entry for a text field of `width` characters.
    auto entry = [&](QLabel* label, const char* name, QRect r, int field, auto member, int width, const char* tip) {
        auto* e = new QLineEdit(w);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(r);
        // The length counts characters and the validator below is for cp1251, where a character is
        // one byte, so 20 characters take 20 bytes in the record.
        e->setMaxLength(width);
        e->setValidator(new Cp1251Validator(e));
        tips(e, tip, true);
        label->setBuddy(e);
        rules.push_back({e, ResizeRule::StretchRight});
        // The first function loads the entry from the record, the second stores it back; text that
        // cannot be converted is stored as empty.
        fields.push_back({e, field, [e, &rec, member] { e->setText(q((rec.*member).text())); },
                          [e, &rec, member] { rec.*member = fromUtf8(e->text().toStdString()).value_or(std::string()); }});
        return e;
    };
    auto box = [&](QLabel* label, const char* name, QRect r, int field, auto member, const char* tip) {
        auto* b = new QPlainTextEdit(w);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(r);
        // Tab moves to the next control instead of being typed into the text.
        b->setTabChangesFocus(true);
        // The limit comes from the type of the record member, so it follows the field if its width
        // changes. The reference has to be stripped because rec.*member is an lvalue.
        limitBox(b, static_cast<int>(std::remove_reference_t<decltype(rec.*member)>::width));
        tips(b, tip, false);
        label->setBuddy(b);
        rules.push_back({b, ResizeRule::StretchRight});
        fields.push_back({b, field, [b, &rec, member] { b->setPlainText(toBox((rec.*member).text())); },
                          [b, &rec, member] { rec.*member = fromBox(b); }});
        return b;
    };

    auto* numberLabel = prompt("&№ п.п.:", du.rect(16, 21, 56, 10));
    auto* number = new QLineEdit(w);
    number->setObjectName(QStringLiteral("number"));
    number->setGeometry(du.rect(83, 21, 87, 12));
    number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    number->setEnabled(false);
    tips(number, "Номер плательщика", true);
    numberLabel->setBuddy(number);
    rules.push_back({number, ResizeRule::StretchRight});
    // Never editable: shows the number the record got when it was primed.
    fields.push_back({number, 0, [number, &rec] { number->setText(q(showNumber4(rec.POLUCH_ID))); }, [] {}});

    // Kept in a variable because this box is given to the manager at attach and takes the focus at
    // the end.
    auto* name = box(prompt("Получатель:", du.rect(16, 36, 61, 10)), "name", du.rect(83, 36, 237, 23), 1,
                     &DataFileRecord::NAME, "Получатель");
    entry(prompt("&ИНН:", du.rect(16, 63, 42, 10)), "inn", du.rect(83, 62, 87, 12), 2, &DataFileRecord::INN, 20, "ИНН");
    box(prompt("&Банк получателя:", du.rect(16, 77, 63, 10)), "bank", du.rect(83, 77, 237, 25), 3,
        &DataFileRecord::BANK, "Название отделения банка плательщика");
    entry(prompt("&Корр. Счет:", du.rect(16, 106, 44, 10)), "korr", du.rect(83, 105, 127, 12), 4,
          &DataFileRecord::KORR_SHET, 30, "Корр. Счет");
    entry(prompt("&Счет №:", du.rect(16, 121, 39, 10)), "shet", du.rect(83, 120, 127, 12), 5, &DataFileRecord::SHET,
          30, "Счет #");
    entry(prompt("&БИК:", du.rect(16, 136, 36, 10)), "bik", du.rect(83, 135, 128, 12), 6, &DataFileRecord::BIK, 12,
          "БИК");

    auto* ok = new QPushButton(u("&OK"), w);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setGeometry(du.rect(236, 180, 45, 14));
    ok->setDefault(true);
    auto* cancel = new QPushButton(u("&Отменить"), w);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setGeometry(du.rect(284, 180, 45, 14));
    cancel->setAutoDefault(false);
    rules.push_back({ok, ResizeRule::StayBottomRight});
    rules.push_back({cancel, ResizeRule::StayBottomRight});
    // The sheet is a sibling of the controls and covers the same area, so they are raised above it
    // to stay visible and clickable.
    for (QWidget* c : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (c != sheet) c->raise();

    // Enter in a one-line entry presses the default button.
    for (auto& f : fields)
        if (auto* e = qobject_cast<QLineEdit*>(f.widget))
            QObject::connect(e, &QLineEdit::returnPressed, form, [form] { form->okPressed(); });

    auto* resizer = new WindowResizer(w);
    for (auto& [c, rule] : rules) resizer->add(c, rule);

    auto* sub = services.mdi->addSubWindow(w, Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                  Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    sub->setWindowTitle(u("Изменение записи файла получателя платежа"));
    // The field list is moved away here, so anything that needs it, such as the Enter connections
    // above, has to come earlier.
    form->attach(sub, w, std::move(fields), name, ok, cancel);
    setHelpTopic(w, QStringLiteral("UpdateDataFile"));
    Services* sv = &services;
    // Saved under the same name that restoreWindowPlacement uses below, so the next opening finds
    // the place. The services are captured as a pointer and must still exist when the form closes.
    form->onClosing = [sv, sub] { saveWindowPlacement(*sv, QStringLiteral("UpdateDataFile"), sub); };
    sub->show();
    restoreWindowPlacement(services, QStringLiteral("UpdateDataFile"), sub);
    services.mdi->setActiveSubWindow(sub);
    // The number entry is disabled, so the name is the first field that can be typed in.
    name->setFocus(Qt::OtherFocusReason);
}

} // namespace dorv
