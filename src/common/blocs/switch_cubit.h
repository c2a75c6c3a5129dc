#pragma once

#include "utils/bloc/cubit.h"

namespace sonorell {

// A three-way choice owned by its caller; the value it was made with is also its reset value.
class SwitchCubit : public Cubit<int> {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "SwitchCubit";

    explicit SwitchCubit(int initial, QObject* parent = nullptr)
        : Cubit<int>(kTypeName, initial, EqualValues::droppedOncePublished, parent)
        , m_initial(initial)
    {
    }

    int initial() const { return m_initial; }
    void set(int value) { emit(value); }
    void reset() { emit(m_initial); }

private:
    const int m_initial;
};

} // namespace sonorell
