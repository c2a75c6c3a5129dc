#pragma once

#include "common/widgets/indicators/loading_indicator.h"
#include "features/soundboard/view/soundboard_backdrop.h"
#include "features/soundboard/view/soundboard_body.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <memory>

namespace sonorell {

class AppScope;
class IgnoreMock;
class MusicInfoDisplay;
class QuitDemoModeButton;
class RoundRaisedButton;
class ValueAnimation;

// The soundboard's window chrome: the skin background, the top bar with the menu button, the
// music title and the logo, the drawer, and the board itself, shown only while a preset is
// selected and its content is loaded (the loading indicator otherwise).
class SoundboardScaffold : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kLogoAsset = ":/assets/images/logo2.png";
    // The logo's side inside its half pill (40 high, 56 on tablets).
    static constexpr double kLogoSize = 28;
    static constexpr double kTabletLogoSize = 40;
    // Skin images larger than this are refused before they are decoded.
    static constexpr int kImageAllocationLimitMb = 64;
    static constexpr std::chrono::milliseconds kDrawerSlide { 250 };
    // Between the title and each half pill of the top bar.
    static constexpr int kTitleGap = 8;

    explicit SoundboardScaffold(std::shared_ptr<const AppScope> scope, QWidget* parent = nullptr);
    ~SoundboardScaffold() override;

    // The scaffold on screen, for the application's back handling; null when none.
    static SoundboardScaffold* current();

    // The drawer's content comes from the home page.
    void setDrawerContent(QWidget* content);
    bool isDrawerOpen() const;
    QWidget* drawer() const { return m_drawer; }
    void openDrawer();
    void closeDrawer();

    SoundboardBody* body() const { return m_body; }
    LoadingIndicator* loadingIndicator() const { return m_loading; }
    RoundRaisedButton* menuButton() const { return m_menuButton; }
    RoundRaisedButton* logoButton() const { return m_logoButton; }
    IgnoreMock* menuButtonMock() const { return m_menuMock; }
    MusicInfoDisplay* title() const { return m_title; }
    // Stands in the title's place while demo mode is on; null otherwise.
    QuitDemoModeButton* quitDemoButton() const;
    int toolbarHeight() const;
    int sideWidth() const;

    // A file of the skin's folder read through the safe path check and the allocation limit; a
    // null image when it is missing, outside the folder or not a readable image.
    static QImage skinImage(const QString& skinFolder, const QString& fileName);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showBoard();
    void showTitle(bool demoMode);
    void placeChildren();
    void placeDrawer();

    std::shared_ptr<const AppScope> m_scope;
    QWidget* m_topBar;
    IgnoreMock* m_menuMock;
    RoundRaisedButton* m_menuButton;
    RoundRaisedButton* m_logoButton;
    MusicInfoDisplay* m_title;
    QPointer<QuitDemoModeButton> m_quitDemo;
    QWidget* m_boardArea;
    QPointer<SoundboardBody> m_body;
    QPointer<LoadingIndicator> m_loading;
    // The content left its loaded state after the selection manager's current state was published:
    // a new selection is under way, and the board waits for its state.
    bool m_selectionReplaced = false;
    QWidget* m_drawer;
    std::unique_ptr<ValueAnimation> m_drawerSlide;
    QPointer<QWidget> m_drawerContent;
    QImage m_background;
    SoundboardBackdrop m_backdrop;
};

} // namespace sonorell
