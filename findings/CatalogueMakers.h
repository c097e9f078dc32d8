#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class Connection;

// The manufacturers of the catalogue's parts as a drop-down lists them,
// read once through one statement and kept for as long as the holder lives
// (a findings window and its lists): every editor the window opens fills its
// drop-down from them. The catalogue changes only with the schema upgrade,
// never while a window is open.
class CatalogueMakers {
public:
    struct Maker {
        QVariant id;    // IDHersteller
        QString text;   // "list name (firm, place)"
        bool hasModels; // the catalogue lists models of it
    };

    // The manufacturers of the part (e.g. KesaFeuHer with its models in
    // KesaFeuDat) by their list name; read at the first call. Throws
    // AppError when the read fails (nothing is kept then).
    const QList<Maker>& Of(Connection& connection, const QString& makers, const QString& models);

    // The manufacturer columns a drop-down item is made of.
    static const QStringList& Columns();

    // The same read without keeping it.
    static QList<Maker> Read(Connection& connection, const QString& makers, const QString& models);

private:
    QHash<QString, QList<Maker>> read_;
};
