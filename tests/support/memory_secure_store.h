#pragma once

#include "platform/secure_store/i_secure_key_value_store.h"

#include <QHash>

namespace sonorell::tests {

// The secure store in memory, for tests that do not exercise the OS store itself.
class MemorySecureStore : public ISecureKeyValueStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        std::optional<QString> value;
        if (values.contains(key)) {
            value = values.value(key);
        }
        co_return value;
    }
    QCoro::Task<void> write(QString key, QString value) override
    {
        values.insert(key, value);
        co_return;
    }
    QCoro::Task<void> remove(QString key) override
    {
        values.remove(key);
        co_return;
    }

    QHash<QString, QString> values;
};

} // namespace sonorell::tests
