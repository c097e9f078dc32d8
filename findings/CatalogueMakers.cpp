/*
 * Reads a catalogue's manufacturers from the database as list items and keeps each list in read_.
 * Of is the way in: it looks for the table's list and calls Read just when there is none yet.
 * Later requests for that table are answered without a query.
 */
#include "findings/CatalogueMakers.h"

#include "core/db/Connection.h"
#include "core/db/Recordset.h"

namespace {

// Read addresses the result by position, so the order here and its index constants must change
// together.
const QStringList kColumns = {QStringLiteral("IDHersteller"),
                              QStringLiteral("IDFabrikat"),
                              QStringLiteral("Filter"),
                              QStringLiteral("Listenbezeichnung1"),
                              QStringLiteral("Listenbezeichnung2"),
                              QStringLiteral("Listenbezeichnung3"),
                              QStringLiteral("Firmenbezeichnung"),
                              QStringLiteral("Zusatz"),
                              QStringLiteral("Strasse"),
                              QStringLiteral("PLZOrt")};

QString text(const Recordset& row, int column) {
    const QVariant value = row.Value(column);
    return value.isNull() ? QString() : value.toString();
}

} // namespace

const QStringList& CatalogueMakers::Columns() {
    return kColumns;
}

QList<CatalogueMakers::Maker> CatalogueMakers::Read(Connection& connection, const QString& makers,
                                                    const QString& models) {
    // A manufacturer listed twice with the same texts is one item. Whether
    // it has models is looked up in one set of the models' manufacturers,
    // not by counting them per manufacturer.
    QStringList qualified;
    for (const QString& column : kColumns)
        qualified.append(makers + QLatin1Char('.') + column);
    // DISTINCT compares the whole row, so a manufacturer whose texts differ between rows still
    // appears more than once.
    const QString sql = QStringLiteral("SELECT DISTINCT ") + qualified.join(QStringLiteral(", ")) +
                        QStringLiteral(", ") + makers +
                        QStringLiteral(".IDHersteller IN (SELECT IDHersteller FROM ") + models +
                        QStringLiteral(") AS MitModellen FROM ") + makers + QStringLiteral(" ORDER BY ") +
                        makers + QStringLiteral(".Listenbezeichnung1;");
    RecordsetPtr rows = connection.OpenForwardOnly(sql);
    // The ten columns take 0 to 9, which leaves 10 for MitModellen.
    const int id = 0, listName = 3, firm = 6, place = 9, withModels = 10;
    QList<Maker> found;
    // Databases may report true as 1 or -1, hence the test against 0. Null texts become empty, so
    // the brackets and comma remain.
    for (; !rows->Eof(); rows->MoveNext())
        found.append({rows->Value(id),
                      text(*rows, listName) + QStringLiteral(" (") + text(*rows, firm) +
                          QStringLiteral(", ") + text(*rows, place) + QLatin1Char(')'),
                      rows->Value(withModels).toLongLong() != 0});
    return found;
}

const QList<CatalogueMakers::Maker>& CatalogueMakers::Of(Connection& connection, const QString& makers,
                                                         const QString& models) {
    // The key ignores case and leaves out models, so a manufacturer table must be paired with the
    // same model table on each call. An empty list is kept too. The returned reference points into
    // read_ and must not outlive this object.
    const QString key = makers.toLower();
    auto kept = read_.constFind(key);
    if (kept == read_.cend())
        kept = read_.insert(key, Read(connection, makers, models));
    return *kept;
}
