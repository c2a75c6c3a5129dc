/*
 * Keeps small soundboard values in cubits whose setters publish a complete new state through emit.
 * Collections sit behind shared pointers to const and are replaced, not edited, so a reader that
 * still holds an earlier state sees no change in it. Equality of these collection states compares
 * the pointer and not the content. The sound button selection follows the same pattern with a
 * fixed array of slots.
 */
#pragma once

#include "features/soundboard/blocs/playback_controls/music_repeat_mode.h"
#include "utils/bloc/cubit.h"

#include <QPointF>
#include <QSet>
#include <QStringList>

#include <array>
#include <memory>

namespace sonorell {

class KesaPagePlayback;

// The transport's repeat mode.
class MusicRepeatModeCubit : public Cubit<MusicRepeatMode> {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "MusicRepeatModeCubit";

    explicit MusicRepeatModeCubit(QObject* parent = nullptr)
        : Cubit<MusicRepeatMode>(kTypeName, MusicRepeatMode::playlist, parent)
    {
    }

    void toggle()
    {
        // Any mode other than playlist goes back to playlist.
        emit(state() == MusicRepeatMode::playlist ? MusicRepeatMode::single : MusicRepeatMode::playlist);
    }
    bool isPlaylist() const { return state() == MusicRepeatMode::playlist; }
};

// Whether the current music is marked as favourite.
class FavoriteCubit : public Cubit<bool> {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "FavoriteCubit";

    explicit FavoriteCubit(QObject* parent = nullptr)
        : Cubit<bool>(kTypeName, false, parent)
    {
    }

    void toggle() { emit(!state()); }
    void setFavorite(bool favorite) { emit(favorite); }
};

// Whether the slot catalogues also offer content of other universes.
class IncludeOtherUniversesCubit : public Cubit<bool> {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "IncludeOtherUniversesCubit";

    explicit IncludeOtherUniversesCubit(QObject* parent = nullptr)
        : Cubit<bool>(kTypeName, false, parent)
    {
    }

    void setIncludeOtherUniverses(bool include) { emit(include); }
};

// The volume mixer's handle position.
class VolumeControlTriangleViewButtonCubit : public Cubit<QPointF> {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "VolumeControlTriangleViewButtonCubit";

    explicit VolumeControlTriangleViewButtonCubit(QObject* parent = nullptr)
        : Cubit<QPointF>(kTypeName, QPointF(0, 0), parent)
    {
    }

    void setPosition(QPointF position) { emit(position); }
};

// A collection value compared by identity: every new collection is published, also one with the
// same content.
template <typename T> struct SharedValue {
    // A default-made value points to an empty collection, so the operators below can dereference
    // it without a null check.
    std::shared_ptr<const T> value = std::make_shared<const T>();

    const T& operator*() const { return *value; }
    const T* operator->() const { return value.get(); }
    // Two separately built empty lists are unequal; copies of one value share the pointer and are
    // equal.
    friend bool operator==(const SharedValue& a, const SharedValue& b) { return a.value == b.value; }
};

// The music styles, application-wide.
class MusicStyleCubit : public Cubit<SharedValue<QStringList>> {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "MusicStyleCubit";

    explicit MusicStyleCubit(QObject* parent = nullptr)
        : Cubit<SharedValue<QStringList>>(kTypeName, {}, parent)
    {
    }

    void setStyles(QStringList styles) { emit({ std::make_shared<const QStringList>(std::move(styles)) }); }
};

// The list indexes of the sounds now playing.
class CurrentPlayingSoundListCubit : public Cubit<SharedValue<QSet<int>>> {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "CurrentPlayingSoundListCubit";

    explicit CurrentPlayingSoundListCubit(QObject* parent = nullptr)
        : Cubit<SharedValue<QSet<int>>>(kTypeName, {}, parent)
    {
    }

    void addPlaying(int index)
    {
        // The published set is const and shared with readers, so the index goes into a copy.
        QSet<int> next = *state();
        next.insert(index);
        emit({ std::make_shared<const QSet<int>>(std::move(next)) });
    }
    // The set holds an index once and does not count: after adding 4 twice, one removal takes 4
    // out. Removing an absent index is harmless but still publishes a new set.
    void removePlaying(int index)
    {
        QSet<int> next = *state();
        next.remove(index);
        emit({ std::make_shared<const QSet<int>>(std::move(next)) });
    }
};

// The last playback of each of the twelve sound buttons.
class SoundPlaybackSelection {
public:
    static constexpr int kSlotCount = 12;
    using Slots = std::array<std::shared_ptr<KesaPagePlayback>, kSlotCount>;

    // All twelve slots start as null pointers, so a reader has to check a slot before using it.
    SoundPlaybackSelection()
        : m_slots(std::make_shared<const Slots>())
    {
    }

    const Slots& playbacks() const { return *m_slots; }
    // A copy with one slot replaced; an index outside the slots is refused.
    SoundPlaybackSelection withPlayback(int index, std::shared_ptr<KesaPagePlayback> playback) const;

    // withPlayback makes a new array on each call, so even setting the same playback in the same
    // slot again gives an unequal selection.
    friend bool operator==(const SoundPlaybackSelection& a, const SoundPlaybackSelection& b)
    {
        return a.m_slots == b.m_slots;
    }

private:
    // Copies of a selection share this array, so copying costs one pointer and not twelve.
    std::shared_ptr<const Slots> m_slots;
};

// Replacing a slot only releases the reference held by the new state; no call here stops the
// earlier playback.
class SoundPlaybackSelectionCubit : public Cubit<SoundPlaybackSelection> {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "SoundPlaybackSelectionCubit";

    explicit SoundPlaybackSelectionCubit(QObject* parent = nullptr)
        : Cubit<SoundPlaybackSelection>(kTypeName, {}, parent)
    {
    }

    // A wrong index throws before emit is reached, so the current selection stays as it was.
    void setPlayback(int index, std::shared_ptr<KesaPagePlayback> playback)
    {
        emit(state().withPlayback(index, std::move(playback)));
    }
};

} // namespace sonorell
