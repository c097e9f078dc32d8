/*
 * Builds a findings database for tests from a fixed schema, optionally without one table or one
 * column. The constructor declares the tables in enum order with the JetFileWriter and notes in
 * tables_ and dropped_ what it left out. add uses these notes to fit each row to the reduced
 * schema, so callers pass the full set of values whichever variant they asked for. Nothing reaches
 * the disk until write is called.
 */
#include "findings/tests/support/OutsideFindingsFile.h"

namespace {

using Type = JetFileWriter::Type;
using Column = JetFileWriter::Column;

// The full column list of a table, before anything is left out. textNumbers changes only the type
// of Fangnummer in Faenge and of Anlagennummer, not the number or order of columns, and add
// depends on that.
QList<Column> columnsOf(int table, bool textNumbers) {
    const Type number = textNumbers ? Type::Text : Type::Long;
    const QList<Column> acceptance = {{QStringLiteral("FeuerstätteNummer"), Type::Long},
                                      {QStringLiteral("Gutachtennummer"), Type::Long},
                                      {QStringLiteral("Datum"), Type::DateTime}};
    switch (table) {
    case OutsideFindingsFile::Objektstamm:
        return {{QStringLiteral("Kundennummer"), Type::Text, 20}, {QStringLiteral("Nummer"), Type::Long}};
    case OutsideFindingsFile::Faenge:
        // The 10 matters only when number is Text; the writer ignores the size of a Long.
        return {{QStringLiteral("Objektnummer"), Type::Long}, {QStringLiteral("Nummer"), Type::Long},
                {QStringLiteral("Fangnummer"), number, 10},   {QStringLiteral("Baufuehrer"), Type::Text, 80},
                {QStringLiteral("Rauchfangart"), Type::Text}, {QStringLiteral("Lage"), Type::Text},
                {QStringLiteral("Querschnitt"), Type::Text},  {QStringLiteral("Höhe"), Type::Double},
                {QStringLiteral("Anschluss"), Type::Text},    {QStringLiteral("Baustoff"), Type::Text}};
    case OutsideFindingsFile::Feuerstaetten:
        return {{QStringLiteral("Fangnummer"), Type::Long},
                {QStringLiteral("Nummer"), Type::Long},
                {QStringLiteral("Anlagennummer"), number, 10},
                {QStringLiteral("BrennerFabrikat"), Type::Text},
                {QStringLiteral("BrennerType"), Type::Text},
                {QStringLiteral("Fabrikat"), Type::Text},
                {QStringLiteral("Type"), Type::Text},
                {QStringLiteral("Brennstoff"), Type::Text},
                {QStringLiteral("Anlagenart"), Type::Text},
                {QStringLiteral("VerbindungsstueckDurch"), Type::Double},
                {QStringLiteral("VerbindungsstueckLaenge"), Type::Double},
                {QStringLiteral("OelGasFest"), Type::Integer},
                {QStringLiteral("AufstellungsOrt"), Type::Text},
                {QStringLiteral("BrennerBaujahr"), Type::Integer},
                {QStringLiteral("Baujahr"), Type::Integer},
                {QStringLiteral("PDatum"), Type::DateTime},
                {QStringLiteral("Pruefintervall"), Type::Integer},
                {QStringLiteral("BrennerLeistung"), Type::Double},
                {QStringLiteral("Leistung"), Type::Double},
                {QStringLiteral("Messintervall"), Type::Integer}};
    case OutsideFindingsFile::OelAbnahmebefund:
    case OutsideFindingsFile::GasAbnahmebefund:
    case OutsideFindingsFile::FestAbnahmebefund: return acceptance;
    case OutsideFindingsFile::Gutachtentexte:
        return {{QStringLiteral("GutachtenNummer"), Type::Long}, {QStringLiteral("Gutachtentext"), Type::Memo}};
    case OutsideFindingsFile::MessProtokoll: {
        QList<Column> columns = {{QStringLiteral("Feuerstaettennummer"), Type::Long},
                                 {QStringLiteral("Datum"), Type::DateTime}};
        for (const char* name : {"RauchTemp", "LuftTemp", "O2", "CO2", "CO"})
            columns.append({QString::fromLatin1(name), Type::Double});
        columns.append({QStringLiteral("Russzahl1"), Type::Text, 10});
        for (const char* name : {"NOX", "SO2", "Staub", "Verbrennungsgasverlust", "ZugStaerke"})
            columns.append({QString::fromLatin1(name), Type::Double});
        return columns;
    }
    case OutsideFindingsFile::PruefProtokoll:
        return {{QStringLiteral("Nummer"), Type::Long}, {QStringLiteral("Datum"), Type::DateTime}};
    case OutsideFindingsFile::PruefFeuerstaette:
        return {{QStringLiteral("Feuerstaettennummer"), Type::Long}, {QStringLiteral("Pruefnummer"), Type::Long},
                {QStringLiteral("MaengelText"), Type::Memo}};
    case OutsideFindingsFile::PruefFang:
        return {{QStringLiteral("FangNummer"), Type::Long}, {QStringLiteral("Pruefnummer"), Type::Long},
                {QStringLiteral("MaengelText"), Type::Memo}};
    }
    return {};
}

// Same order as the enum Table, because one index picks the name here, the columns in columnsOf
// and the entries of tables_ and dropped_.
const char* const kNames[11] = {"Objektstamm",      "Faenge",         "Feuerstaetten", "OelAbnahmebefund",
                                "GasAbnahmebefund", "FestAbnahmebefund", "Gutachtentexte", "MessProtokoll",
                                "PruefProtokoll",   "PruefFeuerstaette", "PruefFang"};

} // namespace

OutsideFindingsFile::OutsideFindingsFile(bool textNumbers, const QString& without, const QString& withoutColumn) {
    for (int table = 0; table < 11; ++table) {
        const QString name = QString::fromLatin1(kNames[table]);
        // Stays -1 for a table left out, which add takes as the sign to ignore its rows. The
        // numbers of later tables shift down, so the enum value cannot serve as the writer's table
        // number.
        tables_[table] = -1;
        if (name == without)
            continue;
        QList<Column> columns = columnsOf(table, textNumbers);
        // Runs backwards so that a removal does not move the columns still to be checked. The
        // positions noted refer to the full list, highest first, and add can remove them in that
        // order.
        for (qsizetype i = columns.size() - 1; i >= 0; --i) {
            if (name + QLatin1Char('.') + columns.at(i).name == withoutColumn) {
                columns.removeAt(i);
                dropped_[table].append(static_cast<int>(i));
            }
        }
        tables_[table] = writer_.addTable(name, columns);
    }
}

void OutsideFindingsFile::add(Table table, const QVariantList& values) {
    // Rows for a left-out table are dropped silently, so one set of test data serves every
    // variant.
    if (tables_[table] < 0)
        return;
    // Filled up to the full width first, so that a dropped position exists even when the caller
    // left off trailing values. With PruefFang.MaengelText dropped, {1, 7} becomes {1, 7, Null},
    // and removing position 2 gives {1, 7} again. The flag passed to columnsOf is irrelevant, as
    // only the count is used.
    QVariantList row = values;
    while (row.size() < columnsOf(table, true).size())
        row.append(QVariant());
    for (int position : dropped_[table])
        row.removeAt(position);
    writer_.addRow(tables_[table], row);
}
