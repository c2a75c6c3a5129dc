/*
 * Carries the inputs of the location selection as small value types, gathered at the end into one
 * variant. Two of them are bare markers for playback starting and stopping; the others own a
 * payload that their constructor moves or copies in. The two selection kinds share a base holding
 * the location, so code that treats them alike can work on that base.
 */
#pragma once

#include "common/exception_handling/exceptions/playback_exceptions.h"
#include "common/models/situation/situation.h"

#include <memory>
#include <variant>

namespace sonorell {

// A forward declaration is enough, because a shared_ptr can be held, moved and destroyed while its
// target type is still incomplete.
class Local;

class LocalSelectionPlaybackStatePlayed {
public:
    static constexpr const char* kTypeName = "LocalSelectionPlaybackStatePlayed";
};

class LocalSelectionPlaybackStateStopped {
public:
    static constexpr const char* kTypeName = "LocalSelectionPlaybackStateStopped";
};

class LocalSelectionSituationChanged {
public:
    static constexpr const char* kTypeName = "LocalSelectionSituationChanged";
    explicit LocalSelectionSituationChanged(Situation situation)
        : situation(std::move(situation))
    {
    }
    Situation situation;
};

class LocalSelectionIntensityChanged {
public:
    static constexpr const char* kTypeName = "LocalSelectionIntensityChanged";
    explicit LocalSelectionIntensityChanged(double intensity)
        : intensity(intensity)
    {
    }
    double intensity;
};

class LocalSelectionMoodChanged {
public:
    static constexpr const char* kTypeName = "LocalSelectionMoodChanged";
    explicit LocalSelectionMoodChanged(int mood)
        : mood(mood)
    {
    }
    int mood;
};

// Both selections report the usage event LocationSelected when they are made.
class LocalSelectionSelected {
public:
    std::shared_ptr<Local> local;

protected:
    // Protected, so a selection can be built only as one of the derived kinds, and the type alone
    // records which kind it was. Copying or moving an event uses the implicit constructors and
    // does not run this one again.
    explicit LocalSelectionSelected(std::shared_ptr<Local> local);
};

class LocalSelectionDecisivelySelected : public LocalSelectionSelected {
public:
    static constexpr const char* kTypeName = "LocalSelectionDecisivelySelected";
    explicit LocalSelectionDecisivelySelected(std::shared_ptr<Local> local)
        : LocalSelectionSelected(std::move(local))
    {
    }
};

class LocalSelectionIndecisivelySelected : public LocalSelectionSelected {
public:
    static constexpr const char* kTypeName = "LocalSelectionIndecisivelySelected";
    explicit LocalSelectionIndecisivelySelected(std::shared_ptr<Local> local)
        : LocalSelectionSelected(std::move(local))
    {
    }
};

class LocalSelectionExceptionOccurred {
public:
    static constexpr const char* kTypeName = "LocalSelectionExceptionOccurred";
    explicit LocalSelectionExceptionOccurred(std::shared_ptr<const LocalPlaybackException> exception)
        : exception(std::move(exception))
    {
    }
    // Copies of the event share this one exception object, and the pointer to const keeps handlers
    // from altering it.
    std::shared_ptr<const LocalPlaybackException> exception;
};

using LocalSelectionEvents = std::variant<LocalSelectionPlaybackStatePlayed,
    LocalSelectionPlaybackStateStopped, LocalSelectionSituationChanged, LocalSelectionIntensityChanged,
    LocalSelectionMoodChanged, LocalSelectionDecisivelySelected, LocalSelectionIndecisivelySelected,
    LocalSelectionExceptionOccurred>;

} // namespace sonorell
