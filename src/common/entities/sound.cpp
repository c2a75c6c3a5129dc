/*
 * Plays a sound through a pool of playbacks per density, so that repeated triggers can overlap.
 * triggerPlayback makes a missing playback at once, whereas triggerAsync first loads the page and
 * keeps it in m_page; both then share triggerFromPool and the queue for high density. A triggered
 * playback goes to the back of its queue, and destroyPlayback takes it out by its handle once it
 * has stopped. The triggers and destroyPlayback all change m_playbacks, so its state must be read
 * afresh after a co_await.
 */
#include "common/entities/sound.h"

#include "common/entities/entity_engine.h"
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/repositories/asset_metadata/load_pages.h"
#include "engine_binding/model/kesa_page.h"
#include "engine_binding/playback/kesa_page_playback.h"
#include "utils/logger/logger.h"

#include <algorithm>

namespace sonorell {

namespace {

const QString kSoundsStack = QStringLiteral("Sounds");

} // namespace

std::shared_ptr<Sound> Sound::create(SoundConfig config, SoundAlias alias)
{
    // make_shared needs a public constructor; the Token argument keeps other code from using it,
    // so that triggerAsync can rely on shared_from_this.
    return std::make_shared<Sound>(Token(), std::move(config), std::move(alias));
}

std::shared_ptr<Sound> Sound::fromAlias(const SoundAlias& alias)
{
    return create(SoundConfig::fromLinkedAlias(kListButtonIndex, alias), alias);
}

Sound::Sound(Token, SoundConfig config, SoundAlias alias)
    : m_config(std::move(config))
    , m_alias(std::move(alias))
{
}

QString Sound::id() const
{
    return m_alias.assetVariant()->id()->uuid();
}

QList<std::shared_ptr<KesaPagePlayback>> Sound::allPlaybacks() const
{
    QList<std::shared_ptr<KesaPagePlayback>> playbacks;
    // Within one density the playbacks come in the order of their last trigger, the most recent
    // one at the end.
    for (const auto& [density, queue] : m_playbacks) {
        playbacks.append(QList<std::shared_ptr<KesaPagePlayback>>(queue.begin(), queue.end()));
    }
    return playbacks;
}

// Both triggers play this level only; without one they give null.
std::optional<SoundDensityLevel> Sound::highLevel() const
{
    for (const SoundDensityLevel& level : m_alias.assetVariant()->densityLevels()) {
        if (level.density() == SoundDensity::high) {
            return level;
        }
    }
    return std::nullopt;
}

// Triggers the playback at the front and moves it to the back. Example: with A and B both busy and
// room in the pool, a new C makes the queue C, A, B, and after the trigger it is A, B, C. Once
// kPoolSize playbacks are all busy none is added, and the one triggered longest ago is triggered
// again.
template <typename Create>
std::shared_ptr<KesaPagePlayback> Sound::triggerFromPool(Queue& queue, Create create)
{
    // all_of is true for an empty queue, so the first trigger also makes a playback.
    const bool allBusy = std::all_of(queue.begin(), queue.end(),
        [](const auto& playback) { return playback->state() != KesaPlaybackState::stopped; });
    if (allBusy && queue.size() < static_cast<std::size_t>(kPoolSize)) {
        std::shared_ptr<KesaPagePlayback> created = create();
        // A failed creation ends the trigger with the queue unchanged; no busy playback is taken
        // instead.
        if (!created) {
            return nullptr;
        }
        queue.push_front(std::move(created));
    }
    // front() and pop_front() need an entry. An empty queue has got one above, unless kPoolSize
    // leaves no room for any.
    if (queue.empty()) {
        return nullptr;
    }
    std::shared_ptr<KesaPagePlayback> playback = queue.front();
    queue.pop_front();
    // Set on every trigger, as a reused playback may carry another value from before, and ahead of
    // trigger() so that the sound starts with it. A playback without this parameter is triggered
    // as it is.
    for (const KesaParameter& parameter : playback->parameters()) {
        if (parameter.name() == QStringLiteral("distance")) {
            parameter.setValue(1.0);
            break;
        }
    }
    playback->trigger();
    queue.push_back(playback);
    return playback;
}

std::shared_ptr<KesaPagePlayback> Sound::triggerPlayback()
{
    // operator[] makes the queue on first use. The creator runs only when the pool has to grow.
    return triggerFromPool(m_playbacks[SoundDensity::high], [this] { return createPlayback(); });
}

std::shared_ptr<KesaPagePlayback> Sound::createPlayback() const
{
    const std::optional<SoundDensityLevel> level = highLevel();
    if (!level) {
        return nullptr;
    }
    try {
        // requireStack raises when the stack is missing; inside the try that becomes a null
        // result, which triggerFromPool passes on to the caller.
        std::shared_ptr<KesaPagePlayback> playback = KesaPage::withUuid(
            EntityEngine::pageUuid(level->pageUuid()), LoadPages::requireStack(kSoundsStack))
                                                         ->createPlayback();
        if (playback) {
            Logger().at(this).log(QStringLiteral("[create] playback ") + QString::number(playback->handle())
                + QStringLiteral(" object"));
        }
        return playback;
    } catch (...) {
        // A sound button without engine content stays silent.
        return nullptr;
    }
}

// The level is taken by value, so the coroutine has its own copy during the load.
QCoro::Task<std::shared_ptr<KesaPage>> Sound::getPage(SoundDensityLevel level)
{
    // Copies: this QCoro moves from an lvalue given to co_return, which would empty the member.
    if (m_page) {
        co_return std::shared_ptr<KesaPage>(m_page);
    }
    QList<KesaPageLocation> locations;
    locations.append(
        { assetLocation() + QStringLiteral(".kesamodel"), EntityEngine::pageUuid(level.pageUuid()) });
    LoadPages loader(kSoundsStack);
    const QList<std::shared_ptr<KesaPage>> pages = co_await loader.load(std::move(locations));
    if (pages.isEmpty()) {
        throw PlainException(QStringLiteral("No page loaded for sound ") + id());
    }
    // A trigger that overtook this one during the load may have kept its page already.
    if (!m_page) {
        // The first page to arrive is kept and a later one is dropped, so overlapping first
        // triggers end up with the same page.
        m_page = pages.first();
    }
    co_return std::shared_ptr<KesaPage>(m_page);
}

QCoro::Task<std::shared_ptr<KesaPagePlayback>> Sound::triggerAsync()
{
    // Holds the sound alive during the load, even if its other owners let go of it.
    const std::shared_ptr<Sound> self = shared_from_this();
    // Makes the queue before the wait and leaves an existing one untouched, so destroyPlayback
    // finds the density even while the page is loading.
    m_playbacks.try_emplace(SoundDensity::high);
    const std::optional<SoundDensityLevel> level = highLevel();
    if (!level) {
        co_return std::shared_ptr<KesaPagePlayback>();
    }
    // A failed load raises to whoever awaits this trigger, unlike in triggerPlayback, where
    // failures give null. The creator below may capture `page` by reference because
    // triggerFromPool calls it before returning.
    const std::shared_ptr<KesaPage> page = co_await getPage(*level);
    if (!page) {
        co_return std::shared_ptr<KesaPagePlayback>();
    }
    // Counted only now: other triggers may have grown the pool during the load.
    co_return triggerFromPool(m_playbacks[SoundDensity::high], [&page] { return page->createPlayback(); });
}

void Sound::destroyPlayback(SoundDensity density, qint64 handle)
{
    const auto queue = m_playbacks.find(density);
    if (queue == m_playbacks.end()) {
        Logger().at(this).log(QStringLiteral("!_playbacks.containsKey(density)"));
        return;
    }
    if (queue->second.empty()) {
        Logger().at(this).log(QStringLiteral("playbackQueue == null || playbackQueue.isEmpty"));
        return;
    }
    const auto found = std::find_if(queue->second.begin(), queue->second.end(),
        [handle](const auto& playback) { return playback->handle() == handle; });
    if (found == queue->second.end()) {
        return;
    }
    // This copy is needed because erase invalidates `found` and may drop the queue's last
    // reference, while destroy() is still to come.
    const std::shared_ptr<KesaPagePlayback> playback = *found;
    const QString& name = m_alias.aliasModel().name();
    // The pool may have triggered the playback again since it stopped; it then stays in the queue.
    if (playback->state() != KesaPlaybackState::stopped) {
        Logger().warning(LogModule::sound,
            name + QStringLiteral(" playback ") + QString::number(handle)
                + QStringLiteral(" object is not stopped"));
        return;
    }
    // Taken out before destroy(), so the pool cannot hand out a destroyed playback.
    queue->second.erase(found);
    Logger().at(this).log(
        name + QStringLiteral(" [destroy] playback ") + QString::number(handle) + QStringLiteral(" object"));
    playback->destroy();
}

} // namespace sonorell
