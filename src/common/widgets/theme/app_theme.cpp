/*
 * Builds one set of dark colours, font and style text and installs it on the application. The
 * first call of instance() runs the constructor, which copies the accent and main colours, derives
 * the palette from them and takes the platform's font with the family changed. applyTo() registers
 * the font files and sets the style, then lays palette, font and style sheet over it in that
 * order.
 */
#include "common/widgets/theme/app_theme.h"

#include "common/constants/accent_colors.h"
#include "common/constants/main_colors.h"
#include "common/widgets/theme/app_style.h"
#include "utils/logger/logger.h"

#include <QApplication>
#include <QFontDatabase>

#include <array>

// Q_INIT_RESOURCE cannot be used inside a namespace.
static void initFontResources()
{
    // Registers the resource by hand, which Qt needs when it is linked in from a static library,
    // before the ":/assets/fonts/" paths are opened.
    Q_INIT_RESOURCE(fonts);
}

namespace sonorell {

namespace {

// The platform's standard dark surfaces and texts.
const QColor kDarkBackground(0xFF303030);
const QColor kDarkSurface(0xFF424242);
const QColor kText(Qt::white);
const QColor kDisabledText(255, 255, 255, 97);
const QColor kHintText(255, 255, 255, 153);
const QColor kStandardRed(0xFFF44336);
const QColor kStandardBlue(0xFF2196F3);

QPalette darkPalette(const AppTheme& theme)
{
    QPalette palette;
    palette.setColor(QPalette::Window, kDarkBackground);
    palette.setColor(QPalette::WindowText, kText);
    palette.setColor(QPalette::Base, kDarkSurface);
    palette.setColor(QPalette::AlternateBase, kDarkBackground);
    palette.setColor(QPalette::Text, kText);
    palette.setColor(QPalette::PlaceholderText, kHintText);
    palette.setColor(QPalette::Button, kDarkSurface);
    palette.setColor(QPalette::ButtonText, kText);
    palette.setColor(QPalette::BrightText, theme.error);
    palette.setColor(QPalette::Highlight, theme.primary);
    palette.setColor(QPalette::HighlightedText, theme.onPrimary);
    palette.setColor(QPalette::Link, theme.secondary);
    palette.setColor(QPalette::LinkVisited, theme.secondary);
    // fromRgba keeps the alpha byte, 0xE6 or about 90 percent; the QColor(QRgb) constructor used
    // for the surfaces above would drop it.
    palette.setColor(QPalette::ToolTipBase, QColor::fromRgba(0xE6616161));
    palette.setColor(QPalette::ToolTipText, kText);
    // A factor of 150 multiplies the brightness by 1.5, so the surface's 0x42 (66) becomes 99; for
    // Dark, 0x30 (48) is divided by 1.5 and becomes 32.
    palette.setColor(QPalette::Light, kDarkSurface.lighter(150));
    palette.setColor(QPalette::Midlight, kDarkSurface.lighter(125));
    palette.setColor(QPalette::Mid, kDarkBackground);
    palette.setColor(QPalette::Dark, kDarkBackground.darker(150));
    palette.setColor(QPalette::Shadow, Qt::black);
    // setColor without a group writes all the colour groups, so the disabled texts have to come
    // after the calls above.
    for (QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText }) {
        palette.setColor(QPalette::Disabled, role, kDisabledText);
    }
    return palette;
}

QString lineEditStyle(const QColor& focusedUnderline)
{
    // The underline takes its pixel in both states, so the text does not shift on focus. HexArgb
    // gives #AARRGGBB, which keeps the colour's alpha.
    return QStringLiteral("QLineEdit { background: transparent; border: none;"
                          " border-bottom: 1px solid transparent;"
                          " border-top-left-radius: 4px; border-top-right-radius: 4px;"
                          " border-bottom-left-radius: 0px; border-bottom-right-radius: 0px;"
                          " padding: 0px; margin: 0px; }"
                          " QLineEdit:focus { border-bottom: 1px solid %1; }")
        .arg(focusedUnderline.name(QColor::HexArgb));
}

} // namespace

const AppTheme& AppTheme::instance()
{
    static const AppTheme theme;
    return theme;
}

AppTheme::AppTheme()
    : primary(AccentColors::color1)
    , onPrimary(Qt::white)
    , secondary(AccentColors::color2)
    , onSecondary(Qt::white)
    , error(kStandardRed)
    , primarySwatch(kStandardBlue)
    , styleSheet(lineEditStyle(MainColors::ultraLight))
    , snackBarBackground(MainColors::middle2)
    , snackBarText(MainColors::ultraLight)
{
    // Runs in the body because darkPalette() reads primary, onPrimary, secondary and error, which
    // must be set first.
    palette = darkPalette(*this);
    // The family only: sizes stay the platform's, and screens scale them.
    font = QApplication::font();
    font.setFamily(QString::fromLatin1(kFontFamily));
}

bool AppTheme::loadFonts()
{
    // The static runs the lambda once, so a failed load is not tried again and later calls return
    // the first result.
    static const bool loaded = [] {
        initFontResources();
        static const std::array<const char*, 7> files { "Poppins_300Light.ttf", "Poppins_300Light_Italic.ttf",
            "Poppins_400Regular.ttf", "Poppins_400Regular_Italic.ttf", "Poppins_500Medium.ttf",
            "Poppins_600SemiBold.ttf", "Poppins_700Bold.ttf" };
        bool all = true;
        for (const char* file : files) {
            const QString path = QStringLiteral(":/assets/fonts/") + QString::fromLatin1(file);
            if (QFontDatabase::addApplicationFont(path) < 0) {
                Logger().warning(LogModule::general, QStringLiteral("Font could not be loaded: ") + path);
                all = false;
            }
        }
        return all;
    }();
    return loaded;
}

void AppTheme::applyTo(QApplication& application) const
{
    // The family must be registered before setFont() asks for it; after a failure Qt substitutes
    // another font.
    loadFonts();
    // Fusion draws with the palette on every platform; the native Windows style ignores a dark one.
    QApplication::setStyle(new AppStyle());
    // setStyle() can replace the palette with another, so the palette follows it.
    QApplication::setPalette(palette);
    QApplication::setFont(font);
    application.setStyleSheet(styleSheet);
}

} // namespace sonorell
