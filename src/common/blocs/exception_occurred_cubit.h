#pragma once

#include "utils/bloc/cubit.h"

namespace sonorell {

// Tells the home screen that an error is queued: each refresh publishes a new counter value.
class SRExceptionOccurredCubit : public Cubit<int> {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "SRExceptionOccurredCubit";

    // Registers itself with the exception handler's presentation, replacing any earlier one.
    explicit SRExceptionOccurredCubit(QObject* parent = nullptr);
    ~SRExceptionOccurredCubit() override;

    void refresh() { emit(state() + 1); }
};

} // namespace sonorell
