#pragma once

#include <QString>

#include <map>
#include <memory>
#include <typeindex>

namespace sonorell {

// The objects a screen can look up from where it sits in the UI tree. Each screen gets the
// scope it lives in; a child scope sees its parent's objects unless it holds its own.
class AppScope {
public:
    explicit AppScope(std::shared_ptr<const AppScope> parent = nullptr) : m_parent(std::move(parent)) {}

    template <typename T>
    void provide(std::shared_ptr<T> instance)
    {
        m_instances[std::type_index(typeid(T))] = std::move(instance);
    }

    // The nearest instance of T, or null.
    template <typename T>
    std::shared_ptr<T> find() const
    {
        return std::static_pointer_cast<T>(findErased(std::type_index(typeid(T))));
    }

    std::shared_ptr<void> findErased(std::type_index type) const
    {
        const auto it = m_instances.find(type);
        if (it != m_instances.end()) {
            return it->second;
        }
        return m_parent ? m_parent->findErased(type) : nullptr;
    }

private:
    std::shared_ptr<const AppScope> m_parent;
    std::map<std::type_index, std::shared_ptr<void>> m_instances;
};

} // namespace sonorell
