#pragma once

#include <QString>
#include <QWidget>

#include <memory>

#include <qcoro/qcorotask.h>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace sonorell {

class AppScope;
class CircleButton;

// A full-window page: the theme's background, a transparent header bar with the circular close
// button at the left and the title beside it, and the body below.
class PageScaffold : public QWidget {
    Q_OBJECT

public:
    static constexpr int kBarHeight = 56;

    // `closeKey` names the close button; it closes the route the page sits in.
    PageScaffold(const QString& title, const QString& closeKey, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    CircleButton* closeButton() const { return m_close; }

    // A frameless vertical scroll area over the background, with the thin scroll bar; null
    // content leaves it empty.
    static QScrollArea* scrollArea(QWidget* content = nullptr);

    // Opens the page over the whole window of `context` and returns once it is closed.
    static QCoro::Task<void> push(
        QWidget* context, PageScaffold* page, std::shared_ptr<const AppScope> scope = nullptr);

protected:
    void setBody(QWidget* body);
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_column;
    QLabel* m_title;
    CircleButton* m_close;
};

} // namespace sonorell
