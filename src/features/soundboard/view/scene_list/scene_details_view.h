#pragma once

#include "common/models/scene_config/scene_config.h"

#include <QLocale>
#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;

namespace sonorell {

class IAssetFileManager;
class IGlobalAssetMetadataRepository;
class ILocationAssetMetadataRepository;
class SceneDetailsConfig;

// What the detail view of a scene reads besides the scene.
struct SceneDetailsSources {
    std::shared_ptr<const SceneDetailsConfig> config;
    std::shared_ptr<const ILocationAssetMetadataRepository> locations;
    std::shared_ptr<const IGlobalAssetMetadataRepository> globals;
    std::shared_ptr<IAssetFileManager> files;
};

// A value a scene holds, shown on a short track that cannot be moved.
class SceneValueSlider : public QWidget {
    Q_OBJECT

public:
    SceneValueSlider(const QString& label, double value, QWidget* parent = nullptr);

    double value() const { return m_value; }
    const QString& label() const { return m_label; }
    QSize sizeHint() const override { return { 90, 34 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    double m_value;
};

// One icon of a scene's global, looked up in the content folder: a thin progress ring while it
// is looked up, the error icon when it cannot be given.
class SceneGlobalIcon : public QWidget {
    Q_OBJECT

public:
    enum class Phase { loading, shown, failed };
    static constexpr int kSize = 16;

    SceneGlobalIcon(std::shared_ptr<IAssetFileManager> files, QString iconPath, QWidget* parent = nullptr);

    Phase phase() const { return m_phase; }
    QSize sizeHint() const override { return { kSize, kSize }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void show(const QImage& image);

    Phase m_phase = Phase::loading;
    QImage m_image;
};

// The details of a scene under its name, each part only while its setting is on.
class SceneDetailsView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTriangleSize = 48;

    SceneDetailsView(SceneConfigRef scene, const SceneDetailsSources& sources, QWidget* parent = nullptr);

    // "Saved on " and the time in the locale's medium date ("yMMMd") and short time ("jm").
    static QString savedOnText(const MicroDateTime& time, const QLocale& locale = QLocale());
    // The name of the location on the button, empty for none, "Error: " and the error when the
    // lookup fails.
    static QString locationText(const ILocationAssetMetadataRepository& locations, int buttonIndex);

    QLabel* savedOn() const { return m_savedOn; }
    QLabel* location() const { return m_location; }
    QList<SceneGlobalIcon*> globalIcons() const { return m_globalIcons; }

private:
    QLabel* m_savedOn = nullptr;
    QLabel* m_location = nullptr;
    QList<SceneGlobalIcon*> m_globalIcons;
};

} // namespace sonorell
