#pragma once
// A table model over the visible records of a ClientDataSet, for a QTableView. Rows follow the
// cursor's order and filter; cell painting is left to delegates (Qt::UserRole gives the raw
// value, Qt::UserRole + 1 the 1-based record position the grid paints by).
#include "platform/dataset/ClientDataSet.h"

#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

namespace platform {

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title; // empty: the field name
    };

    enum Role { ValueRole = Qt::UserRole, RecNoRole };

    // Columns: every field not marked hidden, titled by its name (taken at each reset, so a
    // table loaded later shows its fields), until setColumns() chooses them.
    explicit DataSetModel(ClientDataSet* table, QObject* parent = nullptr);

    void setColumns(const QList<Column>& columns);
    ClientDataSet* dataSet() const { return table_; }
    // Field index of a column in the table; -1 when the table has no such field (empty cells).
    int fieldOfColumn(int column) const;

    // Shows the table in the view and keeps the view's current row and the table's cursor
    // together, as a data grid does: a row made current in the view moves the cursor there,
    // and a cursor moved by code (or a reset) makes its row current in the view.
    void attachView(QAbstractItemView* view);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void resolve();
    void reset();
    void showCurrent(int row);

    QPointer<ClientDataSet> table_;
    QList<Column> chosen_;
    bool chosenSet_ = false;
    QList<Column> columns_;
    std::vector<int> fieldIndex_;
    QList<QPointer<QAbstractItemView>> views_;
    bool syncing_ = false;
};

} // namespace platform
