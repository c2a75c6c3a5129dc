#pragma once

#include <QWidget>

#include <functional>
#include <memory>

namespace sonorell {

class IconView;
class MyIconButton;
class SceneDetailsConfig;

// An icon button that shows whether its setting is on: light while on, dimmer while off.
class SceneToggleButton : public QWidget {
    Q_OBJECT

public:
    SceneToggleButton(const QString& key, const QString& glyph, const QString& tooltip,
        std::function<void()> onPressed, QWidget* parent = nullptr);

    void setOn(bool on);
    bool isOn() const { return m_on; }
    MyIconButton* button() const { return m_button; }

private:
    IconView* m_icon;
    MyIconButton* m_button;
    bool m_on = false;
};

// The three mood filters of the scene list: dark, neutral and bright.
class MoodFilterWidget : public QWidget {
    Q_OBJECT

public:
    explicit MoodFilterWidget(std::shared_ptr<SceneDetailsConfig> config, QWidget* parent = nullptr);

    SceneToggleButton* dark() const { return m_dark; }
    SceneToggleButton* neutral() const { return m_neutral; }
    SceneToggleButton* bright() const { return m_bright; }

private:
    void refresh();

    std::shared_ptr<SceneDetailsConfig> m_config;
    SceneToggleButton* m_dark;
    SceneToggleButton* m_neutral;
    SceneToggleButton* m_bright;
};

// The developer's toolbar under the scene list: the settings dialog, transparency, details and
// the broken-location filter, then the mood filters.
class SceneListToolbar : public QWidget {
    Q_OBJECT

public:
    SceneListToolbar(std::shared_ptr<SceneDetailsConfig> config, std::function<void()> openSettings,
        QWidget* parent = nullptr);

    MyIconButton* settings() const { return m_settings; }
    SceneToggleButton* transparency() const { return m_transparency; }
    SceneToggleButton* details() const { return m_details; }
    SceneToggleButton* broken() const { return m_broken; }
    MoodFilterWidget* moods() const { return m_moods; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    std::shared_ptr<SceneDetailsConfig> m_config;
    MyIconButton* m_settings;
    SceneToggleButton* m_transparency;
    SceneToggleButton* m_details;
    SceneToggleButton* m_broken;
    MoodFilterWidget* m_moods;
};

} // namespace sonorell
