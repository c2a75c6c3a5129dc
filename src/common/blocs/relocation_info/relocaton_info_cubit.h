#pragma once

#include "utils/bloc/cubit.h"

namespace sonorell {

// Counts the relocation warnings: each refresh while a relocation left its source folder behind,
// or failed and moved nothing, publishes a new value, which the home screen shows its notice for.
class RelocatonInfoCubit : public Cubit<int> {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "RelocatonInfoCubit";

    explicit RelocatonInfoCubit(QObject* parent = nullptr);

    void refresh();
};

} // namespace sonorell
