/*
 * Lets the user edit filter conditions in a table and keep them under names. Each table row holds
 * its own field, operator and value controls, and these controls are the only store of the
 * conditions being edited: tableConditions reads them out and setConditions rebuilds them. Apply
 * and save first run checkTable, which stops at the first bad row. The saved-filter tab works by
 * the name in the edit line, with the list beside it kept in step. The outcome is left in result_
 * before the dialog closes, and open hands it to the caller's callback.
 */
#include "lists/ui/filterwindow.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableWidget>

#include "base/messagerequest.h"
#include "lists/savedfilters.h"
#include "widgets/dialogunits.h"
#include "widgets/qtcp1251.h"

namespace dorv {

namespace {

// Used as column numbers of the table, so the order must match the header labels set in the
// constructor.
enum Column { FieldColumn, OperatorColumn, ValueColumn };

// Text that toCp1251 cannot convert becomes an empty string.
std::string cp(const QString& s) { return toCp1251(s).value_or(std::string()); }

// A free function because loadSavedFilter reports problems without a window; the answer is not
// used.
void tell(MessageAnswerer& answerer, const std::string& procedure, const QString& text) {
    MessageBoxRequest box;
    box.title = cp(QStringLiteral("Фильтр"));
    box.text = cp(text);
    box.procedure = procedure;
    answerer.ask(box);
}

// Each message ends with a line break, so the callers' closing sentence starts on a line of its
// own.
QString problemsText(const std::vector<std::string>& problems) {
    QString text;
    for (const std::string& p : problems) text += qs(p) + QLatin1Char('\n');
    return text;
}


} // namespace

// The order matters: the buttons must exist before setConditions, whose rows are chained to them
// by Tab, and before refreshNames, which enables or disables them.
FilterWindow::FilterWindow(const FilterFieldList& fields, SavedFilters& saved, MessageAnswerer& answerer,
                           std::vector<FilterCondition> current, Ymd today, QWidget* parent)
    : QDialog(parent), fields_(fields), saved_(saved), answerer_(answerer), today_(today) {
    setObjectName(QStringLiteral("FilterWindow"));
    setWindowTitle(QStringLiteral("Фильтр"));
    setFont(windowFont());
    // Made after setFont, since the sizes are worked out from the window's font.
    const DialogUnits du(font());
    setFixedSize(du.size(300, 186));

    tabs_ = new QTabWidget(this);
    tabs_->setGeometry(du.rect(5, 5, 290, 156));

    auto* conditionsPage = new QWidget(tabs_);
    table_ = new QTableWidget(0, 3, conditionsPage);
    table_->setObjectName(QStringLiteral("conditions"));
    table_->setGeometry(du.rect(4, 4, 278, 130));
    table_->setHorizontalHeaderLabels({QStringLiteral("Поле"), QStringLiteral("Операция"), QStringLiteral("Значение")});
    table_->verticalHeader()->hide();
    table_->setColumnWidth(FieldColumn, du.x(84));
    table_->setColumnWidth(OperatorColumn, du.x(68));
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->setDefaultSectionSize(du.y(14));
    // The cells' own controls take the keys; Tab walks through them, not through the cells.
    table_->setTabKeyNavigation(false);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    tabs_->addTab(conditionsPage, QStringLiteral("Условия"));

    auto* savedPage = new QWidget(tabs_);
    auto* nameLabel = new QLabel(QStringLiteral("&Имя фильтра:"), savedPage);
    nameLabel->setGeometry(du.rect(4, 7, 50, 10));
    name_ = new QLineEdit(savedPage);
    name_->setObjectName(QStringLiteral("name"));
    name_->setGeometry(du.rect(56, 5, 168, 12));
    // The same limit SavedFilters::save checks, so a name too long for it cannot be typed.
    name_->setMaxLength(static_cast<int>(SavedFilters::kMaxNameLength));
    name_->setValidator(new Cp1251Validator(&answerer_, name_));
    nameLabel->setBuddy(name_);
    names_ = new QListWidget(savedPage);
    names_->setObjectName(QStringLiteral("names"));
    names_->setGeometry(du.rect(56, 20, 168, 114));
    save_ = new QPushButton(QStringLiteral("&Сохранить"), savedPage);
    load_ = new QPushButton(QStringLiteral("&Загрузить"), savedPage);
    remove_ = new QPushButton(QStringLiteral("&Удалить"), savedPage);
    int y = 5;
    for (QPushButton* b : {save_, load_, remove_}) {
        b->setGeometry(du.rect(230, y, 50, 14));
        y += 17;
    }
    tabs_->addTab(savedPage, QStringLiteral("Записанные фильтры"));

    ok_ = new QPushButton(QStringLiteral("&OK"), this);
    cancel_ = new QPushButton(QStringLiteral("&Отменить"), this);
    clear_ = new QPushButton(QStringLiteral("&Очистить"), this);
    // Buttons 50 units wide, placed every 53, start at 137, 190 and 243; the last ends at 293 of
    // the window's 300.
    int x = 137;
    for (QPushButton* b : {ok_, cancel_, clear_}) {
        b->setGeometry(du.rect(x, 166, 50, 14));
        x += 53;
    }
    ok_->setDefault(true);

    connect(ok_, &QPushButton::clicked, this, &FilterWindow::apply);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(clear_, &QPushButton::clicked, this, &FilterWindow::clearAll);
    connect(save_, &QPushButton::clicked, this, &FilterWindow::save);
    connect(load_, &QPushButton::clicked, this, &FilterWindow::load);
    connect(remove_, &QPushButton::clicked, this, &FilterWindow::remove);
    connect(name_, &QLineEdit::textChanged, this, &FilterWindow::nameChanged);
    // Picking a name in the list only fills the edit line; its textChanged then runs nameChanged,
    // which sets the buttons.
    connect(names_, &QListWidget::currentTextChanged, name_, &QLineEdit::setText);
    connect(names_, &QListWidget::itemActivated, this, &FilterWindow::load);
    // Enter saves on the second tab, applies on the first.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
        (tab == 0 ? ok_ : save_)->setDefault(true);
        (tab == 0 ? save_ : ok_)->setDefault(false);
    });

    // Ctrl+Tab reaches the tabs from inside the table too, whose controls would keep it.
    for (QKeySequence keys : {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                              QKeySequence(Qt::CTRL | Qt::Key_PageDown), QKeySequence(Qt::CTRL | Qt::Key_PageUp)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [this] {
            // With exactly two tabs, 1 - index swaps them, so forward and backward keys do the
            // same. A third tab would need real stepping here.
            tabs_->setCurrentIndex(1 - tabs_->currentIndex());
            if (tabs_->currentIndex() == 1) name_->setFocus();
            else if (QWidget* first = table_->cellWidget(0, FieldColumn)) first->setFocus();
        });

    setConditions(current);
    refreshNames();
    // Row 0 is there even with no current conditions, because setConditions always ends with an
    // empty row.
    table_->cellWidget(0, FieldColumn)->setFocus();
}

FilterWindow* FilterWindow::open(const FilterFieldList& fields, SavedFilters& saved, MessageAnswerer& answerer,
                                 std::vector<FilterCondition> current, Ymd today, QWidget* parent,
                                 std::function<void(const Result&)> done) {
    auto* w = new FilterWindow(fields, saved, answerer, std::move(current), today, parent);
    w->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog's result code is ignored: what happened is in result(), whose outcome stays
    // Cancel unless apply or clearAll set it. The window still exists while done runs, as deletion
    // on close is deferred to the event loop.
    connect(w, &QDialog::finished, w, [w, done = std::move(done)](int) {
        if (done) done(w->result());
    });
    w->show();
    return w;
}

// Appends a row, filled from c or left empty when c is null.
void FilterWindow::addRow(const FilterCondition* c) {
    const int row = table_->rowCount();
    table_->insertRow(row);
    auto* field = new QComboBox;
    // The blank first item means "no field", so registered fields start at index 1 and other
    // methods skip rows whose index is 0 or less.
    field->addItem(QString());
    for (const FilterFieldInfo& f : fields_.fields()) field->addItem(qs(f.header));
    auto* op = new QComboBox;
    for (const std::string& name : filterOperatorNames()) op->addItem(qs(name));
    auto* value = new QLineEdit;
    value->setMaxLength(255);
    value->setValidator(new Cp1251Validator(&answerer_, value));
    if (c) {
        field->setCurrentText(qs(c->field));
        // Operators travel as list indexes: the order of filterOperatorNames must match the values
        // of FilterOperator, here and where tableConditions and checkTable cast back.
        op->setCurrentIndex(static_cast<int>(c->op));
        value->setText(qs(c->value));
    }
    table_->setCellWidget(row, FieldColumn, field);
    table_->setCellWidget(row, OperatorColumn, op);
    table_->setCellWidget(row, ValueColumn, value);
    // Connected only after the row is filled, so setting the field above does not add a further
    // row. The handler finds its row by the control itself and so does not depend on a stored row
    // number.
    connect(field, &QComboBox::currentIndexChanged, this, [this, field] {
        for (int r = 0; r < table_->rowCount(); ++r)
            if (table_->cellWidget(r, FieldColumn) == field) rowFieldChanged(r);
    });
    // Comes after the controls are put in the table, since setTabOrder links only widgets of the
    // same window.
    chainFocus();
}

// Replaces everything in the table; two conditions give three rows, the last one empty.
void FilterWindow::setConditions(const std::vector<FilterCondition>& conditions) {
    table_->setRowCount(0);
    for (const FilterCondition& c : conditions) addRow(&c);
    addRow(nullptr);
}

// There is always one empty row at the end to type a further condition into.
void FilterWindow::rowFieldChanged(int row) {
    auto* field = static_cast<QComboBox*>(table_->cellWidget(row, FieldColumn));
    // Only the last row grows the table. Changing a field higher up adds nothing, and setting a
    // field back to blank removes nothing: the row is just skipped when read.
    if (row == table_->rowCount() - 1 && field->currentIndex() > 0) addRow(nullptr);
}

// Links the controls pairwise, row by row, and then the three buttons. Rebuilt for each added row,
// because the new controls must come between the former last row and OK.
void FilterWindow::chainFocus() {
    QWidget* previous = nullptr;
    for (int r = 0; r < table_->rowCount(); ++r)
        for (int c : {FieldColumn, OperatorColumn, ValueColumn}) {
            QWidget* w = table_->cellWidget(r, c);
            if (!w) continue;
            if (previous) setTabOrder(previous, w);
            previous = w;
        }
    if (previous) setTabOrder(previous, ok_);
    setTabOrder(ok_, cancel_);
    setTabOrder(cancel_, clear_);
}

// Keeps the order of the rows but does not check them; apply and save call checkTable first.
std::vector<FilterCondition> FilterWindow::tableConditions() const {
    std::vector<FilterCondition> out;
    for (int r = 0; r < table_->rowCount(); ++r) {
        auto* field = static_cast<QComboBox*>(table_->cellWidget(r, FieldColumn));
        auto* op = static_cast<QComboBox*>(table_->cellWidget(r, OperatorColumn));
        auto* value = static_cast<QLineEdit*>(table_->cellWidget(r, ValueColumn));
        if (!field || field->currentIndex() <= 0) continue;
        out.push_back({cp(field->currentText()), static_cast<FilterOperator>(op->currentIndex()), cp(value->text())});
    }
    return out;
}

bool FilterWindow::checkTable() {
    for (int r = 0; r < table_->rowCount(); ++r) {
        auto* field = static_cast<QComboBox*>(table_->cellWidget(r, FieldColumn));
        if (field->currentIndex() <= 0) continue;
        auto* op = static_cast<QComboBox*>(table_->cellWidget(r, OperatorColumn));
        auto* value = static_cast<QLineEdit*>(table_->cellWidget(r, ValueColumn));
        FilterCondition c{cp(field->currentText()), static_cast<FilterOperator>(op->currentIndex()), cp(value->text())};
        std::string why = fields_.check(c, today_);
        if (!why.empty()) {
            // save calls this from the second tab, so the table is brought to the front before the
            // message names the problem.
            tabs_->setCurrentIndex(0);
            say(qs(why));
            // Focus is set after the message has been answered, leaving the value selected to be
            // typed over.
            value->setFocus();
            value->selectAll();
            return false;
        }
    }
    return true;
}

void FilterWindow::apply() {
    if (!checkTable()) return;
    result_ = {Outcome::Apply, tableConditions(), {}};
    // The name is reported only if the table still equals what was loaded or saved, order
    // included. Load a filter, change one value, and the conditions are applied without a name.
    if (result_.conditions == namedConditions_) result_.name = named_;
    accept();
}

// The table is not checked: its contents are dropped, so a bad row must not block clearing.
void FilterWindow::clearAll() {
    result_ = {Outcome::Clear, {}, {}};
    accept();
}

void FilterWindow::save() {
    const QString name = name_->text().trimmed();
    // Checked before the question, so nobody is asked to replace a filter with conditions that
    // would then be refused.
    if (!checkTable()) return;
    // Loading serves only to learn whether the name is taken; a filter with problem conditions
    // counts too.
    if (saved_.load(cp(name), fields_, today_) &&
        !askYesNo(QStringLiteral("Фильтр «%1» уже записан. Заменить его?").arg(name)))
        return;
    std::string error;
    if (!saved_.save(cp(name), tableConditions(), &error)) {
        say(qs(error));
        name_->setFocus();
        return;
    }
    // Set only after a successful save, so that apply never reports a name whose write failed.
    named_ = cp(name);
    namedConditions_ = tableConditions();
    // The list must hold the new name before nameChanged looks it up, or Load and Delete would
    // stay disabled.
    refreshNames();
    name_->setText(name);
}

void FilterWindow::load() {
    auto loaded = saved_.load(cp(name_->text().trimmed()), fields_, today_);
    if (!loaded) {
        say(QStringLiteral("Фильтр «%1» не найден.").arg(name_->text().trimmed()));
        // The list may still show a filter that has gone, so it is read again.
        refreshNames();
        return;
    }
    if (!loaded->problems.empty()) say(problemsText(loaded->problems) + QStringLiteral("Эти условия не загружены."));
    // Loaded in part it is no longer that filter.
    named_ = loaded->problems.empty() ? cp(name_->text().trimmed()) : std::string();
    // Kept beside the name as the copy apply compares the table with.
    namedConditions_ = loaded->conditions;
    setConditions(loaded->conditions);
    tabs_->setCurrentIndex(0);
    if (QWidget* first = table_->cellWidget(0, FieldColumn)) first->setFocus();
}

void FilterWindow::remove() {
    const QString name = name_->text().trimmed();
    if (!askYesNo(QStringLiteral("Удалить фильтр «%1»?").arg(name))) return;
    if (!saved_.remove(cp(name))) say(QStringLiteral("Файл настроек не удалось записать."));
    // The conditions stay in the table, but a later apply must not report them under the deleted
    // name.
    if (cp(name) == named_) named_.clear();
    refreshNames();
    // Clearing the line runs nameChanged, which disables the buttons that need a name.
    name_->clear();
    name_->setFocus();
}

void FilterWindow::refreshNames() {
    const QString keep = name_->text();
    // Emptying and refilling the list can change its current item, and that signal would overwrite
    // the name being typed.
    names_->blockSignals(true);
    names_->clear();
    for (const std::string& n : saved_.names()) names_->addItem(qs(n));
    names_->blockSignals(false);
    name_->setText(keep);
    // Called directly because setText sends no signal when the text is unchanged, while the list
    // it is matched against is new.
    nameChanged();
}

// Saving needs just a name; loading and deleting need one that is in the list, matched whole.
void FilterWindow::nameChanged() {
    const QString name = name_->text().trimmed();
    const auto found = names_->findItems(name, Qt::MatchExactly);
    save_->setEnabled(!name.isEmpty());
    load_->setEnabled(!found.isEmpty());
    remove_->setEnabled(!found.isEmpty());
    if (!found.isEmpty()) {
        // Without the block, selecting the item would write its text back into the edit line,
        // cutting off blanks at the ends while the user is still typing.
        names_->blockSignals(true);
        names_->setCurrentItem(found.front());
        names_->blockSignals(false);
    }
}

void FilterWindow::say(const QString& text) { tell(answerer_, saved_.family(), text); }

bool FilterWindow::askYesNo(const QString& text) {
    MessageBoxRequest box;
    box.title = cp(windowTitle());
    box.text = cp(text);
    box.icon = BoxIcon::Question;
    box.buttons = {ButtonRole::Yes, ButtonRole::No};
    box.defaultButton = ButtonRole::Yes;
    box.procedure = saved_.family();
    // Any answer other than Yes counts as a refusal.
    return answerer_.ask(box) == ButtonRole::Yes;
}

std::optional<std::vector<FilterCondition>> loadSavedFilter(SavedFilters& saved, const FilterFieldList& fields,
                                                            const std::string& name, Ymd today,
                                                            MessageAnswerer& answerer) {
    auto loaded = saved.load(name, fields, today);
    if (!loaded) {
        tell(answerer, saved.family(), QStringLiteral("Фильтр «%1» не найден.").arg(qs(name)));
        return std::nullopt;
    }
    // Unlike FilterWindow::load, which keeps the good conditions for the user to see and complete,
    // this gives up the whole filter, as its result is applied without being shown in a table
    // first.
    if (!loaded->problems.empty()) {
        tell(answerer, saved.family(), problemsText(loaded->problems) + QStringLiteral("Фильтр не применён."));
        return std::nullopt;
    }
    return loaded->conditions;
}

} // namespace dorv
