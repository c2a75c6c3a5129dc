#pragma once

#include <QSize>

namespace sonorell {

// Size classes of the application window (its logical size, not the enclosing layout's).
class Responsive {
public:
    static bool isSmallWidth(const QSize& window) { return window.width() < 375; }
    static bool isLargeHeight(const QSize& window) { return window.height() >= 1000; }
    static bool isSmall(const QSize& window) { return window.height() <= 850; }
    static bool isBig(const QSize& window) { return window.height() >= 1024; }
    static bool isStandard(const QSize& window) { return !isBig(window) && !isSmall(window); }
    static bool isTablet(const QSize& window) { return window.width() >= 768 && window.height() >= 1024; }
    static double calculateFontSize(const QSize& window);

    static constexpr const char* kFontFamily = "poppins";
};

enum class ResponsiveLayout { small, standard, large };

// Which child a responsive builder shows; a missing child falls back to the standard one.
ResponsiveLayout chooseResponsiveLayout(const QSize& window, bool hasSmall, bool hasLarge, bool forceStandardLayout);
// Below 375 wide or below 700 high, whatever forceStandardLayout says.
bool wouldUseSmallLayout(const QSize& window);

} // namespace sonorell
