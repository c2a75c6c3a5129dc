#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <memory>

namespace sonorell {

class EditModeBloc;
class HomeScreen;
class ModalLayer;
class ReceivedLinkWorkflow;
class SRRouter;

// Attaches the links of later starts to the application's router once the home page first shows
// (no link opens before, and the holders they watch are made by then, not earlier) and tells them
// what the window shows: the route, the pages and dialogs over it, and on the home page whether
// its opening has run and whether edit mode holds unsaved changes. Detaches them when it goes.
class LinkSurfaceWatch : public QObject {
    Q_OBJECT

public:
    // `router` is started and lies in its window; `links` decide with the router's scope.
    LinkSurfaceWatch(std::shared_ptr<SRRouter> router, std::shared_ptr<ReceivedLinkWorkflow> links,
        QObject* parent = nullptr);
    ~LinkSurfaceWatch() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followPage();
    // Looks for the window's modal layer, made by the first page or dialog opened on it; whether
    // it was found now.
    bool findLayer();
    void report();

    std::weak_ptr<SRRouter> m_owner;
    QPointer<SRRouter> m_router;
    QPointer<QWidget> m_window;
    QPointer<ModalLayer> m_layer;
    std::shared_ptr<ReceivedLinkWorkflow> m_links;
    QPointer<HomeScreen> m_home;
    std::weak_ptr<EditModeBloc> m_editMode;
    QList<QMetaObject::Connection> m_pageWatch;
};

} // namespace sonorell
