#pragma once

#include "core/global_data/global_data.h"

namespace sonorell::tests {

// Developer mode for one test, as the program keeps it: the developer-menu flag of the global
// data, which Util::isDeveloper reads. Assigning switches it; the flag it found comes back at the
// end.
class DeveloperMode {
public:
    explicit DeveloperMode(bool on = false)
        : m_previous(flag().devMenuEnabled())
    {
        *this = on;
    }
    ~DeveloperMode() { flag().setDevMenuEnabled(m_previous); }
    DeveloperMode(const DeveloperMode&) = delete;
    DeveloperMode& operator=(const DeveloperMode&) = delete;

    DeveloperMode& operator=(bool on)
    {
        flag().setDevMenuEnabled(on);
        return *this;
    }
    operator bool() const { return flag().devMenuEnabled(); }

private:
    static GlobalDataGeneral& flag() { return GlobalData::instance().general; }

    bool m_previous;
};

} // namespace sonorell::tests
