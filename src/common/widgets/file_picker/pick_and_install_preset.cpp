/*
 * Asks for one preset file and turns the answer into a navigation. The coroutine takes the
 * navigator and picker from the scope first, waits for the pick, then sends the first chosen path
 * through sharedPresetRoute to the navigator. Nothing after the wait touches `context`, which may
 * be destroyed by then.
 */
#include "common/widgets/file_picker/pick_and_install_preset.h"

#include "common/widgets/file_picker/file_dialog_picker.h"
#include "core/navigation/i_navigator.h"
#include "core/navigation/route_rules.h"
#include "utils/contracts.h"
#include "utils/logger/logger.h"

#include <QUrl>
#include <QWidget>

namespace sonorell {

QString sharedPresetRoute(const QString& filePath)
{
    // Separators in the path must not end the parameter early: "/a&b.srpreset" becomes
    // "%2Fa%26b.srpreset".
    return QString::fromLatin1(RouteRules::kSharedPreset) + QStringLiteral("?filePath=")
        + QString::fromLatin1(QUrl::toPercentEncoding(filePath));
}

QCoro::Task<void> pickAndInstallPreset(QWidget* context, std::shared_ptr<const AppScope> scope)
{
    // Taken before the dialog opens: the screen that asked may be gone once it closes.
    const std::shared_ptr<INavigator> navigator = scope ? scope->find<INavigator>() : nullptr;
    std::shared_ptr<IFilePicker> picker = scope ? scope->find<IFilePicker>() : nullptr;
    if (!picker) {
        picker = std::make_shared<FileDialogPicker>(context ? context->window() : nullptr);
    }
    auto picking
        = picker->pickFiles({ QStringLiteral("Preset import"), { QStringLiteral("srpreset") }, false });
    const QStringList files = co_await std::move(picking);
    if (files.isEmpty()) {
        Logger().info(LogModule::preset, QStringLiteral("Preset-Import canceled"));
        co_return;
    }
    // Checked after the cancel branch, so a cancelled pick ends quietly even without a navigator.
    Contracts::require(navigator != nullptr, QStringLiteral("Unregistered type : INavigator"));
    if (navigator) {
        navigator->go(sharedPresetRoute(files.first()));
    }
}

} // namespace sonorell
