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
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <variant>
#include <vector>

namespace platform {

class ClientDataSet;
namespace detail {
struct Filter;
}

enum class FieldType {
    String,  // text of at most `size` characters (`fixedLength`: the column is CHAR-like)
    Integer, // any integer width; held as 64 bits
    Float,   // 8-byte floating point (4-byte values are held the same way)
    Boolean,
    Date,
    Time,
    DateTime,
    Binary,
};

// One field value: std::monostate is NULL. Strings may be empty without being null.
using Value = std::variant<std::monostate, QString, qint64, double, bool, QDate, QTime, QDateTime,
                           QByteArray>;
inline bool isNull(const Value& v) {
    return std::holds_alternative<std::monostate>(v);
}
// The text a field shows: numbers with the regional decimal separator, dates in the short date
// format; "" for null.
QString valueText(const Value& v);
// As a QVariant: invalid for null, qlonglong for integers.
QVariant valueToVariant(const Value& v);

struct FieldProperty {
    QString name;
    QString value;
};

struct FieldDef {
    FieldDef() = default;
    FieldDef(QString name, FieldType type = FieldType::String, int size = 0,
             bool fixedLength = false)
        : name(std::move(name)), type(type), size(size), fixedLength(fixedLength) {}

    QString name;
    FieldType type = FieldType::String;
    int size = 0;             // width of a String (characters); 0 = unlimited
    bool fixedLength = false; // String only: trailing blanks are not significant in comparisons
    bool readOnly = false;
    bool required = false;
    bool hidden = false;
    bool linkField = false;
    // Exact type name of an external format when FieldType alone does not say it ("i2",
    // "string.uni", "fixed" ...); empty means the plain name of `type`. The table ignores it.
    QString typeName;
    // Other named properties kept as read, in order (DECIMALS, CALCULATED, unknown ones).
    // The table ignores them; WIDTH and SUBTYPE "FixedChar" are `size` and `fixedLength`.
    QList<FieldProperty> properties;
};

// Status bits of a stored version and change-log kinds.
enum : std::uint8_t {
    StatusUnchanged = 0,
    StatusReplaced = 1,
    StatusDeleted = 2,
    StatusInserted = 4,
    StatusModified = 8,
};
enum : int { LogDelete = 2, LogInsert = 4, LogModify = 8 };

// One stored record version as a caller hands it to loadData or copies it out of a table.
struct StoredRecord {
    std::uint8_t status = StatusUnchanged;
    std::vector<Value> values; // one per field, in field order
};

// The values of one stored version, in field order, where the table keeps them: valid while
// the table's stored versions stay (until close, a load or mergeChangeLog).
class RecordValues : public std::span<const Value> {
public:
    using std::span<const Value>::span;
    RecordValues(std::span<const Value> values) : std::span<const Value>(values) {}
    operator std::vector<Value>() const { return {begin(), end()}; }
    friend bool operator==(RecordValues a, RecordValues b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
};

struct StoredRecordView {
    std::uint8_t status = StatusUnchanged;
    RecordValues values;
    operator StoredRecord() const { return {status, values}; }
};

// Stored record versions, `width` values each, in storage order. The values live in a few large
// blocks (a table of 100,000 rows makes some twenty allocations, not one per row), each block
// twice the size of the one before; a version's values never move while versions are added.
class RecordStore {
public:
    explicit RecordStore(size_t width = 0) : width_(width) {}
    RecordStore(RecordStore&& other) noexcept { swap(other); }
    RecordStore& operator=(RecordStore&& other) noexcept {
        RecordStore(std::move(other)).swap(*this);
        return *this;
    }
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;
    ~RecordStore() { clear(); }

    size_t width() const { return width_; }
    size_t size() const { return status_.size(); }
    bool empty() const { return status_.empty(); }
    // A hint before the first version is added: room for about `versions` in the first block.
    void reserve(size_t versions);
    // A new version at the end, every value null, to be filled in place.
    std::span<Value> append(std::uint8_t status);
    // A version at the end, its values moved in; Error when it has not width() values.
    void push_back(StoredRecord&& record);
    void clear(); // the width stays

    struct Ref {
        std::uint8_t& status;
        std::span<Value> values;
    };
    Ref operator[](size_t i) { return {status_[i], {row(i), width_}}; }
    StoredRecordView operator[](size_t i) const {
        return {status_[i], RecordValues(row(i), width_)};
    }

    class const_iterator {
    public:
        using value_type = StoredRecordView;
        using difference_type = std::ptrdiff_t;
        const_iterator() = default;
        const_iterator(const RecordStore* store, size_t i) : store_(store), i_(i) {}
        StoredRecordView operator*() const { return (*store_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) { return {store_, i_++}; }
        bool operator==(const const_iterator& o) const { return i_ == o.i_; }

    private:
        const RecordStore* store_ = nullptr;
        size_t i_ = 0;
    };
    using iterator = const_iterator;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    operator std::vector<StoredRecord>() const;

private:
    Value* row(size_t i) const {
        const size_t q = (i >> baseShift_) + 1;
        const unsigned b = unsigned(std::bit_width(q)) - 1;
        const size_t start = ((size_t(1) << b) - 1) << baseShift_;
        return blocks_[b] + (i - start) * width_;
    }
    void swap(RecordStore& o) noexcept {
        std::swap(width_, o.width_);
        std::swap(baseShift_, o.baseShift_);
        std::swap(blocks_, o.blocks_);
        std::swap(status_, o.status_);
    }

    size_t width_ = 0;
    unsigned baseShift_ = 4; // the first block holds 1 << baseShift_ versions
    std::vector<Value*> blocks_;
    std::vector<std::uint8_t> status_;
};

struct ChangeLogEntry {
    int recordNumber = 0;         // 1-based storage position
    int replacedRecordNumber = 0; // 0 when none
    int kind = 0;                 // LogInsert, LogModify or LogDelete
    bool operator==(const ChangeLogEntry&) const = default;
};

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
    bool asBoolean() const;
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
    void addFieldDef(const FieldDef& def);         // table must be closed
    // Fields a table declares in advance: kept across loads, every one must exist by name in
    // what is loaded (else Error "Field 'X' not found"); the loader checks their types. A
    // declared read-only or required flag holds for the loaded field of that name.
    const std::vector<FieldDef>& declaredFields() const { return declared_; }
    void setDeclaredFields(std::vector<FieldDef> defs);
    bool hasDeclaredFields() const { return !declared_.empty(); }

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
    // Record number (1-based storage position) of the current record; 0 when none.
    int currentRecordNumber() const;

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
