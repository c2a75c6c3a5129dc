/*
 * Decides from the stored versions, the start count and the time since the last start which
 * banners are shown, and publishes the outcome. forceCollect is the entry: it has the collector
 * fetch the locations, lets collectBanners filter them into m_activeBanners, and publishes `show`
 * or `disabled` from that list. markAsShown later stores the version of a seen banner and, for the
 * last one in the list, moves `show` on to `confirmed`. The holder may be destroyed during a wait,
 * so the coroutines keep what they need in locals and test the life flag before they touch members
 * again.
 */
#include "common/blocs/banner/sr_banner_active_cubit.h"

#include "common/blocs/user/user_bloc.h"
#include "common/services/banner/sr_app_util_service.h"
#include "common/services/banner/sr_banner_location_collector.h"
#include "common/services/banner/sr_banner_persistence.h"
#include "common/utils/task_utils.h"
#include "common/utils/text_forms.h"
#include "utils/logger/logger.h"

namespace sonorell {

namespace {

// One day is 86,400,000 ms. The type matches the epoch stamps it divides, which do not fit 32
// bits.
constexpr qint64 kMsPerDay = 24LL * 60 * 60 * 1000;
constexpr qint64 kLongAbsenceDays = 31;
constexpr qint64 kReshowEveryStarts = 10;

void trace(const QString& text)
{
    Logger().at(SRBannerActiveCubit::kTypeName).level(Level::trace).log(text);
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Runs the write apart from the holder: it may end after the holder is gone.
QCoro::Task<void> storeSeen(
    std::shared_ptr<SRBannerPersistence> persistence, SRBannerType type, QString version)
{
    co_await persistence->store(type, std::move(version));
}

} // namespace

// The collector must not be null: the body asks it at once whether it can collect.
SRBannerActiveCubit::SRBannerActiveCubit(std::shared_ptr<SRAppUtilService> appUtil,
    std::shared_ptr<UserBloc> userBloc, std::shared_ptr<SRBannerLocationCollector> collector,
    std::shared_ptr<SRBannerPersistence> persistence, QObject* parent)
    : Cubit(kTypeName, SRBannerActiveStates::collecting, parent)
    , m_appUtil(std::move(appUtil))
    , m_userBloc(std::move(userBloc))
    , m_collector(std::move(collector))
    , m_persistence(persistence ? std::move(persistence) : std::make_shared<SRBannerPersistence>())
{
    trace(QStringLiteral("Init state ") + textForm(state()));
    // Without a host no collection can run in this process: nothing is to come, so nobody waits.
    if (!m_collector->canCollect()) {
        // Final for this holder: forceCollect returns in any state but `collecting`, and
        // markAsShown publishes only from `show`.
        emit(SRBannerActiveStates::disabled);
        trace(QStringLiteral("state changed ") + textForm(state()));
    }
}

SRBannerActiveCubit::~SRBannerActiveCubit() = default;

QString SRBannerActiveCubit::bannerHost() const
{
    return m_collector->bannerHost();
}

QCoro::Task<void> SRBannerActiveCubit::forceCollect()
{
    // Returning here leaves the state alone, so a call made too early, before sign-in, can be
    // repeated later.
    if (state() != SRBannerActiveStates::collecting
        || !std::holds_alternative<UserLoggedInState>(m_userBloc->state())) {
        co_return;
    }
    // A local copy, so that the flag can still be read after this object is gone.
    const auto life = this->life();
    // Kept here: the holder may be gone when the fetch ends.
    const std::shared_ptr<SRBannerLocationCollector> collector = m_collector;
    // A named local lives in the coroutine frame and so stays valid through the wait, even if it
    // is taken by reference.
    const QList<SRBannerType> requested { SRBannerType::windowsInfo };
    const bool collected = co_await collector->collect(requested);
    // A failed or invalid collection publishes nothing: the state stays `collecting` and a later
    // call may try again.
    if (life->destroyed || !collected || !collector->isValid()) {
        co_return;
    }
    co_await collectBanners();
    // collectBanners also returns normally when the holder went away during its waits, so the flag
    // is tested again before members are read.
    if (life->destroyed) {
        co_return;
    }
    bool anyShown = false;
    for (const auto& entry : m_activeBanners) {
        anyShown = anyShown || entry.second.show;
    }
    emit(anyShown ? SRBannerActiveStates::show : SRBannerActiveStates::disabled);
    trace(QStringLiteral("state changed ") + textForm(state()));
}

QCoro::Task<void> SRBannerActiveCubit::collectBanners()
{
    const auto life = this->life();
    const std::shared_ptr<SRBannerLocationCollector> collector = m_collector;
    const std::shared_ptr<SRBannerPersistence> persistence = m_persistence;
    // Whole days, cut off: 30 days and 23 hours give 30, which is still below the limit of 31.
    const qint64 days
        = (m_appUtil->currentStart().toMSecsSinceEpoch() - m_appUtil->lastStart().toMSecsSinceEpoch())
        / kMsPerDay;
    const qint64 count = m_appUtil->startCount();
    // Either condition is enough: start 20 after two days is true by the count, start 7 after 31
    // days by the absence. It matters only for versions already confirmed.
    const bool reshow = days >= kLongAbsenceDays || count % kReshowEveryStarts == 0;
    trace(QStringLiteral("App not used since last start[days]:") + QString::number(days));
    trace(QStringLiteral("App count::") + QString::number(count));
    trace(QStringLiteral("Banner dismissed:") + boolText(reshow));

    // Built apart and assigned at the end, so that nobody reads a half-filled list from
    // activeBanners() during the waits.
    SRActiveBanners active;
    // Copied: structured bindings in a coroutine trip up GCC 12.
    const SRBannerTypeTexts locations = collector->bannerLocations();
    for (const auto& location : locations) {
        const SRBannerType type = location.first;
        const QString url = location.second;
        const QString kind = bannerTypeText(type);
        // `show` starts as true, so a version that differs from the stored one needs no further
        // step. A type without a version gets an empty text.
        SRBannerData data { url, textOf(collector->bannerVersions(), type).value_or(QString()), QString(),
            true };
        data.storedVersion = co_await persistence->getVersion(type);
        if (life->destroyed) {
            co_return;
        }
        if (data.version == data.storedVersion) {
            data.show = reshow;
            trace(QStringLiteral("Banner ") + kind + QStringLiteral(" same version as stored. Still showing:")
                + boolText(data.show) + QStringLiteral(" Banner:") + url);
        }
        // Must follow the comparison above: an empty version equals an empty stored one, and
        // `reshow` could have set it to be shown.
        if (data.version.isEmpty()) {
            Logger().warning(LogModule::banner,
                QStringLiteral("No Version Found or Banner ") + kind
                    + QStringLiteral(" Url not existing. Url:(") + url + QStringLiteral(")"));
            data.show = false;
        }
        Logger().warning(LogModule::banner,
            QStringLiteral("Banner ") + kind + QStringLiteral(" added show:") + boolText(data.show)
                + QStringLiteral(" bannerUrl:") + url);
        if (data.show) {
            active.append({ type, data });
            trace(QStringLiteral("Banner ") + kind + QStringLiteral(" added to be shown"));
        } else {
            trace(QStringLiteral("Banner ") + kind + QStringLiteral(" ignored to be shown"));
        }
    }
    m_activeBanners = active;
}

void SRBannerActiveCubit::markAsShown(SRBannerType type, qint64 seconds)
{
    trace(QStringLiteral("markAsShown type:") + bannerTypeText(type) + QStringLiteral(" seconds shown:")
        + QString::number(seconds));
    for (const auto& [kind, data] : m_activeBanners) {
        if (kind != type) {
            continue;
        }
        trace(QStringLiteral("store banner as seen version type:") + bannerTypeText(type)
            + QStringLiteral(" version:") + data.version);
        // The task gets its own pointer and its own copy of the version, as it may outlive both
        // this call and the list entry.
        startDetached(storeSeen(m_persistence, type, data.version));
        break;
    }
    // Only the last entry counts, whether or not the earlier ones were seen: of three banners, the
    // third alone confirms. The state test keeps a repeated call from publishing again.
    if (!m_activeBanners.isEmpty() && m_activeBanners.last().first == type
        && state() == SRBannerActiveStates::show) {
        emit(SRBannerActiveStates::confirmed);
    }
}

QCoro::Task<void> SRBannerActiveCubit::resetAll()
{
    // Keeps the store alive through the wait. The current list and state are left as they are.
    const std::shared_ptr<SRBannerPersistence> persistence = m_persistence;
    co_await persistence->resetAll();
}

} // namespace sonorell
