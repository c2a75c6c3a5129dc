/*
 * Works out which labels under a slider are marked and writes the text for a stopped slider, each
 * function working from its argument alone.
 */
#include "features/soundboard/utils/slider_labels.h"

#include <QLocale>

namespace sonorell {

namespace {

// Label i of n covers i/n to (i+1)/n, both ends included.
QList<bool> markedRanges(double value, int count)
{
    QList<bool> marked;
    for (int i = 0; i < count; ++i) {
        const double from = static_cast<double>(i) / count;
        const double to = static_cast<double>(i + 1) / count;
        // Neighbouring labels compute their shared bound by the same division, so 0.5 of two
        // labels marks both.
        marked << (from <= value && value <= to);
    }
    return marked;
}

} // namespace

QList<bool> markedIntensityLabels(double value)
{
    return markedRanges(value, 3);
}

QList<bool> markedMainVolumeLabels(double value)
{
    return markedRanges(value, 2);
}

QList<bool> markedMoodLabels(int moodIndex)
{
    // An index outside 0 to 2 marks nothing.
    return { moodIndex == 0, moodIndex == 1, moodIndex == 2 };
}

QString stoppedUsageText(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // 1 becomes "1.0", while exponent forms, "nan" and "inf" stay as they are.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))
        && !text.contains(QLatin1Char('n')) && !text.contains(QLatin1Char('i'))) {
        text += QStringLiteral(".0");
    }
    return QStringLiteral("Stopped : ") + text;
}

} // namespace sonorell
