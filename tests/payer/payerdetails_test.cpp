/*
 * Carries payer details between a PayerDetails and the Preserved section of the settings file, in
 * both directions. Each test creates its TempDir first, because the bare name Dorvenka.ini
 * resolves against that folder, then loads or stores and checks either the file's bytes or a
 * second, reloaded copy. Between them the tests fix the key order, the field widths, the trimming
 * of blanks and the escaping that keeps a text of several lines on one.
 */
#include <gtest/gtest.h>

#include "base/cp1251.h"
#include "base/inifile.h"
#include "payer/payerdetails.h"
#include "support/tempdir.h"

using namespace dorv;
using dorv::test::TempDir;

TEST(PayerDetails, MissingFileLeavesBlanksAndFirstStoreWritesEveryKeyEmpty) {
    TempDir dir;
    IniFile ini("Dorvenka.ini");
    PayerDetails payer;
    // A value set beforehand shows that loading blanks a field whose key is absent instead of
    // leaving it alone.
    payer.Name = "stale";
    loadPayerDetails(ini, payer);
    EXPECT_EQ(payer, PayerDetails());
    ASSERT_TRUE(storePayerDetails(ini, payer));
    EXPECT_EQ(dir.readFile("Dorvenka.ini"), "[Preserved]\r\nCNST:Name=\r\nCNST:INN=\r\nCNST:Bank=\r\n"
                                            "CNST:korr_shet=\r\nCNST:shet=\r\nCNST:bik=\r\nCNST:KPP=\r\n");
}

TEST(PayerDetails, LoadCutsToTheWidthsAndStoreDropsTrailingBlanks) {
    TempDir dir;
    // Four cp1251 bytes and 66 more make 70, so the load must drop the last ten.
    const std::string name70 = cp1251("ООО ") + std::string(66, 'x');
    dir.writeFile("Dorvenka.ini", "[PRESERVED]\r\ncnst:name=" + name70 + "\r\nCNST:INN=  7701234567  \r\n"
                                  "CNST:bik=0445252250000000\r\n");
    IniFile ini("Dorvenka.ini");
    PayerDetails payer;
    loadPayerDetails(ini, payer);
    EXPECT_EQ(payer.Name.raw(), name70.substr(0, 60));
    EXPECT_EQ(payer.INN, "7701234567");
    EXPECT_EQ(payer.bik.raw(), "044525225000");
    EXPECT_TRUE(payer.Bank.empty());

    payer.shet = "40702810   ";
    ASSERT_TRUE(storePayerDetails(ini, payer));
    EXPECT_EQ(ini.read("Preserved", "CNST:shet"), "40702810");
    EXPECT_NE(dir.readFile("Dorvenka.ini").find("CNST:shet=40702810\r\n"), std::string::npos);
    PayerDetails back;
    loadPayerDetails(ini, back);
    EXPECT_EQ(back, payer);
}

TEST(PayerDetails, MultiLineTextsRoundTripOnOneLine) {
    TempDir dir;
    IniFile ini("Dorvenka.ini");
    PayerDetails payer;
    payer.Name = cp1251("ООО \"Ромашка\"\r\nфилиал\\2\t");
    payer.Bank = cp1251("АО Банк\nг. Москва\n\\n не перевод строки");
    payer.INN = "7701";
    ASSERT_TRUE(storePayerDetails(ini, payer));
    const std::string file = dir.readFile("Dorvenka.ini");
    // Doubling the backslash is what lets the typed \n in Bank come back as two characters, not as
    // a line break.
    EXPECT_NE(file.find(cp1251("CNST:Name=ООО \"Ромашка\"\\r\\nфилиал\\\\2\\t\r\n")), std::string::npos);
    PayerDetails back;
    loadPayerDetails(ini, back);
    EXPECT_EQ(back, payer);

    // Backslashes typed by hand that form no escape read as themselves.
    EXPECT_EQ(unescapeLineBreaks("C:\\dir\\x\\"), "C:\\dir\\x\\");
}
