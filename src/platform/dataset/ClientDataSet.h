#pragma once
// An in-memory table with a cursor, a change log of record versions, filters, index order and
// locate. Views follow it through its signals; a provider fills it and writes its changes back.
//
// Storage: every record version ever stored since the table was created or loaded, in storage
// order (record numbers 1, 2, 3 ...), each with a status byte:
//   1 = earlier version that a later modification replaced, 2 = deleted,
//   4 = inserted since creation or load, 8 = new version made by a modification, 0 = unchanged.
// Only current versions (neither bit 1 nor bit 2) are visible to the cursor.
// Text comparisons (filter, order, locate) ignore the trailing blanks of fixed-length fields.
// Change log entries (record number, replaced record number or 0, kind 4 / 8 / 2) follow every
// insert, modification and deletion.
#include "platform/dataset/Records.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class ClientDataSet;
namespace detail {
struct Filter;
}

// Fills a table; the table calls it from open() (see QueryProvider).
class DataProvider {
public:
    virtual ~DataProvider() = default;
    // Replaces the table's fields and records (through ClientDataSet::loadData).
    virtual void fill(ClientDataSet& table) = 0;
};

// A handle on one field of the current record (the edit buffer while editing). Owned by the
// table; invalidated when the field list is replaced (createDataSet, loadData, close of a
// provider-filled table).
class Field {
public:
    const QString& name() const;
    int index() const { return index_; }
    const FieldDef& def() const;
    FieldType type() const { return def().type; }

    bool isNull() const;
    const Value& value() const;
    QString asString() const; // "" when null
    double asDouble() const;  // 0 when null; a text that is no number raises Error
    int asInteger() const;
    qint64 asLargeInt() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    QVariant asVariant() const; // invalid QVariant when null

    // Setters need the table in Edit or Insert state. A String longer than its width is cut.
    void setValue(const Value& v);
    void setAsString(const QString& v);
    void setAsDouble(double v);
    void setAsInteger(qint64 v);
    void setAsBoolean(bool v);
    void setAsDate(const QDate& v);
    void setAsDateTime(const QDateTime& v);
    void setVariant(const QVariant& v); // invalid QVariant = null
    void clear();                       // null

private:
    friend class ClientDataSet;
    Field(ClientDataSet* table, int index) : table_(table), index_(index) {}
    ClientDataSet* table_;
    int index_;
};

// Options of locate().
enum class LocateOption { CaseInsensitive = 1, PartialKey = 2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)

// A text literal for a filter expression: quoted, each single quote doubled.
QString filterLiteral(const QString& text);

class ClientDataSet : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit ClientDataSet(QObject* parent = nullptr);
    ~ClientDataSet() override;

    // ---- field definitions
    // The definitions used by createDataSet(); after a load or a fill they are the loaded ones.
    const std::vector<FieldDef>& fieldDefs() const { return defs_; }
    void setFieldDefs(std::vector<FieldDef> defs); // table must be closed
    // Fields a table declares in advance: kept across loads, every one must exist by name in
    // what is loaded (else Error "Field 'X' not found"); the loader checks their types. A
    // declared read-only or required flag holds for the loaded field of that name.
    const std::vector<FieldDef>& declaredFields() const { return declared_; }
    void setDeclaredFields(std::vector<FieldDef> defs);

    // Empty table on fieldDefs(), opened, empty change log.
    void createDataSet();
    bool active() const { return state_ != State::Inactive; }
    State state() const { return state_; }
    // With a provider: fills the table from it (every open reads afresh). Without one, a table
    // needs createDataSet() or loadData(); open() then raises Error.
    void open();
    // Cancels a pending edit and closes; records and change log are dropped, the field
    // definitions (and the Field objects) stay.
    void close();
    void setProvider(DataProvider* provider) { provider_ = provider; }
    DataProvider* provider() const { return provider_; }

    // ---- fields of the current record
    int fieldCount() const { return int(defs_.size()); }
    int fieldIndex(const QString& name) const; // case-insensitive; -1 when none
    Field* findField(const QString& name);     // nullptr when none
    Field& fieldByName(const QString& name);   // Error "Field 'X' not found"
    Field& field(int index);

    // ---- cursor over the visible records (current versions, filtered, in index order)
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty() const { return view_.empty(); }
    int recordCount() const { return int(view_.size()); }
    // 1-based position in the visible records; 0 when empty or while inserting.
    int recNo() const;
    void setRecNo(int recNo);
    // Value of a visible record without moving the cursor (for views): row 0-based.
    const Value& valueAt(int row, int fieldIndex) const;

    // ---- changes; moving the cursor posts a pending edit first
    // Runs at the start of every append() and insert(), before anything changes; throwing
    // (platform::Abort for a silent refusal) leaves the table as it was.
    using BeforeInsert = std::function<void(ClientDataSet&)>;
    void setBeforeInsert(BeforeInsert hook) { beforeInsert_ = std::move(hook); }
    void append(); // new empty record, Insert state
    void insert(); // same as append: storage order is the order of insertion
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    void checkBrowseMode(); // posts a pending edit or insert

    // Runs at the end of every append() and insert(), the new record in Insert state; it may
    // cancel() it at once.
    using AfterInsert = std::function<void(ClientDataSet&)>;
    void setAfterInsert(AfterInsert hook) { afterInsert_ = std::move(hook); }
    // Runs at the start of every deleteRecord() of a stored record, before anything changes;
    // throwing (platform::Abort for a silent refusal) leaves the table as it was.
    using BeforeDelete = std::function<void(ClientDataSet&)>;
    void setBeforeDelete(BeforeDelete hook) { beforeDelete_ = std::move(hook); }

    // ---- change log and stored versions, as an external format carries them
    const RecordStore& storedRecords() const { return stored_; }
    const std::vector<ChangeLogEntry>& changeLog() const { return log_; }
    int changeCount() const { return int(log_.size()); }
    // Forgets the history: current versions become unchanged records in natural order, the log
    // empties (after the changes were written to a database and committed).
    void mergeChangeLog();
    // Replaces fields, stored versions and change log, then opens the table on its current
    // versions, first record current. Raises Error, leaving the table closed, on a record of the
    // wrong width or value types, an unknown status bit, a log entry naming no stored record, a
    // declared field missing ("Field 'X' not found"), or a filter or index that does not fit the
    // loaded fields. Filter, index and declared fields stay for later loads.
    void loadData(std::vector<FieldDef> fields, std::vector<StoredRecord> records,
                  std::vector<ChangeLogEntry> log);
    // loadData with the versions already in a store (a loader builds them in place).
    void loadRecords(std::vector<FieldDef> fields, RecordStore records,
                     std::vector<ChangeLogEntry> log);

    // ---- filter (grammar in Filter.h): on an open table compiled when set while filtered and
    // when filtering is switched on; on a closed one kept as text and compiled at the next load.
    // A malformed expression or an unknown field raises Error naming the expression and leaves
    // the previous filter in force. Changing the filter moves to the first visible record.
    const QString& filter() const { return filterText_; }
    void setFilter(const QString& expression);
    bool filtered() const { return filtered_; }
    void setFiltered(bool on);

    // ---- order by one field. Without one the order is natural: the order in which records were
    // first stored (a modified record keeps its place); equal keys keep natural order. Text
    // orders by character code.
    const QString& indexFieldNames() const { return indexField_; }
    void setIndexFieldNames(const QString& fieldName);

    // Finds the first visible record, in index order, whose fields equal the values (the last
    // one matched as a prefix with PartialKey); moves there and returns true, or returns false
    // and leaves the cursor where it was. Values are converted to the fields' types.
    bool locate(const QStringList& fieldNames, const QVariantList& values,
                LocateOptions options = {});
    bool locate(const QString& fieldName, const QVariant& value, LocateOptions options = {});

    // ---- bound views: while disabled no signal is emitted; enabling emits one viewReset().
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disabled_ > 0; }

signals:
    // The visible records changed as a whole (open, close, filter, order, post, delete ...).
    void viewReset();
    // The values of one visible row changed in place (0-based row).
    void rowChanged(int row);
    // The cursor moved to another visible row (0-based; -1 when none).
    void currentChanged(int row);

private:
    friend class Field;
    const Value& currentValue(int index) const;
    void setCurrentValue(int index, Value v);
    void requireActive() const;
    void requireBrowseRecord() const;
    void adoptFields(std::vector<FieldDef> defs);
    // The rest of a load once every record has passed the check: the log, declared fields,
    // index and filter.
    void adoptRecords(std::vector<FieldDef> fields, RecordStore records,
                      std::vector<ChangeLogEntry> log);
    void compileFilter(); // against the current fields; throws
    int resolveIndexField() const;
    int compareKeys(int storageA, int storageB) const;
    void rebuildOrdered();
    void rebuildView(int keepStorage, int fallbackPos);
    bool passes(int storageIndex) const;
    int orderedInsertPos(const std::vector<int>& list, int storageIndex) const;
    void setPos(int pos);
    void notifyReset();
    void notifyRow(int row);
    void notifyCurrent();
    void postInsert();
    void postEdit();
    Value convert(int fieldIndex, const QVariant& v) const;
    bool keyMatches(int storageIndex, const std::vector<int>& fields,
                    const std::vector<Value>& keys, LocateOptions options) const;

    std::vector<FieldDef> defs_;
    std::vector<FieldDef> declared_;
    std::vector<std::unique_ptr<Field>> fields_;
    RecordStore stored_;
    std::vector<int> origin_; // storage index of the first version of each stored version
    std::vector<ChangeLogEntry> log_;
    std::vector<int> ordered_; // current versions in index order (natural order without index)
    std::vector<int> view_;    // ordered_ through the filter
    int pos_ = -1;             // position in view_, -1 when empty
    bool eof_ = true;
    bool bof_ = true;
    State state_ = State::Inactive;
    std::vector<Value> buffer_; // edit / insert buffer
    bool modified_ = false;

    QString filterText_;
    bool filtered_ = false;
    std::unique_ptr<detail::Filter> filter_;
    QString indexField_;
    int indexFieldNo_ = -1;

    DataProvider* provider_ = nullptr;
    BeforeInsert beforeInsert_;
    int disabled_ = 0;
    bool pendingReset_ = false;

    AfterInsert afterInsert_;
    BeforeDelete beforeDelete_;
};

} // namespace platform

Q_DECLARE_OPERATORS_FOR_FLAGS(platform::LocateOptions)
