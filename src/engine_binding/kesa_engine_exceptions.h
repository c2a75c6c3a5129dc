#pragma once

#include "engine_binding/native/kesa_exception.h"

namespace sonorell {

// The engine singleton was read before it was created or after it was cleared.
class KesaEngineNotCreatedException : public KesaException {
    SR_EXCEPTION_TYPE(KesaEngineNotCreatedException, KesaException)
};

// A second engine was created while one exists.
class KesaEngineAlreadyInstantiated : public KesaException {
    SR_EXCEPTION_TYPE(KesaEngineAlreadyInstantiated, KesaException)
};

// A failure the engine reported for an asynchronous stack operation. Its text form is the text
// alone ("Engine error (loadPages): ..."), as callers show and compare it.
class KesaEngineReportedError : public ExceptionBase {
    SR_EXCEPTION_ROOT(KesaEngineReportedError)

public:
    explicit KesaEngineReportedError(QString text) : m_text(std::move(text)) {}
    QString toString() const override { return m_text; }

private:
    QString m_text;
};

} // namespace sonorell
