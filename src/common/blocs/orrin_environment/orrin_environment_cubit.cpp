#include "common/blocs/orrin_environment/orrin_environment_cubit.h"

#include <QPointer>

namespace sonorell {

OrrinEnvironmentCubit::OrrinEnvironmentCubit(
    std::shared_ptr<ISelectedEnvironmentKeyDataProvider> dataProvider, QObject* parent)
    : Cubit<EnvironmentKey>(
        kTypeName, dataProvider->getSelectedEnvironmentKey(), EqualValues::droppedOncePublished, parent)
    , m_dataProvider(std::move(dataProvider))
{
}

QCoro::Task<void> OrrinEnvironmentCubit::select(EnvironmentKey key)
{
    const QPointer<OrrinEnvironmentCubit> self(this);
    // Kept alive for the store: the holder may be closed and gone before it ends.
    const std::shared_ptr<ISelectedEnvironmentKeyDataProvider> dataProvider = m_dataProvider;
    co_await dataProvider->storeSelectedEnvironmentKey(key);
    if (self) {
        emit(key);
    }
}

} // namespace sonorell
