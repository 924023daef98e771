#pragma once
// The machinery both forms share: request and response codes, the opening copy, the history copy of
// the form procedure, the history key, OK and Cancel with their questions, and blocking the list
// window that called the form (only that one: the form is another MDI child, not a modal dialog).
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QValidator>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "app/localetexts.h"
#include "data/cp1251.h"
#include "data/fileaccess.h"
#include "data/messagebox.h"
#include "data/task.h"
#include "platform/navigation.h"
#include "platform/services.h"

namespace dorv {

enum RequestCode { NoRequest = 0, InsertRequest = 1, ChangeRequest = 2, DeleteRequest = 3 };
enum ResponseCode { NoResponse = 0, ResponseCompleted = 1, ResponseCancelled = 2 };

// Refuses characters that Windows-1251 cannot hold, so none reaches a record.
class Cp1251Validator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return firstUnrepresentable(input.toStdString()).empty() ? Acceptable : Invalid;
    }
};

// Ctrl with the key right of the semicolon key: the apostrophe on a US keyboard, "Э" on a Russian one.
bool isHistoryKey(const QKeyEvent* event);

// One edit control of a form bound to a field of the record buffer.
struct FormField {
    QWidget* widget = nullptr;
    int historyField = -1;      // the record's field number for the history key; -1: not in the map
    std::function<void()> show; // the record's value into the control
    std::function<void()> take; // the control's value into the record
};

// Asks a Yes/No/Cancel question with the question mark and Cancel preselected.
ButtonRole askYesNoCancel(Services& services, const char* titleUtf8, const char* textUtf8);

// While a form is open its caller's contents take no input, its close request goes to the form
// first, and activating it activates the form.
class CallerGuard : public QObject {
public:
    CallerGuard(QWidget* caller, QMdiSubWindow* form);
    // The form has ended: the caller takes input again at once; the guard goes later.
    void release();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> caller_;
    QPointer<QMdiSubWindow> callerWindow_;
    QPointer<QMdiSubWindow> form_;
};

// Runs one pass of a form. The form window (an MDI child holding `contents`) is built by the form's
// own code; the manager owns the pass and ends it with done(response). It deletes itself.
template <typename Record>
class FormManager : public QObject {
public:
    struct Setup {
        Services* services = nullptr;
        Task* task = nullptr;
        Record* buffer = nullptr;  // the task's record buffer of the file
        Record* history = nullptr; // the form procedure's history copy, shared for the whole run
        FileId file = FileId::DataFile;
        std::string procedure;     // Windows-1251
        QWidget* caller = nullptr; // the window whose input is blocked while the form is open
        std::function<void(int response)> done;
    };

    explicit FormManager(Setup s) : setup_(std::move(s)) {}

    // Starting, up to opening the window. Returns false when the pass already ended (a delete, or
    // files that could not be opened): done has then been called and the manager is gone.
    bool start() {
        Services& sv = *setup_.services;
        setup_.task->enterProcedure(setup_.procedure);
        request_ = sv.requestCode;
        sv.requestCode = NoRequest;
        if (sv.files->OpenForUse(*setup_.task, setup_.file) != ResultOk) {
            filesOpen_ = false;
            finish(ResponseCancelled);
            return false;
        }
        if (request_ == DeleteRequest) {
            Result r = sv.files->DeleteCurrent(*setup_.task, setup_.file, true);
            finish(r == ResultOk ? ResponseCompleted : ResponseCancelled);
            return false;
        }
        if (request_ != InsertRequest && request_ != ChangeRequest) {
            finish(ResponseCancelled);
            return false;
        }
        opening_ = *setup_.buffer;
        return true;
    }

    // The built window: its MDI child, its contents (where the fields live), the fields in tab order,
    // the first field to focus, the two buttons.
    void attach(QMdiSubWindow* window, QWidget* contents, std::vector<FormField> fields, QWidget* firstFocus,
                QPushButton* ok, QPushButton* cancel) {
        window_ = window;
        contents_ = contents;
        fields_ = std::move(fields);
        firstFocus_ = firstFocus;
        setParent(window);
        window->installEventFilter(this);
        for (auto& f : fields_) {
            f.show();
            f.widget->installEventFilter(this);
        }
        QObject::connect(ok, &QPushButton::clicked, this, [this] { okPressed(); });
        QObject::connect(cancel, &QPushButton::clicked, this, [this] { window_->close(); });
        blockCaller(true);
    }

    int request() const { return request_; }
    QMdiSubWindow* window() const { return window_; }

    // Command 2011, or the history key on target: that field (by default the focused one) gets its
    // value from the history copy.
    void ditto(QWidget* target = nullptr) {
        QWidget* focus = target ? target : QApplication::focusWidget();
        for (auto& f : fields_) {
            if (f.widget != focus || f.historyField < 0 || !f.widget->isEnabled()) continue;
            setup_.buffer->setFieldText(f.historyField, setup_.history->fieldText(f.historyField));
            f.show();
            return;
        }
    }

    void okPressed() {
        for (auto& f : fields_) f.take();
        *setup_.history = *setup_.buffer;
        Services& sv = *setup_.services;
        if (request_ == InsertRequest) {
            if (sv.files->AddNew(*setup_.task, setup_.file) == ResultOk) return closeWith(ResponseCompleted);
            showAll();
            return focusFirst();
        }
        if (*setup_.buffer == opening_) return closeWith(ResponseCompleted);
        for (;;) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            Result r = sv.files->SaveChanges(*setup_.task, setup_.file, true);
            QApplication::restoreOverrideCursor();
            if (r == ResultOk) return closeWith(ResponseCompleted);
            if (r != ResultRetry) break;
            ButtonRole a = askYesNoCancel(sv, "Ошибка перезаписи",
                                          "Возникла ошибка при изменений записи. Желаете попробовать записать еще раз?");
            if (a == ButtonRole::Yes) continue;
            if (a == ButtonRole::No) return closeWith(ResponseCancelled);
            break;
        }
        // Another user's values may now be in the buffer; the user's own are in the history copy.
        showAll();
        focusFirst();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Close) {
            if (closing_) return false;
            inClose_ = true;
            bool mayClose = cancelRequested();
            inClose_ = false;
            if (!mayClose) {
                event->ignore();
                return true; // the sub-window's own handler would accept it again
            }
            return false;
        }
        if (event->type() == QEvent::FocusOut) {
            for (auto& f : fields_)
                if (f.widget == watched) f.take();
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (isHistoryKey(key)) {
                ditto(static_cast<QWidget*>(watched));
                return true;
            }
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                window_->close();
                return true;
            }
        }
        return false;
    }

private:
    // Cancel, the close box, the system menu: true when the form may close now.
    bool cancelRequested() {
        if (request_ == InsertRequest || request_ == ChangeRequest) {
            for (auto& f : fields_) f.take();
            if (!(*setup_.buffer == opening_)) {
                ButtonRole a = askYesNoCancel(*setup_.services, "Сохранение записи",
                                              "Вы хотите записать изменения для этой записи?");
                if (a == ButtonRole::Cancel) {
                    focusFirst();
                    return false;
                }
                if (a == ButtonRole::Yes) {
                    okPressed(); // ends the pass when the save succeeds
                    return finished_;
                }
            }
        }
        if (!releaseReserved()) return false;
        closing_ = true;
        finish(ResponseCancelled);
        return true;
    }

    bool releaseReserved() {
        if (request_ != InsertRequest) return true;
        return setup_.services->files->ReleaseReserved(*setup_.task, setup_.file) == ResultOk;
    }

    void closeWith(int response) {
        closing_ = true;
        finish(response);
        if (window_ && !inClose_) window_->close();
    }

    void finish(int response) {
        if (finished_) return;
        finished_ = true;
        Services& sv = *setup_.services;
        if (window_) {
            window_->removeEventFilter(this);
            if (onClosing) onClosing();
            window_->deleteLater();
        }
        if (filesOpen_) sv.files->CloseAfterUse(*setup_.task, setup_.file);
        setup_.task->leaveProcedure();
        blockCaller(false);
        sv.responseCode = response;
        auto done = std::move(setup_.done);
        if (!window_) deleteLater();
        if (done) done(response);
    }

public:
    // Runs as the window goes (the form saves its placement here).
    std::function<void()> onClosing;

private:
    void showAll() {
        for (auto& f : fields_) f.show();
    }
    void focusFirst() {
        if (firstFocus_) firstFocus_->setFocus(Qt::OtherFocusReason);
    }

    void blockCaller(bool block);

    Setup setup_;
    int request_ = NoRequest;
    Record opening_{};
    QPointer<QMdiSubWindow> window_;
    QPointer<QWidget> contents_;
    QPointer<QWidget> firstFocus_;
    std::vector<FormField> fields_;
    bool closing_ = false;
    bool inClose_ = false;
    bool finished_ = false;
    bool filesOpen_ = true;
    CallerGuard* callerGuard_ = nullptr;
};

template <typename Record>
void FormManager<Record>::blockCaller(bool block) {
    if (block) {
        if (setup_.caller && window_ && !callerGuard_) callerGuard_ = new CallerGuard(setup_.caller, window_);
    } else if (callerGuard_) {
        callerGuard_->release();
        callerGuard_->deleteLater();
        callerGuard_ = nullptr;
    }
}

} // namespace dorv
