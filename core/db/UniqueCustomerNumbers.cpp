/*
 * Finds customer numbers that several rows of DS share, adds the unique index once none is left,
 * and words the message naming those that remain. AddIndexWhenPossible asks for the index, then
 * for duplicates, and runs the statement only when both answers allow it. Report works on the list
 * Duplicates returns and reads no database itself.
 */
#include "core/db/UniqueCustomerNumbers.h"

#include "core/base/ProcessValues.h"
#include "core/db/Connection.h"
#include "core/db/JetDdl.h"
#include "core/db/SchemaUpgradeList.h"
#include "core/db/SqlLiterals.h"

namespace UniqueCustomerNumbers {
namespace {

// The numbers the message names one by one; more are counted.
constexpr int kNamedAtMost = 20;

QString lang(const char* german, const char* italian) {
    return QString::fromUtf8(Globales::Lang(german, italian));
}

} // namespace

// Taken from the upgrade list by its number, so the SQL is not repeated here. A list without that
// number gives an empty string.
QString IndexStatement() {
    for (const UpgradeStatement& statement : SchemaUpgradeList::statements())
        if (statement.number == SchemaUpgradeList::kUniqueCustomerNumber)
            return statement.sql;
    return {};
}

QList<Duplicate> Duplicates(Connection& connection) {
    // Rows without a number are left out in the WHERE: GROUP BY puts all NULLs into one group,
    // which would count as a duplicate.
    QList<Duplicate> duplicates;
    RecordsetPtr numbers = connection.Execute(QStringLiteral(
        "SELECT KNR FROM DS WHERE KNR IS NOT NULL GROUP BY KNR HAVING Count(*) > 1 ORDER BY KNR;"));
    for (; !numbers->Eof(); numbers->MoveNext())
        duplicates.append({numbers->Value(0).toString(), {}});
    for (Duplicate& duplicate : duplicates) {
        RecordsetPtr names =
            connection.Execute(QStringLiteral("SELECT Name1 FROM DS WHERE KNR = ") +
                               Globales::SQLString(duplicate.knr) + QStringLiteral(" ORDER BY ID;"));
        for (; !names->Eof(); names->MoveNext())
            duplicate.names.append(names->Value(0).toString());
    }
    return duplicates;
}

bool IndexExists(Connection& connection) {
    RecordsetPtr found = connection.Execute(
        QStringLiteral("SELECT Count(*) FROM sqlite_master WHERE type = 'index' AND name = '%1';")
            .arg(JetDdl::indexName(QStringLiteral("DS"), QLatin1String(kIndexName))));
    // Count(*) without GROUP BY gives one row even when nothing matches, so the value is read
    // without asking Eof().
    return found->Value(0).toLongLong() > 0;
}

bool AddIndexWhenPossible(Connection& connection) {
    if (IndexExists(connection))
        return true;
    // Asked first: the index would fail on the data, and a failing
    // statement is no upgrade failure here.
    if (!Duplicates(connection).isEmpty())
        return false;
    connection.Execute(IndexStatement());
    return true;
}

QString Report(const QList<Duplicate>& duplicates) {
    if (duplicates.isEmpty())
        return {};
    QString lines;
    // With 23 duplicates, 20 lines name a number each and a last line counts the other 3; with
    // exactly 20 that line is absent. Both values go into one arg() call, so a customer name
    // containing %2 is not filled in itself.
    for (int i = 0; i < duplicates.size() && i < kNamedAtMost; ++i)
        lines += lang("Kundennummer %1 ist mehrfach vergeben (%2)",
                      "Il codice cliente %1 è assegnato più volte (%2)")
                     .arg(duplicates[i].knr, duplicates[i].names.join(QStringLiteral(", "))) +
                 QStringLiteral("\r\n");
    if (duplicates.size() > kNamedAtMost)
        lines += lang("… und %1 weitere Kundennummern", "… e altri %1 codici cliente")
                     .arg(duplicates.size() - kNamedAtMost) +
                 QStringLiteral("\r\n");
    return lines + QStringLiteral("\r\n") +
           lang("Geben Sie diesen Kunden bitte eindeutige Nummern (Kunden neu nummerieren). Bis dahin kann "
                "das "
                "Programm doppelte Kundennummern nicht verhindern.",
                "Assegnare a questi clienti codici univoci (rinumerare i clienti). Fino ad allora il "
                "programma "
                "non può impedire codici cliente doppi.");
}

} // namespace UniqueCustomerNumbers
