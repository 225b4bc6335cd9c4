#pragma once

#include <QString>

namespace helvant {

// Stored passwords are Argon2id hashes in libsodium's text form ("$argon2id$..."). Older data
// may still hold a password in clear text; it is accepted once and then replaced by its hash.
// Hashing is slow on purpose: call these off the screen's thread.
namespace Passwords {

// What an empty stored value means.
enum class Empty {
    NoPassword, // an administrator without a password: an empty entry matches
    NoCode      // the senior password or master code is not set: nothing matches
};

// The stored form of a new password; an empty password stays empty.
QString hash(const QString& password);
bool isHash(const QString& stored);

// True when typed is the password stored. A clear-text stored value that matches is replaced in
// stored by its hash, so the caller writes stored back when it changed.
bool checkPassword(const QString& typed, QString& stored, Empty empty = Empty::NoPassword);

} // namespace Passwords

} // namespace helvant
