#pragma once

#include "common/services/backend_client/i_request_interceptor.h"

#include <memory>

namespace sonorell {

class IEnvironmentReadService;
class IUserRepository;

// Puts the current user's access token on requests to the selected back end's REST service.
// A request to any other origin never carries it.
class TokenInterceptor final : public IRequestInterceptor {
public:
    TokenInterceptor(
        std::shared_ptr<IUserRepository> users, std::shared_ptr<IEnvironmentReadService> environments);

    QCoro::Task<std::unique_ptr<HttpRequest>> onRequest(std::unique_ptr<HttpRequest> request) override;

private:
    std::shared_ptr<IUserRepository> m_users;
    std::shared_ptr<IEnvironmentReadService> m_environments;
};

} // namespace sonorell
