#pragma once

#include "features/drawer/utils/alias_production_code_audit.h"
#include "features/drawer/view/dev_menu/dev_screen_frame.h"

#include <QList>

class QLabel;

namespace sonorell {

class DevExpandableSection;

// Shows the production-code audit of the stored aliases, computed once when the screen opens; it
// only reads and does not refresh.
class AliasProductionCodeAuditScreen : public DevScreenFrame {
    Q_OBJECT

public:
    static constexpr const char* kTitle = "Alias Production Code Audit";

    explicit AliasProductionCodeAuditScreen(AliasAuditResult result, QWidget* parent = nullptr);

    // Audits the database of the service locator.
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<const AppScope> scope);

    const AliasAuditResult& result() const { return m_result; }
    QLabel* summary() const { return m_summary; }
    const QList<DevExpandableSection*>& sections() const { return m_sections; }

private:
    AliasAuditResult m_result;
    QLabel* m_summary;
    QList<DevExpandableSection*> m_sections;
};

} // namespace sonorell
