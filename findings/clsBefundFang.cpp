/*
 * Supplies the chimney list and the grid columns that the installation list uses too. The
 * constructor hands the shared base its rows, sort field, columns and the extra fields to read,
 * and NewEditor gives it the dialog.
 */
#include "findings/clsBefundFang.h"

#include "findings/frmBefundeFang.h"

namespace {

QString gridText(const Recordset& row, const char* field) {
    const QVariant value = row.Value(QString::fromLatin1(field));
    return value.isNull() ? QString() : value.toString();
}

// The column is tied to sortField while its text joins two fields: "A" and "B" show as "A B", and
// two nulls show as a single blank. The lambda keeps the bare pointers, so they have to outlive
// the column, as string literals do.
RecordsetColumn joined(const char* sortField, const char* header, const char* first, const char* second) {
    return {.field = QString::fromLatin1(sortField),
            .header = QString::fromLatin1(header),
            .compute = [first, second](const Recordset& row) -> QVariant {
                return QString(gridText(row, first) + QLatin1Char(' ') + gridText(row, second));
            }};
}

} // namespace

QList<RecordsetColumn> ProductGridColumns() {
    return {{.field = QStringLiteral("ID"), .header = QStringLiteral("ID"), .hidden = true},
            {.field = QStringLiteral("Fangnummer"), .header = QStringLiteral("Nummer"), .alignment = Qt::AlignRight},
            joined("Bezeichnung1", "Hersteller", "Bezeichnung1", "Bezeichnung3"),
            joined("Bezeichnung4", "Modell", "Bezeichnung4", "Bezeichnung2"),
            {.field = QStringLiteral("Bezeichnung5"), .header = QStringLiteral("Zusatz")}};
}

// A field that a joined column starts to read has to be added here as well.
QStringList ProductGridReads() {
    return {QStringLiteral("Bezeichnung1"), QStringLiteral("Bezeichnung2"), QStringLiteral("Bezeichnung3"),
            QStringLiteral("Bezeichnung4")};
}

clsBefundFang::clsBefundFang()
    : FindingList(std::make_unique<BefundFangRows>(), QStringLiteral("Fangnummer"), ProductGridColumns(),
                  ProductGridReads(),
                  QStringLiteral("clsBefundFang")) {}

std::unique_ptr<QDialog> clsBefundFang::NewEditor(bool neu) {
    return std::make_unique<frmBefundeFang>(*this, neu);
}
