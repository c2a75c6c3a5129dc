#pragma once

#include "common/models/alias/alias.h"
#include "features/drawer/view/content_library/content_library_category.h"
#include "utils/instance_cache/app_scope.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QStackedWidget;

namespace sonorell {

class IAliasRepository;
class UniverseBloc;

// The installed items of one category, searchable by name, grouped by universe (music as one
// run). The aliases are read once when the screen is made.
//
// The scope provides IAliasRepository and UniverseBloc.
class ContentLibraryAssetListScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kCloseButtonKey = "content_library_asset_list_close_button_key";
    static constexpr const char* kSearchFieldKey = "content_library_asset_search_field_key";
    static constexpr const char* kListKey = "content_library_list_key";
    static constexpr const char* kNoMatch = "No assets match your search.";

    ContentLibraryAssetListScreen(
        std::shared_ptr<const AppScope> scope, ContentLibraryCategory category, QWidget* parent = nullptr);

    ContentLibraryCategory category() const { return m_category; }
    // The category's aliases once read; none while the request runs.
    const std::optional<std::vector<Alias>>& aliases() const { return m_matching; }
    // Null while the request runs or when the category has no item.
    QLineEdit* searchField() const { return m_search; }
    // What the body shows now: the loading indicator, a centred text or the list.
    QWidget* body() const;
    // The header texts ("<name> (<count>)") and row names of the list in order; a header line
    // starts with "# ".
    QStringList listedLines() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void rebuilt();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<void> loadAliases();
    void rebuildList();
    std::vector<Universe> universeList() const;

    std::shared_ptr<const AppScope> m_scope;
    ContentLibraryCategory m_category;
    std::shared_ptr<IAliasRepository> m_repository;
    std::shared_ptr<UniverseBloc> m_universeBloc;
    std::optional<std::vector<Alias>> m_matching;
    QString m_searchText;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_loading = nullptr;
    QLabel* m_empty = nullptr;
    QWidget* m_content = nullptr;
    QLineEdit* m_search = nullptr;
    QWidget* m_list = nullptr;
    QWidget* m_rows = nullptr;
    QLabel* m_noMatch = nullptr;
    QStringList m_lines;
};

} // namespace sonorell
