#pragma once
// One form for every record, built from its description. The decisions of the pass are FormRun's;
// the window binds controls to the record buffer, keeps the focus, blocks its caller and finishes.
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/task.h"
#include "lists/formdescription.h"
#include "lists/formhistories.h"
#include "lists/formrun.h"
#include "widgets/navigation.h"
#include "widgets/services.h"

class QKeyEvent;
class QTabWidget;

namespace dorv {

// Ctrl with the key right of the semicolon key: the apostrophe on a US keyboard, "Э" on a Russian one.
bool isHistoryKey(const QKeyEvent* event);

// One control of a form bound to a field of the record buffer.
struct FieldBinding {
    QWidget* widget = nullptr;  // the control that takes the focus
    int history = -1;           // the field the history key restores; -1: not in the history map
    int field = -1;             // the record's field it edits; -1: none of its own
    std::function<void()> show; // the record's value into the control
    std::function<void()> take; // the control's value into the record
    std::function<std::string()> warning; // what the value looks wrong by (UTF-8); may be empty
};

// The field's frame in the warning colour with the reason as its tip; an empty reason puts the
// field back as it was.
void showFieldWarning(QWidget* field, const QString& reason);

// The record buffer's fields as texts, numbered as Record::fieldText numbers them.
struct FieldAccess {
    std::function<std::string(int field)> get;
    std::function<void(int field, const std::string& value)> set;
    std::function<int(int field)> width; // bytes a text field holds
};

class FormWindowBase;

// What a register adds to its form's description: widgets made by other code (a drop list over
// another file) and its own buttons, both by control name.
struct FormHooks {
    std::map<std::string, std::function<FieldBinding(const FormControl&, FieldAccess&, QWidget* form)>> factories;
    std::map<std::string, std::function<void(FormWindowBase&)>> buttons;
};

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
    QPointer<QObject> callerWindow_; // compared only: no downcast while it is being destroyed
    QPointer<QMdiSubWindow> form_;
};

class FormWindowBase : public QWidget, public NavigationTarget {
public:
    ~FormWindowBase() override;

    void navigationCommand(int command) override;
    QMdiSubWindow* subWindow() const { return sub_; }
    Services& services() { return services_; }

    // Every control shows its field again (after a handler changed the record).
    void showAll();
    // Every control's value into the record, as if each had been left in turn.
    void takeAll();
    // The history key on a control (by default the focused one).
    void ditto(QWidget* target = nullptr);
    void focusFirst();
    // Every field's warning shown anew; what they say, in tab order.
    std::vector<std::string> refreshWarnings();
    // The focus on the control of a record field; false when no control edits it.
    bool focusField(int field);
    // The focus on a control, its tab brought forward first.
    void focusControl(QWidget* control);

protected:
    FormWindowBase(Services& services, const FormDescription& d);
    // Builds the controls and the MDI child, blocks caller; the window shows at once.
    void build(const FormDescription& d, FieldAccess access, const FormHooks& hooks, QWidget* caller);

    virtual void okPressed() = 0;
    // A close request: true when the pass has ended and the window may go.
    virtual bool closeRequested() = 0;
    virtual void dittoField(int field) = 0;
    // Whether the value the user left in field is refused (its message shown).
    virtual bool refuses(int field) = 0;
    // The pass has ended: placement saved, caller released.
    void finishWindow();
    void releaseCaller();
    // The window goes (after finishWindow).
    void closeWindow();
    void focusFirstWarning();
    // Shows the controls of the sheet's current tab and hides those of the others.
    void tabChanged(int index);

    bool eventFilter(QObject* watched, QEvent* event) override;

    Services& services_;

private:
    std::string procedure_;
    FieldAccess access_;
    std::vector<FieldBinding> fields_;
    QPointer<QWidget> first_;
    QTabWidget* sheet_ = nullptr;
    std::vector<std::pair<QWidget*, int>> onTab_; // controls shown on one tab only
    QPointer<QMdiSubWindow> sub_;
    QObject* subObject_ = nullptr; // for comparisons in the filter while the window is destroyed
    CallerGuard* guard_ = nullptr;
    bool finishing_ = false;
};

template <typename Record>
class FormWindow : public FormWindowBase {
public:
    FormWindow(Services& services, const FormDescription& d, std::unique_ptr<FormRun<Record>> run)
        : FormWindowBase(services, d), run_(std::move(run)) {}
    // Gone without a close request (its frame is going): nothing is saved, the caller is let go.
    ~FormWindow() override {
        if (run_->ended()) return;
        run_->abandon();
        releaseCaller();
        if (auto done = std::move(done_)) done(run_->result());
    }

    void open(const FormDescription& d, const FormHooks& hooks, QWidget* caller, std::function<void(FormResult)> done) {
        done_ = std::move(done);
        Record& r = run_->buffer();
        FieldAccess access{[&r](int f) { return r.fieldText(f); },
                           [&r](int f, const std::string& v) { r.setFieldText(f, v); },
                           [](int f) { return Record::fields[static_cast<std::size_t>(f)].width; }};
        build(d, std::move(access), hooks, caller);
    }
    FormRun<Record>& run() { return *run_; }

protected:
    void okPressed() override {
        takeAll();
        auto outcome = run_->ok(refreshWarnings());
        if (outcome == FormRun<Record>::Outcome::Ended) return endAndClose();
        stayOpen(outcome);
    }

    bool closeRequested() override {
        if (run_->ended()) return true;
        takeAll();
        auto outcome = run_->cancel(refreshWarnings());
        if (outcome == FormRun<Record>::Outcome::Ended) return end(), true;
        stayOpen(outcome);
        return false;
    }

    void dittoField(int field) override { run_->ditto(field); }
    bool refuses(int field) override { return run_->refuses(field); }

private:
    // Another user's values may now be in the buffer: every field shows them, the focused one too.
    void stayOpen(typename FormRun<Record>::Outcome outcome) {
        showAll();
        if (outcome == FormRun<Record>::Outcome::BackToWarnings) focusFirstWarning();
        else if (!focusField(run_->refusedField())) focusFirst();
    }
    void end() {
        finishWindow();
        auto done = std::move(done_);
        if (done) done(run_->result());
    }
    void endAndClose() {
        end();
        closeWindow();
    }

    std::unique_ptr<FormRun<Record>> run_;
    std::function<void(FormResult)> done_;
};

// Runs one pass of a form on the caller's task. For a delete (or files that cannot be opened)
// there is no window and done runs at once; else done runs when the window closes. The history
// copy is the one kept under the form's procedure name.
template <typename Record>
void runForm(Services& services, Task& task, QWidget* caller, int request, const FormDescription& d,
             const FormHooks& hooks, std::function<void(FormResult)> done,
             std::function<void(Record&)> defaults = {}, std::vector<FieldCheck<Record>> checks = {},
             std::function<FormCaution(const Record&)> caution = {}) {
    typename FormRun<Record>::Setup s;
    s.files = services.files;
    s.answerer = services.answerer;
    s.task = &task;
    s.history = &services.histories->of<Record>(d.frame.procedure);
    s.file = d.file;
    s.procedure = d.frame.procedure;
    s.defaults = std::move(defaults);
    s.busy = services.busy;
    s.checks = std::move(checks);
    s.caution = std::move(caution);
    auto run = std::make_unique<FormRun<Record>>(std::move(s), request);
    if (!run->start()) {
        if (done) done(run->result());
        return;
    }
    auto* w = new FormWindow<Record>(services, d, std::move(run));
    w->open(d, hooks, caller, std::move(done));
}

} // namespace dorv
