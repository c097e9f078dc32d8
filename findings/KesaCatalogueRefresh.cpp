#include "findings/KesaCatalogueRefresh.h"

#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "findings/FindingRows.h"
#include "findings/clsKesaDatabase.h"

namespace {

enum class Fill { Keep, ZeroWhenEmpty };
struct CopiedColumn {
    const char* name;
    Fill fill = Fill::Keep;
};
struct CopiedTable {
    const char* name;
    // Columns a row cannot do without (the table's key): a row without them
    // is skipped, as the catalogue's own database would refuse it.
    QList<const char*> required;
    QList<CopiedColumn> columns;
};

const QList<CopiedColumn> kManufacturerColumns = {
    {"IDHersteller"}, {"IDFabrikat", Fill::ZeroWhenEmpty}, {"Filter"}, {"Listenbezeichnung1"},
    {"Listenbezeichnung2"}, {"Listenbezeichnung3"}, {"Zusatzinformation"}, {"Firmenbezeichnung"},
    {"Zusatz"}, {"Strasse"}, {"PLZOrt"}};

// In the order the copy is filled: the categories and fuels the models
// refer to first.
const QList<CopiedTable>& copiedTables() {
    static const QList<CopiedTable> tables = {
        {"KesaKategorie", {"KategorieID"}, {{"KategorieID"}, {"Kategorie"}}},
        {"KesaBrennstoff", {"BrennstoffID"}, {{"BrennstoffID"}, {"BrennstoffBezeichnung"}}},
        {"KesaFeuHer", {"IDHersteller"}, kManufacturerColumns},
        {"KesaSchHer", {}, kManufacturerColumns},
        {"KesaFeuDat",
         {"IDHersteller", "IDFabrikat"},
         {{"IDHersteller"},
          {"IDFabrikat"},
          {"Filter"},
          {"Listenbezeichnung1"},
          {"Listenbezeichnung2"},
          {"Listenbezeichnung3"},
          {"Zusatzinformation"},
          {"KategorieID", Fill::ZeroWhenEmpty},
          {"BrennstoffID", Fill::ZeroWhenEmpty},
          {"NennwaermeleistungVL", Fill::ZeroWhenEmpty},
          {"NennwaermeleistungTL", Fill::ZeroWhenEmpty}}},
        {"KesaSchDat",
         {},
         {{"IDHersteller"},
          {"IDFabrikat"},
          {"Filter"},
          {"Listenbezeichnung1"},
          {"Listenbezeichnung2"},
          {"Listenbezeichnung3"},
          {"Zusatzinformation"},
          {"Temperaturklasse"},
          {"Druckklasse"},
          {"Russbrandklasse"},
          {"Kondensatklasse"},
          {"Pruefzeichen"}}},
    };
    return tables;
}

// The tables are emptied in this order.
const char* const kEmptied[] = {"KesaFeuHer", "KesaSchHer", "KesaFeuDat", "KesaSchDat", "KesaBrennstoff", "KesaKategorie"};

const QString kQuestion = QStringLiteral(
    "Die Kesselherstellerdaten und Fangherstellerdaten sind nicht aktuell. Sollen die Daten jetzt aktualisiert "
    "werden? Bei langsamen PCs kann dieser Vorgang ca. 10 Minuten dauern!");

// An empty text is stored as Null, blanks kept.
QVariant stored(const QVariant& value, Fill fill) {
    const bool empty = !value.isValid() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
    if (empty)
        return fill == Fill::ZeroWhenEmpty ? QVariant(0) : QVariant();
    return value;
}

void copyTable(JetDatabaseReader& file, Connection& connection, const CopiedTable& table) {
    QStringList names;
    for (const CopiedColumn& column : table.columns)
        names << QString::fromLatin1(column.name);
    FindingRowWriter inserter(connection, QString::fromLatin1(table.name));
    ColumnValues values;
    const bool read = file.ReadRows(QString::fromLatin1(table.name), names, [&](const QVariantList& row) {
        values.clear();
        for (qsizetype i = 0; i < names.size(); ++i) {
            const bool required = table.required.contains(table.columns.at(i).name);
            if (required && !row.at(i).isValid())
                return true; // the catalogue's own key rule would refuse the row
            values.append({names.at(i), stored(row.at(i), table.columns.at(i).fill)});
        }
        try {
            inserter.Insert(values);
        } catch (const AppError&) {
            // A row the copy refuses (a key twice, a value out of range) is
            // left out; the others are copied.
        }
        return true;
    });
    if (!read)
        throw AppError(-1, file.Error(), QStringLiteral("KesaDatenAktualisieren"));
}

// The catalogue's version; nothing when the file has no version row.
std::optional<int> catalogueVersion(JetDatabaseReader& file) {
    std::optional<int> version;
    const bool read = file.ReadRows(QStringLiteral("KesaVersion"), {QStringLiteral("Version")},
                                    [&version](const QVariantList& row) {
                                        if (row.at(0).isValid())
                                            version = row.at(0).toInt();
                                        return false;
                                    });
    if (!read)
        clsErrHandler::Report(clsErrObject{.Number = -1, .Description = file.Error(),
                                           .Source = QStringLiteral("KesaDatenAktualisieren")});
    return version;
}

void replaceCopy(JetDatabaseReader& file, int version, qint16 companyVersion, Connection& connection) {
    // Inside the upgrade this is a savepoint of its transaction: a failure
    // leaves the old copy whole, under its old version.
    connection.BeginTrans();
    try {
        for (const char* table : kEmptied)
            connection.Execute(QStringLiteral("DELETE * FROM %1;").arg(QString::fromLatin1(table)));
        for (const CopiedTable& table : copiedTables())
            copyTable(file, connection, table);
        connection.Execute(companyVersion != 0
                               ? QStringLiteral("UPDATE KesaVersion SET Version = %1;").arg(version)
                               : QStringLiteral("INSERT INTO KesaVersion VALUES ( %1);").arg(version));
        connection.CommitTrans();
    } catch (const AppError& e) {
        if (connection.TransactionInProgress())
            connection.RollbackTrans();
        clsErrHandler::Report(e);
    }
}

} // namespace

namespace KesaCatalogueRefresh {

void RunFrom(const QString& catalogueFile, qint16 companyVersion, Connection& connection) {
    clsKesaDatabase catalogue(catalogueFile);
    if (!catalogue.IsOpen())
        return; // missing (logged) or reported
    const std::optional<int> version = catalogueVersion(catalogue.Reader());
    if (!version || *version <= companyVersion)
        return;
    if (Globales::AskYesNo(kQuestion) != MsgResult::Yes)
        return;
    Globales::MouseBusy();
    replaceCopy(catalogue.Reader(), *version, companyVersion, connection);
    Globales::MouseNormal();
}

void Run(qint16 companyVersion, Connection* connection) {
    if (connection) {
        RunFrom(clsKesaDatabase::DefaultPath(), companyVersion, *connection);
        return;
    }
    clsDatabase company;
    if (company.IsOpen())
        RunFrom(clsKesaDatabase::DefaultPath(), companyVersion, company.GetConnection());
}

} // namespace KesaCatalogueRefresh
