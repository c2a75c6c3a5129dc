/*
 * Tests the skin screen over a database filled with skins: which buttons it offers for the
 * selected universe, which colours they show and what a press sets off. Skins are installed
 * through the data providers, a universe is selected by event, and the opened screen is then read
 * through its buttons, both by label and by rendered pixels. An observer shared by all blocs
 * records the events that are sent, so the press test can compare their order across three blocs.
 */
#include "universe_fixture.h"

#include "common/blocs/preset/preset_bloc.h"
#include "common/blocs/skin/skin_bloc.h"
#include "common/constants/accent_colors.h"
#include "common/constants/gradient_colors.h"
#include "common/constants/main_colors.h"
#include "common/data_providers/alias/db_alias_data_provider.h"
#include "common/data_providers/skin_asset/db_skin_asset_data_provider.h"
#include "common/repositories/alias/i_alias_repository.h"
#include "common/repositories/scene/i_scene_repository.h"
#include "common/widgets/buttons/round_text_button.h"
#include "features/drawer/view/skins/skin_screen.h"
#include "features/soundboard/blocs/edit_mode/edit_mode_bloc.h"
#include "features/soundboard/view/dialogs/edit_mode_dialogs.h"
#include "support/added_events.h"
#include "support/gui/widget_render.h"
#include "support/offscreen_render.h"
#include "support/qt_printers.h"

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// Derives the hash and the display name from the id. The id "sk-night" gives the name "Skin
// sk-night", which is the label the tests expect, while `assetName` does not appear in the
// expected labels.
SkinAsset skinAsset(const QString& id, const QString& assetName, SkinColors colors)
{
    return SkinAsset({ UuidValue(id), 5, QStringLiteral("hash-") + id, std::nullopt, assetName },
        QStringLiteral("Skin ") + id, 0.4, { std::move(colors) });
}

// Night and the installed default skin belong to Sea, Dawn to Land; Bare carries no tag.
class SkinScreenTest : public UniverseFixture {
protected:
    void SetUp() override
    {
        UniverseFixture::SetUp();
        start({ { QStringLiteral("Sea"), std::nullopt, 1 }, { QStringLiteral("Land"), std::nullopt, 1 } });
        // Created before the bloc, which is given a reference to it, and declared before it too,
        // so that it is destroyed later.
        dialogs = std::make_unique<EditModeDialogs>(&window.host);
        editMode = std::make_shared<EditModeBloc>(harness.get<IAliasRepository>(),
            *harness.get<SelectionManagerBloc>(), *harness.get<PresetBloc>(), *dialogs,
            harness.get<ISceneRepository>());
        scope->provide(editMode);
        // Installed last, so that nothing sent earlier in the set-up is recorded.
        BlocBase::setObserver(added);
    }

    void TearDown() override
    {
        closeAll();
        // The observer and the colour tables are static, so they are reset here to keep them out
        // of the next test. The bloc is closed and settled before the base class takes down what
        // it was built on.
        BlocBase::setObserver(nullptr);
        AccentColors::reset();
        GradientColors::reset();
        editMode->close();
        harness.settle();
        UniverseFixture::TearDown();
    }

    // Puts a skin in place in three parts: its database entry, a small background picture in the
    // content folder named after its id, and an alias that links the asset to its tags. `tags` is
    // a copy, so adding to it leaves the caller's list alone.
    void install(const SkinAsset& asset, const QString& code, QStringList tags)
    {
        waitForTask(harness.get<ISkinAssetDataProvider>()->create(asset.id()->uuid(), asset));
        const QString folder = contentRoot() + QLatin1Char('/') + asset.id()->uuid();
        ASSERT_TRUE(QDir().mkpath(folder));
        QImage picture(2, 2, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        ASSERT_TRUE(picture.save(folder + QStringLiteral("/background.png"), "PNG"));
        // With the code "SKN-NIGHT" the tags become "aliasProductionCode=SKN-NIGHT" and
        // "universe=Sea". An empty code adds no tag, which leaves the skin "Bare" without one.
        if (!code.isEmpty()) {
            tags.prepend(QStringLiteral("aliasProductionCode=") + code);
        }
        waitForTask(DbAliasDataProvider().create(
            Alias(AliasModel({ .name = code, .tags = tags }), std::make_shared<const SkinAsset>(asset))));
    }

    // The colours are written both with and without "#" so that both spellings get read. The order
    // matters too: the tests expect the buttons in the order of installation. "sk-default" gets no
    // button of its own, but lends its colours to "Default" when Sea is selected.
    void installAll()
    {
        install(
            skinAsset(QStringLiteral("sk-night"), QStringLiteral("Night"),
                SkinColors(QStringLiteral("112233"), QStringLiteral("#445566"), QStringLiteral("#778899"))),
            QStringLiteral("SKN-NIGHT"), { QStringLiteral("universe=Sea") });
        install(skinAsset(QStringLiteral("sk-default"), QStringLiteral("SeaDefault"),
                    SkinColors(QStringLiteral("#aabbcc"), QStringLiteral("ddeeff"))),
            QStringLiteral("SKN-DEF"), { QStringLiteral("universe=Sea") });
        install(skinAsset(QStringLiteral("sk-dawn"), QStringLiteral("Dawn"),
                    SkinColors(QStringLiteral("010203"), QStringLiteral("040506"))),
            QStringLiteral("SKN-DAWN"), { QStringLiteral("universe=Land") });
        install(skinAsset(QStringLiteral("sk-bare"), QStringLiteral("Bare"),
                    SkinColors(QStringLiteral("300000"), QStringLiteral("003000"))),
            QString(), {});
    }

    void selectUniverse(const QString& tag)
    {
        // A tag that no loaded universe carries sends no event and leaves the selection as it was.
        for (const Universe& universe : *loadedUniverses(harness.get<UniverseBloc>()->state())->universes) {
            if (universe.tag() == tag) {
                harness.get<UniverseBloc>()->add(UniverseSelectEvent(universe));
            }
        }
        settle();
    }

    SkinScreen* openScreen()
    {
        // The callback notes whether a route is still open at the moment it is called, so false
        // means that the screen had already closed.
        startDetached(SkinScreen::open(
            &window.host, scope, [this] { chosenWhileOpen << (window.layer()->routeCount() > 0); }));
        settle();
        return top<SkinScreen>();
    }

    static QStringList labels(const SkinScreen& screen)
    {
        QStringList names;
        for (RoundTextButton* button : screen.buttons()) {
            names << button->label();
        }
        return names;
    }

    // Whether the button's body runs from `from` at its left to `to` at its right, sampled a tenth
    // in from either end (the edges themselves are antialiased).
    static ::testing::AssertionResult runsFrom(RoundTextButton& button, QColor from, QColor to)
    {
        const QImage image = renderWidget(button, button.size());
        const QRectF body = button.bodyRect();
        // Mixes the two colours linearly, channel by channel. From red 0xaa (170) to 0xdd (221), a
        // tenth in gives 170 + 0.1 * 51 = 175.1 and nine tenths gives 215.9.
        const auto expected = [&](double t) {
            return QColor::fromRgbF(from.redF() + t * (to.redF() - from.redF()),
                from.greenF() + t * (to.greenF() - from.greenF()),
                from.blueF() + t * (to.blueF() - from.blueF()));
        };
        for (const double t : { 0.1, 0.9 }) {
            const QPointF at(body.left() + t * body.width(), body.center().y());
            // The failed result itself is returned, so its message reaches the EXPECT that called
            // this helper.
            if (auto near = colorNear(pixelAt(image, at), expected(t), 4); !near) {
                return near;
            }
        }
        return ::testing::AssertionSuccess();
    }

    QStringList eventsOf(const QStringList& holders) const
    {
        QStringList kept;
        // The outer loop runs over the events, so the result keeps the order of sending whatever
        // the order of `holders`. The colon in the prefix stops a bloc whose name merely begins
        // with a holder's name from matching.
        for (const QString& event : added->events) {
            for (const QString& holder : holders) {
                if (event.startsWith(holder + QLatin1Char(':'))) {
                    kept << event;
                }
            }
        }
        return kept;
    }

    std::unique_ptr<EditModeDialogs> dialogs;
    std::shared_ptr<EditModeBloc> editMode;
    std::shared_ptr<AddedEvents> added = std::make_shared<AddedEvents>();
    // Gains one entry per callback, so its length also tells how often the callback ran.
    QList<bool> chosenWhileOpen;
};

TEST_F(SkinScreenTest, WithoutSkinsOnlyDefaultWithTheBuiltInGradient)
{
    SkinScreen* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    // Opening the screen asks for the skins exactly once.
    EXPECT_EQ(added->count(QStringLiteral("SkinBloc:SkinLoad")), 1);
    ASSERT_EQ(labels(*screen), QStringList { QStringLiteral("Default") });
    EXPECT_TRUE(runsFrom(*screen->buttons().front(), QColor(0x5b, 0x58, 0xdc), QColor(0xDC, 0x58, 0x97)));
}

TEST_F(SkinScreenTest, ShowsTheUniversesSkinsAndUntaggedOnesWithTheDefaultsColoursOnDefault)
{
    installAll();
    struct Case {
        std::optional<QString> universe;
        QStringList labels;
    };
    // The case without a universe has to come first, because a selection stays in force for the
    // cases after it.
    for (const Case& c : {
             // Without a selected universe nothing is filtered.
             Case { std::nullopt,
                 { QStringLiteral("Default"), QStringLiteral("Skin sk-night"), QStringLiteral("Skin sk-dawn"),
                     QStringLiteral("Skin sk-bare") } },
             Case { QStringLiteral("Sea"),
                 { QStringLiteral("Default"), QStringLiteral("Skin sk-night"),
                     QStringLiteral("Skin sk-bare") } },
             Case { QStringLiteral("Land"),
                 { QStringLiteral("Default"), QStringLiteral("Skin sk-dawn"),
                     QStringLiteral("Skin sk-bare") } },
         }) {
        if (c.universe) {
            selectUniverse(*c.universe);
        }
        SkinScreen* screen = openScreen();
        ASSERT_NE(screen, nullptr);
        QStringList shown = labels(*screen);
        EXPECT_EQ(shown, c.labels) << c.universe.value_or(QStringLiteral("none")).toStdString();
        // An empty optional never equals a string, so the first case skips this block.
        if (c.universe == QStringLiteral("Sea")) {
            // The installed default skin's colours, read with or without "#".
            EXPECT_TRUE(
                runsFrom(*screen->buttons().at(0), QColor(0xaa, 0xbb, 0xcc), QColor(0xdd, 0xee, 0xff)));
            EXPECT_TRUE(
                runsFrom(*screen->buttons().at(1), QColor(0x11, 0x22, 0x33), QColor(0x44, 0x55, 0x66)));
            saveToGalleryInBothPalettes(window.host, QStringLiteral("skin_screen"));
        }
        // Closed before the next round, so that `openScreen()` finds the new screen on top.
        closeAll();
    }
}

TEST_F(SkinScreenTest, APressSendsTheThreeEventsClosesAndThenCallsBack)
{
    installAll();
    selectUniverse(QStringLiteral("Sea"));
    const QStringList holders { QStringLiteral("SkinBloc"), QStringLiteral("PresetBloc"),
        QStringLiteral("EditModeBloc") };

    SkinScreen* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    // Drops what opening the screen sent, such as `SkinLoad`, and leaves only the events of the
    // press.
    added->events.clear();
    // With Sea selected, button 0 is "Default" and button 1 is "Skin sk-night".
    tap(screen->buttons().at(1));
    settle();
    EXPECT_EQ(eventsOf(holders),
        (QStringList { QStringLiteral("SkinBloc:SkinSelect"),
            QStringLiteral("PresetBloc:PresetSkinSelectedEvent"),
            QStringLiteral("EditModeBloc:EditModeSkinSelected") }));
    EXPECT_EQ(window.layer()->routeCount(), 0);
    EXPECT_EQ(chosenWhileOpen, QList<bool> { false });

    screen = openScreen();
    ASSERT_NE(screen, nullptr);
    added->events.clear();
    tap(screen->buttons().at(0));
    settle();
    // The default button sends its own events to the skin and preset blocs, but the same one to
    // the edit mode bloc as a skin does.
    EXPECT_EQ(eventsOf(holders),
        (QStringList { QStringLiteral("SkinBloc:SkinDefaultSelected"),
            QStringLiteral("PresetBloc:PresetDefaultSkinSelectedEvent"),
            QStringLiteral("EditModeBloc:EditModeSkinSelected") }));
    // The list was not cleared between the presses: two entries mean one callback for each, both
    // after the screen had closed.
    EXPECT_EQ(chosenWhileOpen, (QList<bool> { false, false }));
}

} // namespace
