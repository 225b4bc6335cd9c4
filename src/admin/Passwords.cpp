/*
 * Hashes passwords with libsodium's crypto_pwhash_str at its interactive limits and checks typed
 * passwords against stored ones. A stored value can be empty, clear text, or a hash, and each is
 * handled differently. libsodium is initialised once, on first use.
 */
#include "admin/Passwords.h"

#include <QByteArray>

#include <sodium.h>

#include <stdexcept>

namespace helvant::Passwords {

namespace {

void requireSodium() {
    // A function-local static, so sodium_init runs once even across threads. A failure is
    // remembered, and every later call throws.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("Не удалось подготовить проверку паролей");
}

// Any stored value that starts with this prefix is verified as a hash. Anything else is treated as
// clear text.
const QString kHashPrefix = QStringLiteral("$argon2id$");

} // namespace

QString hash(const QString& password) {
    // Kept empty, so that an empty stored value still means no password.
    if (password.isEmpty())
        return QString();
    requireSodium();
    const QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("Не хватает памяти для проверки пароля");
    // The output is a NUL-terminated ASCII string in the STRBYTES buffer.
    return QString::fromLatin1(out);
}

bool isHash(const QString& stored) {
    return stored.startsWith(kHashPrefix);
}

bool checkPassword(const QString& typed, QString& stored, Empty empty) {
    if (stored.isEmpty())
        return empty == Empty::NoPassword && typed.isEmpty();
    if (!isHash(stored)) {
        if (stored != typed)
            return false;
        // A clear-text match turns stored into a hash, which the caller is expected to write back.
        stored = hash(typed);
        return true;
    }
    requireSodium();
    const QByteArray bytes = typed.toUtf8();
    const QByteArray h = stored.toLatin1();
    return crypto_pwhash_str_verify(h.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size())) == 0;
}

} // namespace helvant::Passwords
