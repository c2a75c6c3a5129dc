#pragma once

#include "common/blocs/preset/preset_state.h"
#include "common/utils/text_forms.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QStackedWidget;
class QStandardItemModel;
class QTreeView;

namespace sonorell {

class LoadingIndicator;

// One table of the database as an expandable tree, read and built when the viewer is made.
class DataDisplayScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kNoData = "No data found";

    // `presetState` only for "LocSitWheel".
    explicit DataDisplayScreen(QString tableName,
        std::optional<PresetSelectedState> presetState = std::nullopt, QWidget* parent = nullptr);
    ~DataDisplayScreen() override;

    // The table's row maps from the database of the service locator.
    QCoro::Task<QList<OrderedTextMap>> fetchTableData(QString tableName);

    // Opens the viewer as large as the window; a tap outside closes it.
    static QCoro::Task<void> open(
        QWidget* context, QString tableName, std::optional<PresetSelectedState> presetState = std::nullopt);

    const QString& tableName() const { return m_tableName; }
    bool isLoading() const;
    // The error or "No data found" line, when shown.
    QString messageText() const;
    QTreeView* tree() const { return m_tree; }
    QStandardItemModel* model() const { return m_model.get(); }

    // As large as the dialog's window, but for a margin that a tap closes it in.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<void> load();
    void showMessage(const QString& text);

    QString m_tableName;
    std::optional<PresetSelectedState> m_presetState;
    QStackedWidget* m_stack;
    LoadingIndicator* m_loading;
    QLabel* m_message;
    QTreeView* m_tree;
    std::unique_ptr<QStandardItemModel> m_model;
};

} // namespace sonorell
