/*
 * Checks that a form history is created blank on first request for a procedure name, is the same
 * record on later requests, and is refused under another record type.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "data/records.h"
#include "lists/formhistories.h"

using namespace dorv;

TEST(FormHistories, EachProcedureKeepsItsOwnCopyForTheRun) {
    FormHistories histories;
    DataFileRecord& payee = histories.of<DataFileRecord>("UpdateDataFile");
    EXPECT_TRUE(payee == DataFileRecord{});
    payee.INN = "7701";
    DorvenkiRecord& order = histories.of<DorvenkiRecord>("UpdateDorvenki");
    order.PL_ID = 12;
    histories.of<DataFileRecord>("Other").INN = "5500";

    // Compares addresses: the reference must stay good after other histories are added.
    EXPECT_EQ(&histories.of<DataFileRecord>("UpdateDataFile"), &payee);
    EXPECT_EQ(histories.of<DataFileRecord>("UpdateDataFile").INN.str(), "7701");
    EXPECT_EQ(histories.of<DorvenkiRecord>("UpdateDorvenki").PL_ID, 12);
    EXPECT_THROW(histories.of<DorvenkiRecord>("UpdateDataFile"), std::logic_error);
}
