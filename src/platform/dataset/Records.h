#pragma once
// The values and record versions of a dataset: field values, field definitions, the stored
// versions with their status bytes and the change log's entries.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

namespace platform {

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

} // namespace platform
