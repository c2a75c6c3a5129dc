/*
 * Fills the drawer with the main menu, laid out edge to edge, over a dark background that it
 * paints itself.
 */
#include "features/drawer/view/drawer_screen.h"

#include "common/constants/main_colors.h"
#include "features/drawer/view/main_menu_screen.h"

#include <QPainter>
#include <QVBoxLayout>

namespace sonorell {

DrawerScreen::DrawerScreen(std::shared_ptr<const AppScope> scope, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("drawer_screen"));
    // No upper bound: the scaffold lets the drawer fill the window.
    setMaximumWidth(QWIDGETSIZE_MAX);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The scope is moved on to the menu, so it is empty here afterwards.
    m_menu = new MainMenuScreen(std::move(scope), this);
    column->addWidget(m_menu);
}

void DrawerScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), MainColors::dark);
}

} // namespace sonorell
