#pragma once

#include "utils/instance_cache/app_scope.h"

#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace sonorell {

// One question at a time from one asker. Presses can come quicker than the question they ask
// for (two Escapes, a double tap, a press with a step back queued behind it): while a question
// asked through the gate is open, a further ask shows nothing and gets no answer, as if it had
// been dismissed.
class QuestionGate {
public:
    bool isAsking() const { return *m_asking; }

    // Opens the dialog `make` builds over the window of `context`, as PopupDialogLayout::open
    // does, and waits for the value its route is closed with; none at once while a question is
    // open. The gate may go before the question ends.
    QCoro::Task<std::optional<QVariant>> ask(QWidget* context, std::function<QWidget*()> make,
        bool barrierDismissible = true, std::shared_ptr<const AppScope> scope = nullptr);

private:
    std::shared_ptr<bool> m_asking = std::make_shared<bool>(false);
};

} // namespace sonorell
