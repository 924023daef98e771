#include "registers/orders/ui/updatedorvenki.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QtGlobal>
#include <memory>
#include <string>

#include "base/dates.h"
#include "lists/ui/formwindow.h"
#include "lists/ui/keyeddroplist.h"
#include "registers/orders/budgetpayment.h"
#include "registers/orders/orderform.h"
#include "registers/orders/ordersum.h"
#include "registers/payees/payeeform.h"
#include "registers/payees/ui/updatedatafile.h"
#include "widgets/qtcp1251.h"

static void initOrderResources() { Q_INIT_RESOURCE(orders); }

namespace dorv {

namespace {

using PayeeDropList = RecordDropList<DataFileRecord>;
constexpr int kPayeeField = 3; // DOR:POLUCHATEL_ID

// A name no payee begins with: the payee form adds it on the same task. OK there makes the new payee
// the order's; Cancel empties the entry and keeps the old number. next is where the user was going.
void addTypedPayee(Services& services, Task& task, FormWindow<DorvenkiRecord>* form, PayeeDropList* drop,
                   const QString& name, QPointer<QWidget> next) {
    form->setEnabled(true);
    if (form->run().ended()) return; // the form closed before the queued call came
    auto& files = *services.files;
    if (files.PrepareNew(task, FileId::DataFile) != ResultOk) return drop->clearEntry();
    task.DTF.NAME = toCp1251(name).value_or(std::string());
    // Where the focus goes when the payee form has gone: on, or back to the emptied entry.
    auto focus = std::make_shared<QPointer<QWidget>>(next);
    QPointer<PayeeDropList> guarded = drop;
    auto ended = std::make_shared<bool>(false);
    UpdateDataFile(services, task, form, InsertRequest, [guarded, focus, ended](FormResult r) {
        *ended = true;
        if (!guarded) return;
        if (r.response == ResponseCompleted && r.position != 0 && guarded->showRecordAt(r.position)) return;
        guarded->clearEntry();
        *focus = guarded->entry();
    });
    // The MDI area hands the activation to the first window it holds, the blocked list, when the payee
    // form goes: the order form takes it back.
    QMdiSubWindow* payeeForm = services.mdi->activeSubWindow();
    if (*ended || !payeeForm || payeeForm == form->subWindow()) return;
    QPointer<QMdiSubWindow> orderForm = form->subWindow();
    QObject::connect(payeeForm, &QObject::destroyed, drop, [orderForm, focus] {
        if (!orderForm || !orderForm->mdiArea()) return;
        orderForm->mdiArea()->setActiveSubWindow(orderForm);
        if (*focus) (*focus)->setFocus(Qt::OtherFocusReason);
    });
}

// A button's Alt letter pressed in the payee entry leaves the entry, as a click on that button would:
// the entry settles first (a name found is taken, an unknown one goes to the payee form).
class LeaveOnButtonLetter : public QObject {
public:
    LeaveOnButtonLetter(QLineEdit* entry, QWidget* form) : QObject(entry), form_(form) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (!(key->modifiers() & Qt::AltModifier)) return false;
        const QKeySequence pressed(key->keyCombination());
        for (auto* button : form_->findChildren<QAbstractButton*>())
            if (button->isVisible() && button->isEnabled() && QKeySequence::mnemonic(button->text()) == pressed) {
                button->setFocus(Qt::ShortcutFocusReason);
                break;
            }
        return false;
    }

private:
    QWidget* form_;
};

FieldBinding payeeDropList(Services& services, Task& task, FieldAccess& record, QWidget* formWidget) {
    auto* form = static_cast<FormWindow<DorvenkiRecord>*>(formWidget);
    auto& files = *services.files;
    auto* drop = new PayeeDropList(dropListSetup(files.payeeView(task, KeyId::DTF_KEYNAME),
                                                 files.payeeView(task, KeyId::DTF_KEYCUST_ID), &DataFileRecord::NAME,
                                                 &DataFileRecord::POLUCH_ID, 40, QStringLiteral("Получатель")),
                                   formWidget);
    drop->setAnswerer(services.answerer);
    drop->entry()->installEventFilter(new LeaveOnButtonLetter(drop->entry(), formWidget));
    QObject::connect(drop, &KeyedDropList::chosen, drop, [drop, &record, form] {
        if (const auto* row = drop->current()) record.set(kPayeeField, std::to_string(row->record.POLUCH_ID));
        form->refreshWarnings();
    });
    // It fires inside a focus-out: the payee form opens once that has finished. Until then the form
    // takes no input, so a click on "&OK" that took the focus cannot save a payee the entry no longer shows.
    QObject::connect(drop, &KeyedDropList::unknownName, drop, [&services, &task, form, drop](const QString& name) {
        if (form->run().ended()) return;
        QPointer<QWidget> next = QApplication::focusWidget();
        form->setEnabled(false);
        QMetaObject::invokeMethod(
            drop, [&services, &task, form, drop, name, next] { addTypedPayee(services, task, form, drop, name, next); },
            Qt::QueuedConnection);
    });
    FieldBinding b;
    b.widget = drop;
    b.show = [drop, &record] { drop->showNumber(std::stoll("0" + record.get(kPayeeField))); };
    b.take = [] {}; // the drop list stores its number when a row is chosen, never on a pass over the fields
    // The payee's details are not edited here, but an order carries them to the bank.
    b.warning = [drop] {
        const auto* row = drop->current();
        std::string said;
        for (const std::string& w : row ? payeeDetailWarnings(row->record) : std::vector<std::string>{})
            said += (said.empty() ? "у получателя " : ", ") + w;
        return said;
    };
    return b;
}

// The question-mark button: the sum as the user left its field, written into the sum in words.
void writeSum(FormWindowBase& formBase) {
    auto& form = static_cast<FormWindow<DorvenkiRecord>&>(formBase);
    writeSumInFigures(form.run().buffer());
    form.showAll();
}

// "Прописью": the sum as its field was left, in words; a sum that cannot be written so is refused.
void writeWords(FormWindowBase& formBase) {
    auto& form = static_cast<FormWindow<DorvenkiRecord>&>(formBase);
    if (form.run().refuses(kOrderSumField)) return void(form.focusField(kOrderSumField));
    if (std::string why = writeSumInWords(form.run().buffer()); !why.empty()) {
        MessageBoxRequest box;
        box.title = sumRefusalTitle();
        box.text = why;
        form.services().answerer->ask(box);
        return void(form.focusField(kOrderSumField));
    }
    form.showAll();
}

// "ЕНП": the single tax payment's values, and the treasury as the payee when the payee file has it.
void fillSingleTax(FormWindowBase& formBase, Task& task) {
    auto& form = static_cast<FormWindow<DorvenkiRecord>&>(formBase);
    DorvenkiRecord& order = form.run().buffer();
    fillSingleTaxPayment(order);
    if (std::int32_t treasury = treasuryPayee(*form.services().files, task))
        order.POLUCHATEL_ID = treasury;
    form.showAll();
}

// An order is never saved with a sum that cannot be read as money.
std::vector<FieldCheck<DorvenkiRecord>> orderChecks() {
    return {{kOrderSumField, sumRefusalTitle(), [](const DorvenkiRecord& r) { return sumRefusal(r.SUMMA.raw()); }}};
}

// A new order is dated today. One that names no payee (not a copy) names the first payee by name, as
// its drop list shows it, so the order never carries a payee the user did not see; an empty payee
// file leaves 0.
void newOrderDefaults(FileAccess& files, Task& task, DorvenkiRecord& order) {
    order.PL_DATA = today();
    if (order.POLUCHATEL_ID != 0) return;
    auto first = files.payeeView(task, KeyId::DTF_KEYNAME)->first(1);
    if (!first.empty()) order.POLUCHATEL_ID = first.front().record.POLUCH_ID;
}

} // namespace

void UpdateDorvenki(Services& services, Task& task, QWidget* caller, int request, std::function<void(FormResult)> done) {
    initOrderResources();
    FormHooks hooks;
    hooks.factories[kOrderPayeeControl] = [&services, &task](const FormControl&, FieldAccess& record, QWidget* form) {
        return payeeDropList(services, task, record, form);
    };
    hooks.buttons[kOrderSumButton] = writeSum;
    hooks.buttons[kOrderWordsButton] = writeWords;
    hooks.buttons[kOrderSingleTaxButton] = [&task](FormWindowBase& form) { fillSingleTax(form, task); };
    runForm<DorvenkiRecord>(
        services, task, caller, request, orderFormDescription(), hooks, std::move(done),
        [&services, &task](DorvenkiRecord& order) { newOrderDefaults(*services.files, task, order); }, orderChecks(),
        [&services, &task](const DorvenkiRecord& order) { return budgetCaution(*services.files, task, order); });
}

} // namespace dorv
