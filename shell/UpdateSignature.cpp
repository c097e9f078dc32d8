/*
 * Checks signatures and file hashes with libsodium. A caller passes the key from publicKey to
 * verify along with the signed data, and compares the result of sha256OfFile with the expected
 * hash. Failures show up as false or an empty string, not as exceptions.
 */
#include "shell/UpdateSignature.h"

#include "core/base/Registry.h"

#include <QFile>
#include <sodium.h>

namespace {

// The maker's release key. Deployments that sign with another key set
// "Optionen"/"UpdateSchluessel".
constexpr const char* kBuiltInKey = "fc7e9fd743b9d2928cbec2f09b4f3f9d8ab4f4008d558161801135b9a008d89b";

bool sodiumReady() {
    // sodium_init returns 0 the first time, 1 when it was already done and -1 on failure, so
    // anything from 0 up is good.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

namespace UpdateSignature {

QByteArray publicKey() {
    return Registry::value(QStringLiteral("Optionen"), QStringLiteral("UpdateSchluessel"),
                           QString::fromLatin1(kBuiltInKey))
        .trimmed()
        .toLatin1();
}

bool verify(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKeyHex) {
    const QByteArray key = QByteArray::fromHex(publicKeyHex);
    // The sizes are checked first because libsodium reads fixed lengths from the bare pointers.
    // The key is measured after decoding: 64 hex digits give the 32 bytes needed.
    if (!sodiumReady() || key.size() != crypto_sign_PUBLICKEYBYTES || signature.size() != crypto_sign_BYTES)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                       reinterpret_cast<const unsigned char*>(data.constData()),
                                       static_cast<unsigned long long>(data.size()),
                                       reinterpret_cast<const unsigned char*>(key.constData())) == 0;
}

QString sha256OfFile(const QString& path) {
    QFile file(path);
    if (!sodiumReady() || !file.open(QIODevice::ReadOnly))
        return {};
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    while (!file.atEnd()) {
        // Reading in pieces keeps memory use small for large packages: 150000 bytes arrive as
        // 65536, 65536 and 18928. A read error gives "" rather than the hash of a part, while an
        // empty file still gets a proper hash.
        const QByteArray chunk = file.read(65536);
        if (chunk.isEmpty() && file.error() != QFile::NoError)
            return {};
        crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(chunk.constData()),
                                  static_cast<unsigned long long>(chunk.size()));
    }
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&state, digest);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), sizeof digest).toHex());
}

} // namespace UpdateSignature
