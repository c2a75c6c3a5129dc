#include "common/blocs/orrin_environment/orrin_environment_cubit.h"
#include "common/blocs/relocation_info/relocaton_info_cubit.h"
#include "common/exception_handling/base_exception.h"
#include "common/utils/retry_handler.h"
#include "common/utils/task_utils.h"
#include "core/global_data/global_data.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace sonorell;

namespace {

// Stores the choice when told, after a turn of the event loop, as the preferences file does.
class StoredEnvironment final : public ISelectedEnvironmentKeyDataProvider {
public:
    EnvironmentKey getSelectedEnvironmentKey() const override { return stored; }
    QCoro::Task<void> storeSelectedEnvironmentKey(EnvironmentKey key) override
    {
        // Suspends before anything is stored, so a value published ahead of the store gets a turn
        // of the loop to reach the listener and show up in the copy below.
        co_await timerDelay(std::chrono::milliseconds(0));
        if (fails) {
            throw SRException(QStringLiteral("preferences file is read-only"));
        }
        stored = key;
        publishedWhenStored = published;
    }

    EnvironmentKey stored = EnvironmentKey::production;
    bool fails = false;
    // What the holder had published when the store ended.
    std::vector<EnvironmentKey> published;
    // No value means that no store ever ended; an empty list means that one ended before anything
    // was published.
    std::optional<std::vector<EnvironmentKey>> publishedWhenStored;
};

// A value holder on the general rule: every value equal to the current one is dropped.
class PlainCounter final : public Cubit<int> {
public:
    PlainCounter()
        : Cubit<int>("PlainCounter", 0)
    {
    }
    void set(int value) { emit(value); }
};

class OrrinEnvironmentCubitTest : public ::testing::Test {
protected:
    std::shared_ptr<StoredEnvironment> stored = std::make_shared<StoredEnvironment>();
};

TEST_F(OrrinEnvironmentCubitTest, StartsInTheEnvironmentStoredWhenItIsMade)
{
    stored->stored = EnvironmentKey::staging;
    OrrinEnvironmentCubit cubit(stored);
    EXPECT_EQ(cubit.state(), EnvironmentKey::staging);
}

TEST_F(OrrinEnvironmentCubitTest, SelectPublishesOnlyAfterTheStore)
{
    OrrinEnvironmentCubit cubit(stored);
    const auto sub = cubit.listen([this](EnvironmentKey key) { stored->published.push_back(key); });

    waitForTask(cubit.select(EnvironmentKey::staging));
    tests::drainEvents();

    EXPECT_EQ(stored->stored, EnvironmentKey::staging);
    ASSERT_TRUE(stored->publishedWhenStored.has_value());
    EXPECT_TRUE(stored->publishedWhenStored->empty());
    EXPECT_EQ(stored->published, std::vector<EnvironmentKey> { EnvironmentKey::staging });
    EXPECT_EQ(cubit.state(), EnvironmentKey::staging);
}

TEST_F(OrrinEnvironmentCubitTest, FailingStoreRaisesAndKeepsTheState)
{
    OrrinEnvironmentCubit cubit(stored);
    const auto sub = cubit.listen([this](EnvironmentKey key) { stored->published.push_back(key); });
    stored->fails = true;

    EXPECT_THROW(waitForTask(cubit.select(EnvironmentKey::staging)), SRException);
    tests::drainEvents();

    EXPECT_EQ(cubit.state(), EnvironmentKey::production);
    EXPECT_TRUE(stored->published.empty());
}

class RelocatonInfoCubitTest : public ::testing::Test {
protected:
    // The flag lives in a process-wide object, so it is put back for the tests that follow.
    ~RelocatonInfoCubitTest() override { GlobalData::instance().general.relocationSourceNotDeleted = false; }

    // Makes a new cubit on each call, so counting restarts: with the flag set the two refreshes
    // give 1 and 2, without it nothing is published.
    std::vector<int> refreshTwice(bool flag)
    {
        GlobalData::instance().general.relocationSourceNotDeleted = flag;
        RelocatonInfoCubit cubit;
        std::vector<int> seen;
        const auto sub = cubit.listen([&seen](int value) { seen.push_back(value); });
        cubit.refresh();
        cubit.refresh();
        tests::drainEvents();
        return seen;
    }
};

TEST_F(RelocatonInfoCubitTest, CountsEachRefreshWhileTheSourceFolderWasLeftBehind)
{
    EXPECT_EQ(refreshTwice(true), (std::vector<int> { 1, 2 }));
    EXPECT_TRUE(refreshTwice(false).empty());
}

TEST(CubitEqualValues, GeneralRuleDropsEvenTheFirstValueEqualToTheInitialOne)
{
    PlainCounter counter;
    std::vector<int> seen;
    const auto sub = counter.listen([&seen](int value) { seen.push_back(value); });
    // The 0 equals the initial value and is dropped, the first 3 is published, and the second 3
    // equals the current value and is dropped.
    counter.set(0);
    counter.set(3);
    counter.set(3);
    tests::drainEvents();
    EXPECT_EQ(seen, std::vector<int> { 3 });
}

} // namespace
