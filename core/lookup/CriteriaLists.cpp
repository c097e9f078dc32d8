/*
 * Supplies the entries of a list field as pairs of shown text and value. EntriesOf takes them from
 * the field's tag unless the field names a master list; then an installed provider answers, or
 * else readTable queries the database. The provider is shared by all callers, and a later
 * SetMasterListProvider call replaces it.
 */
#include "core/lookup/CriteriaLists.h"

#include "core/db/clsDatabase.h"
#include "core/lookup/CriteriaField.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"

namespace CriteriaLists {
namespace {

MasterListProvider& provider() {
    static MasterListProvider installed;
    return installed;
}

// Any name other than the first two reads Behoerde. If the database does not open, the list is
// empty; an AppError is reported and the rows read so far are returned.
Entries readTable(const QString& listName) {
    QString sql;
    if (listName == u"Stammgeselle")
        sql = QStringLiteral("SELECT ID, Geselle_Name FROM GS ORDER BY Geselle_Nummer, Geselle_Name");
    else if (listName == u"Kehrtour")
        sql = QStringLiteral("SELECT ID, Bezeichnung FROM Kehrtour ORDER BY Bezeichnung");
    else
        sql = QStringLiteral("SELECT ID, Behoerdename FROM Behoerde ORDER BY Behoerdenummer, Behoerdename");
    Entries entries;
    try {
        clsDatabase db;
        if (!db.IsOpen())
            return entries;
        RecordsetPtr rs = db.ADORecordsetForwardOnly(sql);
        for (; rs && !rs->Eof(); rs->MoveNext())
            entries.append({rs->Value(1).toString(), rs->Value(0)});
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    return entries;
}

} // namespace

void SetMasterListProvider(MasterListProvider p) {
    provider() = std::move(p);
}

Entries EntriesOf(const CriteriaField& field) {
    const QString list = field.MasterList();
    if (list.isEmpty())
        return field.TagEntries();
    return provider() ? provider()(list) : readTable(list);
}

} // namespace CriteriaLists
