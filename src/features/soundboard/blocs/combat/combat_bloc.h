#pragma once

#include "common/models/situation/situation.h"
#include "features/soundboard/blocs/situation_cubits.h"
#include "utils/bloc/bloc.h"

#include <QString>

#include <variant>

namespace sonorell {

// Before the first situation has been handled.
class CombatInitial {
public:
    static constexpr const char* kTypeName = "CombatInitial";
};

// The situation is combat: a tap starts a music. Playing and stop belong to this family.
class CombatPlayable {
public:
    static constexpr const char* kTypeName = "CombatPlayable";
};

// Outside combat: taps are ignored.
class CombatUnPlayable {
public:
    static constexpr const char* kTypeName = "CombatUnPlayable";
};

class CombatPlaying : public CombatPlayable {
public:
    static constexpr const char* kTypeName = "CombatPlaying";
    explicit CombatPlaying(QString musicAliasProductionCode)
        : musicAliasProductionCode(std::move(musicAliasProductionCode))
    {
    }
    QString toString() const
    {
        return QStringLiteral("CombatPlaying musicAliasProductionCode:") + musicAliasProductionCode;
    }
    QString musicAliasProductionCode;
};

class CombatStop : public CombatPlayable {
public:
    static constexpr const char* kTypeName = "CombatStop";
    explicit CombatStop(QString musicAliasProductionCode)
        : musicAliasProductionCode(std::move(musicAliasProductionCode))
    {
    }
    QString toString() const
    {
        return QStringLiteral("CombatStop musicAliasProductionCode:") + musicAliasProductionCode;
    }
    QString musicAliasProductionCode;
};

using CombatState = std::variant<CombatInitial, CombatPlayable, CombatUnPlayable, CombatPlaying, CombatStop>;

// True for CombatPlayable, CombatPlaying and CombatStop.
bool isCombatPlayable(const CombatState& state);

// A win or lose button with the preset's combat music code.
class CombatButtonTapped {
public:
    static constexpr const char* kTypeName = "CombatButtonTapped";
    explicit CombatButtonTapped(QString musicAliasProductionCode)
        : musicAliasProductionCode(std::move(musicAliasProductionCode))
    {
    }
    QString musicAliasProductionCode;
};

class CombatSituationChanged {
public:
    static constexpr const char* kTypeName = "CombatSituationChanged";
    explicit CombatSituationChanged(Situation situation)
        : situation(std::move(situation))
    {
    }
    Situation situation;
};

using CombatEvent = std::variant<CombatButtonTapped, CombatSituationChanged>;

// Decides what the win and lose buttons do; the transport plays the music.
class CombatBloc : public Bloc<CombatEvent, CombatState> {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "CombatBloc";

    // The situation holder must outlive this holder.
    explicit CombatBloc(const SituationCubit& situationCubit, QObject* parent = nullptr);

    void close();

private:
    QCoro::Task<void> onButtonTapped(const CombatButtonTapped& event, Emit& emit);
    QCoro::Task<void> onSituationChanged(const CombatSituationChanged& event, Emit& emit);

    const SituationCubit& _situationCubit;
    Subscription _situationCubitSubscription;
};

} // namespace sonorell
