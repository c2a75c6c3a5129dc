/*
 * Pins the text forms, type names and messages of the exception classes, together with the helpers
 * that throw them on a condition or turn them into text. Text forms are compared as whole strings,
 * so a changed blank or line feed shows up here. Errors of foreign types go through errorText and
 * errorTypeName, which take an exception_ptr. The throwing helpers are checked by catching the
 * exception and reading its message.
 */
#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exception_handling_util.h"
#include "common/exception_handling/exception_support.h"
#include "common/exception_handling/exceptions/content_exceptions.h"
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/exception_handling/exceptions/http_exceptions.h"
#include "common/exception_handling/exceptions/network_exceptions.h"
#include "common/exception_handling/exceptions/playback_exceptions.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

using namespace sonorell;

namespace {

// The inner error for the wrapping classes. Its text form, "FormatException: bad", reappears
// inside their expected strings.
std::exception_ptr formatError() { return std::make_exception_ptr(FormatException(QStringLiteral("bad"))); }

} // namespace

TEST(Exceptions, TextForms)
{
    // Each case holds a factory rather than an object, since the classes differ and toString is
    // called through the ExceptionBase pointer it returns.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<ExceptionBase>()> make;
        QString expected;
    };
    // Message and data are joined without a separator, so "abc" and 5 give "abcData: 5", and an
    // absent part leaves nothing behind. A wrapping class puts its message on a line before the
    // inner text, but only when there is one.
    const Case cases[] = {
        {"SRException message and data", [] { return std::make_unique<SRException>(QStringLiteral("abc"), QVariant(5)); },
         QStringLiteral("abcData: 5")},
        {"SRException empty", [] { return std::make_unique<SRException>(); }, QString()},
        {"SRException data only", [] { return std::make_unique<SRException>(QString(), QVariant(QStringLiteral("d"))); },
         QStringLiteral("Data: d")},
        {"wrapped bare", [] { return std::make_unique<SRWrappedException>(formatError(), QString()); },
         QStringLiteral("Wrapped exception: FormatException: bad")},
        {"wrapped with message",
         [] { return std::make_unique<SRWrappedException>(formatError(), QString(), QStringLiteral("M")); },
         QStringLiteral("M\nWrapped exception: FormatException: bad")},
        {"network", [] { return std::make_unique<SRNetworkException>(formatError(), QString()); },
         QStringLiteral("Wrapped exception: FormatException: bad")},
        {"no internet", [] { return std::make_unique<SRNoInternetException>(); }, QString()},
        {"http", [] { return std::make_unique<HttpException>(404, QStringLiteral("GET /x")); },
         QStringLiteral("HttpException\nResponseCode: 404\nRequest: GET /x\n    ")},
        {"api",
         [] {
             // Only the status INTERNAL and the message boom show in the text; the code 500, the
             // request, "t" and "dbg" do not. In the next case both are absent and the word null
             // stands in their place.
             return std::make_unique<ApiException>(500, QStringLiteral("GET /x"),
                                                   ApiError(QStringLiteral("INTERNAL"), QStringLiteral("t"),
                                                            QStringLiteral("boom"), QStringLiteral("dbg")));
         },
         QStringLiteral("ApiException\nstatus: INTERNAL\nmessage: boom\n    ")},
        {"api without status or message",
         [] { return std::make_unique<ApiException>(500, QStringLiteral("GET /x"), ApiError()); },
         QStringLiteral("ApiException\nstatus: null\nmessage: null\n    ")},
        {"credentials", [] { return std::make_unique<InvalidUserCredentialException>(); },
         QStringLiteral("    An error occurred: Invalid login credentials given\n"
                        "    Username/email or password is wrong.\n    ")},
        {"asset invalid",
         [] { return std::make_unique<AssetInvalidException>(QStringLiteral("L-1"), QStringLiteral("broken")); },
         QStringLiteral("AssetInvalidException: broken; Alias=[L-1]")},
        {"asset name empty", [] { return std::make_unique<AssetNameEmptyException>(); },
         QStringLiteral("AssetNameEmptyException")},
        {"content install",
         [] { return std::make_unique<ContentInstallException>(QStringLiteral("/p"), QStringLiteral("failed")); },
         QStringLiteral("ContentInstallException: failed; Path=[/p]")},
        {"container", [] { return std::make_unique<InvalidSRContainerException>(QStringLiteral("/p")); },
         QStringLiteral("ContentInstallException: Sub-folder is not a valid SRContainer.; Path=[/p]")},
        {"json format", [] { return std::make_unique<JsonFormatException>(QStringLiteral("m")); },
         QStringLiteral("JsonFormatException: m")},
        {"no variant by code",
         [] { return std::make_unique<NoAssetVariantByProductionCodeException>(QStringLiteral("A"), QStringLiteral("P")); },
         QStringLiteral("Alias #[A] find no AssetVariant by productionCode #[P]!")},
        {"local playback",
         [] { return std::make_unique<LocalPlaybackException>(formatError(), QStringLiteral("Loc")); },
         QStringLiteral("LocalPlaybackException:LocFormatException: bad")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.make()->toString(), c.expected) << c.name;
    }
}

TEST(Exceptions, TypeNamesAreExactAndSubtypesKnowTheirBases)
{
    // Type name and text prefix are separate things: this class names itself
    // InvalidSRContainerException, while its text form begins with ContentInstallException. That
    // base is known to isA, but SRException is not one of its bases.
    const InvalidSRContainerException container(QStringLiteral("/p"));
    EXPECT_EQ(container.typeName(), QStringLiteral("InvalidSRContainerException"));
    EXPECT_TRUE(container.isA(QStringLiteral("ContentInstallException")));
    EXPECT_FALSE(container.isA(QStringLiteral("SRException")));

    const SRNetworkException network(formatError(), QString());
    EXPECT_TRUE(network.isA(QStringLiteral("SRWrappedException")));
    EXPECT_TRUE(network.isA(QStringLiteral("SRException")));
    // The pointer is made from the object's full type, so the exact name comes back, not that of a
    // base it also answers to.
    EXPECT_EQ(errorTypeName(std::make_exception_ptr(network)), QStringLiteral("SRNetworkException"));

    const SRSevereErrorException severe(QStringLiteral("s"));
    EXPECT_TRUE(severe.isSevere());
}

TEST(Exceptions, NetworkTypeFromTheWrappedText)
{
    // The kind is worked out from the wrapped error's text: this one is recognised as a
    // certificate failure, while "FormatException: bad" below falls back to general.
    const SRNetworkException certificate(
        std::make_exception_ptr(PlainException(QStringLiteral("HandshakeException: CERTIFICATE_VERIFY_FAILED"))), {});
    EXPECT_EQ(certificate.type(), NetworkExceptionType::certificateVerificationFailed);
    EXPECT_EQ(certificate.exceptionTypeAsString(), QStringLiteral("Certificate verification failed"));
    const SRNetworkException general(formatError(), {});
    EXPECT_EQ(general.type(), NetworkExceptionType::general);
}

TEST(Exceptions, ErrorTextOfForeignErrors)
{
    // A standard exception gives its what() text, a thrown int has none and gets a fixed one, and
    // std::invalid_argument is reported under the name ArgumentError.
    EXPECT_EQ(errorText(std::make_exception_ptr(std::runtime_error("plain"))), QStringLiteral("plain"));
    EXPECT_EQ(errorText(std::make_exception_ptr(42)), QStringLiteral("Unknown exception"));
    EXPECT_EQ(errorTypeName(std::make_exception_ptr(std::invalid_argument("x"))), QStringLiteral("ArgumentError"));
}

TEST(ExceptionSupport, ThrowIfFamilies)
{
    try {
        // With no text given, the message is a fixed default. The call without a template argument
        // gives the same, as it throws SRException too.
        SRExceptionSupport::throwIfFalse<SRException>(false);
        // FAIL returns from the test, so a helper that does not throw also stops the checks after
        // it.
        FAIL() << "expected a throw";
    } catch (const SRException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("_SRExceptionSupportImpl.throwIf"));
    }
    try {
        SRExceptionSupport::throwIfFalse(false);
        FAIL() << "expected a throw";
    } catch (const SRException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("_SRExceptionSupportImpl.throwIf"));
    }
    try {
        // The text in the list becomes the message of the exception thrown.
        SRExceptionSupport::throwIfTrue(true, QStringList{QStringLiteral("Version parameter not given in URI string.")});
        FAIL() << "expected a throw";
    } catch (const SRException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Version parameter not given in URI string."));
    }
    try {
        SRExceptionSupport::throwIfTrue<ArgumentError>(true, QStringList{QStringLiteral("arg")});
        FAIL() << "expected a throw";
    } catch (const ArgumentError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("arg"));
    }
    try {
        SRExceptionSupport::throwIfTrue<FormatException>(true, QStringList{QStringLiteral("fmt")});
        FAIL() << "expected a throw";
    } catch (const FormatException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("fmt"));
    }
    try {
        // The generic form cannot build this type, so an exception caught as PlainException
        // arrives in its place and names the type. To throw such a type, pass a finished object to
        // the non-generic form tested below.
        SRExceptionSupport::throwIfFalse<AssetNameEmptyException>(false);
        FAIL() << "expected a throw";
    } catch (const PlainException& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot create exception of type AssetNameEmptyException")));
    }
    try {
        SRExceptionSupportImpl::createAndThrow<AssetNameEmptyException>({});
    } catch (const SRException& e) {
        EXPECT_TRUE(e.message().isEmpty());
    }
    // A condition that does not call for a throw makes both helpers return false.
    EXPECT_FALSE(SRExceptionSupport::throwIfFalse(true));
    EXPECT_FALSE(SRExceptionSupport::throwIfTrue(false));
}

TEST(ExceptionSupport, NonGenericThrowsTheGivenObject)
{
    // The third argument switches the throw off, and the result true then tells that the condition
    // was met. By default the object is thrown with its own type, so AssetNameEmptyException
    // arrives as itself.
    EXPECT_TRUE(SRExceptionSupport::throwIfFalseNonGeneric(false, SRException(QStringLiteral("x")), false));
    EXPECT_FALSE(SRExceptionSupport::throwIfFalseNonGeneric(true, SRException(QStringLiteral("x"))));
    EXPECT_THROW(SRExceptionSupport::throwIfFalseNonGeneric(false, AssetNameEmptyException()), AssetNameEmptyException);
}

TEST(ExceptionHandlingUtil, FormatMapAsTextStartsWithALineFeed)
{
    // Entries keep the order given here, each on its own line, and the number 1 is written as
    // plain text.
    const OrderedTextMap map{{QStringLiteral("x"), 1}, {QStringLiteral("y"), QStringLiteral("z")}};
    EXPECT_EQ(SRExceptionHandlingUtil::formatMapAsText(map), QStringLiteral("\n   * x : 1\n   * y : z\n"));
}
