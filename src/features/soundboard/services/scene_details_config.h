#pragma once

#include <QObject>

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

class Completion;
class PersistentStorage;

// How the scene list shows its scenes, application-wide. Notifies `changed` after every change.
// Only the blur flag outlives the run: it is read once at construction and written on change.
class SceneDetailsConfig : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "SceneDetailsConfig";
    static constexpr double kDefaultBlurSigma = 3;
    static constexpr double kMaxBlurSigma = 10;

    // Starts on the defaults, then takes the stored blur flag (on when missing) without writing
    // it back. The storage must outlive this object.
    explicit SceneDetailsConfig(PersistentStorage& storage, QObject* parent = nullptr);
    ~SceneDetailsConfig() override;

    // Finished once the stored blur flag was read.
    QCoro::Task<void> loaded() const;

    bool isTransparent() const { return m_transparent; }
    bool showDetails() const { return m_showDetails; }
    bool filterBroken() const { return m_filterBroken; }
    bool moodDark() const { return m_moodDark; }
    bool moodNeutral() const { return m_moodNeutral; }
    bool moodBright() const { return m_moodBright; }
    bool anyMoodFilter() const { return m_moodDark || m_moodNeutral || m_moodBright; }
    bool blurEnabled() const { return m_blurEnabled; }
    double blurSigma() const { return m_blurSigma; }
    bool showDateTime() const { return m_showDateTime; }
    bool showTriangle() const { return m_showTriangle; }
    bool showLocation() const { return m_showLocation; }
    bool showSituation() const { return m_showSituation; }
    bool showMood() const { return m_showMood; }
    bool showIntensity() const { return m_showIntensity; }
    bool showGlobalsIntensity() const { return m_showGlobalsIntensity; }
    bool showGlobals() const { return m_showGlobals; }
    // The list's background lets the board show through.
    bool seesThrough() const { return m_transparent || m_blurEnabled; }

    void toggleTransparency();
    void setShowDetails(bool value);
    void setFilterBroken(bool value);
    void toggleMoodDark();
    void toggleMoodNeutral();
    void toggleMoodBright();
    // Stores and notifies only when the value changes.
    void setBlurEnabled(bool value);
    // Clamped to 0 to kMaxBlurSigma.
    void setBlurSigma(double value);
    void setShowDateTime(bool value);
    void setShowTriangle(bool value);
    void setShowLocation(bool value);
    void setShowSituation(bool value);
    void setShowMood(bool value);
    void setShowIntensity(bool value);
    void setShowGlobalsIntensity(bool value);
    void setShowGlobals(bool value);

    // The flag as the store holds it: taken and notified, never written back.
    void applyStoredBlurEnabled(bool value);

Q_SIGNALS:
    void changed();

private:
    void set(bool& setting, bool value);

    PersistentStorage& m_storage;
    std::unique_ptr<Completion> m_loaded;
    bool m_transparent = false;
    bool m_showDetails = false;
    bool m_filterBroken = false;
    bool m_moodDark = false;
    bool m_moodNeutral = false;
    bool m_moodBright = false;
    bool m_blurEnabled = true;
    double m_blurSigma = kDefaultBlurSigma;
    bool m_showDateTime = true;
    bool m_showTriangle = true;
    bool m_showLocation = true;
    bool m_showSituation = true;
    bool m_showMood = true;
    bool m_showIntensity = true;
    bool m_showGlobalsIntensity = true;
    bool m_showGlobals = true;
};

} // namespace sonorell
