#pragma once

#include "common/models/i_mapper.h"
#include "common/persistence/db.h"
#include "common/persistence/db_doc.h"

#include <QStringList>

namespace sonorell::tests {

// A small object model with every kind of property the layer stores: key, indexed scalar, list,
// embedded object, embedded list, link.
struct PersonSchema {
    QString id;
    QString name;

    static DbSchemaRef schema()
    {
        // The local static is built on the first call; later calls return the same shared schema
        // object.
        static const DbSchemaRef s = std::make_shared<const DbObjectSchema>(
            QStringLiteral("PersonSchema"), DbObjectKind::topLevel,
            std::vector<DbProperty>{db::primaryKey(QStringLiteral("id")), db::text(QStringLiteral("name"))});
        return s;
    }
    nlohmann::ordered_json toDoc() const { return {{"id", dbdoc::of(id)}, {"name", dbdoc::of(name)}}; }
    static PersonSchema fromDoc(const nlohmann::ordered_json& doc)
    {
        // The values are assigned by position, so their order must follow the order of the fields.
        return {dbdoc::text(doc, "id"), dbdoc::text(doc, "name")};
    }
};

struct NoteMetaSchema {
    static DbSchemaRef schema()
    {
        static const DbSchemaRef s = std::make_shared<const DbObjectSchema>(
            QStringLiteral("NoteMetaSchema"), DbObjectKind::embedded,
            std::vector<DbProperty>{db::text(QStringLiteral("color")),
                                    db::withDefault(db::integer(QStringLiteral("weight")), 7)});
        return s;
    }
};

struct NoteSchema {
    QString id;
    QString title;
    QString situation;
    QStringList tags;
    // Not a property of the note itself: the value is stored as color inside meta, and without it
    // meta is null.
    std::optional<QString> color;
    std::optional<PersonSchema> owner;

    static DbSchemaRef schema()
    {
        static const DbSchemaRef s = std::make_shared<const DbObjectSchema>(
            QStringLiteral("NoteSchema"), DbObjectKind::topLevel,
            std::vector<DbProperty>{db::primaryKey(QStringLiteral("id")), db::indexed(db::text(QStringLiteral("title"))),
                                    db::indexed(db::text(QStringLiteral("situation"))),
                                    db::list(QStringLiteral("tags"), DbValueType::text),
                                    db::object(QStringLiteral("meta"), QStringLiteral("NoteMetaSchema")),
                                    db::object(QStringLiteral("owner"), QStringLiteral("PersonSchema"))});
        return s;
    }
    nlohmann::ordered_json toDoc() const
    {
        nlohmann::ordered_json doc = {{"id", dbdoc::of(id)},
                                      {"title", dbdoc::of(title)},
                                      {"situation", dbdoc::of(situation)},
                                      {"tags", dbdoc::of(tags)}};
        doc["meta"] = color ? nlohmann::ordered_json{{"color", dbdoc::of(*color)}} : nlohmann::ordered_json(nullptr);
        doc["owner"] = owner ? owner->toDoc() : nlohmann::ordered_json(nullptr);
        return doc;
    }
    static NoteSchema fromDoc(const nlohmann::ordered_json& doc)
    {
        NoteSchema note{dbdoc::text(doc, "id"), dbdoc::text(doc, "title"), dbdoc::text(doc, "situation"),
                        dbdoc::textList(doc, "tags"), std::nullopt, std::nullopt};
        // On a const document operator[] requires the key to exist. Null is normal input here, but
        // a document lacking meta or owner breaks that precondition.
        if (!doc["meta"].is_null()) {
            note.color = dbdoc::text(doc["meta"], "color");
        }
        if (!doc["owner"].is_null()) {
            note.owner = PersonSchema::fromDoc(doc["owner"]);
        }
        return note;
    }
};

inline DbSchemaList noteSchemaConfig() { return {NoteSchema::schema(), NoteMetaSchema::schema(), PersonSchema::schema()}; }

inline NoteSchema note(const QString& id, const QString& title, const QString& situation = QStringLiteral("relaxed"))
{
    return NoteSchema{id, title, situation, {QStringLiteral("a=1"), QStringLiteral("b=2")}, std::nullopt, std::nullopt};
}

} // namespace sonorell::tests
