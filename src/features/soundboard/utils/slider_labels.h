#pragma once

#include <QList>
#include <QString>

namespace sonorell {

// Which labels under a slider are marked for its value. Both bounds of a label's range belong
// to it, so a value on a boundary marks the labels on both sides.
QList<bool> markedIntensityLabels(double value);
QList<bool> markedMainVolumeLabels(double value);
QList<bool> markedMoodLabels(int moodIndex);

// "Stopped : " and the shortest decimal text of the value; a whole value keeps one decimal.
QString stoppedUsageText(double value);

} // namespace sonorell
