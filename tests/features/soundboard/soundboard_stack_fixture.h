#pragma once

#include "support/stack_fixture.h"

namespace sonorell::testing {

// A page of the test content with eight layers whose "ga_intensity" is defined twice.
inline const QUuid kRain { QStringLiteral("11111111-2222-4333-8444-555555555801") };

// A "locals" stack with the forest's relaxed page (three layers, the soundboard's parameters but
// "ga_intensity") and the rain page loaded.
class SoundboardStackFixture : public StackFixture {
protected:
    void SetUp() override
    {
        StackFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        m_stack = createStack(QStringLiteral("locals"));
        loadPages(*m_stack, QStringLiteral("forest.kesamodel"), { kRelaxed });
        loadPages(*m_stack, QStringLiteral("ambience.kesamodel"), { kRain });
    }

    std::shared_ptr<KesaPlaybackStack> m_stack;
};

} // namespace sonorell::testing
