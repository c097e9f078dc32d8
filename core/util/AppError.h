#pragma once

#include <QString>
#include <exception>

// The four values of an error as the error handler reports them.
struct clsErrObject {
    qint32 Number = 0;
    QString Description;
    QString Source;
    qint32 LastDllError = 0;
};

// An error raised inside an operation (database, file, device ...). Each
// operation catches it at its own boundary, hands err to clsErrHandler and
// returns its failure value; it never escapes into the event loop.
class AppError : public std::exception {
public:
    AppError(qint32 number, const QString& description, const QString& source = QString())
        : err{number, description, source, 0}, what_(description.toUtf8()) {}
    explicit AppError(const clsErrObject& e) : err(e), what_(e.Description.toUtf8()) {}
    const char* what() const noexcept override { return what_.constData(); }

    clsErrObject err;

private:
    QByteArray what_;
};
