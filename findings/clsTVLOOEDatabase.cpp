/*
 * Opens the foreign findings database and checks its schema before it is used. Contract lists the
 * required tables and columns with their kinds; Open compares the file with that list and turns
 * each deviation into a line of one message. ContractTable and ColumnNames give access to the same
 * list, so queries can take their column names from what was checked. The path is kept in the
 * program's options under a single key, used for reading and for writing.
 */
#include "findings/clsTVLOOEDatabase.h"

#include "core/settings/clsOption.h"

#include <QDir>

namespace {

using Kind = clsTVLOOEDatabase::Kind;
const QString kPathKey = QStringLiteral("TVLOOEDatenbank");

// Key and Date each accept exactly one column type. Value is wide on purpose: it takes whatever
// the reader can classify, a date or a whole number included, and refuses just Type::Other.
bool fits(Kind kind, JetDatabaseReader::Type type) {
    switch (kind) {
    case Kind::Key: return type == JetDatabaseReader::Type::Whole;
    case Kind::Date: return type == JetDatabaseReader::Type::Date;
    case Kind::Value: return type != JetDatabaseReader::Type::Other;
    }
    return false;
}

// The texts complete the sentence "die Spalte ... ist nicht ..." built in Open, hence the article
// in each.
const char* kindText(Kind kind) {
    switch (kind) {
    case Kind::Key: return "eine ganze Zahl";
    case Kind::Date: return "ein Datum";
    case Kind::Value: return "ein Text oder eine Zahl";
    }
    return "";
}

} // namespace

const QList<clsTVLOOEDatabase::Table>& clsTVLOOEDatabase::Contract() {
    // Adding a column here makes it compulsory: Open then refuses a file without it. Some names
    // hold umlauts, so they must be converted as UTF-8 wherever they become a QString.
    static const QList<Table> tables = {
        {"Objektstamm", {{"Kundennummer", Kind::Value}, {"Nummer", Kind::Key}}},
        {"Faenge",
         {{"Objektnummer", Kind::Key},
          {"Nummer", Kind::Key},
          {"Fangnummer", Kind::Value},
          {"Baufuehrer", Kind::Value},
          {"Rauchfangart", Kind::Value},
          {"Lage", Kind::Value},
          {"Querschnitt", Kind::Value},
          {"Höhe", Kind::Value},
          {"Anschluss", Kind::Value},
          {"Baustoff", Kind::Value}}},
        {"Feuerstaetten",
         {{"Fangnummer", Kind::Key},
          {"Nummer", Kind::Key},
          {"Anlagennummer", Kind::Value},
          {"BrennerFabrikat", Kind::Value},
          {"BrennerType", Kind::Value},
          {"Fabrikat", Kind::Value},
          {"Type", Kind::Value},
          {"Brennstoff", Kind::Value},
          {"Anlagenart", Kind::Value},
          {"VerbindungsstueckDurch", Kind::Value},
          {"VerbindungsstueckLaenge", Kind::Value},
          {"OelGasFest", Kind::Value},
          {"AufstellungsOrt", Kind::Value},
          {"BrennerBaujahr", Kind::Value},
          {"Baujahr", Kind::Value},
          {"PDatum", Kind::Date},
          {"Pruefintervall", Kind::Value},
          {"BrennerLeistung", Kind::Value},
          {"Leistung", Kind::Value},
          {"Messintervall", Kind::Value}}},
        {"OelAbnahmebefund", {{"FeuerstätteNummer", Kind::Key}, {"Gutachtennummer", Kind::Key}, {"Datum", Kind::Date}}},
        {"GasAbnahmebefund", {{"FeuerstätteNummer", Kind::Key}, {"Gutachtennummer", Kind::Key}, {"Datum", Kind::Date}}},
        {"FestAbnahmebefund", {{"FeuerstätteNummer", Kind::Key}, {"Gutachtennummer", Kind::Key}, {"Datum", Kind::Date}}},
        {"Gutachtentexte", {{"GutachtenNummer", Kind::Key}, {"Gutachtentext", Kind::Value}}},
        {"MessProtokoll",
         {{"Feuerstaettennummer", Kind::Key},
          {"Datum", Kind::Date},
          {"RauchTemp", Kind::Value},
          {"LuftTemp", Kind::Value},
          {"O2", Kind::Value},
          {"CO2", Kind::Value},
          {"CO", Kind::Value},
          {"Russzahl1", Kind::Value},
          {"NOX", Kind::Value},
          {"SO2", Kind::Value},
          {"Staub", Kind::Value},
          {"Verbrennungsgasverlust", Kind::Value},
          {"ZugStaerke", Kind::Value}}},
        {"PruefProtokoll", {{"Nummer", Kind::Key}, {"Datum", Kind::Date}}},
        {"PruefFeuerstaette", {{"Feuerstaettennummer", Kind::Key}, {"Pruefnummer", Kind::Key}, {"MaengelText", Kind::Value}}},
        {"PruefFang", {{"FangNummer", Kind::Key}, {"Pruefnummer", Kind::Key}, {"MaengelText", Kind::Value}}},
    };
    return tables;
}

// Compares exactly, with upper and lower case distinct, unlike the column check in Open. An
// unknown name is a programming error and ends the program through qFatal, which is why no return
// follows. The reference stays valid because the contract is static.
const clsTVLOOEDatabase::Table& clsTVLOOEDatabase::ContractTable(const char* name) {
    for (const Table& table : Contract()) {
        if (qstrcmp(table.name, name) == 0)
            return table;
    }
    qFatal("clsTVLOOEDatabase: no table %s in the contract", name);
}

// Keeps the order of the contract, so a name's position in the result equals that of its column
// there.
QStringList clsTVLOOEDatabase::ColumnNames(const char* table) {
    QStringList names;
    for (const Column& column : ContractTable(table).columns)
        names << QString::fromUtf8(column.name);
    return names;
}

QString clsTVLOOEDatabase::DefaultPath() {
    return QStringLiteral("c:\\programme\\tvlooe\\tvlooe.mdb");
}

QString clsTVLOOEDatabase::ConfiguredPath() {
    return clsOption().TextBoxRegistryValue(kPathKey, DefaultPath());
}

// Takes the value first and the key second, the reverse of the reading call in ConfiguredPath.
void clsTVLOOEDatabase::KeepPath(const QString& path) {
    clsOption().LetTextBoxRegistryValue(path, kPathKey);
}

// True means that the file is open and meets the whole contract. Callers must go by this result,
// because a file that fails the check is not closed here.
bool clsTVLOOEDatabase::Open(const QString& path) {
    error_.clear();
    if (!reader_.Open(path)) {
        error_ = reader_.Error();
        return false;
    }
    // Deviations are collected rather than ending the check at the first, so the user learns of
    // all of them at once.
    QStringList missing;
    for (const Table& table : Contract()) {
        const QString tableName = QString::fromUtf8(table.name);
        const auto columns = reader_.Columns(tableName);
        // An absent table is reported in one line and its columns are skipped; otherwise a missing
        // Gutachtentexte would add two more lines that say nothing new.
        if (!columns) {
            missing << QStringLiteral("die Tabelle %1 fehlt").arg(tableName);
            continue;
        }
        for (const Column& wanted : table.columns) {
            const QString name = QString::fromUtf8(wanted.name);
            // Column names match regardless of case. A column that is found can still fail by
            // type: PDatum stored as text gives "die Spalte PDatum der Tabelle Feuerstaetten ist
            // nicht ein Datum".
            auto found = std::find_if(columns->begin(), columns->end(), [&name](const JetDatabaseReader::Column& c) {
                return c.name.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (found == columns->end())
                missing << QStringLiteral("die Spalte %1 der Tabelle %2 fehlt").arg(name, tableName);
            else if (!fits(wanted.kind, found->type))
                missing << QStringLiteral("die Spalte %1 der Tabelle %2 ist nicht %3")
                               .arg(name, tableName, QString::fromUtf8(kindText(wanted.kind)));
        }
    }
    if (missing.isEmpty())
        return true;
    // Both values go into a single arg call, so a "%2" inside the path is left alone and not taken
    // for the place of the list.
    error_ = QStringLiteral("Die Datenbank des Befundprogramms TVLOOE\r\n%1\r\npasst nicht zu diesem Programm:\r\n%2")
                 .arg(QDir::toNativeSeparators(path), missing.join(QStringLiteral("\r\n")));
    return false;
}
