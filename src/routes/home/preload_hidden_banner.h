#pragma once

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <memory>

class QGraphicsOpacityEffect;

namespace sonorell {

class ITimeoutScheduler;
class ModalLayer;

// Holds the banner dialog's content fully transparent and inert while its web page loads, and
// reveals it 2 seconds after it was shown in its route, or as soon as another route opens above
// that one, whichever comes first.
class PreloadHiddenBanner : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "PreloadHiddenBanner";
    static constexpr std::chrono::seconds kRevealDelay { 2 };
    static constexpr double kHiddenOpacity = 0.001;

    // Takes the content.
    PreloadHiddenBanner(
        QWidget* content, std::shared_ptr<ITimeoutScheduler> scheduler, QWidget* parent = nullptr);
    ~PreloadHiddenBanner() override;

    bool isRevealed() const { return m_revealed; }
    QWidget* content() const { return m_content; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void inserted();
    void reveal();
    void stopWatching();

    QWidget* m_content;
    QGraphicsOpacityEffect* m_hidden;
    std::shared_ptr<ITimeoutScheduler> m_scheduler;
    std::shared_ptr<void> m_revealTimer;
    QPointer<ModalLayer> m_layer;
    bool m_revealed = false;
    bool m_inserted = false;
};

} // namespace sonorell
