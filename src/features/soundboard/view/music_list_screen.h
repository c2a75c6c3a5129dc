#pragma once

#include "common/models/alias/music_alias.h"
#include "features/soundboard/view/catalog_widgets.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace sonorell {

class IAliasRepository;
struct SectorButtonContext;

// "Tap to Play Music": the installed music of the selected universe (and music of none), marked
// "Playing" and "Next" as the transport says; a tap picks the music to play now or next.
class MusicListScreen : public QWidget {
    Q_OBJECT

public:
    MusicListScreen(std::shared_ptr<IAliasRepository> aliasRepository,
        std::shared_ptr<const SectorButtonContext> context, QWidget* parent = nullptr);

    bool isLoading() const { return m_area.isLoading(); }
    const std::vector<MusicAlias>& rows() const { return m_rows; }
    // The mark at the end of a shown row: "Playing", "Next" or empty.
    QString markOf(int position) const;
    void tapRow(int position);
    void setSearchText(const QString& text);

private:
    static QCoro::Task<void> load(
        QPointer<MusicListScreen> self, std::shared_ptr<IAliasRepository> repository, int generation);
    void refetch();
    void showRows();
    void showMarks();

    std::shared_ptr<IAliasRepository> m_aliasRepository;
    std::shared_ptr<const SectorButtonContext> m_context;
    QString m_searchText;
    bool m_fetched = false;
    int m_generation = 0;
    std::vector<MusicAlias> m_aliases;
    std::vector<MusicAlias> m_rows;
    std::vector<QString> m_marks;
    // The row widgets of m_rows, in order.
    std::vector<QWidget*> m_rowWidgets;
    CatalogListArea m_area;
};

} // namespace sonorell
