/*
 * Keeps a table of typed records in memory with a cursor, an optional one-field index, a filter
 * and a change log. Field objects read and write the cursor's record through the dataset: reads go
 * to the edit buffer while editing or inserting, else to the stored record under the cursor;
 * writes go only to the buffer. post() never overwrites a stored record: it appends a new version,
 * marks the old one replaced and logs the change, and mergeChangeLog later compacts storage.
 * ordered_ lists the live storage indices sorted by index key and first-version position, view_ is
 * that list after the filter, and pos_ indexes view_. Changes are announced by signals that
 * disableControls holds back until the matching enableControls.
 */
#include "platform/dataset/ClientDataSet.h"

#include "platform/Errors.h"
#include "platform/dataset/Filter.h"
#include "platform/text/Padding.h"
#include "platform/text/Regional.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <utility>

namespace platform {

namespace {

// One shared null Value, returned by reference when there is no record or a row or field is out of
// range, so the caller's reference stays valid.
const Value& nullValue() {
    static const Value v;
    return v;
}

// Type name for error messages; a value outside the enum gives an empty string.
QString typeLabel(FieldType t) {
    switch (t) {
    case FieldType::String:
        return QStringLiteral("String");
    case FieldType::Integer:
        return QStringLiteral("Integer");
    case FieldType::Float:
        return QStringLiteral("Float");
    case FieldType::Boolean:
        return QStringLiteral("Boolean");
    case FieldType::Date:
        return QStringLiteral("Date");
    case FieldType::Time:
        return QStringLiteral("Time");
    case FieldType::DateTime:
        return QStringLiteral("DateTime");
    case FieldType::Binary:
        return QStringLiteral("Binary");
    }
    return {};
}

// The position of T among Value's alternatives.
template <typename T, size_t I = 0> constexpr size_t alternative() {
    // The recursion stops at the first alternative that is T; a T that Value does not hold fails
    // to compile, since variant_alternative_t goes out of range.
    if constexpr (std::is_same_v<std::variant_alternative_t<I, Value>, T>)
        return I;
    else
        return alternative<T, I + 1>();
}

// The alternative of Value that holds a field type's values.
size_t alternativeOf(FieldType t) {
    // holdsType compares a value's index with this, so a null (monostate) value holds no field
    // type and Field::setValue lets null through separately.
    switch (t) {
    case FieldType::String:
        return alternative<QString>();
    case FieldType::Integer:
        return alternative<qint64>();
    case FieldType::Float:
        return alternative<double>();
    case FieldType::Boolean:
        return alternative<bool>();
    case FieldType::Date:
        return alternative<QDate>();
    case FieldType::Time:
        return alternative<QTime>();
    case FieldType::DateTime:
        return alternative<QDateTime>();
    case FieldType::Binary:
        return alternative<QByteArray>();
    }
    return 0;
}

bool holdsType(const Value& v, FieldType t) {
    return v.index() == alternativeOf(t);
}

// Order of an index: null first, then by value; text by character code.
int compareValues(const Value& a, const Value& b, bool fixed) {
    // Nulls sort before everything: (null, x) gives -1, (x, null) gives 1, two nulls give 0.
    if (isNull(a) || isNull(b))
        return isNull(a) ? (isNull(b) ? 0 : -1) : 1;
    // Text compares by UTF-16 code unit, case-sensitively; with fixed, padding is stripped from
    // both sides first, so a padded value and its unpadded text compare equal.
    if (const QString* x = std::get_if<QString>(&a)) {
        const QString* y = std::get_if<QString>(&b);
        QStringView l = *x, r = *y;
        if (fixed) {
            l = withoutPadding(l);
            r = withoutPadding(r);
        }
        const int c = l.compare(r, Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Both values must hold the same alternative, as values of one field do; std::get on b throws
    // std::bad_variant_access otherwise.
    auto cmp = [](const auto& l, const auto& r) { return l < r ? -1 : (r < l ? 1 : 0); };
    return std::visit(
        [&](const auto& l) -> int {
            using T = std::decay_t<decltype(l)>;
            // monostate is excluded by the null check and QString is handled above; these branches
            // only keep the visitor compiling for every alternative.
            if constexpr (std::is_same_v<T, std::monostate> || std::is_same_v<T, QString>)
                return 0;
            else
                return cmp(l, std::get<T>(b));
        },
        a);
}

bool parseDouble(const QString& text, double& out) {
    QString t = text.trimmed();
    const QChar sep = Regional::decimalSeparator();
    if (sep != u'.')
        t.replace(sep, u'.');
    bool ok = false;
    out = t.toDouble(&ok);
    return ok;
}

QString shortDateFormatQt() {
    // "dd/mm/yyyy" (the platform notation) to Qt's "dd/MM/yyyy" with the date separator.
    QString f = Regional::shortDateFormat();
    f.replace(QLatin1String("mm"), QLatin1String("MM"));
    // Qt reads lowercase m as minutes, so every month letter becomes M: "dd/mm/yyyy" gives
    // "dd/MM/yyyy".
    f.replace(u'm', u'M');
    // Each '/' then becomes the regional date separator, e.g. "dd.MM.yyyy" when it is '.'.
    f.replace(u'/', Regional::dateSeparator());
    return f;
}

} // namespace

// Quotes text as a filter string literal, doubling each single quote: it's becomes 'it''s'.
QString filterLiteral(const QString& text) {
    QString s = text;
    s.replace(u'\'', QLatin1String("''"));
    return u'\'' + s + u'\'';
}

// ---------------------------------------------------------------- Field

const QString& Field::name() const {
    return def().name;
}
// A Field holds only its dataset and position; name, type and value are looked up through them on
// each call, so a Field keeps working across reopenings while adoptFields keeps the same names.
const FieldDef& Field::def() const {
    return table_->defs_[size_t(index_)];
}
bool Field::isNull() const {
    return platform::isNull(value());
}
// The edit buffer while editing or inserting, else the stored record under the cursor, or the
// shared null when the view is empty.
const Value& Field::value() const {
    return table_->currentValue(index_);
}
QString Field::asString() const {
    return valueText(value());
}

// Converts by the held type: integers and booleans widen, text is parsed with the regional
// separator, null and blank text read as 0; Date, Time, DateTime and Binary values throw.
double Field::asDouble() const {
    const Value& v = value();
    if (const double* d = std::get_if<double>(&v))
        return *d;
    if (const qint64* i = std::get_if<qint64>(&v))
        return double(*i);
    if (const bool* b = std::get_if<bool>(&v))
        return *b ? 1 : 0;
    if (const QString* s = std::get_if<QString>(&v)) {
        double d = 0;
        if (s->trimmed().isEmpty())
            return 0;
        if (!parseDouble(*s, d))
            throw Error(QStringLiteral("'%1' is not a valid floating point value").arg(*s));
        return d;
    }
    if (platform::isNull(v))
        return 0;
    throw Error(QStringLiteral("Field '%1' cannot be read as a number").arg(name()));
}

// Doubles round with qRound64, half away from zero (2.5 gives 3, -2.5 gives -3); text must be a
// plain integer after trimming, so "3.0" throws.
qint64 Field::asLargeInt() const {
    const Value& v = value();
    if (const qint64* i = std::get_if<qint64>(&v))
        return *i;
    if (const double* d = std::get_if<double>(&v))
        return qRound64(*d);
    if (const QString* s = std::get_if<QString>(&v)) {
        if (s->trimmed().isEmpty())
            return 0;
        bool ok = false;
        const qint64 n = s->trimmed().toLongLong(&ok);
        if (!ok)
            throw Error(QStringLiteral("'%1' is not a valid integer value").arg(*s));
        return n;
    }
    if (const bool* b = std::get_if<bool>(&v))
        return *b ? 1 : 0;
    if (platform::isNull(v))
        return 0;
    throw Error(QStringLiteral("Field '%1' cannot be read as a number").arg(name()));
}

int Field::asInteger() const {
    return int(asLargeInt());
}

// Text is parsed with the regional short date format only; text that does not parse, and every
// other type, give an invalid QDate instead of an error.
QDate Field::asDate() const {
    const Value& v = value();
    if (const QDate* d = std::get_if<QDate>(&v))
        return *d;
    if (const QDateTime* dt = std::get_if<QDateTime>(&v))
        return dt->date();
    if (const QString* s = std::get_if<QString>(&v))
        return QDate::fromString(s->trimmed(), shortDateFormatQt());
    return {};
}

// A Date reads as midnight UTC of that day; text and the other types give an invalid QDateTime.
QDateTime Field::asDateTime() const {
    const Value& v = value();
    if (const QDateTime* dt = std::get_if<QDateTime>(&v))
        return *dt;
    if (const QDate* d = std::get_if<QDate>(&v))
        return QDateTime(*d, QTime(0, 0), Qt::UTC);
    return {};
}

QVariant Field::asVariant() const {
    return valueToVariant(value());
}

// Only null or a value of the field's own alternative passes, with no conversion: a qint64 into a
// Float field throws.
void Field::setValue(const Value& v) {
    if (!platform::isNull(v) && !holdsType(v, type()))
        throw Error(QStringLiteral("Field '%1' is not of type %2").arg(name(), typeLabel(type())));
    table_->setCurrentValue(index_, v);
}

// String and Binary fields take the text as it is, even blank (Binary as Latin-1 bytes); for the
// other types blank text clears the field to null and anything else is parsed by type.
void Field::setAsString(const QString& v) {
    switch (type()) {
    case FieldType::String:
        table_->setCurrentValue(index_, v);
        return;
    case FieldType::Binary:
        table_->setCurrentValue(index_, v.toLatin1());
        return;
    default:
        break;
    }
    if (v.trimmed().isEmpty()) {
        clear();
        return;
    }
    switch (type()) {
    case FieldType::Integer: {
        bool ok = false;
        const qint64 n = v.trimmed().toLongLong(&ok);
        if (!ok)
            throw Error(QStringLiteral("'%1' is not a valid integer value").arg(v));
        table_->setCurrentValue(index_, n);
        return;
    }
    case FieldType::Float: {
        double d = 0;
        if (!parseDouble(v, d))
            throw Error(QStringLiteral("'%1' is not a valid floating point value").arg(v));
        table_->setCurrentValue(index_, d);
        return;
    }
    // Only "true" or "false" in any letter case are accepted; "1" or "yes" throw.
    case FieldType::Boolean:
        if (v.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            table_->setCurrentValue(index_, true);
        else if (v.trimmed().compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            table_->setCurrentValue(index_, false);
        else
            throw Error(QStringLiteral("'%1' is not a valid boolean value").arg(v));
        return;
    // The regional short date format is tried first and ISO yyyy-MM-dd second.
    case FieldType::Date: {
        QDate d = QDate::fromString(v.trimmed(), shortDateFormatQt());
        if (!d.isValid())
            d = QDate::fromString(v.trimmed(), Qt::ISODate);
        if (!d.isValid())
            throw Error(QStringLiteral("'%1' is not a valid date").arg(v));
        table_->setCurrentValue(index_, d);
        return;
    }
    // Time and DateTime fields accept ISO 8601 text only.
    case FieldType::Time: {
        const QTime t = QTime::fromString(v.trimmed(), Qt::ISODate);
        if (!t.isValid())
            throw Error(QStringLiteral("'%1' is not a valid time").arg(v));
        table_->setCurrentValue(index_, t);
        return;
    }
    case FieldType::DateTime: {
        QDateTime dt = QDateTime::fromString(v.trimmed(), Qt::ISODate);
        if (!dt.isValid())
            throw Error(QStringLiteral("'%1' is not a valid date and time").arg(v));
        table_->setCurrentValue(index_, dt);
        return;
    }
    default:
        return;
    }
}

// Integer fields round with qRound64, String fields get valueText's text for the double; Boolean
// and the date types throw.
void Field::setAsDouble(double v) {
    switch (type()) {
    case FieldType::Float:
        table_->setCurrentValue(index_, v);
        return;
    case FieldType::Integer:
        table_->setCurrentValue(index_, qint64(qRound64(v)));
        return;
    case FieldType::String:
        table_->setCurrentValue(index_, valueText(Value(v)));
        return;
    default:
        throw Error(QStringLiteral("Field '%1' is not of type Float").arg(name()));
    }
}

// A Boolean field takes any non-zero value as true; Date, Time, DateTime and Binary throw.
void Field::setAsInteger(qint64 v) {
    switch (type()) {
    case FieldType::Integer:
        table_->setCurrentValue(index_, v);
        return;
    case FieldType::Float:
        table_->setCurrentValue(index_, double(v));
        return;
    case FieldType::String:
        table_->setCurrentValue(index_, QString::number(v));
        return;
    case FieldType::Boolean:
        table_->setCurrentValue(index_, v != 0);
        return;
    default:
        throw Error(QStringLiteral("Field '%1' is not of type Integer").arg(name()));
    }
}

void Field::setAsBoolean(bool v) {
    if (type() == FieldType::Boolean)
        table_->setCurrentValue(index_, v);
    else
        setAsInteger(v ? 1 : 0);
}

// An invalid date clears the field instead of throwing; a DateTime field gets midnight UTC and a
// String field the regional short date text.
void Field::setAsDate(const QDate& v) {
    if (!v.isValid()) {
        clear();
        return;
    }
    if (type() == FieldType::Date)
        table_->setCurrentValue(index_, v);
    else if (type() == FieldType::DateTime)
        table_->setCurrentValue(index_, QDateTime(v, QTime(0, 0), Qt::UTC));
    else if (type() == FieldType::String)
        table_->setCurrentValue(index_, Regional::formatShortDate(v));
    else
        throw Error(QStringLiteral("Field '%1' is not of type Date").arg(name()));
}

// A Date field keeps only the date part and drops the time.
void Field::setAsDateTime(const QDateTime& v) {
    if (!v.isValid()) {
        clear();
        return;
    }
    if (type() == FieldType::DateTime)
        table_->setCurrentValue(index_, v);
    else if (type() == FieldType::Date)
        table_->setCurrentValue(index_, v.date());
    else
        throw Error(QStringLiteral("Field '%1' is not of type DateTime").arg(name()));
}

// Goes through ClientDataSet::convert, so an invalid or null QVariant clears the field and an
// unconvertible one throws.
void Field::setVariant(const QVariant& v) {
    table_->setCurrentValue(index_, table_->convert(index_, v));
}

void Field::clear() {
    table_->setCurrentValue(index_, Value());
}

// ---------------------------------------------------------------- ClientDataSet

ClientDataSet::ClientDataSet(QObject* parent) : QObject(parent) {}
ClientDataSet::~ClientDataSet() = default;

// Allowed only while closed; the defs take effect at createDataSet, and a later load replaces them
// with the loaded fields.
void ClientDataSet::setFieldDefs(std::vector<FieldDef> defs) {
    if (active())
        throw Error(QStringLiteral("Cannot perform this operation on an open dataset"));
    adoptFields(std::move(defs));
}

// Declared fields are not added as fields: at each load every one must be among the loaded fields
// (ignoring case) and adds its readOnly and required flags to it.
void ClientDataSet::setDeclaredFields(std::vector<FieldDef> defs) {
    declared_ = std::move(defs);
}

// Takes a new field list; Field objects survive when the names stay the same in the same order,
// so callers may keep them across reopenings.
void ClientDataSet::adoptFields(std::vector<FieldDef> defs) {
    // Names must be non-empty and unique ignoring case, as every lookup by name ignores case; the
    // checks run before anything changes, so a bad list leaves the old fields in place.
    for (size_t i = 0; i < defs.size(); ++i) {
        if (defs[i].name.isEmpty())
            throw Error(QStringLiteral("Field name missing"));
        for (size_t j = 0; j < i; ++j)
            if (defs[j].name.compare(defs[i].name, Qt::CaseInsensitive) == 0)
                throw Error(QStringLiteral("Duplicate field name '%1'").arg(defs[i].name));
    }
    // Field objects are rebuilt only when the count or a name changes; a change of letter case
    // alone keeps them.
    bool same = defs.size() == defs_.size();
    for (size_t i = 0; same && i < defs.size(); ++i)
        same = defs[i].name.compare(defs_[i].name, Qt::CaseInsensitive) == 0;
    defs_ = std::move(defs);
    // Rebuilding destroys the old Field objects, so Field pointers or references taken earlier
    // must not be used after the names change.
    if (!same) {
        fields_.clear();
        for (size_t i = 0; i < defs_.size(); ++i)
            fields_.push_back(std::unique_ptr<Field>(new Field(this, int(i))));
    }
}

// Opens an empty dataset on the current defs; the copy keeps defs_ intact until adoptFields
// compares the new list against it, so the existing Field objects survive.
void ClientDataSet::createDataSet() {
    if (defs_.empty())
        throw Error(QStringLiteral("Field definitions are required to create a dataset"));
    std::vector<FieldDef> defs = defs_;
    loadData(std::move(defs), {}, {});
}

// Opening an open dataset does nothing; otherwise the provider's fill gets the dataset to load
// itself.
void ClientDataSet::open() {
    if (active())
        return;
    if (!provider_)
        throw Error(QStringLiteral("Missing data provider or data packet."));
    provider_->fill(*this);
}

// Drops records, versions, log, edit buffer and compiled filter, but keeps the field defs, Field
// objects, index field name, filter text and filtered flag, so the next load restores order and
// filter.
void ClientDataSet::close() {
    if (!active())
        return;
    state_ = State::Inactive;
    buffer_.clear();
    modified_ = false;
    stored_ = RecordStore();
    origin_.clear();
    log_.clear();
    ordered_.clear();
    view_.clear();
    pos_ = -1;
    eof_ = bof_ = true;
    filter_.reset();
    notifyReset();
}

namespace {

// Raises Error when a record's status or one of its values does not fit the fields.
class RecordCheck {
public:
    explicit RecordCheck(const std::vector<FieldDef>& fields) : fields_(fields) {
        // The alternative each field's values hold, so that checking a value is one comparison.
        for (const FieldDef& d : fields)
            alternatives_.push_back(alternativeOf(d.type));
    }
    // Record numbers in messages are 1-based; a status above 15 is refused, and each value must be
    // null or hold its field's alternative.
    void operator()(size_t r, std::uint8_t status, std::span<const Value> values) const {
        if (values.size() != fields_.size())
            throw Error(QStringLiteral("Record %1 has %2 values for %3 fields")
                            .arg(r + 1)
                            .arg(values.size())
                            .arg(fields_.size()));
        if (status > 15)
            throw Error(
                QStringLiteral("Record %1 has an invalid status %2").arg(r + 1).arg(status));
        for (size_t f = 0; f < fields_.size(); ++f) {
            const size_t held = values[f].index();
            if (held != alternative<std::monostate>() && held != alternatives_[f])
                throw Error(QStringLiteral("Value of field '%1' in record %2 is not of type %3")
                                .arg(fields_[f].name)
                                .arg(r + 1)
                                .arg(typeLabel(fields_[f].type)));
        }
    }

private:
    // Held by reference: the field list must outlive the check, and loadData and loadRecords
    // finish checking before they move the list on.
    const std::vector<FieldDef>& fields_;
    std::vector<size_t> alternatives_;
};

} // namespace

// Closes first and checks each record before storing it, so the first bad record throws with the
// dataset closed and nothing adopted.
void ClientDataSet::loadData(std::vector<FieldDef> fields, std::vector<StoredRecord> records,
                             std::vector<ChangeLogEntry> log) {
    close();
    const RecordCheck check(fields);
    RecordStore store(fields.size());
    store.reserve(records.size());
    for (size_t r = 0; r < records.size(); ++r) {
        check(r, records[r].status, records[r].values);
        store.push_back(std::move(records[r]));
    }
    // Frees the emptied vector's storage before the records are adopted.
    records = {};
    adoptRecords(std::move(fields), std::move(store), std::move(log));
}

// The same check over records already in a RecordStore; as_const picks the read-only view, since
// values are only checked here.
void ClientDataSet::loadRecords(std::vector<FieldDef> fields, RecordStore records,
                                std::vector<ChangeLogEntry> log) {
    close();
    const RecordCheck check(fields);
    for (size_t r = 0; r < records.size(); ++r) {
        const StoredRecordView v = std::as_const(records)[r];
        check(r, v.status, v.values);
    }
    adoptRecords(std::move(fields), std::move(records), std::move(log));
}

void ClientDataSet::adoptRecords(std::vector<FieldDef> fields, RecordStore records,
                                 std::vector<ChangeLogEntry> log) {
    // After the checks only an empty store can differ in width from the fields; it is replaced by
    // an empty store of the right width.
    if (records.width() != fields.size())
        records = RecordStore(fields.size());
    const int n = int(records.size());
    // origin[i] starts as i: each stored record is its own first version.
    std::vector<int> origin(records.size());
    std::iota(origin.begin(), origin.end(), 0);
    // Record numbers are 1-based: recordNumber in 1..n, replacedRecordNumber 0 for none or another
    // record in 1..n. A modify entry gives the new record the origin of the one it replaced, so
    // entries {3,1} then {5,3} give record 5 the origin of record 1; entries must come in the
    // order the versions were made.
    for (const ChangeLogEntry& e : log) {
        const bool kindOk = e.kind == LogInsert || e.kind == LogModify || e.kind == LogDelete;
        if (!kindOk || e.recordNumber < 1 || e.recordNumber > n || e.replacedRecordNumber < 0 ||
            e.replacedRecordNumber > n || e.replacedRecordNumber == e.recordNumber)
            throw Error(QStringLiteral("Invalid change log entry %1 %2 %3")
                            .arg(e.recordNumber)
                            .arg(e.replacedRecordNumber)
                            .arg(e.kind));
        if (e.kind == LogModify && e.replacedRecordNumber > 0)
            origin[size_t(e.recordNumber - 1)] = origin[size_t(e.replacedRecordNumber - 1)];
    }
    // A declared field can only add readOnly or required, never clear one the loaded field already
    // has.
    for (const FieldDef& d : declared_) {
        const auto found = std::find_if(fields.begin(), fields.end(), [&](const FieldDef& f) {
            return f.name.compare(d.name, Qt::CaseInsensitive) == 0;
        });
        if (found == fields.end())
            throw Error(QStringLiteral("Field '%1' not found").arg(d.name));
        found->readOnly = found->readOnly || d.readOnly;
        found->required = found->required || d.required;
    }
    adoptFields(std::move(fields));
    stored_ = std::move(records);
    origin_ = std::move(origin);
    log_ = std::move(log);
    state_ = State::Browse;
    // A bad index field name or filter text closes the dataset again and rethrows, so it never
    // stays open with an unresolved index or filter.
    try {
        indexFieldNo_ = resolveIndexField();
        if (filtered_)
            compileFilter();
    } catch (...) {
        close();
        throw;
    }
    // The cursor starts on the first row of the view, or at -1 when the view is empty.
    rebuildOrdered();
    rebuildView(-1, 0);
    notifyReset();
    notifyCurrent();
}

// Keeps only live versions, stores them in order of their first version with status unchanged, and
// clears the log; e.g. records A and B, with B edited to B' and A deleted, leave just B' at
// storage 0. A pending edit is posted first.
void ClientDataSet::mergeChangeLog() {
    requireActive();
    checkBrowseMode();
    // The cursor's record is remembered by storage index and found again at its place in the
    // merged store.
    const int current = pos_ >= 0 ? view_[size_t(pos_)] : -1;
    // Natural order of the current versions becomes the new storage order.
    std::vector<int> natural;
    for (size_t i = 0; i < stored_.size(); ++i)
        if ((stored_[i].status & (StatusReplaced | StatusDeleted)) == 0)
            natural.push_back(int(i));
    // Sorting by origin puts each record back where its first version stood.
    std::stable_sort(natural.begin(), natural.end(),
                     [&](int a, int b) { return origin_[size_t(a)] < origin_[size_t(b)]; });
    RecordStore merged(defs_.size());
    merged.reserve(natural.size());
    int newCurrent = -1;
    for (int s : natural) {
        if (s == current)
            newCurrent = int(merged.size());
        const std::span<Value> from = stored_[size_t(s)].values;
        // Values are moved out of the old store, which is replaced just after.
        std::move(from.begin(), from.end(), merged.append(StatusUnchanged).begin());
    }
    stored_ = std::move(merged);
    origin_.resize(stored_.size());
    std::iota(origin_.begin(), origin_.end(), 0);
    log_.clear();
    rebuildOrdered();
    // The cursor stays on the same record at its new storage index.
    rebuildView(newCurrent, pos_);
    notifyReset();
}

// ---- fields

int ClientDataSet::fieldIndex(const QString& name) const {
    // Case-insensitive; -1 when no field has the name.
    for (size_t i = 0; i < defs_.size(); ++i)
        if (defs_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// findField returns null for an unknown name, fieldByName throws.
Field* ClientDataSet::findField(const QString& name) {
    const int i = fieldIndex(name);
    return i < 0 ? nullptr : fields_[size_t(i)].get();
}

Field& ClientDataSet::fieldByName(const QString& name) {
    Field* f = findField(name);
    if (!f)
        throw Error(QStringLiteral("Field '%1' not found").arg(name));
    return *f;
}

Field& ClientDataSet::field(int index) {
    if (index < 0 || index >= int(fields_.size()))
        throw Error(QStringLiteral("Field index out of range"));
    return *fields_[size_t(index)];
}

// The index is the calling Field's own position, so it is not range-checked here.
const Value& ClientDataSet::currentValue(int index) const {
    if (state_ == State::Edit || state_ == State::Insert)
        return buffer_[size_t(index)];
    if (pos_ < 0)
        return nullValue();
    return stored_[size_t(view_[size_t(pos_)])].values[size_t(index)];
}

// Text longer than a positive size is cut: "ABCDEF" into a field of size 4 stores "ABCD". Each
// call marks the record modified, even with an unchanged value, so postEdit then writes a new
// version.
void ClientDataSet::setCurrentValue(int index, Value v) {
    if (state_ != State::Edit && state_ != State::Insert)
        throw Error(QStringLiteral("Dataset not in edit or insert mode"));
    const FieldDef& d = defs_[size_t(index)];
    if (d.readOnly)
        throw Error(QStringLiteral("Field '%1' cannot be modified").arg(d.name));
    if (QString* s = std::get_if<QString>(&v); s && d.size > 0 && s->size() > d.size)
        s->truncate(d.size);
    buffer_[size_t(index)] = std::move(v);
    modified_ = true;
}

// Null or invalid gives null. Integer: a double variant is rounded, anything else goes through its
// text, so "12" works and "12.5" throws. Float text uses the regional separator. Boolean and
// Binary never fail; dates and times fail when the conversion is invalid.
Value ClientDataSet::convert(int fieldIndex, const QVariant& v) const {
    if (!v.isValid() || v.isNull())
        return Value();
    const FieldDef& d = defs_[size_t(fieldIndex)];
    bool ok = true;
    Value out;
    switch (d.type) {
    case FieldType::String:
        out = v.toString();
        break;
    case FieldType::Integer:
        if (v.typeId() == QMetaType::Double)
            out = qint64(qRound64(v.toDouble()));
        else
            out = qint64(v.toString().trimmed().toLongLong(&ok));
        break;
    case FieldType::Float:
        if (v.typeId() == QMetaType::QString) {
            double x = 0;
            ok = parseDouble(v.toString(), x);
            out = x;
        } else {
            out = v.toDouble(&ok);
        }
        break;
    case FieldType::Boolean:
        out = v.toBool();
        break;
    case FieldType::Date:
        out = v.toDate();
        ok = std::get<QDate>(out).isValid();
        break;
    case FieldType::Time:
        out = v.toTime();
        ok = std::get<QTime>(out).isValid();
        break;
    case FieldType::DateTime:
        out = v.toDateTime();
        ok = std::get<QDateTime>(out).isValid();
        break;
    case FieldType::Binary:
        out = v.toByteArray();
        break;
    }
    if (!ok)
        throw Error(
            QStringLiteral("'%1' is not a valid value for field '%2'").arg(v.toString(), d.name));
    return out;
}

// ---- cursor

void ClientDataSet::requireActive() const {
    if (!active())
        throw Error(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

// currentChanged is sent only when the row actually changes; bof_ and eof_ are left to the caller.
void ClientDataSet::setPos(int pos) {
    const bool moved = pos != pos_;
    pos_ = pos;
    if (moved)
        notifyCurrent();
}

// Each move posts a pending edit or insert first, so a move can throw when a required field is
// null. On an empty view pos_ is -1 and both flags are true.
void ClientDataSet::first() {
    requireActive();
    checkBrowseMode();
    setPos(view_.empty() ? -1 : 0);
    bof_ = true;
    eof_ = view_.empty();
}

// bof_ is set only for an empty view: last() on a one-row view leaves eof_ true and bof_ false.
void ClientDataSet::last() {
    requireActive();
    checkBrowseMode();
    setPos(int(view_.size()) - 1);
    eof_ = true;
    bof_ = view_.empty();
}

// At the last row, or on an empty view, the cursor stays and only eof_ is set.
void ClientDataSet::next() {
    requireActive();
    checkBrowseMode();
    if (pos_ + 1 < int(view_.size())) {
        setPos(pos_ + 1);
        bof_ = eof_ = false;
    } else {
        eof_ = true;
    }
}

// At the first row, or on an empty view, the cursor stays and only bof_ is set.
void ClientDataSet::prior() {
    requireActive();
    checkBrowseMode();
    if (pos_ > 0) {
        setPos(pos_ - 1);
        bof_ = eof_ = false;
    } else {
        bof_ = true;
    }
}

// The 1-based row in the view; 0 while inserting or with no row.
int ClientDataSet::recNo() const {
    if (state_ == State::Insert || pos_ < 0)
        return 0;
    return pos_ + 1;
}

// Numbers outside 1..rows are ignored, leaving cursor and flags unchanged.
void ClientDataSet::setRecNo(int recNo) {
    requireActive();
    checkBrowseMode();
    if (recNo < 1 || recNo > int(view_.size()))
        return;
    setPos(recNo - 1);
    bof_ = eof_ = false;
}

// Reads a view row directly, without moving the cursor and ignoring any edit buffer; out of range
// gives null.
const Value& ClientDataSet::valueAt(int row, int fieldIndex) const {
    if (row < 0 || row >= int(view_.size()) || fieldIndex < 0 || fieldIndex >= int(defs_.size()))
        return nullValue();
    return stored_[size_t(view_[size_t(row)])].values[size_t(fieldIndex)];
}

// ---- order and view

int ClientDataSet::resolveIndexField() const {
    if (indexField_.trimmed().isEmpty())
        return -1;
    if (indexField_.contains(u';'))
        throw Error(QStringLiteral("An index on more than one field is not supported: '%1'")
                        .arg(indexField_));
    const int i = fieldIndex(indexField_.trimmed());
    if (i < 0)
        throw Error(QStringLiteral("Field '%1' not found").arg(indexField_.trimmed()));
    return i;
}

// Index key first, then the position of the record's first version: a modified record keeps
// its place among equal keys.
int ClientDataSet::compareKeys(int a, int b) const {
    if (indexFieldNo_ >= 0) {
        const int c = compareValues(stored_[size_t(a)].values[size_t(indexFieldNo_)],
                                    stored_[size_t(b)].values[size_t(indexFieldNo_)],
                                    defs_[size_t(indexFieldNo_)].fixedLength);
        if (c != 0)
            return c;
    }
    const int oa = origin_[size_t(a)], ob = origin_[size_t(b)];
    return oa < ob ? -1 : (oa > ob ? 1 : 0);
}

// Skips versions marked replaced or deleted; the sort runs only when the list is out of order,
// e.g. after an edit when the new version's origin is older than its storage place.
void ClientDataSet::rebuildOrdered() {
    ordered_.clear();
    for (size_t i = 0; i < stored_.size(); ++i)
        if ((stored_[i].status & (StatusReplaced | StatusDeleted)) == 0)
            ordered_.push_back(int(i));
    auto less = [this](int a, int b) { return compareKeys(a, b) < 0; };
    if (!std::is_sorted(ordered_.begin(), ordered_.end(), less))
        std::sort(ordered_.begin(), ordered_.end(), less);
}

// True for every record when filtering is off, no filter is compiled, or the filter accepts
// everything.
bool ClientDataSet::passes(int storageIndex) const {
    return !filtered_ || !filter_ || filter_->acceptsAll() ||
           filter_->matches(stored_[size_t(storageIndex)].values);
}

// keepStorage names a storage record to keep the cursor on; when it is not in the new view the
// cursor goes to fallbackPos clamped to the view, so fallback 7 on a 3-row view gives row 2. Sends
// no notice.
void ClientDataSet::rebuildView(int keepStorage, int fallbackPos) {
    view_.clear();
    int keepPos = -1;
    if (!filtered_ || !filter_ || filter_->acceptsAll()) {
        view_ = ordered_;
        if (keepStorage >= 0) {
            const auto it = std::find(view_.begin(), view_.end(), keepStorage);
            if (it != view_.end())
                keepPos = int(it - view_.begin());
        }
    } else {
        view_.reserve(ordered_.size());
        for (int s : ordered_) {
            if (filter_->matches(stored_[size_t(s)].values)) {
                if (s == keepStorage)
                    keepPos = int(view_.size());
                view_.push_back(s);
            }
        }
    }
    if (view_.empty())
        pos_ = -1;
    else if (keepPos >= 0)
        pos_ = keepPos;
    else
        pos_ = std::clamp(fallbackPos, 0, int(view_.size()) - 1);
    bof_ = eof_ = view_.empty();
}

// upper_bound places the record after every one that compares equal; the list must already be
// sorted by compareKeys.
int ClientDataSet::orderedInsertPos(const std::vector<int>& list, int storageIndex) const {
    const auto it = std::upper_bound(list.begin(), list.end(), storageIndex,
                                     [this](int a, int b) { return compareKeys(a, b) < 0; });
    return int(it - list.begin());
}

void ClientDataSet::compileFilter() {
    filter_ = detail::Filter::compile(filterText_, defs_);
}

// While open and filtered the new text is compiled before it replaces the old, so a bad expression
// throws and the old filter stays in force; the cursor goes to the first row. Otherwise only the
// text is stored, compiled later by setFiltered or a load.
void ClientDataSet::setFilter(const QString& expression) {
    if (active() && filtered_) {
        checkBrowseMode();
        auto compiled = detail::Filter::compile(expression, defs_);
        filterText_ = expression;
        filter_ = std::move(compiled);
        rebuildView(-1, 0);
        first();
        notifyReset();
        return;
    }
    filterText_ = expression;
    filter_.reset();
}

// Turning the filter on while open compiles the stored text before filtered_ changes, so a bad
// expression throws and leaves the flag as it was.
void ClientDataSet::setFiltered(bool on) {
    if (on == filtered_)
        return;
    if (!active()) {
        filtered_ = on;
        filter_.reset();
        return;
    }
    checkBrowseMode();
    if (on)
        filter_ = detail::Filter::compile(filterText_, defs_);
    else
        filter_.reset();
    filtered_ = on;
    rebuildView(-1, 0);
    first();
    notifyReset();
}

// While closed the name is only stored and checked at the next load. While open a bad name throws
// and restores the previous one; otherwise the cursor stays on the same record at its new row.
void ClientDataSet::setIndexFieldNames(const QString& fieldName) {
    if (!active()) {
        indexField_ = fieldName;
        return;
    }
    checkBrowseMode();
    const QString previous = indexField_;
    indexField_ = fieldName;
    try {
        indexFieldNo_ = resolveIndexField();
    } catch (...) {
        indexField_ = previous;
        throw;
    }
    const int current = pos_ >= 0 ? view_[size_t(pos_)] : -1;
    rebuildOrdered();
    rebuildView(current, 0);
    notifyReset();
    notifyCurrent();
}

// ---- locate

bool ClientDataSet::keyMatches(int s, const std::vector<int>& fields,
                               const std::vector<Value>& keys, LocateOptions options) const {
    const auto& values = stored_[size_t(s)].values;
    const Qt::CaseSensitivity cs =
        options.testFlag(LocateOption::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (size_t k = 0; k < fields.size(); ++k) {
        const Value& v = values[size_t(fields[k])];
        const Value& key = keys[k];
        const bool partial = options.testFlag(LocateOption::PartialKey) && k + 1 == fields.size();
        if (isNull(key) || isNull(v)) {
            if (isNull(key) != isNull(v))
                return false;
            continue;
        }
        if (const QString* text = std::get_if<QString>(&v)) {
            QStringView a = *text;
            QStringView b = std::get<QString>(key);
            if (defs_[size_t(fields[k])].fixedLength) {
                a = withoutPadding(a);
                if (!partial)
                    b = withoutPadding(b);
            }
            if (partial ? !a.startsWith(b, cs) : a.compare(b, cs) != 0)
                return false;
            continue;
        }
        // Keys were converted to their field's type, so == compares like with like and
        // CaseInsensitive has no effect here.
        if (!(v == key))
            return false;
    }
    return true;
}

// Keys are converted to their fields' types first, so a bad value throws before any search. On
// success the cursor moves to the first matching row of the view; on failure it stays where it
// was.
bool ClientDataSet::locate(const QStringList& fieldNames, const QVariantList& values,
                           LocateOptions options) {
    requireActive();
    checkBrowseMode();
    if (fieldNames.isEmpty() || fieldNames.size() != values.size())
        throw Error(QStringLiteral("Locate needs one value per field"));
    std::vector<int> fields;
    std::vector<Value> keys;
    for (int i = 0; i < fieldNames.size(); ++i) {
        const int f = fieldIndex(fieldNames[i]);
        if (f < 0)
            throw Error(QStringLiteral("Field '%1' not found").arg(fieldNames[i]));
        fields.push_back(f);
        keys.push_back(convert(f, values[i]));
    }
    int found = -1;
    // Binary search is used only when the first key field is the index field, its key is not null,
    // the search is case-sensitive and the first key is not itself partial; otherwise rows are
    // scanned in view order.
    const bool byIndex = fields[0] == indexFieldNo_ && !isNull(keys[0]) &&
                         !options.testFlag(LocateOption::CaseInsensitive) &&
                         !(options.testFlag(LocateOption::PartialKey) && fields.size() == 1);
    if (byIndex) {
        // The view is sorted on the first key: start at its first candidate.
        const Value& key = keys[0];
        const bool fixed = defs_[size_t(fields[0])].fixedLength;
        const auto begin =
            std::lower_bound(view_.begin(), view_.end(), key, [&](int s, const Value& k) {
                return compareValues(stored_[size_t(s)].values[size_t(fields[0])], k, fixed) < 0;
            });
        // The view is a subsequence of the sorted list and so stays sorted; only rows whose first
        // key equals the search key are tried, stopping at the first that differs.
        for (auto it = begin; it != view_.end(); ++it) {
            if (compareValues(stored_[size_t(*it)].values[size_t(fields[0])], key, fixed) != 0)
                break;
            if (keyMatches(*it, fields, keys, options)) {
                found = int(it - view_.begin());
                break;
            }
        }
    } else {
        for (size_t i = 0; i < view_.size(); ++i) {
            if (keyMatches(view_[i], fields, keys, options)) {
                found = int(i);
                break;
            }
        }
    }
    if (found < 0)
        return false;
    setPos(found);
    bof_ = eof_ = false;
    return true;
}

bool ClientDataSet::locate(const QString& fieldName, const QVariant& value, LocateOptions options) {
    return locate(QStringList{fieldName}, QVariantList{value}, options);
}

// ---- changes

void ClientDataSet::requireBrowseRecord() const {
    requireActive();
    if (pos_ < 0)
        throw Error(QStringLiteral("Cannot perform this operation on an empty dataset"));
}

// A pending edit is posted between the beforeInsert and afterInsert callbacks; the new buffer is
// all null, and the record gets its place by key only when posted.
void ClientDataSet::append() {
    requireActive();
    if (beforeInsert_)
        beforeInsert_(*this);
    checkBrowseMode();
    buffer_.assign(defs_.size(), Value());
    modified_ = false;
    state_ = State::Insert;
    if (afterInsert_)
        afterInsert_(*this);
}

// The same as append: the posted record's place comes from its key and origin, not from the
// cursor.
void ClientDataSet::insert() {
    append();
}

// Does nothing while already editing or inserting; the buffer is a copy of the cursor's record,
// and an empty view throws.
void ClientDataSet::edit() {
    requireActive();
    if (state_ == State::Edit || state_ == State::Insert)
        return;
    requireBrowseRecord();
    const std::span<const Value> values = stored_[size_t(view_[size_t(pos_)])].values;
    buffer_.assign(values.begin(), values.end());
    modified_ = false;
    state_ = State::Edit;
}

// Drops the buffer with nothing logged; the cursor stays put.
void ClientDataSet::cancel() {
    if (state_ != State::Edit && state_ != State::Insert)
        return;
    buffer_.clear();
    modified_ = false;
    state_ = State::Browse;
}

void ClientDataSet::checkBrowseMode() {
    if (state_ == State::Edit || state_ == State::Insert)
        post();
}

// Required fields are checked before anything changes, so a null required field throws and leaves
// the dataset in Edit or Insert with its buffer.
void ClientDataSet::post() {
    if (state_ != State::Edit && state_ != State::Insert)
        return;
    for (size_t i = 0; i < defs_.size(); ++i)
        if (defs_[i].required && isNull(buffer_[i]))
            throw Error(QStringLiteral("Field '%1' must have a value").arg(defs_[i].name));
    if (state_ == State::Insert)
        postInsert();
    else
        postEdit();
}

// The record goes to storage s with its own origin and is logged as insert s+1, e.g. with 4
// versions stored it becomes storage 4 logged as {5, 0, Insert}.
void ClientDataSet::postInsert() {
    const int s = int(stored_.size());
    stored_.push_back(StoredRecord{StatusInserted, std::move(buffer_)});
    origin_.push_back(s);
    log_.push_back(ChangeLogEntry{s + 1, 0, LogInsert});
    buffer_.clear();
    modified_ = false;
    state_ = State::Browse;

    ordered_.insert(ordered_.begin() + orderedInsertPos(ordered_, s), s);
    // The record joins view_ and takes the cursor only if it passes the filter; otherwise the
    // cursor stays on a row of the view.
    if (passes(s)) {
        const int at = orderedInsertPos(view_, s);
        view_.insert(view_.begin() + at, s);
        pos_ = at;
    } else if (!view_.empty()) {
        pos_ = std::clamp(pos_, 0, int(view_.size()) - 1);
    }
    bof_ = eof_ = false;
    if (view_.empty())
        bof_ = eof_ = true;
    notifyReset();
    notifyCurrent();
}

// An unmodified buffer is dropped. Otherwise the new version keeps the Inserted flag of a record
// inserted since the last merge, the old version is marked replaced, and the new one inherits the
// old's origin so it keeps its place among equal keys.
void ClientDataSet::postEdit() {
    const int old = view_[size_t(pos_)];
    if (!modified_) {
        // Nothing was set: no new version, nothing logged.
        buffer_.clear();
        state_ = State::Browse;
        return;
    }
    const int s = int(stored_.size());
    const std::uint8_t oldStatus = stored_[size_t(old)].status;
    stored_.push_back(StoredRecord{std::uint8_t(StatusModified | (oldStatus & StatusInserted)),
                                   std::move(buffer_)});
    stored_[size_t(old)].status |= StatusReplaced;
    origin_.push_back(origin_[size_t(old)]);
    // E.g. editing storage 2 with 6 versions stored adds version 6 and logs {7, 3, Modify}.
    log_.push_back(ChangeLogEntry{s + 1, old + 1, LogModify});
    buffer_.clear();
    modified_ = false;
    state_ = State::Browse;

    const bool sameKey =
        indexFieldNo_ < 0 || compareValues(stored_[size_t(old)].values[size_t(indexFieldNo_)],
                                           stored_[size_t(s)].values[size_t(indexFieldNo_)],
                                           defs_[size_t(indexFieldNo_)].fixedLength) == 0;
    // Unfiltered, the view is the ordered list: the cursor's position finds the record at once.
    const auto it = size_t(pos_) < ordered_.size() && ordered_[size_t(pos_)] == old
                        ? ordered_.begin() + pos_
                        : std::find(ordered_.begin(), ordered_.end(), old);
    // With an unchanged key the new version takes the old one's slot; otherwise it is removed and
    // reinserted by key.
    if (sameKey && it != ordered_.end()) {
        *it = s;
    } else {
        if (it != ordered_.end())
            ordered_.erase(it);
        ordered_.insert(ordered_.begin() + orderedInsertPos(ordered_, s), s);
    }
    // Only a same-key edit that still passes the filter is a one-row update; any other case
    // rebuilds the view.
    if (sameKey && passes(s)) {
        view_[size_t(pos_)] = s;
        notifyRow(pos_);
    } else {
        // The record moved or left the filter: the cursor stays on it, or at its old place.
        const int oldPos = pos_;
        rebuildView(s, oldPos);
        bof_ = eof_ = view_.empty();
        notifyReset();
        notifyCurrent();
    }
}

// While inserting, deleting just cancels the new record. Otherwise a pending edit is discarded,
// not posted, and the version is marked deleted and logged but stays in storage until
// mergeChangeLog.
void ClientDataSet::deleteRecord() {
    requireActive();
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    requireBrowseRecord();
    if (beforeDelete_)
        beforeDelete_(*this);
    cancel();
    const int s = view_[size_t(pos_)];
    stored_[size_t(s)].status |= StatusDeleted;
    log_.push_back(ChangeLogEntry{s + 1, 0, LogDelete});
    const auto it = std::find(ordered_.begin(), ordered_.end(), s);
    if (it != ordered_.end())
        ordered_.erase(it);
    view_.erase(view_.begin() + pos_);
    if (view_.empty()) {
        pos_ = -1;
        bof_ = eof_ = true;
    } else {
        // The cursor stays on the same row number, or moves to the new last row.
        pos_ = std::min(pos_, int(view_.size()) - 1);
        bof_ = eof_ = false;
    }
    notifyReset();
    notifyCurrent();
}

// ---- bound views

void ClientDataSet::disableControls() {
    // Calls nest: notices resume only at the matching enableControls, and an extra enableControls
    // does nothing.
    ++disabled_;
}

void ClientDataSet::enableControls() {
    if (disabled_ == 0)
        return;
    // Whatever was held back is sent as one viewReset plus currentChanged.
    if (--disabled_ == 0 && pendingReset_) {
        pendingReset_ = false;
        emit viewReset();
        emit currentChanged(pos_);
    }
}

// With controls disabled each kind of notice becomes one pending reset.
void ClientDataSet::notifyReset() {
    if (disabled_ > 0) {
        pendingReset_ = true;
        return;
    }
    emit viewReset();
}

void ClientDataSet::notifyRow(int row) {
    if (disabled_ > 0) {
        pendingReset_ = true;
        return;
    }
    emit rowChanged(row);
}

void ClientDataSet::notifyCurrent() {
    if (disabled_ > 0) {
        pendingReset_ = true;
        return;
    }
    emit currentChanged(pos_);
}

} // namespace platform
