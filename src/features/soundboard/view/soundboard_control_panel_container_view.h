#pragma once

#include "common/blocs/skin/skin_state.h"
#include "common/widgets/indicators/editable_extended_text.h"
#include "utils/bloc/state_holder.h"
#include "utils/instance_cache/app_scope.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace sonorell {

class CustomBottomSheet;
class IgnoreMock;
class IntensityCubit;
class MoodCubit;
class MyTabBar;
class PageView;
class PageViewCubit;
class SliderValueForwarder;
class SoundboardComponents;
class SoundboardControlPanelView;
class SwitchCubit;

// The panel's two titles over the page view; the sounds title can be renamed in edit mode.
class ControlPanelTabBar : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kLocationsTabKey = "location_and_sound_tab_key";
    static constexpr const char* kSoundsTabKey = "sound_tab_key";

    explicit ControlPanelTabBar(std::shared_ptr<const AppScope> scope, QWidget* parent = nullptr);

    MyTabBar* tabBar() const { return m_tabBar; }
    QString firstTitle() const { return m_firstTitle; }
    EditableExtendedText* secondTitle() const { return m_secondTitle; }
    QWidget* firstTitleTarget() const { return m_firstTarget; }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    EditableExtendedText::Params secondTitleParams() const;
    void showSecondTitle();
    void placeTitles();

    std::shared_ptr<const AppScope> m_scope;
    std::shared_ptr<PageViewCubit> m_pages;
    MyTabBar* m_tabBar = nullptr;
    QString m_firstTitle;
    QWidget* m_firstTarget = nullptr;
    EditableExtendedText* m_secondTitle = nullptr;
};

// The two pages side by side over the page holder's controller.
class ControlPanelPageView : public QWidget {
    Q_OBJECT

public:
    explicit ControlPanelPageView(std::shared_ptr<const AppScope> scope, QWidget* parent = nullptr);

    PageView* pageView() const { return m_pageView; }
    SoundboardControlPanelView* locationsPage() const { return m_locations; }
    SoundboardControlPanelView* soundsPage() const { return m_sounds; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void mountHiddenPages();

    PageView* m_pageView;
    SoundboardControlPanelView* m_locations;
    SoundboardControlPanelView* m_sounds;
    bool m_mounted = false;
};

// The collapsed "Global Ambiences" bar; inert and dimmed in edit mode.
class ControlPanelBottomSheetView : public QWidget {
    Q_OBJECT

public:
    explicit ControlPanelBottomSheetView(std::shared_ptr<const AppScope> scope, QWidget* parent = nullptr);

    CustomBottomSheet* sheet() const { return m_sheet; }
    IgnoreMock* mock() const { return m_mock; }

private:
    CustomBottomSheet* m_sheet;
    IgnoreMock* m_mock;
};

// The soundboard's control panel below the transport bar: the tab bar, the two wheel pages and
// the global ambience bar. It makes the intensity and mood holders and the combat switch for its
// lifetime and builds the shared slider views once.
class SoundboardControlPanelContainerView : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kGlobalAmbiencesTitle = "Global Ambiences";

    // The body's scope: the body's holders, SoundboardAppInputs and SoundboardScreenInputs, the page
    // holder, and what the application offers (skin, universe, content folder).
    explicit SoundboardControlPanelContainerView(
        std::shared_ptr<const AppScope> scope, QWidget* parent = nullptr);
    ~SoundboardControlPanelContainerView() override;

    std::shared_ptr<const AppScope> scope() const { return m_scope; }
    IntensityCubit& intensity() const { return *m_intensity; }
    MoodCubit& mood() const { return *m_mood; }
    SwitchCubit& combatSwitch() const { return *m_combatSwitch; }
    const SoundboardComponents& components() const { return *m_components; }

    ControlPanelTabBar* tabBar() const { return m_tabBar; }
    ControlPanelPageView* pageView() const { return m_pageView; }
    ControlPanelBottomSheetView* bottomSheet() const { return m_bottomSheet; }

private:
    void makeComponents();

    std::shared_ptr<IntensityCubit> m_intensity;
    std::shared_ptr<MoodCubit> m_mood;
    std::shared_ptr<SwitchCubit> m_combatSwitch;
    std::shared_ptr<StateHolder<SkinStates>> m_noSkin;
    std::unique_ptr<SliderValueForwarder> m_forwarder;
    std::shared_ptr<SoundboardComponents> m_components;
    std::shared_ptr<AppScope> m_scope;
    ControlPanelTabBar* m_tabBar = nullptr;
    ControlPanelPageView* m_pageView = nullptr;
    ControlPanelBottomSheetView* m_bottomSheet = nullptr;
};

} // namespace sonorell
