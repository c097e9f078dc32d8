#include "findings/KesaCatalogueRefresh.h"

#include "core/base/ProcessValues.h"
#include "core/db/Connection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "findings/FindingRows.h"
#include "findings/clsKesaDatabase.h"

#include <optional>
#include <utility>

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

// A catalogue table read into memory: the rows to insert, each in the
// column order of the copy.
struct ReadTable {
    const CopiedTable* table = nullptr;
    QList<ColumnValues> rows;
};

// A catalogue the office agreed to, read before any write: its version and
// tables in the order they are copied.
struct ReadCatalogue {
    int version = 0;
    QList<ReadTable> tables;
};

// What the question before the upgrade read, for the copy inside it.
std::optional<ReadCatalogue>& agreedCatalogue() {
    static std::optional<ReadCatalogue> catalogue;
    return catalogue;
}

// The reader's own words (which file, what is wrong with it), and that the
// copy stays as it was.
void tellUnreadable(const QString& readerText) {
    Globales::WriteLog(QStringLiteral("Herstellerkatalog nicht gelesen: ") + readerText, 2);
    Globales::ShowMessage(readerText + QStringLiteral("\r\n\r\n") +
                              QStringLiteral("Die Kesselherstellerdaten und Fangherstellerdaten wurden nicht "
                                             "aktualisiert; die bisherigen Daten bleiben erhalten."),
                          MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
}

std::optional<ReadTable> readTable(JetDatabaseReader& file, const CopiedTable& table) {
    QStringList names;
    for (const CopiedColumn& column : table.columns)
        names << QString::fromLatin1(column.name);
    ReadTable read{&table, {}};
    const bool complete = file.ReadRows(QString::fromLatin1(table.name), names, [&](const QVariantList& row) {
        ColumnValues values;
        values.reserve(names.size());
        for (qsizetype i = 0; i < names.size(); ++i) {
            const bool required = table.required.contains(table.columns.at(i).name);
            if (required && !row.at(i).isValid())
                return true; // the catalogue's own key rule would refuse the row
            values.append({names.at(i), stored(row.at(i), table.columns.at(i).fill)});
        }
        read.rows.append(std::move(values));
        return true;
    });
    if (!complete)
        return std::nullopt;
    return read;
}

// The catalogue's version; nothing when the file has no version row.
std::optional<int> catalogueVersion(JetDatabaseReader& file, QString* problem) {
    std::optional<int> version;
    const bool read = file.ReadRows(QStringLiteral("KesaVersion"), {QStringLiteral("Version")},
                                    [&version](const QVariantList& row) {
                                        if (row.at(0).isValid())
                                            version = row.at(0).toInt();
                                        return false;
                                    });
    if (!read)
        *problem = file.Error();
    return version;
}

// The copy's version as stored now; nothing without a version row.
std::optional<int> copyVersion(Connection& connection) {
    RecordsetPtr row = connection.Execute(QStringLiteral("SELECT Version FROM KesaVersion;"));
    if (!row || row->Eof())
        return std::nullopt;
    return row->Value(0).toInt();
}

// Inside the caller's transaction (a savepoint of it): the copy replaced by
// the catalogue read before, unless the copy has reached its version
// meanwhile (another workstation refreshed it). A failure leaves the old
// copy whole, under its old version, and is thrown on.
void replaceCopy(const ReadCatalogue& catalogue, Connection& connection) {
    {
        TransactionScope transaction(connection);
        const std::optional<int> stored = copyVersion(connection);
        if (stored && *stored >= catalogue.version) {
            transaction.commit();
            return;
        }
        for (const char* table : kEmptied)
            connection.Execute(QStringLiteral("DELETE * FROM %1;").arg(QString::fromLatin1(table)));
        for (const ReadTable& table : catalogue.tables) {
            FindingRowWriter inserter(connection, QString::fromLatin1(table.table->name));
            for (const ColumnValues& row : table.rows) {
                try {
                    inserter.Insert(row);
                } catch (const AppError&) {
                    // A row the copy refuses (a key twice, a value out of
                    // range) is left out; the others are copied.
                }
            }
        }
        connection.Execute(
            stored ? QStringLiteral("UPDATE KesaVersion SET Version = %1;").arg(catalogue.version)
                   : QStringLiteral("INSERT INTO KesaVersion VALUES ( %1);").arg(catalogue.version));
        transaction.commit();
    }
}

} // namespace

namespace KesaCatalogueRefresh {

bool AskFrom(const QString& catalogueFile, qint16 companyVersion) {
    // The findings speak German whatever the firm's language; the schema
    // upgrade runs this without one of their windows.
    const Globales::TextLanguageScope german(Globales::German);
    agreedCatalogue().reset();
    clsKesaDatabase catalogue(catalogueFile);
    if (catalogue.Missing())
        return false; // a firm without a catalogue file has nothing to copy
    if (!catalogue.IsOpen()) {
        tellUnreadable(catalogue.Reader().Error());
        return false;
    }
    QString problem;
    const std::optional<int> version = catalogueVersion(catalogue.Reader(), &problem);
    if (!problem.isEmpty()) {
        tellUnreadable(problem);
        return false;
    }
    if (!version || *version <= companyVersion)
        return false;
    if (Globales::AskYesNo(kQuestion) != MsgResult::Yes)
        return false;
    // Read in full before any write: a file that breaks off is found here,
    // and the copy inside the transaction only inserts.
    Globales::MouseBusy();
    ReadCatalogue read{*version, {}};
    for (const CopiedTable& table : copiedTables()) {
        std::optional<ReadTable> rows = readTable(catalogue.Reader(), table);
        if (!rows) {
            Globales::MouseNormal();
            tellUnreadable(catalogue.Reader().Error());
            return false;
        }
        read.tables.append(std::move(*rows));
    }
    Globales::MouseNormal();
    agreedCatalogue() = std::move(read);
    return true;
}

bool Ask(qint16 companyVersion) {
    return AskFrom(clsKesaDatabase::DefaultPath(), companyVersion);
}

void RunFrom(const QString& catalogueFile, qint16 companyVersion, Connection& connection) {
    // The findings speak German whatever the firm's language; the schema
    // upgrade runs this without one of their windows.
    const Globales::TextLanguageScope german(Globales::German);
    if (connection.TransactionInProgress()) {
        // Inside the upgrade: only what was agreed before it began; nobody
        // is asked while the database is held.
        std::optional<ReadCatalogue> agreed = std::exchange(agreedCatalogue(), std::nullopt);
        if (agreed)
            replaceCopy(*agreed, connection);
        return;
    }
    if (!AskFrom(catalogueFile, companyVersion))
        return;
    const std::optional<ReadCatalogue> agreed = std::exchange(agreedCatalogue(), std::nullopt);
    Globales::MouseBusy();
    try {
        replaceCopy(*agreed, connection);
    } catch (const AppError& error) {
        Globales::MouseNormal();
        clsErrHandler::Report(error);
        return;
    }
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
