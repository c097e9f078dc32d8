#include "installations/EvidenzstammReader.h"

#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/util/AppError.h"

QString EvidenzstammReader::Name(int index) {
    load();
    return names_.value(index);
}

int EvidenzstammReader::Intervall(int index) {
    load();
    return intervals_.value(index);
}

int EvidenzstammReader::Count() {
    load();
    return int(names_.size());
}

void EvidenzstammReader::load() {
    if (loaded_)
        return;
    loaded_ = true;
    try {
        clsDatabase db;
        // Kinds with the same number keep the order they were entered in.
        RecordsetPtr kinds =
            db.GetConnection().OpenForwardOnly(QStringLiteral("SELECT Kurzbez, Intervall FROM Evidenzstamm "
                                                              "ORDER BY Nummer, ID"));
        for (; !kinds->Eof(); kinds->MoveNext()) {
            const QString name = kinds->Value(0).toString();
            const int interval = kinds->Value(1).toInt();
            names_.append(name);
            intervals_.append(interval);
        }
    } catch (const AppError&) {
        // what was read stays; the rest reads as empty
    }
}
