// Message boxes: Russian captions with their Alt letters, icon, default button, Escape.
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "base/cp1251.h"
#include "data/errormanager.h"
#include "support/guisupport.h"
#include "widgets/messageboxes.h"
#include "widgets/qtcp1251.h"

using namespace dorv;

class MessageBoxesTest : public QObject {
    Q_OBJECT
    LocaleTexts locale_;
    bool stayed_ = false;

    MessageBoxRequest question(bool withCancel) const {
        MessageBoxRequest r;
        r.title = cp1251("Удаление");
        r.text = cp1251("Вы уверены что желаете удалить выделенную запись?");
        r.icon = BoxIcon::Question;
        r.buttons = {ButtonRole::Yes, ButtonRole::No};
        if (withCancel) r.buttons.push_back(ButtonRole::Cancel);
        r.defaultButton = ButtonRole::Yes;
        return r;
    }

    // Answers the box that ask() opens by running `act` on it once it is shown.
    ButtonRole askAndAct(QtMessageAnswerer& answerer, const MessageBoxRequest& r, std::function<void(QMessageBox*)> act) {
        stayed_ = false;
        QTimer::singleShot(0, [this, act] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            QVERIFY(QTest::qWaitForWindowExposed(box));
            act(box);
            // A box that ignored the stroke is closed with "No" so the test goes on; a mnemonic
            // clicks its button after a short animation.
            QTimer::singleShot(500, [this, box] {
                if (QApplication::activeModalWidget() != box) return;
                stayed_ = true;
                for (QAbstractButton* b : box->buttons())
                    if (b->property("role").toInt() == int(ButtonRole::No)) b->click();
            });
        });
        return answerer.ask(r);
    }

private Q_SLOTS:
    void initTestCase() {
        test::useProgramFonts();
        locale_.installStandard();
    }

    void captionsIconAndDefault() {
        QtMessageAnswerer answerer(locale_);
        auto box = answerer.build(question(true), nullptr);
        QStringList captions;
        for (QAbstractButton* b : box->buttons()) captions << b->text();
        captions.sort();
        QStringList expected{QStringLiteral("&Да"), QStringLiteral("&Нет"), QStringLiteral("&Отменить")};
        expected.sort();
        QCOMPARE(captions, expected);
        QCOMPARE(box->windowTitle(), QStringLiteral("Удаление"));
        QCOMPARE(box->text(), QStringLiteral("Вы уверены что желаете удалить выделенную запись?"));
        QCOMPARE(box->icon(), QMessageBox::Question);
        QCOMPARE(box->defaultButton()->text(), QStringLiteral("&Да"));
        box->show();
        test::saveScreenshot(box.get(), QStringLiteral("question"));

        MessageBoxRequest notice;
        notice.title = cp1251("Ошибка добавления записи");
        notice.text = cp1251("Возникла ошибка при создании записи.");
        auto nb = answerer.build(notice, nullptr);
        QCOMPARE(nb->buttons().size(), 1);
        QCOMPARE(nb->buttons().constFirst()->text(), QStringLiteral("&OK"));
        QCOMPARE(nb->icon(), QMessageBox::Warning);
    }

    // What a keystroke on the shown box answers.
    void keysAnswer_data() {
        QTest::addColumn<bool>("withCancel");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("stays");
        QTest::newRow("Alt+Н") << true << int(Qt::Key_unknown) << int(Qt::AltModifier) << int(ButtonRole::No) << false;
        QTest::newRow("Enter takes the default") << true << int(Qt::Key_Return) << 0 << int(ButtonRole::Yes) << false;
        QTest::newRow("Escape gives Cancel") << true << int(Qt::Key_Escape) << 0 << int(ButtonRole::Cancel) << false;
        // Without Cancel, Escape must not answer "delete?": the box stays, closed here by its last button.
        QTest::newRow("Escape ignored without Cancel") << false << int(Qt::Key_Escape) << 0 << int(ButtonRole::No) << true;
    }
    void keysAnswer() {
        QFETCH(bool, withCancel);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, expected);
        QFETCH(bool, stays);
        QtMessageAnswerer answerer(locale_);
        ButtonRole got = askAndAct(answerer, question(withCancel), [&](QMessageBox* box) {
            if (key == Qt::Key_unknown)
                QTest::sendKeyEvent(QTest::Click, box->windowHandle(), Qt::Key(QChar(u'Н').unicode()), QStringLiteral("н"),
                                    Qt::KeyboardModifiers(modifiers));
            else
                QTest::keyClick(box->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        });
        QCOMPARE(int(got), expected);
        QCOMPARE(stayed_, stays);
    }

    // With no window active (one closing, the focus on its way), the box still belongs to the frame,
    // so the window manager keeps it above the frame instead of letting it open behind.
    void boxWithNoActiveWindowBelongsToTheFrame() {
        QMainWindow frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QApplication::setActiveWindow(nullptr);
        QWidget* owner = nullptr;
        QtMessageAnswerer answerer(locale_);
        askAndAct(answerer, question(true), [&](QMessageBox* box) {
            owner = box->parentWidget();
            QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
        });
        QCOMPARE(owner, &frame);
    }

    // A fatal message: its box with OK, then "Halt" repeating its title, then the program's end.
    void fatalShowsTwoBoxes() {
        QtMessageAnswerer answerer(locale_);
        bool ended = false;
        ErrorManager errors(locale_, answerer, [&] { ended = true; });
        QStringList titles, texts;
        QTimer clicker;
        connect(&clicker, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            titles << box->windowTitle();
            texts << box->text();
            QCOMPARE(box->buttons().size(), 1);
            QCOMPARE(box->icon(), QMessageBox::Warning);
            box->buttons().constFirst()->click();
        });
        clicker.start(20);
        errors.show(23, "Dorvenki", 5);
        clicker.stop();
        QCOMPARE(titles, (QStringList{QStringLiteral("Ошибка доступа к файлу"), QStringLiteral("Halt")}));
        QVERIFY(texts[0].startsWith(QStringLiteral("Файл (Dorvenki) не может быть открыт.  Ошибка: Нет доступа (5).")));
        QVERIFY(texts[0].endsWith(QStringLiteral("  Нажмите OK для завершения выполнения этого приложения")));
        QCOMPARE(texts[1], titles[0]);
        QVERIFY(ended);
    }
};

QTEST_MAIN(MessageBoxesTest)
#include "messageboxes_guitest.moc"
