#pragma once

#include "common/models/environment/environment_key.h"
#include "features/drawer/blocs/dev_menu/delete_private_assets_workflow.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

class AppScope;
class RoundTextButton;

// One piece of a prompt's message with its own weight.
struct StyledSpan {
    QString text;
    int weight = QFont::Normal;
};

// The entry to the developer tools: a full-window page with one button per tool screen or
// maintenance action. It keeps no state: each action takes what it needs from the scope and the
// service locator when it runs, and no action catches errors, so a failure reaches the central
// handler and the menu stays open.
class DevMenu : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "DevMenu";
    static constexpr const char* kBuildInformationKey = "menu_build_information_button_key";
    static constexpr const char* kCloseButtonKey = "menu_dev_close_button_key";
    static constexpr const char* kSwitchPrefix = "Switch to Orrin ";
    static constexpr const char* kDeleteQuestion
        = "Delete ALL privately installed assets?\n\nRemoves every private alias, its asset variant and the "
          "files below the private content folder. Overridden public ORRIN content comes back with the next "
          "content update.";
    static constexpr const char* kDeletedLine = DeletePrivateAssetsWorkflow::kDeletedLine;
    static constexpr const char* kDumped = "Databases dumped to logfile";
    // Followed by the log file's path where no viewer took it, or one may not have shown it.
    static constexpr const char* kNoLogViewer = "Could not open the log. It is at ";
    static constexpr const char* kLogViewerMayNotOpen = "If nothing opens the log, it is at ";
    static constexpr const char* kChecksEmpty = "Check Results EMPTY: no checks registered?";
    static constexpr const char* kChecksPassed = "All Health Checks PASSED";
    static constexpr const char* kChecksFailed = "Some Health Checks FAILED";
    static constexpr const char* kIntegrityCaller = "DevMenu Integrity Check";
    static constexpr const char* kRestartNeeded = "To apply the change, the app needs to restart.";

    // `closeBelow` closes the screen the menu was opened over.
    DevMenu(
        std::shared_ptr<const AppScope> scope, std::function<void()> closeBelow, QWidget* parent = nullptr);
    ~DevMenu() override;

    // Shows the menu over the whole window of `context`; Escape closes it. Returns once closed.
    static QCoro::Task<void> open(
        QWidget* context, std::shared_ptr<const AppScope> scope, std::function<void()> closeBelow);

    // The environment word of row 5's label and of the restart prompt.
    static QString environmentWord(EnvironmentKey key);
    // The spans as one rich text; line breaks and blanks stay as they are.
    static QString spansToHtml(const QList<StyledSpan>& spans);

    // The row buttons in their order.
    const QList<RoundTextButton*>& buttons() const { return m_buttons; }
    RoundTextButton* button(const QString& label) const;

    // Closes the menu's own route.
    void closeMenu();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<void> switchEnvironment();
    QCoro::Task<void> deleteAllPrivateAssets();
    QCoro::Task<void> downloadCSV();
    QCoro::Task<void> dumpDatabases();
    QCoro::Task<void> resetBanner();
    QCoro::Task<void> performIntegrityHealthCheck();
    QCoro::Task<void> disableDeveloperMenu();
    void showLog();
    // The restart prompt: "OK" ends the process, "LATER" closes the prompt.
    static QCoro::Task<void> showRestartDialog(QWidget* context, const QList<StyledSpan>& spans);

    std::shared_ptr<const AppScope> m_scope;
    std::function<void()> m_closeBelow;
    QList<RoundTextButton*> m_buttons;
};

} // namespace sonorell
