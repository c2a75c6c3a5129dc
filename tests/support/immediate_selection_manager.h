#pragma once

#include "common/blocs/selection_manager/selection_manager_event.h"
#include "common/blocs/selection_manager/selection_manager_state.h"
#include "utils/bloc/bloc.h"

#include <vector>

namespace sonorell::tests {

// Selects whatever it is asked to at once, as the selection manager does once the content is
// loaded, and records each request.
class ImmediateSelectionManager : public Bloc<SelectionManagerEvents, SelectionManagerStates> {
public:
    static constexpr const char* kTypeName = "SelectionManagerBloc";
    struct Select {
        Preset preset;
        bool keepSnapshot;
    };

    ImmediateSelectionManager()
        : Bloc(kTypeName, SelectionManagerInitialState())
    {
        on<SelectionManagerSelectEvent>(
            [this](const SelectionManagerSelectEvent& event, Emit& emit) -> QCoro::Task<void> {
                selects.push_back({ event.preset, event.keepSnapshot });
                emit(SelectionManagerSelectedState(event.universe, event.preset, RecoverSnapshot()));
                co_return;
            });
    }

    std::vector<Select> selects;
};

} // namespace sonorell::tests
