/*
 * Gives the universe tests a running program whose database already holds the universes and
 * presets they name. A test calls start first, which stores the rows, builds the root scope and
 * waits for the universe list; it then opens screens on the window with the child scope and lets
 * settle carry their queued work through. What the screens do is read back from the tiles, the
 * open routes, the recorded exits and navigator routes, and the reported errors. Tear-down closes
 * the open routes before it stops the harness.
 */
#pragma once

// The universe screens over the application harness: universes and presets in the encrypted
// database, pictures as PNG files in the content folder, the real holders of the root scope, a
// recorded process exit and a navigator that records the routes asked for.

#include "support/app_harness.h"
#include "support/developer_mode.h"
#include "support/recording_exit.h"
#include "support/recording_navigator.h"
#include "support/reported_errors.h"
#include "widgets/dialogs/dialog_test_support.h"

#include "common/blocs/selection_manager/selection_manager_bloc.h"
#include "common/blocs/universe/universe_bloc.h"
#include "common/blocs/update_orchestration/update_orchestration_bloc.h"
#include "common/data_providers/file_manager/i_file_manager.h"
#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/data_providers/universe/db_universe_data_provider.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "core/navigation/i_navigator.h"
#include "features/drawer/view/universe/universe_screen.h"
#include "features/drawer/view/universe/universe_screen_startup_screen.h"
#include "features/drawer/view/universe/universe_tile.h"
#include "utils/service_locator/service_locator.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace sonorell::tests {

// One universe to store. An unset priority leaves the displayPriority tag out altogether, which is
// not the same as storing an empty one.
struct FixtureUniverse {
    QString tag;
    std::optional<QString> priority;
    // Presets stored for the universe's tag.
    int presets = 0;
};

class UniverseFixture : public ::testing::Test {
protected:
    // The screen's run flags are static and outlast a test, so they are reset on both sides; a
    // recovery already attempted in one test would otherwise keep the next from attempting its
    // own.
    void SetUp() override { UniverseScreen::resetRunFlags(); }

    void TearDown() override
    {
        closeAll();
        harness.stop();
        UniverseScreen::resetRunFlags();
    }

    // "Sea" becomes "u-sea". Tags that differ only in case would share one id, so a test must not
    // use both.
    static QString universeId(const QString& tag) { return QStringLiteral("u-") + tag.toLower(); }

    // Starts the program over these universes and presets.
    void start(const QList<FixtureUniverse>& universes)
    {
        // The order matters: start-up comes first so that the rows can be written, and the root is
        // built only after them, so that the first load of the universe holder finds them.
        harness.startUp();
        DbUniverseDataProvider stored;
        DbPresetDataDataprovider presets;
        int n = 0;
        for (const FixtureUniverse& universe : universes) {
            QStringList tags { QStringLiteral("universe=") + universe.tag };
            if (universe.priority) {
                tags << QStringLiteral("displayPriority=") + *universe.priority;
            }
            waitForTask(stored.create(universeId(universe.tag),
                Universe({ .id = UuidValue(universeId(universe.tag)),
                    .tagsAsStrings = tags,
                    .defaultDisplayName = universe.tag })));
            for (int i = 0; i < universe.presets; ++i) {
                // The counter runs on across universes, which keeps preset ids and production
                // codes unique. The first preset gets the id 00000000-0000-1000-8000-000000000001
                // and the code PRE-1.
                ++n;
                const QString id
                    = QStringLiteral("00000000-0000-1000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
                waitForTask(presets.create(id,
                    PresetData({ .id = UuidValue(id),
                        .defaultSituation = QStringLiteral("relaxed"),
                        .defaultDisplayName = universe.tag + QString::number(i),
                        .tags
                        = { QStringLiteral("category=Factory"), QStringLiteral("universe=") + universe.tag,
                            QStringLiteral("aliasProductionCode=PRE-") + QString::number(n) } })));
            }
        }
        harness.buildRoot();
        scope = harness.childScope();
        scope->provide<INavigator>(navigator);
        // The universe holder is made on first use and loads from the database.
        ASSERT_TRUE(harness.runUntil(
            [this] { return loadedUniverses(harness.get<UniverseBloc>()->state()) != nullptr; },
            std::chrono::seconds(5)));
    }

    QString contentRoot() const
    {
        return ServiceLocator::instance().get<IAssetFileManager>()->resourcesDirectoryPath();
    }

    // A real PNG of one colour in the universe's content folder.
    void writePicture(const QString& tag, const QString& fileName, QColor color) const
    {
        const QString folder = contentRoot() + QLatin1Char('/') + universeId(tag);
        // Saving an image does not create missing folders, so the universe's folder is made first.
        QDir().mkpath(folder);
        QImage image(60, 20, QImage::Format_ARGB32);
        image.fill(color);
        ASSERT_TRUE(image.save(folder + QLatin1Char('/') + fileName, "PNG"));
    }

    // Null when no route is open and also when the top one shows another kind of content, so tests
    // can use it to check that a screen has gone.
    template <typename Screen> Screen* top()
    {
        return window.layer()->routeCount() > 0 ? qobject_cast<Screen*>(window.top()->content()) : nullptr;
    }

    // Lets the screen's lookups, recoveries and decisions run.
    void settle()
    {
        // Dialog events and harness work can queue each other, so the two are drained in turn
        // several times.
        for (int i = 0; i < 5; ++i) {
            drainDialogEvents();
            harness.settle();
        }
    }

    // Null when the screen has already closed itself by the time things settle, as it does when
    // its decision finds an update running.
    UniverseScreen* openMainMenuForm()
    {
        startDetached(UniverseScreen::open(&window.host, scope));
        settle();
        // A dialog the screen opened may stand above it.
        const QList<UniverseScreen*> screens = window.layer()->findChildren<UniverseScreen*>();
        return screens.isEmpty() ? nullptr : screens.last();
    }

    // The names in tile order, with an asterisk after a locked one, such as "Sea*".
    QStringList tileNames(const UniverseScreen& screen) const
    {
        QStringList names;
        for (UniverseTile* tile : screen.tiles()) {
            names << tile->universe().defaultDisplayName().value_or(QString())
                    + (tile->isLocked() ? "*" : "");
        }
        return names;
    }

    void closeAll()
    {
        while (window.layer()->routeCount() > 0) {
            // The loop ends only when the route count falls, so events are drained after each
            // close to let it take effect.
            window.top()->close();
            drainDialogEvents();
        }
    }

    // Members are built in this order and destroyed in reverse. The error capture therefore spans
    // the harness's whole life, exits can bind to the harness above it, and the navigator can take
    // the window's host.
    ReportedErrors errors;
    AppHarness harness;
    RecordingExit& exits = harness.exits();
    DialogWindow window;
    std::shared_ptr<AppScope> scope;
    std::shared_ptr<RecordingNavigator> navigator = std::make_shared<RecordingNavigator>(&window.host);
    DeveloperMode developer;

private:
};

} // namespace sonorell::tests
