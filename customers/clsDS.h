#pragma once

#include "core/binding/ChangedSinceRead.h"
#include "core/util/InstanceList.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QWidget;
class Recordset;
class clsDatabase;
class clsDI;

// The one class through which the program reads the customer table: an
// instance holds its own connection and one recordset over DS joined with the
// short name of the customer's sweep tour; the row it stands on is the
// current customer. Every window or class that needs customers creates its
// own instance.
//
// A selection is kept as its condition and its sort beside the SQL text, so
// the list's filter row and header sort recompose the statement instead of
// editing SQL text. Accessors never throw: without a current row they give
// their neutral value (0, empty text, false).
class clsDS : public QObject {
    Q_OBJECT

public:
    explicit clsDS(QObject* parent = nullptr);
    ~clsDS() override;
    clsDS(const clsDS&) = delete;
    clsDS& operator=(const clsDS&) = delete;

    // --- The current customer -------------------------------------------
    long KundeID() const;
    // Moves to the customer with that ID; past the end when it is not in the
    // selection.
    void KundeID(long id);
    int KundeFaktJahr() const;
    int KundeFaktMonat() const;
    int KundeTarifJahr() const;
    int KundeTarifMonat() const;
    QString KNR() const;
    int Rechnungsformular() const;
    bool NichtAbrechnen() const;
    bool Barzahler() const;
    double Teiler() const;
    // The three setters write the current customer's column at once.
    void NichtAbrechnen(bool value);
    void Barzahler(bool value);
    void Teiler(double value);
    long GeselleID() const;
    QString KundeName() const;        // Name1 and Vorname
    QString KundeNameAdresse() const; // Name1 Vorname, Str, PLZ Ort
    QString KundeStrasse() const;
    QString KundeLandPLZOrt() const;
    long Abrechnungsart() const;
    int AnzahlAkonto() const;
    QString AnzahlAkontoText() const;
    // Any column of the current row; Null without a row or column.
    QVariant FeldByName(const QString& column) const;
    int Count() const;
    bool Eof() const;
    // Whether the current customer has info lines due for a reminder.
    bool Remind();

    // --- Moving ---------------------------------------------------------
    void MoveFirst();
    void MoveNext();
    // Moves to the first row meeting the criteria ("ID = 5"), else past the
    // end; throws AppError on criteria it cannot read.
    void Find(const QString& criteria);
    // The ID of the customer with that number (0 when there is none); moves
    // to it when it is in the selection, else past the end.
    long FindeKNR(const QString& knr);
    // Next / previous customer; at the end stays on the last (first) and
    // gives false. Fills the bound controls unless fill is false.
    bool Naechster(bool fill = true);
    bool Vorheriger(bool fill = true);
    // Re-reads the selection and returns to the current customer.
    void Requery();

    // --- Selections -----------------------------------------------------
    // A text beginning with SELECT runs as it is; otherwise it is a WHERE
    // clause (or empty) after the base statement, sorted by sort. sql
    // receives the statement. False (the previous selection kept) when the
    // result is empty or the statement fails.
    bool Selection(QString& sql, const QString& sort);
    // Whether the last Selection's statement failed rather than found
    // nobody; its error has been told through the error handler.
    bool SelectionFailed() const;
    // where is empty or begins with WHERE; the sort is that of list column.
    bool SelectionWhere(const QString& where, int column);
    // Customers whose column starts with text, shortened letter by letter
    // until something matches; text receives what matched. The list is
    // refilled.
    bool ListeSearch(QString& text, int column);
    QString LetzteSQL() const;
    // The condition (without WHERE) and sort (without ORDER BY) of the
    // current selection; the condition is empty for a whole SELECT text.
    QString LetzteBedingung() const;
    QString LetzteSortierung() const;
    // "ORDER BY " + the sort expression of the list, or empty.
    QString Sortierung() const;
    void Sortierung(const QString& sort);
    // Re-reads the current selection in another order (the list's header
    // sort) and makes it the list's Sortierung; false when it fails.
    bool Sortieren(const QString& sort);
    // Whether the class's own pick list is open (the list then does not open
    // the editor).
    bool PickListOpen() const;

    // --- The list's filter row --------------------------------------------
    // The filter condition in force (empty: none) and its readable form.
    QString Filter() const;
    // Narrows the current selection by a condition; empty removes it.
    // False (the previous filter kept) when the statement fails.
    bool Filter(const QString& condition);
    QString FilterText() const;
    // Applies the filter row's cells (index = list column 1 to 25).
    void FilterRowChanged(const QStringList& cells);
    // Removes the filter; false when there was none.
    bool ClearSelection();

    // --- Lists ----------------------------------------------------------
    // Attaches a list control: a CustomerListGrid, a QComboBox or a
    // QTreeWidget. nullptr detaches.
    void Container(QWidget* control);
    QWidget* Container() const;
    void FillContainer();
    // The ID of the customer in the attached list's selected row; 0 when none.
    long SelectedKundeID() const;

    // --- The customer editor --------------------------------------------
    void FormControls(const QList<QWidget*>& controls);
    const QList<QWidget*>& FormControls() const;
    void DetailForm(QWidget* form);
    QWidget* DetailForm() const;
    bool Changed() const;
    void Changed(bool changed);
    // Copies the current customer into the bound controls (tag "DB;DS;...").
    void FillForm();
    // Empties the bound controls for a new customer.
    void FillNeu();
    // Inserts a customer from the bound controls and makes it the current
    // row; false (reported) when the number exists already or the insert fails.
    bool CreateFromForm();
    // Updates the current customer from the bound controls.
    bool SaveFromForm();
    // Who hears that CreateFromForm or SaveFromForm refused a customer number
    // another customer has (found by the lookup or by the unique index); by
    // default a message. Empty restores the default.
    using NumberTakenHandler = std::function<void(const QString& knr)>;
    void OnNumberTaken(NumberTakenHandler handler);
    // Before the editor's save of the current customer, outside its
    // transaction: the stored row against what the bound controls were
    // filled with (see Globales::DecideOnOtherChanges); a reload shows the
    // stored row.
    Globales::SaveDecision CheckRowBeforeSave();
    // Open the editor on a list row (-1: the current customer) or a new one.
    void ShowDetail(int row);
    void ShowDetailFlex(int row);
    void ShowNeu();
    // The modal pick list; Parameter1 / Parameter2 hold the chosen KNR / ID.
    void ShowListe(const QString& kind);
    QVariant Parameter1() const;
    QVariant Parameter2() const;
    void Suchspalte(int column);

    // --- Customer numbers and chaining ------------------------------------
    bool ExistiertKNR(const QString& knr);
    bool CheckAbhaengigenDS(const QString& knr);
    QString IstAbhaengig(const QString& knr);
    bool HatAbhaengige(const QString& knr);
    bool MakeDSGrossrechnungskunde(const QString& knr);

    // --- Deleting and converting ------------------------------------------
    enum LoeschenResult { Geloescht = 0, SaldoUngleichNull = 1, KeinKunde = 2, Verweigert = 3 };
    // Deletes the customer of the list's selected row with its dependent
    // rows in one transaction (see CustomerDeletion); the refusal reason of
    // result 3 is in LoeschenGrund.
    int Loeschen();
    QString LoeschenGrund() const;
    // Changes the billing mode of the list's selected customer through the
    // conversion dialog; true when the conversion was carried out.
    bool KundeUmwandeln();

    // The recordset the list grid shows (owned by this object).
    Recordset* recordset() const;
    clsDatabase& database() const;

Q_SIGNALS:
    // After a save from the editor, a conversion, a delete and a change of
    // the list's filter.
    void HasChanged();
    // After the selection or its order changed (the list shows it anew).
    void SelectionChanged();
    // The recordset was opened anew (recordset() is another object now): by
    // a selection, a sort, the filter or a requery.
    void RecordsetReplaced();

private:
    bool page(bool forward, bool fill);
    struct Impl;
    QVariant value(const QString& column) const;
    QString text(const QString& column) const;
    long whole(const QString& column) const;
    bool open(const QString& condition, const QString& sort, const QString& filter, bool raw, const QString& rawSql);
    Recordset* rows() const;
    void restoreSelection(const QString& condition, const QString& sort, bool raw, const QString& sql,
                          bool wasRead);
    bool reselect(const QString& condition, const QString& sort);
    bool anyCustomerMeets(const QString& condition) const;
    void writeCurrentColumn(const QString& column, const QVariant& value);
    bool storeControls(const QString& sql, bool adding);
    void reportNumberTaken(const QString& knr);
    bool moveToId(long id);
    void refreshList();

    std::unique_ptr<Impl> d;
    InstanceRegistration registration_;
};
