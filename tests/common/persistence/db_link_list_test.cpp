/*
 * Exercises properties that hold a list of links to objects stored by themselves. Most tests start
 * from two boards that share one card, written by `writeSharedCards` and then opened again in the
 * same or a newer layout. They follow the links through deletion of their targets, through a
 * migration that rebuilds the lists, and through a change that turns linked cards into embedded
 * ones. Documents are plain JSON, in which a list element is either a whole object to be stored or
 * a reference to one that exists.
 */
#include "common/persistence/db.h"
#include "support/temp_db.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;
using Json = nlohmann::ordered_json;

namespace {

// Boards list their cards, which are stored by themselves and have no key, and their pins, which
// have one.
DbSchemaList boardLayout()
{
    // Cards have no primary key, so an existing one is linked by the number `addDoc` returned for
    // it, whereas a pin is linked by its code.
    return { std::make_shared<const DbObjectSchema>(QStringLiteral("BoardSchema"), DbObjectKind::topLevel,
                 std::vector<DbProperty> { db::primaryKey(QStringLiteral("id")),
                     db::linkList(QStringLiteral("cards"), QStringLiteral("CardSchema")),
                     db::linkList(QStringLiteral("pins"), QStringLiteral("PinSchema")) }),
        std::make_shared<const DbObjectSchema>(QStringLiteral("CardSchema"), DbObjectKind::topLevel,
            std::vector<DbProperty> {
                db::text(QStringLiteral("name")), db::integer(QStringLiteral("position")) }),
        std::make_shared<const DbObjectSchema>(QStringLiteral("PinSchema"), DbObjectKind::topLevel,
            std::vector<DbProperty> { db::primaryKey(QStringLiteral("code")) }) };
}

// The next layout embeds the cards in their board and gives each an id.
DbSchemaList embeddedLayout()
{
    // The true makes the card's id optional: cards taken over from the old layout have none and
    // end up with null.
    return { std::make_shared<const DbObjectSchema>(QStringLiteral("BoardSchema"), DbObjectKind::topLevel,
                 std::vector<DbProperty> { db::primaryKey(QStringLiteral("id")),
                     db::objectList(QStringLiteral("cards"), QStringLiteral("CardSchema")) }),
        std::make_shared<const DbObjectSchema>(QStringLiteral("CardSchema"), DbObjectKind::embedded,
            std::vector<DbProperty> { db::text(QStringLiteral("id"), true), db::text(QStringLiteral("name")),
                db::integer(QStringLiteral("position")) }) };
}

Json card(const char* name, int position)
{
    return { { "name", name }, { "position", position } };
}

// Reduces a list to its names in order, for comparison; `at` throws if an element has no name.
std::vector<std::string> names(const Json& list)
{
    std::vector<std::string> result;
    for (const Json& element : list) {
        result.push_back(element.at("name").get<std::string>());
    }
    return result;
}

const QString kBoard = QStringLiteral("BoardSchema");
const QString kCard = QStringLiteral("CardSchema");
const QString kPin = QStringLiteral("PinSchema");

// Two boards that share their second card, as files of the old layout could hold them.
void writeSharedCards(const TempDb& temp)
{
    // The database closes when the function returns, so that a test can open the file again with a
    // configuration of its own.
    auto db = Db::open(temp.config(boardLayout(), 1));
    db->write([&] {
        // The number returned here identifies the stored card, and both boards below use it to
        // link the same one.
        const std::int64_t shared = db->addDoc(kCard, card("shared", 2));
        db->addDoc(kBoard,
            { { "id", "a" }, { "cards", { card("a1", 1), shared } },
                { "pins", { { { "code", "P1" } }, { { "code", "P2" } } } } });
        // "P2" links the pin that board "a" has just created, so board "a" must be added first.
        db->addDoc(kBoard, { { "id", "b" }, { "cards", { shared, card("b2", 3) } }, { "pins", { "P2" } } });
    });
}

} // namespace

TEST(DbLinkList, ListsKeepTheirOrderAndDropDeletedTargets)
{
    TempDb temp;
    writeSharedCards(temp);
    auto db = Db::open(temp.config(boardLayout(), 1));
    auto a = db->findDoc(kBoard, QStringLiteral("a"));
    auto b = db->findDoc(kBoard, QStringLiteral("b"));
    // Both boards must have been found before the optionals are dereferenced below.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(names((*a)["cards"]), (std::vector<std::string> { "a1", "shared" }));
    EXPECT_EQ(names((*b)["cards"]), (std::vector<std::string> { "shared", "b2" }));
    EXPECT_EQ((*a)["pins"], Json::parse(R"([{"code":"P1"},{"code":"P2"}])"));
    // Three and not four: the lists have four elements, but the shared card is stored once.
    EXPECT_EQ(db->countDocs(kCard, DbQuery::all()), 3u);

    db->write([&] {
        // Deleting before adding, within one write, gives the new card the chance to take over the
        // row of a deleted one that a board still linked.
        db->deleteDocsWhere(kCard, DbQuery::all());
        db->addDoc(kCard, card("late", 9));
        db->deleteDocByKey(kPin, QStringLiteral("P1"));
    });
    a = db->findDoc(kBoard, QStringLiteral("a"));
    b = db->findDoc(kBoard, QStringLiteral("b"));
    // A new card may take a freed row; the lists must not pick it up.
    EXPECT_TRUE((*a)["cards"].empty());
    EXPECT_TRUE((*b)["cards"].empty());
    // Losing "P1" takes just that element out; "P2" keeps its place in the list.
    EXPECT_EQ((*a)["pins"], Json::parse(R"([{"code":"P2"}])"));
}

TEST(DbLinkList, LinksToMissingObjectsAreRefused)
{
    TempDb temp;
    auto db = Db::open(temp.config(boardLayout(), 1));
    // The exceptions are caught inside the callback, so the write itself ends normally. The count
    // afterwards thus shows that a refused document leaves no board behind, not merely that the
    // write was rolled back.
    db->write([&] {
        EXPECT_THROW(db->addDoc(kBoard, { { "id", "a" }, { "cards", { 42 } } }), DbException);
        EXPECT_THROW(db->addDoc(kBoard, { { "id", "a" }, { "pins", { "nowhere" } } }), DbException);
        // A text cannot refer to a card, as cards have no key, so this is a schema error and not a
        // missing target.
        EXPECT_THROW(db->addDoc(kBoard, { { "id", "a" }, { "cards", { "text" } } }), DbSchemaException);
    });
    EXPECT_EQ(db->countDocs(kBoard, DbQuery::all()), 0u);
}

TEST(DbLinkList, AMigrationReadsAndRebuildsALinkedList)
{
    TempDb temp;
    writeSharedCards(temp);
    DbConfiguration next = temp.config(boardLayout(), 2);
    std::vector<std::vector<std::string>> seenOld;
    // Works in two passes. The first copies each board's cards and empties its list; then the old
    // cards are deleted, and the second pass adds the copies and links them. Doing it board by
    // board would delete the shared card while the other board still needed it.
    next.migration = [&](DbMigration& migration, int) {
        for (const Json& board : migration.oldObjects(kBoard)) {
            std::vector<std::string> cards;
            for (const Json* linked : migration.linkedOldList(kBoard, board, QStringLiteral("cards"))) {
                cards.push_back(linked->at("name").get<std::string>());
            }
            seenOld.push_back(cards);
        }
        // Each board gets its own copies of its cards, in order.
        std::vector<std::pair<Json*, std::vector<Json>>> copies;
        for (Json* board : migration.newObjects(kBoard)) {
            std::vector<Json> own;
            for (Json* linked : migration.linkedNewList(kBoard, *board, QStringLiteral("cards"))) {
                // Copies the value, since the object behind the pointer is deleted before the copy
                // is used.
                own.push_back(*linked);
            }
            // Empties the list so that it holds just the new links once they are appended.
            migration.clearLinks(kBoard, *board, QStringLiteral("cards"));
            copies.emplace_back(board, std::move(own));
        }
        // Removes cards only, so the board pointers kept in `copies` can still be used below.
        migration.deleteAllNew(kCard);
        for (auto& [board, own] : copies) {
            for (Json& copy : own) {
                // The prefix tells the copies apart: the shared card becomes "a:shared" in one
                // board and "b:shared" in the other.
                copy["name"] = (*board)["id"].get<std::string>() + ":" + copy["name"].get<std::string>();
                // `addNew` yields the object that `appendLink` then links, and the order of the
                // calls is the order of the list.
                migration.appendLink(kBoard, *board, QStringLiteral("cards"), migration.addNew(kCard, copy));
            }
        }
    };
    auto db = Db::open(next);
    EXPECT_EQ(seenOld, (std::vector<std::vector<std::string>> { { "a1", "shared" }, { "shared", "b2" } }));
    EXPECT_EQ(names((*db->findDoc(kBoard, QStringLiteral("a")))["cards"]),
        (std::vector<std::string> { "a:a1", "a:shared" }));
    EXPECT_EQ(names((*db->findDoc(kBoard, QStringLiteral("b")))["cards"]),
        (std::vector<std::string> { "b:shared", "b:b2" }));
    // Two boards with two cards of their own each; the shared card now exists twice.
    EXPECT_EQ(db->countDocs(kCard, DbQuery::all()), 4u);
}

TEST(DbLinkList, LinkedObjectsBecomeEmbeddedWhenTheirTypeIsEmbeddedNow)
{
    TempDb temp;
    writeSharedCards(temp);
    // No callback is set: the change from linked to embedded is carried out by opening the file.
    // Each board receives its own copy, so the shared card appears in both.
    auto db = Db::open(temp.config(embeddedLayout(), 2));
    const auto a = db->findDoc(kBoard, QStringLiteral("a"));
    const auto b = db->findDoc(kBoard, QStringLiteral("b"));
    EXPECT_EQ((*a)["cards"],
        Json::parse(R"([{"id":null,"name":"a1","position":1},{"id":null,"name":"shared","position":2}])"));
    EXPECT_EQ(names((*b)["cards"]), (std::vector<std::string> { "shared", "b2" }));
}
