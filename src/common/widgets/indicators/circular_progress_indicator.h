#pragma once

#include <QColor>
#include <QWidget>

#include <memory>

namespace sonorell {

class ValueAnimation;

// A turning arc that says "wait" without telling how long; it turns only while it is shown.
class CircularProgressIndicator : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSize = 36;
    static constexpr double kStrokeWidth = 4;

    explicit CircularProgressIndicator(QColor color, QWidget* parent = nullptr);
    ~CircularProgressIndicator() override;

    QSize sizeHint() const override { return { kSize, kSize }; }
    double turn() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor m_color;
    std::unique_ptr<ValueAnimation> m_turn;
};

} // namespace sonorell
