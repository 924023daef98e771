/*
 * Fills an order with the single tax payment's values, finds the treasury among the payees, and
 * builds a warning when a treasury payment has blank budget fields. The warning rests on one table
 * of required fields, which serves both to detect the gaps and to name them. A blank field is a
 * gap, while "0" counts as filled.
 */
#include "registers/orders/budgetpayment.h"

#include <string>
#include <utility>

#include "data/budgetvalues.h"
#include "data/fileaccess.h"
#include "data/valuetext.h"
#include "registers/orders/orderform.h"

namespace dorv {

namespace {

constexpr int kPayeeInnField = 2; // DTF:INN


// The fields the budget row must not leave empty, with the names the question gives them.
const std::vector<std::pair<int, const char*>>& requiredBudgetFields() {
    // The order here sets the order of the names in the question and which gap is returned to
    // first.
    static const std::vector<std::pair<int, const char*>> fields = {
        {kOrderStatusField, "101 (статус)"},      {kOrderKbkField, "104 (КБК)"},
        {kOrderOktmoField, "105 (ОКТМО)"},        {kOrderBasisField, "106 (основание)"},
        {kOrderPeriodField, "107 (период)"},      {kOrderDocNumberField, "108 (номер документа)"},
        {kOrderDocDateField, "109 (дата документа)"},
    };
    return fields;
}

} // namespace

void fillSingleTaxPayment(DorvenkiRecord& order) {
    order.STATUS = "01";
    order.KBK = kSingleTaxKbk;
    order.OKTMO = "0";
    order.OSNOV = "0";
    order.PERIOD = "0";
    order.NOMER_DOK = "0";
    order.DATA_DOK = "0";
    order.KOD = "0";
}

std::int32_t treasuryPayee(FileAccess& files, Task& task) {
    auto view = files.payeeView(task, KeyId::DTF_KEYNAME);
    // Blanks are stripped from the stored ИНН before comparing, so one typed with spaces still
    // matches.
    view->setFilter(FieldFilter<DataFileRecord>(
        {kPayeeInnField}, [](const DataFileRecord& p) { return withoutBlanks(p.INN.text()) == kTreasuryInn; }));
    auto found = view->first(1);
    return found.empty() ? 0 : found.front().record.POLUCH_ID;
}

std::vector<int> emptyBudgetFields(const DorvenkiRecord& order) {
    std::vector<int> empty;
    for (const auto& [field, name] : requiredBudgetFields())
        if (withoutBlanks(order.fieldText(field)).empty()) empty.push_back(field);
    return empty;
}

FormCaution budgetCaution(FileAccess& files, Task& task, const DorvenkiRecord& order) {
    if (order.POLUCHATEL_ID == 0) return {};
    DataFileRecord key;
    key.POLUCH_ID = order.POLUCHATEL_ID;
    // The view may give another payee when the number is missing, so it is checked below; a payee
    // that is gone raises no question.
    auto payee = files.payeeView(task, KeyId::DTF_KEYCUST_ID)->from(key, 1);
    if (payee.empty() || payee.front().record.POLUCH_ID != order.POLUCHATEL_ID) return {};
    if (!isTreasuryAccount(payee.front().record.SHET.str())) return {};
    const std::vector<int> empty = emptyBudgetFields(order);
    if (empty.empty()) return {};
    std::string names;
    // Names are joined in table order: gaps in 105 and 107 give "105 (ОКТМО), 107 (период)", the
    // plural wording, and a return to 105.
    for (const auto& [field, name] : requiredBudgetFields())
        for (int e : empty)
            if (e == field) names += (names.empty() ? "" : ", ") + std::string(name);
    FormCaution c;
    c.title = "Бюджетный платеж";
    const bool one = empty.size() == 1;
    c.text = std::string("Счет получателя начинается с 03: это платеж в бюджет, а на вкладке «Бюджетный платеж» ") +
             (one ? "не заполнено поле " : "не заполнены поля ") + names + ". Где значения нет, ставится 0. Сохранить так?";
    c.field = empty.front();
    return c;
}

} // namespace dorv
