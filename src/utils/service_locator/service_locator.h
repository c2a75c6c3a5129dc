#pragma once

#include "common/exception_handling/base_exception.h"

#include <functional>
#include <map>
#include <memory>
#include <typeindex>

namespace sonorell {

// A lookup of a type nobody registered, a second registration of one, or a lazy entry whose
// factory asks for itself.
class ServiceLocatorException : public SRException {
    SR_EXCEPTION_TYPE(ServiceLocatorException, SRException)
public:
    explicit ServiceLocatorException(QString message)
        : SRException(std::move(message))
    {
    }
};

// Types are registered under their own kTypeName, so that errors name them.
template <typename T>
concept ServiceType = requires
{
    {
        T::kTypeName
        } -> std::convertible_to<const char*>;
};

// The process-wide registry of the singletons made at start-up, keyed by the type they are
// registered under (an interface or the class itself). An entry is a ready object or a factory
// that runs once, at the first lookup; entries are never replaced or removed. Used from the UI
// thread only.
class ServiceLocator {
public:
    static ServiceLocator& instance();

    template <ServiceType T> void registerSingleton(std::shared_ptr<T> object)
    {
        add(typeid(T), T::kTypeName, std::static_pointer_cast<void>(std::move(object)), {});
    }

    template <ServiceType T> void registerLazySingleton(std::function<std::shared_ptr<T>()> factory)
    {
        add(typeid(T), T::kTypeName, nullptr,
            [factory = std::move(factory)]() -> std::shared_ptr<void> { return factory(); });
    }

    // Throws ServiceLocatorException naming the type when it is not registered.
    template <ServiceType T> std::shared_ptr<T> get()
    {
        return std::static_pointer_cast<T>(lookup(typeid(T), T::kTypeName));
    }

    template <ServiceType T> bool isRegistered() const
    {
        return m_entries.count(std::type_index(typeid(T))) != 0;
    }

    // Forgets every entry; tests only.
    static void resetForTesting();

private:
    using Factory = std::function<std::shared_ptr<void>()>;
    struct Entry {
        const char* typeName;
        std::shared_ptr<void> object;
        // Set until the lazy entry has made its object.
        Factory factory;
        bool creating = false;
    };

    ServiceLocator() = default;
    void add(std::type_index type, const char* typeName, std::shared_ptr<void> object, Factory factory);
    std::shared_ptr<void> lookup(std::type_index type, const char* typeName);
    static void requireUiThread(const char* typeName);

    // A node-based map: a factory may register further types while its own entry is in use.
    std::map<std::type_index, Entry> m_entries;
};

} // namespace sonorell
