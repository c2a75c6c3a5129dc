#pragma once

#include "common/exception_handling/base_exception.h"
#include "common/widgets/slider/slider_theme.h"
#include "utils/instance_cache/app_scope.h"

#include <QFont>
#include <QList>
#include <QWidget>

#include <memory>

class QLabel;

namespace sonorell {

class SRSlider;

// The holder a view needs from its scope; a missing one is a wiring fault of the screen.
template <typename T> std::shared_ptr<T> requiredInScope(const AppScope& scope)
{
    std::shared_ptr<T> found = scope.find<T>();
    if (!found) {
        throw SRException(
            QStringLiteral("No ") + QString::fromUtf8(T::kTypeName) + QStringLiteral(" in scope"));
    }
    return found;
}

// The look the soundboard's sliders share: the dark inactive track, the round thumb of radius 10
// and the gradient track; the mood slider has a transparent active part, wide insets and a groove
// at each of its stops instead of the gradient.
SliderTheme soundboardSliderTheme();
SliderTheme moodSliderTheme();

// A continuous 0 to 1 slider with the shared look and the key as its object name.
SRSlider* makeSoundboardSlider(const char* key, QWidget* parent = nullptr);

// The responsive default text style's size for the window the widget lives in.
double responsiveFontSize(const QWidget* context);
// The program's font at a size in logical pixels.
QFont soundboardFont(double size, QFont::Weight weight);

// How marked labels differ from the others.
enum class SliderLabelLook {
    // Intensity and mood: bold when marked, or lighter when not under the legacy palette.
    emphasis,
    // Main volume: lighter when not marked, in both palettes.
    volume,
};

// The texts under a slider, spread to both ends of the row.
class SliderLabelsRow : public QWidget {
    Q_OBJECT

public:
    SliderLabelsRow(const QStringList& texts, SliderLabelLook look, QWidget* parent = nullptr);

    // One flag per label; missing flags count as unmarked.
    void setMarked(const QList<bool>& marked);
    const QList<bool>& marked() const { return m_marked; }
    const QList<QLabel*>& labels() const { return m_labels; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void restyle();

    SliderLabelLook m_look;
    QList<QLabel*> m_labels;
    QList<bool> m_marked;
};

} // namespace sonorell
