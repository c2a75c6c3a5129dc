/*
 * Starts the error counter at 0 and hands the exception handler's presentation a raw pointer to
 * the new cubit.
 */
#include "common/blocs/exception_occurred_cubit.h"

#include "common/exception_handling/exception_handler.h"

namespace sonorell {

SRExceptionOccurredCubit::SRExceptionOccurredCubit(QObject* parent) : Cubit<int>(kTypeName, 0, parent)
{
    SRExceptionHandler::instance().presentation().setCubit(this);
}

SRExceptionOccurredCubit::~SRExceptionOccurredCubit() = default;

} // namespace sonorell
