/*
 * Describes the present location selection as one of three kinds: no location, one location, or a
 * current one together with a next one. A common base carries the playing flag, situation,
 * intensity, mood and exception, while a template layer between base and kinds supplies the
 * copying methods. A change is made by calling such a method and using the state it returns; the
 * original stays as it was.
 */
#pragma once

#include "common/exception_handling/exceptions/playback_exceptions.h"
#include "common/models/situation/situation.h"

#include <QString>

#include <memory>
#include <variant>

namespace sonorell {

class Local;

// What every kind of location state carries. An exception lives in exactly one emitted state:
// every copy but withException drops it.
class LocalSelectionState {
public:
    bool isPlaying = false;
    Situation situation;
    double intensity = 0.5;
    int mood = 1;
    std::shared_ptr<const LocalPlaybackException> exception;

protected:
    // Takes no exception, so a newly built state starts with a null one.
    LocalSelectionState(bool isPlaying, Situation situation, double intensity, int mood)
        : isPlaying(isPlaying)
        , situation(std::move(situation))
        , intensity(intensity)
        , mood(mood)
    {
    }
};

// Each copy keeps the kind and the location fields and replaces one field.
template <typename Derived> class LocalSelectionCopies : public LocalSelectionState {
public:
    Derived withPlayingState(bool playing) const
    {
        // The lambda captures by reference, which holds only because copy calls it before
        // returning; it must not be stored for later.
        return copy([&](Derived& d) { d.isPlaying = playing; });
    }
    Derived withSituation(Situation value) const
    {
        return copy([&](Derived& d) { d.situation = value; });
    }
    Derived withIntensity(double value) const
    {
        return copy([&](Derived& d) { d.intensity = value; });
    }
    Derived withMood(int value) const
    {
        return copy([&](Derived& d) { d.mood = value; });
    }
    // Replaces whatever exception the state carried; passing null clears it.
    Derived withException(std::shared_ptr<const LocalPlaybackException> value) const
    {
        Derived next = static_cast<const Derived&>(*this);
        next.exception = std::move(value);
        return next;
    }

protected:
    using LocalSelectionState::LocalSelectionState;

private:
    // For a decisive state with intensity 0.5, mood 1 and an exception, withMood(2) yields a
    // decisive state with the same local, intensity 0.5, mood 2 and no exception.
    template <typename Change> Derived copy(Change change) const
    {
        // The cast is valid only while each kind passes itself as the template argument. Copying
        // the whole Derived also brings along fields this template does not know, such as local or
        // nextLocal.
        Derived next = static_cast<const Derived&>(*this);
        next.exception.reset();
        change(next);
        return next;
    }
};

// Even without a location the situation, intensity and mood are kept, so they are there to carry
// over once one is selected.
class LocalSelectionEmptyState : public LocalSelectionCopies<LocalSelectionEmptyState> {
public:
    static constexpr const char* kTypeName = "LocalSelectionEmptyState";
    LocalSelectionEmptyState(bool isPlaying, Situation situation, double intensity, int mood)
        : LocalSelectionCopies(isPlaying, std::move(situation), intensity, mood)
    {
    }
    QString toString() const { return QString::fromUtf8(kTypeName); }
};

class LocalSelectionDecisiveState : public LocalSelectionCopies<LocalSelectionDecisiveState> {
public:
    static constexpr const char* kTypeName = "LocalSelectionDecisiveState";
    LocalSelectionDecisiveState(
        std::shared_ptr<Local> local, bool isPlaying, Situation situation, double intensity, int mood)
        : LocalSelectionCopies(isPlaying, std::move(situation), intensity, mood)
        , local(std::move(local))
    {
    }
    // "LocalSelectionDecisiveState, localAliasPC:<code>, situation:<display name>".
    QString toString() const;

    std::shared_ptr<Local> local;
};

class LocalSelectionIndecisiveState : public LocalSelectionCopies<LocalSelectionIndecisiveState> {
public:
    static constexpr const char* kTypeName = "LocalSelectionIndecisiveState";
    LocalSelectionIndecisiveState(std::shared_ptr<Local> currentLocal, std::shared_ptr<Local> nextLocal,
        bool isPlaying, Situation situation, double intensity, int mood)
        : LocalSelectionCopies(isPlaying, std::move(situation), intensity, mood)
        , currentLocal(std::move(currentLocal))
        , nextLocal(std::move(nextLocal))
    {
    }
    QString toString() const;

    // Both pointers share their locations with other states, so copying a state never clones a
    // Local.
    std::shared_ptr<Local> currentLocal;
    std::shared_ptr<Local> nextLocal;
};

using LocalSelectionStates
    = std::variant<LocalSelectionEmptyState, LocalSelectionDecisiveState, LocalSelectionIndecisiveState>;

// The base fields of whichever kind the state is.
const LocalSelectionState& localSelectionBase(const LocalSelectionStates& state);

} // namespace sonorell
