#include "registers/ui/browsedatafile.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>

#include "data/cp1251.h"
#include "data/fileaccess.h"
#include "data/task.h"
#include "platform/dialogunits.h"
#include "platform/formmanager.h"
#include "platform/helpviewer.h"
#include "platform/qtplacement.h"
#include "platform/services.h"
#include "platform/windowresizer.h"
#include "registers/payeelist.h"
#include "registers/ui/updatedatafile.h"

namespace dorv {
namespace {

const char* const kProcedure = "BrowseDataFile";

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

std::string entryText(const QLineEdit* e) { return fromUtf8(e->text().toStdString()).value_or(std::string()); }

std::vector<ColumnFormat> payeeColumns() {
    const Qt::Alignment L = Qt::AlignLeft, R = Qt::AlignRight, C = Qt::AlignHCenter;
    return {
        {24, u("№ п.п."), R, 2, C, 1},
        {167, u("Получатель"), L, 2, L, 1},
        {80, u("ИНН"), L, 2, L, 1},
        {80, u("Банк плательщика"), L, 2, L, 1},
        {80, u("Корр. Счет"), L, 2, L, 1},
        {80, u("Счет №"), L, 2, L, 1},
        {48, u("БИК"), L, 2, L, 1},
    };
}

} // namespace

void BrowseDataFile(Services& services) {
    auto task = std::make_unique<Task>(kProcedure);
    // No request is inherited from whoever started the window.
    services.requestCode = NoRequest;
    new BrowseDataFileWindow(services, std::move(task));
}

BrowseDataFileWindow::BrowseDataFileWindow(Services& services, std::unique_ptr<Task> task)
    : services_(services), task_(std::move(task)) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (services_.files->OpenForUse(*task_, FileId::DataFile) != ResultOk) {
        deleteLater();
        return;
    }
    filesOpen_ = true;
    build();
}

BrowseDataFileWindow::~BrowseDataFileWindow() { closing(); }

void BrowseDataFileWindow::build() {
    setFont(windowFont());
    DialogUnits du(font());
    resize(du.size(391, 267));

    sheet_ = new QTabWidget(this);
    sheet_->setObjectName(QStringLiteral("sheet"));
    sheet_->setGeometry(du.rect(5, 5, 381, 244));
    sheet_->addTab(new QWidget, u("по №"));
    sheet_->addTab(new QWidget, u("по названию Получателя"));

    numberPrompt_ = new QLabel(u("&Номер плательщика:"), this);
    numberPrompt_->setGeometry(du.rect(284, 21, 72, 10));
    numberLocator_ = new QLineEdit(this);
    numberLocator_->setObjectName(QStringLiteral("numberLocator"));
    numberLocator_->setGeometry(du.rect(358, 21, 24, 12));
    numberLocator_->setMaxLength(4);
    numberLocator_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral(" *[0-9]{0,4}")), numberLocator_));
    numberLocator_->setStatusTip(u("Номер получателя"));
    numberPrompt_->setBuddy(numberLocator_);

    namePrompt_ = new QLabel(u("Получатель:"), this);
    namePrompt_->setGeometry(du.rect(202, 21, 41, 10));
    nameLocator_ = new QLineEdit(this);
    nameLocator_->setObjectName(QStringLiteral("nameLocator"));
    nameLocator_->setGeometry(du.rect(245, 21, 137, 12));
    nameLocator_->setMaxLength(static_cast<int>(ListManager<DataFileRecord>::kLocatorLength));
    nameLocator_->setStatusTip(u("Получатель"));
    nameLocator_->setValidator(new Cp1251Validator(nameLocator_));
    namePrompt_->setBuddy(nameLocator_);

    table_ = new PageTableView(this);
    table_->setObjectName(QStringLiteral("list"));
    table_->setGeometry(du.rect(8, 36, 373, 194));

    auto button = [&](const char* text, const char* name, QRect r) {
        auto* b = new QPushButton(u(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(r);
        b->setAutoDefault(false);
        return b;
    };
    auto* filter = button("&Фильтр", "filter", du.rect(180, 231, 49, 14));
    auto* insert = button("&Добавить", "insert", du.rect(231, 231, 49, 14));
    change_ = button("&Изменить", "change", du.rect(282, 231, 49, 14));
    delete_ = button("&Удалить", "delete", du.rect(333, 231, 49, 14));
    auto* panel = button("&Панель", "panel", du.rect(9, 10, 45, 15));
    panel->hide();
    auto* select = button("&Выбрать", "select", du.rect(288, 251, 48, 14));
    select->hide();
    select->setEnabled(false);
    auto* close = button("&Закрыть", "close", du.rect(338, 251, 48, 14));

    // Tab order as the controls are numbered.
    setTabOrder(sheet_, numberLocator_);
    setTabOrder(numberLocator_, nameLocator_);
    setTabOrder(nameLocator_, table_);
    setTabOrder(table_, filter);
    setTabOrder(filter, insert);
    setTabOrder(insert, change_);
    setTabOrder(change_, delete_);
    setTabOrder(delete_, close);

    std::vector<ListManager<DataFileRecord>::Cell> cells;
    for (int c = 0; c < kPayeeColumns; ++c) cells.push_back([c](const DataFileRecord& r) { return payeeCell(r, c); });
    list_ = std::make_unique<ListManager<DataFileRecord>>(table_, payeeColumns(), std::move(cells), du.baseWidth());
    for (int c = 0; c < kPayeeColumns; ++c) table_->horizontalHeader()->resizeSection(c, du.x(payeeColumns()[static_cast<std::size_t>(c)].width));

    SortOrder<DataFileRecord> byNumber;
    byNumber.view = services_.files->payeeView(*task_, KeyId::DTF_KEYCUST_ID);
    byNumber.thumb = linearThumb(&DataFileRecord::POLUCH_ID);
    byNumber.setKey = setNumberLocator;
    byNumber.meaningful = numberLocatorMeaningful;
    list_->addOrder(std::move(byNumber));
    SortOrder<DataFileRecord> byName;
    byName.view = services_.files->payeeView(*task_, KeyId::DTF_KEYNAME);
    byName.thumb = letterThumb(&DataFileRecord::NAME);
    byName.setKey = setNameLocator;
    byName.meaningful = nameLocatorMeaningful;
    list_->addOrder(std::move(byName));

    list_->onRefresh = [this] { updateButtons(); };
    list_->onEdit = [this](ListAction a) {
        edit(a == ListAction::Insert ? InsertRequest : a == ListAction::Change ? ChangeRequest : DeleteRequest);
    };
    list_->onLocatorChanged = [this](const std::string& text) {
        QLineEdit* e = list_->order() == 1 ? nameLocator_ : numberLocator_;
        e->setText(QString::fromStdString(toUtf8(text)));
    };

    // The entry shows and edits the locator text: list keys go on from what it holds.
    connect(numberLocator_, &QLineEdit::textEdited, this, [this] { list_->locator(0) = entryText(numberLocator_); });
    connect(nameLocator_, &QLineEdit::textEdited, this, [this] { list_->locator(1) = entryText(nameLocator_); });

    connect(insert, &QPushButton::clicked, this, [this] { edit(InsertRequest); });
    connect(change_, &QPushButton::clicked, this, [this] { edit(ChangeRequest); });
    connect(delete_, &QPushButton::clicked, this, [this] { edit(DeleteRequest); });
    connect(close, &QPushButton::clicked, this, [this] {
        if (sub_) sub_->close();
    });
    connect(sheet_, &QTabWidget::currentChanged, this, [this](int i) { tabChanged(i); });
    numberLocator_->installEventFilter(this);
    nameLocator_->installEventFilter(this);
    table_->installEventFilter(this);

    auto* resizer = new WindowResizer(this);
    resizer->add(sheet_, ResizeRule::GrowRightDown);
    for (QWidget* w : {static_cast<QWidget*>(numberPrompt_), static_cast<QWidget*>(numberLocator_),
                       static_cast<QWidget*>(namePrompt_), static_cast<QWidget*>(nameLocator_)})
        resizer->add(w, ResizeRule::KeepRightDistance);
    resizer->add(table_, ResizeRule::GrowRightDown);
    for (QPushButton* w : {filter, insert, change_, delete_, select, close})
        resizer->add(w, ResizeRule::StayBottomRight);

    sub_ = services_.mdi->addSubWindow(this, Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    sub_->setWindowTitle(u("Получатели платежей"));
    sub_->setAttribute(Qt::WA_DeleteOnClose);
    sub_->installEventFilter(this);
    connect(services_.mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        if (w && w == sub_) updateButtons();
    });
    setHelpTopic(this, QString::fromLatin1(kProcedure));
    sub_->show();
    restoreWindowPlacement(services_, QString::fromLatin1(kProcedure), sub_);

    tabChanged(0);
    list_->open();
    numberLocator_->setFocus(Qt::OtherFocusReason);
}

void BrowseDataFileWindow::tabChanged(int index) {
    bool first = index == 0;
    numberPrompt_->setVisible(first);
    numberLocator_->setVisible(first);
    namePrompt_->setVisible(!first);
    nameLocator_->setVisible(!first);
    if (list_->order() >= 0) list_->setOrder(index);
    // The locator entries lie on top of the sheet; the list and buttons too.
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w != sheet_) w->raise();
}

void BrowseDataFileWindow::updateButtons() {
    bool rows = !list_->pager().empty();
    change_->setEnabled(rows);
    delete_->setEnabled(rows);
    if (!sub_ || !services_.mdi || services_.mdi->activeSubWindow() == sub_) setListNavigation(services_.navigation, rows);
}

void BrowseDataFileWindow::edit(int request) {
    if (formOpen_ || closed_) return;
    auto& pager = list_->pager();
    std::optional<PageRow<DataFileRecord>> highlighted;
    if (pager.current()) highlighted = *pager.current();
    if (!highlighted && request != InsertRequest) return;
    auto& files = *services_.files;
    // No form when the record cannot be had: the list is shown afresh, as after a cancelled form.
    auto giveUp = [this] {
        list_->reread();
        table_->setFocus(Qt::OtherFocusReason);
    };
    // A new record starts cleared, so an insert need not re-read (nor report) the highlighted one.
    if (highlighted && request != InsertRequest &&
        files.ReadForChange(*task_, FileId::DataFile, highlighted->position) != ResultOk)
        return giveUp();
    if (request == InsertRequest && files.PrepareNew(*task_, FileId::DataFile) != ResultOk) return giveUp();
    std::int64_t position = highlighted ? highlighted->position : 0;
    formOpen_ = true;
    services_.requestCode = request;
    QPointer<BrowseDataFileWindow> self(this);
    UpdateDataFile(services_, *task_, this, [self, request, highlighted, position](int response) {
        if (!self) return;
        self->formOpen_ = false;
        if (self->closed_) return;
        auto& list = *self->list_;
        if (response == ResponseCompleted && request == DeleteRequest && highlighted) {
            list.afterDelete(*highlighted);
        } else if (response == ResponseCompleted) {
            std::int64_t saved = position;
            if (request == InsertRequest) {
                // The new record is found by its number in the primary key.
                DataFileRecord key;
                key.POLUCH_ID = self->task_->DTF.POLUCH_ID;
                auto byNumber = self->services_.files->payeeView(*self->task_, KeyId::DTF_KEYCUST_ID);
                auto found = byNumber->from(key, 1);
                if (!found.empty() && found.front().record.POLUCH_ID == key.POLUCH_ID) saved = found.front().position;
            }
            list.afterSave(saved);
        } else {
            list.reread();
        }
        self->table_->setFocus(Qt::OtherFocusReason);
    });
}

void BrowseDataFileWindow::navigationCommand(int command) {
    if (formOpen_) return;
    bool rows = !list_->pager().empty();
    switch (command) {
    case CmdInsert: return edit(InsertRequest);
    case CmdChange: return rows ? edit(ChangeRequest) : void();
    case CmdDelete: return rows ? edit(DeleteRequest) : void();
    case CmdLast: return list_->listAction(ListAction::End);
    case CmdFirst: return list_->listAction(ListAction::Home);
    case CmdPageDown: return list_->listAction(ListAction::PageDown);
    case CmdPageUp: return list_->listAction(ListAction::PageUp);
    case CmdNext: return list_->listAction(ListAction::Down);
    case CmdPrevious: return list_->listAction(ListAction::Up);
    default: return; // the filter comes later; ditto and help do nothing in a list
    }
}

bool BrowseDataFileWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sub_ && event->type() == QEvent::Close) {
        // A form still open has refused the close before this filter runs.
        if (!closed_) saveWindowPlacement(services_, QString::fromLatin1(kProcedure), sub_);
        closing();
        return false;
    }
    if (watched == table_ && event->type() == QEvent::FocusIn) {
        updateButtons();
        return false;
    }
    auto* entry = qobject_cast<QLineEdit*>(watched);
    if (entry && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool leave = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                     (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier);
        if (leave && list_->locateText(entryText(entry))) {
            table_->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

void BrowseDataFileWindow::closing() {
    if (closed_) return;
    closed_ = true;
    if (filesOpen_) services_.files->CloseAfterUse(*task_, FileId::DataFile);
    filesOpen_ = false;
    task_->leaveProcedure();
}

} // namespace dorv
