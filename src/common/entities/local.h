#pragma once

#include "common/models/alias/local_alias.h"
#include "common/models/formula/formula.h"
#include "common/models/local_asset/local_asset.h"
#include "common/models/local_config/local_config.h"
#include "common/models/situation/situation.h"
#include "utils/time/timeout_scheduler.h"

#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

class KesaPagePlayback;

// A location on a location button, with at most one playback per situation. The location
// selection makes and reuses the playbacks; the location destroys each once the engine reported
// it stopped. Made shared (create), since its destruction outlives the caller's wait.
class Local : public std::enable_shared_from_this<Local> {
public:
    static constexpr const char* kTypeName = "Local";
    // How long a stopped playback is kept, so that a selection of its situation right after the
    // stop can still take it up again.
    static constexpr std::chrono::milliseconds kDestroyDelay { 1500 };

    static std::shared_ptr<Local> create(
        LocalConfig config, LocalAlias alias, ITimeoutScheduler& scheduler = defaultTimeoutScheduler());

    const LocalConfig& config() const { return m_config; }
    const LocalAlias& alias() const { return m_alias; }
    // The location asset's UUID text.
    QString id() const;
    int buttonIndex() const { return m_config.buttonIndex(); }
    QString assetLocation() const { return m_alias.assetLocation(); }
    const std::optional<QString>& assetName() const;

    // The first situation of the asset with the situation's id.
    std::optional<LocalSituation> assetForSituation(const Situation& situation) const;
    // Balanced to the target curve at the intensity. The asset must have the situation (every
    // installed location has all of them); without it, and on any other failure, this raises.
    QList<double> calculateBalancedLayerVolumes(
        const Situation& situation, int mood, const Formula& targetCurve, double intensity) const;

    // The playback of the situation; null when there is none.
    std::shared_ptr<KesaPagePlayback> playback(const QString& situationId) const;
    // Sets the situation's playback, in place of an earlier one; null is ignored.
    void setPlayback(const QString& situationId, std::shared_ptr<KesaPagePlayback> playback);
    // The playbacks in the order their situations got their first one.
    QList<std::shared_ptr<KesaPagePlayback>> allPlaybacks() const;

    // Called when the engine reported the situation's playback stopped: after kDestroyDelay the
    // situation's playback, if it is still stopped then, is destroyed and forgotten.
    QCoro::Task<void> destroyPlaybackLocals(Situation situation);

private:
    struct Token { };

public:
    Local(Token, LocalConfig config, LocalAlias alias, ITimeoutScheduler& scheduler);

private:
    qsizetype indexOf(const QString& situationId) const;

    LocalConfig m_config;
    LocalAlias m_alias;
    ITimeoutScheduler* m_scheduler;
    // Situation id to playback, in insertion order.
    QList<QPair<QString, std::shared_ptr<KesaPagePlayback>>> m_playbacks;
};

} // namespace sonorell
