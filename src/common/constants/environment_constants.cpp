/*
 * Keeps the key behind a mutex, so that reading and replacing it may happen on different threads.
 * Readers get their own value, which a later setDbKey leaves unchanged.
 */
#include "common/constants/environment_constants.h"

#include <mutex>

namespace sonorell {

namespace {

struct KeyHolder {
    std::mutex mutex;
    QByteArray key;
};

KeyHolder& holder()
{
    static KeyHolder instance;
    return instance;
}

} // namespace

QByteArray dbKey()
{
    std::lock_guard lock(holder().mutex);
    return holder().key;
}

void setDbKey(QByteArray key)
{
    std::lock_guard lock(holder().mutex);
    holder().key = std::move(key);
}

} // namespace sonorell
