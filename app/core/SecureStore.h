#pragma once

#include <QString>
#include <QCoroTask>

#include <memory>
#include <optional>
#include <stdexcept>

namespace kestrova {

// The platform's secure store could not be used (no keyring, access refused).
class SecureStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The one secure entry of the application: the bearer token. Never a file in clear text.
class SecureStore {
public:
    virtual ~SecureStore() = default;
    // The stored token, none when nothing is stored. Throws SecureStoreError when the store
    // cannot be used.
    virtual QCoro::Task<std::optional<QString>> read() = 0;
    virtual QCoro::Task<> write(QString token) = 0;
    virtual QCoro::Task<> remove() = 0;

    // The platform keyring, unless a test installed another store.
    static SecureStore& instance();
    static void setInstanceForTests(std::shared_ptr<SecureStore> store);
};

// The platform keyring through QtKeychain (service "Kestrova", key "token"). The insecure
// plain-file fallback of the library stays off.
class KeychainSecureStore : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read() override;
    QCoro::Task<> write(QString token) override;
    QCoro::Task<> remove() override;
};

// The tests' double: kept in memory; `failing` makes every operation throw as an unavailable
// keyring does.
class MemorySecureStore : public SecureStore {
public:
    std::optional<QString> token;
    bool failing = false;
    int writes = 0;

    QCoro::Task<std::optional<QString>> read() override;
    QCoro::Task<> write(QString token) override;
    QCoro::Task<> remove() override;
};

} // namespace kestrova
