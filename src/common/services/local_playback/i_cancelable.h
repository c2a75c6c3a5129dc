#pragma once

namespace sonorell {

// A command whose wait can be cut short.
class ICancelable {
public:
    virtual ~ICancelable() = default;
    virtual void cancel() = 0;
};

} // namespace sonorell
