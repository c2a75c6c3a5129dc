#pragma once

#include "common/models/disk_space_info.h"

#include <QString>

namespace sonorell {

class SRNetworkException;

// The fixed texts of the shared dialogs.
namespace DialogTexts {

inline constexpr const char* kAttentionTitle = "ATTENTION!";
inline constexpr const char* kSaveOptionsTitle = "Save changes";
// The trailing space is part of the text.
inline constexpr const char* kQuitWithoutSaving
    = "If you cancel without saving, your changes will be lost. Are you sure? ";
inline constexpr const char* kNetworkErrorTitle = "Network Error";
inline constexpr const char* kInternetErrorTitle = "Internet Not Available";
inline constexpr const char* kInternetErrorBody
    = "Could not establish an online connection. Please check your device's Internet connection and "
      "tap Retry to try again.";
inline constexpr const char* kInsufficientStorageTitle = "Not Enough Storage";
inline constexpr const char* kRedirectMessage
    = "You are about to be taken to an external website. \n Do you want to continue to the Sonorell page?";
inline constexpr const char* kTermsTitle = "Terms and Privacy Policy";
inline constexpr const char* kAcceptAndContinue = "ACCEPT & CONTINUE";

QString networkErrorBody(const QString& exceptionType);
QString networkErrorBody(const SRNetworkException& exception);
QString insufficientStorageBody(const DiskSpaceInfo& diskSpace);
// "Changes were made to the preset " and the name between ” and ”, the name in bold (rich text).
QString saveChangesMessage(const QString& presetName);

} // namespace DialogTexts

} // namespace sonorell
