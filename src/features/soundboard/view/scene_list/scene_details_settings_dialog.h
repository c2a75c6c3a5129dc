#pragma once

#include "common/widgets/dialogs/popup_dialog_layout.h"

#include <QList>

#include <memory>

class QCheckBox;
class QLabel;

namespace sonorell {

class SceneDetailsConfig;
class SRSlider;

// "Display Settings": what the detail view of the scene list shows, and the blur behind it. Every
// change takes effect at once.
class SceneDetailsSettingsDialog : public PopupDialogLayout {
    Q_OBJECT

public:
    static constexpr const char* kTitle = "Display Settings";
    static constexpr const char* kCloseButtonKey = "scene_settings_close_button_key";

    explicit SceneDetailsSettingsDialog(
        std::shared_ptr<SceneDetailsConfig> config, QWidget* parent = nullptr);

    // The rows' checkboxes in order: the eight detail parts, then the blur.
    const QList<QCheckBox*>& checkBoxes() const { return m_boxes; }
    QLabel* blurStrengthLabel() const { return m_strengthLabel; }
    SRSlider* blurStrengthSlider() const { return m_strength; }
    QWidget* blurStrengthRow() const { return m_strengthRow; }

    // "Blur strength (3.0)".
    static QString blurStrengthText(double sigma);

private:
    void refresh();

    std::shared_ptr<SceneDetailsConfig> m_config;
    QList<QCheckBox*> m_boxes;
    QWidget* m_strengthRow;
    QLabel* m_strengthLabel;
    SRSlider* m_strength;
};

} // namespace sonorell
