/*
 * Derives the font size and the layout choice from the window's size alone, without stored state.
 */
#include "utils/responsive/responsive.h"

namespace sonorell {

double Responsive::calculateFontSize(const QSize& window)
{
    if (isBig(window)) {
        return 18;
    }
    // The factor changes above a height of 850: 800 gives 800 * 0.013 = 10.4, and 900 gives 900 *
    // 0.0165 = 14.85.
    return window.height() * (isSmall(window) ? 0.013 : 0.0165);
}

bool wouldUseSmallLayout(const QSize& window) { return window.width() < 375 || window.height() < 700; }

ResponsiveLayout chooseResponsiveLayout(const QSize& window, bool hasSmall, bool hasLarge, bool forceStandardLayout)
{
    ResponsiveLayout choice = ResponsiveLayout::standard;
    if (window.width() > 768 && window.height() >= 1000 && hasLarge) {
        choice = ResponsiveLayout::large;
    }
    // Checked second so that it wins, although both never hold together.
    if (!forceStandardLayout && wouldUseSmallLayout(window) && hasSmall) {
        choice = ResponsiveLayout::small;
    }
    return choice;
}

} // namespace sonorell
