#pragma once

#include "app/view/sr_navigator.h"
#include "core/navigation/i_navigator.h"

#include <QString>
#include <QStringList>

namespace sonorell::tests {

// A navigator that only records the routes asked for, in order: a page over it stays where it is.
// Pages it opens go over `window` as the application's navigator opens them.
class RecordingNavigator final : public INavigator {
public:
    explicit RecordingNavigator(QWidget* window = nullptr)
        : m_pages(window)
    {
    }

    void go(const QString& route) override { routes << route; }
    ModalRoute* push(QWidget* page, std::shared_ptr<const AppScope> openerScope = nullptr) override
    {
        return m_pages.push(page, std::move(openerScope));
    }
    bool pop(std::optional<QVariant> result = std::nullopt) override
    {
        return m_pages.pop(std::move(result));
    }
    void popUntilRoot() override { m_pages.popUntilRoot(); }

    QStringList routes;

private:
    SRNavigator m_pages;
};

} // namespace sonorell::tests
