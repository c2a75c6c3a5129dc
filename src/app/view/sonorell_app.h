#pragma once

#include "utils/instance_cache/app_scope.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class QEventLoopLocker;

namespace sonorell {

class FeedbackOverlay;
class IStartLinkSource;
class LinkSurfaceWatch;
class ReceivedLinkWorkflow;
class RootProviders;
class SRRouter;

// The application object: from the outside in, the feedback overlay, the root providers (built
// here, before the first frame), a scope with what the widget layer adds (the router as
// navigator, the prompts, the tutorial viewer factory and the wake lock of the media holder), the
// file-intent listener and the router, which starts on the start link's first location. It
// titles its window "Sonorell", gives the application the dark theme once and makes English
// (United States) the one locale, whatever the system's language.
//
// It ends when it is destroyed or disposed: the pages go first, then the state holders close
// (innermost first) with the scene list's settings, then the engine is let go and the database
// closes. The audio shutdown (the engine's audio device and the media session) has run by then,
// when the application quit, whatever page was shown. The download side closes
// earlier, when the last window closes or the program is told to quit (Util::killApp,
// Util::shutDown): the quit waits until its aborted transfers have ended on the event loop, which
// no longer turns once the application has quit.
class DesktopWindow;

class SonorellApp : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kTitle = "Sonorell";

    // `above` offers the clock, the timer scheduler and the flag store (RootProviders), and where
    // the program takes what later starts hand over, their ReceivedLinkWorkflow: it opens them
    // once the start is through.
    SonorellApp(std::shared_ptr<const AppScope> above, std::shared_ptr<IStartLinkSource> startLink,
        QWidget* parent = nullptr);
    ~SonorellApp() override;

    // The program's application object filling the start-up's window, which then shows: the
    // first frame already has the root providers. Its start link is the program's command line;
    // `links` are those of later starts.
    static SonorellApp* showInWindow(
        DesktopWindow& window, std::shared_ptr<ReceivedLinkWorkflow> links = nullptr);

    // The root scope; null once disposed.
    std::shared_ptr<const AppScope> rootScope() const;
    // The widget layer's scope below it, which the pages see.
    const std::shared_ptr<AppScope>& scope() const { return m_scope; }
    FeedbackOverlay& feedbackOverlay() const { return *m_overlay; }
    // Null once disposed.
    SRRouter* router() const;

    void dispose();

Q_SIGNALS:
    // The transfers that closing the download side aborted have ended, and the quit is let go.
    void downloadSideClosed();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void shutDownAudio();
    void closeDownloadSide();
    static QCoro::Task<void> closeDownloadSideBeforeQuit(QPointer<SonorellApp> app);

    std::unique_ptr<RootProviders> m_roots;
    std::shared_ptr<AppScope> m_scope;
    FeedbackOverlay* m_overlay;
    // The router's owner; the pages and their actions share it through the scope.
    std::shared_ptr<SRRouter> m_router;
    QPointer<LinkSurfaceWatch> m_linkWatch;
    // Held from the last window's closing until the aborted transfers have ended.
    std::unique_ptr<QEventLoopLocker> m_quitLock;
    bool m_audioShutDown = false;
};

} // namespace sonorell
