#pragma once

#include <QString>

#include <functional>

namespace sonorell {

// Design-by-contract checks that never stop the program: a failed check is logged and handed
// to the failure callback, and the caller goes on.
class Contracts {
public:
    using FailureCallback = std::function<void(const QString& message)>;

    // `assert` is a macro of the C library, hence assertThat.
    static void assertThat(bool condition, const QString& message = {}, bool force = false);
    static void require(bool condition, const QString& message = {});

    static void setThrowEnabled(bool enabled);
    static bool throwEnabled();
    static void setFailureCallback(FailureCallback callback);
};

} // namespace sonorell
