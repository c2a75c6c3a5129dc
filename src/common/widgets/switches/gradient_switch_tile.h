#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace sonorell {

class GradientSwitch;

// One settings row: the title over its description at the left, the switch at the right. A tap
// anywhere on the row, or on the switch, calls `onChanged` with the opposite of the value.
class GradientSwitchTile : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTitleSize = 14;
    static constexpr int kDescriptionSize = 12;
    static constexpr int kTextGap = 2;
    static constexpr int kSwitchGap = 12;

    GradientSwitchTile(const QString& title, const QString& description, bool value,
        std::function<void(bool)> onChanged, QWidget* parent = nullptr);

    bool value() const;
    void setValue(bool value);

    QLabel* titleLabel() const { return m_title; }
    QLabel* descriptionLabel() const { return m_description; }
    GradientSwitch* gradientSwitch() const { return m_switch; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void toggle();
    void applyTextColors();

    std::function<void(bool)> m_onChanged;
    QLabel* m_title;
    QLabel* m_description;
    GradientSwitch* m_switch;
};

} // namespace sonorell
