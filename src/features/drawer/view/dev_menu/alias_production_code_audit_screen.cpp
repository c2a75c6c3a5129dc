#include "features/drawer/view/dev_menu/alias_production_code_audit_screen.h"

#include "common/persistence/db.h"
#include "common/utils/alias_tag_handling/alias_production_code_parser.h"
#include "features/drawer/view/dev_menu/dev_list_widgets.h"
#include "utils/instance_cache/app_scope.h"

#include <QLabel>
#include <QVBoxLayout>

namespace sonorell {

namespace {

QString rowTitle(const AliasSchema& row)
{
    return row.aliasProductionCode() + QStringLiteral(": ") + row.name();
}

QList<QWidget*> groupLines(const QList<std::pair<QString, QList<AliasSchema>>>& groups)
{
    QList<QWidget*> lines;
    for (const auto& [code, rows] : groups) {
        QStringList members;
        for (const AliasSchema& row : rows) {
            members << rowTitle(row);
        }
        lines << devListLine(code, members.join(QLatin1Char('\n')));
    }
    return lines;
}

DevExpandableSection* section(const QString& title, qsizetype count, const QList<QWidget*>& lines)
{
    return new DevExpandableSection(title + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')'),
        count == 0 ? DevColors::good : DevColors::warning, lines);
}

} // namespace

AliasProductionCodeAuditScreen::AliasProductionCodeAuditScreen(AliasAuditResult result, QWidget* parent)
    : DevScreenFrame(QString::fromLatin1(kTitle), parent)
    , m_result(std::move(result))
{
    setObjectName(QStringLiteral("alias_production_code_audit_screen"));
    const bool clean = m_result.isClean();
    m_summary = devText(clean ? QStringLiteral("All ") + QString::number(m_result.total)
                + QStringLiteral(
                    " aliases have a unique aliasProductionCode. Ready for production-code keying.")
                              : QString::number(m_result.total)
                + QStringLiteral(" aliases checked. Issues found - see sections below."),
        15, true, clean ? DevColors::good : DevColors::warning);

    QList<QWidget*> missing;
    for (const AliasSchema& row : m_result.missing) {
        missing << devListLine(rowTitle(row), QStringLiteral("AVPC: ") + row.assetVariantProductionCode());
    }
    QList<QWidget*> differing;
    for (const AliasSchema& row : m_result.differing) {
        differing << devListLine(rowTitle(row),
            QStringLiteral("column: \"") + row.aliasProductionCode() + QStringLiteral("\", tag: \"")
                + AliasProductionCodeParser::parse(row.tags()) + QLatin1Char('"'));
    }
    m_sections << section(QStringLiteral("Missing aliasProductionCode"), m_result.missing.size(), missing)
               << section(QStringLiteral("Duplicate aliasProductionCode"), m_result.duplicateCodes.size(),
                      groupLines(m_result.duplicateCodes))
               << section(QStringLiteral("Stored column differs from tag list"), m_result.differing.size(),
                      differing)
               << section(QStringLiteral("Duplicate assetVariantProductionCode"),
                      m_result.duplicateVariantCodes.size(), groupLines(m_result.duplicateVariantCodes));

    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(12);
    column->addWidget(m_summary);
    for (DevExpandableSection* part : m_sections) {
        column->addWidget(part);
    }
    column->addStretch(1);
    body()->addWidget(devScrollArea(content), 1);
}

QCoro::Task<void> AliasProductionCodeAuditScreen::open(
    QWidget* context, std::shared_ptr<const AppScope> scope)
{
    const std::shared_ptr<Db> db = scope->get<Db>();
    auto* screen = new AliasProductionCodeAuditScreen(runAliasAudit(db->all<AliasSchema>()));
    auto closed = DevScreenFrame::open(context, screen, std::move(scope));
    co_await std::move(closed);
}

} // namespace sonorell
