#pragma once

#include "common/models/alias/alias.h"
#include "features/soundboard/blocs/edit_mode/edit_mode_event.h"
#include "features/soundboard/view/catalog_widgets.h"
#include "features/soundboard/view/track_view_model.h"

#include <QLinearGradient>
#include <QWidget>

#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace sonorell {

class AudioPreviewBloc;
class IAliasRepository;
struct SectorButtonContext;

// An installed alias of a slot kind with what its row shows.
struct CatalogEntry : Alias {
    CatalogEntry(const Alias& alias, TrackViewModel model)
        : Alias(alias)
        , model(std::move(model))
    {
    }
    TrackViewModel model;
};

// Every installed alias of the panel's kind, sorted by name (code units). Refreshes the
// repository's cache of the kind, which the edit-mode holder's catalogue reads.
QCoro::Task<std::vector<CatalogEntry>> fetchCatalogEntries(
    std::shared_ptr<IAliasRepository> repository, PanelType panel);

// The catalogue of the slot edit screen: the installed aliases of the slot's kind, filtered and
// grouped, the slot's current alias highlighted; a tap puts the alias on the slot. Shows the
// loading indicator until the fetch has delivered and a universe is selected.
class CatalogList : public QWidget {
    Q_OBJECT

public:
    ~CatalogList() override;

    // From ultra light at alpha 0.2 to transparent, left to right.
    static QLinearGradient highlightGradient(double width);

    bool isLoading() const { return m_area.isLoading(); }
    // The shown rows, in order.
    const std::vector<CatalogEntry>& rows() const { return m_rows; }
    // The name-ordered catalogue the taps index into.
    const std::vector<CatalogEntry>& catalogue() const { return m_entries; }
    // The production code of the highlighted row; empty when none is.
    QString highlightedCode() const;
    // Taps the row at the position of the shown list.
    void tapRow(int position);

protected:
    CatalogList(PanelType panel, std::shared_ptr<const SectorButtonContext> context,
        AudioPreviewBloc& preview, int positionIndex, QString searchText, bool includeOtherUniverses,
        QWidget* parent);

private:
    static QCoro::Task<void> load(
        QPointer<CatalogList> self, std::shared_ptr<IAliasRepository> repository, PanelType panel);
    void showRows();
    QString currentCode() const;

    PanelType m_panel;
    std::shared_ptr<const SectorButtonContext> m_context;
    AudioPreviewBloc& m_preview;
    int m_positionIndex;
    QString m_searchText;
    bool m_includeOtherUniverses;
    bool m_fetched = false;
    std::vector<CatalogEntry> m_entries;
    std::vector<CatalogEntry> m_rows;
    // The row widgets of m_rows, in order.
    std::vector<QWidget*> m_rowWidgets;
    CatalogListArea m_area;
};

class LocalCatalogList : public CatalogList {
    Q_OBJECT

public:
    LocalCatalogList(std::shared_ptr<const SectorButtonContext> context, AudioPreviewBloc& preview,
        int positionIndex, QString searchText, bool includeOtherUniverses, QWidget* parent = nullptr)
        : CatalogList(PanelType::main, std::move(context), preview, positionIndex, std::move(searchText),
            includeOtherUniverses, parent)
    {
    }
};

class SoundCatalogList : public CatalogList {
    Q_OBJECT

public:
    SoundCatalogList(std::shared_ptr<const SectorButtonContext> context, AudioPreviewBloc& preview,
        int positionIndex, QString searchText, bool includeOtherUniverses, QWidget* parent = nullptr)
        : CatalogList(PanelType::sound, std::move(context), preview, positionIndex, std::move(searchText),
            includeOtherUniverses, parent)
    {
    }
};

// The selected universe's tag; none without a selection (or for a universe without a tag).
std::optional<QString> selectedUniverseTag(const SectorButtonContext& context);
bool hasSelectedUniverse(const SectorButtonContext& context);

} // namespace sonorell
