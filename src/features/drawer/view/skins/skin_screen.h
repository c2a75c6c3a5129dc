#pragma once

#include "common/entities/skin.h"
#include "utils/bloc/bloc.h"
#include "utils/instance_cache/app_scope.h"

#include <QColor>
#include <QLinearGradient>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace sonorell {

class EditModeBloc;
class PresetBloc;
class RoundTextButton;
class SkinBloc;
class UniverseBloc;

// The soundboard's colour skins: "Default" and each installed skin that fits the selected
// universe. A press sends the choice to the skin, preset and edit-mode holders, closes the screen
// and then calls `onSkinChosen`.
//
// The scope provides SkinBloc, UniverseBloc, PresetBloc and EditModeBloc.
class SkinScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "SkinScreen";
    static constexpr const char* kTitle = "Choose a Skin";
    static constexpr const char* kCloseButtonKey = "menu_skins_close_button_key";
    static constexpr const char* kDefaultLabel = "Default";
    // The "Default" button's gradient when no default skin is installed.
    static constexpr const char* kBuiltInColor1 = "5b58dc";
    static constexpr const char* kBuiltInColor2 = "DC5897";

    SkinScreen(
        std::shared_ptr<const AppScope> scope, std::function<void()> onSkinChosen, QWidget* parent = nullptr);
    ~SkinScreen() override;

    // As a dialog a tap outside dismisses, over the window of `context`; returns once closed.
    static QCoro::Task<void> open(
        QWidget* context, std::shared_ptr<const AppScope> scope, std::function<void()> onSkinChosen);
    // The same with the soundboard's edit-mode holder handed in rather than found in the scope.
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<const AppScope> scope,
        EditModeBloc& editMode, std::function<void()> onSkinChosen);

    // The skins of the skin holder's state that fit the selected universe, in list order.
    std::vector<Skin> shownSkins() const;
    // The first shown skin whose asset name contains "efault".
    static std::optional<Skin> defaultSkin(const std::vector<Skin>& skins);
    // A colour text as a colour; an empty or unreadable one gives the palette's ultra light.
    static QColor skinColor(const QString& text);
    // From left to right over the button.
    static QLinearGradient buttonGradient(const QColor& from, const QColor& to);

    // The buttons in their order, "Default" first.
    const std::vector<RoundTextButton*>& buttons() const { return m_buttons; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    void choose(const std::optional<Skin>& skin);

    std::shared_ptr<const AppScope> m_scope;
    std::function<void()> m_onSkinChosen;
    std::shared_ptr<SkinBloc> m_skinBloc;
    std::shared_ptr<UniverseBloc> m_universeBloc;
    std::shared_ptr<PresetBloc> m_presetBloc;
    std::shared_ptr<EditModeBloc> m_editMode;
    std::vector<BlocBase::Subscription> m_subscriptions;
    QVBoxLayout* m_column = nullptr;
    std::vector<RoundTextButton*> m_buttons;
};

} // namespace sonorell
