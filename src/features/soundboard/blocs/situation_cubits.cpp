/*
 * Holds the soundboard's chosen situation, location button, intensity and mood, each in its own
 * cubit. User input arrives through the setters, and a selected scene through applyScene, which
 * turns the scene's parameters into the cubit's value and emits it.
 */
#include "features/soundboard/blocs/situation_cubits.h"

namespace sonorell {

namespace {

// Must stay the position of the neutral entry in Situation::moodLabels().
constexpr int kNeutralMood = 1;

} // namespace

// The base is built before m_situations is set, so the initial value is read through the
// constructor's parameter.
SituationCubit::SituationCubit(const ISituationRepository& situations, const StateHolder<SceneStates>& scenes,
    const QString& snapshotSituation, QObject* parent)
    : SceneFollowingCubit<SituationRef>(
        kTypeName, situations.situationWithId(snapshotSituation), scenes, parent)
    , m_situations(situations)
{
}

void SituationCubit::applyScene(const Parameters& parameters)
{
    // Through the button index, so every name and alias ends on one of the three situations.
    emit(m_situations.situationAtButtonIndex(m_situations.buttonIndexForSituationId(parameters.situation())));
}

SituationButtonCubit::SituationButtonCubit(const ISituationRepository& situations,
    const StateHolder<SceneStates>& scenes, const Situation& first, QObject* parent)
    : SceneFollowingCubit<int>(kTypeName, situations.buttonIndexForSituation(first), scenes, parent)
    , m_situations(situations)
{
}

void SituationButtonCubit::applyScene(const Parameters& parameters)
{
    emit(m_situations.buttonIndexForSituationId(parameters.situation()));
}

LocalButtonCubit::LocalButtonCubit(const StateHolder<SceneStates>& scenes, int first, QObject* parent)
    : SceneFollowingCubit<int>(kTypeName, first, scenes, parent)
{
}

void LocalButtonCubit::applyScene(const Parameters& parameters)
{
    emit(parameters.buttonIndex());
}

IntensityCubit::IntensityCubit(const StateHolder<SceneStates>& scenes, double first, QObject* parent)
    : SceneFollowingCubit<double>(kTypeName, first, scenes, parent)
{
}

void IntensityCubit::setIntensity(double intensity)
{
    if (isClosed()) {
        return;
    }
    // For example, 0.456 becomes the text 0.46 and then the number 0.46; 0.459 ends on the same
    // value.
    emit(QString::number(intensity, 'f', 2).toDouble());
}

void IntensityCubit::applyScene(const Parameters& parameters)
{
    setIntensity(parameters.intensity());
}

MoodCubit::MoodCubit(const StateHolder<SceneStates>& scenes, int first, QObject* parent)
    : SceneFollowingCubit<int>(kTypeName, first, scenes, parent)
{
}

QString MoodCubit::getMoodLabel(const Situation& /*situation*/) const
{
    // setMood takes any number unchecked, so an index outside the labels gives an empty string
    // here.
    const QStringList& labels = Situation::moodLabels();
    const int index = state();
    return index >= 0 && index < labels.size() ? labels.at(index) : QString();
}

int MoodCubit::moodIndexForName(const QString& mood)
{
    // The position in the label list is the index itself, so reordering the labels changes the
    // meaning of stored indexes.
    const QStringList& labels = Situation::moodLabels();
    const QString lower = mood.toLower();
    for (int i = 0; i < labels.size(); ++i) {
        if (labels.at(i).toLower() == lower) {
            return i;
        }
    }
    return kNeutralMood;
}

void MoodCubit::applyScene(const Parameters& parameters)
{
    emit(moodIndexForName(parameters.mood()));
}

} // namespace sonorell
