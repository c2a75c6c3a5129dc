/*
 * Holds the inputs of the global selection as small value classes, joined in one variant so that a
 * single event type covers them. Making one of the three selection events has a side effect,
 * whether or not it is sent afterwards; copying one does not repeat it.
 */
#pragma once

#include <QList>

#include <memory>
#include <variant>

namespace sonorell {

class Global;

class GlobalSelectionPlaybackStateChanged {
public:
    static constexpr const char* kTypeName = "GlobalSelectionPlaybackStateChanged";
    explicit GlobalSelectionPlaybackStateChanged(bool playing)
        : playing(playing)
    {
    }
    // A value equal to the state's current flag is ignored by the handler.
    bool playing;
};

class GlobalSelectionGlobalIntensityChanged {
public:
    static constexpr const char* kTypeName = "GlobalSelectionGlobalIntensityChanged";
    explicit GlobalSelectionGlobalIntensityChanged(double intensity)
        : intensity(intensity)
    {
    }
    double intensity;
};

// Reports the usage event GlobalSelected when made.
class GlobalSelectionGlobalSelected {
public:
    static constexpr const char* kTypeName = "GlobalSelectionGlobalSelected";
    explicit GlobalSelectionGlobalSelected(std::shared_ptr<Global> global);
    // Must not be null: the constructor reads its alias for the usage text.
    std::shared_ptr<Global> global;
};

// Reports the usage event GlobalUnselected when made.
class GlobalSelectionGlobalUnselected {
public:
    static constexpr const char* kTypeName = "GlobalSelectionGlobalUnselected";
    explicit GlobalSelectionGlobalUnselected(std::shared_ptr<Global> global);
    std::shared_ptr<Global> global;
};

// Reports the usage event GlobalSelected with the alias production codes when made.
class GlobalSelectionGlobalsSelected {
public:
    static constexpr const char* kTypeName = "GlobalSelectionGlobalsSelected";
    explicit GlobalSelectionGlobalsSelected(QList<std::shared_ptr<Global>> globals);
    // The whole new selection, not an addition: globals missing here are switched off, and an
    // empty list clears all.
    QList<std::shared_ptr<Global>> globals;
};

using GlobalSelectionEvents
    = std::variant<GlobalSelectionPlaybackStateChanged, GlobalSelectionGlobalIntensityChanged,
        GlobalSelectionGlobalSelected, GlobalSelectionGlobalUnselected, GlobalSelectionGlobalsSelected>;

} // namespace sonorell
