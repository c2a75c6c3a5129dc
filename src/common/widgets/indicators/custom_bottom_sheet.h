#pragma once

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace sonorell {

class ModalRoute;

// The "Global Ambiences" bar at the bottom of a panel: a tap or the start of a vertical drag on it
// opens a modal sheet with all its children. Children are made by factories, since the bar's
// preview and the sheet each show their own copy.
class CustomBottomSheet : public QWidget {
    Q_OBJECT

public:
    using ChildFactory = std::function<QWidget*()>;

    CustomBottomSheet(std::vector<ChildFactory> children, bool hidePreview = false, QWidget* parent = nullptr,
        QMargins padding = QMargins(25, 0, 25, 10));
    ~CustomBottomSheet() override;

    // Opens the sheet over the window; null when it is open already.
    ModalRoute* showBottomSheet();
    ModalRoute* openSheet() const { return m_sheet; }
    QWidget* handle() const { return m_handle; }
    QWidget* preview() const { return m_preview; }

    static constexpr int kMinHandlePadding = 9;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* makeSheet();

    std::vector<ChildFactory> m_children;
    QMargins m_padding;
    QWidget* m_handle;
    QWidget* m_preview = nullptr;
    QPointer<ModalRoute> m_sheet;
    bool m_pressed = false;
    QPointF m_pressPos;
};

} // namespace sonorell
