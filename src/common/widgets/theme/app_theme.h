#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QApplication;

namespace sonorell {

// The program's dark theme, built once from the palettes on first use and kept for the life of
// the process: later accent changes do not reach it.
class AppTheme {
public:
    static constexpr const char* kFontFamily = "Poppins";

    static const AppTheme& instance();

    // Registers the bundled fonts and gives the application the palette, font, style and the
    // line-edit look.
    void applyTo(QApplication& application) const;

    // The colour scheme.
    QColor primary;
    QColor onPrimary;
    QColor secondary;
    QColor onSecondary;
    QColor error;
    QColor primarySwatch;
    QPalette palette;
    QFont font;
    // Text fields: dense, no inset, a transparent underline that turns light when focused.
    QString styleSheet;
    // Snack bars float above the content.
    QColor snackBarBackground;
    QColor snackBarText;
    double snackBarElevation = 20;
    bool snackBarFloating = true;

    // Registers the bundled Poppins faces with the font database (once); false when one failed.
    static bool loadFonts();

private:
    AppTheme();
};

} // namespace sonorell
