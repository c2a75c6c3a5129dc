#pragma once

#include "common/models/environment/environment_key.h"
#include "common/services/environment/i_selected_environment_key_data_provider.h"
#include "utils/bloc/cubit.h"

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The back end the user chose. Its first state is the choice stored when it is made.
class OrrinEnvironmentCubit : public Cubit<EnvironmentKey> {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "OrrinEnvironmentCubit";

    explicit OrrinEnvironmentCubit(
        std::shared_ptr<ISelectedEnvironmentKeyDataProvider> dataProvider, QObject* parent = nullptr);

    // Stores the choice, then publishes it. A failing store raises and keeps the state.
    QCoro::Task<void> select(EnvironmentKey key);

    const std::shared_ptr<ISelectedEnvironmentKeyDataProvider>& dataProvider() const
    {
        return m_dataProvider;
    }

private:
    std::shared_ptr<ISelectedEnvironmentKeyDataProvider> m_dataProvider;
};

} // namespace sonorell
