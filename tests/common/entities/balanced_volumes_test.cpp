// How locations, global ambiences and music balance their layers.
#include "entity_fixture.h"

#include "common/entities/global.h"
#include "common/entities/local.h"
#include "common/entities/music.h"
#include "support/raised.h"
#include "support/reported_errors.h"

namespace sonorell::testing {
namespace {

using tests::flatCurve;
using tests::flatLayer;

// The label differs from the id in two of these situations, such as "Action" for combat, so a text
// or lookup shows which of the two is used.
const Situation kRelaxedSituation(SituationId::relaxed, 0.125, QStringLiteral("Relaxed"));
const Situation kMysticalSituation(SituationId::mystical, 0.375, QStringLiteral("Suspense"));
const Situation kCombatSituation(SituationId::combat, 0.875, QStringLiteral("Action"));

void expectVolumes(const QList<double>& volumes, const QList<double>& expected)
{
    // Ends the helper on a different length, so the loop below cannot read past the shorter list.
    ASSERT_EQ(volumes.size(), expected.size());
    for (qsizetype i = 0; i < volumes.size(); ++i) {
        EXPECT_NEAR(volumes[i], expected[i], 1e-12) << "slot " << i;
    }
}

} // namespace

TEST(EntityBalancedVolumes, ALocationBalancesTheLayersOfTheSituation)
{
    // No combat situation: content the installer refuses, here to show what the location requires.
    LocalAsset asset(variant(QStringLiteral("loc-1"), QStringLiteral("forest")), QStringLiteral("Forest"),
        std::nullopt,
        { LocalSituation(QStringLiteral("relaxed"), UuidValue(text(kRelaxed)),
              { flatLayer(0, 0.3), flatLayer(1, 0.4), flatLayer(3, 0.0) }),
            LocalSituation(QStringLiteral("mystical"), UuidValue(text(kAction)), { flatLayer(0, 0.0) }),
            LocalSituation(QStringLiteral("mystical"), UuidValue(text(kAction)), { flatLayer(0, 1.0) }) });
    // For relaxed, 0.3 and 0.4 times k = 3 give 0.9 and 1.2. Slot 2 has no layer and is marked
    // with -1, while slot 3 has a silent layer and gives 0. The difference between a missing and a
    // silent layer must be kept.
    const auto local = Local::create(LocalConfig(QStringLiteral("L-1"), 2),
        typedAlias<LocalAlias>(QStringLiteral("L-1"), QStringLiteral("Forest"), std::move(asset)));

    // d = sqrt(0.3² + 0.4²) = 0.5 and the target 1.5 give k = 3.
    expectVolumes(local->calculateBalancedLayerVolumes(kRelaxedSituation, 1, flatCurve(1.5), 0.5),
        { 0.9, 1.2, -1.0, 0.0 });
    // The first situation of a name counts; all silent gives d = 0.01 and silence.
    expectVolumes(local->calculateBalancedLayerVolumes(kMysticalSituation, 1, flatCurve(1.0), 0.5), { 0.0 });
    // The second "mystical" entry has a layer at 1.0, so a lookup that took the last match would
    // show here.
    EXPECT_EQ(local->assetForSituation(kMysticalSituation)->layers().front(), flatLayer(0, 0.0));
    EXPECT_FALSE(local->assetForSituation(kCombatSituation).has_value());
    // The lookup above answers a missing situation with an empty optional, but the volume
    // calculation raises an error. It names the situation by its id, not by its label "Action".
    EXPECT_EQ(tests::raisedText(
                  [&] { local->calculateBalancedLayerVolumes(kCombatSituation, 1, flatCurve(1.0), 0.5); }),
        QStringLiteral("Invalid argument(s): location loc-1 has no situation combat"));
}

// The caller passes no mood, unlike for locations and music.
TEST(EntityBalancedVolumes, AGlobalAlwaysTakesTheSecondMoodFactors)
{
    // The formula's second mood factor doubles layer 0; the second weight leaves layer 1 out of
    // the balance. So d = 0.6, and the target 0.6 gives k = 1.
    GlobalAsset asset(variant(QStringLiteral("glo-1"), QStringLiteral("rain")), UuidValue(text(kAction)),
        QStringLiteral("Rain"),
        { flatLayer(0, 0.3, { 1.0, 2.0, 1.0 }), flatLayer(1, 0.4, {}, { 1.0, 0.0, 1.0 }) });
    const Global global(
        typedAlias<GlobalAlias>(QStringLiteral("G-1"), QStringLiteral("Rain"), std::move(asset)));
    // Layer 0 gives 0.3 * 2 * 1 = 0.6. Layer 1 has weight 0 and so does not count towards d, but
    // it is still scaled by k and keeps 0.4.
    expectVolumes(global.calculateBalancedLayerVolumes(0.5, 0.6), { 0.6, 0.4 });
    EXPECT_EQ(global.id(), QStringLiteral("glo-1"));
    EXPECT_EQ(global.iconPath(), QStringLiteral("glo-1/rain.png"));
    // The universe comes from the "universe=Sea" tag that the fixture puts on each alias.
    EXPECT_EQ(global.universe().tag(), QStringLiteral("Sea"));
}

TEST(EntityBalancedVolumes, MusicReportsAnyFailureAndGivesNoVolumes)
{
    // Must exist before the calls, since it collects the errors that music reports instead of
    // raising them.
    tests::ReportedErrors reported;
    const auto music = [](std::vector<Layer> layers) {
        return std::make_shared<Music>(typedAlias<MusicAlias>(QStringLiteral("M-1"), QStringLiteral("Battle"),
            MusicAsset(variant(QStringLiteral("mus-1"), QStringLiteral("battle")), UuidValue(text(kCombat)),
                std::nullopt, std::move(layers))));
    };
    // d = 0.5 and the target 1.0 give k = 2, hence 0.6 and 0.8; slot 1 has no layer and gets -1.
    expectVolumes(music({ flatLayer(0, 0.3), flatLayer(2, 0.4) })
                      ->calculateBalancedLayerVolumes(2, flatCurve(1.0), 0.5),
        { 0.6, -1.0, 0.8 });
    EXPECT_TRUE(reported.texts().isEmpty());

    // One layer without a slot is enough to lose the whole result: the list is empty, with no
    // partial volumes for the valid layer.
    EXPECT_TRUE(music({ flatLayer(0, 0.3), flatLayer(std::nullopt, 0.4) })
                    ->calculateBalancedLayerVolumes(1, flatCurve(1.0), 0.5)
                    .isEmpty());
    // The number in the message is the layer's position in the list, as it has no slot to name.
    EXPECT_EQ(
        reported.texts().join('|').toStdString(), "Invalid argument(s): layer 1 has no slot index (null)");
}

} // namespace sonorell::testing
