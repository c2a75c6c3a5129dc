#pragma once

#include <QWidget>

#include <memory>

namespace sonorell {

class AppScope;
class MainMenuScreen;

// The soundboard's drawer: as wide as the window, on the dark colour, holding the main menu.
class DrawerScreen : public QWidget {
    Q_OBJECT

public:
    // `scope` is the soundboard screen's, where the menu finds its holders.
    explicit DrawerScreen(std::shared_ptr<const AppScope> scope, QWidget* parent = nullptr);

    MainMenuScreen* menu() const { return m_menu; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MainMenuScreen* m_menu;
};

} // namespace sonorell
