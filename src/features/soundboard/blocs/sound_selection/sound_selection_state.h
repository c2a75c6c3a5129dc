#pragma once

#include <QString>

#include <optional>
#include <variant>

namespace sonorell {

// The sound density the holder triggers (an index into low, medium, high) and a level it keeps
// for its screen.
struct SoundSelectionState {
    int densityIndex = 2;
    double level = 1.0;
};

struct SoundSelectionInitial : SoundSelectionState {
    static constexpr const char* kTypeName = "SoundSelectionInitial";
    QString toString() const { return QString::fromLatin1(kTypeName); }
};

// After a trigger failed; it stays until the holder closes.
struct SoundSelectionError : SoundSelectionState {
    static constexpr const char* kTypeName = "SoundSelectionError";
    QString toString() const
    {
        return listIndex
            ? QString::fromLatin1(kTypeName) + QStringLiteral(", listIndex:") + QString::number(*listIndex)
            : QString::fromLatin1(kTypeName);
    }

    // The sound-list position of a list trigger that failed or gave no playback; the holder has
    // already taken its playing mark away.
    std::optional<int> listIndex;
};

using SoundSelectionStates = std::variant<SoundSelectionInitial, SoundSelectionError>;

} // namespace sonorell
