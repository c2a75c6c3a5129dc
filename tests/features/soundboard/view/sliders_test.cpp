// The soundboard's sliders: the labels they mark, what a drag sends and records, and their
// layout in normal and compact windows with its gesture-exclusion band.
#include "features/soundboard/view/soundboard_view_fixture.h"

#include "support/gui/widget_render.h"
#include "support/offscreen_render.h"
#include "support/reported_errors.h"
#include "support/added_events.h"
#include "support/usage_recorder.h"

#include "common/blocs/sys_gesture_exclusion/sys_gesture_exclusion_bloc.h"
#include "common/constants/app_switches.h"
#include "common/constants/main_colors.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "common/widgets/slider/round_slider_thump_shape.h"
#include "common/widgets/slider/sr_slider.h"
#include "features/soundboard/blocs/scene_state_source.h"
#include "features/soundboard/blocs/situation_cubits.h"
#include "features/soundboard/utils/slider_labels.h"
#include "features/soundboard/view/global_ambience_slider_view.h"
#include "features/soundboard/view/intensity_controls_view.h"
#include "features/soundboard/view/main_volume_controls_view.h"
#include "features/soundboard/view/moods_controls_view.h"
#include "features/soundboard/view/slider_horizontal_layout.h"
#include "features/soundboard/view/slider_style.h"
#include "features/soundboard/view/volume_control_slider_view.h"

#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace sonorell::testing {
namespace {

TEST(SliderLabels, MarkEveryLabelWhoseRangeHoldsTheValueBothEndsIncluded)
{
    // The ranges are thirds that share their borders: 1/3 lights the first and second label, 2/3
    // the second and third, while 0.5 lies inside the middle one alone.
    const struct {
        double value;
        QList<bool> marked;
    } intensity[] = {
        { 0, { true, false, false } },
        { 1.0 / 3, { true, true, false } },
        { 0.5, { false, true, false } },
        { 2.0 / 3, { false, true, true } },
        { 1, { false, false, true } },
    };
    for (const auto& c : intensity) {
        EXPECT_EQ(markedIntensityLabels(c.value), c.marked) << c.value;
    }
    // Two labels split the main volume at 0.5, and that value belongs to both. The mood compares
    // whole indexes instead, so -1, which is no stop of the slider, marks nothing.
    EXPECT_EQ(markedMainVolumeLabels(0.49), (QList<bool> { true, false }));
    EXPECT_EQ(markedMainVolumeLabels(0.5), (QList<bool> { true, true }));
    EXPECT_EQ(markedMoodLabels(1), (QList<bool> { false, true, false }));
    EXPECT_EQ(markedMoodLabels(-1), (QList<bool> { false, false, false }));
}

TEST(SliderLabels, UsageTextsUseTheShortestDecimalTextAndKeepOneDecimalForWholeValues)
{
    // The shortest text that reads back as the same double is used: 0.5 stays "0.5", but 0.1 + 0.2
    // is a different double from 0.3 and needs all its digits. A whole value would come out as
    // "1", so it gets its ".0" added.
    EXPECT_EQ(stoppedUsageText(0.5), QStringLiteral("Stopped : 0.5"));
    EXPECT_EQ(stoppedUsageText(1.0), QStringLiteral("Stopped : 1.0"));
    EXPECT_EQ(stoppedUsageText(0), QStringLiteral("Stopped : 0.0"));
    EXPECT_EQ(stoppedUsageText(0.404), QStringLiteral("Stopped : 0.404"));
    EXPECT_EQ(stoppedUsageText(0.1 + 0.2), QStringLiteral("Stopped : 0.30000000000000004"));
}

// The intensity, mood and situation holders over a scene source, the volume holder on the
// stand-in, the application's exclusion holder and a usage recorder, all offered in one scope.
class SlidersTest : public SoundboardViewFixture {
protected:
    void SetUp() override
    {
        SoundboardViewFixture::SetUp();
        // A fatal assertion in the base class only leaves the base's own SetUp, so this one has to
        // stop by itself before it uses what was not built.
        if (HasFatalFailure()) {
            return;
        }
        // The switches are shared by the whole process, and one test changes the forced layout, so
        // a copy is kept for TearDown to put back.
        m_savedSwitches = appSwitches();
        m_usage = std::make_shared<RecordingApplication>();
        UsageTracker::instance().registerApplication(m_usage);
        RecoverSnapshot snapshot;
        // These starting values lie below those the intensity and mood tests move to, such as 0.4
        // and mood 1. A slider that already stood on its target would publish no change, and the
        // event counts would be wrong.
        snapshot.intensity = 0.2;
        snapshot.mood = 0;
        make(snapshot);
        m_scope->provide<SysGestureExclusionBloc>(m_exclusion);
        // The observer comes last, so events sent while make runs are not recorded.
        BlocBase::setObserver(m_added);
    }

    void TearDown() override
    {
        // The window and its views go first, while the scope they were built on still exists.
        m_window.reset();
        BlocBase::setObserver(nullptr);
        appSwitches() = m_savedSwitches;
        SoundboardViewFixture::TearDown();
    }

    // A window of the size with the view in a column, shown and past its first frame.
    template <typename View> View* show(QSize window, View* view)
    {
        // Replacing the window deletes the previous one together with its views, so a view
        // returned by an earlier call must not be used after the next.
        m_window = std::make_unique<QWidget>();
        m_window->resize(window);
        auto* column = new QVBoxLayout(m_window.get());
        column->setContentsMargins(20, 20, 20, 20);
        column->addWidget(view);
        // The stretch takes up the spare height, so the view is not pulled taller than it needs to
        // be.
        column->addStretch(1);
        firstFrame(*m_window);
        return view;
    }

    // Turns a fraction of the track into a point on its middle line: with a track starting at x =
    // 20 and 200 wide, 0.25 gives x = 70. Going through the track keeps the tests independent of
    // the margins around it.
    static QPointF pointAt(const SRSlider& slider, double fraction)
    {
        const QRectF track = slider.trackRect();
        return { track.left() + fraction * track.width(), track.center().y() };
    }
    // The first fraction is the press, each further one a move, and the release happens at the
    // last. A list of one therefore presses and releases on the same spot. The list must not be
    // empty, since its first element is read unconditionally. Queued events are drained once,
    // after the release.
    static void drag(SRSlider& slider, std::initializer_list<double> fractions)
    {
        const double* it = fractions.begin();
        mouse(slider, QEvent::MouseButtonPress, pointAt(slider, *it));
        for (++it; it != fractions.end(); ++it) {
            mouse(slider, QEvent::MouseMove, pointAt(slider, *it));
        }
        mouse(slider, QEvent::MouseButtonRelease, pointAt(slider, *(fractions.end() - 1)));
        tests::drainEvents();
    }

    // The filter matches substrings; the added separator ends the name, so this finds only events
    // recorded with a text after it.
    QStringList usage(const QString& event) const { return m_usage->record.filter(event + QLatin1Char('|')); }

    // The events of one kind sent to the transport and the location selection, in order.
    QStringList forwarded(const QString& kind) const
    {
        // Whole event names are compared, so asking for "Intensity" does not also collect the
        // "GlobalIntensity" events.
        const QString toTransport
            = QStringLiteral("PlaybackControlsBloc:PlaybackControls") + kind + QStringLiteral("Changed");
        const QString toLocations
            = QStringLiteral("LocalSelectionBloc:LocalSelection") + kind + QStringLiteral("Changed");
        QStringList result;
        for (const QString& event : m_added->events) {
            if (event == toTransport || event == toLocations) {
                result << event;
            }
        }
        return result;
    }
    // What forwarded returns for exactly one change: the transport first, then the location
    // selection. Comparing against it checks the order and the absence of repeats as well.
    static QStringList pair(const QString& kind)
    {
        return { QStringLiteral("PlaybackControlsBloc:PlaybackControls") + kind + QStringLiteral("Changed"),
            QStringLiteral("LocalSelectionBloc:LocalSelection") + kind + QStringLiteral("Changed") };
    }

    std::shared_ptr<tests::AddedEvents> m_added = std::make_shared<tests::AddedEvents>();
    std::shared_ptr<SysGestureExclusionBloc> m_exclusion = std::make_shared<SysGestureExclusionBloc>();
    std::shared_ptr<RecordingApplication> m_usage;
    std::unique_ptr<QWidget> m_window;
    AppSwitches m_savedSwitches;
};

TEST_F(SlidersTest, IntensityMovesInHundredthsAndReportsTheUnroundedValueAtTheEnd)
{
    auto* view = show({ 800, 900 }, new IntensityControlsView(*m_scope));
    // A second view of the same holder, as the panel's other page has, forwards nothing more.
    auto* second = new IntensityControlsView(*m_scope, m_window.get());
    // Drops what building the two views may have sent, so that only the drag is counted.
    m_added->events.clear();
    int published = 0;
    auto subscription = m_intensity->listen([&published](const double&) { ++published; });
    // Both positions round to 0.40, so the holder goes from 0.2 to 0.4 once and the second
    // position changes nothing.
    drag(*view->slider(), { 0.401, 0.404 });
    EXPECT_EQ(published, 1) << "two positions of the same hundredth";
    EXPECT_EQ(forwarded(QStringLiteral("Intensity")), pair(QStringLiteral("Intensity")));
    EXPECT_DOUBLE_EQ(playbackControlsFields(m_body->playbackControls().state()).intensity, 0.4);
    // The second slider was never touched; it can only have got the value through the shared
    // holder.
    EXPECT_DOUBLE_EQ(second->slider()->value(), 0.4);
    EXPECT_DOUBLE_EQ(m_intensity->state(), 0.4);
    EXPECT_DOUBLE_EQ(view->slider()->value(), 0.4);
    EXPECT_EQ(view->labels()->marked(), (QList<bool> { false, true, false }));
    const QStringList reports = usage(QStringLiteral("LocSitIntensityChanged"));
    ASSERT_EQ(reports.size(), 1);
    // The report carries the raw position, close to 0.404, and the prefix leaves room for small
    // differences from mapping the point to a value. The rounded value would print as "0.4" and
    // fail the match.
    EXPECT_TRUE(reports[0].startsWith(QStringLiteral("LocSitIntensityChanged|Stopped : 0.40")))
        << reports[0].toStdString();
    EXPECT_NE(reports[0], QStringLiteral("LocSitIntensityChanged|Stopped : 0.4")) << "the value was rounded";
}

TEST_F(SlidersTest, ASceneMovesTheIntensitySliderWithoutAUsageEvent)
{
    auto* view = show({ 800, 900 }, new IntensityControlsView(*m_scope));
    m_added->events.clear();
    m_usage->record.clear();
    // The new values come from the scene and not from a drag. They still have to reach the
    // transport and the location selection, one pair for each kind, but usage is reported only for
    // what the user does with the slider.
    m_scenes.emitState(
        selectedSceneState(Parameters({ .mood = QStringLiteral("bright"), .intensity = 0.7 })));
    tests::drainEvents();
    EXPECT_DOUBLE_EQ(view->slider()->value(), 0.7);
    EXPECT_EQ(forwarded(QStringLiteral("Intensity")), pair(QStringLiteral("Intensity")));
    EXPECT_EQ(forwarded(QStringLiteral("Mood")), pair(QStringLiteral("Mood")));
    EXPECT_DOUBLE_EQ(playbackControlsFields(m_body->playbackControls().state()).intensity, 0.7);
    // 0.7 lies above 2/3, so the last label alone is marked.
    EXPECT_EQ(view->labels()->marked(), (QList<bool> { false, false, true }));
    EXPECT_TRUE(usage(QStringLiteral("LocSitIntensityChanged")).isEmpty());
    EXPECT_TRUE(usage(QStringLiteral("LocSitMoodChanged")).isEmpty());
}

TEST_F(SlidersTest, TheMoodSnapsToItsStopsShowsNeutralAndReportsMedium)
{
    auto* view = show({ 800, 900 }, new MoodsControlsView(*m_scope));
    m_added->events.clear();
    SRSlider& slider = *view->slider();
    // The gesture is spelled out instead of using drag, because the value label has to be checked
    // while the button is still down. With stops at 0, 0.5 and 1, the press at 0.1 stays on mood 0
    // and the move to 0.55 lands on mood 1, so the whole gesture makes one change.
    mouse(slider, QEvent::MouseButtonPress, pointAt(slider, 0.1));
    mouse(slider, QEvent::MouseMove, pointAt(slider, 0.55));
    tests::drainEvents();
    EXPECT_EQ(m_mood->state(), 1);
    EXPECT_TRUE(slider.isValueLabelShown());
    EXPECT_EQ(slider.label(), QStringLiteral("Neutral"));
    EXPECT_EQ(view->labels()->marked(), (QList<bool> { false, true, false }));
    EXPECT_EQ(view->labels()->labels()[1]->text(), QStringLiteral("Neutral"));
    mouse(slider, QEvent::MouseButtonRelease, pointAt(slider, 0.55));
    tests::drainEvents();
    // The usage name differs from the label on screen: the same stop reads "Neutral" there and is
    // reported as "Medium".
    EXPECT_EQ(usage(QStringLiteral("LocSitMoodChanged")),
        QStringList { QStringLiteral("LocSitMoodChanged|Medium") });
    EXPECT_EQ(forwarded(QStringLiteral("Mood")), pair(QStringLiteral("Mood")));
    EXPECT_EQ(playbackControlsFields(m_body->playbackControls().state()).mood, 1);
}

TEST_F(SlidersTest, TheMainVolumeSendsEachChangeAndRecordsTheEnd)
{
    auto* view = show({ 800, 900 }, new MainVolumeControlsView(*m_scope));
    drag(*view->slider(), { 0.2, 0.5 });
    EXPECT_NEAR(m_volumes->state().mainVolume, 0.5, 0.01);
    // The mouse position only roughly gives 0.5, so the value the slider ended on becomes the
    // reference. The holder, the stored snapshot and the usage text must then match it exactly.
    const double end = view->slider()->value();
    EXPECT_DOUBLE_EQ(end, m_volumes->state().mainVolume) << "the slider follows the holder";
    EXPECT_DOUBLE_EQ(stored().mainVolume, end);
    EXPECT_EQ(usage(QStringLiteral("MainVolumeChanged")),
        QStringList { QStringLiteral("MainVolumeChanged|") + stoppedUsageText(end) });
}

TEST_F(SlidersTest, TheSoundsVolumeHandsChangesAndTheEndToItsActions)
{
    std::vector<double> changes;
    std::vector<double> ends;
    auto* view = show({ 800, 900 },
        new VolumeControlSliderView(
            *m_scope, [&changes](double v) { changes.push_back(v); },
            [&ends](double v) { ends.push_back(v); }));
    EXPECT_EQ(view->slider()->objectName(), QStringLiteral("volume_control_sounds_volume_slider"));
    drag(*view->slider(), { 0.25, 0.75 });
    // The press and the move each hand over a change; the release adds none and calls the end
    // action once.
    ASSERT_EQ(changes.size(), 2u);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_NEAR(ends[0], 0.75, 0.01);
}

// Either a small width or a small height is enough for the compact form: 374 wide is compact at a
// height of 900, and 699 high is compact at a width of 800. The forced standard layout does not
// override that. Among the larger windows only the height of the slider box differs.
TEST_F(SlidersTest, SmallWindowsGetCompactSlidersWhateverTheForceFlagSays)
{
    const struct {
        const char* name;
        QSize window;
        bool force;
        bool compact;
        int boxHeight;
    } cases[] = {
        { "374 wide", { 374, 900 }, false, true, 36 },
        { "374 wide, forced standard", { 374, 900 }, true, true, 36 },
        { "699 high", { 800, 699 }, false, true, 36 },
        { "standard", { 800, 900 }, false, false, 70 },
        { "large", { 1024, 1100 }, false, false, 90 },
    };
    for (const auto& c : cases) {
        // Set before the view is built, so that the layout is made under the flag of its case.
        appSwitches().forceStandardLayout = c.force;
        auto* view = show(c.window, new IntensityControlsView(*m_scope));
        SliderHorizontalLayout* layout = view->sliderLayout();
        EXPECT_EQ(layout->isCompact(), c.compact) << c.name;
        EXPECT_EQ(layout->sliderBox()->height(), c.boxHeight) << c.name;
        // A widget counts as visible only when its window is shown too, which show has taken care
        // of.
        EXPECT_EQ(layout->labels()->isVisible(), !c.compact) << c.name;
        if (c.compact) {
            EXPECT_EQ(layout->titleLabel()->font().pixelSize(), 12) << c.name;
            // In compact form the box begins right where the title ends, so nothing overlaps and
            // the labels can be left out.
            EXPECT_EQ(layout->sliderBox()->y(), layout->titleLabel()->height()) << c.name;
        } else {
            // The box lies over the title and the labels.
            EXPECT_LT(layout->sliderBox()->y(), layout->titleLabel()->geometry().bottom()) << c.name;
            // The overlap at both edges is intended: the slider box covers parts of its
            // neighbours, so comparing widget rectangles cannot tell whether a text is hidden.
            EXPECT_GT(layout->sliderBox()->geometry().bottom(), layout->labels()->y()) << c.name;
        }
    }
}

// Where a text of the layout is drawn: the glyphs' box in the layout's coordinates.
QRectF textRect(const QLabel& label, const QWidget& layout)
{
    // The font metrics place the text inside the label by its alignment, which gives the area of
    // the words and not the full width of the label. Two wide labels may touch while their texts
    // stay well apart.
    const QRect box
        = QFontMetrics(label.font())
              .boundingRect(label.contentsRect(), static_cast<int>(label.alignment()), label.text());
    // The layout must be an ancestor of the label for this mapping to work; it brings all texts
    // and the thumb into one coordinate system.
    return QRectF(box.translated(label.mapTo(&layout, QPoint(0, 0))));
}

TEST_F(SlidersTest, NoTextLiesUnderTheThumbNorOnAnotherAtAnyNormalSize)
{
    // Heights up to 850, the standard font between 850 and 1024, tablets and large windows.
    for (const QSize window : { QSize(800, 700), QSize(1280, 800), QSize(1280, 900), QSize(768, 1024),
             QSize(1024, 1100), QSize(2560, 1440) }) {
        const std::string name = std::to_string(window.width()) + "x" + std::to_string(window.height());
        // The lambda returns nothing, which the fatal assertion inside it requires. That assertion
        // leaves only the lambda, so the remaining checks for the size still run.
        const auto check = [&](SliderHorizontalLayout& layout, const std::string& slider) {
            ASSERT_FALSE(layout.isCompact()) << name;
            const SRSlider& thumb = *layout.slider();
            const double radius = RoundSliderThumpShape::kDefaultRadius;
            // The square around the round thumb, in the layout's coordinates. With the centre at
            // (100, 35) and a radius of 10 it starts at (90, 25) and is 20 wide and high.
            const QRectF thumbRect(
                QPointF(thumb.mapTo(&layout, QPoint(0, 0))) + thumb.thumbCenter() - QPointF(radius, radius),
                QSizeF(2 * radius, 2 * radius));
            // The title is text 0 in the failure messages, and the labels follow from 1.
            std::vector<QRectF> texts { textRect(*layout.titleLabel(), layout) };
            for (const QLabel* label : layout.labels()->findChildren<QLabel*>()) {
                texts.push_back(textRect(*label, layout));
            }
            for (std::size_t i = 0; i < texts.size(); ++i) {
                EXPECT_FALSE(texts[i].intersects(thumbRect)) << name << " " << slider << " text " << i;
                // Starting after i compares each pair once and keeps a text from being compared
                // with itself.
                for (std::size_t j = i + 1; j < texts.size(); ++j) {
                    EXPECT_FALSE(texts[i].intersects(texts[j]))
                        << name << " " << slider << " " << i << "/" << j;
                }
            }
        };
        auto* intensity = show(window, new IntensityControlsView(*m_scope));
        // The thumb travels with the value, so both ends and the middle are tried. The drain lets
        // the slider follow its holder before anything is measured.
        for (const double value : { 0.0, 0.5, 1.0 }) {
            m_intensity->setIntensity(value);
            tests::drainEvents();
            check(*intensity->sliderLayout(), "intensity at " + std::to_string(value));
        }
        // From here on the intensity view is gone, since show replaces the window; its checks have
        // to be finished by now.
        auto* mood = show(window, new MoodsControlsView(*m_scope));
        for (const int index : { 0, 1, 2 }) {
            m_mood->setMood(index);
            tests::drainEvents();
            check(*mood->sliderLayout(), "mood at " + std::to_string(index));
        }
        check(*show(window, new MainVolumeControlsView(*m_scope))->sliderLayout(), "main volume");
    }
}

TEST_F(SlidersTest, ALayoutRegistersItsBandOnceAfterItsFirstFrame)
{
    auto* view = show({ 800, 900 }, new MoodsControlsView(*m_scope));
    // The band is registered through the event queue after the first frame, so it can be read only
    // once the queue is drained.
    tests::drainEvents();
    ASSERT_EQ(m_exclusion->rects().size(), 1);
    QWidget* box = view->sliderLayout()->sliderBox();
    const QPoint topLeft = box->mapToGlobal(QPoint(0, 0));
    const double ratio = box->devicePixelRatioF();
    // The band runs from the screen's left edge to the right edge of the box and reaches 40
    // logical pixels above and below it, all scaled to device pixels. A box at (20, 100) of 760 by
    // 70 with a ratio of 2 gives 0, 120, 1560 and 420.
    EXPECT_EQ(m_exclusion->rects()[0],
        (GestureExclusionRect { 0, (topLeft.y() - 40) * ratio, (topLeft.x() + box->width()) * ratio,
            (topLeft.y() + box->height() + 40) * ratio }));
    // An update, a new window width and a forced repaint each make the layout work again; none of
    // them may add a second band.
    view->update();
    m_window->resize(900, 900);
    view->repaint();
    tests::drainEvents();
    EXPECT_EQ(m_exclusion->rects().size(), 1) << "a rebuild registers nothing new";
}

TEST_F(SlidersTest, ALayoutGoneBeforeItsFirstFrameReportsNotMounted)
{
    // The collector has to exist before the view is deleted, or the report could be missed.
    tests::ReportedErrors errors;
    // The view is deleted before the queue is drained, so the step waiting for its first frame
    // finds no layout. It has to report that once and register no band.
    delete new IntensityControlsView(*m_scope);
    tests::drainEvents();
    EXPECT_EQ(errors.texts().filter(QStringLiteral("Not mounted")).size(), 1)
        << errors.texts().join('\n').toStdString();
    EXPECT_TRUE(m_exclusion->rects().isEmpty());
}

TEST_F(SlidersTest, TheGlobalAmbienceSliderHasNoTitleNorBandAndSendsToBothHolders)
{
    auto* view = show({ 800, 900 }, new GlobalAmbienceSliderView(*m_scope));
    EXPECT_TRUE(view->findChildren<QLabel*>().isEmpty());
    EXPECT_EQ(view->findChild<SliderHorizontalLayout*>(), nullptr);
    m_added->events.clear();
    // A press and release on one spot make a single change, hence one event for each holder.
    drag(*view->slider(), { 0.3 });
    // The global selection is told before the transport, and the location selection is not
    // involved, so the pair used for intensity and mood does not fit here.
    EXPECT_EQ(m_added->events.filter(QStringLiteral("GlobalIntensityChanged")),
        (QStringList { QStringLiteral("GlobalSelectionBloc:GlobalSelectionGlobalIntensityChanged"),
            QStringLiteral("PlaybackControlsBloc:PlaybackControlsGlobalIntensityChanged") }));
    EXPECT_NEAR(m_body->globalSelection().state().intensity(), 0.3, 0.01);
    EXPECT_DOUBLE_EQ(view->slider()->value(), m_body->globalSelection().state().intensity());
    // This event is recorded by its bare name without a text, so the usage helper, which looks for
    // the separator, would not find it.
    EXPECT_EQ(m_usage->record.filter(QStringLiteral("GlobalIntensityChanged")),
        QStringList { QStringLiteral("GlobalIntensityChanged") });
    EXPECT_DOUBLE_EQ(stored().globalAmbienceIntensity, m_body->globalSelection().state().intensity());
    EXPECT_TRUE(m_exclusion->rects().isEmpty());
}

// Draws the four slider rows into images for the gallery and makes no assertions of its own. The
// window is put together here because show takes a single view.
TEST_F(SlidersTest, Gallery)
{
    m_intensity->setIntensity(0.45);
    m_mood->setMood(1);
    // The second size is below both limits for the compact form, in width and in height, while the
    // first is above both.
    for (const auto& [name, size] : { std::pair { QStringLiteral("slider_rows_normal"), QSize(420, 900) },
             std::pair { QStringLiteral("slider_rows_compact"), QSize(374, 660) } }) {
        m_window = std::make_unique<QWidget>();
        m_window->resize(size);
        auto* column = new QVBoxLayout(m_window.get());
        column->setContentsMargins(24, 24, 24, 24);
        column->addWidget(new IntensityControlsView(*m_scope));
        column->addWidget(new MoodsControlsView(*m_scope));
        column->addWidget(new MainVolumeControlsView(*m_scope));
        // No slider is dragged in this test, so the two actions can be left empty.
        column->addWidget(new VolumeControlSliderView(*m_scope, nullptr, nullptr));
        column->addStretch(1);
        firstFrame(*m_window);
        tests::saveToGallery(
            tests::renderWidget(*m_window, size, 1, MainColors::soundboardBackground1), name);
    }
}

} // namespace
} // namespace sonorell::testing
