// DataSetModel: a QTableView over a ClientDataSet follows its records, filter and edits.
#include "platform/dataset/DataSetModel.h"

#include <QTableView>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// The fixture holds three records with a text code, a float value and a hidden field. They are
// appended one at a time in code order 1112, 1113, 2000, with values 1.5, 2.0 and 3.0.
class DataSetModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        FieldDef code;
        code.name = QStringLiteral("CODRE");
        code.size = 25;
        FieldDef value;
        value.name = QStringLiteral("VALOR");
        value.type = FieldType::Float;
        FieldDef hidden;
        hidden.name = QStringLiteral("SECRET");
        // The hidden flag keeps this field out of the model's default columns, so the model shows
        // two columns, not three.
        hidden.hidden = true;
        table.setFieldDefs({code, value, hidden});
        table.createDataSet();
        for (const auto& [c, v] : {std::pair{"1112", 1.5}, {"1113", 2.0}, {"2000", 3.0}}) {
            table.append();
            table.fieldByName("CODRE").setAsString(QString::fromLatin1(c));
            table.fieldByName("VALOR").setAsDouble(v);
            table.post();
        }
    }

    // Collects the display text of one column over every row of the model, in row order, so the
    // tests can compare whole columns at once.
    QStringList column(const QAbstractItemModel& m, int col) {
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.data(m.index(r, col)).toString();
        return out;
    }

    ClientDataSet table;
};

TEST_F(DataSetModelTest, shows_visible_fields_and_follows_filter_and_order) {
    DataSetModel model(&table);
    QTableView view;
    view.setModel(&model);
    view.show();
    EXPECT_EQ(model.columnCount(), 2); // the hidden field is not a column
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "CODRE");
    EXPECT_EQ(column(model, 0), QStringList({"1112", "1113", "2000"}));
    table.setFilter("CODRE like '11%'");
    table.setFiltered(true);
    EXPECT_EQ(model.rowCount(), 2);
    // After sorting by VALOR, the first record is 1112 (1.5), and it is then set to 9. That makes
    // the order 2.0, 3.0, 9.0, i.e. 1113, 2000, 1112. The cleared filter text keeps all three rows
    // even though filtering stays on.
    table.setIndexFieldNames("VALOR");
    table.setFilter("");
    table.first();
    table.edit();
    table.fieldByName("VALOR").setAsDouble(9);
    table.post();
    EXPECT_EQ(column(model, 0), QStringList({"1113", "2000", "1112"}));
    // ValueRole yields the typed value rather than the display text. RecNoRole yields the 1-based
    // record number in the current order, so row 2 is record 3.
    EXPECT_EQ(model.data(model.index(2, 1), DataSetModel::ValueRole).toDouble(), 9.0);
    EXPECT_EQ(model.data(model.index(2, 0), DataSetModel::RecNoRole).toInt(), 3);
    // Closing the table must leave the model with no rows.
    table.close();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(DataSetModelTest, chosen_columns_with_titles_and_missing_fields_empty) {
    DataSetModel model(&table);
    // An empty title falls back to the field name. A name that matches no field still gives a
    // column, with no field behind it (-1) and empty cells.
    model.setColumns({{"VALOR", "Valor"}, {"CODRE", ""}, {"NOPE", "Nada"}});
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Valor");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "CODRE");
    EXPECT_EQ(model.fieldOfColumn(2), -1);
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), "");
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "1113");
}

TEST_F(DataSetModelTest, edit_in_place_is_a_data_change_and_disabled_controls_hold_resets) {
    DataSetModel model(&table);
    int resets = 0;
    std::vector<int> changedRows;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(
        &model, &QAbstractItemModel::dataChanged,
        [&](const QModelIndex& a, const QModelIndex&) { changedRows.push_back(a.row()); });
    // Posting an edit to record 2 must surface as dataChanged for row 1 (rows are 0-based), with
    // no model reset.
    table.setRecNo(2);
    table.edit();
    table.fieldByName("VALOR").setAsDouble(7);
    table.post();
    EXPECT_EQ(changedRows, std::vector<int>({1}));
    EXPECT_EQ(resets, 0);

    // While controls are disabled, filter changes emit no reset at all. enableControls then emits
    // one reset for all of them together.
    table.disableControls();
    table.setFilter("CODRE = '2000'");
    table.setFiltered(true);
    table.setFiltered(false);
    EXPECT_EQ(resets, 0);
    table.enableControls();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(model.rowCount(), 3);
}

TEST_F(DataSetModelTest, attached_view_and_cursor_follow_each_other) {
    DataSetModel model(&table);
    QTableView view;
    // attachView ties the view's current index to the table cursor in both directions. The view
    // starts on the cursor's row, which is recNo minus one.
    model.attachView(&view);
    view.show();
    EXPECT_EQ(view.currentIndex().row(), table.recNo() - 1);
    // Picking a cell in the view moves the cursor to that record: row 1 is record 2, code 1113.
    view.setCurrentIndex(model.index(1, 1));
    EXPECT_EQ(table.recNo(), 2);
    EXPECT_EQ(table.fieldByName("CODRE").asString(), "1113");
    // locate moves the cursor from the table side, and the view follows it to row 2 while keeping
    // its column.
    ASSERT_TRUE(table.locate("CODRE", "2000"));
    EXPECT_EQ(view.currentIndex().row(), 2);
    EXPECT_EQ(view.currentIndex().column(), 1); // the column stays
    table.setFilter("CODRE = '1113'");
    table.setFiltered(true);
    // Filtering down to 1113 leaves a single row, and the view's current row follows the cursor to
    // row 0.
    EXPECT_EQ(view.currentIndex().row(), 0);
}

TEST(DataSetModelLifetime, table_destroyed_before_model_leaves_it_empty) {
    auto table = std::make_unique<ClientDataSet>();
    FieldDef d;
    d.name = QStringLiteral("A");
    table->setFieldDefs({d});
    table->createDataSet();
    DataSetModel model(table.get());
    // The table is destroyed while the model still refers to it. From then on the model must
    // report no rows and no columns.
    table.reset();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}

} // namespace
