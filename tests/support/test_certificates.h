#pragma once

#include <QSslCertificate>
#include <QSslKey>

namespace sonorell::tests {

// A certificate authority and a server certificate for 127.0.0.1 and localhost, made once per
// test process, so that tests speak real TLS with verification switched on.
struct TestCertificates {
    QSslCertificate caCertificate;
    QSslCertificate serverCertificate;
    QSslKey serverKey;

    static const TestCertificates& instance();
    // A second authority and server certificate that no test process ever trusts.
    static const TestCertificates& untrusted();
    // Adds the test authority to the process's default TLS configuration.
    static void trustInThisProcess();
};

} // namespace sonorell::tests
