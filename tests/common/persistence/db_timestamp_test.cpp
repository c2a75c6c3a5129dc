/*
 * Stores three documents whose timestamps lie microseconds apart and reads them back through a
 * query sorted by the indexed property. The ids give the expected order and the stored texts the
 * normal form: UTC with six fractional digits, whatever precision or offset was written.
 */
#include "common/persistence/db.h"
#include "support/temp_db.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;
using Json = nlohmann::ordered_json;

namespace {

// A top-level type with an indexed timestamp, written as documents.
DbSchemaList eventSchemas()
{
    return { std::make_shared<const DbObjectSchema>(QStringLiteral("EventSchema"), DbObjectKind::topLevel,
        std::vector<DbProperty> {
            db::primaryKey(QStringLiteral("id")), db::indexed(db::timestamp(QStringLiteral("at"))) }) };
}

} // namespace

TEST(DbTimestamp, KeepsMicrosecondsAndSortsInTimeOrder)
{
    TempDb temp;
    auto database = Db::open(temp.config(eventSchemas()));
    const QString type = QStringLiteral("EventSchema");
    database->write([&] {
        // Within one millisecond, and a local time with an offset that lies between them.
        database->addDoc(type, Json { { "id", "later" }, { "at", "2024-03-05T07:08:09.010011Z" } });
        database->addDoc(type, Json { { "id", "first" }, { "at", "2024-03-05T07:08:09.010Z" } });
        // 08:08:09.010005+01:00 is 07:08:09.010005Z, between .010000 and .010011. Sorted as plain
        // text it would come last because of its hour 08, so this row tells time order from text
        // order.
        database->addDoc(type, Json { { "id", "between" }, { "at", "2024-03-05T08:08:09.010005+01:00" } });
    });
    QStringList order;
    QStringList stored;
    for (const Json& doc : database->queryDocs(type, DbQuery::all().sortedBy(QStringLiteral("at")))) {
        order << QString::fromStdString(doc.at("id").get<std::string>());
        stored << QString::fromStdString(doc.at("at").get<std::string>());
    }
    EXPECT_EQ(
        order, (QStringList { QStringLiteral("first"), QStringLiteral("between"), QStringLiteral("later") }));
    EXPECT_EQ(stored,
        (QStringList { QStringLiteral("2024-03-05T07:08:09.010000Z"),
            QStringLiteral("2024-03-05T07:08:09.010005Z"), QStringLiteral("2024-03-05T07:08:09.010011Z") }));
    // The last stored text ends in .010011; microsecond() gives the 11 beyond the millisecond, not
    // 10011.
    EXPECT_EQ(dbMicroTimestampFromText(stored.last()).microsecond(), 11);
}
