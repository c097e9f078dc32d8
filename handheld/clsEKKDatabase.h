#pragma once

#include "core/db/Recordset.h"
#include "core/util/InstanceList.h"

#include <QString>
#include <QStringList>
#include <memory>

class Connection;
class SqliteConnection;
class UserPresence;

// One connection to one journeyman's handheld database. Every user makes its
// own instance, sets DatenBankNummer, calls DBInitialize and works on
// GetConnection(). When the instance ends with its connection open and the
// file was changed through it, every table of the journeyman layout is saved
// as an XML file into the journeyman's folder (GS.EKKPfad), for handhelds
// that read those copies; other tables a file holds are not copied.
class clsEKKDatabase {
public:
    clsEKKDatabase();
    ~clsEKKDatabase();
    clsEKKDatabase(const clsEKKDatabase&) = delete;
    clsEKKDatabase& operator=(const clsEKKDatabase&) = delete;

    // Whether a failed open or save is shown to the user (true) or only
    // written to the log (false).
    bool ZeigeFehler = true;

    void SetDatenBankNummer(int number) { number_ = number; }
    int DatenBankNummer() const { return number_; }
    // The path of the open file; empty when none is open.
    QString DatenbankName() const;

    // Opens the journeyman's file (setting "DBGesellen" + NN, by default in
    // the program folder) and writes the path opened back into the setting.
    // False when it cannot be opened; LastError() then says why.
    bool DBInitialize();
    bool IsOpen() const;
    // Why the last open or save failed, with the file's path.
    QString LastError() const { return lastError_; }

    // Null while no file is open.
    Connection* GetConnection() const;
    SqliteConnection* Sqlite() const { return connection_.get(); }

    // Runs SQL text; null on failure, which was reported and whose number is
    // put into *errorNumber (0 on success).
    RecordsetPtr ADORecordset(const QString& sql, long* errorNumber = nullptr, long* recordsAffected = nullptr);
    // "Name;TABLE" for every table, then "Name;2" for every stored query.
    QStringList Structure();
    // Who has the file open: one line per user (computer, tab, login in
    // parentheses), each ended by CR LF.
    void UserRoster(QString& text, int& count) const;

    // Whether the file was changed through this instance: any row written on
    // its connection, or a writer said so.
    bool IsDirty() const;
    void SetIsDirty(bool dirty);

    // Ends the connection; with saveTables the tables are first saved as XML
    // files when the file was changed. False, with the reason in *error (and
    // reported), when the save failed; the file itself stays as it is.
    bool Close(bool saveTables, QString* error = nullptr);

    // Saves the named tables, and every table that has no XML file yet, as
    // XML files: for a caller that knows what it changed. False, with the
    // reason in *error, when the save failed.
    bool SaveTablesAsXML(const QStringList& changedTables, QString* error = nullptr);

    // Removes the customers, returned and staged, from the open file: their
    // Kunden rows with their service lines, register lines and signature
    // rows, in one transaction, then saves the XML copy of Kunden. Rows left
    // behind would come back with the customer's next round and be taken
    // over a second time. The reason when it failed, else empty; *entfernt
    // counts the Kunden rows removed.
    QString KundenEntfernen(const QList<qint64>& ids, int* entfernt = nullptr);

    // The setting that names the file of a journeyman: "DBGesellen" + NN.
    static QString SettingKey(int number);

private:
    // Every layout table when `changed` is null, else those it names and those
    // without a file.
    bool writeTablesAsXml(const QStringList* changed, QString& error);
    QString xmlFolder(QString& error) const;
    void reportFailure(qint32 number, const QString& text);

    InstanceRegistration registration_{QStringLiteral("clsEKKDatabase")};
    int number_ = 0;
    std::unique_ptr<SqliteConnection> connection_;
    std::unique_ptr<UserPresence> presence_;
    qint64 changesAtOpen_ = 0;
    bool dirty_ = false;
    QString lastError_;
};

namespace Globales {

// The text with every occurrence of `part` removed, scanning from the left:
// an occurrence is skipped whole and the scan goes on behind it.
QString RemoveText(const QString& text, const QString& part);

} // namespace Globales
