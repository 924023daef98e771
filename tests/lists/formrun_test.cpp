// The decisions of a form pass, driven without any window over real data files.
#include <gtest/gtest.h>

#include "lists/formrun.h"
#include "support/storefixture.h"

using namespace dorv;
using namespace dorv::test;
using Titles = std::vector<std::string>;

namespace {

class FormRunTest : public ::testing::Test {
protected:
    TempDir dir;
    User user;
    Task list{"BrowseDataFile"}; // the caller's task, whose buffer the form edits
    DataFileRecord history;
    std::vector<bool> busy;
    BusyIndicator indicator{[this](bool on) { busy.push_back(on); }};

    void SetUp() override { ASSERT_EQ(user.files.OpenForUse(list, FileId::DataFile), ResultOk); }
    void TearDown() override { user.files.CloseAfterUse(list, FileId::DataFile); }

    FormRun<DataFileRecord> form(int request, std::function<void(DataFileRecord&)> defaults = {},
                                 std::function<FormCaution(const DataFileRecord&)> caution = {}) {
        FormRun<DataFileRecord>::Setup s;
        s.files = &user.files;
        s.answerer = &user.answerer;
        s.task = &list;
        s.history = &history;
        s.file = FileId::DataFile;
        s.procedure = "UpdateDataFile";
        s.defaults = std::move(defaults);
        s.busy = &indicator;
        s.caution = std::move(caution);
        return FormRun<DataFileRecord>(std::move(s), request);
    }
    // What the list does before a change: the record at its position, watched.
    void readForChange(std::int64_t position) { ASSERT_EQ(user.files.ReadForChange(list, FileId::DataFile, position), ResultOk); }
    std::int64_t addPayee(const char* inn) {
        EXPECT_EQ(user.files.PrepareNew(list, FileId::DataFile), ResultOk);
        auto run = form(InsertRequest);
        EXPECT_TRUE(run.start());
        run.buffer().INN = inn;
        EXPECT_EQ(run.ok(), FormRun<DataFileRecord>::Outcome::Ended);
        return run.result().position;
    }
    std::vector<DataFileRecord> payees() {
        auto view = user.files.payeeView(list, KeyId::DTF_KEYCUST_ID);
        std::vector<DataFileRecord> out;
        for (auto& r : view->first(100)) out.push_back(r.record);
        return out;
    }
    // Another user changes the INN of the record at position meanwhile.
    void otherUserWrites(std::int64_t position, const char* inn) {
        User other;
        Task t("Other");
        ASSERT_EQ(other.files.OpenForUse(t, FileId::DataFile), ResultOk);
        ASSERT_EQ(other.files.ReadForChange(t, FileId::DataFile, position), ResultOk);
        t.DTF.INN = inn;
        ASSERT_EQ(other.files.SaveChanges(t, FileId::DataFile, false), ResultOk);
        other.files.CloseAfterUse(t, FileId::DataFile);
    }
};

using Outcome = FormRun<DataFileRecord>::Outcome;

} // namespace

TEST_F(FormRunTest, InsertTakesDefaultsIntoTheOpeningCopyAndReturnsTheNewPosition) {
    ASSERT_EQ(user.files.PrepareNew(list, FileId::DataFile), ResultOk);
    auto run = form(InsertRequest, [](DataFileRecord& r) { r.BIK = "044525225"; });
    ASSERT_TRUE(run.start());
    EXPECT_FALSE(run.changed()); // the form's own defaults are not a change of the user's
    EXPECT_EQ(run.ok(), Outcome::Ended);
    EXPECT_EQ(run.result().response, ResponseCompleted);
    auto saved = payees();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].BIK, std::string_view("044525225"));
    EXPECT_NE(run.result().position, 0);
    EXPECT_EQ(user.files.payeeView(list, KeyId::DTF_KEYCUST_ID)->reread(run.result().position)->record.POLUCH_ID, 1);
    EXPECT_EQ(history.BIK, std::string_view("044525225"));
}

// The save question at a close request, and the reserved number given back when nothing is kept.
TEST_F(FormRunTest, CancelAsksOnlyAfterAChange) {
    struct Case {
        const char* name;
        bool change;
        ButtonRole answer;
        Outcome outcome;
        int response; // when ended
        std::size_t payees;
        Titles titles;
    };
    const Case cases[] = {
        {"unchanged", false, ButtonRole::Ok, Outcome::Ended, ResponseCancelled, 0, {}},
        {"No", true, ButtonRole::No, Outcome::Ended, ResponseCancelled, 0, {"Сохранение записи"}},
        {"Yes", true, ButtonRole::Yes, Outcome::Ended, ResponseCompleted, 1, {"Сохранение записи"}},
        {"Cancel", true, ButtonRole::Cancel, Outcome::StayOpen, 0, 1, {"Сохранение записи"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir fresh;
        User u;
        Task t("BrowseDataFile");
        ASSERT_EQ(u.files.OpenForUse(t, FileId::DataFile), ResultOk);
        ASSERT_EQ(u.files.PrepareNew(t, FileId::DataFile), ResultOk);
        FormRun<DataFileRecord> run({&u.files, &u.answerer, &t, &history, FileId::DataFile, "UpdateDataFile", {}, {}, {}, {}},
                                    InsertRequest);
        ASSERT_TRUE(run.start());
        if (c.change) run.buffer().INN = "7701";
        u.answerer.script({c.answer});
        EXPECT_EQ(run.cancel(), c.outcome);
        EXPECT_EQ(u.takeTitles(), c.titles);
        if (c.outcome == Outcome::Ended) {
            EXPECT_EQ(run.result().response, c.response);
        }
        // A reserved record still counts while the form stays open.
        auto view = u.files.payeeView(t, KeyId::DTF_KEYCUST_ID);
        EXPECT_EQ(view->first(10).size(), c.payees);
        if (!run.ended()) run.abandon();
        u.files.CloseAfterUse(t, FileId::DataFile);
    }
}

TEST_F(FormRunTest, ChangeWritesOnlyWhenSomethingChangedUnderTheBusyPointer) {
    std::int64_t at = addPayee("111");
    std::string before = dir.readFile("DATAFILE.DAT");
    readForChange(at);
    auto same = form(ChangeRequest);
    ASSERT_TRUE(same.start());
    EXPECT_EQ(same.ok(), Outcome::Ended);
    EXPECT_EQ(same.result().response, ResponseCompleted);
    EXPECT_EQ(dir.readFile("DATAFILE.DAT"), before);
    EXPECT_TRUE(busy.empty());

    readForChange(at);
    auto changed = form(ChangeRequest);
    ASSERT_TRUE(changed.start());
    changed.buffer().INN = "222";
    EXPECT_EQ(changed.ok(), Outcome::Ended);
    EXPECT_EQ(changed.result().position, at);
    EXPECT_EQ(payees()[0].INN, std::string_view("222"));
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
}

TEST_F(FormRunTest, FailedWriteOffersToTryAgain) {
    std::int64_t at = addPayee("111");
    sql("DATAFILE.DAT", "CREATE TRIGGER refuse BEFORE UPDATE ON DATAFILE BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    readForChange(at);
    auto run = form(ChangeRequest);
    ASSERT_TRUE(run.start());
    run.buffer().INN = "222";
    // Each failure shows the file access's message, then the question.
    user.answerer.script({ButtonRole::Ok, ButtonRole::Yes, ButtonRole::Ok, ButtonRole::Cancel});
    EXPECT_EQ(run.ok(), Outcome::StayOpen);
    auto titles = user.takeTitles();
    ASSERT_EQ(titles.size(), 4u);
    EXPECT_EQ(titles[1], "Ошибка перезаписи");
    EXPECT_EQ(titles[3], "Ошибка перезаписи");
    user.answerer.script({ButtonRole::Ok, ButtonRole::No});
    EXPECT_EQ(run.ok(), Outcome::Ended);
    EXPECT_EQ(run.result().response, ResponseCancelled);
    EXPECT_EQ(payees()[0].INN, std::string_view("111"));
}

// After "changed by another user" the buffer holds their values; pressing OK again keeps them, and
// the user's own come back only through the history copy.
TEST_F(FormRunTest, AnotherUsersChangeIsNeverOverwrittenWithoutTheHistoryKey) {
    std::int64_t at = addPayee("111");
    readForChange(at);
    auto run = form(ChangeRequest);
    ASSERT_TRUE(run.start());
    otherUserWrites(at, "999");
    run.buffer().INN = "555";
    run.buffer().BIK = "044";
    user.answerer.script({ButtonRole::Ok});
    EXPECT_EQ(run.ok(), Outcome::StayOpen);
    EXPECT_EQ(user.takeTitles().size(), 1u);
    EXPECT_EQ(run.buffer().INN, std::string_view("999"));
    EXPECT_FALSE(run.changed());
    // Nothing to ask at a close request now: what is shown is what is stored.
    EXPECT_EQ(run.cancel(), Outcome::Ended);
    EXPECT_TRUE(user.takeTitles().empty());
    EXPECT_EQ(payees()[0].INN, std::string_view("999"));

    readForChange(at);
    auto again = form(ChangeRequest);
    ASSERT_TRUE(again.start());
    again.ditto(2); // the INN of the last OK
    EXPECT_EQ(again.buffer().INN, std::string_view("555"));
    EXPECT_EQ(again.ok(), Outcome::Ended);
    EXPECT_EQ(payees()[0].INN, std::string_view("555"));
    EXPECT_TRUE(payees()[0].BIK.empty()); // only the field brought back
}

TEST_F(FormRunTest, DeleteEndsWithoutAWindow) {
    std::int64_t at = addPayee("111");
    for (auto [answer, response, left] : {std::tuple{ButtonRole::No, ResponseCancelled, 1u},
                                          std::tuple{ButtonRole::Yes, ResponseCompleted, 0u}}) {
        readForChange(at);
        auto run = form(DeleteRequest);
        user.answerer.script({answer});
        EXPECT_FALSE(run.start());
        EXPECT_EQ(user.takeTitles(), Titles{"Удаление"});
        EXPECT_EQ(run.result().response, response);
        EXPECT_EQ(payees().size(), left);
    }
}

// OK with warnings showing asks whether to save with them, only when there is something to write,
// and not again for the same warnings once answered "Да" in the pass.
TEST_F(FormRunTest, WarningsAskOnceBeforeSaving) {
    const std::vector<std::string> warnings{"контрольная цифра ИНН не сходится", "ключ счета не сходится с БИК"};
    ASSERT_EQ(user.files.PrepareNew(list, FileId::DataFile), ResultOk);
    auto added = form(InsertRequest);
    ASSERT_TRUE(added.start());
    added.buffer().INN = "7707083894";
    user.answerer.script({ButtonRole::No});
    EXPECT_EQ(added.ok(warnings), Outcome::BackToWarnings);
    ASSERT_EQ(user.answerer.asked.size(), 1u);
    const MessageBoxRequest box = user.answerer.asked[0];
    EXPECT_EQ(toUtf8(box.text), "Реквизиты с ошибками: контрольная цифра ИНН не сходится; ключ счета не сходится с "
                                "БИК. Сохранить?");
    EXPECT_EQ(box.buttons, (std::vector<ButtonRole>{ButtonRole::Yes, ButtonRole::No}));
    EXPECT_EQ(box.defaultButton, ButtonRole::No);
    EXPECT_TRUE(payees()[0].INN.empty()); // only the number reserved
    user.takeTitles();
    user.answerer.script({ButtonRole::Yes});
    EXPECT_EQ(added.ok(warnings), Outcome::Ended);
    EXPECT_EQ(user.takeTitles(), Titles{"Проверка реквизитов"});
    EXPECT_EQ(payees()[0].INN, std::string_view("7707083894"));
    const std::int64_t at = added.result().position;

    // Opened and closed unchanged: nothing is written, nothing asked.
    readForChange(at);
    auto same = form(ChangeRequest);
    ASSERT_TRUE(same.start());
    EXPECT_EQ(same.ok(warnings), Outcome::Ended);
    EXPECT_TRUE(user.takeTitles().empty());

    // Answered once, a save that another user's change stopped goes through at the next OK unasked.
    readForChange(at);
    auto changed = form(ChangeRequest);
    ASSERT_TRUE(changed.start());
    otherUserWrites(at, "7707083893");
    changed.buffer().INN = "7707083895";
    user.answerer.script({ButtonRole::Yes, ButtonRole::Ok});
    EXPECT_EQ(changed.ok(warnings), Outcome::StayOpen);
    EXPECT_EQ(user.takeTitles(), (Titles{"Проверка реквизитов", "Запись не обновляется"}));
    changed.ditto(2);
    EXPECT_EQ(changed.ok(warnings), Outcome::Ended);
    EXPECT_TRUE(user.takeTitles().empty());
    EXPECT_EQ(payees()[0].INN, std::string_view("7707083895"));

    // The save question's "Да" saves as OK does, asking first.
    readForChange(at);
    auto closed = form(ChangeRequest);
    ASSERT_TRUE(closed.start());
    closed.buffer().INN = "7707083896";
    user.answerer.script({ButtonRole::Yes, ButtonRole::No});
    EXPECT_EQ(closed.cancel(warnings), Outcome::BackToWarnings);
    EXPECT_EQ(user.takeTitles(), (Titles{"Сохранение записи", "Проверка реквизитов"}));
    EXPECT_EQ(payees()[0].INN, std::string_view("7707083895"));
    closed.abandon();
}

// A caution asks before anything is written: "Нет" keeps the form open on its field, "Да" saves. An
// unchanged record asks nothing, nor does one the caution has nothing to say about.
TEST_F(FormRunTest, ACautionAsksBeforeSaving) {
    constexpr int kKpp = 7;
    auto noKpp = [](const DataFileRecord& p) {
        FormCaution c;
        if (p.KPP.empty()) c = {"КПП", "КПП не указан. Сохранить так?", kKpp};
        return c;
    };
    ASSERT_EQ(user.files.PrepareNew(list, FileId::DataFile), ResultOk);
    auto added = form(InsertRequest, {}, noKpp);
    ASSERT_TRUE(added.start());
    added.buffer().INN = "7707083893";
    user.answerer.script({ButtonRole::No});
    EXPECT_EQ(added.ok(), Outcome::StayOpen);
    EXPECT_EQ(added.refusedField(), kKpp);
    ASSERT_EQ(user.answerer.asked.size(), 1u);
    EXPECT_EQ(user.answerer.asked[0].defaultButton, ButtonRole::No);
    EXPECT_EQ(user.takeTitles(), Titles{"КПП"});
    EXPECT_TRUE(payees()[0].INN.empty()); // only the number reserved
    user.answerer.script({ButtonRole::Yes});
    EXPECT_EQ(added.ok(), Outcome::Ended);
    EXPECT_EQ(user.takeTitles(), Titles{"КПП"});
    EXPECT_EQ(payees()[0].INN, std::string_view("7707083893"));
    const std::int64_t at = added.result().position;

    readForChange(at);
    auto same = form(ChangeRequest, {}, noKpp);
    ASSERT_TRUE(same.start());
    EXPECT_EQ(same.ok(), Outcome::Ended);
    readForChange(at);
    auto filled = form(ChangeRequest, {}, noKpp);
    ASSERT_TRUE(filled.start());
    filled.buffer().KPP = "770701001";
    EXPECT_EQ(filled.ok(), Outcome::Ended);
    EXPECT_TRUE(user.takeTitles().empty());
    EXPECT_EQ(payees()[0].KPP, std::string_view("770701001"));
}
