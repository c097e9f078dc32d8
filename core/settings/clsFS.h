#pragma once

#include "core/db/Recordset.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QWidget;
class clsDatabase;

// The firm settings record: the one row of table FS, read when the object is
// created, with typed getters, the number counters and the data of the firm
// settings editor. When the object ends it sets AktuelleSprache from the
// row's language.
//
// Counters are drawn atomically: the read and the write of a counter run in
// one transaction on the object's connection, which takes the database's
// write lock for the moment of the draw (so two workstations never draw the
// same number). A run that draws numbers inside its own transaction creates
// the object on its own clsDatabase: the draw is then a level of the run's
// transaction, and a rolled-back run hands out no number. A failed draw is
// reported and gives no number (an empty DrawnNumber), which the caller must
// check: 0 is a value a counter can hold, so it cannot stand for a failure.
class clsFS {
public:
    clsFS();
    // Reads and draws through the caller's database object (which must
    // outlive this one).
    explicit clsFS(clsDatabase& callersDatabase);
    // Only for drawing numbers: the firm's row is not read (each draw reads
    // its counter itself), the getters give nothing, and the object's end
    // leaves AktuelleSprache alone. A posting of a line or two would
    // otherwise read the whole row for one counter.
    struct CountersOnly {};
    clsFS(clsDatabase& callersDatabase, CountersOnly);
    ~clsFS();
    clsFS(const clsFS&) = delete;
    clsFS& operator=(const clsFS&) = delete;

    // The firm settings editor; registered by the window that edits the row.
    using EditorFactory = std::function<std::unique_ptr<QDialog>(clsFS&)>;
    static void RegisterEditor(EditorFactory factory);

    void ShowDetail();
    int FillForm();
    bool SaveFromForm();
    QString LetzteSQL() const { return QStringLiteral("SELECT * FROM FS;"); }
    void FormControls(const QList<QWidget*>& controls) {
        formControls_ = controls;
        hasFormControls_ = true;
    }
    bool Changed() const { return changed_; }
    void Changed(bool changed) { changed_ = changed; }

    qint32 Land() const;
    qint32 FakturaRunden() const;
    bool TeilerAusweisen() const;
    qint32 Sprache() const;
    qint32 Waehrung() const;
    qint32 AbstandKNR() const;
    qint32 ZuschlagBauart() const;
    qint32 Bundesland() const;
    qint32 RueckstandTage() const;
    QString BundeslandString() const;
    double MinObjGebuehr() const;
    quint8 UserCode() const;
    QString KehrKennung() const;
    bool BruttoTarif() const;
    double Mehrwertsteuer() const;
    double EuroFaktor() const;
    qint32 RechnungNummer() const;
    qint32 KontoMahnung() const;
    qint32 KontoMwSt() const;
    qint32 Firmennummer() const;
    QString AngezeigteWaehrung() const;
    qint32 Abrechnungsjahr() const;

    // The value a counter took; empty when the draw failed (reported).
    using DrawnNumber = std::optional<qint32>;
    [[nodiscard]] DrawnNumber IncrementRechnungNummer();
    [[nodiscard]] DrawnNumber DecrementRechnungNummer();
    [[nodiscard]] DrawnNumber IncrementRechnungArtikelNummer();
    [[nodiscard]] DrawnNumber DecrementRechnungArtikelNummer();
    qint32 Journalnummer() const;
    [[nodiscard]] DrawnNumber IncrementJournalNummer();
    [[nodiscard]] DrawnNumber DecrementJournalNummer();
    // Gives back a journal number that was drawn and not used, only while
    // the counter still stands at it (compare and set in one transaction):
    // once another workstation drew a later number the gap stays. True when
    // it was given back; false otherwise or after an error (reported).
    bool GiveBackJournalNummer(qint32 number);
    [[nodiscard]] DrawnNumber IncrementJournalZeile();
    // Sets the line counter so that the next IncrementJournalZeile gives
    // value; false when it failed (reported).
    bool JournalZeile(qint32 value);

    // Any column of the row; nullopt when there is no such column.
    std::optional<Field> FeldByName(const QString& column) const;
    // Whether one of the user code columns holds the code (Null columns are
    // skipped).
    bool IsUserCode(int code) const;

private:
    QVariant column(const QString& name) const;
    qint32 whole(const QString& name) const;
    double number(const QString& name) const;
    void readRow();
    using NextValue = std::function<qint64(const QVariant& current)>;
    qint32 draw(const QString& column, const NextValue& next);
    DrawnNumber drawReported(const QString& column, const NextValue& next);

    void open();

    QString instanceKey_;
    std::unique_ptr<clsDatabase> ownDb_;
    clsDatabase* db_ = nullptr; // ownDb_ or the caller's
    RecordsetPtr record_;
    QList<Field> row_;
    bool rowRead_ = false;
    QList<QWidget*> formControls_;
    bool hasFormControls_ = false;
    bool changed_ = false;
};
