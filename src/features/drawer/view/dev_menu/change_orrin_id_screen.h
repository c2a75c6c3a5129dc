#pragma once

#include "common/widgets/dialogs/page_scaffold.h"

#include <QSize>
#include <QString>

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

class AppScope;
class RoundTextButton;

// Replaces the running program's device id by a new time-based one, which the back-end requests
// carry from then on; it is not stored, so the next start derives the machine's id again.
class ChangeOrrinIdScreen : public PageScaffold {
    Q_OBJECT

public:
    static constexpr const char* kButtonKey = "menu_dev_change_orrin_id_key";
    static constexpr QSize kMinimumSize { 360, 220 };

    explicit ChangeOrrinIdScreen(std::shared_ptr<const AppScope> scope, QWidget* parent = nullptr);

    RoundTextButton* changeButton() const { return m_change; }

    // Shown over the window of `context`, dismissible from outside; returns once closed.
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<const AppScope> scope);

private:
    QCoro::Task<void> onChangePressed();
    // The new id, already the process-wide one.
    static QCoro::Task<QString> changeOrrinId();

    std::shared_ptr<const AppScope> m_scope;
    RoundTextButton* m_change;
};

} // namespace sonorell
