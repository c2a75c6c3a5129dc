/*
 * Keeps shared references to objects found in an AppScope, keyed by type, so that later code can
 * fetch them again without the screen. fromContext fills the map through the registered built-in
 * lookups, fetchFromContext through the scope itself, and add takes an object directly. get reads
 * the map first and turns to the registry or the scope only on a miss. Failed checks are logged
 * and not thrown, so a caller of get must be ready for null.
 */
#pragma once

#include "common/exception_handling/exception_handler.h"
#include "utils/contracts.h"
#include "utils/instance_cache/app_scope.h"

#include <functional>
#include <map>
#include <memory>
#include <typeindex>

namespace sonorell {

// The objects a screen looked up when an asynchronous action started, so that the action can go
// on using them after its screen may be gone.
class SRInstanceCache {
public:
    using Lookup = std::function<std::shared_ptr<void>(const AppScope&)>;

    // Built-in lookups (messenger, navigator, router), registered once by the application shell.
    template <typename T>
    static void registerBuiltIn(std::function<std::shared_ptr<T>(const AppScope&)> lookup)
    {
        // Registering the same type again replaces its earlier lookup.
        registry()[std::type_index(typeid(T))] = [lookup](const AppScope& scope) -> std::shared_ptr<void> {
            return lookup(scope);
        };
    }

    template <typename... Types>
    static SRInstanceCache fromContext(std::shared_ptr<const AppScope> scope)
    {
        SRInstanceCache cache(std::move(scope));
        (cache.fillFromRegistry<Types>(), ...);
        return cache;
    }

    explicit SRInstanceCache(std::shared_ptr<const AppScope> scope) : m_scope(std::move(scope)) {}

    template <typename T>
    void fetchFromContext()
    {
        std::shared_ptr<T> found = m_scope ? m_scope->find<T>() : nullptr;
        Contracts::assertThat(found != nullptr, unregistered<T>());
        // A type that was not found gets no entry, so a later get still tries the lookups.
        if (found) {
            m_instances[std::type_index(typeid(T))] = found;
        }
    }

    template <typename T>
    void add(std::shared_ptr<T> instance)
    {
        // The key is the static type T: an object added as a derived class is not found under its
        // base.
        m_instances[std::type_index(typeid(T))] = std::move(instance);
    }

    template <typename T>
    std::shared_ptr<T> get() const
    {
        const auto stored = m_instances.find(std::type_index(typeid(T)));
        std::shared_ptr<T> result;
        // A stored null counts as a hit: for a type unknown to fromContext, get returns null and
        // does not try the scope.
        if (stored != m_instances.end()) {
            result = std::static_pointer_cast<T>(stored->second);
        } else {
            SRExceptionHandler::instance().reportError(std::make_exception_ptr(SRException(unregistered<T>())));
            const auto builtIn = registry().find(std::type_index(typeid(T)));
            // A registered lookup takes precedence over the scope's own entry; without a scope
            // neither runs and the result stays null.
            if (builtIn != registry().end() && m_scope) {
                result = std::static_pointer_cast<T>(builtIn->second(*m_scope));
            } else if (m_scope) {
                result = m_scope->find<T>();
            }
            Contracts::require(result != nullptr, unregistered<T>());
        }
        Contracts::require(result != nullptr, unregistered<T>());
        return result;
    }

private:
    template <typename T>
    static QString unregistered()
    {
        return QStringLiteral("Unregistered type : ") + QString::fromUtf8(T::kTypeName);
    }

    template <typename T>
    void fillFromRegistry()
    {
        const auto builtIn = registry().find(std::type_index(typeid(T)));
        const bool known = builtIn != registry().end();
        Contracts::require(known, unregistered<T>());
        // An unknown type is still stored, without an instance.
        m_instances[std::type_index(typeid(T))] = known && m_scope ? builtIn->second(*m_scope) : nullptr;
    }

    static std::map<std::type_index, Lookup>& registry();

    // Shared ownership keeps the scope alive for the lookups that get may still make.
    std::shared_ptr<const AppScope> m_scope;
    std::map<std::type_index, std::shared_ptr<void>> m_instances;
};

} // namespace sonorell
