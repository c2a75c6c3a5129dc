/*
 * Tests the way from the protected settings file to the database key. SRSIH loads the file named
 * by an environment variable, or else the one beside the executable, allows one instance per
 * process and reports a bad self-check without refusing to work. SRSIValueForms turns raw setting
 * texts into other forms, and DbKeyProvider prefers the key from the settings over a generated one
 * kept in the secret store. The SRSIH fixture changes process-wide state (the instance, the
 * variable and the contract hooks), so it sets this up before each test and clears it afterwards.
 */
#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/services/sensitive_information_handler/db_key_provider.h"
#include "common/services/sensitive_information_handler/srsi_value_forms.h"
#include "common/services/sensitive_information_handler/srsih.h"
#include "common/utils/task_utils.h"
#include "platform/secure_store/keychain_secure_store.h"
#include "utils/contracts.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"
#include "common/data_providers/persistent_storage/persistent_storage_keys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace sonorell;
using sonorell::waitForTask;

namespace {

// Each test writes its own settings file; nothing of the real settings is in the repository.
class SRSIHTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("protected_settings.json"));
    QStringList contractFailures;

    void SetUp() override
    {
        SRSIH::resetInstanceForTesting();
        qputenv(SRSIH::kPathVariable, path.toUtf8());
        // With throwing off, a failed contract goes to the callback and is collected, so a test
        // can check both the report and that loading went on.
        Contracts::setThrowEnabled(false);
        Contracts::setFailureCallback([this](const QString& message) { contractFailures.append(message); });
    }
    void TearDown() override
    {
        // The callback holds `this`, so it is taken out before the fixture is destroyed.
        Contracts::setFailureCallback({});
        Contracts::setThrowEnabled(true);
        qunsetenv(SRSIH::kPathVariable);
        SRSIH::resetInstanceForTesting();
    }

    void writeSettings(const nlohmann::json& settings)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(settings.dump()));
    }

    // Needs an entry for every key in kAllSRSIKeys: the value test looks each one up with at(),
    // which throws on a missing name.
    nlohmann::json validSettings()
    {
        return {
            { "OrrinProduction", "{'name':'Production','clientId':'prod-client'}" },
            { "OrrinStaging", "{'name':'Staging','clientId':'staging-client'}" },
            { "OrrinProductionAssetUri", "content.example.test" },
            { "OrrinStagingAssetUri", "staging-content.example.test" },
            { "DbKey", "1,2,250" },
            { "DeveloperMenuKey", "test-access-code" },
            { "SavetyCheck", SRSIH::kSafetyCheckText },
            { "CloudStoreEndpoint", "https://store.example.test" },
            { "CloudStoreApiKey", "store-key" },
            { "AnonymousUserEmail", "anonymous@example.test" },
            { "ShopUri", "https://shop.example.test" },
            { "DemoLinkKey", "0123456789abcdef0123456789abcdef" },
            { "DemoLinkIv", "fedcba9876543210" },
            { "BannerHost", "https://banners.example.test" },
        };
    }
};

TEST_F(SRSIHTest, OnlyOneInstancePerProcess)
{
    writeSettings(validSettings());
    // The returned handler is dropped at once, yet the second call still fails, so the limit does
    // not depend on the caller keeping it.
    waitForTask(getSIH());
    try {
        waitForTask(getSIH());
        FAIL() << "no error";
    } catch (const SRException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("SRSIH: Only one instance allowed."));
    }
}

TEST_F(SRSIHTest, GetAndGetSyncGiveTheSettingsFileValues)
{
    const nlohmann::json settings = validSettings();
    writeSettings(settings);
    const auto sih = waitForTask(getSIH());
    for (const SRSIKey key : kAllSRSIKeys) {
        const QString expected
            = QString::fromStdString(settings.at(srsiKeyName(key).toStdString()).get<std::string>());
        EXPECT_EQ(sih->getSync(key), expected) << srsiKeyName(key).toStdString();
        EXPECT_EQ(waitForTask(sih->get(key)), expected) << srsiKeyName(key).toStdString();
    }
    EXPECT_TRUE(contractFailures.isEmpty());
    EXPECT_EQ(SRSIValueForms::environmentRecord(sih->getSync(SRSIKey::OrrinProduction)),
        QStringLiteral("{name:Production,clientId:prod-client}"));
    EXPECT_EQ(SRSIValueForms::parseDbKey(sih->getSync(SRSIKey::DbKey)), (QList<int> { 1, 2, 250 }));
}

TEST_F(SRSIHTest, AFailedSelfCheckIsReportedAndTheHandlerStillMade)
{
    nlohmann::json settings = validSettings();
    // Replaces the expected check text. The comparison below also requires that the failure is
    // reported exactly once.
    settings["SavetyCheck"] = "damaged";
    writeSettings(settings);
    const auto sih = waitForTask(getSIH());
    ASSERT_TRUE(sih);
    EXPECT_EQ(contractFailures,
        QStringList { QStringLiteral("Sensitive Information Handler: Safety check failed") });
    EXPECT_EQ(sih->getSync(SRSIKey::OrrinProductionAssetUri), QStringLiteral("content.example.test"));
}

TEST_F(SRSIHTest, AMissingFileGivesEmptyValuesAndAFailedSelfCheck)
{
    // No settings are written, so the variable names a file that does not exist; that gives a
    // handler and one contract failure, not an exception.
    const auto sih = waitForTask(getSIH());
    EXPECT_EQ(sih->getSync(SRSIKey::DeveloperMenuKey), QString());
    EXPECT_EQ(contractFailures.size(), 1);
}

TEST_F(SRSIHTest, AMalformedFileFailsWithoutQuotingIt)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"DbKey": "9,9,9", )");
    file.close();
    try {
        waitForTask(getSIH());
        FAIL() << "no error";
    } catch (const SRException& e) {
        // The message says which file is broken but must not repeat its content, since that holds
        // secrets.
        EXPECT_TRUE(e.message().contains(path));
        EXPECT_FALSE(e.message().contains(QStringLiteral("9,9,9")));
    }
}

TEST_F(SRSIHTest, TheFileLiesBesideTheExecutableUnlessTheEnvironmentNamesOne)
{
    EXPECT_EQ(SRSIH::settingsFilePath(), path);
    // The path is worked out at each call, so the change takes effect without a new instance.
    // TearDown unsets the variable again, which then changes nothing.
    qunsetenv(SRSIH::kPathVariable);
    EXPECT_EQ(SRSIH::settingsFilePath(),
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("protected_settings.json")));
}

TEST(SRSIValueFormsTest, DbKeyIsCommaSeparatedDecimalBytes)
{
    EXPECT_EQ(SRSIValueForms::parseDbKey(QStringLiteral("0,17,255")), (QList<int> { 0, 17, 255 }));
    EXPECT_EQ(SRSIValueForms::parseDbKey(QStringLiteral("5")), (QList<int> { 5 }));
    // Between them these cover the rules: decimal digits only, no empty part, and 0 to 255, with
    // 256 as the first number above the range.
    for (const QString& bad : { QStringLiteral("1,x"), QStringLiteral("1,,2"), QStringLiteral(""),
             QStringLiteral("256"), QStringLiteral("-1"), QStringLiteral("0x10") }) {
        EXPECT_THROW(SRSIValueForms::parseDbKey(bad), FormatException) << bad.toStdString();
    }
    EXPECT_EQ(SRSIValueForms::dbKeyText({ 0, 17, 255 }), QStringLiteral("0,17,255"));
}

TEST(SRSIValueFormsTest, EnvironmentRecordsLoseEverySingleQuote)
{
    // Both quotes in b''c go, giving bc: a doubled quote is not read as an escaped one. Double
    // quotes stay, as the next line shows.
    EXPECT_EQ(SRSIValueForms::environmentRecord(QStringLiteral("{'a':'b''c'}")), QStringLiteral("{a:bc}"));
    EXPECT_EQ(SRSIValueForms::environmentRecord(QStringLiteral("{\"a\":1}")), QStringLiteral("{\"a\":1}"));
}

// A settings handler without a file: it answers DbKey with the given text and all other keys with
// an empty string.
class FixedSIH : public ISRSIH {
public:
    explicit FixedSIH(QString dbKey)
        : m_dbKey(std::move(dbKey))
    {
    }
    QCoro::Task<QString> get(SRSIKey key) override { co_return getSync(key); }
    QString getSync(SRSIKey key) const override { return key == SRSIKey::DbKey ? m_dbKey : QString(); }

private:
    QString m_dbKey;
};

class DbKeyProviderTest : public ::testing::Test {
protected:
    QString service = QStringLiteral("SonorellTest-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString storageKey = QString::fromLatin1(PersistentStorageKeys::databaseKey);
};

TEST_F(DbKeyProviderTest, AGeneratedKeySurvivesARestart)
{
    FixedSIH sih { QString() };
    QList<int> first;
    {
        PersistentStorage storage(std::make_shared<KeychainSecureStore>(service));
        // Nothing is stored under this service yet, so the key has to be made here. The block then
        // destroys the storage, which leaves the secret store as the sole link to the second load.
        first = waitForTask(DbKeyProvider::loadDbKey(sih, storage));
    }
    ASSERT_EQ(first.size(), DbKeyProvider::kGeneratedKeySize);
    EXPECT_TRUE(std::all_of(first.begin(), first.end(), [](int byte) { return byte >= 0 && byte <= 255; }));

    // A new process: new store objects over the same secret store.
    PersistentStorage storage(std::make_shared<KeychainSecureStore>(service));
    EXPECT_EQ(waitForTask(DbKeyProvider::loadDbKey(sih, storage)), first);
    // The stored form is the comma-separated text that parseDbKey() reads, so the same list can be
    // rebuilt from it.
    EXPECT_EQ(waitForTask(storage.readString(storageKey)), SRSIValueForms::dbKeyText(first));

    // Another installation gets a key of its own.
    PersistentStorage other(std::make_shared<KeychainSecureStore>(service + QStringLiteral("-other")));
    EXPECT_NE(waitForTask(DbKeyProvider::loadDbKey(sih, other)), first);
}

TEST_F(DbKeyProviderTest, TheProtectedSettingWinsAndNothingIsGenerated)
{
    FixedSIH sih { QStringLiteral("3,1,4") };
    PersistentStorage storage(std::make_shared<KeychainSecureStore>(service));
    EXPECT_EQ(waitForTask(DbKeyProvider::loadDbKey(sih, storage)), (QList<int> { 3, 1, 4 }));
    // The key from the settings is used as it is and not copied into the storage.
    EXPECT_FALSE(waitForTask(storage.containsKey(storageKey)));

    FixedSIH broken { QStringLiteral("3,one,4") };
    // A malformed setting is an error; falling back to a generated key would hide it.
    EXPECT_THROW(waitForTask(DbKeyProvider::loadDbKey(broken, storage)), FormatException);
}

} // namespace
