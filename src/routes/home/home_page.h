#pragma once

#include "common/widgets/dialogs/question_gate.h"

#include <QWidget>

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

class AppScope;
class EditModeBloc;
class HomeScreen;
class RouteLocation;

// The page of "/": the home screen, guarded against leaving it with the back action. On a
// desktop the back action is Escape or the mouse's back button while nothing lies over the page
// (the modal layer keeps both for its routes), a held Escape counting once: it goes back a step when the navigator can, else
// closes the open drawer, else leaves edit mode with unsaved changes as its cancel button does,
// else asks whether to close the program.
class HomePage : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "HomePage";
    static constexpr const char* kCloseQuestion = "Do you really want to close SR?";

    explicit HomePage(std::shared_ptr<const AppScope> scope, QWidget* parent = nullptr);

    // The router's factory.
    static QWidget* fromLocation(const RouteLocation& location, std::shared_ptr<const AppScope> scope);

    HomeScreen* screen() const { return m_screen; }

    // The back action; ends once it is handled (after the question's answer when it asks).
    QCoro::Task<void> handleBack();

private:
    // The board's edit mode, while the board is built.
    std::shared_ptr<EditModeBloc> editMode() const;

    std::shared_ptr<const AppScope> m_scope;
    HomeScreen* m_screen;
    QuestionGate m_closeQuestion;
};

} // namespace sonorell
