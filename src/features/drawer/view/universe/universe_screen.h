#pragma once

#include "common/blocs/universe/universe_state.h"
#include "common/blocs/selection_manager/selection_manager_event.h"
#include "common/blocs/selection_manager/selection_manager_state.h"
#include "utils/bloc/bloc.h"
#include "utils/instance_cache/app_scope.h"

#include <QPointer>
#include <QWidget>

#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace sonorell {

class CircleButton;
class DbPresetDataDataprovider;
class DialogTitle;
class GradientElevatedButton;
class IAliasService;
class INavigator;
class RecoverService;
class UniverseBloc;
class UniverseService;
class UniverseTile;
class UpdateOrchestrationBloc;

// The installed universes as picture tiles; a tap on a tile with presets selects its universe
// and opens the preset screen over it. An empty list is repaired once per run by creating the
// universes from the installed presets; after that it leads to a content update or to the
// "No Universe Available" dialog. With the restore button it also offers the stored play state.
//
// The scope provides UniverseBloc, SelectionManagerBloc, UpdateOrchestrationBloc,
// RecoverService, DbPresetDataDataprovider, IAliasService, UniverseService and INavigator (the
// router, which also opens the presets page over the window).
class UniverseScreen : public QWidget {
    Q_OBJECT

public:
    using SelectionHolder = Bloc<SelectionManagerEvents, SelectionManagerStates>;

    static constexpr const char* kTypeName = "UniverseScreen";
    static constexpr const char* kTitle = "Select a Universe";
    static constexpr const char* kCloseButtonKey = "menu_universe_close_button_key";
    static constexpr const char* kRestoreLabel = "Restore Last Settings";
    static constexpr const char* kLockedNotice = "This universe has no preset yet.";
    static constexpr const char* kContentUpdateRoute = "/content_update_new";

    UniverseScreen(std::shared_ptr<const AppScope> scope, bool showCloseButton, bool showRestoreButton,
        QWidget* parent = nullptr);
    ~UniverseScreen() override;

    // The main menu's form: with a close button, without the restore button, as a dialog a tap
    // outside dismisses; returns once it is closed.
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<const AppScope> scope);

    // The process-wide recovery flags, shared by every universe screen of the run.
    static bool recoveryAttempted();
    static bool recoveryRunning();
    static bool noUniverseDialogShown();
    // Back to a fresh run's flags (for a new application scope in the same process).
    static void resetRunFlags();

    bool showCloseButton() const { return m_showCloseButton; }
    bool showRestoreButton() const { return m_showRestoreButton; }
    DialogTitle* titleBar() const { return m_title; }
    // The tiles in their order; empty while the grid is not shown.
    QList<UniverseTile*> tiles() const;
    // The widget the grid area shows now: the loading indicator, the error text or the grid.
    QWidget* gridArea() const;
    QWidget* loadingIndicator() const { return m_loading; }
    QLabel* errorText() const { return m_error; }
    // Null until the snapshot is read and names a preset.
    GradientElevatedButton* restoreButton() const { return m_restore; }

    // Closes the route the screen sits in.
    void closeScreen();

    QSize sizeHint() const override;

Q_SIGNALS:
    // After each rebuild of the grid area.
    void rebuilt();

protected:
    void paintEvent(QPaintEvent* event) override;

    const std::shared_ptr<const AppScope>& scope() const { return m_scope; }
    const std::shared_ptr<UpdateOrchestrationBloc>& updates() const { return m_updates; }

private:
    struct Lookup {
        std::shared_ptr<const UniverseList> universes;
        std::optional<std::vector<bool>> flags;
        std::exception_ptr error;
        bool errorReported = false;
    };

    void rebuild();
    void showLoading();
    void showError(const QString& text);
    void showTiles(const UniverseList& universes, const std::vector<bool>& hasPresets);
    void onEmptyList();
    void onTileTapped(const Universe& universe, bool isLocked);
    QCoro::Task<void> lookupPresets(std::shared_ptr<const UniverseList> universes);
    QCoro::Task<void> buildRestoreArea();

    static QCoro::Task<std::vector<bool>> lookupPresetsPerUniverse(
        std::shared_ptr<DbPresetDataDataprovider> presets, std::shared_ptr<const UniverseList> universes);
    static QCoro::Task<void> recover(QPointer<UniverseScreen> self, std::shared_ptr<IAliasService> aliases,
        std::shared_ptr<UniverseService> universeService, std::shared_ptr<UniverseBloc> universeBloc);
    static void decide(QPointer<UniverseScreen> self, std::shared_ptr<UpdateOrchestrationBloc> updates,
        std::shared_ptr<INavigator> navigator, QPointer<QWidget> window);
    static QCoro::Task<void> showNoUniverseDialog(QPointer<QWidget> context,
        std::shared_ptr<UpdateOrchestrationBloc> updates, std::shared_ptr<INavigator> navigator);

    std::shared_ptr<const AppScope> m_scope;
    bool m_showCloseButton;
    bool m_showRestoreButton;
    std::shared_ptr<UniverseBloc> m_universeBloc;
    std::shared_ptr<SelectionHolder> m_selection;
    std::shared_ptr<UpdateOrchestrationBloc> m_updates;
    std::shared_ptr<RecoverService> m_recover;
    std::shared_ptr<DbPresetDataDataprovider> m_presets;
    std::shared_ptr<IAliasService> m_aliases;
    std::shared_ptr<UniverseService> m_universeService;
    QString m_contentRoot;
    Lookup m_lookup;
    BlocBase::Subscription m_subscription;

    DialogTitle* m_title = nullptr;
    QStackedWidget* m_area = nullptr;
    QWidget* m_loading = nullptr;
    QLabel* m_error = nullptr;
    QScrollArea* m_grid = nullptr;
    QWidget* m_restoreArea = nullptr;
    GradientElevatedButton* m_restore = nullptr;
};

} // namespace sonorell
