#pragma once

#include "core/util/InstanceList.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class QWidget;
class Recordset;
class clsDatabase;
class clsDS;

// The info lines of one customer (table DI): numbered notes that can remind
// the office from a date on, once or every n days, months or years. Lines
// are addressed by their row id, so two lines that share a number stay apart.
class clsDI : public QObject {
    Q_OBJECT

public:
    explicit clsDI(QObject* parent = nullptr);
    ~clsDI() override;
    clsDI(const clsDI&) = delete;
    clsDI& operator=(const clsDI&) = delete;

    // Reads the lines of a customer (DS.ID), ordered by number.
    void Initialize(long customerId);
    bool InfoVorhanden() const;
    // "NN: text" per line, each ended by CR LF; empty without lines.
    QString Text() const;
    // Writes Text() into a text box (QLineEdit, QPlainTextEdit, QTextEdit).
    void FillText(QWidget* box) const;

    // Collects the due reminders of all customers (customerId 0) or of one:
    // reminding on, dated now or earlier or undated. True when there is one.
    bool RemindMe(long customerId = 0);
    QString RemindString() const;
    // Moves every due repeating reminder forward by its interval until it
    // lies after the present moment.
    void IntervallWeitersetzen();
    // Switches reminding off for the lines dated up to the date or undated,
    // of the customers from .. to (customer numbers; "[Erster]" and
    // "[Letzter]" leave an end open).
    void ReminderLoeschen(const QDate& bis, const QString& knrVon, const QString& knrBis);
    // Inserts the lines of InfoVorlage.txt in the program folder for the
    // customer of KundenObjekt, else for customerId (which receives it).
    void GeneriereAusVorlage(long& customerId);

    // The customer object that supplies captions and paging, or none.
    void KundenObjekt(clsDS* customers);
    clsDS* KundenObjekt() const;
    long KundenID() const;
    // Pages the customer object (KundeChange) and reads its lines.
    bool MoveNextKunde();
    bool MovePreviousKunde();
    // Opens the editor modal.
    void ShowDetail();
    void Requery();

    // The lines as read (owned by this object; may be null).
    Recordset* recordset() const;
    int LineCount() const;
    // Moves to the line with that row id; false when it is gone.
    bool SelectLine(qint64 rowId);
    qint64 CurrentRowId() const;

    // The editor's bound controls (tag "DB;DI;column;type").
    void FormControls(const QList<QWidget*>& controls);
    void FillForm();
    void FillNeu();
    // Insert a line from the bound controls, or write them onto the current
    // line, as typed values; false (reported) when the database refuses.
    bool CreateFromForm();
    bool SaveFromForm();
    // Deletes a line by row id; throws AppError on a database error.
    void Delete(qint64 rowId);

    // The date a reminder moves to: date + n units rolled over as a
    // calendar does (31 January + 1 month is 3 March).
    enum class Unit { Tag, Monat, Jahr };
    static QDate Weitersetzen(const QDate& date, int count, Unit unit);

Q_SIGNALS:
    // 0 = next customer, 1 = previous; the handler moves the customer object.
    void KundeChange(int& richtung);

private:
    bool pageCustomer(int richtung);
    bool storeControls(const QString& sql, bool adding);

    struct Impl;
    std::unique_ptr<Impl> d;
    InstanceRegistration registration_;
};
