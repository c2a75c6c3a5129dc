#pragma once

#include "common/models/alias/sound_alias.h"
#include "common/models/sound_asset/sound_asset.h"
#include "common/models/sound_config/sound_config.h"

#include <QList>
#include <QString>

#include <deque>
#include <map>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

class KesaPage;
class KesaPagePlayback;

// A one-shot sound on a sound button or from the sound list. It plays its `high` density level
// only, from a pool of at most kPoolSize playbacks that are made on demand and triggered in turn,
// and destroys a pooled playback once the engine reported it stopped. Made shared (create),
// since a trigger may wait for its page to load.
class Sound : public std::enable_shared_from_this<Sound> {
public:
    static constexpr const char* kTypeName = "Sound";
    static constexpr int kPoolSize = 5;
    // The button index of a sound from the sound list, outside the preset's twelve buttons.
    static constexpr int kListButtonIndex = 12;

    static std::shared_ptr<Sound> create(SoundConfig config, SoundAlias alias);
    // A sound of the sound list: the alias's code and name on button kListButtonIndex.
    static std::shared_ptr<Sound> fromAlias(const SoundAlias& alias);

    const SoundConfig& config() const { return m_config; }
    const SoundAlias& alias() const { return m_alias; }
    // The sound asset's UUID text.
    QString id() const;
    int buttonIndex() const { return m_config.buttonIndex(); }
    QString assetLocation() const { return m_alias.assetLocation(); }
    const QString& aliasProductionCode() const { return m_alias.aliasModel().aliasProductionCode(); }
    // The pooled playbacks, queue by queue.
    QList<std::shared_ptr<KesaPagePlayback>> allPlaybacks() const;
    const std::map<SoundDensity, std::deque<std::shared_ptr<KesaPagePlayback>>>& playbacks() const
    {
        return m_playbacks;
    }
    // The loaded page of the `high` level, once triggerAsync loaded it.
    const std::shared_ptr<KesaPage>& page() const { return m_page; }

    // Triggers the next playback of the pool on a page that is loaded already. Gives none when
    // the sound has no `high` level or no playback could be made (no engine, no "Sounds" stack,
    // no page): the button then stays silent.
    std::shared_ptr<KesaPagePlayback> triggerPlayback();
    // The same for a page that may not be loaded yet: the first call loads it into the "Sounds"
    // stack and keeps it. A failed load fails the call.
    QCoro::Task<std::shared_ptr<KesaPagePlayback>> triggerAsync();
    // Called when a playback of the density reported stopped: destroys and forgets the pooled
    // playback with that handle. One that is not stopped stays, with a warning.
    void destroyPlayback(SoundDensity density, qint64 handle);

private:
    struct Token { };

public:
    Sound(Token, SoundConfig config, SoundAlias alias);

private:
    using Queue = std::deque<std::shared_ptr<KesaPagePlayback>>;

    std::optional<SoundDensityLevel> highLevel() const;
    std::shared_ptr<KesaPagePlayback> createPlayback() const;
    QCoro::Task<std::shared_ptr<KesaPage>> getPage(SoundDensityLevel level);
    // The pool's steps once a playback can be made: grow while every pooled playback is busy,
    // then trigger the front one and move it to the back.
    template <typename Create> std::shared_ptr<KesaPagePlayback> triggerFromPool(Queue& queue, Create create);

    SoundConfig m_config;
    SoundAlias m_alias;
    std::map<SoundDensity, Queue> m_playbacks;
    std::shared_ptr<KesaPage> m_page;
};

} // namespace sonorell
