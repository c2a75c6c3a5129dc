#pragma once

#include "utils/bloc/cubit.h"

#include <QList>
#include <QMetaObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace sonorell {

class INavigator;
class ISRSIH;
class ProfileGuard;
class SelectionManagerBloc;
class UpdateOrchestrationBloc;

// What the window shows, as far as a page opened over it could cost the person something.
struct LinkSurface {
    // The path of the router's location; empty before its first page.
    QString route;
    // The home page has run its opening (the update check, the recovery of the last preset).
    bool homeOpened = false;
    // Pages and dialogs open over the route's page: questions, prompts, the drawer's screens.
    int openRoutes = 0;
    // Edit mode holds slot changes that are not saved.
    bool unsavedEdits = false;

    friend bool operator==(const LinkSurface&, const LinkSurface&) = default;
};

struct ReceivedLinkState {
    static constexpr const char* kTypeName = "ReceivedLinkState";

    // Decided links not opened yet, first first: "file://" or "content://" locations and demo
    // routes.
    QStringList waiting;
    // How many links were opened.
    int opened = 0;

    friend bool operator==(const ReceivedLinkState&, const ReceivedLinkState&) = default;
};

// The files and links that later starts on the profile hand to this running program. Each is
// decided once as a start link is (a local file becomes its "file://" location, a demo link its
// demo route, anything else is dropped with a warning) and opened through the router as if the
// program had been started with it: a file on the shared preset page, a demo link on its page.
//
// Nothing the window shows is taken away for it: a link waits, in the order received, until the
// home page shows settled (its opening run, no page or dialog over it, no unsaved edits, no
// content update running, no preset loading). So it waits behind the start (the splash page, the
// program's own start link), a running update, an open question and edit mode's changes, and
// behind a shared preset page that is still shown, whatever it is doing; links received before
// the application exists are decided once it is there. One link opens at a time: the next waits
// until the person is back on the board.
class ReceivedLinkWorkflow : public Cubit<ReceivedLinkState> {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "ReceivedLinkWorkflow";

    ReceivedLinkWorkflow();

    // Takes what the holder of the profile receives from later starts.
    void listenTo(ProfileGuard& guard);

    // An argument of a later start, as it was handed over.
    void receive(const QString& argument);

    // The application is there: arguments are decided with its settings (the content host of demo
    // links) and links open through the navigator, held while the update phase is not a quiet one
    // and while the selection is busy loading the board's content (either may be null).
    void attach(std::weak_ptr<INavigator> navigator, std::shared_ptr<ISRSIH> settings,
        std::shared_ptr<UpdateOrchestrationBloc> orchestration,
        std::shared_ptr<SelectionManagerBloc> selection = nullptr);
    // The application goes: links wait for the next one.
    void detach();
    bool isAttached() const { return m_attached; }

    // What the window shows now; a link waiting opens once it allows it.
    void setSurface(LinkSurface surface);
    const LinkSurface& surface() const { return m_surface; }

    // Whether a link opened now would take nothing away from the person.
    bool canOpen() const;

private:
    void decide(const QString& argument);
    void openIfFree();

    bool m_attached = false;
    // An application was attached and has gone.
    bool m_detached = false;
    bool m_opening = false;
    QStringList m_received;
    LinkSurface m_surface;
    std::weak_ptr<INavigator> m_navigator;
    std::shared_ptr<ISRSIH> m_settings;
    std::shared_ptr<UpdateOrchestrationBloc> m_orchestration;
    std::shared_ptr<SelectionManagerBloc> m_selection;
    QList<QMetaObject::Connection> m_holderWatch;
};

} // namespace sonorell
