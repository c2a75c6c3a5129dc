#include "common/blocs/user/user_bloc.h"

#include "common/exception_handling/exception_handler.h"
#include "common/exception_handling/exceptions/http_exceptions.h"
#include "common/exception_handling/exceptions/network_exceptions.h"
#include "common/models/customer_detail_dto/customer_detail_dto.h"
#include "common/models/user/user_factory.h"
#include "common/repositories/user/i_user_repository.h"
#include "common/services/alias/i_alias_service.h"
#include "common/services/backend_client/keycloak_authenticator.h"
#include "common/services/backend_client/orrin_api.h"
#include "common/utils/util.h"

#include <exception>

namespace sonorell {

namespace {

void logInfo(const QString& text)
{
    Logger().info(LogModule::user, text);
}

QString orNull(const std::optional<QString>& value)
{
    return value ? *value : QStringLiteral("null");
}

void report(const std::exception_ptr& error)
{
    SRExceptionHandler::instance().reportError(error);
}

// A back end that answers the check of the stored account with a server error or a time-out
// cannot serve this start any more than one that does not answer: the start goes on as offline,
// with the installed content and the stored account, instead of waiting for an answer that
// never comes.
std::exception_ptr asUnreachableWhenUnavailable(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const HttpException& answer) {
        const int status = answer.responseCode();
        const bool unavailable = (status >= 500 && status <= 599) || status == 408;
        if (unavailable) {
            return std::make_exception_ptr(SRNetworkException(failure, Util::currentStackText()));
        }
    } catch (...) {
    }
    return failure;
}

} // namespace

UserBloc::UserBloc(std::shared_ptr<OrrinApi> api, std::shared_ptr<KeycloakAuthenticator> authenticator,
    std::shared_ptr<UserFactory> factory, std::shared_ptr<IUserRepository> users,
    std::shared_ptr<IAliasService> aliases, QObject* parent)
    : Bloc(kTypeName, UserInitial(), parent)
    , m_api(std::move(api))
    , m_authenticator(std::move(authenticator))
    , m_factory(std::move(factory))
    , m_users(std::move(users))
    , m_aliases(std::move(aliases))
{
    on<UserInitiated>(&UserBloc::onInitiated);
    on<UserIndividualLoggedIn>(&UserBloc::onIndividualLogin);
    on<UserAnonymousLoggedIn>(&UserBloc::onAnonymousLogin);
}

QCoro::Task<void> UserBloc::onInitiated(const UserInitiated& /*event*/, Emit& emit)
{
    emit(UserInitializing());
    std::exception_ptr failure;
    bool rejected = false;
    std::optional<User> last;
    try {
        last = co_await emit.guard(m_users->getLastUser());
        if (last && !last->isAnonymousUser()) {
            logInfo(QStringLiteral("Verifying stored credentials"));
            // Only proves that the stored token (or, through renewal, the stored password) works.
            co_await emit.guard(m_api->getCustomerDetail());
        }
        logInfo(QStringLiteral("Last user name  : ") + orNull(last ? last->userName() : std::nullopt));
        logInfo(QStringLiteral("Last user email : ")
            + orNull(last ? std::optional(last->email()) : std::nullopt));

        std::optional<User> stored;
        if (!last) {
            stored = co_await emit.guard(m_users->addUser(m_factory->createAnonymousUser()));
        } else if (last->isTemp()) {
            stored = co_await completeInterruptedLogin(*last, emit);
        } else {
            // Renews its time stamp.
            stored = co_await emit.guard(m_users->updateUser(*last));
        }
        emitSignedIn(emit, *stored);
        co_return;
    } catch (const BlocClosedException&) {
        throw;
    } catch (const InvalidUserCredentialException&) {
        rejected = true;
    } catch (...) {
        failure = asUnreachableWhenUnavailable(std::current_exception());
    }

    if (rejected) {
        Logger().warning(LogModule::user, QStringLiteral("Invalid credentials - re-login required"));
        const std::optional<User> stored = co_await emit.guard(m_users->getLastUser());
        if (stored) {
            emit(UserReLoginState(*stored));
        } else {
            emit(UserInitial());
        }
        co_return;
    }
    Logger().error(LogModule::user, errorText(failure));
    // Any other answer of the back end refuses the stored account (403, a 401 after a renewal,
    // 404): the user must sign in again, and only a state that holds the account lets them.
    if (last && isErrorAnswer(failure)) {
        emit(UserReLoginState(*last, failure));
    } else {
        emit(UserInitialError(failure));
    }
    report(failure);
}

QCoro::Task<User> UserBloc::completeInterruptedLogin(const User& temp, Emit& emit)
{
    const CustomerDetailDto customer = co_await emit.guard(m_api->getCustomerDetail());
    // The tokens the verification has just stored on the record, else those it had.
    const std::optional<User> reread = co_await emit.guard(m_users->getUser(temp.id()));
    const User user = signedIn(customer, temp.password(), reread ? *reread : temp);
    co_return co_await emit.guard(m_users->addUser(user));
}

User UserBloc::signedIn(const CustomerDetailDto& customer, const QString& password, const User& logging) const
{
    const User made = m_factory->createUserfromCustomerDetail(customer, password);
    // Newer than the logging record even on a coarse clock: that record may stay behind, and the
    // newest user is the current one.
    QDateTime stamp = made.timestamp().value_or(m_factory->now());
    if (logging.timestamp() && stamp <= *logging.timestamp()) {
        stamp = logging.timestamp()->addMSecs(1);
    }
    return made.copyWith(logging.accessToken(), logging.refreshToken(), stamp);
}

QCoro::Task<void> UserBloc::onIndividualLogin(const UserIndividualLoggedIn& event, Emit& emit)
{
    m_lastLoginName = event.name;
    m_lastLoginPassword = event.password;

    const UserAuthorized* authorized = authorizedState(state());
    if (authorized == nullptr) {
        co_return;
    }
    const User current = authorized->user;
    // A user asked to sign in again, or whose renewal was refused, must be able to do so under
    // the same name.
    if (signedInWithWorkingCredentials(event.name)) {
        logInfo(QStringLiteral("Login skipped: currentUser matches loggingUser"));
        co_return;
    }

    const User logging = m_factory->createLoggingUser(event.name, event.password);
    std::optional<User> stored;
    std::exception_ptr failure;
    try {
        emit(UserIndividualLogging(current, logging));
        const User temp = co_await emit.guard(m_users->addUser(logging));
        // Leaves without a token: the back end's refusal starts the password grant for the
        // logging user, which is the newest user now.
        const CustomerDetailDto customer = co_await emit.guard(m_api->getCustomerDetail());
        const std::optional<User> reread = co_await emit.guard(m_users->getUser(temp.id()));
        if (!reread) {
            const QString text = QStringLiteral("Login skipped: tempUser == null");
            Logger().error(LogModule::user, text);
            throw SRException(text);
        }
        if (!reread->accessToken().has_value()) {
            // The answer came for a token other than the one the typed password earned (another
            // account became current meanwhile): taking it would sign in without a checked password.
            throw SRException(QStringLiteral("Login: the typed credentials were not verified"));
        }
        const User user = signedIn(customer, event.password, *reread);
        // Stored before anything of the former accounts goes, so that a failure never leaves
        // the program without an account.
        stored = co_await emit.guard(m_users->addUser(user));
    } catch (const BlocClosedException&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }

    if (failure) {
        std::exception_ptr cleanup;
        try {
            co_await emit.guard(m_users->deleteUser(logging.id()));
        } catch (const BlocClosedException&) {
            throw;
        } catch (...) {
            cleanup = std::current_exception();
        }
        emit(UserAuthorizedError(logging, failure));
        report(failure);
        if (cleanup) {
            report(cleanup);
        }
        co_return;
    }

    co_await removeFormerAccounts(stored->id(), emit);
    logInfo(QStringLiteral("Login: Dedicated user logged-in:"));
    emitSignedIn(emit, *stored);
}

void UserBloc::emitSignedIn(Emit& emit, User stored)
{
    m_refusalsAtSignIn = m_authenticator->refusedRenewals(stored.id());
    emit(UserLoggedInState(std::move(stored)));
}

bool UserBloc::signedInWithWorkingCredentials(const QString& userName) const
{
    const auto* signedIn = std::get_if<UserLoggedInState>(&state());
    return signedIn != nullptr && signedIn->user.userName() == userName
        && m_authenticator->refusedRenewals(signedIn->user.id()) == m_refusalsAtSignIn;
}

QCoro::Task<void> UserBloc::removeFormerAccounts(const QString& keptId, Emit& emit)
{
    try {
        co_await emit.guard(m_users->deleteOtherUsers(keptId));
    } catch (const BlocClosedException&) {
        throw;
    } catch (...) {
        report(std::current_exception());
    }
    try {
        co_await emit.guard(m_aliases->deleteAllPrivateAliases());
    } catch (const BlocClosedException&) {
        throw;
    } catch (...) {
        report(std::current_exception());
    }
}

QCoro::Task<void> UserBloc::onAnonymousLogin(const UserAnonymousLoggedIn& /*event*/, Emit& emit)
{
    const UserAuthorized* authorized = authorizedState(state());
    if (authorized == nullptr) {
        co_return;
    }
    const User before = authorized->user;
    std::exception_ptr failure;
    try {
        const User anonymous = m_factory->createAnonymousUser();
        emit(UserAnonymousLogging(before));
        co_await emit.guard(m_users->deleteAllUsers());
        co_await emit.guard(m_aliases->deleteAllPrivateAliases());
        User stored = co_await emit.guard(m_users->addUser(anonymous));
        logInfo(QStringLiteral("Login: Anonymous user logged-in."));
        emitSignedIn(emit, std::move(stored));
        co_return;
    } catch (const BlocClosedException&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    Logger().error(LogModule::user, errorText(failure));
    emit(UserAuthorizedError(before, failure));
    report(failure);
}

} // namespace sonorell
