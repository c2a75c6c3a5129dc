#pragma once

#include <memory>

namespace sonorell {

class SRDoctor;
class SRIHealthCheckDataProvider;

// Makes the doctor at start: registers it in the service locator as SRIDoctor, then its three
// remedies. Runs before the asset integrity service is made.
class SRDoctorFactory {
public:
    explicit SRDoctorFactory(std::shared_ptr<SRIHealthCheckDataProvider> dataProvider);

    const std::shared_ptr<SRDoctor>& doctor() const { return m_doctor; }

private:
    std::shared_ptr<SRDoctor> m_doctor;
};

} // namespace sonorell
