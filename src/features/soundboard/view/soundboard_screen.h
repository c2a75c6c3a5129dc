#pragma once

#include <QWidget>

#include <memory>

namespace sonorell {

class AppLifecycleObserver;
class AppScope;
class SoundboardScaffold;

// The program's main screen: it makes the holders that live as long as the screen (page view,
// edit mode, the per-button sound playbacks, the playing list sounds, the music title), shows the
// next queued error whenever it is shown and logs the application's lifecycle changes.
class SoundboardScreen : public QWidget {
    Q_OBJECT

public:
    explicit SoundboardScreen(std::shared_ptr<const AppScope> scope, QWidget* parent = nullptr);
    ~SoundboardScreen() override;

    std::shared_ptr<const AppScope> scope() const { return m_scope; }
    SoundboardScaffold* scaffold() const { return m_scaffold; }
    AppLifecycleObserver& lifecycle() const { return *m_lifecycle; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshErrors();

    struct Holders;
    std::unique_ptr<Holders> m_holders;
    std::shared_ptr<const AppScope> m_scope;
    AppLifecycleObserver* m_lifecycle;
    SoundboardScaffold* m_scaffold;
};

} // namespace sonorell
