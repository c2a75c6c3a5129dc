#pragma once

#include "common/repositories/situation/i_situation_repository.h"
#include "features/soundboard/blocs/scene_following_cubit.h"

namespace sonorell {

// The chosen situation. The repository hands out its own objects, so the value compares by
// identity and a relabelled situation is still the same one.
class SituationCubit : public SceneFollowingCubit<SituationRef> {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "SituationCubit";

    // Starts on the situation of the snapshot's name; the repository must outlive the holder.
    SituationCubit(const ISituationRepository& situations, const StateHolder<SceneStates>& scenes,
        const QString& snapshotSituation, QObject* parent = nullptr);

    void setSituation(SituationRef situation) { emit(std::move(situation)); }

protected:
    void applyScene(const Parameters& parameters) override;

private:
    const ISituationRepository& m_situations;
};

// The index of the chosen situation's button: 0 relaxed, 1 combat, 2 mystical.
class SituationButtonCubit : public SceneFollowingCubit<int> {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "SituationButtonCubit";

    SituationButtonCubit(const ISituationRepository& situations, const StateHolder<SceneStates>& scenes,
        const Situation& first, QObject* parent = nullptr);

    void setButtonIndex(int index) { emit(index); }

protected:
    void applyScene(const Parameters& parameters) override;

private:
    const ISituationRepository& m_situations;
};

// The button index of the selected location, -1 for none.
class LocalButtonCubit : public SceneFollowingCubit<int> {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "LocalButtonCubit";

    LocalButtonCubit(const StateHolder<SceneStates>& scenes, int first, QObject* parent = nullptr);

    void setButtonIndex(int index) { emit(index); }

protected:
    void applyScene(const Parameters& parameters) override;
};

// The location intensity, kept to two decimals.
class IntensityCubit : public SceneFollowingCubit<double> {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "IntensityCubit";

    IntensityCubit(const StateHolder<SceneStates>& scenes, double first, QObject* parent = nullptr);

    // Written with two decimals and read back, so the slider's small steps publish nothing new.
    void setIntensity(double intensity);

protected:
    void applyScene(const Parameters& parameters) override;
};

// The mood index: 0 dark, 1 neutral, 2 bright.
class MoodCubit : public SceneFollowingCubit<int> {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "MoodCubit";

    MoodCubit(const StateHolder<SceneStates>& scenes, int first, QObject* parent = nullptr);

    void setMood(int mood) { emit(mood); }
    // The label of the current index; the same for every situation.
    QString getMoodLabel(const Situation& situation) const;
    // The index of a mood name in any letter case; neutral for an unknown name, so the slider
    // always has a label to show.
    static int moodIndexForName(const QString& mood);

protected:
    void applyScene(const Parameters& parameters) override;
};

} // namespace sonorell
