#pragma once
// Passwords kept in the settings table: sealed with a per-user key that lives
// in a file only the user can read ($XDG_CONFIG_HOME/Veldra/cuttlebox.key,
// mode 0600), stored as "cbsec1:" + Base64(nonce + ciphertext).
#include <QString>
#include <stdexcept>

namespace cb {

// Thrown when the key file cannot be created or read; names the file.
class SecretError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The stored form of a password; "" for an empty password. Creates the key
// file on first use. Throws SecretError when no key can be had.
QString protectSecret(const QString& password);
// The password of a stored value: "" for an empty value or a sealed value
// that this user's key cannot open (sealed under another account); a value
// without the marker is a clear-text value of older data and is returned
// unchanged. Never creates a key and never throws.
QString unprotectSecret(const QString& stored);
// True when the value is in the sealed form.
bool isProtectedSecret(const QString& stored);

// Where the key file is (for messages and tests).
QString secretKeyFilePath();

} // namespace cb
