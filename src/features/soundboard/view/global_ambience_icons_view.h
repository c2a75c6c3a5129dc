#pragma once

#include "common/blocs/universe/universe_state.h"
#include "utils/bloc/state_holder.h"
#include "utils/instance_cache/app_scope.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;

namespace sonorell {

class GlobalAmbienceIconButton;
class GlobalSelectionBloc;
class IGlobalAssetMetadataRepository;

// The grid of the "Global Ambiences" sheet: two columns, one cell per global of the repository's
// list. A global of another universe than the selected one leaves its cell empty, so the cells
// after it keep their indexes.
class GlobalAmbienceIconsView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kColumns = 2;
    static constexpr int kEmptyMargin = 16;
    static constexpr const char* kEmptyKey = "global_ambiences_empty";
    static constexpr const char* kEmptyText
        = "This universe has no global ambiences installed yet. They come with a content update: "
          "open the menu and tap Content Update.";

    // Takes GlobalSelectionBloc, IGlobalAssetMetadataRepository, IAssetFileManager and the universe
    // holder (UniverseBloc, or any holder of its states) from the scope.
    explicit GlobalAmbienceIconsView(std::shared_ptr<const AppScope> scope, QWidget* parent = nullptr);

    // The cells in list order; a cell of another universe holds no button.
    const std::vector<QWidget*>& cells() const { return m_cells; }
    GlobalAmbienceIconButton* buttonAt(int index) const;
    // Shown in place of the grid while no cell holds a global of the selected universe; null
    // otherwise.
    QLabel* emptyNote() const { return m_empty; }
    // Width to height of a cell: never below 1, wider when the grid is wide for the screen.
    double cellAspectRatio(double availableWidth) const;
    // The widget whose window counts as the screen; the grid itself when none is given. A sheet
    // builds the grid before it shows it in the window.
    void setScreenReference(QWidget* reference) { m_screenReference = reference; }
    // The height of the room that shows the grid, 0 for none: no row is taller than it, so a row
    // whose cell is higher than a sheet's room still shows whole without scrolling.
    void setRowHeightLimit(int limit);

    bool hasHeightForWidth() const override { return true; }
    // The height of all rows, each within the row height limit.
    int heightForWidth(int width) const override;
    // The grid's own size before any room limits its rows, as wide as the sheet within its insets.
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void layOutCells();
    double rowHeight(double width, bool limited) const;
    int rowsHeight(int width, bool limited) const;

    std::shared_ptr<const AppScope> m_scope;
    std::shared_ptr<GlobalSelectionBloc> m_globals;
    std::shared_ptr<IGlobalAssetMetadataRepository> m_repository;
    std::shared_ptr<const StateHolder<UniverseStates>> m_universe;
    std::vector<QWidget*> m_cells;
    QLabel* m_empty = nullptr;
    QPointer<QWidget> m_screenReference;
    int m_rowHeightLimit = 0;
};

} // namespace sonorell
