/*
 * Checks the table in memory whose records share one description of the columns: wrong access is
 * refused, columns join late only with a value, and records live on without their table.
 */
#include "catalog/memory_table.h"

#include <gtest/gtest.h>

namespace qorv {
namespace {

using enum QorvSvMemoryDbDataType;

QorvSvMemoryDbTable tableWithOneRecord() {
    QorvSvMemoryDbTable table;
    table.addColumn({"kName", dtString});
    table.addColumn({"kCount", dtInt16});
    const QorvSvMemoryDbRecordPtr record = table.addRecord();
    record->setStringAt(0, "kerb");
    record->setInt16At(1, 7);
    return table;
}

TEST(MemoryTable, AccessOfTheWrongTypeOrColumnChangesNothing) {
    const QorvSvMemoryDbTable table = tableWithOneRecord();
    QorvSvMemoryDbRecord& record = *table.records().front();

    // Column 1 is a dtInt16, there is no column 2, and names are matched with their case.
    EXPECT_FALSE(record.setInt32At(1, 9));
    EXPECT_FALSE(record.setInt16At(2, 9));
    EXPECT_FALSE(record.getFieldData("kcount").setInt16(9));
    EXPECT_EQ(record.getInt32At(1), std::nullopt);
    EXPECT_EQ(record.getInt16(*record.findColumn("kCount")), 7);
    // A column made by hand was not found in the record, so it has no place there to read from.
    EXPECT_THROW(record.getInt16({"kCount", dtInt16}), std::out_of_range);
}

TEST(MemoryTable, OnlyAColumnWithAValueCanJoinExistingRecords) {
    QorvSvMemoryDbTable table = tableWithOneRecord();
    // This record is not in the table but shares its column description, and so gets kFlag as
    // well.
    const QorvSvMemoryDbRecordPtr looseCopy = table.records().front()->create();

    // The existing record would have no value for the column; the next two are refused for a wrong
    // type and for a name already taken.
    EXPECT_FALSE(table.addColumn({"kFlag", dtBoolean}));
    EXPECT_FALSE(table.addBooleanColumn({"kFlag", dtInt32}, true));
    EXPECT_FALSE(table.addBooleanColumn({"kName", dtBoolean}, true));
    EXPECT_TRUE(table.addBooleanColumn({"kFlag", dtBoolean}, true));
    EXPECT_EQ(table.records().front()->get<bool>("kFlag"), true);
    EXPECT_EQ(looseCopy->get<bool>("kFlag"), true);
}

TEST(MemoryTable, CopiesAreIndependentAndRecordsOutliveTheirTable) {
    QorvSvMemoryDbTable table = tableWithOneRecord();
    const QorvSvMemoryDbTable copy = table;
    QorvSvMemoryDbRecordPtr held = table.records().front();
    held->setStringAt(0, "wall");
    EXPECT_EQ(copy.records().front()->getStringAt(0), "kerb");

    table.clear();
    table.removeRecord(held);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->get<std::string>("kName"), "wall");

    table.addColumn({"kCount", dtInt16});
    table.addColumn({"kName", dtString});
    EXPECT_FALSE(table.addRecord()->copyValuesFrom(*held)) << "the columns stand in another order";

    // The record keeps its description alive; once that has no columns, place 0 has nothing to
    // give.
    held->getRecordDesc()->clear();
    EXPECT_EQ(held->getStringAt(0), std::nullopt);
}

}  // namespace
}  // namespace qorv
