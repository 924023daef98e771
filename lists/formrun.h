#pragma once
// The decisions of one pass of a form, free of any window: the request, the opening copy,
// "changed?", OK with its retry question, Cancel with its save question, the history copy. The
// window binds its controls to the record buffer and asks this object what to do.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/busyscope.h"
#include "base/cp1251.h"
#include "base/localetexts.h"
#include "base/messagerequest.h"
#include "data/fileaccess.h"
#include "data/recorddescription.h"
#include "data/task.h"

namespace dorv {

enum RequestCode { InsertRequest = 1, ChangeRequest = 2, DeleteRequest = 3 };
enum ResponseCode { ResponseCompleted = 1, ResponseCancelled = 2 };

// What a form hands back to its caller when its pass ends.
struct FormResult {
    int response = ResponseCancelled;
    std::int64_t position = 0; // the saved record's position; 0 when nothing was saved
};

// A field whose value the form refuses to save: leaving it or "&OK" with such a value shows the
// message, and the focus goes back to it.
template <typename Record>
struct FieldCheck {
    int field = -1;
    std::string title; // Windows-1251
    // Empty when the value is fine, else the message saying what is wrong (Windows-1251).
    std::function<std::string(const Record&)> refusal;
};

// A question "&OK" asks before anything is written, beside the fields' own warnings: "Да" saves, "Нет"
// goes back to the field. An empty text asks nothing.
struct FormCaution {
    std::string title, text; // UTF-8
    int field = -1;
};

template <typename Record>
class FormRun {
public:
    struct Setup {
        FileAccess* files = nullptr;
        MessageAnswerer* answerer = nullptr;
        Task* task = nullptr;
        Record* history = nullptr; // the form procedure's history copy, owned by the composition root
        FileId file = FileId::DataFile;
        std::string procedure;     // Windows-1251
        std::function<void(Record&)> defaults; // the form's own values for a new record
        BusyIndicator* busy = nullptr;         // shown while a change is written; may be null
        std::vector<FieldCheck<Record>> checks;
        std::function<FormCaution(const Record&)> caution; // may be empty
    };

    // After a step, the form either has ended (result() holds its response) or stays open with
    // every field shown again from the buffer and the focus on the first field, or on the first
    // field with a warning when the user chose not to save with them.
    enum class Outcome { Ended, StayOpen, BackToWarnings };

    FormRun(Setup setup, int request) : s_(std::move(setup)), request_(request) {}

    // Up to opening the window. False when the pass has already ended: a delete (it shows no
    // window), files that could not be opened, or an unknown request.
    bool start() {
        s_.task->enterProcedure(s_.procedure);
        if (s_.files->OpenForUse(*s_.task, s_.file) != ResultOk) {
            filesOpen_ = false;
            return end(ResponseCancelled), false;
        }
        if (request_ == DeleteRequest) {
            Result r = s_.files->DeleteCurrent(*s_.task, s_.file, true);
            return end(r == ResultOk ? ResponseCompleted : ResponseCancelled), false;
        }
        if (request_ != InsertRequest && request_ != ChangeRequest) return end(ResponseCancelled), false;
        if (request_ == InsertRequest && s_.defaults) s_.defaults(buffer());
        opening_ = buffer();
        return true;
    }

    Record& buffer() { return bufferOf<Record>(*s_.task); }
    int request() const { return request_; }
    bool ended() const { return ended_; }
    const FormResult& result() const { return result_; }
    bool changed() { return !(buffer() == opening_); }

    // The history key on a field of the history map: its value from the last OK of this form.
    void ditto(int field) {
        if (field >= 0) buffer().setFieldText(field, s_.history->fieldText(field));
    }

    // Whether the field's value is refused; its message has been shown then.
    bool refuses(int field) {
        for (const FieldCheck<Record>& c : s_.checks) {
            if (c.field != field) continue;
            std::string text = c.refusal(buffer());
            if (text.empty()) return false;
            MessageBoxRequest box;
            box.title = c.title;
            box.text = std::move(text);
            s_.answerer->ask(box);
            return true;
        }
        return false;
    }
    // The field "&OK" last refused, where the focus goes; -1 when none.
    int refusedField() const { return refused_; }

    // "&OK", with every field already taken into the buffer. warnings: what the fields showing one
    // say (UTF-8); with something to write the user is asked once whether to save with them.
    Outcome ok(const std::vector<std::string>& warnings = {}) {
        *s_.history = buffer();
        refused_ = -1;
        // An unchanged record is not written: a value stored before stays as it is.
        if (request_ == InsertRequest || changed())
            for (const FieldCheck<Record>& c : s_.checks)
                if (refuses(c.field)) return refused_ = c.field, Outcome::StayOpen;
        if (!savingWith(warnings)) return Outcome::BackToWarnings;
        if (int back = cautionDeclined(); back != kNoField) return refused_ = back, Outcome::StayOpen;
        if (request_ == InsertRequest) {
            if (s_.files->AddNew(*s_.task, s_.file) == ResultOk) return end(ResponseCompleted);
            return Outcome::StayOpen;
        }
        if (!changed()) return end(ResponseCompleted);
        const Record tried = buffer();
        for (;;) {
            Result r;
            {
                BusyScope busy(s_.busy);
                r = s_.files->SaveChanges(*s_.task, s_.file, true);
            }
            if (r == ResultOk) return end(ResponseCompleted);
            if (r != ResultRetry) break;
            ButtonRole a = ask("Ошибка перезаписи", "Возникла ошибка при изменений записи. Желаете попробовать записать еще раз?");
            if (a == ButtonRole::Yes) continue;
            if (a == ButtonRole::No) return end(ResponseCancelled);
            break;
        }
        // When the file access refreshed the buffer with another user's values, those are what the
        // form shows and what "changed?" compares with; the user's own are in the history copy.
        if (!(buffer() == tried)) opening_ = buffer();
        return Outcome::StayOpen;
    }

    // "&Отменить", the close box or the system menu, with every field already taken.
    Outcome cancel(const std::vector<std::string>& warnings = {}) {
        if ((request_ == InsertRequest || request_ == ChangeRequest) && changed()) {
            ButtonRole a = ask("Сохранение записи", "Вы хотите записать изменения для этой записи?");
            if (a == ButtonRole::Cancel) return Outcome::StayOpen;
            if (a == ButtonRole::Yes) return ok(warnings);
        }
        if (request_ == InsertRequest && s_.files->ReleaseReserved(*s_.task, s_.file) != ResultOk)
            return Outcome::StayOpen;
        return end(ResponseCancelled);
    }

    // The window went without a close request (its caller is being destroyed): nothing is saved.
    void abandon() {
        if (ended_) return;
        if (request_ == InsertRequest) s_.files->ReleaseReserved(*s_.task, s_.file);
        end(ResponseCancelled);
    }

private:
    ButtonRole ask(const char* titleUtf8, const std::string& textUtf8, BoxIcon icon = BoxIcon::Question,
                   std::vector<ButtonRole> buttons = {ButtonRole::Yes, ButtonRole::No, ButtonRole::Cancel},
                   ButtonRole byDefault = ButtonRole::Cancel) {
        MessageBoxRequest box;
        box.title = cp1251(titleUtf8);
        box.text = cp1251(textUtf8);
        box.icon = icon;
        box.buttons = std::move(buttons);
        box.defaultButton = byDefault;
        return s_.answerer->ask(box);
    }

    // Nothing to write, or the same warnings already answered "Да" in this pass (a save that failed
    // since), saves without asking.
    bool savingWith(const std::vector<std::string>& warnings) {
        if (warnings.empty() || warnings == acceptedWarnings_) return true;
        if (request_ == ChangeRequest && !changed()) return true;
        std::string text = "Реквизиты с ошибками: ";
        for (std::size_t i = 0; i < warnings.size(); ++i) text += (i ? "; " : "") + warnings[i];
        if (ask("Проверка реквизитов", text + ". Сохранить?", BoxIcon::Exclamation, {ButtonRole::Yes, ButtonRole::No},
                ButtonRole::No) != ButtonRole::Yes)
            return false;
        acceptedWarnings_ = warnings;
        return true;
    }

    static constexpr int kNoField = -2;

    // The field the user went back to from the caution, or kNoField when it was not asked or he
    // saves. Asked once for the same text in a pass, as the warnings are.
    int cautionDeclined() {
        if (!s_.caution || (request_ == ChangeRequest && !changed())) return kNoField;
        FormCaution c = s_.caution(buffer());
        if (c.text.empty() || c.text == acceptedCaution_) return kNoField;
        if (ask(c.title.c_str(), c.text, BoxIcon::Question, {ButtonRole::Yes, ButtonRole::No}, ButtonRole::No) !=
            ButtonRole::Yes)
            return c.field;
        acceptedCaution_ = c.text;
        return kNoField;
    }

    Outcome end(int response) {
        ended_ = true;
        result_.response = response;
        // The position goes with the form's use of the file: take it first.
        if (response == ResponseCompleted && request_ != DeleteRequest)
            result_.position = s_.files->currentPosition(*s_.task, s_.file);
        if (filesOpen_) s_.files->CloseAfterUse(*s_.task, s_.file);
        filesOpen_ = false;
        s_.task->leaveProcedure();
        return Outcome::Ended;
    }

    Setup s_;
    int request_;
    Record opening_{};
    FormResult result_;
    bool ended_ = false;
    bool filesOpen_ = true;
    std::vector<std::string> acceptedWarnings_;
    std::string acceptedCaution_;
    int refused_ = -1;
};

} // namespace dorv
