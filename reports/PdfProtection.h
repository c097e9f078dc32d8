#pragma once

#include <QByteArray>
#include <QString>

// Protects a written PDF file: encrypted with an owner password, printing
// allowed, no empty user password needed to open it.
namespace PdfProtection {

// The owner password: setting "PDFBesitzerPasswort" in "Options\TextBox_Values".
QString OwnerPassword();
// Encrypts the file in place; false and a message in *error when it fails.
bool Protect(const QString& path, const QString& ownerPassword, QString* error = nullptr);
// Writes the document held in memory as a protected file; false and a
// message in *error when it fails, and no file at path then.
bool WriteProtected(const QByteArray& pdf, const QString& path, const QString& ownerPassword,
                    QString* error = nullptr);

} // namespace PdfProtection
