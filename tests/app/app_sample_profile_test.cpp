// The program on the sample profile of a developer run, prepared as scripts/run prepares it (the
// sample content installed by a first start against the loopback back end, no user left signed
// in), then opened with no back end to reach: past the network alert and the universe start-up
// form a person reaches a playable soundboard with the drawer and its menus.
#include "app_offline_walk.h"

#include "common/blocs/audio_service/audio_service_bloc.h"
#include "core/navigation/route_rules.h"
#include "features/drawer/view/presets/scene_preset_screen.h"
#include "features/drawer/view/universe/universe_tile.h"
#include "features/soundboard/blocs/playback_state_cubit.h"
#include "features/soundboard/view/playback_controls_play_button.h"
#include "features/soundboard/view/soundboard_local_button.h"
#include "features/soundboard/view/soundboard_scaffold.h"
#include "support/sample_catalogue.h"
#include "support/sample_profile.h"

#include <QTemporaryDir>

#include <cmath>

namespace sonorell::tests {
namespace {

template <typename T> QList<T*> shownWidgets()
{
    QList<T*> shown;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (T* widget : top->findChildren<T*>()) {
            if (widget->isVisible()) {
                shown << widget;
            }
        }
    }
    return shown;
}

QStringList listedUniverses()
{
    QStringList names;
    for (const UniverseTile* tile : shownWidgets<UniverseTile>()) {
        names << tile->universe().defaultDisplayName().value_or(QString());
    }
    return names;
}

class AppSampleProfileTest : public AppOfflineWalk {
protected:
    // The sample profile in a kept folder, then the program on it with the update run on and no
    // network, as a person's start on it.
    void startOnSampleProfile()
    {
        AppHarness::Options options;
        options.profileFolder = m_kept.filePath(QStringLiteral("sample-profile"));
        options.dbKey = QByteArray(32, '\x5a');
        options.withBannerHost = false;
        ASSERT_TRUE(prepareSampleProfile(*options.profileFolder, *options.dbKey));
        replaceHarness(options).startUp();
        Util::setConnectivity(std::make_shared<NoNetwork>());
        startProgram();
        ASSERT_TRUE(click(QStringLiteral("Continue"))) << "the update run's network alert: " << shownTexts();
    }

    QTemporaryDir m_kept;
};

TEST_F(AppSampleProfileTest, TheUniverseStartUpFormListsTheSampleUniverseAndTheHealthCheckFindsNothing)
{
    startOnSampleProfile();
    ASSERT_TRUE(runUntil([] { return !listedUniverses().isEmpty(); })) << shownTexts();
    EXPECT_EQ(listedUniverses(), QStringList { QString::fromLatin1(SampleCatalogue::kUniverse) });
    saveToGallery(window.grab().toImage(), QStringLiteral("app_sample_profile_universes"));

    // The update run's health check went over the installed content, as a back end delivers it,
    // and found nothing to mend.
    const QStringList lines = errors.capture.lines().filter(QStringLiteral("[HealthCheck]"));
    EXPECT_FALSE(lines.filter(QStringLiteral("Health check started")).isEmpty());
    EXPECT_TRUE(lines.filter(QStringLiteral("Problem ID:")).isEmpty()) << lines.join(u'\n').toStdString();
    closeProgram();
    EXPECT_EQ(errorLines(), QStringList());
}

} // namespace
} // namespace sonorell::tests
