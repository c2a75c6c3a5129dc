// The volume mixer on the stand-in's stacks: presses and drags in the triangle, the indicator's
// placement from the held volumes, the snapshot it records and the dialog around it.
#include "features/soundboard/view/soundboard_view_fixture.h"

#include "support/gui/widget_render.h"
#include "support/offscreen_render.h"
#include "support/reported_errors.h"
#include "support/usage_recorder.h"

#include "common/services/usage_tracking/usage_tracker.h"
#include "common/widgets/modal/modal_layer.h"
#include "common/widgets/painters/union_line.h"
#include "common/widgets/slider/round_slider_thump_widget.h"
#include "features/soundboard/view/main_volume_controls_view.h"
#include "features/soundboard/view/volume_control_triangle_view.h"
#include "features/soundboard/view/volume_mixer_screen.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace sonorell::testing {
namespace {

// Sets the three volumes and leaves the snapshot's other fields at their defaults. When the result
// is passed as the stored snapshot, make() fills in the universe and preset ids itself.
RecoverSnapshot volumes(double music, double local, double global)
{
    RecoverSnapshot snapshot;
    snapshot.musicVolume = music;
    snapshot.localVolume = local;
    snapshot.globalVolume = global;
    return snapshot;
}

// The order music, local, global matches the arguments of volumes() and of the view's change
// callback, so braced lists can be compared by position.
struct Mix {
    double music;
    double local;
    double global;
};

// Reads the volumes out of a snapshot, whether it came back from the store or is the one a test
// started from.
Mix storedMix(const RecoverSnapshot& snapshot)
{
    return { snapshot.musicVolume, snapshot.localVolume, snapshot.globalVolume };
}

// A triangle 300 wide inside a view of 330.
class VolumeControlTriangleViewTest : public SoundboardViewFixture {
protected:
    // The view keeps a margin of 15 on each side, so 330 leaves 330 - 2 * 15 = 300 for the
    // triangle.
    static constexpr double kSize = 330;

    // Hides the base make() and adds the view. The base builds a new m_scope each time, so the
    // position holder has to be provided again, and before the view, which is given that scope.
    // The first frame must run as well, because the tests read the indicator's place right after
    // this call.
    void make(RecoverSnapshot held, std::optional<RecoverSnapshot> stored = std::nullopt)
    {
        SoundboardViewFixture::make(std::move(held), std::move(stored));
        m_scope->provide<VolumeControlTriangleViewButtonCubit>(m_position);
        m_view = std::make_unique<VolumeControlTriangleView>(
            *m_scope, kSize, [this](double music, double local, double global) {
                // Each call of the callback adds an entry, so tests can check how often the view
                // reported as well as what. make() does not clear the list.
                m_changes.push_back({ music, local, global });
            });
        firstFrame(*m_view);
    }

    void TearDown() override
    {
        // The view was built on m_scope and its holders, so it goes before the base class drops
        // the scope and closes them.
        m_view.reset();
        SoundboardViewFixture::TearDown();
    }

    // Triangle coordinates to the view's.
    QPointF at(QPointF point) const
    {
        // Tests think in triangle coordinates with the origin at the top left of the triangle's
        // box. The view's origin lies one margin further out, so (0, 0) here becomes (15, 15)
        // there.
        return point + QPointF(VolumeControlTriangleView::extraSpace, VolumeControlTriangleView::extraSpace);
    }
    double w() const { return m_view->triangleWidth(); }
    double h() const { return m_view->triangleHeight(); }

    void press(QPointF point) { mouse(*m_view, QEvent::MouseButtonPress, at(point)); }
    void move(QPointF point) { mouse(*m_view, QEvent::MouseMove, at(point)); }
    // Drains the event queue after the release, so that a test can look at the store straight
    // away. press() and move() only deliver their event.
    void release(QPointF point)
    {
        mouse(*m_view, QEvent::MouseButtonRelease, at(point));
        tests::drainEvents();
    }

    // The view's own idea of the mix. Tests compare it separately from what the callback received
    // and what the store holds, since these can differ.
    Mix viewMix() const { return { m_view->musicVolume(), m_view->localVolume(), m_view->globalVolume() }; }

    std::shared_ptr<VolumeControlTriangleViewButtonCubit> m_position
        = std::make_shared<VolumeControlTriangleViewButtonCubit>();
    std::unique_ptr<VolumeControlTriangleView> m_view;
    std::vector<Mix> m_changes;
};

// Compares to within floating-point rounding, so 0.33 and a third count as different values.
void expectMix(const Mix& actual, const Mix& expected, const char* what)
{
    EXPECT_DOUBLE_EQ(actual.music, expected.music) << what;
    EXPECT_DOUBLE_EQ(actual.local, expected.local) << what;
    EXPECT_DOUBLE_EQ(actual.global, expected.global) << what;
}

TEST_F(VolumeControlTriangleViewTest, PressesInsideSetTheMixMoveTheIndicatorAndRecordIt)
{
    make(volumes(0.2, 0.3, 0.5), volumes(0.9, 0.9, 0.9));
    const double width = w();
    const double height = h();
    // The three corners and the middle of an edge lie on the border, which counts as inside. The
    // centroid's thirds are expected as 0.33, 0.33 and 0.34, which still add up to 1.
    const struct {
        const char* name;
        QPointF point;
        Mix mix;
    } cases[] = {
        { "apex A", { width / 2, 0 }, { 1, 0, 0 } },
        { "corner B", { 0, height }, { 0, 1, 0 } },
        { "corner C", { width, height }, { 0, 0, 1 } },
        { "middle of BC", { width / 2, height }, { 0, 0.5, 0.5 } },
        { "centroid", { width / 2, 2 * height / 3 }, { 0.33, 0.33, 0.34 } },
    };
    for (const auto& c : cases) {
        m_changes.clear();
        press(c.point);
        release(c.point);
        expectMix(viewMix(), c.mix, c.name);
        // A press followed by a release at the same point reports once: the release adds no second
        // change.
        ASSERT_EQ(m_changes.size(), 1u) << c.name;
        expectMix(m_changes[0], c.mix, c.name);
        expectMix(storedMix(stored()), c.mix, c.name);
        // The position is held as a fraction of the triangle's width and height, not in pixels.
        // The centroid is therefore (0.5, 0.667) at any size.
        EXPECT_NEAR(m_position->state().x(), c.point.x() / width, 1e-9) << c.name;
        EXPECT_NEAR(m_position->state().y(), c.point.y() / height, 1e-9) << c.name;
    }
    // The indicator's centre stands on the last point.
    const QRect box = m_view->indicator()->boxRect().translated(m_view->indicator()->pos());
    // QRect::center() names a whole pixel, so half a pixel is added to reach its middle. The
    // tolerance of 1 allows for the widget standing on whole pixels.
    EXPECT_NEAR(box.center().x() + 0.5, at({ width / 2, 2 * height / 3 }).x(), 1);
    EXPECT_NEAR(box.center().y() + 0.5, at({ width / 2, 2 * height / 3 }).y(), 1);
}

TEST_F(VolumeControlTriangleViewTest, APressOutsideChangesAndRecordsNothing)
{
    make(volumes(0.2, 0.3, 0.5), volumes(0.9, 0.9, 0.9));
    const QPointF before = m_position->state();
    // At 5 below the apex the triangle is only about 5.8 wide, around x = 150, so (5, 5) is well
    // outside although it is within the triangle's box.
    press({ 5, 5 });
    release({ 5, 5 });
    EXPECT_TRUE(m_changes.empty());
    expectMix(viewMix(), { 0.2, 0.3, 0.5 }, "view");
    expectMix(storedMix(stored()), { 0.9, 0.9, 0.9 }, "store");
    EXPECT_EQ(m_position->state(), before);
}

TEST_F(VolumeControlTriangleViewTest, ADragBegunOutsideChangesNothingAndRecordsTheHeldValuesAtItsEnd)
{
    make(volumes(0.2, 0.3, 0.5), volumes(0.9, 0.9, 0.9));
    const QPointF before = m_position->state();
    press({ 5, 5 });
    move({ w() / 2, h() / 2 });
    move({ w() / 2, 2 * h() / 3 });
    // Where the press landed decides the whole drag: moving over the triangle later does not take
    // hold of the indicator.
    EXPECT_TRUE(m_changes.empty()) << "the drag entered the triangle";
    release({ w() / 2, 2 * h() / 3 });
    EXPECT_EQ(m_position->state(), before);
    // Unlike a plain press and release outside, a release after moves does write to the store. It
    // writes the unchanged held mix, which replaces the 0.9 values.
    expectMix(storedMix(stored()), { 0.2, 0.3, 0.5 }, "store");
}

TEST_F(VolumeControlTriangleViewTest, ADragLeavingAcrossTheMusicGlobalsEdgeKeepsTheLocationsAtZero)
{
    make(volumes(0.2, 0.3, 0.5), volumes(0.9, 0.9, 0.9));
    press({ w() / 2, 2 * h() / 3 });
    // Right of the edge A to C, first near the apex, then near the globals corner.
    move({ w() * 0.9, h() * 0.2 });
    const Mix upper = viewMix();
    // The edge from A to C stands at x = w/2 + (w/2)(y/h), which is 0.6 w at 0.2 h and 0.9 w at
    // 0.8 h. The pointer at 0.9 w and then at 1.05 w is thus outside it both times.
    move({ w() * 1.05, h() * 0.8 });
    const Mix lower = viewMix();
    // Compared exactly, because outside this edge the locations must be zero and not merely close
    // to it. Music and globals then share the whole, with more music nearer the apex.
    EXPECT_EQ(upper.local, 0);
    EXPECT_EQ(lower.local, 0);
    EXPECT_GT(upper.music, lower.music);
    EXPECT_NEAR(upper.music + upper.global, 1, 1e-9);
    EXPECT_NEAR(lower.music + lower.global, 1, 1e-9);
    // The store still has the mix from the press at the centroid. A press records at once, moves
    // only change the view, and the release records the final mix.
    expectMix(storedMix(stored()), { 0.33, 0.33, 0.34 }, "nothing recorded during the drag");
    release({ w() * 1.05, h() * 0.8 });
    expectMix(storedMix(stored()), lower, "recorded at the end");
}

TEST_F(VolumeControlTriangleViewTest, OpeningPlacesTheIndicatorFromTheHeldVolumes)
{
    // For volumes that add up to 1, the fraction is x = music / 2 + global and y = 1 - music.
    // Thirds give 1/6 + 1/3 = 0.5 and 2/3, and music alone gives the apex at (0.5, 0).
    const struct {
        const char* name;
        RecoverSnapshot held;
        QPointF fraction;
    } cases[] = {
        { "thirds", volumes(1.0 / 3, 1.0 / 3, 1.0 / 3), { 0.5, 2.0 / 3 } },
        { "music only", volumes(1, 0, 0), { 0.5, 0 } },
        // Nothing to weigh: the centroid, and the volumes stay as held.
        { "all zero", volumes(0, 0, 0), { 0.5, 2.0 / 3 } },
    };
    for (const auto& c : cases) {
        // The old view goes first, since make() replaces the scope it was built on. A new position
        // holder keeps the previous case's result from passing for this one's.
        m_view.reset();
        m_position = std::make_shared<VolumeControlTriangleViewButtonCubit>();
        make(c.held);
        EXPECT_NEAR(m_position->state().x(), c.fraction.x(), 1e-9) << c.name;
        EXPECT_NEAR(m_position->state().y(), c.fraction.y(), 1e-9) << c.name;
        // Placing the indicator must not round or rescale the volumes: a third stays a third
        // instead of becoming 0.33, and zeros stay zeros. No change is reported either.
        expectMix(viewMix(), storedMix(c.held), c.name);
        EXPECT_TRUE(m_changes.empty()) << c.name;
    }
}

TEST_F(VolumeControlTriangleViewTest, AResizePlacesTheIndicatorAgain)
{
    make(volumes(0, 1, 0));
    EXPECT_EQ(m_position->state(), QPointF(0, 1));
    // Moves the position away without touching the volumes. Its return to (0, 1) after the resize
    // shows that the place is worked out from the volumes again, not kept.
    m_position->setPosition({ 0.5, 0.5 });
    m_view->setSize(200);
    tests::drainEvents();
    EXPECT_EQ(m_position->state(), QPointF(0, 1));
    // 200 less the two margins of 15.
    EXPECT_DOUBLE_EQ(m_view->triangleWidth(), 170);
}

TEST_F(SoundboardViewFixture, ATriangleViewGoneBeforeItsFirstFrameReportsNotMounted)
{
    // Uses the plain fixture, because the derived one would build a view and show its first frame.
    make({});
    tests::ReportedErrors errors;
    m_scope->provide<VolumeControlTriangleViewButtonCubit>(
        std::make_shared<VolumeControlTriangleViewButtonCubit>());
    {
        // The view is never shown and is destroyed at the end of this block. The events are
        // drained only afterwards, so anything it left queued runs without it, and exactly one
        // error is expected.
        VolumeControlTriangleView view(*m_scope, 330, nullptr);
    }
    tests::drainEvents();
    EXPECT_EQ(errors.texts().filter(QStringLiteral("Not mounted")).size(), 1)
        << errors.texts().join('\n').toStdString();
}

TEST(VolumeMixerSize, TheTriangleTakesAtMost45PercentOfTheScreenHeight)
{
    // 45 percent of 800 is 360, and an equilateral triangle 360 high is 360 / (sqrt(3) / 2) =
    // 415.69 wide. This size includes the margins, so the drawn triangle is 385.69 wide and 334.02
    // high.
    const double size = VolumeMixerScreen::triangleSizeFor(600, 800);
    EXPECT_NEAR(size, 415.69, 0.005);
    const double w = size - 2 * VolumeControlTriangleView::extraSpace;
    EXPECT_NEAR(w, 385.69, 0.005);
    EXPECT_NEAR(w * std::sqrt(3.0) / 2, 334.02, 0.005);
    // With only 300 available the width is the smaller limit, and it is used as it is.
    EXPECT_DOUBLE_EQ(VolumeMixerScreen::triangleSizeFor(300, 800), 300);
}

class VolumeMixerScreenTest : public SoundboardViewFixture {
protected:
    void SetUp() override
    {
        SoundboardViewFixture::SetUp();
        m_usage = std::make_shared<RecordingApplication>();
        // Registered before a test body opens the screen, so that the first opening is recorded
        // too.
        UsageTracker::instance().registerApplication(m_usage);
    }

    std::shared_ptr<RecordingApplication> m_usage;
};

TEST_F(VolumeMixerScreenTest, OpensOverTheWindowReportsEachOpeningAndSendsTheMix)
{
    make(volumes(1.0 / 3, 1.0 / 3, 1.0 / 3), volumes(0.9, 0.9, 0.9));
    QWidget window;
    window.resize(600, 800);
    window.show();
    // Opens the dialog twice over the same window, the second time after widening it. This also
    // shows that closing leaves nothing behind that would disturb the next opening.
    for (int opening = 0; opening < 2; ++opening) {
        if (opening == 1) {
            window.resize(1280, 800);
        }
        auto task = VolumeMixerScreen::open(&window, m_scope);
        tests::drainEvents();
        ModalLayer* layer = ModalLayer::of(&window);
        // Exactly one route is expected on each pass. On the second this holds only if the first
        // was removed.
        ASSERT_EQ(layer->routeCount(), 1);
        auto* screen = qobject_cast<VolumeMixerScreen*>(layer->topRoute()->content());
        ASSERT_NE(screen, nullptr);
        firstFrame(window);
        if (opening == 0) {
            EXPECT_EQ(screen->width(), 600);
            // The content is 520 wide, so the screen's height limits the triangle.
            EXPECT_NEAR(screen->triangleView()->size(), 415.69, 0.005);
            EXPECT_NE(screen->findChild<MainVolumeControlsView*>(), nullptr);
            tests::saveToGallery(
                tests::renderWidget(window, window.size(), 1, Qt::black), QStringLiteral("volume_mixer"));
            VolumeControlTriangleView* view = screen->triangleView();
            const QPointF corner
                = QPointF(VolumeControlTriangleView::extraSpace, VolumeControlTriangleView::extraSpace)
                + QPointF(0, view->triangleHeight());
            mouse(*view, QEvent::MouseButtonPress, corner);
            mouse(*view, QEvent::MouseButtonRelease, corner);
            tests::drainEvents();
            // The bottom left corner is all locations. This reads the volume holder's state, so it
            // covers the way from the view through the screen to the holder.
            EXPECT_DOUBLE_EQ(m_volumes->state().localVolume, 1);
            EXPECT_DOUBLE_EQ(m_volumes->state().musicVolume, 0);
        } else {
            // A wide window widens the dialog and its bracket, not the triangle.
            EXPECT_EQ(screen->width(), 1280);
            EXPECT_NEAR(screen->triangleView()->size(), 415.69, 0.005);
            // 1280 - 80 = 1200, the same deduction that leaves 520 of the 600 wide window.
            EXPECT_EQ(screen->unionLine()->width(), 1200);
            tests::saveToGallery(tests::renderWidget(window, window.size(), 1, Qt::black),
                QStringLiteral("volume_mixer_wide"));
        }
        auto* close = screen->findChild<QWidget*>(QString::fromUtf8(VolumeMixerScreen::kCloseButtonKey));
        ASSERT_NE(close, nullptr);
        mouse(*close, QEvent::MouseButtonPress, QRectF(close->rect()).center());
        mouse(*close, QEvent::MouseButtonRelease, QRectF(close->rect()).center());
        tests::drainEvents();
        EXPECT_EQ(layer->routeCount(), 0);
    }
    // One report for each of the two openings.
    EXPECT_EQ(m_usage->record.filter(QStringLiteral("TriangleVolumeOpened")).size(), 2);
}

// At a corner or on an edge most of the drawn point lies outside the triangle. A press there takes
// hold of the point without moving it, and the drag moves it by the pointer's travel; a press
// beyond the drawn point does nothing.
TEST_F(VolumeMixerScreenTest, APointAtACornerOrOnAnEdgeIsGrabbedWhereverItIsDrawn)
{
    // The sine of 60 degrees. It makes the outward vectors below unit length, as 0.75 + 0.25 = 1,
    // so multiplying one by 9 or 14 gives a distance in pixels.
    const double c = std::sqrt(3.0) / 2;
    const struct {
        const char* name;
        RecoverSnapshot held;
        QPointF outward; // unit vector from the point away from the triangle
        QPoint travel; // the drag, into the triangle
    } cases[] = {
        { "music_corner", volumes(1, 0, 0), { 0, -1 }, { 0, 60 } },
        { "locations_corner", volumes(0, 1, 0), { -c, 0.5 }, { 60, -30 } },
        { "globals_corner", volumes(0, 0, 1), { c, 0.5 }, { -60, -30 } },
        { "music_globals_edge", volumes(0.5, 0, 0.5), { c, -0.5 }, { -40, 20 } },
    };
    QWidget window;
    window.resize(600, 800);
    window.show();
    for (const auto& row : cases) {
        make(row.held, volumes(0.9, 0.9, 0.9));
        auto task = VolumeMixerScreen::open(&window, m_scope);
        tests::drainEvents();
        ModalLayer* layer = ModalLayer::of(&window);
        auto* screen = qobject_cast<VolumeMixerScreen*>(layer->topRoute()->content());
        ASSERT_NE(screen, nullptr) << row.name;
        firstFrame(window);
        VolumeControlTriangleView* view = screen->triangleView();
        const QPointF margin(VolumeControlTriangleView::extraSpace, VolumeControlTriangleView::extraSpace);
        // The expected place is computed from the volumes, in triangle coordinates, so the
        // indicator is checked against something other than itself.
        const QPointF centre = pointInTriangle(
            view->triangle(), row.held.musicVolume, row.held.localVolume, row.held.globalVolume);
        // Takes the margin off again, so that the result can be compared with centre.
        const auto indicatorAt = [&] {
            const QRect box = view->indicator()->boxRect().translated(view->indicator()->pos());
            return QPointF(box.center()) + QPointF(0.5, 0.5) - margin;
        };
        // Reads the volume holder, not the view, so a change has to have been sent to show here.
        const auto mix = [&] {
            const VolumeControlsState& state = m_volumes->state();
            return Mix { state.musicVolume, state.localVolume, state.globalVolume };
        };
        ASSERT_NEAR(QLineF(indicatorAt(), centre).length(), 0, 1) << row.name;
        tests::saveToGalleryInBothPalettes(window, QStringLiteral("volume_mixer_point_") + row.name);

        // Beyond the drawn point: no hold, even when the drag then enters the triangle.
        const QPoint beyond = (margin + centre + 14 * row.outward).toPoint();
        // At 14 pixels from the centre the press misses the drawn point. The travel then ends
        // inside the triangle: for the music corner, from 14 above the apex to 46 below it.
        QTest::mousePress(view, Qt::LeftButton, {}, beyond);
        QTest::mouseMove(view, beyond + row.travel);
        QTest::mouseRelease(view, Qt::LeftButton, {}, beyond + row.travel);
        tests::drainEvents();
        EXPECT_NEAR(QLineF(indicatorAt(), centre).length(), 0, 1) << row.name;
        expectMix(mix(), storedMix(row.held), row.name);

        // On the drawn point outside the triangle.
        const QPoint grab = (margin + centre + 9 * row.outward).toPoint();
        // Rounding to whole pixels could bring the point back inside, where a press would set the
        // mix in the ordinary way and the case would prove nothing.
        ASSERT_FALSE(isPointInTriangle(QPointF(grab) - margin, view->triangle())) << row.name;
        QTest::mousePress(view, Qt::LeftButton, {}, grab);
        tests::drainEvents();
        // If the point jumped to the pointer it would be about 9 pixels off, far beyond the
        // tolerance of 1.
        EXPECT_NEAR(QLineF(indicatorAt(), centre).length(), 0, 1)
            << row.name << ": the press moved the point";
        expectMix(mix(), storedMix(row.held), row.name);
        QTest::mouseMove(view, grab + row.travel);
        tests::drainEvents();
        // The distance between pointer and point is kept during the drag. In the music corner the
        // pointer ends 51 below the apex, while the point ends 60 below it.
        EXPECT_NEAR(QLineF(indicatorAt(), centre + QPointF(row.travel)).length(), 0, 1) << row.name;
        const Mix dragged = mix();
        // Guards against a drag that moves the point but hardly changes the mix. Going 60 down a
        // triangle about 334 high takes music from 1 to about 0.82 and locations to about 0.09, a
        // sum of about 0.27.
        EXPECT_GT(
            std::abs(dragged.music - row.held.musicVolume) + std::abs(dragged.local - row.held.localVolume),
            0.05)
            << row.name;
        QTest::mouseRelease(view, Qt::LeftButton, {}, grab + row.travel);
        tests::drainEvents();
        // After the release the store and the view must both agree with what the volume holder was
        // sent.
        expectMix(storedMix(stored()), dragged, row.name);
        expectMix(Mix { view->musicVolume(), view->localVolume(), view->globalVolume() }, dragged, row.name);

        auto* close = screen->findChild<QWidget*>(QString::fromUtf8(VolumeMixerScreen::kCloseButtonKey));
        ASSERT_NE(close, nullptr);
        QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
        tests::drainEvents();
        // The dialog has to be gone before the next pass, where make() replaces the scope and the
        // holders it was opened with.
        ASSERT_EQ(layer->routeCount(), 0) << row.name;
    }
}

TEST_F(VolumeMixerScreenTest, AClosedVolumeHolderStillMovesTheIndicatorAndRecordsButGetsNoEvent)
{
    make(volumes(1.0 / 3, 1.0 / 3, 1.0 / 3), volumes(0.9, 0.9, 0.9));
    tests::InitialisedLogCapture log(true);
    // Built directly, without a modal layer, so nothing else sizes it and the test applies the
    // size hint itself.
    VolumeMixerScreen screen(m_scope);
    screen.resize(screen.sizeHint());
    firstFrame(screen);
    // Closes only the holder that receives the mix. The view and the store go on working, so the
    // press at the apex still has to show there.
    m_volumes->close();
    VolumeControlTriangleView* view = screen.triangleView();
    const QPointF apex(VolumeControlTriangleView::extraSpace + view->triangleWidth() / 2,
        VolumeControlTriangleView::extraSpace);
    mouse(*view, QEvent::MouseButtonPress, apex);
    mouse(*view, QEvent::MouseButtonRelease, apex);
    tests::drainEvents();
    EXPECT_DOUBLE_EQ(view->musicVolume(), 1);
    const RecoverSnapshot snapshot = stored();
    EXPECT_DOUBLE_EQ(snapshot.musicVolume, 1);
    EXPECT_DOUBLE_EQ(snapshot.localVolume, 0);
    // An empty result means that the event was not sent at all, as opposed to being sent and
    // dropped by the closed holder.
    EXPECT_TRUE(log.messagesContaining(QStringLiteral("Event after close dropped")).isEmpty());
}

} // namespace
} // namespace sonorell::testing
