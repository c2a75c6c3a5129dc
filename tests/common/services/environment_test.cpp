/*
 * Checks how the selected environment is stored in preferences, how environment records are
 * decoded, and how they reach the repository and its readers. The fixture builds a preferences
 * file in a temporary directory, a key provider over it and an empty repository. The write service
 * fills the repository from test settings, and the read service combines the stored key with that
 * repository. The decoding test needs none of this and runs without the fixture.
 */
#include "common/data_providers/preferences/preferences.h"
#include "common/exception_handling/base_exception.h"
#include "common/models/read_failure.h"
#include "common/services/environment/environment_read_service.h"
#include "common/services/environment/environment_repository.h"
#include "common/services/environment/environment_write_service.h"
#include "common/services/environment/selected_environment_key_data_provider.h"
#include "common/utils/task_utils.h"
#include "support/test_protected_settings.h"

#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

class EnvironmentTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so the static instance is reset while this
    // test still holds its own Preferences.
    void TearDown() override { Preferences::resetInstanceForTesting(); }

    // Builds a Preferences on the fixture's file and blocks until loading has finished, so callers
    // never see a half-loaded object. It is called from a member initialiser and therefore needs
    // path to be set already.
    std::shared_ptr<Preferences> loadedPreferences()
    {
        auto loaded = std::make_shared<Preferences>(path, [] {});
        waitForTask(loaded->load());
        return loaded;
    }

    // The declaration order matters: the directory gives the path, the path gives the loaded
    // preferences, and these go to the key provider. Destruction runs in reverse, so the directory
    // goes last.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("preferences.json"));
    std::shared_ptr<Preferences> preferences = loadedPreferences();
    std::shared_ptr<SelectedEnvironmentKeyDataProvider> selectedKey
        = std::make_shared<SelectedEnvironmentKeyDataProvider>(preferences);
    std::shared_ptr<EnvironmentRepository> repository = std::make_shared<EnvironmentRepository>();
};

} // namespace

TEST_F(EnvironmentTest, OnlyAMissingOrExactProductionSelectsProduction)
{
    // The match is exact: a lower-case "production" already means staging. QString() is still a
    // value inside the optional, so that case is stored and does not count as absent.
    const std::vector<std::pair<std::optional<QString>, EnvironmentKey>> cases = {
        { QStringLiteral("Production"), EnvironmentKey::production },
        { std::nullopt, EnvironmentKey::production },
        { QStringLiteral("production"), EnvironmentKey::staging },
        { QStringLiteral("Staging"), EnvironmentKey::staging },
        { QString(), EnvironmentKey::staging },
    };
    for (const auto& [stored, expected] : cases) {
        if (stored.has_value()) {
            waitForTask(preferences->setSelectedOrrinEnvironment(*stored));
        } else {
            // Takes away the "Production" stored by the case before, so that the lookup really
            // meets a missing entry.
            waitForTask(preferences->remove(QStringLiteral("selectedOrrinEnvironment")));
        }
        EXPECT_EQ(selectedKey->getSelectedEnvironmentKey(), expected)
            << stored.value_or(QStringLiteral("absent")).toStdString();
    }
}

TEST_F(EnvironmentTest, StoringTheKeyWritesItsName)
{
    // Staging goes first because a missing entry also reads as production; in the second round the
    // text has to replace a stored "Staging" to pass.
    for (const auto& [key, text] : std::vector<std::pair<EnvironmentKey, QString>> {
             { EnvironmentKey::staging, QStringLiteral("Staging") },
             { EnvironmentKey::production, QStringLiteral("Production") } }) {
        waitForTask(selectedKey->storeSelectedEnvironmentKey(key));
        // Read back from the file, not from the writer's view.
        Preferences::resetInstanceForTesting();
        // A second object on the same path, which knows only what the first one wrote to disk.
        const auto reread = loadedPreferences();
        EXPECT_EQ(reread->selectedOrrinEnvironment(), text);
        EXPECT_EQ(SelectedEnvironmentKeyDataProvider(reread).getSelectedEnvironmentKey(), key);
    }
}

TEST(EnvironmentRecord, DecodesPairsIntoAnObjectOfTexts)
{
    // In the third case the comma ends A, and "B": "evil is dropped because its quotes keep it
    // from counting as a key; reading goes on at C.
    const std::vector<std::pair<const char*, const char*>> cases = {
        // Single quotes go; the last pair before the brace is found like the others.
        { "{A: 'one two', B: x, LAST: 'end'}", R"({"A":"one two","B":"x","LAST":"end"})" },
        // A value ends at the first comma; what follows up to the next key is lost.
        { "{A: x,y, B: z}", R"({"A":"x","B":"z"})" },
        // Quotes and backslashes stay part of the value and cannot end it or add keys.
        { R"({A: say "hi" \ there", "B": "evil, C: c:\path\"})",
            R"({"A":"say \"hi\" \\ there\"","C":"c:\\path\\\""})" },
        // Numbers and words stay texts.
        { "{N: 12, T: true, Z: null}", R"({"N":"12","T":"true","Z":"null"})" },
        // A key given twice keeps its place and the later value.
        { "{A: 1, B: 2, A: 3}", R"({"A":"3","B":"2"})" },
        { "", "{}" },
    };
    for (const auto& [text, expected] : cases) {
        // Comparing the dumped text also checks the value types and the order of keys: {N: 12}
        // must give "12" in quotes, not a number.
        EXPECT_EQ(EnvironmentWriteService::decodeStringFromDartDefine(QString::fromUtf8(text)).dump(),
            std::string(expected))
            << text;
    }
}

TEST_F(EnvironmentTest, LoadsStagingAndProductionFromTheProtectedSettings)
{
    const TestProtectedSettings settings;
    EnvironmentWriteService writer(repository, settings.handler);
    waitForTask(writer.loadAllEnvironmentData());

    // Each expected value is built from the lower-case name, so a mix-up of the two records would
    // show in every field.
    for (const auto& [key, name] : std::vector<std::pair<EnvironmentKey, QString>> {
             { EnvironmentKey::production, QStringLiteral("production") },
             { EnvironmentKey::staging, QStringLiteral("staging") } }) {
        const EnvironmentModel& model = repository->getEnvironment(key).model();
        EXPECT_EQ(model.orrinClientId(), name + QStringLiteral("-client"));
        EXPECT_EQ(model.orrinClientSecret(), name + QStringLiteral("-s3cr3t"));
        EXPECT_EQ(model.anonymousUserName(), QStringLiteral("anonymous_sra_") + name);
        EXPECT_EQ(model.anonymousUserPassword(), name + QStringLiteral("-pa55"));
        EXPECT_EQ(model.orrinTacUrl(), QStringLiteral("https://tac.%1.example.test").arg(name));
        EXPECT_EQ(model.orrinAuthUrl(), QStringLiteral("https://auth.%1.example.test").arg(name));
    }

    // The read service asks for the selection on every call.
    const EnvironmentReadService reader(selectedKey, repository);
    // Nothing has been stored in this test yet, so the missing entry selects production.
    EXPECT_EQ(reader.getSelectedEnvironment().model().orrinClientId(), QStringLiteral("production-client"));
    // Only the stored key changes here; the same reader must switch without a reload of the
    // repository.
    waitForTask(selectedKey->storeSelectedEnvironmentKey(EnvironmentKey::staging));
    EXPECT_EQ(reader.getSelectedEnvironment().model().orrinClientId(), QStringLiteral("staging-client"));
}

TEST_F(EnvironmentTest, ABrokenRecordFailsWithItsSecretsMasked)
{
    nlohmann::json values = TestProtectedSettings::defaults();
    // The record decodes well but has only four of the six values read in the loading test: the
    // anonymous user's name and the auth URL are absent, and that makes the load fail.
    values["OrrinProduction"] = "{ORRIN_CLIENT_ID: c, ORRIN_CLIENT_SECRET: 'top-s3cr3t', "
                                "ANONYMOUS_USER_PASSWORD: 'top-pa55', ORRIN_TAC_URL: https://tac}";
    const TestProtectedSettings settings(values);
    EnvironmentWriteService writer(repository, settings.handler);

    const ReadFailure failure = readFailureOf([&] { waitForTask(writer.loadAllEnvironmentData()); });
    ASSERT_TRUE(failure.failed);
    // Only the client secret and the password are masked; the other values stay readable, so the
    // failure still shows which keys were there.
    EXPECT_EQ(failure.data,
        QStringLiteral(R"({"ORRIN_CLIENT_ID":"c","ORRIN_CLIENT_SECRET":"***",)"
                       R"("ANONYMOUS_USER_PASSWORD":"***","ORRIN_TAC_URL":"https://tac"})"));
    // Both masked values begin with "top-", so one search covers them in the failure's text as
    // well.
    EXPECT_FALSE(failure.text.contains(QStringLiteral("top-")));
    // Staging comes first and stays stored; production is missing, which is a programming error.
    EXPECT_EQ(repository->getEnvironment(EnvironmentKey::staging).model().orrinClientId(),
        QStringLiteral("staging-client"));
    EXPECT_THROW(repository->getEnvironment(EnvironmentKey::production), SRException);
}
