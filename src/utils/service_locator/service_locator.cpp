/*
 * Keeps one shared object per registered type and hands it out on request. add stores a finished
 * object or a factory; lookup runs the factory on the first request and keeps its result. Both
 * check the thread first, and refusals are thrown as exceptions naming the type.
 */
#include "utils/service_locator/service_locator.h"

#include <QCoreApplication>
#include <QThread>

namespace sonorell {

namespace {

ServiceLocatorException failure(const char* typeName, const char* what)
{
    return ServiceLocatorException(
        QStringLiteral("ServiceLocator: ") + QString::fromUtf8(typeName) + QString::fromLatin1(what));
}

} // namespace

ServiceLocator& ServiceLocator::instance()
{
    static ServiceLocator locator;
    return locator;
}

void ServiceLocator::resetForTesting()
{
    instance().m_entries.clear();
}

void ServiceLocator::requireUiThread(const char* typeName)
{
    const QCoreApplication* application = QCoreApplication::instance();
    // Without an application object there is no UI thread to compare with, so the check passes.
    if (application != nullptr && QThread::currentThread() != application->thread()) {
        throw failure(typeName, " used outside the UI thread");
    }
}

void ServiceLocator::add(
    std::type_index type, const char* typeName, std::shared_ptr<void> object, Factory factory)
{
    requireUiThread(typeName);
    if (!object && !factory) {
        throw failure(typeName, " registered without an object");
    }
    if (m_entries.count(type) != 0) {
        throw failure(typeName, " is already registered");
    }
    m_entries.emplace(type, Entry { typeName, std::move(object), std::move(factory) });
}

std::shared_ptr<void> ServiceLocator::lookup(std::type_index type, const char* typeName)
{
    requireUiThread(typeName);
    const auto found = m_entries.find(type);
    if (found == m_entries.end()) {
        throw failure(typeName, " is not registered");
    }
    Entry& entry = found->second;
    if (entry.object) {
        return entry.object;
    }
    // Catches a factory that asks for its own type, directly or through other factories, which
    // would otherwise recurse without end.
    if (entry.creating) {
        throw failure(typeName, " is needed by its own factory");
    }
    // A failing factory leaves the entry lazy, so a later lookup tries again.
    entry.creating = true;
    std::shared_ptr<void> made;
    try {
        made = entry.factory();
    } catch (...) {
        entry.creating = false;
        throw;
    }
    entry.creating = false;
    // The factory is still stored here, so a null result can also be retried.
    if (!made) {
        throw failure(typeName, "'s factory made no object");
    }
    entry.object = std::move(made);
    // Dropping the factory releases whatever it captured; later lookups return the stored object.
    entry.factory = nullptr;
    return entry.object;
}

} // namespace sonorell
