/*
 * Creates native playback stacks and keeps them in a list under unique symbols. A stack stays
 * listed, and so alive, until it is destroyed here, which shuts down its program side before the
 * engine's.
 */
#include "engine_binding/kesa_playback_stack_factory.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "engine_binding/kesa_playback_stack.h"
#include "engine_binding/native/kesa_api_error_exception.h"
#include "engine_binding/playback/kesa_playback.h"

namespace sonorell {

KesaPlaybackStackFactory::KesaPlaybackStackFactory(KesaNativePlaybackStackFactory nativeFactory)
    : m_nativeFactory(std::move(nativeFactory))
{
}

QString KesaPlaybackStackFactory::symbolText(const QString& symbol)
{
    return QStringLiteral("Symbol(\"") + symbol + QStringLiteral("\")");
}

qsizetype KesaPlaybackStackFactory::indexOf(const QString& symbol) const
{
    for (qsizetype i = 0; i < m_stacks.size(); ++i) {
        if (m_stacks[i].symbol == symbol) {
            return i;
        }
    }
    return -1;
}

std::shared_ptr<KesaPlaybackStack> KesaPlaybackStackFactory::create(const QString& symbol, bool stackFlag)
{
    // Checked before the engine is asked, so a duplicate symbol leaves no native stack behind.
    if (indexOf(symbol) >= 0) {
        throw PlainException(QStringLiteral("Stack identified by symbol '") + symbolText(symbol) +
                             QStringLiteral("' already exists."));
    }
    const auto created = m_nativeFactory.create(stackFlag);
    KesaApiErrorException::throwIfFailed(KesaApiOperation::factoryCreate, created.result);
    auto stack = std::make_shared<KesaPlaybackStack>(symbol, KesaNativePlaybackStack(KesaNativeApiHandle::box(created.value)));
    // The raw handle is kept beside the stack because destroyInstance needs it for the native
    // call. The entry is added last, so a failed creation leaves the symbol free.
    m_stacks.append({symbol, stack, created.value});
    return stack;
}

std::shared_ptr<KesaPlaybackStack> KesaPlaybackStackFactory::get(const QString& symbol) const
{
    const qsizetype index = indexOf(symbol);
    return index < 0 ? nullptr : m_stacks[index].stack;
}

void KesaPlaybackStackFactory::destroy(const QString& symbol)
{
    if (const auto stack = get(symbol)) {
        destroyInstance(stack);
    }
    if (const qsizetype index = indexOf(symbol); index >= 0) {
        m_stacks.removeAt(index);
    }
}

void KesaPlaybackStackFactory::destroyInstance(const std::shared_ptr<KesaPlaybackStack>& stack)
{
    const qsizetype index = stack ? indexOf(stack->symbol()) : -1;
    // A stack destroyed earlier must not take down the one created since under its symbol.
    if (index < 0 || m_stacks[index].stack != stack) {
        return;
    }
    // Closing the streams first fails operations that still wait, and the playbacks become invalid
    // before the engine drops what their handles refer to. The entry goes only once the engine
    // agrees; a refusal raises and the symbol stays taken.
    stack->callbacks().dispose();
    KesaPlayback::invalidateAllForStack(stack.get());
    const KesaNativeApiCallResult result = m_nativeFactory.destroy(m_stacks[index].handle);
    KesaApiErrorException::throwIfFailed(KesaApiOperation::factoryDestroy, result);
    m_stacks.removeAt(index);
}

} // namespace sonorell
