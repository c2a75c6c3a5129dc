#pragma once

#include "common/widgets/dialogs/page_scaffold.h"
#include "features/drawer/utils/oss_licenses.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

class QLabel;
class QScrollArea;
class QStackedLayout;

namespace sonorell {

class AppScope;
class LoadingIndicator;

// The licence list: one card per package the program is built with, then the engine's
// libraries. The engine document is loaded first; a failed load shows only the error.
class LicensesScreen : public PageScaffold {
    Q_OBJECT

public:
    static constexpr const char* kEngineDocument = ":/assets/docs/Engine_Libraries_Licences.md";

    using EngineLoader = std::function<QCoro::Task<QString>()>;

    explicit LicensesScreen(std::shared_ptr<const AppScope> scope,
        std::vector<Package> packages = ossLicenses(),
        EngineLoader getEngineLibs = &LicensesScreen::getEngineLibs, QWidget* parent = nullptr);

    // The engine's licence document, read after the current frame.
    static QCoro::Task<QString> getEngineLibs();
    // The name with its first character in upper case.
    static QString capitalized(const QString& name);

    // Loads the engine document and shows the list or the error.
    QCoro::Task<void> load();

    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<const AppScope> scope);

    bool isLoading() const;
    QLabel* errorLine() const { return m_error; }
    QScrollArea* list() const { return m_list; }
    // The rows' titles and subtitles, once the list shows.
    QStringList rowTitles() const;
    QStringList rowSubtitles() const;
    // Opens the detail page of the row at that position.
    void openRow(int row);

private:
    void showList(const QString& engineDocument);

    std::shared_ptr<const AppScope> m_scope;
    std::vector<Package> m_packages;
    EngineLoader m_getEngineLibs;
    QString m_engineDocument;
    QStackedLayout* m_stack;
    LoadingIndicator* m_loading;
    QLabel* m_error;
    QScrollArea* m_list;
    QList<QWidget*> m_rows;
};

} // namespace sonorell
