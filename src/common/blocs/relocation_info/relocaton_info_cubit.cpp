/*
 * Raises a counter that starts at 0, and leaves it alone when the global data holds no relocation
 * problem.
 */
#include "common/blocs/relocation_info/relocaton_info_cubit.h"

#include "core/global_data/global_data.h"

namespace sonorell {

RelocatonInfoCubit::RelocatonInfoCubit(QObject* parent)
    : Cubit<int>(kTypeName, 0, EqualValues::droppedOncePublished, parent)
{
}

void RelocatonInfoCubit::refresh()
{
    const GlobalDataGeneral& general = GlobalData::instance().general;
    if (general.relocationSourceNotDeleted || !general.relocationFailure.isEmpty()) {
        // Adding one makes the value differ from the current one, so dropping equal values cannot
        // swallow a repeated warning.
        emit(state() + 1);
    }
}

} // namespace sonorell
