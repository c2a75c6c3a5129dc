#include "common/models/user/user_schema.h"

#include "common/persistence/db_doc.h"
#include "common/persistence/db_schema.h"

namespace sonorell {

UserSchema::UserSchema(QString id, QString email, QString userName, bool isAnonymous, QDateTime timestamp)
    : m_id(std::move(id)), m_email(std::move(email)), m_userName(std::move(userName)), m_isAnonymous(isAnonymous),
      m_timestamp(std::move(timestamp))
{
}

DbSchemaRef UserSchema::schema()
{
    // The current user is the newest by timestamp, so timestamp is a sortable column.
    static const DbSchemaRef declaration = std::make_shared<const DbObjectSchema>(
        QStringLiteral("UserSchema"), DbObjectKind::topLevel,
        std::vector<DbProperty>{db::primaryKey(QStringLiteral("id")), db::text(QStringLiteral("email")),
                                db::text(QStringLiteral("userName")), db::boolean(QStringLiteral("isAnonymous")),
                                db::indexed(db::timestamp(QStringLiteral("timestamp")))});
    return declaration;
}

nlohmann::ordered_json UserSchema::toDoc() const
{
    return {{"id", dbdoc::of(m_id)},
            {"email", dbdoc::of(m_email)},
            {"userName", dbdoc::of(m_userName)},
            {"isAnonymous", m_isAnonymous},
            {"timestamp", dbdoc::of(m_timestamp)}};
}

UserSchema UserSchema::fromDoc(const nlohmann::ordered_json& doc)
{
    return UserSchema(dbdoc::text(doc, "id"), dbdoc::text(doc, "email"), dbdoc::text(doc, "userName"),
                      dbdoc::boolean(doc, "isAnonymous"), dbdoc::timestamp(doc, "timestamp"));
}

OrderedTextMap UserSchema::toMap() const
{
    // The browser's view leaves out isAnonymous.
    return {{QStringLiteral("id"), m_id},
            {QStringLiteral("email"), m_email},
            {QStringLiteral("userName"), m_userName},
            {QStringLiteral("timestamp"), m_timestamp}};
}

OrderedTextMap UserSchema::toMap2() const { return {{QStringLiteral("id"), m_id}}; }

// One declaration is enough, since the record has only scalar properties and refers to no other
// type.
DbSchemaList userSchemaConfig() { return {UserSchema::schema()}; }

} // namespace sonorell
