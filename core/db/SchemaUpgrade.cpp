#include "core/db/SchemaUpgrade.h"

#include "core/db/JetAlterTable.h"
#include "core/db/SchemaUpgradeList.h"
#include "core/db/clsDatabase.h"
#include "core/ui/ShowMessage.h"
#include "core/util/AppError.h"
#include "core/base/AppPath.h"

#include <QSet>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

SchemaUpgrade::Version versionOf(const Recordset& row) {
    return {row.Value(QStringLiteral("Major")).toInt(), row.Value(QStringLiteral("Minor")).toInt(),
            row.Value(QStringLiteral("Revision")).toInt()};
}

// The hourglass for the life of the object.
class BusyPointer {
public:
    BusyPointer() { Globales::MouseBusy(); }
    ~BusyPointer() { Globales::MouseNormal(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

bool mentions(const QString& text, const char* phrase) {
    return text.contains(QLatin1String(phrase), Qt::CaseInsensitive);
}

// Whether a failure only says that the statement's change is there already.
bool alreadyInPlace(const UpgradeStatement& statement, const clsErrObject& error) {
    const QString& text = error.Description;
    if (!statement.isSchemaChange())
        return mentions(text, "UNIQUE constraint failed") || mentions(text, "PRIMARY KEY constraint failed");
    switch (error.Number) {
    case JetAlterTable::ColumnExists:
    case JetAlterTable::IndexExists:
    case JetAlterTable::PrimaryKeyExists:
    case JetAlterTable::ConstraintMissing:
        return true;
    case JetAlterTable::ColumnMissing: // a column that a DROP COLUMN finds gone
        return mentions(statement.sql, "DROP");
    default:
        return mentions(text, "already exists") || mentions(text, "duplicate column name");
    }
}

} // namespace

const QString SchemaUpgrade::kCollectedHeading =
    QStringLiteral("'Aktualisieren der Datenbank' meldete Folgendes:\r\n\r\n");

QString SchemaUpgrade::Version::text() const {
    return QString::number(major) + '.' + QStringLiteral("%1").arg(minor, 2, 10, QLatin1Char('0')) + '.' +
           QStringLiteral("%1").arg(revision, 4, 10, QLatin1Char('0'));
}

SchemaUpgrade::Version SchemaUpgrade::programVersion() {
    const QStringList parts = QStringLiteral(RUVOL_VERSION).split('.');
    return {parts.value(0).toInt(), parts.value(1).toInt(), parts.value(2).toInt()};
}

SchemaUpgrade::SchemaUpgrade(Version program) : program_(program) {
    JetAlterTable::install();
}

bool SchemaUpgrade::databaseIsCurrent() const {
    try {
        clsDatabase db;
        RecordsetPtr row = db.GetConnection().Execute(QStringLiteral("SELECT * FROM DBVersion;"));
        if (!row || !row->IsOpen() || row->Eof())
            return false;
        return versionOf(*row).text().compare(program_.text()) >= 0;
    } catch (const AppError&) {
        return false; // an unreadable version counts as behind
    }
}

QString SchemaUpgrade::run(const CatalogueImport& catalogueImport) {
    failures_.clear();
    const BusyPointer busy;
    QString text;
    try {
        clsDatabase db;
        Connection& connection = db.GetConnection();
        QString refusal;
        switch (recordVersion(connection, refusal)) {
        case Start::Refused:
            text = refusal;
            break;
        case Start::Declined:
            break;
        case Start::RunList:
            runList(connection, catalogueImport);
            text = collectedText();
            break;
        }
    } catch (const AppError& e) { // the database could not be opened at all
        collect(0, e.err.Description, false);
        text = collectedText();
    }
    return text;
}

SchemaUpgrade::Start SchemaUpgrade::recordVersion(Connection& connection, QString& refusal) {
    RecordsetPtr row;
    try {
        row = connection.OpenRecordset(QStringLiteral("SELECT * FROM DBVersion;"));
    } catch (const AppError& e) {
        // The table is missing: its creation follows, so this is expected.
        collect(0, e.err.Description, true);
    }
    if (!row || !row->IsOpen()) {
        const QString steps[] = {
            QStringLiteral(
                "CREATE TABLE DBVersion ([ID] LONG, [Major] INTEGER, [Minor] INTEGER, [Revision] INTEGER);"),
            QStringLiteral("CREATE UNIQUE INDEX [PrimaryKey] ON DBVersion (ID ASC)  WITH PRIMARY ;"),
        };
        for (const QString& sql : steps) {
            try {
                connection.Execute(sql);
            } catch (const AppError& e) {
                collect(0, e.err.Description, false);
            }
        }
        insertVersion(connection);
        return Start::RunList;
    }
    if (row->Eof()) {
        insertVersion(connection);
        return Start::RunList;
    }
    const QString database = versionOf(*row).text();
    const QString program = program_.text();
    const int order = database.compare(program);
    if (order > 0) {
        refusal =
            QStringLiteral("Die Datenbank ist auf einem aktuelleren Stand als das Programm. Sie arbeiten mit "
                           "einem alten Programmstand! Eventuell haben Sie eine alte Sicherung des Programms "
                           "wiederhergestellt!") +
            kCrLf + kCrLf + QStringLiteral("Programmversion: ") + program + kCrLf +
            QStringLiteral("Datenbankversion: ") + database;
        return Start::Refused;
    }
    if (order < 0) {
        try {
            row->SetValue(QStringLiteral("Major"), program_.major);
            row->SetValue(QStringLiteral("Minor"), program_.minor);
            row->SetValue(QStringLiteral("Revision"), program_.revision);
            row->Update();
        } catch (const AppError& e) {
            collect(0, e.err.Description, false);
        }
        return Start::RunList;
    }
    const QString question = QStringLiteral("Die Datenbank ist auf dem aktuellsten Stand.") + kCrLf + kCrLf +
                             QStringLiteral("Programmversion: ") + program + kCrLf +
                             QStringLiteral("Datenbankversion: ") + database + kCrLf + kCrLf +
                             QStringLiteral("Wollen Sie die Datenbank trotzdem aktualisieren?");
    return Globales::AskYesNo(question) == 6 ? Start::RunList : Start::Declined;
}

void SchemaUpgrade::insertVersion(Connection& connection) {
    const QString sql =
        QStringLiteral("INSERT INTO DBVersion (ID, Major, Minor, Revision) VALUES (1, %1, %2, %3);")
            .arg(program_.major)
            .arg(program_.minor)
            .arg(program_.revision);
    try {
        connection.Execute(sql);
    } catch (const AppError& e) {
        collect(0, e.err.Description, false);
    }
}

void SchemaUpgrade::runList(Connection& connection, const CatalogueImport& catalogueImport) {
    QSet<int> succeeded;
    bool seedCode2 = true;
    for (const UpgradeStatement& statement : SchemaUpgradeList::statements()) {
        const int number = statement.number;
        if (number == SchemaUpgradeList::kFirstCode2Seed)
            seedCode2 = code2Empty(connection);
        if (SchemaUpgradeList::isCode2Seed(number) && !seedCode2)
            continue;
        const int creator = SchemaUpgradeList::firstValueOf(number);
        if (creator != 0 && !succeeded.contains(creator))
            continue; // the column or table was there before: its values stay as they are
        if (runStatement(connection, statement))
            succeeded.insert(number);
        if (number == SchemaUpgradeList::kCatalogueImportAfter && catalogueImport) {
            const qint16 version = catalogueVersion(connection);
            try {
                catalogueImport(version);
            } catch (const AppError& e) {
                collect(0, e.err.Description, false);
            } catch (const std::exception& e) {
                collect(0, QString::fromUtf8(e.what()), false);
            }
        }
    }
}

bool SchemaUpgrade::runStatement(Connection& connection, const UpgradeStatement& statement) {
    UpgradeStatement effective = statement;
    if (statement.number == SchemaUpgradeList::kJourneymanPath)
        effective.sql = SchemaUpgradeList::journeymanPathStatement(Globales::AppPath());
    try {
        connection.Execute(effective.sql);
        return true;
    } catch (const AppError& e) {
        collect(statement.number, e.err.Description, alreadyInPlace(effective, e.err));
        return false;
    }
}

bool SchemaUpgrade::code2Empty(Connection& connection) {
    try {
        RecordsetPtr rows = connection.Execute(QStringLiteral("SELECT * FROM DSCODE2;"));
        return !rows || rows->RecordCount() < 1;
    } catch (const AppError& e) {
        collect(0, e.err.Description, false);
        return true; // no count to be had: the seeds run
    }
}

qint16 SchemaUpgrade::catalogueVersion(Connection& connection) {
    try {
        RecordsetPtr rows = connection.Execute(QStringLiteral("SELECT VERSION FROM KesaVersion;"));
        if (rows && rows->IsOpen() && !rows->Eof())
            return static_cast<qint16>(rows->Value(0).toInt());
    } catch (const AppError& e) {
        collect(0, e.err.Description, false);
    }
    return 0;
}

void SchemaUpgrade::collect(int number, const QString& description, bool inPlace) {
    failures_.append({number, description, inPlace});
}

QString SchemaUpgrade::collectedText() const {
    if (failures_.isEmpty())
        return QString();
    QString text = kCollectedHeading;
    for (const Failure& failure : failures_)
        text += failure.description + kCrLf;
    return text;
}

QStringList SchemaUpgrade::unexpectedFailures() const {
    QStringList lines;
    for (const Failure& failure : failures_) {
        if (failure.alreadyInPlace)
            continue;
        lines << (failure.number > 0 ? QStringLiteral("#%1: %2").arg(failure.number).arg(failure.description)
                                     : failure.description);
    }
    return lines;
}
