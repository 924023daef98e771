// The payer window: its controls where they are designed, values taken over as fields are left,
// widths, refused characters, placement, and the values surviving the settings file.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "base/cp1251.h"
#include "base/inifile.h"
#include "data/records.h"
#include "payer/payerdetails.h"
#include "payer/ui/dorvwindow.h"
#include "support/guisupport.h"
#include "support/programrun.h"
#include "widgets/dialogunits.h"
#include "widgets/qtcp1251.h"
#include "widgets/services.h"

using namespace dorv;

class DorvWindowTest : public QObject {
    Q_OBJECT
    // A fresh folder and payer for each test; the frame is the run's.
    std::unique_ptr<test::ProgramRun> run_;
    QMainWindow* frame_ = nullptr;
    test::TempDir* dir_ = nullptr;
    IniFile* ini_ = nullptr;

    DorvWindowForm* open() {
        QMdiSubWindow* sub = openDorvWindow(run_->services);
        return sub ? qobject_cast<DorvWindowForm*>(sub->widget()) : nullptr;
    }
    static QMdiSubWindow* subOf(DorvWindowForm* f) { return qobject_cast<QMdiSubWindow*>(f->parentWidget()); }

    void type(QWidget* field, const QString& text) {
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        test::typeText(field, text);
    }
    // Leaving a field takes its value over.
    void leave(QWidget* field) {
        QTest::keyClick(field, Qt::Key_Tab);
        QTRY_VERIFY(!field->hasFocus());
    }

private Q_SLOTS:
    void initTestCase() { test::useProgramFonts(); }
    void init() {
        run_ = std::make_unique<test::ProgramRun>(test::StandInFrame::sized({900, 650}));
        frame_ = &run_->frame;
        dir_ = &run_->dir;
        ini_ = run_->ini.get();
        QVERIFY(QTest::qWaitForWindowActive(frame_));
    }
    void cleanup() {
        // The window saves its place as it closes, while the folder is still there.
        run_->mdi->closeAllSubWindows();
        QTRY_VERIFY(run_->mdi->subWindowList().isEmpty());
        run_.reset();
    }

    void controlsAtTheirPlaces() {
        DorvWindowForm* f = open();
        QVERIFY(f);
        DialogUnits du(windowFont());
        // The КПП's line under the ИНН moves the lines below it down by 16.
        QCOMPARE(f->size(), du.size(273, 177 + 16));
        QCOMPARE(subOf(f)->windowTitle(), QStringLiteral("Данные о плательщике"));
        QCOMPARE(subOf(f)->minimumSize(), subOf(f)->maximumSize());
        QCOMPARE(f->nameField()->geometry(), du.rect(96, 8, 167, 31));
        QCOMPARE(f->innField()->geometry(), du.rect(96, 48, 167, 10));
        QCOMPARE(f->kppField()->geometry(), du.rect(96, 64, 60, 10));
        QCOMPARE(f->bankField()->geometry(), du.rect(96, 80, 167, 31));
        QCOMPARE(f->korrShetField()->geometry(), du.rect(96, 118, 167, 10));
        QCOMPARE(f->shetField()->geometry(), du.rect(96, 134, 167, 10));
        QCOMPARE(f->bikField()->geometry(), du.rect(96, 150, 167, 10));
        QCOMPARE(f->closeButton()->geometry(), du.rect(217, 167, 45, 14));
        QCOMPARE(f->closeButton()->text(), QStringLiteral("Закрыть"));
        QCOMPARE(f->innField()->toolTip(), QStringLiteral("ИНН"));
        QCOMPARE(f->kppField()->toolTip(), QStringLiteral("КПП"));
        QCOMPARE(f->kppField()->maxLength(), 9);
        QCOMPARE(f->shetField()->toolTip(), QStringLiteral("Счет #"));

        struct Prompt {
            const char* text;
            int x, y;
            QWidget* buddy;
        };
        const Prompt prompts[] = {{"&Название предприятия:", 8, 8, f->nameField()}, {"&ИНН:", 72, 48, f->innField()},
                                  {"К&ПП:", 72, 64, f->kppField()},
                                  {"&Банк плательщика:", 24, 80, f->bankField()},   {"&Корр. Счет:", 48, 118, f->korrShetField()},
                                  {"&Счет №:", 60, 134, f->shetField()},           {"&БИК:", 72, 150, f->bikField()}};
        const auto labels = f->findChildren<QLabel*>();
        QCOMPARE(labels.size(), 7);
        for (const Prompt& p : prompts) {
            auto it = std::find_if(labels.begin(), labels.end(), [&](QLabel* l) { return l->text() == QString::fromUtf8(p.text); });
            QVERIFY2(it != labels.end(), p.text);
            QCOMPARE((*it)->pos(), QPoint(du.x(p.x), du.y(p.y)));
            QCOMPARE((*it)->buddy(), p.buddy);
        }
        QTRY_VERIFY(f->nameField()->hasFocus());
        test::saveScreenshot(subOf(f), QStringLiteral("payer"));
    }

    // A prompt's letter jumps to its field; the two prompts on "Б" take turns.
    void altLetterFocusesTheField() {
        DorvWindowForm* f = open();
        QTRY_VERIFY(f->nameField()->hasFocus());
        auto alt = [&](char16_t letter) {
            QTest::sendKeyEvent(QTest::Click, frame_->windowHandle(), Qt::Key(QChar(letter).toUpper().unicode()), QString(QChar(letter)),
                                Qt::AltModifier);
        };
        const std::pair<char16_t, QWidget*> steps[] = {{u'к', f->korrShetField()}, {u'и', f->innField()}, {u'с', f->shetField()},
                                                       {u'н', f->nameField()},     {u'б', f->bankField()}, {u'б', f->bikField()},
                                                       {u'п', f->kppField()}};
        for (const auto& [letter, field] : steps) {
            alt(letter);
            QTRY_VERIFY2(field->hasFocus(), qPrintable(QString(QChar(letter))));
        }
    }

    // The payer's details are checked as their fields are left, as they were loaded too; what looks
    // wrong is kept all the same.
    void wrongDetailsWarnButAreKept() {
        run_->payer.bik = "017003983";
        run_->payer.korr_shet = "40102810445370000058";
        DorvWindowForm* f = open();
        QCOMPARE(f->korrShetField()->toolTip(), QStringLiteral("ключ корр. счета не сходится с БИК"));
        f->korrShetField()->clear();
        type(f->korrShetField(), QStringLiteral("40102810445370000059"));
        leave(f->korrShetField());
        QCOMPARE(f->korrShetField()->toolTip(), QStringLiteral("Корр. Счет"));
        type(f->innField(), QStringLiteral("772740602"));
        leave(f->innField());
        QCOMPARE(f->innField()->toolTip(), QStringLiteral("ИНН должен состоять из 10 или 12 цифр"));
        QCOMPARE(qs(run_->payer.INN.text()), QStringLiteral("772740602"));
        // The КПП likewise; a lone "0" is the filler the bank form takes.
        for (auto [typed, tip] : {std::pair{"7707010", "КПП должен состоять из 9 знаков"}, {"0", "КПП"},
                                  {"7707ab001", "КПП: 4 цифры, 2 цифры или заглавные латинские буквы, 3 цифры"},
                                  {"7707AB001", "КПП"}}) {
            f->kppField()->clear();
            type(f->kppField(), QString::fromUtf8(typed));
            leave(f->kppField());
            QCOMPARE(f->kppField()->toolTip(), QString::fromUtf8(tip));
            QCOMPARE(qs(run_->payer.KPP.text()), QString::fromUtf8(typed));
        }
        QVERIFY(run_->answerer.asked.empty());
    }

    void valuesTakenOverWhenLeft() {
        DorvWindowForm* f = open();
        type(f->innField(), QStringLiteral("7701234567"));
        QVERIFY(run_->payer.INN.empty()); // not before the field is left
        leave(f->innField());
        QCOMPARE(qs(run_->payer.INN.text()), QStringLiteral("7701234567"));

        // Typing past a field's width is refused; the name keeps its 60 characters.
        type(f->nameField(), QString(70, QChar(u'Ж')));
        QCOMPARE(f->nameField()->toPlainText().size(), 60);
        type(f->bikField(), QStringLiteral("0445252251234"));
        QCOMPARE(f->bikField()->text(), QStringLiteral("044525225123"));

        // "Закрыть" takes over the field it leaves.
        type(f->bankField(), QStringLiteral("ПАО Банк"));
        QTest::mouseClick(f->closeButton(), Qt::LeftButton);
        QCOMPARE(qs(run_->payer.Name.text()), QString(60, QChar(u'Ж')));
        QCOMPARE(qs(run_->payer.Bank.text()), QStringLiteral("ПАО Банк"));
        QCOMPARE(qs(run_->payer.bik.text()), QStringLiteral("044525225123"));
        QTRY_VERIFY(run_->mdi->subWindowList().isEmpty());
        QVERIFY(run_->answerer.asked.empty());
    }

    void unrepresentableCharacterRefused() {
        DorvWindowForm* f = open();
        type(f->shetField(), QStringLiteral("40702✓"));
        QCOMPARE(f->shetField()->text(), QStringLiteral("40702"));
        type(f->nameField(), QStringLiteral("ООО 漢"));
        QCOMPARE(f->nameField()->toPlainText(), QStringLiteral("ООО "));
        QTRY_COMPARE(run_->answerer.asked.size(), std::size_t(2));
        QString texts = qs(run_->answerer.asked[0].text) + qs(run_->answerer.asked[1].text);
        QVERIFY(texts.contains(QStringLiteral("U+2713")) && texts.contains(QStringLiteral("U+6F22")));
    }

    // Text that arrives other than by a key press (an input method, compose) is checked as well:
    // the field keeps what it had, the user is told why, and leaving it stores that text, never
    // an empty one.
    void inputMethodTextIsCheckedToo() {
        DorvWindowForm* f = open();
        type(f->nameField(), QStringLiteral("ООО"));
        auto commit = [](QWidget* field, const QString& text) {
            QInputMethodEvent e;
            e.setCommitString(text);
            QApplication::sendEvent(field, &e);
        };
        const QString refused[] = {QStringLiteral("😀"), QString(QChar(0x200B)), QStringLiteral("é")};
        for (const QString& bad : refused) {
            commit(f->nameField(), bad);
            QCOMPARE(f->nameField()->toPlainText(), QStringLiteral("ООО"));
        }
        QTRY_COMPARE(run_->answerer.asked.size(), std::size_t(3));
        QVERIFY(qs(run_->answerer.asked[1].text).contains(QStringLiteral("U+200B")));
        // The width holds against an input method as well.
        commit(f->nameField(), QString(70, QChar(u'Ж')));
        QVERIFY(f->nameField()->toPlainText().size() <= 60);
        commit(f->bankField(), QStringLiteral("Банк😀"));
        QCOMPARE(f->bankField()->toPlainText(), QString());
        leave(f->nameField());
        QCOMPARE(qs(run_->payer.Name.text()), f->nameField()->toPlainText());
        QVERIFY(qs(run_->payer.Name.text()).startsWith(QStringLiteral("ООО")));
    }

    // What the window leaves in the shared details reaches the settings file and comes back the same,
    // trailing blanks gone; a hand-edited name longer than 60 is cut when loaded.
    void valuesSurviveTheSettingsFile() {
        DorvWindowForm* f = open();
        type(f->nameField(), QStringLiteral("ООО «Ромашка»   "));
        QTest::keyClick(f->nameField(), Qt::Key_Return);
        type(f->nameField(), QStringLiteral("филиал"));
        type(f->korrShetField(), QStringLiteral("30101810400000000225  "));
        type(f->kppField(), QStringLiteral("770701001"));
        subOf(f)->close();
        QTRY_VERIFY(run_->mdi->subWindowList().isEmpty());
        QVERIFY(storePayerDetails(*ini_, run_->payer));

        std::string file = dir_->readFile("Dorvenka.ini");
        QVERIFY(file.find(cp1251("CNST:korr_shet=30101810400000000225\r\n")) != std::string::npos ||
                file.find(cp1251("CNST:korr_shet=30101810400000000225\n")) != std::string::npos);
        QVERIFY(file.find(cp1251("CNST:INN=")) != std::string::npos);

        PayerDetails reloaded;
        loadPayerDetails(IniFile("./Dorvenka.ini"), reloaded);
        QCOMPARE(qs(reloaded.Name.text()), QStringLiteral("ООО «Ромашка»   \nфилиал"));
        QCOMPARE(qs(reloaded.korr_shet.text()), QStringLiteral("30101810400000000225"));
        QCOMPARE(qs(reloaded.KPP.text()), QStringLiteral("770701001"));
        QVERIFY(reloaded == run_->payer);

        ini_->write("Preserved", "CNST:Name", std::string(70, 'N'));
        loadPayerDetails(*ini_, run_->payer);
        f = open();
        QCOMPARE(f->nameField()->toPlainText(), QString(60, QLatin1Char('N')));
    }

    // Position only (no sizing border), relative to the MDI area; restored when it opens again.
    void remembersItsPlace() {
        DorvWindowForm* f = open();
        QMdiSubWindow* sub = subOf(f);
        sub->move(31, 17);
        sub->close();
        QTRY_VERIFY(run_->mdi->subWindowList().isEmpty());
        QCOMPARE(ini_->read("DorvWindow", "Maximize"), std::string("No"));
        QVERIFY(ini_->read("DorvWindow", "Width").empty());
        DialogUnits du(windowFont());
        QCOMPARE(ini_->read("DorvWindow", "XPos"), std::to_string(du.toUnitsX(31)));
        QCOMPARE(ini_->read("DorvWindow", "YPos"), std::to_string(du.toUnitsY(17)));

        f = open();
        QVERIFY(std::abs(subOf(f)->x() - 31) <= 1 && std::abs(subOf(f)->y() - 17) <= 1);
    }
};

QTEST_MAIN(DorvWindowTest)
#include "dorvwindow_guitest.moc"
