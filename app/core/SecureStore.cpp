/*
 * Keeps one token behind a replaceable store object, backed by the keyring or by memory. The
 * keyring methods share a pattern: create a job, let _run configure and await it, then turn its
 * error code into a result or a SecureStoreError. That exception surfaces when the returned task
 * is awaited.
 */
#include "core/SecureStore.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

namespace kestrova {

namespace {

const QString _service = QStringLiteral("Kestrova");
const QString _key = QStringLiteral("token");

std::shared_ptr<SecureStore>& _storeInstance() {
    static std::shared_ptr<SecureStore> store = std::make_shared<KeychainSecureStore>();
    return store;
}

// Runs a keychain job to its end; the job deletes itself afterwards.
QCoro::Task<> _run(QKeychain::Job* job) {
    // The caller's unique_ptr owns the job and reads its error and text after the wait, so the job
    // must not delete itself on finishing.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(_key);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
}

} // namespace

SecureStore& SecureStore::instance() { return *_storeInstance(); }
void SecureStore::setInstanceForTests(std::shared_ptr<SecureStore> store) {
    // A null store brings back a fresh keyring store. References taken from instance() earlier may
    // dangle after the swap.
    _storeInstance() = store ? std::move(store) : std::make_shared<KeychainSecureStore>();
}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read() {
    std::unique_ptr<QKeychain::ReadPasswordJob> job(new QKeychain::ReadPasswordJob(_service));
    co_await _run(job.get());
    // A missing entry is a normal answer, so it is sorted out before the general error check.
    if (job->error() == QKeychain::EntryNotFound) co_return std::nullopt;
    if (job->error() != QKeychain::NoError) throw SecureStoreError(job->errorString().toStdString());
    const QString token = job->textData();
    // An empty stored text reads as no token.
    co_return token.isEmpty() ? std::nullopt : std::optional<QString>(token);
}

QCoro::Task<> KeychainSecureStore::write(QString token) {
    std::unique_ptr<QKeychain::WritePasswordJob> job(new QKeychain::WritePasswordJob(_service));
    job->setTextData(token);
    co_await _run(job.get());
    if (job->error() != QKeychain::NoError) throw SecureStoreError(job->errorString().toStdString());
}

QCoro::Task<> KeychainSecureStore::remove() {
    std::unique_ptr<QKeychain::DeletePasswordJob> job(new QKeychain::DeletePasswordJob(_service));
    co_await _run(job.get());
    // Removing an entry that does not exist succeeds, so signing out twice does not throw.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        throw SecureStoreError(job->errorString().toStdString());
}

QCoro::Task<std::optional<QString>> MemorySecureStore::read() {
    if (failing) throw SecureStoreError("the keyring is not available");
    co_return token;
}

QCoro::Task<> MemorySecureStore::write(QString value) {
    if (failing) throw SecureStoreError("the keyring is not available");
    // Counts only writes that got past the failure check.
    ++writes;
    token = value;
    co_return;
}

QCoro::Task<> MemorySecureStore::remove() {
    if (failing) throw SecureStoreError("the keyring is not available");
    token.reset();
    co_return;
}

} // namespace kestrova
