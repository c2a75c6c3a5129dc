#pragma once

#include "utils/instance_cache/app_scope.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

#include <qcoro/qcorotask.h>

class QStackedLayout;

namespace sonorell {

class CloseAppBar;
class GradientSwitchTile;
class PersistentStorage;
class SceneDetailsConfig;

// The user's four switches, each stored in the secure store and applied at once: the legacy
// colour palette, the pulsating play button, the blur behind the scene list and the automatic
// content update check at start.
class SettingsScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kCloseButtonKey = "settings_close_button";
    static constexpr const char* kRestartText
        = "Color palette changed.\nTo apply the change everywhere, the app needs to restart.";

    enum class Switch {
        useOldColorPalette,
        enablePulsatingPlayButton,
        sceneBlurEnabled,
        autoContentUpdateCheck
    };

    SettingsScreen(std::shared_ptr<const AppScope> scope, QWidget* parent = nullptr);
    ~SettingsScreen() override;

    // Full window over the window of `context`; returns once closed.
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<const AppScope> scope);

    bool isLoaded() const { return m_loaded; }
    bool value(Switch which) const { return m_values[static_cast<size_t>(which)]; }
    // Null until the values are loaded.
    GradientSwitchTile* tile(Switch which) const { return m_tiles[static_cast<size_t>(which)]; }
    CloseAppBar* appBar() const { return m_appBar; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static QCoro::Task<void> loadFromStorage(
        QPointer<SettingsScreen> screen, std::shared_ptr<PersistentStorage> storage);
    static QCoro::Task<void> storeUseOldColorPalette(
        QPointer<SettingsScreen> screen, std::shared_ptr<PersistentStorage> storage, bool value);
    void showLoaded(const std::array<bool, 4>& values);
    QWidget* buildSections();
    void show(Switch which, bool value);
    // Still open: not deleted, and its route not closed.
    bool isShown() const;

    void setUseOldColorPalette(bool value);
    void setEnablePulsatingPlayButton(bool value);
    void setSceneBlurEnabled(bool value);
    void setAutoContentUpdateCheckEnabled(bool value);

    std::shared_ptr<PersistentStorage> m_storage;
    std::shared_ptr<SceneDetailsConfig> m_sceneDetails;
    std::array<bool, 4> m_values;
    std::array<GradientSwitchTile*, 4> m_tiles {};
    bool m_loaded = false;
    CloseAppBar* m_appBar;
    QStackedLayout* m_body;
};

} // namespace sonorell
