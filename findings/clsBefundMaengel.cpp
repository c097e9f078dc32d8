/*
 * Lists a customer's defects together with their group and opens their editor. RowsQuery fetches
 * GruppeNummer and GruppeName by joining the group table, and the Gruppe column is computed from
 * these two, so the query, the column and the constructor's list of extra reads have to change
 * together.
 */
#include "findings/clsBefundMaengel.h"

#include "findings/frmBefundeMaengel.h"

namespace {

QString textOf(const Recordset& row, const char* field) {
    const QVariant value = row.Value(QString::fromLatin1(field));
    return value.isNull() ? QString() : value.toString();
}

QList<RecordsetColumn> defectColumns() {
    return {{.field = QStringLiteral("ID"), .header = QStringLiteral("ID"), .hidden = true},
            {.field = QStringLiteral("GruppeNummer"),
             .header = QStringLiteral("Gruppe"),
             .compute = [](const Recordset& row) -> QVariant {
                 // Group 3 named "Kamin" shows as "3-Kamin"; a null part becomes empty, which
                 // leaves "3-".
                 return QString(textOf(row, "GruppeNummer") + QLatin1Char('-') + textOf(row, "GruppeName"));
             }},
            {.field = QStringLiteral("Nummer"), .header = QStringLiteral("Mangelnummer")},
            {.field = QStringLiteral("Beschreibung"), .header = QStringLiteral("Beschreibung")},
            {.field = QStringLiteral("Behebung"), .header = QStringLiteral("Behebung")}};
}

} // namespace

clsBefundMaengel::clsBefundMaengel()
    : FindingList(std::make_unique<MangelKundeRows>(), QStringLiteral("Nummer"), defectColumns(),
                  {QStringLiteral("GruppeNummer"), QStringLiteral("GruppeName")},
                  QStringLiteral("clsBefundMaengel")) {}

QString clsBefundMaengel::RowsQuery(const QString& kunde) const {
    // kunde goes into the SQL as it stands, so it has to be a finished number literal.
    // MangelKunde.ID comes last in the order so that defects with equal numbers keep a fixed
    // sequence.
    return QStringLiteral("SELECT MangelKunde.*, MangelGruppe.GruppeNummer, MangelGruppe.GruppeName FROM MangelKunde "
                          "INNER JOIN MangelGruppe ON MangelGruppe.ID = MangelKunde.Gruppe WHERE KundenID = ") +
           kunde + QStringLiteral(" ORDER BY MangelGruppe.GruppeNummer, MangelKunde.Nummer, MangelKunde.ID");
}

std::unique_ptr<QDialog> clsBefundMaengel::NewEditor(bool neu) {
    return std::make_unique<frmBefundeMaengel>(*this, neu);
}
