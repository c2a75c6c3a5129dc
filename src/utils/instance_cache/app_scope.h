#pragma once

#include "common/exception_handling/base_exception.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>

namespace sonorell {

// A lookup that no scope above the asker can answer, or a lazy entry that asks for itself.
class AppScopeException : public SRException {
    SR_EXCEPTION_TYPE(AppScopeException, SRException)
public:
    explicit AppScopeException(QString message)
        : SRException(std::move(message))
    {
    }
};

// "IHttpClient" for sonorell::IHttpClient.
std::string readableTypeName(const std::type_info& type);

// The name a scope reports for a type: its kTypeName where it has one, else its C++ name without
// the namespace.
template <typename T> const char* scopeTypeName()
{
    if constexpr (requires { T::kTypeName; }) {
        return T::kTypeName;
    } else {
        static const std::string name = readableTypeName(typeid(T));
        return name.c_str();
    }
}

// The objects a screen can look up from where it sits in the UI tree. Each screen gets the
// scope it lives in; a child scope sees its parent's objects unless it holds its own.
//
// An entry is ready or lazy: a lazy entry runs its factory once, at the first lookup of its type,
// and the factory sees the parent scope only, so it can look up what lies above it and never
// itself or anything below. A factory that fails raises to the lookup and the entry stays lazy.
// An entry may be offered under further types (an interface it implements); they share the one
// object.
class AppScope {
public:
    // Called with the type name of each lazy object made in this scope or below it.
    using CreationListener = std::function<void(const char* typeName)>;

    explicit AppScope(std::shared_ptr<const AppScope> parent = nullptr)
        : m_parent(std::move(parent))
    {
    }
    AppScope(const AppScope&) = delete;
    AppScope& operator=(const AppScope&) = delete;

    template <typename T> void provide(std::shared_ptr<T> instance)
    {
        Entry& entry = m_entries[std::type_index(typeid(T))];
        entry = Entry();
        entry.typeName = scopeTypeName<T>();
        entry.instance = std::move(instance);
    }

    template <typename T> void provideLazy(std::function<std::shared_ptr<T>(const AppScope& above)> factory)
    {
        const std::type_index type(typeid(T));
        if (m_entries.count(type) != 0) {
            throw AppScopeException(QStringLiteral("A provider of ") + QString::fromLatin1(scopeTypeName<T>())
                + " is never replaced");
        }
        Entry& entry = m_entries[type];
        entry.typeName = scopeTypeName<T>();
        entry.factory = [factory = std::move(factory)](
                            const AppScope& above) -> std::shared_ptr<void> { return factory(above); };
    }

    // Offers the object of `Offered` in this scope under `Also` as well.
    template <typename Also, typename Offered> void alsoAs()
    {
        static_assert(std::is_convertible_v<Offered*, Also*>);
        Entry& entry = m_entries[std::type_index(typeid(Also))];
        entry = Entry();
        entry.typeName = scopeTypeName<Also>();
        entry.aliasOf = std::type_index(typeid(Offered));
        entry.cast = [](const std::shared_ptr<void>& object) -> std::shared_ptr<void> {
            return std::static_pointer_cast<Also>(std::static_pointer_cast<Offered>(object));
        };
    }

    // The nearest instance of T, or null; a lazy entry is made here. A failing factory raises.
    template <typename T> std::shared_ptr<T> find() const
    {
        return std::static_pointer_cast<T>(findErased(std::type_index(typeid(T))));
    }

    // As find(), raising AppScopeException naming the type when no scope above offers it.
    template <typename T> std::shared_ptr<T> get() const
    {
        std::shared_ptr<T> found = find<T>();
        if (!found) {
            throw AppScopeException(QStringLiteral("No provider of ")
                + QString::fromLatin1(scopeTypeName<T>()) + QStringLiteral(" above this scope"));
        }
        return found;
    }

    // Whether the nearest entry of T holds its object already; looking does not make it.
    template <typename T> bool isMade() const
    {
        const Entry* entry = nearest(std::type_index(typeid(T)));
        return entry != nullptr && entry->instance != nullptr;
    }

    std::shared_ptr<void> findErased(std::type_index type) const
    {
        const auto it = m_entries.find(type);
        if (it == m_entries.end()) {
            return m_parent ? m_parent->findErased(type) : nullptr;
        }
        Entry& entry = it->second;
        if (entry.aliasOf) {
            const std::shared_ptr<void> offered = findErased(*entry.aliasOf);
            return offered ? entry.cast(offered) : nullptr;
        }
        if (!entry.instance && entry.factory) {
            make(entry);
        }
        return entry.instance;
    }

    void setCreationListener(CreationListener listener) { m_listener = std::move(listener); }

    const std::shared_ptr<const AppScope>& parent() const { return m_parent; }

private:
    struct Entry {
        const char* typeName = "";
        std::shared_ptr<void> instance;
        std::function<std::shared_ptr<void>(const AppScope&)> factory;
        // Set for a type offered as another type's object.
        std::optional<std::type_index> aliasOf;
        std::function<std::shared_ptr<void>(const std::shared_ptr<void>&)> cast;
        bool creating = false;
    };

    const Entry* nearest(std::type_index type) const
    {
        for (const AppScope* scope = this; scope != nullptr; scope = scope->m_parent.get()) {
            const auto it = scope->m_entries.find(type);
            if (it != scope->m_entries.end()) {
                return it->second.aliasOf ? scope->nearest(*it->second.aliasOf) : &it->second;
            }
        }
        return nullptr;
    }

    void make(Entry& entry) const
    {
        if (entry.creating) {
            throw AppScopeException(
                QStringLiteral("The factory of ") + QString::fromLatin1(entry.typeName) + " asks for itself");
        }
        // The factory sees what lies above this scope only.
        static const AppScope kNothingAbove;
        entry.creating = true;
        try {
            std::shared_ptr<void> made = entry.factory(m_parent ? *m_parent : kNothingAbove);
            entry.creating = false;
            if (!made) {
                throw AppScopeException(QStringLiteral("The factory of ")
                    + QString::fromLatin1(entry.typeName) + " made nothing");
            }
            entry.instance = std::move(made);
        } catch (...) {
            entry.creating = false;
            throw;
        }
        entry.factory = nullptr;
        notifyCreated(entry.typeName);
    }

    void notifyCreated(const char* typeName) const
    {
        for (const AppScope* scope = this; scope != nullptr; scope = scope->m_parent.get()) {
            if (scope->m_listener) {
                scope->m_listener(typeName);
                return;
            }
        }
    }

    std::shared_ptr<const AppScope> m_parent;
    mutable std::map<std::type_index, Entry> m_entries;
    CreationListener m_listener;
};

} // namespace sonorell
