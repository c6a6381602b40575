/*
 * Formats field values as text or QVariant, and keeps a table's stored record versions in
 * RecordStore. append() records a version's status and constructs its null values in the slot that
 * row() computes from the position alone; push_back() moves a caller's values into such a slot;
 * clear() destroys exactly the values built and frees every block. Each block holds twice the
 * versions of the one before, so no version moves when another is added.
 */
#include "platform/dataset/Records.h"

#include "platform/Errors.h"
#include "platform/text/Regional.h"

#include <cstdlib>
#include <memory>
#include <new>

#include <sys/mman.h>

namespace platform {

namespace {

QString formatDouble(double d) {
    // Fifteen significant digits in 'g' form, so 0.1 gives "0.1", or "0,1" where the regional
    // separator is a comma.
    QString s = QString::number(d, 'g', 15);
    const QChar sep = Regional::decimalSeparator();
    if (sep != u'.')
        s.replace(u'.', sep);
    return s;
}

} // namespace

QString valueText(const Value& v) {
    return std::visit(
        [](const auto& x) -> QString {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return QString();
            else if constexpr (std::is_same_v<T, QString>)
                return x;
            else if constexpr (std::is_same_v<T, qint64>)
                return QString::number(x);
            else if constexpr (std::is_same_v<T, double>)
                return formatDouble(x);
            else if constexpr (std::is_same_v<T, bool>)
                return x ? QStringLiteral("True") : QStringLiteral("False");
            else if constexpr (std::is_same_v<T, QDate>)
                return Regional::formatShortDate(x);
            else if constexpr (std::is_same_v<T, QTime>)
                return x.toString(QStringLiteral("hh:mm:ss"));
            else if constexpr (std::is_same_v<T, QDateTime>)
                return Regional::formatShortDate(x.date()) + u' ' +
                       x.time().toString(QStringLiteral("hh:mm:ss"));
            else
                return QString::fromLatin1(x);
        },
        v);
}

QVariant valueToVariant(const Value& v) {
    return std::visit(
        [](const auto& x) -> QVariant {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return QVariant();
            else if constexpr (std::is_same_v<T, qint64>)
                return QVariant(qlonglong(x));
            else
                return QVariant::fromValue(x);
        },
        v);
}

namespace {

// Memory for a block of versions. A large block is asked for in huge pages where the system
// gives them: a table of 100,000 rows otherwise costs several thousand page faults, a good
// part of its load time. Released with std::free.
Value* allocateBlock(size_t bytes) {
    constexpr size_t huge = size_t(2) << 20;
    // With huge = 2 MiB, blocks under 4 MiB come from plain malloc; larger ones are rounded up to
    // whole 2 MiB pages, so 5 MiB becomes 6 MiB.
    if (bytes < 2 * huge) {
        if (void* p = std::malloc(bytes))
            return static_cast<Value*>(p);
        throw std::bad_alloc();
    }
    bytes = (bytes + huge - 1) / huge * huge;
    void* p = std::aligned_alloc(huge, bytes);
    if (!p)
        throw std::bad_alloc();
    ::madvise(p, bytes, MADV_HUGEPAGE); // a hint: without it the block still works
    return static_cast<Value*>(p);
}

} // namespace

void RecordStore::reserve(size_t versions) {
    if (blocks_.empty() && versions > 0)
        baseShift_ = std::max(4u, unsigned(std::bit_width(versions - 1)));
}

std::span<Value> RecordStore::append(std::uint8_t status) {
    const size_t n = status_.size();
    // After k blocks the store holds (2^k - 1) << baseShift_ versions, e.g. 16, 48, 112 for
    // baseShift_ 4.
    const size_t capacity = ((size_t(1) << blocks_.size()) - 1) << baseShift_;
    if (n == capacity) {
        const size_t versions = size_t(1) << (blocks_.size() + baseShift_);
        // Reserving first means push_back cannot throw after the block is allocated, so the block
        // cannot leak.
        blocks_.reserve(blocks_.size() + 1);
        blocks_.push_back(width_ ? allocateBlock(versions * width_ * sizeof(Value)) : nullptr);
    }
    // The status goes in before the values are built, so size() already counts this version when
    // row(n) is called.
    status_.push_back(status);
    Value* r = row(n);
    std::uninitialized_value_construct_n(r, width_);
    return {r, width_};
}

void RecordStore::push_back(StoredRecord&& record) {
    if (record.values.size() != width_)
        throw Error(QStringLiteral("Record %1 has %2 values for %3 fields")
                        .arg(size() + 1)
                        .arg(record.values.size())
                        .arg(width_));
    const std::span<Value> values = append(record.status);
    std::move(record.values.begin(), record.values.begin() + qsizetype(width_), values.begin());
}

void RecordStore::clear() {
    size_t left = status_.size() * width_;
    for (size_t b = 0; b < blocks_.size(); ++b) {
        // The last block may be only partly filled; only the values append() constructed are
        // destroyed.
        const size_t values = std::min(left, (size_t(1) << (b + baseShift_)) * width_);
        std::destroy_n(blocks_[b], values);
        left -= values;
        std::free(blocks_[b]);
    }
    blocks_.clear();
    status_.clear();
    // The shift goes back to its default, so a later reserve() can choose the first block's size
    // again.
    baseShift_ = 4;
}

RecordStore::operator std::vector<StoredRecord>() const {
    std::vector<StoredRecord> records;
    records.reserve(size());
    for (const StoredRecordView r : *this)
        records.push_back(r);
    return records;
}

} // namespace platform
