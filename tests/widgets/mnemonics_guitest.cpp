// Alt letters: the active MDI child's own controls first, the frame's menu only when none of them
// has the letter.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include "widgets/mnemonics.h"

using namespace dorv;

// One frame with three menus and two MDI children serves all the tests. The form's button letters
// О, У and Ф are also those of menu titles, so each stroke shows who gets it first. Strokes go to
// the frame's window; the outcome is read from the recorded clicks, the open popup, the focus and
// the current tab. init() restores the starting state before every test and data row.
class MnemonicsTest : public QObject {
    Q_OBJECT
    QMainWindow frame_;
    QMdiArea* mdi_ = nullptr;
    QMdiSubWindow* form_ = nullptr;
    QMdiSubWindow* other_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QLineEdit* account_ = nullptr;
    QStringList clicks_;
    std::unique_ptr<QObject> mnemonics_;

    // The parent needs its layout already, since adding to it is what gives the button its parent.
    // The object name is what named() looks up and what a click records.
    QPushButton* button(QWidget* parent, const char* name, const QString& text) {
        auto* b = new QPushButton(text);
        b->setObjectName(QString::fromLatin1(name));
        parent->layout()->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, b] { clicks_ << b->objectName(); });
        return b;
    }
    QPushButton* named(const QString& name) const { return frame_.findChild<QPushButton*>(name); }

    // As the window system delivers it: shortcut override first, then press and release.
    void altLetter(QChar letter) {
        QWindow* w = frame_.windowHandle();
        // Qt has no key names for Cyrillic, so the code of the capital letter stands for the key:
        // "д" gives U+0414. The text stays lower case, as typed without Shift.
        const auto key = Qt::Key(letter.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Press, w, key, QString(letter.toLower()), Qt::AltModifier);
        QTest::sendKeyEvent(QTest::Release, w, key, QString(letter.toLower()), Qt::AltModifier);
    }

  private Q_SLOTS:
    void initTestCase() {
        mnemonics_ = installMnemonics(*qApp);
        // Each menu gets one item, so that an opened menu has a first one to highlight.
        for (const char* title : {"&Файл", "&Установки", "&Окно"})
            frame_.menuBar()->addMenu(QString::fromUtf8(title))->addAction(QStringLiteral("&Пункт"));
        mdi_ = new QMdiArea;
        frame_.setCentralWidget(mdi_);

        auto* other = new QWidget;
        other->setLayout(new QVBoxLayout);
        button(other, "journal", QStringLiteral("&Журнал"));
        other_ = mdi_->addSubWindow(other);

        auto* form = new QWidget;
        form->setLayout(new QVBoxLayout);
        // "Да" and "Дальше" share a letter on purpose; "A&&B" is shown as "A&B" and has none.
        for (auto [name, text] : {std::pair{"cancel", "&Отменить"}, {"delete", "&Удалить"}, {"filter", "&Фильтр"},
                                  {"yes", "&Да"}, {"next", "&Дальше"}, {"amp", "A&&B"}})
            button(form, name, QString::fromUtf8(text));
        auto* label = new QLabel(QStringLiteral("&Счет №:"));
        account_ = new QLineEdit;
        label->setBuddy(account_);
        form->layout()->addWidget(label);
        form->layout()->addWidget(account_);
        tabs_ = new QTabWidget;
        tabs_->addTab(new QWidget, QStringLiteral("по №"));
        tabs_->addTab(new QWidget, QStringLiteral("по &названию"));
        form->layout()->addWidget(tabs_);
        form_ = mdi_->addSubWindow(form);

        frame_.resize(800, 600);
        frame_.show();
        QVERIFY(QTest::qWaitForWindowActive(&frame_));
        other_->show();
        form_->show();
        // Showing a child can activate it, so the form is made active last; the "Журнал" button
        // must stay in the inactive one.
        mdi_->setActiveSubWindow(form_);
    }

    void init() {
        clicks_.clear();
        named(QStringLiteral("delete"))->setEnabled(true);
        named(QStringLiteral("filter"))->setVisible(true);
        tabs_->setCurrentIndex(0);
        mdi_->setActiveSubWindow(form_);
        // Rows with an unanswered letter expect the focus still here, and the first shared "д"
        // must move it from here to "yes".
        named(QStringLiteral("cancel"))->setFocus();
    }

    // A menu left open would take the next row's keys. This runs after a failed row too.
    void cleanup() {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }

    void altLetterGoesToTheActiveChildFirst_data() {
        QTest::addColumn<QString>("letters");
        QTest::addColumn<bool>("deleteEnabled");
        QTest::addColumn<bool>("filterVisible");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QString>("menu");
        // An empty "clicked" or "menu" means that none may appear; an empty "focus" means that it
        // is not checked.
        QTest::addColumn<QString>("focus");
        // The menu title would take these letters without the child's buttons.
        QTest::newRow("button over menu") << "о" << true << true << "cancel" << "" << "cancel";
        QTest::newRow("enabled button") << "у" << true << true << "delete" << "" << "delete";
        // A disabled button gives up its letter, so the menu title gets it; a hidden one does the
        // same below.
        QTest::newRow("disabled button") << "у" << false << true << "" << "&Установки" << "";
        QTest::newRow("visible button") << "ф" << true << true << "filter" << "" << "filter";
        QTest::newRow("hidden button") << "ф" << true << false << "" << "&Файл" << "";
        // A label's letter puts the focus in its field; nothing is clicked.
        QTest::newRow("label") << "с" << true << true << "" << "" << "account";
        // Two buttons share a letter: the focus moves between them, neither is pressed.
        QTest::newRow("shared, once") << "д" << true << true << "" << "" << "yes";
        QTest::newRow("shared, twice") << "дд" << true << true << "" << "" << "next";
        // The third stroke wraps round from "next" to "yes".
        QTest::newRow("shared, thrice") << "ддд" << true << true << "" << "" << "yes";
        // Only the active child counts; "&&" is an ampersand, not a letter.
        QTest::newRow("inactive child") << "ж" << true << true << "" << "" << "cancel";
        QTest::newRow("escaped ampersand") << "b" << true << true << "" << "" << "cancel";
    }

    void altLetterGoesToTheActiveChildFirst() {
        QFETCH(QString, letters);
        QFETCH(bool, deleteEnabled);
        QFETCH(bool, filterVisible);
        QFETCH(QString, clicked);
        QFETCH(QString, menu);
        QFETCH(QString, focus);
        named(QStringLiteral("delete"))->setEnabled(deleteEnabled);
        named(QStringLiteral("filter"))->setVisible(filterVisible);
        for (QChar c : letters) altLetter(c);

        // The click comes some time after the stroke. An expected one is polled for; the absence
        // of one can only be waited out.
        if (clicked.isEmpty()) QTest::qWait(300); // a click would come by now
        else QTRY_COMPARE(clicks_, QStringList{clicked});
        QCOMPARE(clicks_, clicked.isEmpty() ? QStringList() : QStringList{clicked});

        auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QCOMPARE(open ? open->title() : QString(), menu);
        // Opened from the keyboard: its first item is highlighted.
        if (open) QCOMPARE(open->activeAction(), open->actions().value(0));
        if (!focus.isEmpty()) {
            // named() finds push buttons only, so the line edit is taken from its member.
            QWidget* expected = focus == u"account" ? static_cast<QWidget*>(account_) : named(focus);
            QCOMPARE(QApplication::focusWidget(), expected);
        }
    }

    // Alt with a letter nothing answers to types nothing: the field's selected text stays.
    void unansweredLetterLeavesTheFieldAsItWas() {
        account_->setText(QStringLiteral("40702810500000001234"));
        account_->setFocus();
        account_->selectAll();
        // Only the inactive child has this letter. If it were typed, it would replace the whole
        // selected number.
        altLetter(u'ж');
        QCOMPARE(account_->text(), QStringLiteral("40702810500000001234"));
        QVERIFY(!QApplication::activePopupWidget());
    }

    void tabLetterSwitchesTheTab() {
        // The first tab, "по №", has no letter; init() selected it, so index 1 can only come from
        // this stroke.
        altLetter(u'н');
        QCOMPARE(tabs_->currentIndex(), 1);
        QVERIFY(!QApplication::activePopupWidget());
    }
};

QTEST_MAIN(MnemonicsTest)
#include "mnemonics_guitest.moc"
