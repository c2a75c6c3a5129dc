/*
 * Holds the display settings of the scene list in memory and announces each setter call that is
 * carried out through changed(). Most setters go through set(), which assigns and notifies. The
 * blur flag also travels to and from the storage: a detached coroutine started by the constructor
 * reads it, and setBlurEnabled() writes it.
 */
#include "features/soundboard/services/scene_details_config.h"

#include "common/utils/task_utils.h"
#include "utils/bloc/completion.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"

#include <QPointer>

#include <algorithm>

namespace sonorell {

namespace {

// Runs detached, so the config may be destroyed during the read; the QPointer is then null and the
// value is dropped. The completion is a copy of its own and is finished in either case. With the
// default of true, a stored true notifies nobody and a stored false notifies once.
QCoro::Task<void> readBlurEnabled(
    PersistentStorage& storage, QPointer<SceneDetailsConfig> config, Completion loaded)
{
    const bool stored = co_await storage.loadSceneBlurEnabled();
    if (config && stored != config->blurEnabled()) {
        config->applyStoredBlurEnabled(stored);
    }
    loaded.finish();
}

} // namespace

SceneDetailsConfig::SceneDetailsConfig(PersistentStorage& storage, QObject* parent)
    : QObject(parent)
    , m_storage(storage)
    , m_loaded(std::make_unique<Completion>())
{
    startDetached(readBlurEnabled(m_storage, this, *m_loaded));
}

// Defined here because the header only declares Completion, and unique_ptr needs the complete type
// to delete it.
SceneDetailsConfig::~SceneDetailsConfig() = default;

QCoro::Task<void> SceneDetailsConfig::loaded() const
{
    return m_loaded->wait();
}

void SceneDetailsConfig::applyStoredBlurEnabled(bool value)
{
    // What the store holds is not written back.
    set(m_blurEnabled, value);
}

// Notifies even when the value stays the same; setBlurEnabled() therefore does its own comparison
// first.
void SceneDetailsConfig::set(bool& setting, bool value)
{
    setting = value;
    Q_EMIT changed();
}

void SceneDetailsConfig::toggleTransparency()
{
    set(m_transparent, !m_transparent);
}

void SceneDetailsConfig::setShowDetails(bool value)
{
    set(m_showDetails, value);
}

void SceneDetailsConfig::setFilterBroken(bool value)
{
    set(m_filterBroken, value);
}

void SceneDetailsConfig::toggleMoodDark()
{
    set(m_moodDark, !m_moodDark);
}

void SceneDetailsConfig::toggleMoodNeutral()
{
    set(m_moodNeutral, !m_moodNeutral);
}

void SceneDetailsConfig::toggleMoodBright()
{
    set(m_moodBright, !m_moodBright);
}

void SceneDetailsConfig::setBlurEnabled(bool value)
{
    if (value == m_blurEnabled) {
        return;
    }
    set(m_blurEnabled, value);
    // Not awaited: the new value is already set and announced when the write starts.
    startDetached(m_storage.saveSceneBlurEnabled(value));
}

void SceneDetailsConfig::setBlurSigma(double value)
{
    // For example, 12.5 becomes 10 and -1 becomes 0.
    m_blurSigma = std::clamp(value, 0.0, kMaxBlurSigma);
    Q_EMIT changed();
}

void SceneDetailsConfig::setShowDateTime(bool value)
{
    set(m_showDateTime, value);
}

void SceneDetailsConfig::setShowTriangle(bool value)
{
    set(m_showTriangle, value);
}

void SceneDetailsConfig::setShowLocation(bool value)
{
    set(m_showLocation, value);
}

void SceneDetailsConfig::setShowSituation(bool value)
{
    set(m_showSituation, value);
}

void SceneDetailsConfig::setShowMood(bool value)
{
    set(m_showMood, value);
}

void SceneDetailsConfig::setShowIntensity(bool value)
{
    set(m_showIntensity, value);
}

void SceneDetailsConfig::setShowGlobalsIntensity(bool value)
{
    set(m_showGlobalsIntensity, value);
}

void SceneDetailsConfig::setShowGlobals(bool value)
{
    set(m_showGlobals, value);
}

} // namespace sonorell
