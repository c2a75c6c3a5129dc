/*
 * Undoes changes to the shared main, accent and gradient colours, so one test's palette does not
 * reach the next.
 */
#include "support/palette_reset.h"

#include "common/constants/accent_colors.h"
#include "common/constants/gradient_colors.h"
#include "common/constants/main_colors.h"

namespace sonorell::tests {

void resetPalettes()
{
    MainColors::applyPalette(false);
    AccentColors::reset();
    GradientColors::reset();
}

} // namespace sonorell::tests
