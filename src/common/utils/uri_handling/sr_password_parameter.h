#pragma once

#include "common/utils/uri_handling/sr_parameter.h"

#include <memory>

namespace sonorell {

class ISRSIH;

// The link's password: AES-256-CBC ciphertext in Base64, with the program's key and IV unless the
// protected settings name others. A text that does not decrypt stays the value as given, since
// link producers rely on plain passwords passing through.
class SRPasswordParameter : public SRParameter {
public:
    struct Decrypted {
        bool success = false;
        QString plaintext;
    };

    static constexpr const char* kKey = "password";

    // Without settings, or without the key or the IV in them, the program's own are used.
    explicit SRPasswordParameter(std::shared_ptr<ISRSIH> settings, bool required = true);

    bool isSecret() const override { return true; }
    void setValue(const QString& value) override;

    // Never throws; a failure is logged without the text.
    Decrypted decrypt(const QString& text) const;

private:
    QByteArray decryptBytes(const QString& text) const;

    std::shared_ptr<ISRSIH> m_settings;
};

} // namespace sonorell
