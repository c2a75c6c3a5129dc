#pragma once

#include "utils/bloc/cubit.h"

namespace sonorell {

// The pressed flag of one button instance.
class ButtonCubit : public Cubit<bool> {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "ButtonCubit";

    explicit ButtonCubit(QObject* parent = nullptr)
        : Cubit<bool>(kTypeName, false, EqualValues::droppedOncePublished, parent)
    {
    }

    void tapDown() { emit(true); }
    void tapCancel() { emit(false); }
};

} // namespace sonorell
