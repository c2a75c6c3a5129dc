#pragma once

#include "common/repositories/reactive.h"

#include <memory>
#include <vector>

namespace sonorell::tests {

// Everything a repository publishes from now on, in order, as the objects themselves.
template <typename T> class PublishedValues {
public:
    explicit PublishedValues(const Reactive<T>& reactive)
        : m_subscription(reactive.dataStream().listen(
            [this](const std::shared_ptr<const T>& value) { values.push_back(value); }))
    {
    }

    std::vector<std::shared_ptr<const T>> values;

private:
    BlocBase::Subscription m_subscription;
};

} // namespace sonorell::tests
