#pragma once

#include "common/blocs/update_orchestration/update_orchestration_phase.h"
#include "common/models/environment/environment_key.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace sonorell {

class AppScope;
class DemoModeBloc;
class FadeBand;
class SelectionManagerBloc;
class UniverseBloc;
class UpdateOrchestrationBloc;

// What the menu's rows read from the holders when they are built.
struct MainMenuFacts {
    UpdateOrchestrationPhase phase = UpdateOrchestrationPhase::idle;
    bool demoEnabled = false;
    bool developer = false;
    // The selected universe's and preset's display names; empty without a selection.
    QString universeName;
    QString presetName;

    // Every phase but completed and backgroundDownload counts, idle included: the home page moves
    // the phase on at start.
    bool updateRunning() const;
};

class MainMenuScreen;

enum class MainMenuRowKind {
    // RoundTextButtonV2: drawn faded and ignoring taps while disabled.
    buttonV2,
    // RoundTextButton.
    button,
    // A centred text, not a button.
    text,
};

// One row of the menu: how it looks for the facts and what a press does.
struct MainMenuRow {
    QString key;
    MainMenuRowKind kind = MainMenuRowKind::buttonV2;
    std::function<QString(const MainMenuFacts&)> label;
    // Null: always shown.
    std::function<bool(const MainMenuFacts&)> shown;
    // Null: never disabled.
    std::function<bool(const MainMenuFacts&)> disabled;
    std::function<void(MainMenuScreen& menu)> onPressed;
};

// A row as the facts make it look.
struct MainMenuRowView {
    QString key;
    QString label;
    bool shown = true;
    bool enabled = true;

    bool operator==(const MainMenuRowView&) const = default;
};

// The drawer's content: an app bar with the close button (and the staging mark), then the rows
// that open the universe, preset and skin pickers, the login, the content library and the content
// update, each sub-screen as a dialog over the drawer. Fading bands show at the list's ends while
// it can scroll further that way.
//
// The scope (the soundboard screen's) offers the application's holders and the screen's
// EditModeBloc; INavigator closes what lies on top.
class MainMenuScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "MainMenuScreen";
    static constexpr const char* kCloseButtonKey = "menu_main_close_button_key";
    static constexpr const char* kStagingTitle = "Orrin Staging";
    static constexpr const char* kUpdating = "updating...";
    static constexpr int kSideInset = 24;
    static constexpr int kRowMargin = 12;
    static constexpr int kFadeHeight = 64;
    static constexpr int kFadeInset = 40;

    explicit MainMenuScreen(std::shared_ptr<const AppScope> scope, QWidget* parent = nullptr);
    ~MainMenuScreen() override;

    // The rows in their order. New rows go in at their place in the table.
    static const std::vector<MainMenuRow>& rowTable();
    static QList<MainMenuRowView> describeRows(const MainMenuFacts& facts);

    MainMenuFacts facts() const;
    const std::shared_ptr<const AppScope>& scope() const { return m_scope; }
    QScrollArea* list() const { return m_list; }
    QLabel* title() const { return m_title; }
    QWidget* appBar() const { return m_appBar; }
    // The row of that key, or null while it is not shown.
    QWidget* row(const QString& key) const;
    bool atTop() const { return m_atTop; }
    bool atBottom() const { return m_atBottom; }

    // Closes the topmost dialog over the menu, or else the drawer.
    void goToPreviousScreen();
    // Reads the list's scroll position into the two flags that show the fading bands.
    void handleScrollStatus();

    // The press actions of the rows; each ends once its dialog closed.
    QCoro::Task<void> openUniverses();
    QCoro::Task<void> openPresets();
    QCoro::Task<void> openSkins();
    QCoro::Task<void> openContentLibrary();
    QCoro::Task<void> openLogin();
    void pressContentUpdate();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuildRows();
    void placeBands();
    QWidget* makeRow(const MainMenuRow& row, const MainMenuRowView& view);

    std::shared_ptr<const AppScope> m_scope;
    std::shared_ptr<UpdateOrchestrationBloc> m_orchestration;
    std::shared_ptr<UniverseBloc> m_universes;
    std::shared_ptr<SelectionManagerBloc> m_selection;
    std::shared_ptr<DemoModeBloc> m_demoMode;
    EnvironmentKey m_environment;

    QWidget* m_appBar;
    QLabel* m_title;
    QScrollArea* m_list;
    QVBoxLayout* m_rows;
    FadeBand* m_topBand;
    FadeBand* m_bottomBand;
    bool m_atTop = true;
    bool m_atBottom = true;
    bool m_builtForDeveloper = false;
};

} // namespace sonorell
