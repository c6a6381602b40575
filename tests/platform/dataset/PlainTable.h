#pragma once
// A one-column table for the dataset tests: string field K (10 characters), one unchanged record
// per value, in the given order.
#include "platform/dataset/ClientDataSet.h"

#include <QStringList>

#include <utility>
#include <vector>

inline void loadPlain(platform::ClientDataSet& t, const QStringList& values) {
    std::vector<platform::StoredRecord> rows;
    for (const QString& v : values)
        rows.push_back(platform::StoredRecord{platform::StatusUnchanged, {platform::Value(v)}});
    t.loadData({platform::FieldDef(QStringLiteral("K"), platform::FieldType::String, 10)},
               std::move(rows), {});
}
