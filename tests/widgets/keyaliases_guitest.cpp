// Ctrl+Insert, Shift+Insert and Shift+Delete act as copy, paste and cut, and nothing ever sees them
// as Insert or Delete.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include "widgets/keyaliases.h"

using namespace dorv;

namespace {

// Stands for a list: counts every Insert and Delete it receives.
class KeyRecorder : public QWidget {
public:
    KeyRecorder() { setFocusPolicy(Qt::StrongFocus); }
    // Strokes with a modifier only; those without go to `plain`. Both count events, so one stroke
    // can add up to three: override, press and release.
    int insertOrDelete = 0;
    int plain = 0;

protected:
    bool event(QEvent* e) override {
        // The override is counted as well, so a stroke that leaks through only at that stage is
        // still noticed.
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease || e->type() == QEvent::ShortcutOverride) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Insert || k->key() == Qt::Key_Delete) {
                if (k->modifiers() == Qt::NoModifier) ++plain;
                else ++insertOrDelete;
            }
        }
        return QWidget::event(e);
    }
};

} // namespace

// All tests share one window and the application's clipboard, and the aliases stay installed from
// initTestCase() on. Each test therefore puts its own text on the clipboard, by copying, cutting
// or setting it, before it pastes.
class KeyAliasesTest : public QObject {
    Q_OBJECT
    QWidget window_;
    QLineEdit* line_ = nullptr;
    std::unique_ptr<QObject> keyAliases_;
    QPlainTextEdit* plain_ = nullptr;
    QSpinBox* spin_ = nullptr;
    KeyRecorder* recorder_ = nullptr;

    // Through the window, as a real stroke arrives: shortcut override first, then press and release.
    void stroke(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods) {
        w->setFocus();
        // Sent to the native window, which passes the key to the focused widget; hence setFocus()
        // first. The handle exists only once the window has been shown, as initTestCase() does.
        QTest::keyClick(w->window()->windowHandle(), key, mods);
    }

private Q_SLOTS:
    void initTestCase() {
        keyAliases_ = installKeyAliases(*qApp);
        auto* layout = new QVBoxLayout(&window_);
        line_ = new QLineEdit;
        plain_ = new QPlainTextEdit;
        spin_ = new QSpinBox;
        spin_->setRange(0, 99999);
        recorder_ = new KeyRecorder;
        // The layout belongs to window_, so adding the widgets makes them its children; the member
        // pointers own nothing.
        for (QWidget* w : std::initializer_list<QWidget*>{line_, plain_, spin_, recorder_}) layout->addWidget(w);
        window_.show();
        window_.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window_));
    }

    void lineEdit() {
        line_->setText(QStringLiteral("Дорвенка плательщик"));
        line_->setSelection(0, 8);
        stroke(line_, Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Дорвенка"));
        QCOMPARE(line_->text(), QStringLiteral("Дорвенка плательщик"));

        // 11 characters from position 8: the space and the ten letters of the second word.
        line_->setSelection(8, 11);
        stroke(line_, Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(line_->text(), QStringLiteral("Дорвенка"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral(" плательщик"));

        // Pasted in front on purpose: at the end, the result would equal the text from before the
        // cut.
        line_->setCursorPosition(0);
        stroke(line_, Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(line_->text(), QStringLiteral(" плательщикДорвенка"));
    }

    void plainTextAndSpinBox() {
        plain_->setPlainText(QStringLiteral("ИНН"));
        plain_->selectAll();
        stroke(plain_, Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(plain_->toPlainText(), QString());
        stroke(plain_, Qt::Key_Insert, Qt::ShiftModifier);
        stroke(plain_, Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(plain_->toPlainText(), QStringLiteral("ИННИНН"));

        QApplication::clipboard()->setText(QStringLiteral("42"));
        spin_->setValue(0);
        // The pasted 42 replaces the selected 0; put beside it, it could give 420.
        spin_->selectAll();
        stroke(spin_, Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(spin_->value(), 42);
    }

    // A list never sees the three strokes, while plain Insert and Delete still reach it.
    void listSeesNoInsertOrDelete() {
        struct Case {
            Qt::Key key;
            Qt::KeyboardModifiers mods;
        };
        // The last case is Ctrl+Insert on the keypad, where Qt adds a modifier of its own; an
        // exact comparison with Ctrl alone would miss it.
        const Case cases[] = {{Qt::Key_Insert, Qt::ControlModifier},
                              {Qt::Key_Insert, Qt::ShiftModifier},
                              {Qt::Key_Delete, Qt::ShiftModifier},
                              {Qt::Key_Insert, Qt::ControlModifier | Qt::KeypadModifier}};
        for (const Case& c : cases) stroke(recorder_, c.key, c.mods);
        // Has to be checked before the Ctrl+Delete below, which raises this counter.
        QCOMPARE(recorder_->insertOrDelete, 0);
        stroke(recorder_, Qt::Key_Insert, Qt::NoModifier);
        stroke(recorder_, Qt::Key_Delete, Qt::NoModifier);
        // A lower bound, because overrides count too: two strokes may give 6.
        QVERIFY(recorder_->plain >= 4); // press and release of each
        // Ctrl+Delete has no alias and passes.
        stroke(recorder_, Qt::Key_Delete, Qt::ControlModifier);
        // Also shows that the recorder does count strokes with modifiers, so the zero above means
        // something.
        QVERIFY(recorder_->insertOrDelete > 0);
    }
};

QTEST_MAIN(KeyAliasesTest)
#include "keyaliases_guitest.moc"
