#pragma once

#include "common/utils/text_forms.h"

#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QStackedLayout;
class QTableWidget;

namespace sonorell {

class LoadingIndicator;
class PopupDialogLayout;

// The build facts in a two-column table, asked anew each time the screen is made.
class BuildScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int kNarrowWidth = 375;
    static constexpr int kNarrowRowHeight = 70;

    explicit BuildScreen(QWidget* parent = nullptr);

    // Asks the build facts and shows them.
    QCoro::Task<void> load();
    // Shows the facts, or the empty text without any.
    void showFacts(const std::optional<OrderedTextMap>& facts);

    static QCoro::Task<void> open(QWidget* context);

    bool isLoading() const;
    QLabel* emptyText() const { return m_empty; }
    QTableWidget* table() const { return m_table; }
    PopupDialogLayout* dialog() const { return m_dialog; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyRowHeights();

    QStackedLayout* m_stack;
    LoadingIndicator* m_loading;
    QLabel* m_empty;
    QTableWidget* m_table;
    PopupDialogLayout* m_dialog;
};

} // namespace sonorell
