// The skin holder over the real skin repository: a real database, skin folders on disk and
// preferences in a temp folder.
#include "common/blocs/skin/skin_bloc.h"
#include "common/constants/accent_colors.h"
#include "common/constants/gradient_colors.h"
#include "common/data_providers/alias/db_alias_data_provider.h"
#include "common/data_providers/file_manager/asset_file_manager.h"
#include "common/data_providers/preferences/preferences.h"
#include "common/data_providers/skin_asset/db_skin_asset_data_provider.h"
#include "common/repositories/skin/skin_metadata_repository.h"
#include "common/utils/task_utils.h"
#include "core/startup/db_startup.h"
#include "support/qt_printers.h"
#include "support/registered_temp_db.h"
#include "support/reported_errors.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// The hash and the name are built from the id, so "sk-night" gets "hash-sk-night" and "Name
// sk-night". The first test looks for that name in the log, so a change to the pattern must be
// made there too.
SkinAsset skinAsset(const QString& id, const QString& assetName, SkinColors colors)
{
    return SkinAsset({ UuidValue(id), 5, QStringLiteral("hash-") + id, std::nullopt, assetName },
        QStringLiteral("Name ") + id, 0.4, { std::move(colors) });
}

// Night: a skin a user may choose. Default: the installed default skin. Dawn: one asset linked in
// two universes.
const SkinAsset kNight = skinAsset(QStringLiteral("sk-night"), QStringLiteral("Night"),
    SkinColors(QStringLiteral("112233"), QStringLiteral("445566"), QStringLiteral("778899")));
// Two colours only, while the night skin has a third one, which the first test reads back through
// AccentColors::icon.
const SkinAsset kDefault = skinAsset(QStringLiteral("sk-default"), QStringLiteral("Default"),
    SkinColors(QStringLiteral("aabbcc"), QStringLiteral("ddeeff")));
const SkinAsset kDawn = skinAsset(QStringLiteral("sk-dawn"), QStringLiteral("Dawn"),
    SkinColors(QStringLiteral("010203"), QStringLiteral("040506")));

// "Selected:SKN-NIGHT", "NewDefault:SKN-DEF", "Loaded:SKN-NIGHT,SKN-DEF", "Default", "Failed".
QString describe(const SkinStates& state)
{
    // Codes are joined in list order, so an expected "Loaded:" text fixes the order of the skins
    // as well as their presence.
    const auto codes = [](const SkinList& skins) {
        QStringList list;
        for (const Skin& skin : skins) {
            list << skin.aliasProductionCode();
        }
        return list.join(QLatin1Char(','));
    };
    // The generic lambda is instantiated once per state type. Its argument is a const reference,
    // so std::decay_t has to strip that before the type comparisons can match.
    return std::visit(
        [&](const auto& s) -> QString {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, SkinSelectedState>) {
                return QStringLiteral("Selected:") + s.skin.aliasProductionCode();
            } else if constexpr (std::is_same_v<S, NewDefaultSkinState>) {
                return QStringLiteral("NewDefault:") + s.skin.aliasProductionCode();
            } else if constexpr (std::is_same_v<S, SkinsLoadedState>) {
                return QStringLiteral("Loaded:") + codes(s.skins);
            } else if constexpr (std::is_same_v<S, SkinDefaultState>) {
                return QStringLiteral("Default");
            } else if constexpr (std::is_same_v<S, SkinFailedState>) {
                return QStringLiteral("Failed");
            } else {
                // Every state type without a branch of its own ends here, so a newly added state
                // would also read "Initial" until it gets a branch.
                return QStringLiteral("Initial");
            }
        },
        state);
}

// Each test gets its own folder, preferences file and database, but the accent and gradient
// colours are static and shared by the whole process. Tests send events to a holder made by
// makeBloc() and compare the recorded texts, the static colours and the stored preferences.
class SkinBlocTest : public ::testing::Test {
protected:
    SkinBlocTest()
    {
        waitForTask(preferences.load());
        // The file manager's root is the same "content" folder that install() writes to; the two
        // paths must stay equal for the pictures to be found.
        repository = std::make_shared<SkinMetadataRepository>(
            aliases, assets, std::make_shared<AssetFileManager>(root.filePath(QStringLiteral("content"))));
    }
    ~SkinBlocTest() override
    {
        // The static colours outlive the fixture. Without these resets the skin applied by one
        // test would still be set in the next, and WithoutADefaultSkinNothingChanges expects the
        // built-in colour.
        AccentColors::reset();
        GradientColors::reset();
    }

    // Stores the database row and puts a picture in a folder named after the asset's id. This
    // alone gives no skin code: link() adds the alias that carries it.
    void install(const SkinAsset& asset)
    {
        waitForTask(assets->create(asset.id()->uuid(), asset));
        const QString folder = root.filePath(QStringLiteral("content/") + asset.id()->uuid());
        // A failed ASSERT in a helper returns from the helper only; the calling test goes on with
        // the failure recorded.
        ASSERT_TRUE(QDir().mkpath(folder));
        QImage picture(2, 2, QImage::Format_RGB32);
        // A new QImage of a given size has uninitialised pixels, so it is filled before it is
        // saved.
        picture.fill(Qt::darkBlue);
        ASSERT_TRUE(picture.save(folder + QStringLiteral("/background.png"), "PNG"));
    }

    // The production code and the universe travel as "key=value" tags of the alias. Linking one
    // asset twice under different codes, as installAll() does with the dawn asset, gives two skins
    // with the same id.
    void link(const QString& code, const SkinAsset& asset, const QString& universe = QStringLiteral("Sea"))
    {
        waitForTask(aliases->create(Alias(AliasModel({ .name = code,
                                              .tags = { QStringLiteral("aliasProductionCode=") + code,
                                                  QStringLiteral("universe=") + universe } }),
            std::make_shared<const SkinAsset>(asset))));
    }

    // The dawn asset is linked for Sea first and for Land second, yet the expected lists show
    // SKN-DAWN-LAND before SKN-DAWN-SEA: the loaded order is not the order of linking.
    void installAll()
    {
        install(kNight);
        install(kDefault);
        install(kDawn);
        link(QStringLiteral("SKN-NIGHT"), kNight);
        link(QStringLiteral("SKN-DEF"), kDefault);
        link(QStringLiteral("SKN-DAWN-SEA"), kDawn);
        link(QStringLiteral("SKN-DAWN-LAND"), kDawn, QStringLiteral("Land"));
    }

    // Loads nothing by itself; the tests add SkinLoad when they want it. A second call replaces
    // the previous holder, while repository, preferences and database stay, so what an earlier
    // holder stored is still there.
    SkinBloc& makeBloc()
    {
        bloc = std::make_unique<SkinBloc>(repository);
        subscription = bloc->listen([this](const SkinStates& state) { states << describe(state); });
        return *bloc;
    }

    // Clearing first drops the texts of earlier steps, and the events are drained before the list
    // is read, so the result holds just the states that `change` led to, in order.
    QStringList statesAfter(const std::function<void()>& change)
    {
        states.clear();
        change();
        drainEvents();
        return states;
    }

    // A holder that has loaded the skins and applied the default skin.
    SkinBloc& loadedBloc()
    {
        makeBloc().add(SkinLoad());
        drainEvents();
        return *bloc;
    }

    // QRgb has the form 0xAARRGGBB, so the opaque colour "aabbcc" is compared as 0xFFAABBCC.
    static QRgb color1() { return AccentColors::color1.rgba(); }
    static QRgb gradientStart() { return GradientColors::gradientAccent.stops().first().second.rgba(); }
    // "(none)" keeps a preference without a value apart from one that holds an empty string. The
    // tests that expect QString() therefore ask for a stored empty value.
    QString selectedSkin() const { return preferences.selectedSkin().value_or(QStringLiteral("(none)")); }

    ReportedErrors errors;
    // Members are built in the order of declaration: the folder has to exist before the
    // preferences take a path in it, and the database before the asset provider asks for it.
    // Destruction runs the other way, so the subscription goes before the holder and the folder is
    // removed after its users.
    QTemporaryDir root;
    Preferences preferences { root.filePath(QStringLiteral("prefs.json")) };
    RegisteredTempDb registered { DbStartup::latestSchemaList() };
    std::shared_ptr<DbAliasDataProvider> aliases = std::make_shared<DbAliasDataProvider>();
    std::shared_ptr<DbSkinAssetDataProvider> assets
        = std::make_shared<DbSkinAssetDataProvider>(registered.db());
    std::shared_ptr<SkinMetadataRepository> repository;
    std::unique_ptr<SkinBloc> bloc;
    BlocBase::Subscription subscription;
    QStringList states;
};

} // namespace

TEST_F(SkinBlocTest, ALoadAppliesTheDefaultSkinAndKeepsAUserChoiceAfterwards)
{
    installAll();
    SkinBloc& skins = makeBloc();

    // Both links of the dawn asset stay: skins are told apart by id and universe.
    EXPECT_EQ(statesAfter([&] { skins.add(SkinLoad()); }),
        (QStringList { "Loaded:SKN-NIGHT,SKN-DEF,SKN-DAWN-LAND,SKN-DAWN-SEA", "NewDefault:SKN-DEF" }));
    EXPECT_EQ(color1(), 0xFFAABBCCu);
    EXPECT_EQ(gradientStart(), 0xFFAABBCCu);
    EXPECT_EQ(selectedSkin(), QString()) << "a default skin is not remembered";

    // The night skin is the first entry of the loaded list, as the expected text above shows.
    const Skin night = repository->skins()->front();
    EXPECT_EQ(statesAfter([&] { skins.add(SkinSelect(night)); }), QStringList { "Selected:SKN-NIGHT" });
    EXPECT_EQ(color1(), 0xFF112233u);
    EXPECT_EQ(AccentColors::icon.rgba(), 0xFF778899u) << "the foreground colour";
    EXPECT_EQ(selectedSkin(), QStringLiteral("sk-night"));
    EXPECT_EQ(errors.capture.messagesContaining(QStringLiteral("[Skin] Selecting skin: ")).size(), 1);
    EXPECT_EQ(
        errors.capture.messagesContaining(QStringLiteral("App event: SkinSelected, Name sk-night")).size(),
        1);

    // The user's skin stays as it is applied: its colours are not set again.
    AccentColors::changeColor(QStringLiteral("000000"), QStringLiteral("000000"));
    EXPECT_EQ(statesAfter([&] { skins.add(SkinLoad()); }),
        (QStringList { "Loaded:SKN-NIGHT,SKN-DEF,SKN-DAWN-LAND,SKN-DAWN-SEA", "Selected:SKN-NIGHT" }));
    // Black is still set. Had the reload applied the night skin again, this would be 0xFF112233,
    // although the published state is the same in both cases.
    EXPECT_EQ(color1(), 0xFF000000u);
    EXPECT_EQ(selectedSkin(), QStringLiteral("sk-night"));
}

TEST_F(SkinBlocTest, AppliesByProductionCodeAndById)
{
    installAll();
    // The event is held as a function, whose return type turns the different event types into one
    // SkinEvents value, so that one table can cover them all.
    struct Case {
        const char* what;
        std::function<SkinEvents()> event;
        QStringList states;
        QRgb color1;
        QString selectedSkin;
    };
    const Case cases[] = {
        { "a preset without skin code gets the default skin",
            [] { return SkinApplyByProductionCode(std::nullopt); }, { "NewDefault:SKN-DEF" }, 0xFFAABBCC,
            "" },
        { "a blank code too", [] { return SkinApplyByProductionCode(QStringLiteral("  ")); },
            { "NewDefault:SKN-DEF" }, 0xFFAABBCC, "" },
        { "a code of no skin too", [] { return SkinApplyByProductionCode(QStringLiteral("SKN-NONE")); },
            { "NewDefault:SKN-DEF" }, 0xFFAABBCC, "" },
        { "a preset's skin is remembered",
            [] { return SkinApplyByProductionCode(QStringLiteral("SKN-NIGHT")); }, { "Selected:SKN-NIGHT" },
            0xFF112233, "sk-night" },
        { "a skin applied by id is not", [] { return SkinApplyById(QStringLiteral("sk-night")); },
            { "Selected:SKN-NIGHT" }, 0xFF112233, "" },
        { "an unknown id gives the built-in colours", [] { return SkinApplyById(QStringLiteral("sk-gone")); },
            { "Default" }, 0xFF5B58DC, "" },
    };
    // Each case starts with a new holder that has already loaded, but the preferences carry over
    // from the case before; that is why both are overwritten below before the event is added.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkinBloc& skins = loadedBloc();
        // "before" is a value no case expects. It proves that the event writes the preference: an
        // empty result means that it was cleared, not that it was left alone.
        waitForTask(preferences.setSelectedSkin(QStringLiteral("before")));
        // The load may already have set the colours a case expects. Black makes sure that the
        // event itself sets them again.
        AccentColors::changeColor(QStringLiteral("000000"), QStringLiteral("000000"));

        EXPECT_EQ(statesAfter([&] { skins.add(c.event()); }), c.states);
        EXPECT_EQ(color1(), c.color1);
        // The gradient starts with the first accent colour, for the built-in colours as well as
        // for a skin's.
        EXPECT_EQ(gradientStart(), c.color1);
        EXPECT_EQ(selectedSkin(), c.selectedSkin);
    }
    EXPECT_EQ(AccentColors::colorHexSec, QStringLiteral("DC5897")) << "the last case";
}

TEST_F(SkinBlocTest, WithoutADefaultSkinNothingChanges)
{
    SkinBloc& skins = makeBloc();
    // Nothing is installed yet, so the load publishes no state at all, not even an empty list.
    EXPECT_TRUE(statesAfter([&] { skins.add(SkinLoad()); }).isEmpty()) << "no skins: no loaded state";

    install(kNight);
    link(QStringLiteral("SKN-NIGHT"), kNight);
    EXPECT_EQ(statesAfter([&] { skins.add(SkinLoad()); }), QStringList { "Loaded:SKN-NIGHT" });
    // Asking for the default skin outright also publishes nothing when the list has none; the
    // night skin does not step in.
    EXPECT_TRUE(statesAfter([&] { skins.add(SkinDefaultSelected()); }).isEmpty());
    EXPECT_EQ(color1(), 0xFF5B58DCu);
}

TEST_F(SkinBlocTest, ALinkedSkinIsAppliedOnceAndAnUnknownOneReported)
{
    installAll();
    waitForTask(preferences.setDeeplinkSkinProductionCode(QStringLiteral("SKN-NONE")));
    SkinBloc& skins = makeBloc();
    // The "Loaded" text comes first, so the last state is the one that tells which skin was
    // applied. An unknown linked code falls back to the default skin.
    EXPECT_EQ(statesAfter([&] { skins.add(SkinLoad()); }).last(), QStringLiteral("NewDefault:SKN-DEF"));
    EXPECT_EQ(errors.texts(), QStringList { "No skin found with production code: SKN-NONE" });
    EXPECT_EQ(preferences.deeplinkSkinProductionCode(), std::optional<QString>(QStringLiteral("SKN-NONE")))
        << "reported again at the next load";

    waitForTask(preferences.setDeeplinkSkinProductionCode(QStringLiteral("SKN-NIGHT")));
    waitForTask(preferences.setDeeplinkSkin(QStringLiteral("sk-night")));
    // A remembered skin is set as well, to show that the link wins over it and that it is cleared,
    // as the last check expects.
    waitForTask(preferences.setSelectedSkin(QStringLiteral("before")));
    EXPECT_EQ(statesAfter([&] { skins.add(SkinLoad()); }),
        (QStringList { "Loaded:SKN-NIGHT,SKN-DEF,SKN-DAWN-LAND,SKN-DAWN-SEA", "Selected:SKN-NIGHT" }));
    EXPECT_EQ(color1(), 0xFF112233u);
    // The code is removed once its skin has been applied, so the next load does not apply it
    // again.
    EXPECT_FALSE(preferences.deeplinkSkinProductionCode());
    EXPECT_EQ(selectedSkin(), QString());
}

TEST_F(SkinBlocTest, ASkinWithoutColoursIsRefused)
{
    installAll();
    SkinBloc& skins = loadedBloc();
    // Only id and name are set, so there are no colours to apply. The selection is logged and
    // dropped, and the default skin's colours from the load stay.
    const Skin bare(Skin::Fields { .id = QStringLiteral("sk-bare"), .name = QStringLiteral("Bare") });

    EXPECT_TRUE(statesAfter([&] { skins.add(SkinSelect(bare)); }).isEmpty());
    EXPECT_EQ(
        errors.capture.messagesContaining(QStringLiteral("[Skin] Not enough colors for skin ")).size(), 1);
    EXPECT_EQ(color1(), 0xFFAABBCCu);
}
