#pragma once

#include <QString>

namespace sonorell {

// The outcome of installing one package; the text becomes the error of a failed task.
enum class InstallResult { unknown, installed, repaired, failed, internalError };

QString displayText(InstallResult result);
// Only an installed or a repaired package counts.
bool isSuccess(InstallResult result);

} // namespace sonorell
