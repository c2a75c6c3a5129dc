#pragma once

#include "features/soundboard/view/catalog_widgets.h"
#include "utils/bloc/bloc_base.h"

#include <QPointer>
#include <QSize>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

class QHBoxLayout;
class QLabel;
class QMouseEvent;

namespace sonorell {

struct SectorButtonContext;

// A row of a "Tap to Play" list: the play icon and the name; a tap anywhere on it plays.
class TapToPlayRow : public QWidget {
public:
    TapToPlayRow(const QString& code, const QString& name, std::function<void()> onTap, QWidget* parent);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

    QHBoxLayout* m_layout;
    GlyphButton* m_icon;
    QLabel* m_name;

private:
    std::function<void()> m_onTap;
};

// What the two "Tap to Play" lists share: the dialog with its title and search field above the
// list, a fetch of what they list on every change of what they show, of which only the latest
// shows, and the column of rows that play on a tap.
class TapToPlayList : public QWidget {
    Q_OBJECT

public:
    bool isLoading() const { return m_area.isLoading(); }
    void setSearchText(const QString& text);
    virtual void tapRow(int position) = 0;

protected:
    // aboveList makes the row a screen shows between the search field and the list, if it has one.
    TapToPlayList(std::shared_ptr<const SectorButtonContext> context, const QString& objectName,
        QSize minimum, const QString& title, const std::function<QWidget*(QWidget* parent)>& aboveList,
        QWidget* parent);

    // Fetches what the list shows anew; the list shows loading until a first fetch has delivered.
    void refetch();
    // Starts the fetch of the given number, with keepLatest.
    virtual void fetch(int generation) = 0;
    virtual void showRows() = 0;

    // Keeps what the fetch delivers in the screen's member and shows the rows, when the screen still
    // lives and no later fetch has started (an older one may carry an older search). On an error the
    // list stays loading: it has nothing it could show.
    template <typename Screen, typename Result>
    static QCoro::Task<void> keepLatest(QPointer<Screen> self, int generation,
        std::function<QCoro::Task<Result>()> fetching, Result Screen::*into);

    // A new widget for the rows with an empty column on it.
    static QVBoxLayout* newRowsColumn();
    // Adds a row to the column, for the position in the shown list.
    template <typename Row>
    Row* addRow(QVBoxLayout* column, const QString& code, const QString& name, int position);

    std::shared_ptr<const SectorButtonContext> m_context;
    QString m_searchText;
    bool m_fetched = false;
    // The row widgets of the shown rows, in order.
    std::vector<QWidget*> m_rowWidgets;
    CatalogListArea m_area;

private:
    int m_generation = 0;
};

template <typename Screen, typename Result>
QCoro::Task<void> TapToPlayList::keepLatest(QPointer<Screen> self, int generation,
    std::function<QCoro::Task<Result>()> fetching, Result Screen::*into)
{
    Result result;
    try {
        result = co_await fetching();
    } catch (...) {
        BlocBase::reportError(std::current_exception());
        co_return;
    }
    if (!self) {
        co_return;
    }
    TapToPlayList& list = *self;
    if (list.m_generation != generation) {
        co_return;
    }
    (*self).*into = std::move(result);
    list.m_fetched = true;
    list.showRows();
}

template <typename Row>
Row* TapToPlayList::addRow(QVBoxLayout* column, const QString& code, const QString& name, int position)
{
    auto* row = new Row(
        code, name, [this, position] { tapRow(position); }, column->parentWidget());
    column->addWidget(row);
    m_rowWidgets.push_back(row);
    return row;
}

} // namespace sonorell
