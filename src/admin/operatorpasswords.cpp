/*
 * Hashes operator passwords and checks entries against the stored hash. Both directions fold the
 * text in the same way first; changing the fold would make existing hashes stop matching. Empty
 * passwords bypass hashing on both sides.
 */
#include "admin/operatorpasswords.h"

#include <sodium.h>

#include <stdexcept>

namespace admin {

namespace {

QByteArray folded(const QString& password)
{
    QByteArray bytes = password.toUtf8();
    for (char& c : bytes) {
        // Bytes of non-ASCII characters in UTF-8 lie outside this range, so they pass unchanged.
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return bytes;
}

void ensureSodium()
{
    // Runs once per process; after a failed start every later call throws too.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not start");
}

}  // namespace

QString hashOperatorPassword(const QString& password)
{
    if (password.isEmpty())
        return QString();
    ensureSodium();
    const QByteArray plain = folded(password);
    char out[crypto_pwhash_STRBYTES];
    // Interactive limits keep a login under a fraction of a second.
    if (crypto_pwhash_str(out, plain.constData(), static_cast<unsigned long long>(plain.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool verifyOperatorPassword(const QString& stored, const QString& typed)
{
    if (stored.isEmpty())
        return typed.isEmpty();
    ensureSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray plain = folded(typed);
    // The stored string carries its own salt and cost settings, so none are passed here.
    return crypto_pwhash_str_verify(hash.constData(), plain.constData(), static_cast<unsigned long long>(plain.size())) == 0;
}

}  // namespace admin
