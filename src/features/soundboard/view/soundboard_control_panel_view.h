#pragma once

#include "features/soundboard/view/soundboard_components.h"
#include "utils/instance_cache/app_scope.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace sonorell {

class ButtonBase;
class IgnoreMock;
class PopupButton;
class ResponsiveBuilder;
class SlideVisibilityTransistor;
class TweenButton;
class VolumeIndicatorOverlay;

// One page of the control panel in one of its two sizes: the wheel page with the four corner
// controls over it, and the sliders below. The wheel page and the slider views are lent by the
// panel, so the layout that shows takes them in.
class SoundboardControlPanelLayoutView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCornerInset = 18;
    static constexpr int kSliderInset = 20;
    static constexpr int kPictureSize = 32;
    static constexpr int kSaveGap = 48;
    // Between the wheel's ring and the nearest corner button.
    static constexpr int kWheelCornerGap = 4;

    static constexpr const char* kSceneButtonKey = "scene_button_key";
    static constexpr const char* kEditButtonKey = "edit_mode_button_key";
    static constexpr const char* kCancelButtonKey = "cancel_edit_mode_button_key";
    static constexpr const char* kVolumeMixerButtonKey = "volume_mixer_button_key";
    static constexpr const char* kSaveButtonKey = "save_edit_mode_button_key";
    static constexpr const char* kCombatButtonKey = "combat_button_key";

    bool isSmall() const { return m_small; }
    PageKey pageKey() const { return m_pageKey; }
    // Takes the wheel page and the slider views this page shows.
    void adopt();

    PopupButton* volumeMixerButton() const { return m_mixer; }
    PopupButton* cancelButton() const { return m_cancel; }
    PopupButton* editButton() const { return m_edit; }
    PopupButton* saveButton() const { return m_save; }
    QWidget* saveGap() const { return m_gap; }
    TweenButton* combatButton() const { return m_combat; }
    SlideVisibilityTransistor* combatTransistor() const { return m_combatSlide; }
    IgnoreMock* combatMock() const { return m_combatMock; }
    PopupButton* sceneButton() const { return m_scene; }
    IgnoreMock* sceneMock() const { return m_sceneMock; }
    VolumeIndicatorOverlay* volumeIndicator() const { return m_indicator; }
    // The room the intensity and mood sliders take, also where they are hidden.
    QRect sliderArea() const { return m_sliderArea; }
    QRect upperArea() const { return m_upperArea; }
    // Where the wheel page lies inside the upper area.
    QRect wheelBox() const;

    int sliderSpacing() const { return m_small ? 2 : 20; }
    int bottomSpace() const { return m_small ? 8 : 16; }

protected:
    SoundboardControlPanelLayoutView(
        bool small, std::shared_ptr<const AppScope> scope, PageKey pageKey, QWidget* page, QWidget* parent);

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void makeCorners();
    void showEditMode(bool isEditMode, bool isDirty);
    void layOut();
    int sliderColumnHeight() const;

    bool m_small;
    std::shared_ptr<const AppScope> m_scope;
    PageKey m_pageKey;
    QPointer<QWidget> m_page;
    PopupButton* m_mixer = nullptr;
    VolumeIndicatorOverlay* m_indicator = nullptr;
    PopupButton* m_cancel = nullptr;
    PopupButton* m_edit = nullptr;
    PopupButton* m_save = nullptr;
    QWidget* m_gap = nullptr;
    TweenButton* m_combat = nullptr;
    SlideVisibilityTransistor* m_combatSlide = nullptr;
    IgnoreMock* m_combatMock = nullptr;
    PopupButton* m_scene = nullptr;
    IgnoreMock* m_sceneMock = nullptr;
    QRect m_upperArea;
    QRect m_sliderArea;
};

class SoundboardControlPanelSmallView : public SoundboardControlPanelLayoutView {
    Q_OBJECT

public:
    SoundboardControlPanelSmallView(
        std::shared_ptr<const AppScope> scope, PageKey pageKey, QWidget* page, QWidget* parent = nullptr)
        : SoundboardControlPanelLayoutView(true, std::move(scope), pageKey, page, parent)
    {
    }
};

class SoundboardControlPanelStandardView : public SoundboardControlPanelLayoutView {
    Q_OBJECT

public:
    SoundboardControlPanelStandardView(
        std::shared_ptr<const AppScope> scope, PageKey pageKey, QWidget* page, QWidget* parent = nullptr)
        : SoundboardControlPanelLayoutView(false, std::move(scope), pageKey, page, parent)
    {
    }
};

// Shows the page in the small layout for small windows and in the standard one otherwise, as the
// responsive chooser decides (the force-standard-layout switch included).
class SoundboardControlPanelView : public QWidget {
    Q_OBJECT

public:
    // The scope must hold SoundboardComponents and the panel's holders.
    SoundboardControlPanelView(
        std::shared_ptr<const AppScope> scope, PageKey pageKey, QWidget* child, QWidget* parent = nullptr);

    SoundboardControlPanelSmallView* smallView() const { return m_small; }
    SoundboardControlPanelStandardView* standardView() const { return m_standard; }
    SoundboardControlPanelLayoutView* current() const;
    QWidget* child() const { return m_child; }

private:
    QPointer<QWidget> m_child;
    SoundboardControlPanelSmallView* m_small;
    SoundboardControlPanelStandardView* m_standard;
    ResponsiveBuilder* m_builder;
};

} // namespace sonorell
