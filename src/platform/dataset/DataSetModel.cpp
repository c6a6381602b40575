/*
 * Adapts a ClientDataSet to a Qt table model. Columns come from setColumns() or else from the
 * table's non-hidden fields, and rows are the table's visible records read through valueAt().
 * Table signals reset the model, refresh rows and move the current index of attached views. A
 * view's current-row change moves the table cursor back. The syncing_ flag keeps these two
 * directions from triggering each other.
 */
#include "platform/dataset/DataSetModel.h"

#include <QItemSelectionModel>
#include <algorithm>

namespace platform {

DataSetModel::DataSetModel(ClientDataSet* table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {
    resolve();
    connect(table, &ClientDataSet::viewReset, this, &DataSetModel::reset);
    // With no columns the index range would be invalid, so nothing is emitted.
    connect(table, &ClientDataSet::rowChanged, this, [this](int row) {
        if (!columns_.isEmpty())
            emit dataChanged(index(row, 0), index(row, int(columns_.size()) - 1));
    });
    connect(table, &ClientDataSet::currentChanged, this, &DataSetModel::showCurrent);
    // Emptied inside a reset, so rowCount() and data() see no table and views drop their rows.
    connect(table, &QObject::destroyed, this, [this] {
        beginResetModel();
        table_ = nullptr;
        columns_.clear();
        fieldIndex_.clear();
        endResetModel();
    });
}

void DataSetModel::attachView(QAbstractItemView* view) {
    view->setModel(this);
    views_.push_back(view);
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Ignores moves made by showCurrent() itself, and moves with no table, a closed
                // table or no current row.
                if (syncing_ || !table_ || !table_->active() || !current.isValid())
                    return;
                syncing_ = true;
                // Rows are 0-based and recNo is 1-based: view row 0 is record 1. The flag is
                // cleared before rethrowing so a throwing setRecNo does not leave syncing blocked.
                try {
                    table_->setRecNo(current.row() + 1);
                } catch (...) {
                    syncing_ = false;
                    throw;
                }
                syncing_ = false;
            });
    // recNo() is 0 when the table is empty or inserting, giving row -1, which showCurrent ignores.
    if (table_)
        showCurrent(table_->recNo() - 1);
}

void DataSetModel::showCurrent(int row) {
    if (syncing_ || row < 0 || row >= rowCount())
        return;
    syncing_ = true;
    for (const QPointer<QAbstractItemView>& v : views_) {
        if (!v || v->model() != this)
            continue;
        // Keeps the view's column; with no current index the column is -1 and becomes 0.
        const int column = std::max(0, v->currentIndex().column());
        // Views already on the row are skipped; the column check covers models with no columns.
        if (v->currentIndex().row() != row && column < columnCount())
            v->setCurrentIndex(index(row, column));
    }
    syncing_ = false;
}

void DataSetModel::setColumns(const QList<Column>& columns) {
    beginResetModel();
    chosen_ = columns;
    chosenSet_ = true;
    resolve();
    endResetModel();
}

void DataSetModel::reset() {
    beginResetModel();
    resolve();
    endResetModel();
    // A model reset drops the views' current index, so the cursor row is shown again afterwards.
    if (table_ && table_->active())
        showCurrent(table_->recNo() - 1);
}

void DataSetModel::resolve() {
    columns_.clear();
    fieldIndex_.clear();
    if (!table_)
        return;
    // Once setColumns() has been called, its list is used even when empty, and field changes no
    // longer add columns.
    if (chosenSet_) {
        columns_ = chosen_;
    } else {
        for (const FieldDef& d : table_->fieldDefs())
            if (!d.hidden)
                columns_.push_back(Column{d.name, d.name});
    }
    for (Column& c : columns_) {
        if (c.title.isEmpty())
            c.title = c.field;
        // A column naming no field gets -1 and shows as empty.
        fieldIndex_.push_back(table_->fieldIndex(c.field));
    }
}

int DataSetModel::fieldOfColumn(int column) const {
    return column >= 0 && column < int(fieldIndex_.size()) ? fieldIndex_[size_t(column)] : -1;
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !table_ || !table_->active())
        return 0;
    return table_->recordCount();
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !table_ || index.row() >= rowCount())
        return {};
    const int field = fieldOfColumn(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return field < 0 ? QString() : valueText(table_->valueAt(index.row(), field));
    case ValueRole:
    case Qt::EditRole:
        return field < 0 ? QVariant() : valueToVariant(table_->valueAt(index.row(), field));
    case RecNoRole:
        return index.row() + 1;
    case Qt::TextAlignmentRole: {
        if (field < 0)
            return {};
        const FieldType t = table_->fieldDefs()[size_t(field)].type;
        const bool number = t == FieldType::Integer || t == FieldType::Float;
        // Integer and Float align right, every other type aligns left.
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return section >= 0 && section < int(columns_.size()) ? QVariant(columns_[section].title)
                                                          : QVariant();
}

} // namespace platform
