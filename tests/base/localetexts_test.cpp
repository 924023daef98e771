/*
 * Checks the Russian texts that installStandard() provides and how install() replaces them by
 * name. The fixture installs the standard set before each test, so whatever a test does not
 * replace still has its standard text. Results are compared in Windows-1251.
 */
#include <gtest/gtest.h>

#include "base/cp1251.h"
#include "base/localetexts.h"

using namespace dorv;

class LocaleTextsTest : public ::testing::Test {
protected:
    void SetUp() override { texts.installStandard(); }
    LocaleTexts texts;
};

// Months count from 1, and the full names are in the genitive, as a date needs them.
TEST_F(LocaleTextsTest, MonthsButtonsAndMarkers) {
    EXPECT_EQ(texts.monthAbbreviation(1), cp1251("Янв"));
    EXPECT_EQ(texts.monthName(5), cp1251("мая"));
    EXPECT_EQ(texts.monthName(12), cp1251("декабря"));
    EXPECT_EQ(texts.buttonCaption(ButtonRole::Yes), cp1251("&Да"));
    EXPECT_EQ(texts.buttonCaption(ButtonRole::Cancel), cp1251("&Отменить"));
    EXPECT_EQ(texts.buttonCaption(ButtonRole::Abort), cp1251("Пре&рвать"));
    EXPECT_EQ(texts.amMarker(), cp1251("УТ"));
    EXPECT_EQ(texts.pmMarker(), cp1251("ВЧ"));
}

TEST_F(LocaleTextsTest, ErrorTextsAndFallbacks) {
    // An unknown number is added to the general text, except 0, which gets the text alone.
    struct Case {
        int number;
        const char* text;
    } cases[] = {
        {2, "Файл не найден"},
        {89, "Запись была изменена другим пользователем"},
        {99, "Неизвестная ошибка драйвера баз данных : 99"},
        {0, "Неизвестная ошибка драйвера баз данных"},
        {301, "Неизвестная ошибка драйвера баз данных : 301"},
    };
    for (auto& c : cases) EXPECT_EQ(texts.errorText(c.number), cp1251(c.text)) << c.number;
    EXPECT_EQ(texts.driverErrorText("17"), cp1251("Ошибка драйвера баз данных : 17"));
}

TEST_F(LocaleTextsTest, ListValuesAreCutAndLaterSettingsReplace) {
    texts.install("MON", "January,February");
    EXPECT_EQ(texts.monthAbbreviation(1), "Jan");
    EXPECT_EQ(texts.monthAbbreviation(3), cp1251("Мар")); // items not given keep their value
    texts.install("AMPM", "morning,evening,extra");
    EXPECT_EQ(texts.amMarker(), "mo");
    // A message is one text, not a list, so its comma and blank survive.
    texts.install("MSG2", "one, two");
    EXPECT_EQ(texts.errorText(2), "one, two");
}
