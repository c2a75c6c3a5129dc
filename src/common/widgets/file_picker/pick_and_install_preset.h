#pragma once

#include "utils/instance_cache/app_scope.h"

#include <QString>

#include <memory>

#include <qcoro/qcorotask.h>

class QWidget;

namespace sonorell {

// The route of the shared preset page for a file path: the path percent-encoded as one component
// into the query parameter "filePath".
QString sharedPresetRoute(const QString& filePath);

// Asks for one ".srpreset" file and opens the shared preset page for it; a cancelled dialog is
// only logged. The picker and the navigator come from the scope; without a picker there, the
// file-open dialog shows over the window of `context`.
QCoro::Task<void> pickAndInstallPreset(QWidget* context, std::shared_ptr<const AppScope> scope);

} // namespace sonorell
