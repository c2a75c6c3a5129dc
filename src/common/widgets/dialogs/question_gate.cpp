#include "common/widgets/dialogs/question_gate.h"

#include "common/widgets/dialogs/popup_dialog_layout.h"

#include <QScopeGuard>

namespace sonorell {

QCoro::Task<std::optional<QVariant>> QuestionGate::ask(QWidget* context, std::function<QWidget*()> make,
    bool barrierDismissible, std::shared_ptr<const AppScope> scope)
{
    if (*m_asking) {
        co_return std::nullopt;
    }
    // Held apart from the gate, which its owner may drop while the question is open.
    const std::shared_ptr<bool> asking = m_asking;
    *asking = true;
    const auto asked = qScopeGuard([asking] { *asking = false; });
    auto closed = PopupDialogLayout::open(context, make(), barrierDismissible, std::move(scope));
    std::optional<QVariant> answer = co_await std::move(closed);
    co_return answer;
}

} // namespace sonorell
