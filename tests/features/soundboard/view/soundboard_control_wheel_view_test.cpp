// The control wheel over the real edit-mode and skin holders (an encrypted database with the
// library's universes, the real preset holder and scene repository): its layers, its centre in and
// out of edit mode, and which slot a press at a point reaches.
#include "features/soundboard/view/soundboard_control_wheel_view.h"

#include "common/blocs/library_blocs_fixture.h"
#include "common/blocs/skin/skin_bloc.h"
#include "common/constants/accent_colors.h"
#include "common/constants/app_switches.h"
#include "common/constants/main_colors.h"
#include "common/data_providers/file_manager/asset_file_manager.h"
#include "common/data_providers/skin_asset/db_skin_asset_data_provider.h"
#include "common/repositories/skin/skin_metadata_repository.h"
#include "common/widgets/decoration/decoration_image_cache.h"
#include "common/widgets/painting/blur.h"
#include "common/widgets/painting/custom_paint.h"
#include "common/widgets/painting/layer_image_cache.h"
#include "common/widgets/wheel/wheel_boarder_sector_painter.h"
#include "common/widgets/wheel/wheel_center.h"
#include "common/widgets/wheel/wheel_pressed_sector_painter.h"
#include "common/widgets/wheel/wheel_sector_painter.h"
#include "features/soundboard/blocs/edit_mode_doubles.h"
#include "features/soundboard/view/wheel_sector_clipper.h"
#include "support/gui/widget_render.h"
#include "support/offscreen_render.h"
#include "support/palette_reset.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

namespace sonorell::tests {
namespace {

// Drives a 400 by 400 wheel built from throwaway slot widgets and checks it in three ways:
// constants and clip shapes on their own, which control a point or a mouse event reaches, and the
// pixels and cache figures of an off-screen render. The fixture owns the edit-mode and skin
// holders plus the current wheel, and build() replaces that wheel. Points come from at(), which
// turns a label angle and a fraction of the radius into wheel coordinates. The palette switch, the
// colours and the image caches are shared by the whole process, so they are set before a wheel is
// built or drawn and put back afterwards.
constexpr double kPi = std::numbers::pi;
// The wheel's half side is 200, so a fraction of 0.8 in at() lies 160 from the centre. The painted
// ring sectors below reach 0.45 of the side (180) and the centre ones 0.25 (100), which are
// fractions 0.9 and 0.5.
constexpr int kSide = 400;

// Two angle conventions meet in this table. Label angles start at 12 o'clock, start angles at 3
// o'clock, and both grow clockwise. The middle of a slice is therefore its label angle less a
// quarter turn, give or take a full turn: innerNorthEast starts at -67.5 degrees, sweeps 45, and
// has its middle at -45, which is 45 - 90. The three centre thirds are 0.6 degrees off this rule.
TEST(WheelSectorDirectionTest, ConstantsAreTheExactDoubles)
{
    using enum BorderSideShadow;
    using D = WheelSectorDirection;
    constexpr auto cw = LabelDirection::clockwise;
    constexpr auto ccw = LabelDirection::counterClockwise;
    struct Row {
        const char* name;
        // Held by reference, so the row reads the real constant while the values beside it are
        // written out separately as what to expect.
        const SectorDirectionInfo& info;
        double labelAngle;
        double startAngle;
        double sweepAngle;
        LabelDirection direction;
        QList<BorderSideShadow> shadows;
    };
    const std::vector<Row> rows {
        { "outerNorth", D::outerNorth, 0, -1.9634954084936207, kPi / 4, cw,
            { rightLightShadow, topDarkShadow } },
        { "innerNorthEast", D::innerNorthEast, kPi / 4, -1.1780972450961724, kPi / 4, cw,
            { leftDarkShadow, rightLightShadow } },
        { "outerEast", D::outerEast, kPi / 2, -0.39269908169872414, kPi / 4, cw,
            { leftDarkShadow, topLightShadow } },
        { "innerSouthEast", D::innerSouthEast, 3 * kPi / 4, 0.39269908169872414, kPi / 4, ccw,
            { topLightShadow } },
        { "outerSouth", D::outerSouth, kPi, 1.1780972450961724, kPi / 4, ccw,
            { rightDarkShadow, topLightShadow } },
        { "innerSouthWest", D::innerSouthWest, -3 * kPi / 4, 1.9634954084936207, kPi / 4, ccw,
            { rightDarkShadow, leftLightShadow } },
        { "outerWest", D::outerWest, -kPi / 2, 2.748893571891069, kPi / 4, cw,
            { leftLightShadow, rightDarkShadow, topDarkShadow } },
        { "innerNorthWest", D::innerNorthWest, -kPi / 4, -2.748893571891069, kPi / 4, cw, { topDarkShadow } },
        { "centerSoundNorth", D::centerSoundNorth, 0, -2.356194490192345, kPi / 2, cw,
            { rightLightShadow, topDarkShadow } },
        { "centerSoundEast", D::centerSoundEast, kPi / 2, -0.7853981633974483, kPi / 2, cw,
            { leftDarkShadow, rightLightShadow, topLightShadow } },
        { "centerSoundSouth", D::centerSoundSouth, kPi, 0.7853981633974483, kPi / 2, ccw,
            { rightDarkShadow, topLightShadow } },
        { "centerSoundWest", D::centerSoundWest, -kPi / 2, 2.356194490192345, kPi / 2, cw,
            { leftLightShadow, rightDarkShadow, topDarkShadow } },
        { "centerNorth", D::centerNorth, 2 * kPi, -2.62846585350346, 2 * kPi / 3, cw,
            { rightLightShadow, leftDarkShadow } },
        { "centerWest", D::centerWest, -2 * kPi / 3, 1.5603243512829303, 2 * kPi / 3, ccw,
            { rightDarkShadow, leftLightShadow } },
        { "centerSouth", D::centerSouth, 2 * kPi / 3, -0.5340707511102649, 2 * kPi / 3, ccw,
            { rightDarkShadow, topLightShadow } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Compared with == and no tolerance, so rewriting a constant as a formula that rounds
        // differently in the last bit fails here.
        EXPECT_EQ(row.info.labelAngle, row.labelAngle);
        EXPECT_EQ(row.info.startAngle, row.startAngle);
        EXPECT_EQ(row.info.sweepAngle, row.sweepAngle);
        EXPECT_EQ(row.info.labelDirection, row.direction);
        EXPECT_EQ(row.info.borderShadows, row.shadows);
    }

    // The centre thirds meet at angles turned 0.6 degrees from the vertical.
    const auto degrees = [](double radians) { return radians * 180 / kPi; };
    // The thirds must close the circle without a gap: -150.6 to -30.6, on to 89.4, on to 209.4,
    // which is -150.6 plus 360. These sums go through rounding, hence the small tolerance.
    EXPECT_NEAR(degrees(D::centerNorth.startAngle), -150.6, 1e-9);
    EXPECT_NEAR(degrees(D::centerNorth.startAngle + D::centerNorth.sweepAngle), -30.6, 1e-9);
    EXPECT_NEAR(degrees(D::centerSouth.startAngle), -30.6, 1e-9);
    EXPECT_NEAR(degrees(D::centerSouth.startAngle + D::centerSouth.sweepAngle), 89.4, 1e-9);
    EXPECT_NEAR(degrees(D::centerWest.startAngle), 89.4, 1e-9);
    EXPECT_NEAR(degrees(D::centerWest.startAngle + D::centerWest.sweepAngle), 209.4, 1e-9);
}

TEST(WheelSectorClipperTest, ClipIsThePieSliceOfTheBoxWidth)
{
    // A box of 100 puts the centre at (50, 50) with a radius of 50, and outerEast spans 22.5
    // degrees to either side of 3 o'clock.
    const QPainterPath clip = WheelSectorClipper(WheelSectorDirection::outerEast).getClip(QSizeF(100, 100));
    EXPECT_TRUE(clip.contains(QPointF(95, 50)));
    EXPECT_TRUE(clip.contains(QPointF(55, 50)));
    // This point is 49.9 across and 30 down from the centre, about 31 degrees and 58 away, so it
    // misses both the slice's angle and its radius. The next two lie opposite the slice and
    // straight above the centre.
    EXPECT_FALSE(clip.contains(QPointF(99.9, 50 + 30)));
    EXPECT_FALSE(clip.contains(QPointF(30, 50)));
    EXPECT_FALSE(clip.contains(QPointF(50, 5)));
}

// The box a ring slice needs where the inner disc covers its middle holds every point of the
// slice beyond the disc, and leaves out the rows or columns the disc alone covers.
TEST(WheelSectorClipperTest, BoundsBeyondADiscHoldAllOfTheSliceOutsideIt)
{
    using D = WheelSectorDirection;
    const QSizeF size(400, 400);
    for (const SectorDirectionInfo* info : { &D::outerNorth, &D::outerEast, &D::outerSouth, &D::outerWest,
             &D::innerNorthEast, &D::innerSouthEast, &D::innerSouthWest, &D::innerNorthWest }) {
        const WheelSectorClipper clipper(*info);
        const QRectF slice = clipper.getClip(size).boundingRect();
        // With a disc of radius 0 nothing is covered, so the box may not be smaller than the
        // bounding box of the whole slice.
        EXPECT_TRUE(clipper.boundsBeyond(size, 0).contains(slice)) << info->startAngle;
        const double radius = 100;
        const QRectF beyond = clipper.boundsBeyond(size, radius);
        // Walks 41 angles, both edges of the slice included, and on each the radii from the disc's
        // rim at 100 to the wheel's edge at 200. The corners of the slice fix the box, so leaving
        // out the end steps would miss the points most easily cut off.
        for (int step = 0; step <= 40; ++step) {
            const double angle = info->startAngle + info->sweepAngle * step / 40;
            for (double r = radius; r <= 200; r += 5) {
                const QPointF point = QPointF(200, 200) + QPointF(std::cos(angle), std::sin(angle)) * r;
                EXPECT_TRUE(beyond.contains(point))
                    << info->startAngle << " " << point.x() << "," << point.y();
            }
        }
        // Guards against a box that passes the check above simply by being the whole slice. A
        // tight box for outerEast is about 108 wide instead of 200 at the same height, a ratio
        // near 0.54, and for a diagonal slice the ratio is about 0.63, so 0.8 leaves room for a
        // small margin.
        EXPECT_LT(beyond.width() * beyond.height(), 0.8 * slice.width() * slice.height()) << info->startAngle;
    }
}

// A slot's control that records the presses and releases handed to it.
class Recorder : public QWidget {
public:
    explicit Recorder(QString name) { setObjectName(std::move(name)); }
    int presses = 0;
    int releases = 0;
    // In the recorder's own coordinates, so comparing it with rect() tells whether the release
    // fell inside the control.
    QPointF lastRelease;

protected:
    // Accepting the event matters: a plain QWidget ignores a mouse press, and an ignored one is
    // offered to its parent, here the wheel that handed it down.
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        ++releases;
        lastRelease = event->position();
        event->accept();
    }
};

class ControlWheelTest : public LibraryBlocsTest {
protected:
    // The wheel was built on the edit-mode holder, so it is destroyed before that holder is
    // closed. Member destruction alone would be too late, since it starts after this body has run.
    // The palette switch and colours outlive the fixture and would otherwise leak into the next
    // test.
    ~ControlWheelTest() override
    {
        wheel.reset();
        editMode.close();
        appSwitches().useOldColorPalette = false;
        resetPalettes();
    }

    // Replaces the wheel of an earlier call, so a reference returned before is dead after the next
    // build(). The holders stay the same, which means a new wheel starts in whatever edit mode the
    // last test step left.
    SoundboardControlWheelView& build(WheelSlots slots)
    {
        wheel = std::make_unique<SoundboardControlWheelView>(slots, editMode, skins);
        wheel->resize(kSide, kSide);
        return *wheel;
    }

    // The change of state is handled through the event queue, so the events are drained before
    // returning and callers can read the new state at once. Each call flips the mode.
    void toggleEditMode()
    {
        editMode.add(EditModeSet());
        drainEvents();
    }

    // The point at a label angle (0 at 12 o'clock, clockwise) and a fraction of the wheel's radius.
    static QPoint at(double labelAngle, double fraction)
    {
        const double r = fraction * kSide / 2;
        // Widget y grows downwards, so the cosine is subtracted to put angle 0 at the top. For
        // example, at(0, 0.35) is (200, 130) and at(kPi / 2, 0.8) is (360, 200).
        return QPointF(kSide / 2 + r * std::sin(labelAngle), kSide / 2 - r * std::cos(labelAngle)).toPoint();
    }

    // Declaration order counts here: the edit-mode holder is constructed from selection and
    // dialogs, so both must come before it, and the wheel comes last because it depends on both
    // holders.
    ImmediateSelectionManager selection;
    ScriptedDialogs dialogs;
    EditModeBloc editMode { aliasRepository, selection, *presetBloc, dialogs, sceneRepository };
    SkinBloc skins { std::make_shared<SkinMetadataRepository>(aliases,
        std::make_shared<DbSkinAssetDataProvider>(db),
        std::make_shared<AssetFileManager>(folder.filePath(QStringLiteral("content")))) };
    std::unique_ptr<SoundboardControlWheelView> wheel;
};

TEST_F(ControlWheelTest, AccentDiscOnlyWithACentreSlotAndTheStandardPalette)
{
    struct Case {
        const char* name;
        bool legacy;
        // A factory instead of ready slots, so a row's widgets are created when that row is run
        // and go straight into its wheel.
        std::function<WheelSlots()> slots;
        bool accent;
    };
    const std::vector<Case> cases {
        { "ring only", false, [] { return WheelSlots { .outerNorth = new QWidget }; }, false },
        { "situations", false, [] { return WheelSlots { .centerNorth = new QWidget }; }, true },
        { "one sound", false, [] { return WheelSlots { .centerSoundWest = new QWidget }; }, true },
        { "centre button only", false, [] { return WheelSlots { .centerButton = new QWidget }; }, false },
        { "legacy", true, [] { return WheelSlots { .centerNorth = new QWidget, .centerWest = new QWidget }; },
            false },
    };
    for (const Case& c : cases) {
        // The switch is set before build(), so the wheel is constructed under the palette the row
        // names.
        appSwitches().useOldColorPalette = c.legacy;
        EXPECT_EQ(build(c.slots()).hasAccentDisc(), c.accent) << c.name;
    }

    // The disc shows the accent colours half transparent, the first on the left, the second on the
    // right, in the ring between the inner shadow disc and the centre sectors' edge.
    appSwitches().useOldColorPalette = false;
    // Samples at 100 to the left and right of the centre, after building a fresh wheel with the
    // given pair of colours.
    const auto sample = [this](QColor first, QColor second) {
        AccentColors::color1 = first;
        AccentColors::color2 = second;
        build(WheelSlots { .centerNorth = new QWidget });
        const QImage image = renderWidget(*wheel, QSize(kSide, kSide));
        return std::pair { pixelAt(image, QPointF(kSide / 2 - 100, kSide / 2)),
            pixelAt(image, QPointF(kSide / 2 + 100, kSide / 2)) };
    };
    const auto [redLeft, blueRight] = sample(QColor(255, 0, 0), QColor(0, 0, 255));
    const auto [blueLeft, redRight] = sample(QColor(0, 0, 255), QColor(255, 0, 0));
    // The disc is half transparent, so the pixels are a blend with what lies below and have no
    // plain expected value. The same spot is compared between two runs with the colours swapped,
    // and a difference above 20 shows which colour fell on which side.
    EXPECT_GT(redLeft.red(), blueLeft.red() + 20);
    EXPECT_GT(blueRight.blue(), redRight.blue() + 20);

    // A new skin on the same wheel shows at its next paint, though the disc is drawn once and kept.
    AccentColors::color1 = QColor(255, 0, 0);
    AccentColors::color2 = QColor(0, 0, 255);
    // The wheel is not rebuilt here. It was last drawn with blue on the left, so a kept disc that
    // ignored the change of colours would differ from the first run's pixels.
    const QImage again = renderWidget(*wheel, QSize(kSide, kSide));
    EXPECT_EQ(pixelAt(again, QPointF(kSide / 2 - 100, kSide / 2)), redLeft);
    EXPECT_EQ(pixelAt(again, QPointF(kSide / 2 + 100, kSide / 2)), blueRight);
}

TEST_F(ControlWheelTest, EditModeReplacesTheCentreButtonAndLeavingBringsItBack)
{
    auto* button = new Recorder(QStringLiteral("centre"));
    button->setFixedSize(60, 60);
    SoundboardControlWheelView& view = build({ .centerButton = button });
    // Shown for real because isVisible() is false for any child of a hidden parent, which would
    // make the visibility checks below meaningless.
    view.show();
    EXPECT_EQ(view.shownCenter(), button);
    // The button keeps its fixed size and is centred: (400 - 60) / 2 = 170.
    EXPECT_EQ(button->geometry(), QRect(170, 170, 60, 60));
    EXPECT_EQ(view.controlAt(QPointF(200, 200)), button);

    toggleEditMode();
    ASSERT_TRUE(editMode.state().isEditMode);
    EXPECT_NE(qobject_cast<WheelCenter*>(view.shownCenter()), nullptr);
    EXPECT_TRUE(view.shownCenter()->isVisible());
    EXPECT_FALSE(button->isVisible());
    // The edit-mode centre takes no presses.
    EXPECT_EQ(view.controlAt(QPointF(200, 200)), nullptr);

    toggleEditMode();
    EXPECT_EQ(view.shownCenter(), button);
    EXPECT_TRUE(button->isVisible());
    // The edit-mode centre is still a child of the wheel after leaving, merely hidden, so
    // findChild() has something to return.
    EXPECT_FALSE(view.findChild<WheelCenter*>()->isVisible());
}

TEST_F(ControlWheelTest, PressesReachTheSlotUnderThePoint)
{
    using D = WheelSectorDirection;
    std::vector<std::pair<const SectorDirectionInfo*, Recorder*>> ring;
    std::vector<std::pair<const SectorDirectionInfo*, Recorder*>> centre;
    // Creates a recorder and notes it beside its direction, so the loops below can click it at its
    // own label angle. Braced initializers run in the order written, which makes outerNorth the
    // first entry of the ring list.
    const auto make = [](auto& into, const SectorDirectionInfo& info, const char* name) {
        auto* recorder = new Recorder(QString::fromLatin1(name));
        into.emplace_back(&info, recorder);
        return recorder;
    };
    auto* button = new Recorder(QStringLiteral("button"));
    button->setFixedSize(40, 40);
    SoundboardControlWheelView& view = build({ .outerNorth = make(ring, D::outerNorth, "outerNorth"),
        .outerEast = make(ring, D::outerEast, "outerEast"),
        .outerSouth = make(ring, D::outerSouth, "outerSouth"),
        .outerWest = make(ring, D::outerWest, "outerWest"),
        .innerNorthWest = make(ring, D::innerNorthWest, "innerNorthWest"),
        .innerNorthEast = make(ring, D::innerNorthEast, "innerNorthEast"),
        .innerSouthEast = make(ring, D::innerSouthEast, "innerSouthEast"),
        .innerSouthWest = make(ring, D::innerSouthWest, "innerSouthWest"),
        .centerNorth = make(centre, D::centerNorth, "centerNorth"),
        .centerWest = make(centre, D::centerWest, "centerWest"),
        .centerSouth = make(centre, D::centerSouth, "centerSouth"),
        .centerButton = button });
    view.show();

    // Sends a real press and release to the wheel, not to the control, so the wheel has to find
    // the control and translate the position. The release must land inside the control's rect,
    // which fails if wheel coordinates are passed on unchanged. The release count is compared with
    // the old press count, so the two must be equal beforehand.
    const auto click = [&](QPoint point, Recorder* expected) {
        SCOPED_TRACE(expected->objectName().toStdString());
        const int presses = expected->presses;
        QTest::mouseClick(&view, Qt::LeftButton, {}, point);
        EXPECT_EQ(expected->presses, presses + 1);
        EXPECT_EQ(expected->releases, presses + 1);
        EXPECT_TRUE(expected->rect().contains(expected->lastRelease.toPoint()));
    };
    for (const auto& [info, recorder] : ring) {
        // 0.8 is 160 from the centre, outside the centre sectors and inside the ring. The centre
        // slots are clicked at 0.35, or 70, well clear of the button, which reaches 20 to each
        // side.
        click(at(info->labelAngle, 0.8), recorder);
    }
    for (const auto& [info, recorder] : centre) {
        click(at(info->labelAngle, 0.35), recorder);
    }
    click(QPoint(kSide / 2, kSide / 2), button);

    int total = 0;
    for (const auto& entry : ring) {
        total += entry.second->presses;
    }
    for (const auto& entry : centre) {
        total += entry.second->presses;
    }
    // Eight ring slots, three centre slots and the button were each clicked once. A higher total
    // would mean that some press also reached a second control.
    EXPECT_EQ(total + button->presses, 12);

    // Beyond the ring nothing takes the press.
    EXPECT_EQ(view.controlAt(at(0, 0.95)), nullptr);

    // A release on another slot is handed on as one outside the pressed control: a cancel.
    Recorder* north = ring[0].second;
    // Pressed at (200, 40) and released at (200, 360). The release still goes to the control that
    // took the press, with a position outside its rect.
    QTest::mousePress(&view, Qt::LeftButton, {}, at(0, 0.8));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, at(kPi, 0.8));
    EXPECT_FALSE(north->rect().contains(north->lastRelease.toPoint()));
    EXPECT_EQ(ring[4].second->releases, 1);
}

TEST_F(ControlWheelTest, EmptySlotsLetTheLayerBelowHaveThePress)
{
    auto* north = new Recorder(QStringLiteral("centerNorth"));
    auto* ringNorth = new Recorder(QStringLiteral("outerNorth"));
    // centerSoundNorth lies above centerNorth but is empty; outerEast is empty over the bare disc.
    SoundboardControlWheelView& view = build({ .outerNorth = ringNorth, .centerNorth = north });
    view.show();
    QTest::mouseClick(&view, Qt::LeftButton, {}, at(0, 0.35));
    EXPECT_EQ(north->presses, 1);
    EXPECT_EQ(view.controlAt(at(0, 0.45)), north);
    // outerEast has no widget, so this point at (360, 200) finds no control instead of falling to
    // a neighbour.
    EXPECT_EQ(view.controlAt(at(kPi / 2, 0.8)), nullptr);

    // The discs above the ring cover its inner part, though the ring's slices reach the centre.
    EXPECT_EQ(view.controlAt(at(0, 0.6)), ringNorth);
    // This destroys the wheel that view refers to, so the checks that follow go through the wheel
    // member.
    build({ .outerNorth = new Recorder(QStringLiteral("alone")) }).show();
    // Even with the centre slots empty, a ring slot takes nothing at 90 from the centre but does
    // at 104, so the covered middle ends between the two.
    EXPECT_EQ(wheel->controlAt(at(0, 0.45)), nullptr);
    EXPECT_NE(wheel->controlAt(at(0, 0.52)), nullptr);
}

// Sector controls painted by each of the sector painters, as the sector buttons use them.
QWidget* paintedSector(const SectorDirectionInfo& info, double radius, int look)
{
    // The palette colours are read while the sector is being made, so a palette must be applied
    // before this function is called, as the gallery does.
    const QColor face = MainColors::middle1;
    std::shared_ptr<CustomPainter> painter;
    // Looks 0 and 1 have their own case and any other remainder goes to the default, so a painter
    // is set on every path. Default is the rimmed look, 2.
    switch (look % 3) {
    case 0: {
        QLinearGradient gradient;
        gradient.setColorAt(0, Qt::transparent);
        gradient.setColorAt(1, MainColors::light2);
        painter
            = std::make_shared<WheelSectorPainter>(radius, info.startAngle, info.sweepAngle, face, gradient);
        break;
    }
    case 1:
        painter = std::make_shared<WheelPressedSectorPainter>(radius, info.startAngle, info.sweepAngle,
            WheelPressedSectorPainter::Colors { .outer = MainColors::middle2,
                .inner = MainColors::dark,
                .lightShadow = MainColors::light3,
                .darkShadow = QColor(0, 0, 0) },
            info.borderShadows);
        break;
    default:
        painter = std::make_shared<WheelBoarderSectorPainter>(radius, info.startAngle, info.sweepAngle,
            WheelBoarderSectorPainter::Colors { .rim = MainColors::middle2,
                .ring = AccentColors::color1,
                .inner = face,
                .lightShadow = MainColors::light3,
                .darkShadow = QColor(0, 0, 0) },
            info.borderShadows);
        break;
    }
    return new CustomPaint(painter);
}

// Every ring slot and the centre's location or sound slots filled, the looks mixed.
WheelSlots filledSlots(bool sounds)
{
    using D = WheelSectorDirection;
    // Painter radii of 180 and 100, worked out for a wheel of side kSide. They are fixed when the
    // sector is made and are not recomputed here if the wheel is resized.
    const double ring = 0.45 * kSide;
    const double inner = 0.25 * kSide;
    // Going round the ring clockwise the looks run 0, 2, 1, 0, 2, 1, 0, 1, so no two neighbours
    // share one and each seam shows two different painters side by side.
    WheelSlots slots { .outerNorth = paintedSector(D::outerNorth, ring, 0),
        .outerEast = paintedSector(D::outerEast, ring, 1),
        .outerSouth = paintedSector(D::outerSouth, ring, 2),
        .outerWest = paintedSector(D::outerWest, ring, 0),
        .innerNorthWest = paintedSector(D::innerNorthWest, ring, 1),
        .innerNorthEast = paintedSector(D::innerNorthEast, ring, 2),
        .innerSouthEast = paintedSector(D::innerSouthEast, ring, 0),
        .innerSouthWest = paintedSector(D::innerSouthWest, ring, 1) };
    // Fills either the four sound quarters or the three location thirds, never both, which gives
    // twelve sectors with sounds and eleven without.
    if (sounds) {
        slots.centerSoundNorth = paintedSector(D::centerSoundNorth, inner, 0);
        slots.centerSoundEast = paintedSector(D::centerSoundEast, inner, 1);
        slots.centerSoundSouth = paintedSector(D::centerSoundSouth, inner, 2);
        slots.centerSoundWest = paintedSector(D::centerSoundWest, inner, 0);
    } else {
        slots.centerNorth = paintedSector(D::centerNorth, inner, 2);
        slots.centerWest = paintedSector(D::centerWest, inner, 0);
        slots.centerSouth = paintedSector(D::centerSouth, inner, 1);
    }
    return slots;
}

TEST_F(ControlWheelTest, Gallery)
{
    // Two palettes, two kinds of centre and edit mode off and on make eight images, with names
    // such as control_wheel_sounds_legacy_edit.
    for (const bool legacy : { false, true }) {
        appSwitches().useOldColorPalette = legacy;
        // Must come before filledSlots(), whose sectors pick up their colours as they are created.
        MainColors::applyPalette(legacy);
        for (const bool sounds : { false, true }) {
            WheelSlots slots = filledSlots(sounds);
            auto* button = new QWidget;
            button->setFixedSize(56, 56);
            button->setStyleSheet(QStringLiteral("background: #5b58dc; border-radius: 28px;"));
            slots.centerButton = button;
            build(slots);
            for (const bool edit : { false, true }) {
                // The mode can only be flipped, not set, so it is toggled just when it differs
                // from the wanted one.
                if (editMode.state().isEditMode != edit) {
                    toggleEditMode();
                }
                const QImage image
                    = renderWidget(*wheel, QSize(kSide, kSide), 2, MainColors::soundboardBackground1);
                saveToGallery(image,
                    QStringLiteral("control_wheel_%1_%2%3")
                        .arg(sounds ? QStringLiteral("sounds") : QStringLiteral("locations"),
                            legacy ? QStringLiteral("legacy") : QStringLiteral("standard"),
                            edit ? QStringLiteral("_edit") : QString()));
                // The pie slices are in place: a ring sector's colour at its label angle.
                EXPECT_GT(pixelAt(image, at(0, 0.8)).alpha(), 0);
            }
            // The inner loop ends with edit mode on, and the holder outlives the wheel, so it is
            // turned off before the next wheel is built.
            if (editMode.state().isEditMode) {
                toggleEditMode();
            }
        }
    }
}

// A window resized through many sizes and both pixel ratios leaves the image caches within their
// bounds, and the size it ends at is composed from what they kept.
TEST_F(ControlWheelTest, ResizingManyTimesKeepsTheImageCachesWithinTheirBounds)
{
    using D = WheelSectorDirection;
    // These caches are shared by the process. Clearing them keeps images from earlier tests out of
    // the byte counts.
    LayerImageCache& layers = LayerImageCache::shared();
    BlurredShapeCache& shapes = BlurredShapeCache::shared();
    DecorationImageCache& decorations = DecorationImageCache::shared();
    layers.clear();
    shapes.clear();
    decorations.clear();
    // Restores the limits from a destructor because a failing ASSERT returns from the test at
    // once, and later tests would then run with the tiny limits.
    struct Defaults {
        ~Defaults()
        {
            LayerImageCache::shared().setByteLimit(LayerImageCache::kDefaultByteLimit);
            BlurredShapeCache::shared().setByteLimit(BlurredShapeCache::kDefaultByteLimit);
            DecorationImageCache::shared().setByteLimit(DecorationImageCache::kDefaultByteLimit);
        }
    } restored;
    // Small enough that the caches have to give images up: at four bytes a pixel, one full layer
    // of 476 by 476 at ratio 2 already takes about 3.6 million bytes.
    layers.setByteLimit(6 * 1024 * 1024);
    shapes.setByteLimit(1024 * 1024);
    decorations.setByteLimit(1024 * 1024);
    const double ring = 0.45 * kSide;
    // The four sectors cover all three painter looks, so the layers of each painter type pass
    // through the caches.
    build(WheelSlots { .outerNorth = paintedSector(D::outerNorth, ring, 0),
        .outerEast = paintedSector(D::outerEast, ring, 1),
        .innerSouthWest = paintedSector(D::innerSouthWest, ring, 2),
        .centerNorth = paintedSector(D::centerNorth, 0.25 * kSide, 1) });
    // Runs through 26 sizes. A side that leaves 8 when divided by 24 is drawn at ratio 2, so the
    // ratios alternate: 200 at 2, 212 at 1, and so on. The last, 500, leaves 20 and is drawn at 1,
    // the same size and ratio as the repeat below.
    for (int side = 200; side <= 500; side += 12) {
        renderWidget(*wheel, QSize(side, side), side % 24 == 8 ? 2 : 1);
        ASSERT_LE(layers.bytes(), layers.byteLimit()) << side;
        ASSERT_LE(shapes.bytes(), shapes.byteLimit()) << side;
        ASSERT_LE(decorations.bytes(), decorations.byteLimit()) << side;
    }
    // An unchanged count after the repeat proves that no layer was drawn again, so the latest
    // images survived the eviction that the limits force.
    const qint64 drawn = layers.drawCount();
    renderWidget(*wheel, QSize(500, 500), 1);
    EXPECT_EQ(layers.drawCount(), drawn);
}

// A first paint draws the wheel's layers ahead, on several threads at once: each exactly once (the
// sectors' own paints find them kept), and pixel for pixel what the sectors draw themselves when
// nothing can be kept.
TEST_F(ControlWheelTest, AFirstPaintDrawsEachLayerOnceAheadAsTheSectorsWouldThemselves)
{
    LayerImageCache& layers = LayerImageCache::shared();
    // The last round leaves the limit at one byte, so it has to be restored however the test ends.
    struct Defaults {
        ~Defaults() { LayerImageCache::shared().setByteLimit(LayerImageCache::kDefaultByteLimit); }
    } restored;
    build(filledSlots(false));
    // The count of twelve below includes the disc, so without it there is no point in going on.
    ASSERT_TRUE(wheel->hasAccentDisc());
    for (const qreal ratio : { 1.0, 2.0 }) {
        // Each ratio starts from an empty cache and the full limit, because the previous round
        // left the limit at one byte. The count is read after clearing, and the check uses the
        // difference.
        layers.clear();
        layers.setByteLimit(LayerImageCache::kDefaultByteLimit);
        const qint64 before = layers.drawCount();
        const QImage ahead = renderWidget(*wheel, QSize(kSide, kSide), ratio);
        // Eleven sectors and the accent disc.
        EXPECT_EQ(layers.drawCount() - before, 12) << ratio;

        // Nothing kept: whatever is drawn ahead is dropped and each sector draws its own.
        layers.clear();
        // No image fits in one byte, so nothing can be kept between drawing ahead and the sectors'
        // own paints.
        layers.setByteLimit(1);
        const QImage own = renderWidget(*wheel, QSize(kSide, kSide), ratio);
        // Exact equality of the two images, so a layer drawn on another thread may not differ from
        // the direct drawing by even one pixel.
        EXPECT_EQ(ahead, own) << ratio;
    }
}

} // namespace
} // namespace sonorell::tests
