/*
 * Checks the details shown with a scene, from the pure text and geometry helpers up to rendered
 * pixels. The helpers are called without a widget. The view tests change the shared
 * SceneDetailsConfig and then build a SceneDetailsView, which takes its parts from the settings at
 * that time. The settings dialog works the other way round: its controls are operated and the
 * config is read back. The last test opens the scene list with its dialogs and saves pictures.
 */
#include "scene_list_fixture.h"
#include "support/developer_mode.h"
#include "support/gui/widget_render.h"
#include "support/offscreen_render.h"
#include "widgets/dialogs/dialog_test_support.h"

#include "common/utils/util.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "features/soundboard/view/scene_list/scene_details_settings_dialog.h"
#include "features/soundboard/view/scene_list/scene_details_view.h"
#include "features/soundboard/view/scene_list/scene_list_editor.h"
#include "features/soundboard/view/scene_list/scene_list_view.h"
#include "features/soundboard/view/scene_list/triangle_icon.h"
#include "common/constants/main_colors.h"
#include "common/widgets/slider/sr_slider.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::testing;
using sonorell::tests::drainDialogEvents;

namespace {

TEST(SceneDetailsTexts, SavedOnFollowsTheLocalesMediumDateAndShortTime)
{
    // Local time, since the text is meant to show the hour on the user's clock; 15:07 also tells a
    // 12 hour format from a 24 hour one.
    const MicroDateTime time
        = MicroDateTime::fromDateTime(QDateTime(QDate(2025, 1, 5), QTime(15, 7), Qt::LocalTime));
    QString text = SceneDetailsView::savedOnText(time, QLocale(QLocale::English, QLocale::UnitedStates));
    // Newer locale data puts a narrow space before the day period.
    text.replace(QChar(0x202F), QLatin1Char(' '));
    EXPECT_EQ(text, QStringLiteral("Saved on Jan 5, 2025 3:07 PM"));
    EXPECT_EQ(SceneDetailsView::savedOnText(time, QLocale::c()), QStringLiteral("Saved on 5 Jan 2025 15:07"))
        << "hour and minute, also where the short time has seconds";
    EXPECT_EQ(SceneDetailsSettingsDialog::blurStrengthText(3), QStringLiteral("Blur strength (3.0)"));
}

TEST(TriangleIconTest, DotFollowsTheMixAndCentresLowForAShortPosition)
{
    // A position with fewer than three values puts the dot low in the middle: x = 21 is halfway
    // between the left corner at 9 and the right corner at 33, and y = 33 is the height of both.
    EXPECT_EQ(TriangleIcon::dotCorner(48, { 0.2 }), QPointF(21, 33));
    EXPECT_EQ(TriangleIcon::dotCorner(48, {}), QPointF(21, 33));
    // Full music at the top vertex; more global than location to the right.
    EXPECT_EQ(TriangleIcon::dotCorner(48, { 1, 0, 0 }), QPointF(21, 9));
    EXPECT_EQ(TriangleIcon::dotCorner(48, { 0, 0, 1 }), QPointF(33, 33));
    EXPECT_EQ(TriangleIcon::dotCorner(48, { 0, 1, 0 }), QPointF(9, 33));

    // The dot is round: its box's centre is filled, its corners are not.
    TriangleIcon icon(48, { 0.5, 0.5 });
    const QImage image = tests::renderWidget(icon, QSize(48, 48), 4);
    const QPointF corner = TriangleIcon::dotCorner(48, { 0.5, 0.5 });
    const double size = TriangleIcon::kDotSize;
    EXPECT_TRUE(tests::colorNear(tests::pixelAt(image, corner + QPointF(size / 2, size / 2)),
        QColor::fromRgba(TriangleIcon::kDotColor)));
    // Points 0.3 inside the corners of the dot's box. A dot painted as a square would cover them,
    // so they tell the shapes apart where the centre can't.
    for (const QPointF& inBoxCorner : { QPointF(0.3, 0.3), QPointF(size - 0.3, 0.3), QPointF(0.3, size - 0.3),
             QPointF(size - 0.3, size - 0.3) }) {
        EXPECT_FALSE(tests::colorNear(
            tests::pixelAt(image, corner + inBoxCorner), QColor::fromRgba(TriangleIcon::kDotColor), 60))
            << inBoxCorner.x() << ", " << inBoxCorner.y();
    }
}

class SceneDetailsViewTest : public SceneListFixture {
protected:
    SceneDetailsSources sources()
    {
        return { m_config, m_facade->locationRepository(), m_facade->globalRepository(), m_files };
    }
};

TEST_F(SceneDetailsViewTest, ShowsOnlyTheChosenPartsAndTheLocationOnTheButton)
{
    m_config->setShowDetails(true);
    const SceneConfigRef brawl = sceneNamed(QStringLiteral("Brawl"));
    SceneDetailsView full(brawl, sources());
    ASSERT_NE(full.location(), nullptr);
    EXPECT_EQ(full.location()->text(), QStringLiteral("Name LOC-BATTLE"))
        << "the name of the alias on button 1";
    EXPECT_TRUE(full.savedOn()->text().startsWith(QStringLiteral("Saved on ")));
    EXPECT_NE(full.findChild<TriangleIcon*>(), nullptr);
    EXPECT_EQ(full.findChildren<SceneValueSlider*>().size(), 2);

    // An index without a location gives an empty text and no error.
    EXPECT_EQ(SceneDetailsView::locationText(*m_facade->locationRepository(), 5), QString())
        << "no location there";

    m_config->setShowDateTime(false);
    m_config->setShowTriangle(false);
    m_config->setShowIntensity(false);
    // A second view is built after the settings have changed; the first one is not looked at
    // again.
    SceneDetailsView reduced(brawl, sources());
    EXPECT_EQ(reduced.savedOn(), nullptr);
    EXPECT_EQ(reduced.findChild<TriangleIcon*>(), nullptr);
    // Fatal on failure, because the next line dereferences the slider that is found.
    ASSERT_EQ(reduced.findChildren<SceneValueSlider*>().size(), 1);
    EXPECT_EQ(reduced.findChild<SceneValueSlider*>()->label(), QStringLiteral("Globals"));
}

TEST_F(SceneDetailsViewTest, GlobalIconsOfTheSceneShowTheErrorIconWhenMissing)
{
    const GlobalList& globals = m_facade->globalRepository()->globals();
    ASSERT_FALSE(globals.isEmpty());
    const QString code = globals.first()->alias().aliasModel().aliasProductionCode();
    // The scene names one code the repository knows and one it doesn't. The unknown code gets no
    // icon at all, while the known one gets an icon whose picture can't be loaded.
    auto scene = std::make_shared<const SceneConfig>(UuidValue(scenes::sceneId(9)), QStringLiteral("Wet"), 0,
        Parameters({ .globalsProductionCodes = { code, QStringLiteral("GLB-NONE") } }), MicroDateTime::now());
    SceneDetailsView view(scene, sources());
    ASSERT_EQ(view.globalIcons().size(), 1) << "only the repository's globals the scene names";
    // Lets the attempt to load the picture finish, so that the phase read below is the final one.
    tests::drainEvents();
    // The content folder of the test holds no icons.
    EXPECT_EQ(view.globalIcons().first()->phase(), SceneGlobalIcon::Phase::failed);
}

TEST_F(SceneDetailsViewTest, SettingsDialogListsTheRowsInOrderAndSetsAtOnce)
{
    SceneDetailsSettingsDialog dialog(m_config);
    EXPECT_EQ(dialog.dialogTitle()->title(), QStringLiteral("Display Settings"));
    QStringList labels;
    for (const QCheckBox* box : dialog.checkBoxes()) {
        labels << box->text();
        EXPECT_TRUE(box->isChecked());
    }
    EXPECT_EQ(labels,
        (QStringList { "Creation Date", "Triangle", "Location", "Situation", "Mood", "Location Intensity",
            "Globals Intensity", "Globals", "Blur background (when transparent)" }));
    EXPECT_EQ(dialog.blurStrengthLabel()->text(), QStringLiteral("Blur strength (3.0)"));

    // Index 1 is the Triangle row in the order checked above, so the checks here depend on that
    // order.
    dialog.checkBoxes().at(1)->setChecked(false);
    EXPECT_FALSE(m_config->showTriangle());
    // The program's slider, dragged like any other: tenths, with the value as its label.
    SRSlider* slider = dialog.blurStrengthSlider();
    // The dialog is not shown in this test, so the slider gets its size by hand before the track
    // is measured.
    slider->resize(slider->sizeHint());
    const QRectF track = slider->trackRect();
    // At 65 percent of a track that runs from 0 to 10 the value is 6.5. Rounding to a whole pixel
    // shifts the point a little, which the steps of a tenth absorb.
    const QPoint at = QPointF(track.left() + track.width() * 0.65, track.center().y()).toPoint();
    QTest::mousePress(slider, Qt::LeftButton, {}, at);
    // Read between press and release: the setting follows the press at once and doesn't wait for
    // the button to be let go.
    EXPECT_DOUBLE_EQ(m_config->blurSigma(), 6.5);
    EXPECT_EQ(slider->label(), QStringLiteral("6.5"));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, at);
    EXPECT_EQ(dialog.blurStrengthLabel()->text(), QStringLiteral("Blur strength (6.5)"));

    // "On" is a filled box with a tick, "off" an empty outline.
    QCheckBox* box = dialog.checkBoxes().first();
    // The 12 pixel indicator sits at the left edge and is centred vertically. With a box 20 high,
    // for instance, it starts at (20 - 12) / 2 = 4.
    const QRectF square(0, (box->sizeHint().height() - 12) / 2.0, 12, 12);
    // Turns fractions of the indicator into a point of the check box, so (0.5, 0.5) is 6 pixels in
    // from its left and top edges.
    const auto at12 = [&square](double x, double y) {
        return square.topLeft() + QPointF(square.width() * x, square.height() * y);
    };
    box->setChecked(true);
    const QImage on = tests::renderWidget(*box, box->sizeHint(), 4);
    EXPECT_TRUE(tests::colorNear(tests::pixelAt(on, at12(0.42, 0.70)), MainColors::dark, 40)) << "the tick";
    EXPECT_TRUE(tests::colorNear(tests::pixelAt(on, at12(0.80, 0.80)), MainColors::light3, 10)) << "the fill";
    box->setChecked(false);
    const QImage off = tests::renderWidget(*box, box->sizeHint(), 4);
    // Fully transparent in the middle, so the unchecked box has no fill of its own.
    EXPECT_EQ(tests::pixelAt(off, at12(0.5, 0.5)).alpha(), 0);
    dialog.checkBoxes().last()->setChecked(false);
    EXPECT_FALSE(m_config->blurEnabled());
    // isHidden() rather than isVisible(), because a child of a dialog that isn't shown is not
    // visible in either case; isHidden() tells whether the row itself was hidden.
    EXPECT_TRUE(dialog.blurStrengthRow()->isHidden()) << "the strength row only while blurring";
}

// Images for a person to look at: the list with and without details, a factory preset and the
// settings dialog.
TEST_F(SceneDetailsViewTest, Gallery)
{
    tests::DialogWindow window;
    m_config->setBlurEnabled(false);
    // The toolbar is there in developer mode only.
    const tests::DeveloperMode developer(true);
    auto* board = new scenes::PatternBoard(&window.host);
    board->setGeometry(0, 0, 800, 700);
    board->show();
    // Drains first, so that the picture shows the state after the latest change.
    const auto shoot = [&](const QString& name) {
        drainDialogEvents();
        tests::saveToGallery(window.host.grab().toImage(), name);
    };
    // The unowned entries are the fixture's own objects, which therefore have to outlive the
    // editor; both dialogs are closed before the test ends.
    const auto holders = SceneListEditorHolders { m_universeBloc, m_presetBloc, m_sceneBloc,
        unowned(m_body->localButton()), unowned(m_body->situation()), m_mood, m_intensity,
        unowned(*m_assetMetadata), unowned(m_body->globalSelection()), unowned(m_body->volumeControls()),
        unowned(m_body->musicSelection()), m_facade->globalRepository() };
    startDetached(SceneListEditor::open(&window.host, scope(), holders));
    drainDialogEvents();
    auto* editor = qobject_cast<SceneListEditor*>(window.top()->content());
    ASSERT_NE(editor, nullptr);
    m_sceneBloc->add(SceneSelected(sceneNamed(QStringLiteral("Rest"))));
    tests::drainEvents();
    shoot(QStringLiteral("scene_list"));
    m_config->setShowDetails(true);
    shoot(QStringLiteral("scene_list_details"));
    m_config->setBlurEnabled(true);
    // Pushed on top of the editor. The close() below takes this dialog away and leaves the editor
    // as the top one.
    window.layer()->push(new SceneDetailsSettingsDialog(m_config), PopupDialogLayout::routeOptions());
    shoot(QStringLiteral("scene_list_settings"));
    window.top()->close();
    drainDialogEvents();
    m_config->setShowDetails(false);
    // Blurring is still on from the step before, hence the name of the next picture.
    selectPreset(scenes::kHarbourId);
    shoot(QStringLiteral("scene_list_factory_blurred"));
    window.top()->close();
    drainDialogEvents();
}

} // namespace
