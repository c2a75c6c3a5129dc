#pragma once

#include "common/blocs/banner/sr_banner_active_states.h"
#include "common/services/banner/sr_banner_data.h"
#include "common/services/banner/sr_banner_type.h"
#include "utils/bloc/cubit.h"

#include <QList>
#include <QPair>

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

class SRAppUtilService;
class SRBannerLocationCollector;
class SRBannerPersistence;
class UserBloc;

// The banners to show in this run, in collection order.
using SRActiveBanners = QList<QPair<SRBannerType, SRBannerData>>;

// Decides once per run which banners the home page shows: a page version the user has not
// confirmed yet, or a confirmed one again after 31 days away or on every tenth start. Without a
// usable banner host it is `disabled` from its making on.
class SRBannerActiveCubit : public Cubit<SRBannerActiveStates> {
public:
    static constexpr const char* kTypeName = "SRBannerActiveCubit";

    // Without a persistence, the process's secure store.
    SRBannerActiveCubit(std::shared_ptr<SRAppUtilService> appUtil, std::shared_ptr<UserBloc> userBloc,
        std::shared_ptr<SRBannerLocationCollector> collector,
        std::shared_ptr<SRBannerPersistence> persistence = nullptr, QObject* parent = nullptr);
    ~SRBannerActiveCubit() override;

    // Collects the banners while still `collecting` and a user is signed in; otherwise nothing.
    QCoro::Task<void> forceCollect();
    // The banner of that kind was seen for `seconds`; its version is stored as confirmed without
    // waiting, and the last banner publishes `confirmed`.
    void markAsShown(SRBannerType type, qint64 seconds);
    // Forgets the confirmed versions; takes effect at the next start.
    QCoro::Task<void> resetAll();

    const SRActiveBanners& activeBanners() const { return m_activeBanners; }
    // The host whose pages the banner view may show in place.
    QString bannerHost() const;

private:
    QCoro::Task<void> collectBanners();

    std::shared_ptr<SRAppUtilService> m_appUtil;
    std::shared_ptr<UserBloc> m_userBloc;
    std::shared_ptr<SRBannerLocationCollector> m_collector;
    std::shared_ptr<SRBannerPersistence> m_persistence;
    SRActiveBanners m_activeBanners;
};

} // namespace sonorell
