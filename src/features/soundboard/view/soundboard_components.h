#pragma once

#include "utils/instance_cache/app_scope.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace sonorell {

// The two pages of the control panel.
enum class PageKey { locationAndSituation, sounds };

// The views the panel builds once and hands down to its page layouts and its bottom sheet. A
// widget has one parent, so the slider views are lent to whichever layout shows; the two views of
// the "Global Ambiences" sheet are made anew each time the sheet opens.
class SoundboardComponents {
public:
    static constexpr const char* kTypeName = "SoundboardComponents";
    using ViewFactory = std::function<QWidget*()>;

    ViewFactory globalAmbienceIconsView;
    // With its heading.
    ViewFactory globalAmbienceSliderView;
    QPointer<QWidget> intensitySliderView;
    QPointer<QWidget> moodSliderView;
    QPointer<QWidget> soundsVolumeSliderView;

    // The nearest holder; a scope without one is a wiring fault.
    static const SoundboardComponents& of(const AppScope& scope);
    static std::shared_ptr<SoundboardComponents> maybeOf(const AppScope& scope)
    {
        return scope.find<SoundboardComponents>();
    }
};

} // namespace sonorell
