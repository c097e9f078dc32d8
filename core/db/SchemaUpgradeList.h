#pragma once

#include <QList>
#include <QString>

// One statement of the schema upgrade list, in the Jet dialect.
struct UpgradeStatement {
    int number = 0; // the order in which the list runs: 1 to 429 delivered, ours after them
    QString sql;    // empty for the journeyman path, built at run time

    // Creates, changes or drops tables, columns, indexes or constraints
    // (as opposed to writing data).
    bool isSchemaChange() const;
};

// The fixed list of statements that brings a company database of any age to
// the layout this program expects, and the control points within it.
namespace SchemaUpgradeList {

const QList<UpgradeStatement>& statements();

// The catalogue copy is refreshed after this statement (which creates its
// version table).
inline constexpr int kCatalogueImportAfter = 138;
// The ten default captions of the classification code, written only while
// DSCODE2 holds no row.
inline constexpr int kFirstCode2Seed = 269;
inline constexpr int kLastCode2Seed = 278;
inline bool isCode2Seed(int number) {
    return number >= kFirstCode2Seed && number <= kLastCode2Seed;
}
// The statement that sets every journeyman's handheld folder below the
// program folder.
inline constexpr int kJourneymanPath = 370;
// The unique index of the customer numbers (ours): added only where no
// number is held twice (see UniqueCustomerNumbers).
inline constexpr int kUniqueCustomerNumber = 430;

// For a statement that sets the first values of a column or table: the
// statement that creates it, which must have succeeded in the same run;
// 0 for every other statement.
int firstValueOf(int number);

// "UPDATE GS Set EKKPfad = '<folder>GES_' & Geselle_Nummer;" for the program
// folder (given without its closing separator).
QString journeymanPathStatement(const QString& programFolder);

} // namespace SchemaUpgradeList
