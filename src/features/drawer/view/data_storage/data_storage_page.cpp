#include "features/drawer/view/data_storage/data_storage_page.h"

#include "common/constants/main_colors.h"
#include "common/utils/path_provider/i_app_path_provider.h"
#include "common/utils/safe_path.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/buttons/round_text_button.h"
#include "common/widgets/dialogs/alert_dialogs.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "common/widgets/file_picker/file_dialog_folder_picker.h"
#include "common/widgets/modal/modal_layer.h"
#include "common/widgets/theme/app_theme.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace sonorell {

namespace {

constexpr int kActionGap = 20;

QLabel* pathLabel()
{
    QLabel* label = dialogText(
        QStringLiteral("Data storage path"), 16, QFont::Medium, Qt::AlignLeft | Qt::AlignVCenter);
    setTextColor(label, MainColors::ultraLight);
    return label;
}

QLineEdit* pathEditor(const QString& text)
{
    auto* field = new QLineEdit(text);
    field->setObjectName(QStringLiteral("data_storage_path_field"));
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(12);
    field->setFont(font);
    field->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 4px; padding: 8px; "
                                        "color: %2; background: transparent; }")
                             .arg(MainColors::light1.name(), MainColors::ultraLight.name()));
    return field;
}

// Closes the alert the handle points at, when it is still open.
void closeAlert(const std::shared_ptr<QPointer<AlertDialog>>& handle)
{
    if (*handle) {
        PopupDialogLayout::closeRouteOf(*handle);
    }
}

void openAlert(QWidget* context, AlertDialog* alert)
{
    startDetached([](QPointer<QWidget> on, AlertDialog* dialog) -> QCoro::Task<void> {
        if (!on) {
            delete dialog;
            co_return;
        }
        auto closed = ModalLayer::of(on)->open(dialog);
        co_await std::move(closed);
    }(context, alert));
}

} // namespace

DataStoragePage::DataStoragePage(std::shared_ptr<const AppScope> scope, QWidget* parent)
    : PopupDialogLayout(
        new DialogTitle(QStringLiteral("Data storage location"), QString::fromLatin1(kCloseButtonKey)), {},
        kDefaultMargins, parent)
    , m_scope(std::move(scope))
    , m_paths(m_scope->get<SRIAppPathProvider>())
    , m_controller(pathEditor(m_paths->getLocation(DataStorageLocationId::support)))
    , m_browse(new RoundTextButton(QStringLiteral("data_storage_browse"), QStringLiteral("Browse"),
          [this] { startDetached(pickDirectory()); }))
    , m_ok(new GradientElevatedButton(
          QStringLiteral("data_storage_ok"), QStringLiteral("OK"), [this] { onOk(); }))
{
    setObjectName(QStringLiteral("data_storage_page"));
    auto* header = new QWidget();
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->addWidget(pathLabel(), 1);
    headerRow->addWidget(m_browse);

    auto* footer = new QWidget();
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(0, 0, 0, 0);
    footerRow->addStretch(1);
    footerRow->addWidget(m_ok);

    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("data_storage_body"));
    body->setFixedHeight(kHeight);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(0);
    column->addWidget(header);
    column->addSpacing(8);
    column->addWidget(m_controller);
    column->addStretch(1);
    column->addWidget(footer);
    addChild(body);
}

QCoro::Task<void> DataStoragePage::open(QWidget* context, std::shared_ptr<const AppScope> scope)
{
    auto* page = new DataStoragePage(scope);
    auto closed = PopupDialogLayout::open(context, page, true, scope);
    co_await std::move(closed);
}

bool DataStoragePage::isValidTarget(const QString& text, const SRIAppPathProvider& paths)
{
    const QString support = paths.getLocation(DataStorageLocationId::support);
    const QString candidate
        = SRIAppPathProvider::addSonorellToPath({ .directory = std::nullopt, .pathAsString = text });
    // The exact text tests: the current folder itself, and any path that holds its text, a sibling
    // that only shares its beginning included.
    if (candidate == support || candidate.contains(support)) {
        return false;
    }
    if (text.trimmed().isEmpty() || !QDir::isAbsolutePath(text)) {
        return false;
    }
    // A link that leads nowhere could lead anywhere once the move creates its target.
    if (SafePath::resolved(candidate).isEmpty()) {
        return false;
    }
    for (const DataStorageLocationId id :
        { DataStorageLocationId::support, DataStorageLocationId::documents, DataStorageLocationId::cache }) {
        const QString folder = paths.getLocation(id);
        if (SafePath::isSamePath(candidate, folder) || SafePath::isStrictlyInside(folder, candidate)
            || SafePath::isStrictlyInside(candidate, folder)) {
            return false;
        }
    }
    return true;
}

QCoro::Task<void> DataStoragePage::pickDirectory()
{
    const QPointer<DataStoragePage> self(this);
    std::shared_ptr<IFolderPicker> picker = m_scope ? m_scope->find<IFolderPicker>() : nullptr;
    if (!picker) {
        picker = std::make_shared<FileDialogFolderPicker>(window());
    }
    const std::optional<QString> folder
        = co_await picker->pickFolder(QStringLiteral("Data storage location"));
    if (self && folder) {
        self->m_controller->setText(QDir::toNativeSeparators(*folder));
    }
}

void DataStoragePage::onOk()
{
    const QString text = m_controller->text();
    auto handle = std::make_shared<QPointer<AlertDialog>>();
    if (!isValidTarget(text, *m_paths)) {
        auto* ok = new RoundTextButton(QStringLiteral("data_storage_path_error_ok"), QStringLiteral("Ok"),
            [handle] { closeAlert(handle); });
        *handle = new AlertDialog(
            QString::fromLatin1(kPathErrorTitle), QString::fromLatin1(kPathErrorText) + text, { ok });
        (*handle)->setObjectName(QStringLiteral("data_storage_path_error"));
        openAlert(this, *handle);
        return;
    }
    auto* cancel = new RoundTextButton(
        QStringLiteral("data_storage_cancel"), QStringLiteral("Cancel"), [handle] { closeAlert(handle); });
    auto* relocate
        = new GradientElevatedButton(QStringLiteral("data_storage_relocate"), QStringLiteral("Relocate"),
            [paths = m_paths, text] { startDetached(initiateRelocation(paths, text)); });
    *handle = new AlertDialog(QString::fromLatin1(kConfirmTitle), QString::fromLatin1(kConfirmText),
        { cancel, dialogGap(kActionGap, 0), relocate });
    (*handle)->setObjectName(QStringLiteral("data_storage_confirm"));
    openAlert(this, *handle);
}

QCoro::Task<void> DataStoragePage::initiateRelocation(std::shared_ptr<SRIAppPathProvider> paths, QString text)
{
    co_await paths->storeRelocationInformation(text);
    co_await Util::shutDown();
}

} // namespace sonorell
