#pragma once

#include "common/models/scene_config/scene_config.h"
#include "features/soundboard/view/scene_list/scene_details_view.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace sonorell {

class MyIconButton;
class SceneListView;

// One scene in the list: its name, the details while they are shown, the rename, overwrite and
// delete buttons while it is selected and may be edited, and the drag handle at its end.
class SceneRow : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kEditButtonKey = "edit_scene_button_key";
    static constexpr const char* kOverwriteButtonKey = "overwrite_scene_button_key";
    static constexpr const char* kDeleteButtonKey = "delete_scene_button_key";
    static constexpr const char* kHandleKey = "scene_drag_handle";

    struct Actions {
        std::function<void()> rename;
        std::function<void()> overwrite;
        std::function<void()> remove;
    };

    SceneRow(SceneConfigRef scene, bool selected, bool editable, const SceneDetailsSources* details,
        const Actions& actions, SceneListView* list);

    const SceneConfigRef& scene() const { return m_scene; }
    bool isSelected() const { return m_selected; }
    QWidget* handle() const { return m_handle; }
    SceneDetailsView* details() const { return m_details; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    SceneConfigRef m_scene;
    bool m_selected;
    QPointer<SceneListView> m_list;
    QWidget* m_handle = nullptr;
    SceneDetailsView* m_details = nullptr;
};

// The rows in list order. A tap reports the row; a drag by the handle, or of a selected row by
// its whole area, reports the move as the old index and the index the row goes before, both
// among the rows shown (the convention of reorderable lists: moving down counts the row's old
// place).
class SceneListView : public QWidget {
    Q_OBJECT

public:
    explicit SceneListView(QWidget* parent = nullptr);

    void setRows(const std::vector<SceneRow*>& rows);
    const std::vector<SceneRow*>& rows() const { return m_rows; }
    // What the list says while it shows no row; hidden when empty.
    void setEmptyText(const QString& text);
    QLabel* emptyNote() const { return m_empty; }

    // Drag bookkeeping of the rows.
    void rowPressed(SceneRow* row, QPoint globalPosition, bool mayDrag);
    void rowMoved(QPoint globalPosition);
    void rowReleased(QPoint globalPosition);
    // Where a row dropped at y (in this widget) would go.
    int targetIndexAt(int y) const;

Q_SIGNALS:
    void tapped(int index);
    void moved(int oldIndex, int newIndex);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int kDragThreshold = 6;

    QVBoxLayout* m_column;
    QLabel* m_empty;
    std::vector<SceneRow*> m_rows;
    std::optional<int> m_pressedIndex;
    bool m_mayDrag = false;
    bool m_dragging = false;
    QPoint m_pressPosition;
    std::optional<int> m_target;
};

} // namespace sonorell
