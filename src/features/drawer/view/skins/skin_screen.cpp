/*
 * Lists the skins that can be chosen as a column of gradient buttons and passes the choice on. The
 * column is derived from two states, the skin list and the selected universe: a change in either
 * runs rebuild(), which filters through shownSkins() and makes all the buttons anew. A press goes
 * to choose(), which informs the skin, preset and edit-mode holders, closes the dialog and only
 * then calls the caller's callback. Pointers taken from buttons() are therefore good only until
 * the next rebuild.
 */
#include "features/drawer/view/skins/skin_screen.h"

#include "common/blocs/preset/preset_bloc.h"
#include "common/blocs/skin/skin_bloc.h"
#include "common/blocs/universe/universe_bloc.h"
#include "common/constants/main_colors.h"
#include "common/widgets/buttons/round_text_button.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "common/widgets/dialogs/popup_dialog_layout.h"
#include "common/widgets/painting/hex_color.h"
#include "features/drawer/view/clear_scroll_area.h"
#include "features/soundboard/blocs/edit_mode/edit_mode_bloc.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace sonorell {

namespace {

constexpr int kButtonSpacing = 12;

// Gives the skin list of whichever state has a `skins` member, and null for the others. The test
// is made at compile time for each alternative, so a new state with such a member needs no change
// here. The pointer leads into `state` and must not outlive it.
const SkinList* skinsOf(const SkinStates& state)
{
    return std::visit(
        [](const auto& value) -> const SkinList* {
            if constexpr (requires { value.skins; }) {
                return &value.skins;
            } else {
                return nullptr;
            }
        },
        state);
}

} // namespace

// `scope` is moved into m_scope, so the holders are fetched through m_scope, which works because
// the class declares it ahead of them.
SkinScreen::SkinScreen(
    std::shared_ptr<const AppScope> scope, std::function<void()> onSkinChosen, QWidget* parent)
    : QWidget(parent)
    , m_scope(std::move(scope))
    , m_onSkinChosen(std::move(onSkinChosen))
    , m_skinBloc(m_scope->get<SkinBloc>())
    , m_universeBloc(m_scope->get<UniverseBloc>())
    , m_presetBloc(m_scope->get<PresetBloc>())
    , m_editMode(m_scope->get<EditModeBloc>())
{
    setObjectName(QStringLiteral("skin_screen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 8, 16, 16);
    outer->setSpacing(12);
    outer->addWidget(
        new DialogTitle(QString::fromLatin1(kTitle), QString::fromLatin1(kCloseButtonKey), true));
    auto* body = new QWidget();
    m_column = new QVBoxLayout(body);
    m_column->setContentsMargins(24, 0, 24, 0);
    m_column->setSpacing(kButtonSpacing);
    outer->addWidget(clearScrollArea(body), 1);

    // The installed skins may have changed since the last visit.
    m_skinBloc->add(SkinLoad());
    m_subscriptions.push_back(m_skinBloc->listen([this](const SkinStates& /*state*/) { rebuild(); }));
    m_subscriptions.push_back(m_universeBloc->listen([this](const UniverseStates& /*state*/) { rebuild(); }));
    // Fills the column from the states held now, without waiting for a change to be announced.
    rebuild();
}

// Ends the listening while m_column and m_buttons still exist, since the callbacks run rebuild(),
// which uses both.
SkinScreen::~SkinScreen()
{
    m_subscriptions.clear();
}

QCoro::Task<void> SkinScreen::open(
    QWidget* context, std::shared_ptr<const AppScope> scope, std::function<void()> onSkinChosen)
{
    auto* screen = new SkinScreen(scope, std::move(onSkinChosen));
    auto closed = PopupDialogLayout::open(context, screen, true, scope);
    co_await std::move(closed);
}

// Wraps the scope in a new one that adds the edit-mode holder, then continues with the
// three-argument open().
QCoro::Task<void> SkinScreen::open(QWidget* context, std::shared_ptr<const AppScope> scope,
    EditModeBloc& editMode, std::function<void()> onSkinChosen)
{
    // The shared_ptr provided below is built on an empty owner: it points at `editMode` but never
    // deletes it, nor does it keep it alive.
    auto withEditMode = std::make_shared<AppScope>(scope);
    // The soundboard owns the holder and outlives its menu's dialogs.
    withEditMode->provide(std::shared_ptr<EditModeBloc>(std::shared_ptr<void>(), &editMode));
    co_await open(context, std::move(withEditMode), std::move(onSkinChosen));
}

// With no universe selected every skin is kept, and so is a skin without tags under any universe.
// If the selected universe has the tag "x", a skin tagged "x" stays and one tagged only "y" is
// left out. A state without a skin list gives an empty result.
std::vector<Skin> SkinScreen::shownSkins() const
{
    std::vector<Skin> shown;
    const SkinList* skins = skinsOf(m_skinBloc->state());
    if (!skins) {
        return shown;
    }
    const auto* selected = std::get_if<UniverseSelectedState>(&m_universeBloc->state());
    const std::optional<QString> tag = selected ? selected->universe.tag() : std::nullopt;
    for (const Skin& skin : *skins) {
        if (selected && !skin.tagItemList().isEmpty()
            && !skin.tagItemList().containsValue(SRAliasTag::universe, tag.value_or(QString()))) {
            continue;
        }
        shown.push_back(skin);
    }
    return shown;
}

// The search is case-sensitive; leaving out the first letter lets both "Default" and "default"
// match.
std::optional<Skin> SkinScreen::defaultSkin(const std::vector<Skin>& skins)
{
    for (const Skin& skin : skins) {
        if (skin.assetName().contains(QStringLiteral("efault"))) {
            return skin;
        }
    }
    return std::nullopt;
}

QColor SkinScreen::skinColor(const QString& text)
{
    return hexColor(text, MainColors::ultraLight);
}

// ObjectMode measures in fractions of the painted shape, so 0 to 1 spans the whole button whatever
// its width, at half its height.
QLinearGradient SkinScreen::buttonGradient(const QColor& from, const QColor& to)
{
    QLinearGradient gradient(QPointF(0, 0.5), QPointF(1, 0.5));
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return gradient;
}

QSize SkinScreen::sizeHint() const
{
    return { 420, 520 };
}

void SkinScreen::paintEvent(QPaintEvent* /*event*/)
{
    paintDialogSurface(*this);
}

// Given the skins A, "default_x" and B, the column becomes "Default" in the colours of default_x,
// then A, then B. The matching skin gets no button of its own, because "Default" stands for it.
void SkinScreen::rebuild()
{
    for (RoundTextButton* button : m_buttons) {
        delete button;
    }
    m_buttons.clear();
    // Deleting a button also takes it out of the layout, so what remains is the stretch from the
    // previous build. Without this loop the stretches would pile up.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        delete item;
    }

    const std::vector<Skin> skins = shownSkins();
    const std::optional<Skin> fallback = defaultSkin(skins);
    // Only a skin's first colour set counts for its button; a skin may have none.
    const auto firstColors = [](const Skin& skin) -> std::optional<SkinColors> {
        if (skin.colors().empty()) {
            return std::nullopt;
        }
        return skin.colors().front();
    };
    // The built-in pair is used only when no default skin is shown. A default skin without colours
    // gets ultra light at both ends instead.
    QLinearGradient defaultGradient = buttonGradient(
        skinColor(QString::fromLatin1(kBuiltInColor1)), skinColor(QString::fromLatin1(kBuiltInColor2)));
    if (fallback) {
        const std::optional<SkinColors> colors = firstColors(*fallback);
        defaultGradient = buttonGradient(skinColor(colors ? colors->color1() : QString()),
            skinColor(colors ? colors->color2() : QString()));
    }
    m_buttons.push_back(
        new RoundTextButton({}, QString::fromLatin1(kDefaultLabel), [this] { choose(std::nullopt); },
            { .gradient = defaultGradient, .textColor = std::nullopt, .textStyle = std::nullopt }));
    for (const Skin& skin : skins) {
        if (fallback && skin.id() == fallback->id()) {
            continue;
        }
        const std::optional<SkinColors> colors = firstColors(skin);
        const std::optional<QString> foreground = colors ? colors->foregroundColor() : std::nullopt;
        // The lambda holds its own copy of the skin, as `skins` is gone once this method returns.
        m_buttons.push_back(new RoundTextButton({}, skin.name(), [this, skin] { choose(skin); },
            { .gradient = buttonGradient(skinColor(colors ? colors->color1() : QString()),
                  skinColor(colors ? colors->color2() : QString())),
                .textColor = foreground ? skinColor(*foreground) : MainColors::ultraLight,
                .textStyle = std::nullopt }));
    }
    for (RoundTextButton* button : m_buttons) {
        m_column->addWidget(button, 0, Qt::AlignHCenter);
    }
    m_column->addStretch(1);
}

// An empty `skin` means "Default": the skin and preset holders get their separate default events,
// while the edit-mode holder gets the empty optional itself.
void SkinScreen::choose(const std::optional<Skin>& skin)
{
    if (skin) {
        m_skinBloc->add(SkinSelect(*skin));
        m_presetBloc->add(PresetSkinSelectedEvent(*skin));
    } else {
        m_skinBloc->add(SkinDefaultSelected());
        m_presetBloc->add(PresetDefaultSkinSelectedEvent());
    }
    m_editMode->add(EditModeSkinSelected(skin));
    // Copied first because closing the route may destroy the screen and m_onSkinChosen with it.
    // After the close no member is touched.
    const std::function<void()> onSkinChosen = m_onSkinChosen;
    PopupDialogLayout::closeRouteOf(this);
    if (onSkinChosen) {
        onSkinChosen();
    }
}

} // namespace sonorell
