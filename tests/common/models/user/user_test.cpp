/*
 * Checks how a user goes to and from its database record, how the current user is found, and how
 * credentials are kept apart from the record. The fixture opens a database in a temporary location
 * and writes through a mapper whose clock is the `now` member, so a test sets the time before it
 * stores. The current user is the record with the latest timestamp. Passwords and tokens go
 * through the credential store into an in-memory secure store, and `completed` puts them back on a
 * user read from the database. The remaining tests need no database and check the flags and
 * copying of the user itself.
 */
#include "support/memory_secure_store.h"
#include "common/models/user/user.h"
#include "common/models/user/user_credential_store.h"
#include "common/models/user/user_mapper.h"
#include "common/models/user/user_schema.h"
#include "common/persistence/db.h"
#include "support/temp_db.h"

#include <QMap>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// waitFor needs a default-constructible result.
User completed(UserCredentialStore& credentials, const User& u)
{
    // The coroutine uses its captures through the closure, so the lambda is held in a local
    // variable that outlives the wait. The optional only serves waitFor; the task always returns a
    // value, so dereferencing the result holds.
    auto task = [&]() -> QCoro::Task<std::optional<User>> { co_return co_await credentials.complete(u); };
    return *QCoro::waitFor(task());
}

// Gives 10:minute UTC on one fixed day, so `at(20)` is earlier than `at(30)`. The minute must stay
// within 0 to 59 to make a valid time.
QDateTime at(int minute) { return QDateTime(QDate(2024, 5, 1), QTime(10, minute), Qt::UTC); }

User user(const QString& id, std::optional<QString> userName = QStringLiteral("gm"),
          std::optional<QDateTime> timestamp = std::nullopt)
{
    return User(id, id + QStringLiteral("@example.org"), QStringLiteral("pw-") + id, std::move(userName), false,
                QStringLiteral("access-") + id, QStringLiteral("refresh-") + id, std::move(timestamp));
}

class UserRecordTest : public ::testing::Test {
protected:
    // Relies on `temp` being declared before `db`: it is constructed first, and it is destroyed
    // after the database has gone.
    UserRecordTest() : db(Db::open(temp.config(userSchemaConfig()))) {}

    void store(const User& u)
    {
        db->write([&] { db->addOrReplace(mapper.mapToB(u)); });
    }
    // The newest record is the current user.
    std::optional<User> current()
    {
        // The false asks for descending order, which puts the latest timestamp at the front.
        const auto newest = db->query<UserSchema>(DbQuery::all().sortedBy(QStringLiteral("timestamp"), false));
        return newest.empty() ? std::nullopt : std::optional<User>(mapper.mapToA(newest.front()));
    }

    TempDb temp;
    std::unique_ptr<Db> db;
    QDateTime now = at(30);
    // The clock reads `now` at each call, so assigning `now` in a test affects the next mapping.
    UserMapper mapper{[this] { return now; }};
};

} // namespace

TEST_F(UserRecordTest, AUserWithoutTimestampGetsNowAndBecomesCurrent)
{
    // An explicit 10:20 lies before the clock's 10:30, so the user stored without a timestamp must
    // come out ahead.
    store(user(QStringLiteral("old"), QStringLiteral("gm"), at(20)));
    store(user(QStringLiteral("fresh")));
    const auto loaded = db->find<UserSchema>(QStringLiteral("fresh"));
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->timestamp(), at(30));
    // QDateTime compares instants, so equality alone would also accept the same moment in local
    // time; the time spec needs a check of its own.
    EXPECT_EQ(loaded->timestamp().timeSpec(), Qt::UTC);
    EXPECT_EQ(current()->id(), QStringLiteral("fresh"));
}

TEST_F(UserRecordTest, AUserWithoutUserNameIsStoredAsUnknown)
{
    store(user(QStringLiteral("u1"), std::nullopt, at(1)));
    const User loaded = mapper.mapToA(*db->find<UserSchema>(QStringLiteral("u1")));
    EXPECT_EQ(loaded.userName(), QStringLiteral("unknown"));
    EXPECT_EQ(loaded.email(), QStringLiteral("u1@example.org"));
    // The record carries no credentials.
    EXPECT_EQ(loaded.password(), QString());
    // A missing token reads as nullopt, whereas a missing password reads as an empty text.
    EXPECT_FALSE(loaded.accessToken().has_value());
}

TEST_F(UserRecordTest, TheUserWrittenLastIsCurrent)
{
    now = at(10);
    store(user(QStringLiteral("a")));
    now = at(11);
    store(user(QStringLiteral("b")));
    EXPECT_EQ(current()->id(), QStringLiteral("b"));
    // Writing the first one again with the time of this start puts it first again.
    now = at(12);
    store(user(QStringLiteral("a")));
    EXPECT_EQ(current()->id(), QStringLiteral("a"));
    // The third write replaced the record with id "a" instead of adding another, so two remain.
    EXPECT_EQ(db->count<UserSchema>(), 2u);
}

TEST_F(UserRecordTest, ToMapListsTheBrowserFieldsInOrder)
{
    const UserSchema schema = mapper.mapToB(user(QStringLiteral("u1"), QStringLiteral("gm"), at(5)));
    const OrderedTextMap map = schema.toMap();
    ASSERT_EQ(map.size(), 4);
    EXPECT_EQ(map[0].first, QStringLiteral("id"));
    EXPECT_EQ(map[1].first, QStringLiteral("email"));
    EXPECT_EQ(map[2].first, QStringLiteral("userName"));
    EXPECT_EQ(map[3].first, QStringLiteral("timestamp"));
    EXPECT_EQ(map[3].second.toDateTime(), at(5));
    // The second map holds nothing but the id.
    EXPECT_EQ(schema.toMap2(), (OrderedTextMap{{QStringLiteral("id"), QStringLiteral("u1")}}));
}

TEST(User, IsTempOnlyForTheExactId)
{
    // The near misses rule out ignoring case, trimming spaces and accepting a mere prefix.
    for (const auto& [id, temp] : std::vector<std::pair<QString, bool>>{{QStringLiteral("temp-id"), true},
                                                                        {QStringLiteral("TEMP-ID"), false},
                                                                        {QStringLiteral("temp-id "), false},
                                                                        {QStringLiteral("temp"), false}}) {
        EXPECT_EQ(user(id).isTemp(), temp) << id.toStdString();
    }
}

TEST(User, IsAnonymousUserNeedsTheFlagAndTheName)
{
    struct Case {
        bool flag;
        std::optional<QString> name;
        bool expected;
    };
    // The name has to contain "anonymous_sra" at any position, as the "staging2" and "x-" cases
    // show. A flag without a matching name, or such a name without the flag, is not enough.
    for (const Case& c : std::vector<Case>{{true, QStringLiteral("anonymous_sra"), true},
                                           {true, QStringLiteral("anonymous_sra_staging2"), true},
                                           {true, QStringLiteral("x-anonymous_sra"), true},
                                           {true, QStringLiteral("anonymous"), false},
                                           {true, std::nullopt, false},
                                           {false, QStringLiteral("anonymous_sra"), false}}) {
        const User u(QStringLiteral("id"), QStringLiteral("e"), QStringLiteral("p"), c.name, c.flag);
        EXPECT_EQ(u.isAnonymousUser(), c.expected) << c.name.value_or(QStringLiteral("<none>")).toStdString();
    }
}

TEST(User, CopyWithReplacesOnlyWhatIsGiven)
{
    const User original = user(QStringLiteral("u1"), QStringLiteral("gm"), at(1));
    // The arguments are access token, refresh token and timestamp. A nullopt keeps the old value,
    // so it cannot be used to clear a token.
    const User stamped = original.copyWith(std::nullopt, std::nullopt, at(2));
    EXPECT_EQ(stamped.timestamp(), at(2));
    EXPECT_EQ(stamped.accessToken(), QStringLiteral("access-u1"));
    EXPECT_EQ(stamped.refreshToken(), QStringLiteral("refresh-u1"));
    const User renewed = original.copyWith(QStringLiteral("a2"), QStringLiteral("r2"));
    EXPECT_EQ(renewed.accessToken(), QStringLiteral("a2"));
    EXPECT_EQ(renewed.timestamp(), at(1));
    EXPECT_EQ(renewed.id(), original.id());
    EXPECT_EQ(renewed.password(), original.password());
}

TEST_F(UserRecordTest, CredentialsLiveInTheSecureStoreNotInTheFile)
{
    auto secure = std::make_shared<tests::MemorySecureStore>();
    UserCredentialStore credentials(secure);
    const User u = user(QStringLiteral("user-42"), QStringLiteral("gm"), at(3));
    store(u);
    QCoro::waitFor(credentials.store(u));
    // The database is closed before its raw bytes are read, and opened again further down for the
    // record.
    db->close();

    for (const QString& key : secure->values.keys()) {
        EXPECT_TRUE(key.contains(QStringLiteral("user-42"))) << key.toStdString();
    }
    // One entry each for the password, the access token and the refresh token, with the user id in
    // every key.
    EXPECT_EQ(secure->values.size(), 3);
    const QByteArray bytes = temp.rawBytes();
    EXPECT_FALSE(bytes.contains("pw-user-42"));
    EXPECT_FALSE(bytes.contains("access-user-42"));

    db = Db::open(temp.config(userSchemaConfig()));
    // The mapped record comes without credentials; `completed` looks them up for the user it is
    // given.
    const User loaded = completed(credentials, mapper.mapToA(*db->find<UserSchema>(QStringLiteral("user-42"))));
    EXPECT_EQ(loaded.password(), QStringLiteral("pw-user-42"));
    EXPECT_EQ(loaded.accessToken(), QStringLiteral("access-user-42"));
    EXPECT_EQ(loaded.refreshToken(), QStringLiteral("refresh-user-42"));

    // A user stored without tokens leaves none behind; deleting removes everything.
    QCoro::waitFor(credentials.store(User(u.id(), u.email(), u.password(), u.userName(), false)));
    // `loaded` still carries both tokens in memory. That they are gone from the result shows that
    // completing replaces them with what the store holds and does not fall back on the user passed
    // in.
    const User withoutTokens = completed(credentials, loaded);
    EXPECT_FALSE(withoutTokens.accessToken().has_value());
    EXPECT_FALSE(withoutTokens.refreshToken().has_value());
    QCoro::waitFor(credentials.remove(u.id()));
    EXPECT_TRUE(secure->values.isEmpty());
    // Completing a user whose entries are gone is no error: the password comes back empty and the
    // tokens unset.
    const User bare = completed(credentials, loaded);
    EXPECT_EQ(bare.password(), QString());
    EXPECT_FALSE(bare.accessToken().has_value());
}
