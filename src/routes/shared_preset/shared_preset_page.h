#pragma once

#include "common/blocs/install/install_queue.h"
#include "core/navigation/route_location.h"
#include "routes/shared_preset/preset_file_helper.h"
#include "utils/instance_cache/app_scope.h"

#include <QPointer>
#include <QString>
#include <QTemporaryFile>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QStackedLayout;

namespace sonorell {

class GradientElevatedButton;
class INavigator;
class IPresetMetadataRepository;
class ITimeoutScheduler;
class UpdateOrchestrationBloc;

// The page behind "/shared_preset_screen": installs one preset file handed in from outside. It
// copies the file into the program's cache folder, checks that it is a preset, asks whether to
// install it (and for another name when a stored preset has it), hands the copy to the install
// queue and confirms the result once the stored preset is found. Escape and the mouse's back
// button leave a file that is not a preset as Close does.
class SharedPresetPage : public QWidget {
    Q_OBJECT

public:
    enum class View { invalidFile, question, installing, finished };

    static constexpr int kVerifyTries = 5;
    static constexpr std::chrono::milliseconds kVerifyInterval { 200 };
    static constexpr const char* kInstallKey = "shared_preset_install_key";
    static constexpr const char* kCancelKey = "shared_preset_cancel_key";
    static constexpr const char* kCloseKey = "shared_preset_close_key";
    static constexpr const char* kFinishKey = "shared_preset_finish_key";

    // `filePath` is a file path or a "file://" or "content://" location, percent-encoded unless
    // it is a "content://" one.
    SharedPresetPage(
        std::shared_ptr<const AppScope> scope, std::optional<QString> filePath, QWidget* parent = nullptr);
    ~SharedPresetPage() override;

    // The page of a location of the route, made with the router's scope.
    static QWidget* fromLocation(const RouteLocation& location, std::shared_ptr<const AppScope> scope);

    View view() const;
    const std::optional<QString>& presetName() const { return m_presetName; }
    bool isInstalling() const { return m_isInstalling; }
    bool isFinished() const { return m_isFinished; }
    bool invalidFile() const { return m_invalidFile; }
    const QString& localCopyPath() const { return m_localCopyPath; }
    // The texts the shown view offers, top to bottom.
    QStringList shownTexts() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<void> prepareAndLoad();
    QCoro::Task<void> onInstallPressed();
    void startInstall(const QString& name);
    QCoro::Task<void> verifyInstallAndFinish(
        std::optional<QString> presetId, QString presetName, std::optional<QString> universe);
    void resetOrchestrationIfNeeded();
    void showInstallFailedDialog();
    void onInstallState(const InstallState& state);
    void rebuild();
    void goHome();

    std::shared_ptr<const AppScope> m_scope;
    std::optional<QString> m_filePath;
    std::shared_ptr<InstallQueue> m_installs;
    std::shared_ptr<IPresetMetadataRepository> m_presets;
    std::shared_ptr<UpdateOrchestrationBloc> m_orchestration;
    std::shared_ptr<INavigator> m_navigator;
    std::shared_ptr<ITimeoutScheduler> m_timers;
    PresetFileHelper m_files;

    std::optional<QString> m_presetName;
    bool m_isInstalling = false;
    bool m_isFinished = false;
    bool m_invalidFile = false;
    QString m_localCopyPath;
    std::unique_ptr<QTemporaryFile> m_localCopy;
    // The name of the last install sent; a retry sends under it again.
    std::optional<QString> m_sentName;
    // Waiting for the install queue's answer to the last send; answers to earlier imports, which
    // the queue counted before it, are not this page's.
    bool m_awaitingResult = false;
    int m_importsBeforeSend = 0;
    std::optional<QString> m_universe;

    QStackedLayout* m_views;
    QLabel* m_question;
    GradientElevatedButton* m_install;
    QLabel* m_universeLine;
};

} // namespace sonorell
