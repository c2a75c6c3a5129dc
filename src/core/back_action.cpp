/*
 * The lone co_return is what makes this otherwise empty body a coroutine.
 */
#include "core/back_action.h"

namespace sonorell {

QCoro::Task<void> handOverBackAction()
{
    co_return;
}

} // namespace sonorell
