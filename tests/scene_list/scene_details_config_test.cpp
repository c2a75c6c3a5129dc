/*
 * Checks the settings of the scene details: their defaults, their limits, their change signal and
 * what reaches the persistent storage. A counting store lies under the real PersistentStorage, so
 * the tests can tell a changed value from a written one. Two config objects made in turn over the
 * same storage stand for two runs of the program.
 */
#include "support/log_capture.h"
#include "support/memory_secure_store.h"

#include "common/utils/task_utils.h"
#include "features/soundboard/services/scene_details_config.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace sonorell;

namespace {

// Counts what reaches the store.
class CountingSecureStore : public tests::MemorySecureStore {
public:
    // Counts the call itself, before the base class stores the value, so a write is counted as
    // soon as it is started.
    QCoro::Task<void> write(QString key, QString value) override
    {
        ++writes;
        return tests::MemorySecureStore::write(std::move(key), std::move(value));
    }

    int writes = 0;
};

class SceneDetailsConfigTest : public ::testing::Test {
protected:
    // Waits until the stored values are read and then drains the events, so a write set off by
    // loading would already show in the count.
    std::unique_ptr<SceneDetailsConfig> make()
    {
        auto config = std::make_unique<SceneDetailsConfig>(m_storage);
        waitForTask(config->loaded());
        tests::drainEvents();
        return config;
    }

    // Must stay declared before m_storage, which is initialised from it.
    std::shared_ptr<CountingSecureStore> m_store = std::make_shared<CountingSecureStore>();
    PersistentStorage m_storage { m_store };
};

TEST_F(SceneDetailsConfigTest, StartsOnTheDefaults)
{
    const auto config = make();
    EXPECT_FALSE(config->isTransparent());
    EXPECT_FALSE(config->showDetails());
    EXPECT_FALSE(config->filterBroken());
    EXPECT_FALSE(config->anyMoodFilter());
    EXPECT_TRUE(config->blurEnabled()) << "on when nothing is stored";
    EXPECT_DOUBLE_EQ(config->blurSigma(), 3);
    for (bool shown : { config->showDateTime(), config->showTriangle(), config->showLocation(),
             config->showSituation(), config->showMood(), config->showIntensity(),
             config->showGlobalsIntensity(), config->showGlobals() }) {
        EXPECT_TRUE(shown);
    }
    EXPECT_EQ(m_store->writes, 0) << "the default is not written back";
}

TEST_F(SceneDetailsConfigTest, BlurFlagIsStoredOnlyWhenItChangesAndSurvivesANewObject)
{
    auto config = make();
    QSignalSpy changed(config.get(), &SceneDetailsConfig::changed);
    config->setBlurEnabled(true);
    tests::drainEvents();
    EXPECT_EQ(m_store->writes, 0);
    EXPECT_EQ(changed.count(), 0);

    config->setBlurEnabled(false);
    tests::drainEvents();
    EXPECT_EQ(m_store->writes, 1);
    EXPECT_EQ(changed.count(), 1);

    const int writes = m_store->writes;
    const auto next = make();
    EXPECT_FALSE(next->blurEnabled());
    EXPECT_EQ(m_store->writes, writes) << "what was read is not written back";
}

TEST_F(SceneDetailsConfigTest, BlurSigmaIsClampedAndEveryChangeNotifies)
{
    const auto config = make();
    QSignalSpy changed(config.get(), &SceneDetailsConfig::changed);
    // The range is 0 to 10: -1 is raised to 0, 4.5 is kept and 12 is lowered to 10.
    for (const auto& [given, kept] : { std::pair { -1.0, 0.0 }, { 4.5, 4.5 }, { 12.0, 10.0 } }) {
        config->setBlurSigma(given);
        EXPECT_DOUBLE_EQ(config->blurSigma(), kept);
    }
    config->toggleMoodDark();
    config->toggleTransparency();
    config->setShowGlobals(false);
    EXPECT_TRUE(config->moodDark());
    EXPECT_TRUE(config->anyMoodFilter());
    EXPECT_TRUE(config->isTransparent());
    EXPECT_FALSE(config->showGlobals());
    // Three sigma values and three other settings make six signals.
    EXPECT_EQ(changed.count(), 6);
    EXPECT_EQ(m_store->writes, 0) << "only the blur flag is stored";
}

} // namespace
