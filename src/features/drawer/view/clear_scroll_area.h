#pragma once

#include <QString>

class QScrollArea;
class QWidget;

namespace sonorell {

// A vertical scroll area without frame or background of its own holding `content` (when given),
// also without background: the menu screen it stands on shows through both.
QScrollArea* clearScrollArea(QWidget* content = nullptr, const QString& key = {});

} // namespace sonorell
