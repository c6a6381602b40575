// Record versions, change log, cursor, null values, index order and locate of ClientDataSet.
#include "PlainTable.h"
#include "platform/Errors.h"
#include "platform/dataset/ClientDataSet.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Builds a string field definition with the given width; `fixed` sets `fixedLength`, which in the
// order and locate cases below makes trailing blanks ignored in comparisons.
FieldDef text(const QString& name, int size, bool fixed = false) {
    FieldDef d;
    d.name = name;
    d.type = FieldType::String;
    d.size = size;
    d.fixedLength = fixed;
    return d;
}

// Builds a definition with only a name and a type, leaving width and flags at their defaults; used
// for integer, float and date fields.
FieldDef typed(const QString& name, FieldType type) {
    FieldDef d;
    d.name = name;
    d.type = type;
    return d;
}

// Visible values of one field, in cursor order.
QStringList walk(ClientDataSet& t, const QString& field) {
    // Nulls are written as "<null>", so a null and an empty string give different lists.
    QStringList out;
    // Leaves the cursor at eof. A caller that needs a position afterwards must set it again.
    for (t.first(); !t.eof(); t.next())
        out << (t.fieldByName(field).isNull() ? QStringLiteral("<null>")
                                              : t.fieldByName(field).asString());
    return out;
}

// Reads every stored version in storage order, including superseded and deleted ones. The list can
// be longer than the visible rows: "A:a E1:x" gives {5, 12} while one row is visible.
std::vector<int> statuses(const ClientDataSet& t) {
    std::vector<int> out;
    for (const StoredRecord& r : t.storedRecords())
        out.push_back(r.status);
    return out;
}

// Flattens each log entry into (recordNumber, replacedRecordNumber, kind). A log of n entries
// becomes 3n integers, so a case can state the whole log as one vector literal.
std::vector<int> flatLog(const ClientDataSet& t) {
    std::vector<int> out;
    for (const ChangeLogEntry& e : t.changeLog())
        out.insert(out.end(), {e.recordNumber, e.replacedRecordNumber, e.kind});
    return out;
}

// A table with one text field K, loaded with unchanged records.
// ---------------------------------------------------------------- change log

// Steps, separated by blanks: "A:x" append x; "E2:x" edit visible row 2 to x; "D2" delete visible
// row 2; "C1:x" edit row 1, set x, cancel; "P1" edit row 1 and post without setting anything.
void run(ClientDataSet& t, const QString& steps) {
    // `SkipEmptyParts` lets steps be separated by more than one blank.
    for (const QString& step : steps.split(u' ', Qt::SkipEmptyParts)) {
        const QChar op = step[0];
        const int colon = step.indexOf(u':');
        // Steps without a colon ("D2", "P1") get an empty value, which those steps never use.
        const QString value = colon >= 0 ? step.mid(colon + 1) : QString();
        // For "E2:x" the colon is at 2, so mid(1, 1) gives "2". For "D2", mid(1, -1) takes the
        // rest, "2". For "A:x" it gives an empty string and row 0, which the append branch never
        // reads.
        const int row = step.mid(1, colon >= 0 ? colon - 1 : -1).toInt();
        if (op == u'A') {
            t.append();
            t.fieldByName("K").setAsString(value);
            t.post();
            continue;
        }
        // Rows are 1-based visible positions, matching `recNo`, which is 1 on the first record.
        t.setRecNo(row);
        if (op == u'E' || op == u'C' || op == u'P') {
            t.edit();
            // "P" posts with no value set. Its case expects no log entry, so a post that changes
            // nothing must not add a version.
            if (op != u'P')
                t.fieldByName("K").setAsString(value);
            if (op == u'C')
                t.cancel();
            else
                t.post();
        } else if (op == u'D') {
            t.deleteRecord();
        }
    }
}

// One change-log scenario: records loaded before the steps, the steps in `run` syntax, and the
// expected stored statuses, log triples and visible values afterwards.
struct LogCase {
    const char* name;
    QStringList loaded; // unchanged records before the steps
    const char* steps;
    // One status per stored version, superseded and deleted versions included.
    std::vector<int> statuses;
    std::vector<int> log; // triples
    QStringList visible;
};

class DataSetChangeLog : public ::testing::TestWithParam<LogCase> {};

TEST_P(DataSetChangeLog, versions_statuses_and_log_follow_each_change) {
    const LogCase& c = GetParam();
    ClientDataSet t;
    // With nothing to load, the table is created from definitions alone rather than loaded.
    if (c.loaded.isEmpty()) {
        t.setFieldDefs({text("K", 10)});
        t.createDataSet();
    } else {
        loadPlain(t, c.loaded);
    }
    run(t, c.steps);
    EXPECT_EQ(statuses(t), c.statuses);
    EXPECT_EQ(flatLog(t), c.log);
    EXPECT_EQ(walk(t, "K"), c.visible);
    // `recordCount` counts visible current records, not stored versions. In
    // "insert_modified_twice" three versions are stored but the count is 1.
    EXPECT_EQ(t.recordCount(), c.visible.size());
}

// Log record numbers are 1-based storage positions. In "insert_modified_twice", version 1 is the
// insert (4 logged), version 2 replaces 1, and version 3 replaces 2 (8 logged each time). The
// statuses end as {5, 13, 12}. A delete logs (number, 0, 2) against the version it removes, as in
// "deleted_insert", where version 1 becomes 6. Loaded records take numbers too, so
// "insert_after_load_numbers_on" logs its first entry as record 2.
const LogCase logCases[] = {
    // inserts
    {"two_inserts", {}, "A:a A:b", {4, 4}, {1, 0, 4, 2, 0, 4}, {"a", "b"}},
    {"modified_insert_is_5_then_12", {}, "A:a E1:x", {5, 12}, {1, 0, 4, 2, 1, 8}, {"x"}},
    {"insert_modified_twice", {}, "A:a E1:x E1:y", {5, 13, 12}, {1, 0, 4, 2, 1, 8, 3, 2, 8}, {"y"}},
    {"second_insert_modified",
     {},
     "A:a A:b E2:x",
     {4, 5, 12},
     {1, 0, 4, 2, 0, 4, 3, 2, 8},
     {"a", "x"}},
    {"deleted_insert", {}, "A:a A:b D1", {6, 4}, {1, 0, 4, 2, 0, 4, 1, 0, 2}, {"b"}},
    {"modified_insert_deleted", {}, "A:a E1:x D1", {5, 14}, {1, 0, 4, 2, 1, 8, 2, 0, 2}, {}},
    // loaded records
    {"loaded_record_modified", {"a", "b"}, "E1:x", {1, 0, 8}, {3, 1, 8}, {"x", "b"}},
    {"loaded_record_modified_twice", {"a"}, "E1:x E1:y", {1, 9, 8}, {2, 1, 8, 3, 2, 8}, {"y"}},
    {"loaded_record_deleted", {"a", "b"}, "D1", {2, 0}, {1, 0, 2}, {"b"}},
    {"loaded_record_modified_then_deleted", {"a"}, "E1:x D1", {1, 10}, {2, 1, 8, 2, 0, 2}, {}},
    {"insert_after_load_numbers_on", {"a"}, "A:b", {0, 4}, {2, 0, 4}, {"a", "b"}},
    // no change
    {"cancelled_edit_logs_nothing", {"a"}, "C1:x", {0}, {}, {"a"}},
    {"post_without_change_logs_nothing", {"a"}, "P1", {0}, {}, {"a"}},
};

// Names each instance after its case so a failure shows which scenario broke.
INSTANTIATE_TEST_SUITE_P(Cases, DataSetChangeLog, ::testing::ValuesIn(logCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Loading stored versions together with their log must reproduce the state that these steps would
// have built.
TEST(DataSetChangeLogLoad, loaded_versions_show_only_current_records_and_keep_their_log) {
    ClientDataSet t;
    // Record 1 inserted then modified into 3; record 2 inserted then deleted.
    t.loadData(
        {text("K", 10)},
        {{5, {Value(QString("a"))}}, {6, {Value(QString("b"))}}, {12, {Value(QString("x"))}}},
        {{1, 0, 4}, {2, 0, 4}, {3, 1, 8}, {2, 0, 2}});
    // Only version 3 is current. The versions with statuses 5 and 6 stay stored but hidden.
    EXPECT_EQ(walk(t, "K"), QStringList({"x"}));
    t.append();
    t.fieldByName("K").setAsString("c");
    t.post();
    EXPECT_EQ(statuses(t), std::vector<int>({5, 6, 12, 4}));
    // The appended record takes number 4, one past the three loaded versions, and replaces
    // nothing.
    EXPECT_EQ(t.changeLog().back(), (ChangeLogEntry{4, 0, 4}));
}

// The new version "x" is stored after "c", yet the walk shows it first. Natural order follows the
// place of the record it replaced, not its storage position.
TEST(DataSetChangeLogLoad, modified_record_keeps_its_place_in_natural_order) {
    ClientDataSet t;
    loadPlain(t, {"a", "b", "c"});
    run(t, "E1:x");
    EXPECT_EQ(walk(t, "K"), QStringList({"x", "b", "c"}));
}

// Rows and log for `loadData` that must be refused.
struct BadLoad {
    const char* name;
    std::vector<StoredRecord> rows;
    std::vector<ChangeLogEntry> log;
};

class DataSetLoadRefused : public ::testing::TestWithParam<BadLoad> {};

// Each refused load throws `Error` and leaves the table inactive, not half loaded.
TEST_P(DataSetLoadRefused, bad_packet_contents_raise_and_leave_the_table_closed) {
    ClientDataSet t;
    EXPECT_THROW(t.loadData({text("K", 10)}, GetParam().rows, GetParam().log), Error);
    EXPECT_FALSE(t.active());
}

// Case by case: a row with no value for the single field; an integer value in a string field;
// status 16, a value that appears in no accepted case; a log entry naming record 2 when only one
// is stored; and log kind 3, unlike the 2, 4 and 8 that the accepted cases use.
const BadLoad badLoads[] = {
    {"too_few_values", {{0, {}}}, {}},
    {"wrong_value_type", {{0, {Value(qint64(1))}}}, {}},
    {"unknown_status_bit", {{16, {Value(QString("a"))}}}, {}},
    {"log_names_missing_record", {{4, {Value(QString("a"))}}}, {{2, 0, 4}}},
    {"log_unknown_kind", {{4, {Value(QString("a"))}}}, {{1, 0, 3}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, DataSetLoadRefused, ::testing::ValuesIn(badLoads),
                         [](const auto& info) { return std::string(info.param.name); });

// Before the merge, five versions are stored: a, b, c, x (replacing a) and d (appended). The merge
// drops the superseded a and the deleted b, and leaves three records with status 0 and an empty
// log. x keeps a's place.
TEST(DataSetChangeLogMerge, merge_keeps_current_values_as_unchanged_records_in_natural_order) {
    ClientDataSet t;
    loadPlain(t, {"a", "b", "c"});
    run(t, "E1:x D2 A:d");
    t.mergeChangeLog();
    EXPECT_EQ(statuses(t), std::vector<int>({0, 0, 0}));
    EXPECT_TRUE(t.changeLog().empty());
    EXPECT_EQ(walk(t, "K"), QStringList({"x", "c", "d"}));
}

// Stored versions live in blocks that grow as versions are added: across many block
// boundaries a version's values stay where they were, copies out of the table are whole, and
// a store built in place loads as the same versions handed as records do.
TEST(DataSetStoredVersions, values_stay_in_place_while_versions_are_added_and_copy_out_whole) {
    ClientDataSet t;
    t.setFieldDefs({text("K", 10), typed("N", FieldType::Integer)});
    t.createDataSet();
    t.append();
    t.field(0).setAsString(QStringLiteral("first"));
    t.post();
    // Address of the first version's first value, taken before 4999 more appends. Storage that
    // moved existing values while growing would fail the comparison below.
    const Value* first = &t.storedRecords()[0].values[0];
    for (int i = 1; i < 5000; ++i) {
        t.append();
        t.field(0).setAsString(QString::number(i));
        t.field(1).setAsInteger(i);
        t.post();
    }
    EXPECT_EQ(first, &t.storedRecords()[0].values[0]);
    EXPECT_EQ(std::get<QString>(*first), "first");

    // A copy out of the table must carry every version with all of its values, so it can be loaded
    // again on its own.
    const std::vector<StoredRecord> copied = t.storedRecords();
    ASSERT_EQ(copied.size(), 5000u);
    // A store two values wide, matching the two fields. `append` adds a version with the given
    // status and returns its values, to be filled in place.
    RecordStore store(2);
    for (const StoredRecord& r : copied) {
        const std::span<Value> values = store.append(r.status);
        std::copy(r.values.begin(), r.values.end(), values.begin());
    }
    ClientDataSet fromRecords, fromStore;
    // The same versions and log reach the table two ways: as records by `loadData`, and as a
    // prebuilt store by `loadRecords`.
    fromRecords.loadData(t.fieldDefs(), copied, t.changeLog());
    fromStore.loadRecords(t.fieldDefs(), std::move(store), t.changeLog());
    for (const ClientDataSet* loaded : {&fromRecords, &fromStore}) {
        ASSERT_EQ(loaded->storedRecords().size(), 5000u);
        for (size_t i = 0; i < copied.size(); ++i) {
            EXPECT_EQ(loaded->storedRecords()[i].status, copied[i].status);
            EXPECT_EQ(loaded->storedRecords()[i].values, copied[i].values);
            // Each loaded version must equal both the copy and the live table, so the copy was not
            // altered on the way.
            EXPECT_EQ(loaded->storedRecords()[i].values, t.storedRecords()[i].values);
        }
    }
    EXPECT_EQ(walk(fromStore, "K"), walk(t, "K"));

    // A store one value wide does not fit two fields. The failed load also deactivates
    // `fromStore`, which was active after the loads above.
    RecordStore narrow(1);
    narrow.append(StatusUnchanged);
    EXPECT_THROW(fromStore.loadRecords(t.fieldDefs(), std::move(narrow), {}), Error);
    EXPECT_FALSE(fromStore.active());
}

// ---------------------------------------------------------------- values

TEST(DataSetValues, empty_string_is_not_null_and_clear_makes_null) {
    // A set empty string and a value never set must stay distinct, both in the field and in the
    // stored `Value`.
    ClientDataSet t;
    t.setFieldDefs({text("A", 5), text("B", 5)});
    t.createDataSet();
    t.append();
    t.fieldByName("A").setAsString("");
    t.post();
    EXPECT_FALSE(t.fieldByName("A").isNull());
    EXPECT_TRUE(t.fieldByName("B").isNull());
    // A null field still reads as an empty string through `asString`.
    EXPECT_EQ(t.fieldByName("B").asString(), "");
    EXPECT_TRUE(std::holds_alternative<QString>(t.storedRecords()[0].values[0]));
    EXPECT_TRUE(isNull(t.storedRecords()[0].values[1]));
    t.edit();
    t.fieldByName("A").clear();
    t.post();
    EXPECT_TRUE(t.fieldByName("A").isNull());
}

// The width is 3, so "abcdef" is stored as "abc" with no error.
TEST(DataSetValues, text_longer_than_its_width_is_cut) {
    ClientDataSet t;
    t.setFieldDefs({text("A", 3)});
    t.createDataSet();
    t.append();
    t.fieldByName("A").setAsString("abcdef");
    t.post();
    EXPECT_EQ(t.fieldByName("A").asString(), "abc");
}

TEST(DataSetValues, typed_fields_convert_and_refuse_bad_text) {
    ClientDataSet t;
    t.setFieldDefs({typed("I", FieldType::Integer), typed("F", FieldType::Float),
                    typed("D", FieldType::Date)});
    t.createDataSet();
    t.append();
    // Surrounding blanks are accepted for an integer field, but "4x" raises. The failed set keeps
    // the earlier 42, which is what the post stores.
    t.fieldByName("I").setAsString(" 42 ");
    t.fieldByName("F").setAsDouble(1234.5);
    t.fieldByName("D").setAsDate(QDate(2025, 12, 31));
    EXPECT_THROW(t.fieldByName("I").setAsString("4x"), Error);
    t.post();
    EXPECT_EQ(t.fieldByName("I").asInteger(), 42);
    EXPECT_EQ(t.fieldByName("F").asDouble(), 1234.5);
    EXPECT_EQ(t.fieldByName("D").asDate(), QDate(2025, 12, 31));
    // Integer fields report their value as a `qlonglong` variant.
    EXPECT_EQ(t.fieldByName("I").asVariant(), QVariant(qlonglong(42)));
}

TEST(DataSetValues, setting_outside_edit_and_unknown_fields_raise) {
    ClientDataSet t;
    t.setFieldDefs({text("A", 5)});
    t.createDataSet();
    // Fields can be set only while editing or inserting. A freshly created table is in neither
    // state.
    EXPECT_THROW(t.fieldByName("A").setAsString("x"), Error);
    try {
        t.fieldByName("NOPE");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "Field 'NOPE' not found");
    }
    // Lookup ignores letter case and returns the same `Field` object for both spellings.
    EXPECT_EQ(&t.fieldByName("a"), &t.fieldByName("A")); // names without letter case
}

// A required field left null makes `post` raise. The insert stays open, so `cancel` is needed, and
// afterwards no record was added.
TEST(DataSetValues, required_field_must_have_a_value) {
    ClientDataSet t;
    FieldDef d = text("A", 5);
    d.required = true;
    t.setFieldDefs({d});
    t.createDataSet();
    t.append();
    EXPECT_THROW(t.post(), Error);
    t.cancel();
    EXPECT_TRUE(t.isEmpty());
}

TEST(DataSetValues, declared_field_missing_from_loaded_data_fails_the_load) {
    ClientDataSet t;
    // Declared fields name what the loaded data must contain. Extra loaded fields such as TIPO are
    // accepted.
    t.setDeclaredFields({text("CODIGO", 30, true)});
    try {
        t.loadData({text("TIPO", 30)}, {}, {});
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "Field 'CODIGO' not found");
    }
    // The failed load leaves the table closed. A later load that does contain CODIGO succeeds.
    EXPECT_FALSE(t.active());
    t.loadData({text("TIPO", 30), text("CODIGO", 30)}, {}, {});
    EXPECT_TRUE(t.active());
}

TEST(DataSetValues, declared_flags_hold_for_the_loaded_field) {
    ClientDataSet t;
    FieldDef ficha = text("FICHA", 10);
    ficha.readOnly = true;
    ficha.required = true;
    t.setDeclaredFields({ficha, text("CONTA", 10)});
    StoredRecord r;
    r.values = {QString("1"), QString("x")};
    // The loaded definitions carry no flags. The declared definition's `readOnly` and `required`
    // are applied to the loaded field anyway.
    t.loadData({text("FICHA", 10), text("CONTA", 10)}, {r}, {});
    EXPECT_TRUE(t.fieldByName("FICHA").def().readOnly);
    EXPECT_TRUE(t.fieldByName("FICHA").def().required);
    EXPECT_FALSE(t.fieldByName("CONTA").def().readOnly);
    t.edit();
    EXPECT_THROW(t.fieldByName("FICHA").setAsString("2"), Error);
    // CONTA was declared without flags, so it can be cleared and posted as null.
    t.fieldByName("CONTA").clear();
    t.post();
    EXPECT_TRUE(t.fieldByName("CONTA").isNull());
}

TEST(DataSetValues, before_insert_hook_may_refuse_leaving_the_table_as_it_was) {
    ClientDataSet t;
    t.setFieldDefs({text("A", 5)});
    t.createDataSet();
    t.append();
    t.fieldByName("A").setAsString("x");
    t.post();
    t.edit();
    t.fieldByName("A").setAsString("y"); // a pending edit stays pending
    int calls = 0;
    // The hook gets the table itself. Throwing `Abort` makes `append` and `insert` rethrow it
    // without starting an insert.
    t.setBeforeInsert([&](ClientDataSet& table) {
        EXPECT_EQ(&table, &t);
        ++calls;
        throw Abort();
    });
    EXPECT_THROW(t.append(), Abort);
    EXPECT_THROW(t.insert(), Abort);
    EXPECT_EQ(calls, 2);
    // The refused inserts neither post nor cancel the pending edit: the table stays in Edit with
    // "y" unposted.
    EXPECT_EQ(t.state(), ClientDataSet::State::Edit);
    t.cancel();
    EXPECT_EQ(t.recordCount(), 1);
    // Only the original append is counted. The cancelled edit adds nothing.
    EXPECT_EQ(t.changeCount(), 1);
    // An empty function removes the hook, and `append` works again.
    t.setBeforeInsert({});
    t.append();
    EXPECT_EQ(t.state(), ClientDataSet::State::Insert);
}

// ---------------------------------------------------------------- cursor

TEST(DataSetCursor, walks_both_ways_with_bof_and_eof) {
    ClientDataSet t;
    loadPlain(t, {"a", "b", "c"});
    EXPECT_EQ(t.recNo(), 1);
    // `last` sets eof while staying on record 3. The backward loop reads "c" first, and `prior`
    // from "a" sets bof while staying on "a", since two `next` calls then reach "c".
    t.last();
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.recNo(), 3);
    QStringList back;
    for (; !t.bof(); t.prior())
        back << t.fieldByName("K").asString();
    EXPECT_EQ(back, QStringList({"c", "b", "a"}));
    t.next();
    t.next();
    EXPECT_EQ(t.fieldByName("K").asString(), "c");
}

// On an empty table the cursor is at both ends, `recNo` is 0 and fields read as null. There is no
// record, so edit and delete raise.
TEST(DataSetCursor, empty_table_is_bof_and_eof_and_refuses_edit) {
    ClientDataSet t;
    t.setFieldDefs({text("K", 5)});
    t.createDataSet();
    EXPECT_TRUE(t.bof());
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.recNo(), 0);
    EXPECT_TRUE(t.fieldByName("K").isNull());
    EXPECT_THROW(t.edit(), Error);
    EXPECT_THROW(t.deleteRecord(), Error);
}

// `next` posts the pending edit and returns the table to Browse before moving.
TEST(DataSetCursor, moving_posts_a_pending_edit) {
    ClientDataSet t;
    loadPlain(t, {"a", "b"});
    t.edit();
    t.fieldByName("K").setAsString("x");
    t.next();
    EXPECT_EQ(t.state(), ClientDataSet::State::Browse);
    EXPECT_EQ(walk(t, "K"), QStringList({"x", "b"}));
}

TEST(DataSetCursor, close_drops_data_and_open_without_provider_raises) {
    ClientDataSet t;
    loadPlain(t, {"a"});
    // A `Field` pointer taken before `close`.
    Field* k = &t.fieldByName("K");
    t.close();
    EXPECT_FALSE(t.active());
    // After `close` there is nothing to reopen from, so `open` raises.
    EXPECT_THROW(t.open(), Error);
    loadPlain(t, {"b"});
    // Reloading with the same field list keeps this `Field` object, so the pointer now reads the
    // new data.
    EXPECT_EQ(k, &t.fieldByName("K")); // same field list: the Field object survives
    EXPECT_EQ(k->asString(), "b");
}

// Each post adds a version, yet the walk must reach each record once and not revisit new versions.
// Three modifications give a `changeCount` of 3.
TEST(DataSetCursor, walk_that_edits_each_record_visits_each_once) {
    ClientDataSet t;
    loadPlain(t, {"a", "b", "c"});
    for (t.first(); !t.eof(); t.next()) {
        t.edit();
        t.fieldByName("K").setAsString(t.fieldByName("K").asString().toUpper());
        t.post();
    }
    EXPECT_EQ(walk(t, "K"), QStringList({"A", "B", "C"}));
    EXPECT_EQ(t.changeCount(), 3);
}

// ---------------------------------------------------------------- index order

struct OrderCase {
    const char* name;
    // Rows are numbered 1 upwards in load order in the second field, so "a#2" tells which loaded
    // row came out.
    QStringList values; // <null> for null
    bool fixed;
    QStringList expected;
};

class DataSetIndexOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(DataSetIndexOrder, cursor_walks_in_index_order) {
    const OrderCase& c = GetParam();
    std::vector<StoredRecord> rows;
    // Counter that gives each row its load position in N.
    int n = 0;
    for (const QString& v : c.values)
        rows.push_back(StoredRecord{StatusUnchanged,
                                    {v == "<null>" ? Value() : Value(v), Value(qint64(++n))}});
    ClientDataSet t;
    // The order is set before loading, so it applies to the loaded rows.
    t.setIndexFieldNames("CODE");
    t.loadData({text("CODE", 10, c.fixed), typed("N", FieldType::Integer)}, rows, {});
    QStringList got;
    for (t.first(); !t.eof(); t.next())
        got << (t.fieldByName("CODE").isNull() ? "<null>" : t.fieldByName("CODE").asString()) +
                   "#" + t.fieldByName("N").asString();
    EXPECT_EQ(got, c.expected);
}

// Comparison is by character code, so "B" comes before "a" and "a" before "aa". Equal keys keep
// load order, and null sorts first. For a fixed-length field, "a " and "a" compare equal and keep
// load order (#1, #2), while "A" precedes both.
const OrderCase orderCases[] = {
    {"text_by_character_code", {"b", "a", "B", "aa"}, false, {"B#3", "a#2", "aa#4", "b#1"}},
    {"equal_keys_keep_load_order", {"x", "a", "x", "a"}, false, {"a#2", "a#4", "x#1", "x#3"}},
    {"null_first", {"b", "<null>", "a"}, false, {"<null>#2", "a#3", "b#1"}},
    {"fixed_length_ignores_trailing_blanks", {"a ", "a", "A"}, true, {"A#3", "a #1", "a#2"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, DataSetIndexOrder, ::testing::ValuesIn(orderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataSetIndexOrderChanges, appended_and_modified_records_take_their_index_place) {
    ClientDataSet t;
    // Loaded in natural order c, a, e, then ordered by K afterwards.
    loadPlain(t, {"c", "a", "e"});
    t.setIndexFieldNames("K");
    EXPECT_EQ(walk(t, "K"), QStringList({"a", "c", "e"}));
    t.append();
    t.fieldByName("K").setAsString("b");
    t.post();
    EXPECT_EQ(t.fieldByName("K").asString(), "b"); // the cursor is on the new record
    // "b" sorts between "a" and "c", so the new record is at position 2 and the cursor stays on
    // it.
    EXPECT_EQ(t.recNo(), 2);
    ASSERT_TRUE(t.locate("K", "e"));
    t.edit();
    t.fieldByName("K").setAsString("0");
    t.post();
    EXPECT_EQ(t.fieldByName("K").asString(), "0");
    // Changing "e" to "0" moves the record to the front, and the cursor follows it to position 1.
    EXPECT_EQ(t.recNo(), 1);
    EXPECT_EQ(walk(t, "K"), QStringList({"0", "a", "b", "c"}));
    t.setIndexFieldNames("");
    // Without an order, natural order returns: "0" keeps e's place and "b", appended last, comes
    // last.
    EXPECT_EQ(walk(t, "K"), QStringList({"c", "a", "0", "b"}));
    EXPECT_THROW(t.setIndexFieldNames("NOPE"), Error);
}

// A modification of another field than the order's keeps the record in its place, whether the
// cursor's position in the view is also its position in the order (no filter) or not.
TEST(DataSetIndexOrderChanges, modifying_a_non_key_field_keeps_the_place_filtered_or_not) {
    // Runs the same edit loop with the filter off and on. The records hidden by the filter are "a"
    // and "d", whose V is "x".
    for (const bool filtrado : {false, true}) {
        ClientDataSet t;
        t.loadData({text("K", 10), text("V", 10)},
                   {{0, {QString("c"), QString("1")}},
                    {0, {QString("a"), QString("x")}},
                    {0, {QString("b"), QString("2")}},
                    {0, {QString("d"), QString("x")}}},
                   {});
        t.setIndexFieldNames("K");
        t.setFilter("V <> 'x'");
        t.setFiltered(filtrado);
        // The walk follows K order, and each edit touches only V. The record must keep its place
        // in that order, or `next` would skip or repeat a record.
        for (t.first(); !t.eof(); t.next()) {
            t.edit();
            t.fieldByName("V").setAsString(t.fieldByName("V").asString() + "!");
            t.post();
        }
        t.setFiltered(false);
        EXPECT_EQ(walk(t, "K"), QStringList({"a", "b", "c", "d"})) << filtrado;
        // With the filter on, only "b" and "c" get "!". An edited value such as "1!" still passes
        // the filter, so the record stays visible for `next`.
        EXPECT_EQ(walk(t, "V"), filtrado ? QStringList({"x", "2!", "1!", "x"})
                                         : QStringList({"x!", "2!", "1!", "x!"}))
            << filtrado;
    }
}

// ---------------------------------------------------------------- locate

struct LocateCase {
    const char* name;
    QStringList fields;
    QVariantList values;
    LocateOptions options;
    // Value of the ID field of the record the cursor should land on.
    int expectedId; // 0 = not found
};

// The bool runs every case twice: in natural order, and with an order on the first searched field.
// Both runs must give the same result.
class DataSetLocate : public ::testing::TestWithParam<std::tuple<LocateCase, bool>> {};

TEST_P(DataSetLocate, finds_first_match_in_order_or_stays) {
    const auto& [c, indexed] = GetParam();
    ClientDataSet t;
    t.setFieldDefs({typed("ID", FieldType::Integer), typed("FICHA", FieldType::Integer),
                    text("CODRE", 25), text("CODIGO", 30, true)});
    t.createDataSet();
    const struct {
        int id, ficha;
        const char* codre;
        const char* codigo;
    } rows[] = {
        {1, 10, "1112", "4111 "}, {2, 11, "1112", "41110"}, {3, 12, "111204", "4112"},
        {4, 10, "2000", "Abc"},   {5, 13, "1113", "abd"},
    };
    for (const auto& r : rows) {
        t.append();
        t.fieldByName("ID").setAsInteger(r.id);
        t.fieldByName("FICHA").setAsInteger(r.ficha);
        t.fieldByName("CODRE").setAsString(r.codre);
        t.fieldByName("CODIGO").setAsString(r.codigo);
        t.post();
    }
    if (indexed)
        t.setIndexFieldNames(c.fields.first());
    // Starts on ID 5, so a failed search can be told apart from a search that lands on an earlier
    // record.
    t.last();
    const int before = t.fieldByName("ID").asInteger();
    const bool found = t.locate(c.fields, c.values, c.options);
    EXPECT_EQ(found, c.expectedId != 0);
    EXPECT_EQ(t.fieldByName("ID").asInteger(), found ? c.expectedId : before);
}

// Exact matches compare whole values: "111" finds nothing and "1112" finds ID 1, not "111204".
// PartialKey makes the last field a prefix: "11120" finds "111204", and FICHA 13 with "11" finds
// "1113". Text "13" matches the integer 13. "4111" matches the fixed-length "4111 " (ID 1), not
// "41110". "abc" matches "Abc" only with CaseInsensitive.
const LocateCase locateCases[] = {
    {"exact_text", {"CODRE"}, {"111204"}, {}, 3},
    {"exact_text_is_whole_value", {"CODRE"}, {"1112"}, {}, 1},
    {"exact_not_found", {"CODRE"}, {"111"}, {}, 0},
    {"integer_key", {"FICHA"}, {12}, {}, 3},
    {"integer_key_given_as_text", {"FICHA"}, {"13"}, {}, 5},
    {"two_fields", {"FICHA", "CODRE"}, {10, "2000"}, {}, 4},
    {"two_fields_not_found", {"FICHA", "CODRE"}, {11, "2000"}, {}, 0},
    {"prefix_on_last_field", {"CODRE"}, {"11120"}, LocateOption::PartialKey, 3},
    {"prefix_on_last_of_two", {"FICHA", "CODRE"}, {13, "11"}, LocateOption::PartialKey, 5},
    {"prefix_not_found", {"CODRE"}, {"3"}, LocateOption::PartialKey, 0},
    {"fixed_length_ignores_trailing_blanks", {"CODIGO"}, {"4111"}, {}, 1},
    {"case_sensitive_by_default", {"CODIGO"}, {"abc"}, {}, 0},
    {"case_insensitive", {"CODIGO"}, {"abc"}, LocateOption::CaseInsensitive, 4},
};

// Indexed instances get the suffix "_indexed", so names stay unique across the two runs.
INSTANTIATE_TEST_SUITE_P(Cases, DataSetLocate,
                         ::testing::Combine(::testing::ValuesIn(locateCases), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_indexed" : "");
                         });

// The filter hides "b", so locate must not find it even though it is stored.
TEST(DataSetLocateFiltered, locate_sees_only_visible_records) {
    ClientDataSet t;
    loadPlain(t, {"a", "b"});
    t.setFilter("K = 'a'");
    t.setFiltered(true);
    EXPECT_FALSE(t.locate("K", "b"));
    EXPECT_TRUE(t.locate("K", "a"));
}

// ---------------------------------------------------------------- bound views

TEST(DataSetControls, disabled_controls_emit_one_reset_when_enabled) {
    ClientDataSet t;
    loadPlain(t, {"a", "b", "c"});
    int resets = 0, moves = 0;
    QObject::connect(&t, &ClientDataSet::viewReset, [&] { ++resets; });
    QObject::connect(&t, &ClientDataSet::currentChanged, [&] { ++moves; });
    // Disabling is counted: two calls need two `enableControls` before signals resume.
    t.disableControls();
    t.disableControls();
    t.setFilter("K <> 'b'");
    t.setFiltered(true);
    run(t, "E1:x");
    t.next();
    t.enableControls();
    // The first enable leaves one disable outstanding, so no reset is emitted yet.
    EXPECT_EQ(resets, 0);
    t.enableControls();
    // The filter change, the edit and the move made while disabled are reported together: one
    // `viewReset` and one `currentChanged` in total.
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(moves, 1);
    EXPECT_FALSE(t.controlsDisabled());
}

TEST(DataSetControls, edit_in_place_reports_its_row) {
    ClientDataSet t;
    loadPlain(t, {"a", "b"});
    std::vector<int> rows;
    // The reported row is 0-based: editing visible row 2 reports 1.
    QObject::connect(&t, &ClientDataSet::rowChanged, [&](int row) { rows.push_back(row); });
    run(t, "E2:x");
    EXPECT_EQ(rows, std::vector<int>({1}));
}

} // namespace
