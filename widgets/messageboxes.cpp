#include "widgets/messageboxes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

#include "widgets/qtcp1251.h"

namespace dorv {
namespace {

QMessageBox::Icon qtIcon(BoxIcon icon) {
    switch (icon) {
    case BoxIcon::Exclamation: return QMessageBox::Warning;
    case BoxIcon::Question: return QMessageBox::Question;
    case BoxIcon::Information: return QMessageBox::Information;
    case BoxIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Only the role decides what a button means; the Qt role just places it.
QMessageBox::ButtonRole qtRole(ButtonRole role) {
    switch (role) {
    case ButtonRole::Ok:
    case ButtonRole::Retry: return QMessageBox::AcceptRole;
    case ButtonRole::Yes: return QMessageBox::YesRole;
    case ButtonRole::No: return QMessageBox::NoRole;
    case ButtonRole::Cancel:
    case ButtonRole::Abort: return QMessageBox::RejectRole;
    case ButtonRole::Ignore: return QMessageBox::ActionRole;
    case ButtonRole::Help: return QMessageBox::HelpRole;
    }
    return QMessageBox::ActionRole;
}

// A box with several buttons and no Cancel cannot be dismissed without a choice: a stray Escape
// must not answer a question such as "delete?" for the user.
class NoEscape : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Close) return true;
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride)
            return static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape;
        return false;
    }
};

} // namespace

QtMessageAnswerer::QtMessageAnswerer(const LocaleTexts& locale) : locale_(locale) {}

std::unique_ptr<QMessageBox> QtMessageAnswerer::build(const MessageBoxRequest& box, QWidget* parent) const {
    auto mb = std::make_unique<QMessageBox>(parent);
    mb->setWindowTitle(qs(box.title));
    mb->setText(qs(box.text));
    mb->setTextFormat(Qt::PlainText);
    mb->setIcon(qtIcon(box.icon));
    std::vector<ButtonRole> buttons = box.buttons;
    if (buttons.empty()) buttons.push_back(ButtonRole::Ok);
    QPushButton* escape = nullptr;
    for (ButtonRole role : buttons) {
        QPushButton* b = mb->addButton(qs(locale_.buttonCaption(role)), qtRole(role));
        b->setProperty("role", static_cast<int>(role));
        if (role == box.defaultButton) mb->setDefaultButton(b);
        if (role == ButtonRole::Cancel) escape = b;
    }
    if (escape) {
        mb->setEscapeButton(escape);
    } else if (buttons.size() == 1) {
        mb->setEscapeButton(mb->buttons().constFirst());
    } else {
        mb->installEventFilter(new NoEscape(mb.get()));
    }
    return mb;
}

namespace {

// The window a box belongs to. A box of no window is not kept above the program's windows by the window
// manager: it can open behind the frame and leave the program waiting for an answer nobody sees.
QWidget* ownerOfBox() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    QWidget* any = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup) continue;
        if (qobject_cast<QMainWindow*>(w)) return w;
        if (!any) any = w;
    }
    return any;
}

} // namespace

ButtonRole QtMessageAnswerer::ask(const MessageBoxRequest& box) {
    QWidget* parent = ownerOfBox();
    auto mb = build(box, parent);
    mb->exec();
    QAbstractButton* chosen = mb->clickedButton();
    if (!chosen) chosen = mb->escapeButton();
    if (!chosen) return box.defaultButton;
    return static_cast<ButtonRole>(chosen->property("role").toInt());
}

void tell(MessageAnswerer& answerer, std::string title, std::string text, BoxIcon icon, std::string procedure) {
    MessageBoxRequest box;
    box.title = std::move(title);
    box.text = std::move(text);
    box.icon = icon;
    box.procedure = std::move(procedure);
    answerer.ask(box);
}

} // namespace dorv
