/*
 * Builds the preview's three modal dialogs in code and runs each to its end: going to a page,
 * choosing the grid of pages on the screen, and typing the pages to print. design gives a dialog
 * its title, font, size and place, then small helpers create the controls at positions in dialog
 * units of the same font, so the layout grows with the font. A cancelled dialog gives nullopt, or
 * for the pages to print the caller's own text back.
 */
#include "printing/ui/previewdialogs.h"

#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "widgets/dialogunits.h"
#include "widgets/qtplacement.h"

#include <algorithm>
#include <array>

namespace dorv {

namespace {

const QString kAskPagesSection = QStringLiteral("_PreviewAskPagesWindow_");

// A dialog of the given size in dialog units of font, centred on the preview.
void design(QDialog& dialog, QWidget* preview, const QString& title, const QFont& font, int width, int height, bool sizing) {
    dialog.setWindowTitle(title);
    dialog.setFont(font);
    // CustomizeWindowHint drops the default title bar, so just the parts named here are asked for,
    // without minimise or maximise buttons.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    dialog.setWindowFlags(flags);
    dialog.setWindowModality(Qt::ApplicationModal); // shown before its loop starts, as the place rule needs
    DialogUnits du(font);
    if (sizing) {
        dialog.resize(du.size(width, height));
        dialog.setMinimumSize(du.size(width, height));
    } else {
        dialog.setFixedSize(du.size(width, height));
    }
    // Needs the size set above: half of it is taken off the preview's centre, so 300 by 100 around
    // (500, 400) goes to (350, 350).
    if (preview) dialog.move(preview->frameGeometry().center() - QPoint(dialog.width() / 2, dialog.height() / 2));
}

QSpinBox* spinBox(QWidget* parent, const char* name, int max, int value, const QRect& at) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    // Range before value: Qt clamps a value to the range in force, and the default one ends at 99,
    // so page 150 set first would turn into 99.
    spin->setRange(1, max);
    spin->setValue(value);
    spin->setGeometry(at);
    return spin;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QRect& at) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(at);
    // Otherwise a button with the focus would take Enter for itself; this way Enter presses the
    // one marked as default.
    b->setAutoDefault(false);
    return b;
}

QLabel* prompt(QWidget* parent, const QString& text, QWidget* buddy, const QRect& at) {
    auto* label = new QLabel(text, parent);
    // Alt with the letter after & in the text then moves the focus to the buddy.
    label->setBuddy(buddy);
    label->setGeometry(at);
    return label;
}

} // namespace

QFont previewFont() {
    QFont f = windowFont();
    f.setPointSize(10);
    return f;
}

// 12 gives "1-12", a single range as selectedPages reads it.
QString allPagesText(int pageCount) { return QStringLiteral("1-") + QString::number(pageCount); }

std::optional<int> askPageJump(QWidget* preview, int currentPage, int pageCount) {
    QDialog dialog(preview);
    dialog.setObjectName(QStringLiteral("PreviewPageJump"));
    design(dialog, preview, QStringLiteral("Переход на страницу отчёта"), windowFont(), 181, 26, false);
    DialogUnits du(dialog.font());
    QSpinBox* page = spinBox(&dialog, "page", std::min(pageCount, 99999), currentPage, du.rect(28, 6, 40, 12));
    page->setStatusTip(QStringLiteral("Выбор страницы отчёта"));
    prompt(&dialog, QStringLiteral("&Стр.:"), page, du.rect(6, 8, 20, 8));
    QPushButton* ok = button(&dialog, "ok", QStringLiteral("OK"), du.rect(78, 5, 45, 14));
    ok->setDefault(true);
    ok->setStatusTip(QStringLiteral("Переход на указанную страницу"));
    QPushButton* cancel = button(&dialog, "cancel", QStringLiteral("Отменить"), du.rect(128, 5, 47, 14));
    cancel->setStatusTip(QStringLiteral("Отменить этот выбор"));
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    page->setFocus();
    // The number is selected, so typing replaces it.
    page->selectAll();
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    page->interpretText(); // digits typed without Enter
    return page->value();
}

std::optional<PageGrid> askPageGrid(QWidget* preview, PageGrid current, int pageCount) {
    QDialog dialog(preview);
    dialog.setObjectName(QStringLiteral("PreviewPageGrid"));
    const QString title = QStringLiteral("Изменение отображения отчёта на экране");
    const QFont font = previewFont();
    DialogUnits du(font);
    // As wide as its title with the title bar's icon and buttons, which 140 units would cut; window
    // managers draw titles bold, with up to three buttons and the icon. The groups get room under
    // their own titles.
    QFont titleFont = font;
    titleFont.setBold(true);
    const QFontMetrics titleMetrics(titleFont);
    // Eight times the font's height is the room for the icon and buttons.
    const int titleRoom = titleMetrics.horizontalAdvance(title) + 8 * titleMetrics.height();
    const int width = std::max(140, du.toUnitsX(titleRoom) + 1);
    design(dialog, preview, title, font, width, 66, false);
    // The 26 units are margins of 10 at both ends and 6 between the groups. At width 140 inner is
    // 57, and the groups take 10 to 67 and 73 to 130.
    const int inner = (width - 26) / 2;
    auto* outer = new QGroupBox(QStringLiteral("Отображаемые страницы"), &dialog);
    outer->setGeometry(du.rect(4, 2, width - 8, 42));
    auto* acrossBox = new QGroupBox(QStringLiteral("С лева направо"), &dialog);
    acrossBox->setGeometry(du.rect(10, 13, inner, 27));
    auto* downBox = new QGroupBox(QStringLiteral("С верху вниз"), &dialog);
    downBox->setGeometry(du.rect(16 + inner, 13, inner, 27));
    QSpinBox* across = spinBox(&dialog, "across", 10, current.across, du.rect(16, 25, inner - 12, 11));
    QSpinBox* down = spinBox(&dialog, "down", 10, current.down, du.rect(22 + inner, 25, inner - 12, 11));
    QPushButton* ok = button(&dialog, "ok", QStringLiteral("OK"), du.rect((width - 50) / 2, 48, 50, 14));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
        across->interpretText();
        down->interpretText();
        // A grid with more cells than pages is refused and the dialog stays open: with 5 pages, 2
        // by 2 passes and 2 by 3 does not. interpretText above takes in digits still being typed,
        // so the check and the result use the same numbers.
        if (across->value() * down->value() > pageCount) {
            across->setFocus();
            across->selectAll();
            return;
        }
        dialog.accept();
    });
    across->setFocus();
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return PageGrid{across->value(), down->value()};
}

namespace {

// Keeps the entry across the window and the buttons at the right edge as the window is sized.
class AskPagesDialog : public QDialog {
public:
    AskPagesDialog(QWidget* preview, const QString& text, int pageCount) : QDialog(preview) {
        setObjectName(QStringLiteral("PreviewAskPagesWindow"));
        // Resizes the dialog before its entry and buttons exist. Qt holds a hidden window's resize
        // event back until it is shown, so resizeEvent finds them created.
        design(*this, preview, QStringLiteral("Страницы для печати"), windowFont(), 260, 37, true);
        DialogUnits du(font());
        entry_ = new QLineEdit(text, this);
        entry_->setObjectName(QStringLiteral("pages"));
        entry_->setMaxLength(255);
        entry_->setGeometry(du.rect(80, 4, 176, 12));
        prompt(this, QStringLiteral("Страниц &для печати:"), entry_, du.rect(4, 6, 74, 8));
        auto* reset = button(this, "reset", QStringLiteral("&Сброс"), du.rect(100, 20, 50, 14));
        auto* ok = button(this, "ok", QStringLiteral("&Ok"), du.rect(153, 20, 50, 14));
        ok->setDefault(true);
        auto* cancel = button(this, "cancel", QStringLiteral("&Отменить"), du.rect(206, 20, 50, 14));
        buttons_ = {reset, ok, cancel};
        // pageCount is copied, as the constructor's parameter is gone by the time of a click.
        // Reset just refills the entry; cancelling still drops the change.
        connect(reset, &QPushButton::clicked, this, [this, pageCount] {
            entry_->setText(allPagesText(pageCount));
            entry_->setFocus();
        });
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        entry_->setFocus();
    }

    QString text() const { return entry_->text(); }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QDialog::resizeEvent(event);
        DialogUnits du(font());
        // Pixels beyond the designed 260 units. With 50 extra the entry grows by 50 to the right
        // and the buttons move 50 without growing; the heights stay.
        const int extra = width() - du.x(260);
        entry_->setGeometry(du.rect(80, 4, 176, 12).adjusted(0, 0, extra, 0));
        // Same order as buttons_: reset, OK, cancel.
        const int xs[] = {100, 153, 206};
        for (int i = 0; i < 3; ++i) buttons_[i]->setGeometry(du.rect(xs[i], 20, 50, 14).translated(extra, 0));
    }

private:
    QLineEdit* entry_;
    std::array<QPushButton*, 3> buttons_{};
};

} // namespace

QString askPagesToPrint(Services& services, QWidget* preview, const QString& text, int pageCount) {
    AskPagesDialog dialog(preview, text, pageCount);
    restoreWindowPlacement(services, kAskPagesSection, &dialog); // before it is framed, as the preview
    const bool kept = dialog.exec() == QDialog::Accepted;
    // The place is kept after a cancel too.
    saveWindowPlacement(services, kAskPagesSection, &dialog);
    // The text goes back as typed; its page ranges are not checked here.
    return kept ? dialog.text() : text;
}

} // namespace dorv
