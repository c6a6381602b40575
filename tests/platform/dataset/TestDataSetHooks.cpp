// The after-insert and before-delete hooks of ClientDataSet: a table that must never gain or lose
// a record cancels every insertion and refuses every deletion.
#include "PlainTable.h"
#include "platform/Errors.h"
#include "platform/dataset/ClientDataSet.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(DataSetHooks, after_insert_runs_in_insert_state_and_may_cancel_at_once) {
    ClientDataSet t;
    loadPlain(t, {"a", "b"});
    int calls = 0;
    // The hook receives the table itself while the new record is still in Insert state. Calling
    // cancel inside it undoes the insertion before append or insert returns, so each call goes
    // back to Browse and the hook runs once per call.
    t.setAfterInsert([&](ClientDataSet& table) {
        EXPECT_EQ(&table, &t);
        EXPECT_EQ(table.state(), ClientDataSet::State::Insert);
        ++calls;
        table.cancel();
    });
    t.append();
    EXPECT_EQ(t.state(), ClientDataSet::State::Browse);
    t.insert();
    EXPECT_EQ(t.state(), ClientDataSet::State::Browse);
    t.post(); // nothing pending: nothing stored
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_EQ(t.changeCount(), 0);
    EXPECT_EQ(t.storedRecords().size(), 2u);
}

// A hook that leaves the state alone keeps the table in Insert. The caller's field write and post
// then store the record, so the one loaded record plus the appended one gives 2.
TEST(DataSetHooks, after_insert_that_does_nothing_leaves_the_insertion_to_the_caller) {
    ClientDataSet t;
    loadPlain(t, {"a"});
    bool called = false;
    t.setAfterInsert([&](ClientDataSet&) { called = true; });
    t.append();
    t.fieldByName(QStringLiteral("K")).setAsString(QStringLiteral("b"));
    t.post();
    EXPECT_TRUE(called);
    EXPECT_EQ(t.recordCount(), 2);
}

TEST(DataSetHooks, before_delete_may_refuse_leaving_the_table_as_it_was) {
    ClientDataSet t;
    loadPlain(t, {"a", "b", "c"});
    t.setRecNo(2);
    t.edit();
    t.fieldByName(QStringLiteral("K")).setAsString(QStringLiteral("x")); // stays pending
    int calls = 0;
    t.setBeforeDelete([&](ClientDataSet& table) {
        EXPECT_EQ(&table, &t);
        ++calls;
        // Throwing Abort from the hook refuses the deletion. The exception reaches the caller, and
        // the pending edit survives with both its Edit state and its unposted value.
        throw Abort();
    });
    EXPECT_THROW(t.deleteRecord(), Abort);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(t.state(), ClientDataSet::State::Edit);
    EXPECT_EQ(t.fieldByName(QStringLiteral("K")).asString(), QStringLiteral("x"));
    // Cancelling drops the pending "x", so the refused deletion left no trace: still 3 records,
    // the cursor on record 2 and no changes.
    t.cancel();
    EXPECT_EQ(t.recordCount(), 3);
    EXPECT_EQ(t.recNo(), 2);
    EXPECT_EQ(t.changeCount(), 0);

    // Assigning an empty function clears the hook, so the same deletion now goes through: 3
    // records become 2.
    t.setBeforeDelete({});
    t.deleteRecord();
    EXPECT_EQ(t.recordCount(), 2);
}

// Deleting a record that is still in Insert state only cancels the insertion. The refusing hook is
// therefore never called, and the one loaded record remains.
TEST(DataSetHooks, before_delete_is_not_asked_for_a_record_still_being_inserted) {
    ClientDataSet t;
    loadPlain(t, {"a"});
    int calls = 0;
    t.setBeforeDelete([&](ClientDataSet&) {
        ++calls;
        throw Abort();
    });
    t.append();
    t.deleteRecord(); // cancels the insertion, as before
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.state(), ClientDataSet::State::Browse);
}

} // namespace
