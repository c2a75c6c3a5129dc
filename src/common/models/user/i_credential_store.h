#pragma once

#include "platform/secure_store/i_secure_key_value_store.h"

namespace sonorell {

// User credentials live in the operating system's protected store, never in the database.
using ICredentialStore = ISecureKeyValueStore;

} // namespace sonorell
