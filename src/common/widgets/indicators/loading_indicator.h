#pragma once

#include <QColor>
#include <QWidget>

namespace sonorell {

class StatefulSRLogo;
class DotsAnimatedText;

// The glowing logo over the animated word "Loading", centred in the space it fills.
class LoadingIndicator : public QWidget {
    Q_OBJECT

public:
    explicit LoadingIndicator(QWidget* parent = nullptr, QColor backgroundColor = Qt::transparent);

    StatefulSRLogo* logo() const { return m_logo; }
    DotsAnimatedText* dotsText() const { return m_dots; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_backgroundColor;
    StatefulSRLogo* m_logo;
    DotsAnimatedText* m_dots;
};

} // namespace sonorell
