#pragma once

// File permissions as an ordinary user meets them, on the calling thread, for tests of files and
// folders that cannot be written: an administrator's process writes a file of mode 0444 and into
// a folder of mode 0555 all the same. While an OrdinaryFileRights lives, the thread does without
// the capabilities that override file permissions; they come back when it goes. Does nothing for
// a process that has none of them.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace sonorell::tests {

class OrdinaryFileRights {
public:
    OrdinaryFileRights()
    {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        m_held = syscall(SYS_capget, &m_header, m_saved) == 0;
        if (!m_held) {
            return;
        }
        __user_cap_data_struct reduced[2] = { m_saved[0], m_saved[1] };
        for (const int capability : { CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER }) {
            reduced[capability / 32].effective &= ~(1u << (capability % 32));
        }
        m_held = syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~OrdinaryFileRights()
    {
        if (m_held) {
            syscall(SYS_capset, &m_header, m_saved);
        }
    }
    OrdinaryFileRights(const OrdinaryFileRights&) = delete;
    OrdinaryFileRights& operator=(const OrdinaryFileRights&) = delete;

private:
    __user_cap_header_struct m_header {};
    __user_cap_data_struct m_saved[2] {};
    bool m_held = false;
};

} // namespace sonorell::tests
