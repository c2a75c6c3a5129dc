/*
 * Draws a sheet of button widgets, each kind once raised and once pressed, and a row of three
 * TweenButtons, in the standard and then the legacy palette. The images go to the gallery to be
 * looked at; the one thing checked is that the sheet's image is not null. Palette and switches are
 * shared state: they are set before the widgets are built and put back after the last image.
 */
#include "common/blocs/switch_cubit.h"
#include "common/constants/app_switches.h"
#include "common/constants/main_colors.h"
#include "common/widgets/buttons/circle_button.h"
#include "common/widgets/buttons/custom_round_button.h"
#include "common/widgets/buttons/gradient_circle_button.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/buttons/my_icon_button.h"
#include "common/widgets/buttons/popup_button.h"
#include "common/widgets/buttons/round_pressed_button.h"
#include "common/widgets/buttons/round_raised_button.h"
#include "common/widgets/buttons/round_raised_button2.h"
#include "common/widgets/buttons/round_text_button.h"
#include "common/widgets/buttons/tween_button.h"
#include "common/widgets/icons/app_icons.h"
#include "support/gui/widget_render.h"
#include "support/log_capture.h"
#include "support/offscreen_render.h"
#include "support/palette_reset.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace sonorell;
using sonorell::tests::renderWidget;

namespace {

// The colour is read when the glyph is built, so the palette must already be applied.
QWidget* glyph(const char* name)
{
    return IconView::glyph(QString::fromLatin1(name), MainColors::ultraLight, 24);
}

QCoro::Task<void> noPopup()
{
    // Makes this a coroutine; without it the body would be that of a plain function that never
    // returns its task.
    co_return;
}

// Each kind raised (left) and pressed (right), one row per kind.
QWidget* buttonSheet()
{
    auto* sheet = new QWidget;
    auto* grid = new QGridLayout(sheet);
    grid->setSpacing(6);
    // Factories rather than widgets, because each kind is built twice, once for each column.
    const std::vector<std::function<QWidget*()>> makers {
        [] { return new GradientElevatedButton("k", "Update", [] {}); },
        [] {
            return new GradientElevatedButton(
                "k", "Disabled", [] {}, true);
        },
        [] { return new RoundTextButton("k", "Cancel", [] {}); },
        [] { return new RoundTextButtonV2("k", "Retry", [] {}); },
        [] {
            return new RoundTextButtonV2(
                "k", "Disabled", [] {}, true);
        },
        [] {
            return new CircleButton(
                "k", glyph("search"), [] {}, 38);
        },
        [] { return new CustomRoundButton("k", IconView::glyph("edit", MainColors::ultraLight, 20), [] {}); },
        [] { return new GradientCircleButton("k", glyph("save"), [] {}); },
        [] { return new MyIconButton("k", glyph("cancel"), [] {}); },
        [] { return new PopupButton("k", glyph("menu_book"), noPopup); },
        [] {
            return new RoundRaisedButton(
                "k", glyph("pause_circle_filled"), glyph("play_circle_filled"), [] {}, RoundDirect::left);
        },
        [] {
            return new RoundRaisedButton(
                "k", glyph("pause_circle_filled"), glyph("play_circle_filled"), [] {}, RoundDirect::right);
        },
        [] { return new RoundRaisedButton2("k", glyph("expand_more"), glyph("equalizer"), [] {}); },
    };
    for (int row = 0; row < static_cast<int>(makers.size()); ++row) {
        for (int column = 0; column < 2; ++column) {
            QWidget* button = makers[row]();
            // The layout gives the button to the sheet as its parent, so deleting the sheet
            // deletes the buttons too.
            grid->addWidget(button, row, column);
            if (column == 1) {
                // Null when the button has no such cubit below it; that button then looks the same
                // in both columns.
                auto* holder = button->findChild<ButtonCubit*>();
                if (auto* raised = qobject_cast<RoundRaisedButton*>(button)) {
                    holder = raised->buttonCubit();
                }
                if (holder != nullptr) {
                    // No release follows, so the button is still held down when the sheet is
                    // rendered.
                    holder->tapDown();
                }
            }
        }
    }
    return sheet;
}

} // namespace

TEST(ButtonGallery, EveryKindInBothPalettes)
{
    for (const bool legacy : { false, true }) {
        appSwitches().useOldColorPalette = legacy;
        MainColors::applyPalette(legacy);
        std::unique_ptr<QWidget> sheet(buttonSheet());
        // This first image is thrown away: it lays out and paints the sheet once, and the events
        // that causes are handled before the image that is saved.
        renderWidget(*sheet, { 520, 900 });
        tests::drainEvents();
        const QImage image = renderWidget(*sheet, { 520, 900 }, 2, MainColors::soundboardBackground1);
        tests::saveToGallery(
            image, legacy ? QStringLiteral("buttons_legacy") : QStringLiteral("buttons_standard"));
        EXPECT_FALSE(image.isNull());

        // The combat switch at -1, 0 and 1.
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        // The buttons get references to these cubits. Holding them by pointer keeps their
        // addresses fixed while the vector grows.
        std::vector<std::unique_ptr<SwitchCubit>> switches;
        for (const int value : { -1, 0, 1 }) {
            switches.push_back(std::make_unique<SwitchCubit>(value));
            layout->addWidget(new TweenButton(
                "combat_button_key", *switches.back(), [] {}, [] {}));
        }
        // Declared after the cubits and so destroyed before them: the buttons go while the cubits
        // they refer to still exist.
        std::unique_ptr<QWidget> owner(row);
        const QImage tween = renderWidget(*row, { 220, 110 }, 2, MainColors::soundboardBackground1);
        tests::saveToGallery(
            tween, legacy ? QStringLiteral("tween_legacy") : QStringLiteral("tween_standard"));
    }
    // The loop ends with the legacy palette, which must not carry over into other tests.
    appSwitches().useOldColorPalette = false;
    tests::resetPalettes();
}
