#pragma once

#include "common/exception_handling/base_exception.h"
#include "common/json/json_fields.h"
#include "common/persistence/db.h"
#include "common/utils/text_forms.h"
#include "support/temp_db.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace sonorell::tests {

// Shared fixtures of the asset kinds' tests: documents, one-key changes to them and the trip
// through a real database file.

inline Json parsed(const char* text)
{
    return parseJson(QByteArray(text));
}

// A layer object that reads fine; slot given or left to the converter.
inline Json layerJson(std::optional<int> slot = std::nullopt)
{
    Json layer = parsed(R"({"formula": {"type": "type7", "constantNames": ["d"], "constantValues": [0.5]}})");
    if (slot) {
        layer["layer"] = *slot;
    }
    return layer;
}

// A document of the kind whose body key is bodyKey (the kind's asset type text too): a meta block
// with the production code "PC-1" and the given body.
inline Json assetDocument(const char* bodyKey, Json body)
{
    Json document = Json::object();
    document["meta"] = parsed(R"({"documentType": "asset", "productionCode": "PC-1"})");
    document["meta"]["assetType"] = bodyKey;
    document[bodyKey] = std::move(body);
    return document;
}

// One change to a valid document: the key of the member (the document itself when member is
// null) set to value, or removed when value is none.
struct DocumentChange {
    const char* name;
    const char* member;
    const char* key;
    std::optional<Json> value;
    // What the read raises: the error's type and a part of its text.
    const char* errorType;
    std::string textPart;
};

inline Json withChange(Json document, const DocumentChange& change)
{
    Json& target = change.member ? document[change.member] : document;
    if (change.value) {
        target[change.key] = *change.value;
    } else {
        target.erase(change.key);
    }
    return document;
}

// The failures every kind's envelope has: "meta" and the body missing or no object, and a meta
// block that cannot be read. The body must be one that would read fine.
inline std::vector<DocumentChange> envelopeFailures(const char* bodyKey)
{
    return {
        { "meta missing", nullptr, "meta", std::nullopt, "NoFieldInBlockException", "No field \"meta\"" },
        { "meta no object", nullptr, "meta", Json::array(), "UnexceptedFieldTypeException",
            "Field \"meta\"" },
        { "meta unreadable", "meta", "assetType", std::nullopt, "SRWrappedException", "assetType" },
        { "body missing", nullptr, bodyKey, std::nullopt, "NoFieldInBlockException",
            "No field \"" + std::string(bodyKey) + "\" found inside block \"srasset\"" },
        { "body null", nullptr, bodyKey, Json(), "UnexceptedFieldTypeException", "Found: [Null]" },
    };
}

// Reads each changed document and checks the error it raises.
inline void expectReadFailures(const std::function<void(const Json&)>& read, const Json& valid,
    const std::vector<DocumentChange>& changes)
{
    for (const DocumentChange& change : changes) {
        try {
            read(withChange(valid, change));
            ADD_FAILURE() << change.name << ": read without error";
        } catch (...) {
            const std::exception_ptr error = std::current_exception();
            EXPECT_EQ(errorTypeName(error), QString::fromUtf8(change.errorType)) << change.name;
            EXPECT_TRUE(errorText(error).contains(QString::fromStdString(change.textPart)))
                << change.name << ": " << errorText(error).toStdString();
        }
    }
}

// The keys of a browser map, in order.
inline QStringList mapKeys(const OrderedTextMap& map)
{
    QStringList keys;
    for (const auto& entry : map) {
        keys << entry.first;
    }
    return keys;
}

// The model stored through its mapper in a new encrypted file, the file closed and opened again,
// and the stored object read back through the mapper.
template <typename Schema, typename Mapper, typename Model>
Model storedAndReadBack(const DbSchemaList& schemas, const Model& model)
{
    TempDb temp;
    const Mapper mapper;
    {
        const auto db = Db::open(temp.config(schemas));
        db->write([&] { db->add(mapper.mapToB(model)); });
    }
    const auto db = Db::open(temp.config(schemas));
    const std::vector<Schema> stored = db->all<Schema>();
    EXPECT_EQ(stored.size(), 1u);
    // The data providers look variants up by production code with a bound query.
    EXPECT_EQ(db->count<Schema>(DbQuery::equals(QStringLiteral("orrinAssetVariantProductionCode"),
                  model.orrinAssetVariantProductionCode().value_or(QString()))),
        1u);
    return mapper.mapToA(stored.front());
}

} // namespace sonorell::tests
