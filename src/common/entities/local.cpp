/*
 * Keeps one playback per situation of a location, works out balanced layer volumes for a situation
 * and destroys a playback some time after it stopped. setPlayback fills the shared list
 * m_playbacks, indexOf is the one lookup into it, and destroyPlaybackLocals takes an entry out
 * after a wait on the scheduler. Other calls can change the list during that wait, so an index
 * found in it must not be carried across a co_await.
 */
#include "common/entities/local.h"

#include "common/entities/entity_engine.h"
#include "common/entities/layer_balancing.h"
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "engine_binding/playback/kesa_page_playback.h"
#include "utils/logger/logger.h"
#include "utils/time/delay.h"

namespace sonorell {

std::shared_ptr<Local> Local::create(LocalConfig config, LocalAlias alias, ITimeoutScheduler& scheduler)
{
    // Token is private while the constructor is public: make_shared can call the constructor, yet
    // outside code cannot name a Token. So a Local is made shared, which shared_from_this in
    // destroyPlaybackLocals depends on.
    return std::make_shared<Local>(Token(), std::move(config), std::move(alias), scheduler);
}

// The scheduler is kept as a plain pointer and not owned; it must outlive the location and every
// wait started on it.
Local::Local(Token, LocalConfig config, LocalAlias alias, ITimeoutScheduler& scheduler)
    : m_config(std::move(config))
    , m_alias(std::move(alias))
    , m_scheduler(&scheduler)
{
}

QString Local::id() const
{
    return m_alias.assetVariant()->id()->uuid();
}

const std::optional<QString>& Local::assetName() const
{
    return m_alias.assetVariant()->assetName();
}

std::optional<LocalSituation> Local::assetForSituation(const Situation& situation) const
{
    for (const LocalSituation& candidate : m_alias.assetVariant()->situations()) {
        if (candidate.situation() == situation.id()) {
            return candidate;
        }
    }
    return std::nullopt;
}

QList<double> Local::calculateBalancedLayerVolumes(
    const Situation& situation, int mood, const Formula& targetCurve, double intensity) const
{
    const std::optional<LocalSituation> asset = assetForSituation(situation);
    if (!asset) {
        throw ArgumentError(
            QStringLiteral("location ") + id() + QStringLiteral(" has no situation ") + situation.id());
    }
    // The curve is evaluated at the same intensity as the layers, so the target the volumes are
    // scaled to moves with the intensity.
    return LayerBalancing::balancedLayerVolumes(
        asset->layers(), mood, intensity, targetCurve.evaluate(intensity));
}

// Gives the first match, or -1. setPlayback appends only after a failed search, so a situation id
// stands in the list at most once.
qsizetype Local::indexOf(const QString& situationId) const
{
    for (qsizetype i = 0; i < m_playbacks.size(); ++i) {
        if (m_playbacks[i].first == situationId) {
            return i;
        }
    }
    return -1;
}

std::shared_ptr<KesaPagePlayback> Local::playback(const QString& situationId) const
{
    const qsizetype index = indexOf(situationId);
    return index < 0 ? nullptr : m_playbacks[index].second;
}

void Local::setPlayback(const QString& situationId, std::shared_ptr<KesaPagePlayback> playback)
{
    // Keeps null out of the list, so a null from playback() can only mean that there is no entry,
    // and destroyPlaybackLocals can use an entry's playback unchecked.
    if (!playback) {
        return;
    }
    const qsizetype index = indexOf(situationId);
    if (index < 0) {
        m_playbacks.append({ situationId, std::move(playback) });
    } else {
        m_playbacks[index].second = std::move(playback);
    }
}

QList<std::shared_ptr<KesaPagePlayback>> Local::allPlaybacks() const
{
    QList<std::shared_ptr<KesaPagePlayback>> playbacks;
    for (const auto& entry : m_playbacks) {
        playbacks.append(entry.second);
    }
    return playbacks;
}

// The situation is taken by value because the coroutine goes on after its first suspension, when a
// caller's object may be gone.
QCoro::Task<void> Local::destroyPlaybackLocals(Situation situation)
{
    // The location may be replaced during the wait; its playback must still go.
    const std::shared_ptr<Local> self = shared_from_this();
    const QString id = situation.id();
    Logger()
        .at(this)
        .level(Level::trace)
        .log(QStringLiteral("destroyPlayback situation:") + id + QStringLiteral(" begin"));
    co_await delay(*m_scheduler, kDestroyDelay);

    // Looked up again: a selection of the situation during the wait may have taken the playback up.
    const qsizetype index = indexOf(id);
    // Calls for the same situation can overlap. When the first to wake has destroyed the playback,
    // the next one finds no entry and ends here.
    if (index < 0) {
        Logger().warning(LogModule::local,
            QStringLiteral("destroyPlayback situation:") + id + QStringLiteral(" not existing anymore"));
        co_return;
    }
    const std::shared_ptr<KesaPagePlayback> playback = m_playbacks[index].second;
    const QString text = QStringLiteral("destroyPlayback ") + QString::number(playback->handle())
        + QStringLiteral(" for situation:") + id;
    Logger().at(this).level(Level::trace).log(text);
    // Example: stopped at 0 ms and triggered again at 800 ms, the playback is seen running at 1500
    // ms and stays in the list. This call does not try again; a later stop needs a call of its
    // own.
    if (playback->state() != KesaPlaybackState::stopped) {
        Logger().at(this).level(Level::warning).log(text + QStringLiteral(" not stopped. destroy ignored"));
        co_return;
    }
    playback->destroy();
    // The index still fits, since nothing suspends between the lookup and this line.
    m_playbacks.removeAt(index);
    Logger().at(this).level(Level::trace).log(text + QStringLiteral(" destroyed and removed."));
    Logger()
        .at(this)
        .level(Level::debug)
        .log(QStringLiteral("destroyPlayback left:") + EntityEngine::handlesText(allPlaybacks()));
}

} // namespace sonorell
