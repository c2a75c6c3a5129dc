#pragma once

#include <memory>

namespace sonorell {

// Expires with its owner. A coroutine of the owner that waits on something that can outlive it (a
// back-end answer) takes a watch before the wait and, when the owner is gone after it, touches
// nothing of the owner: the coroutine's frame lives on, the object it belongs to does not.
class LifeToken {
public:
    class Watch {
    public:
        bool gone() const { return m_life.expired(); }

    private:
        friend class LifeToken;
        explicit Watch(std::weak_ptr<const bool> life)
            : m_life(std::move(life))
        {
        }
        std::weak_ptr<const bool> m_life;
    };

    LifeToken() = default;
    LifeToken(const LifeToken&) = delete;
    LifeToken& operator=(const LifeToken&) = delete;

    Watch watch() const { return Watch(m_life); }

private:
    std::shared_ptr<const bool> m_life = std::make_shared<const bool>(true);
};

} // namespace sonorell
