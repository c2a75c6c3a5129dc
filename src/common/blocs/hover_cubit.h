#pragma once

#include "utils/bloc/cubit.h"

namespace sonorell {

// The hover flag of one control instance, as the pointer reports it.
class HoverCubit : public Cubit<bool> {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "HoverCubit";

    explicit HoverCubit(QObject* parent = nullptr)
        : Cubit<bool>(kTypeName, false, EqualValues::droppedOncePublished, parent)
    {
    }

    void setHovered(bool hovered) { emit(hovered); }
};

} // namespace sonorell
