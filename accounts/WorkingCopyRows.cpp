#include "accounts/WorkingCopyRows.h"

#include "core/db/Connection.h"

namespace WorkingCopyRows {
namespace {

// Every column of OP by name: a column added to either table later can never
// land in the wrong place.
const QString kCopy = QStringLiteral(
    "INSERT INTO BuchungsOP (ID, KundenNr, BelegDatum, LfdNr, BelegNr, BelegArt, Betrag, Zahlungsbetrag, "
    "BetragATS, ZahlungATS, Mahnstufe, AusgleichsKZ, ZahlDatum, FaelligDatumnetto, FaelligDatumSkto, Skonto, "
    "Konto_Forderungen, Inkasso, Bebucht, OPZahlungsbetrag, OPZahlungATS) "
    "SELECT OP.ID, OP.KundenNr, OP.BelegDatum, OP.LfdNr, OP.BelegNr, OP.BelegArt, OP.Betrag, "
    "OP.Zahlungsbetrag, "
    "OP.BetragATS, OP.ZahlungATS, OP.Mahnstufe, OP.AusgleichsKZ, OP.ZahlDatum, OP.FaelligDatumnetto, "
    "OP.FaelligDatumSkto, OP.Skonto, OP.Konto_Forderungen, OP.Inkasso, False, OP.Zahlungsbetrag, "
    "OP.ZahlungATS "
    "FROM OP WHERE OP.AusgleichsKZ = False");

} // namespace

long CopyOpenItems(Connection& connection, const QString& condition) {
    long copied = 0;
    connection.Execute(kCopy + (condition.isEmpty() ? QString() : QStringLiteral(" AND (") + condition + ')'),
                       &copied);
    return copied;
}

long CopyMissingOpenItems(Connection& connection) {
    // NOT IN over a list that holds a Null (a row created in the window)
    // is never true: the items would silently stop reaching the copy.
    return CopyOpenItems(connection,
                         QStringLiteral("NOT EXISTS (SELECT BuchungsOP.IDBOP FROM BuchungsOP WHERE "
                                        "BuchungsOP.ID = OP.ID AND BuchungsOP.ID > 0)"));
}

} // namespace WorkingCopyRows
