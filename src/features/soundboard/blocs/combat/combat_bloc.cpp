/*
 * Turns button taps and situation changes into the combat state. Both arrive as events: the
 * situation subscription queues one for each non-null situation, and a handler answers by emitting
 * the next state. Outside combat the state itself blocks taps.
 */
#include "features/soundboard/blocs/combat/combat_bloc.h"

namespace sonorell {

bool isCombatPlayable(const CombatState& state)
{
    return std::holds_alternative<CombatPlayable>(state) || std::holds_alternative<CombatPlaying>(state)
        || std::holds_alternative<CombatStop>(state);
}

CombatBloc::CombatBloc(const SituationCubit& situationCubit, QObject* parent)
    : Bloc(kTypeName, CombatInitial(), parent)
    , _situationCubit(situationCubit)
{
    on<CombatButtonTapped>(&CombatBloc::onButtonTapped);
    on<CombatSituationChanged>(&CombatBloc::onSituationChanged);
    // Queues the situation already held, so the state need not wait for the next change.
    add(CombatSituationChanged(*_situationCubit.state()));
    _situationCubitSubscription = _situationCubit.listen([this](const SituationRef& situation) {
        if (situation) {
            add(CombatSituationChanged(*situation));
        }
    });
}

void CombatBloc::close()
{
    _situationCubitSubscription.cancel();
    Bloc::close();
}

QCoro::Task<void> CombatBloc::onButtonTapped(const CombatButtonTapped& event, Emit& emit)
{
    const CombatState& current = state();
    if (std::holds_alternative<CombatUnPlayable>(current)) {
        co_return;
    }
    // Tapping the code that plays stops it, another code replaces it directly: while A plays, A
    // gives CombatStop(A) and B gives CombatPlaying(B).
    const auto* playing = std::get_if<CombatPlaying>(&current);
    if (playing != nullptr && playing->musicAliasProductionCode == event.musicAliasProductionCode) {
        emit(CombatStop(event.musicAliasProductionCode));
    } else {
        emit(CombatPlaying(event.musicAliasProductionCode));
    }
}

// Also replaces a playing or stopped state, so a repeated combat situation drops its music code.
QCoro::Task<void> CombatBloc::onSituationChanged(const CombatSituationChanged& event, Emit& emit)
{
    if (event.situation.id() == situationIdName(SituationId::combat)) {
        emit(CombatPlayable());
    } else {
        emit(CombatUnPlayable());
    }
    co_return;
}

} // namespace sonorell
