#pragma once

#include <QByteArray>
#include <QString>

// What makes a download trustworthy: the version list carries a detached
// Ed25519 signature made with the maker's key, and the list names the
// SHA-256 of every package.
namespace UpdateSignature {

// The maker's public key (hex): the setting "Optionen"/"UpdateSchluessel",
// else the key built into the program.
QByteArray publicKey();

// Whether `signature` (64 bytes) signs `data` under the hex public key.
bool verify(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKeyHex);

// The SHA-256 of a file, in lower-case hex; "" when it cannot be read.
QString sha256OfFile(const QString& path);

} // namespace UpdateSignature
