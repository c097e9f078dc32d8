#pragma once

#include "core/binding/ChangedSinceRead.h"
#include "core/db/Recordset.h"
#include "core/lookup/ListeParent.h"
#include "core/util/Cents.h"
#include "core/util/InstanceList.h"
#include "ledger/JournalPage.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class FilterRowModel;
class QTableView;
class QWidget;
class RecordsetModel;
class Connection;
class clsDatabase;

// The immediate invoices (table AR): one object holds one list of documents
// (the open ones of all customers, a search's result or all documents for
// the pick list) with its grid, and one current document, which the editor
// shows, stores, numbers and books.
//
// A document is booked once: the booking writes its open item, account-sheet
// line and journal line through the ledger's writer and marks the header, all
// in one transaction that reads the header again first. The journal page is
// drawn by the object's first booking and kept for its later ones.
class clsAR : public QObject, public ListeParent {
    Q_OBJECT

public:
    explicit clsAR(QObject* parent = nullptr);
    ~clsAR() override;
    clsAR(const clsAR&) = delete;
    clsAR& operator=(const clsAR&) = delete;

    int Waehrung() const { return waehrung_; }
    double EuroFaktor() const { return euroFaktor_; }

    // --- The list ----------------------------------------------------------
    // Search row on (the default) or off; set before the grid is bound.
    void BoolSuchSpalte(bool on) { suchSpalte_ = on; }
    bool SuchSpalte() const { return suchSpalte_; }
    // The search window's list: documents with at least one line meeting
    // the condition (which begins with " WHERE" and ends with a blank).
    void Initialize(const QString& where);
    // The next ShowListe lists every document.
    void KompletteListe(bool all) { kompletteListe_ = all; }
    void Container(QTableView* grid);
    QTableView* Container() const { return grid_; }
    void SetContainer(QTableView* grid) override { Container(grid); }
    void FillContainer() override;
    // The search row's cells changed: filters the list by them.
    void SearchRowChanged(const QStringList& cells);
    QString Filter() const { return filter_; }
    // Empties the search row; true when it held a filter (the list shows
    // every row again).
    bool ClearSelection();
    // The pick list's search by customer number (2), name (3) or street (4);
    // a text that finds nothing is shortened until something is found.
    void ListeSearch(const QString& text, int column) override;
    QString SuchbegriffGefunden() const { return found_; }
    // The pick list of documents; afterwards Parameter1 holds the chosen
    // row's customer number and Parameter2 its document ID (both empty
    // when nothing was chosen).
    void ShowListe();
    QVariant Parameter1() const { return parameter1_; }
    QVariant Parameter2() const { return parameter2_; }
    bool PickListOpen() const { return pickListOpen_; }
    QString LetzteSQL() const { return letzteSQL_; }
    int RecordCount();
    // The document ID of a grid row (the search row, when on, is row 0);
    // 0 for none.
    qint64 IdOfRow(int row) const;
    void Requery();

    // --- The editor --------------------------------------------------------
    // The customer of a new document and of CheckAngebot.
    void KundenNr(const QString& knr) { kundenNr_ = knr; }
    QString KundenNr() const { return kundenNr_; }
    // The customer's newest document neither booked nor cancelled; 0 when
    // there is none.
    qint64 CheckAngebot();
    // The editor on a new document (for KundenNr when set), on a document
    // by ID, or on the document of a grid row. Modal; the list is filled
    // again afterwards when the editor changed something.
    void ShowNeu();
    void ShowID(qint64 id);
    void ShowDetailFlex(int row);
    void FormControls(const QList<QWidget*>& controls) { formControls_ = controls; }
    // Shows the current document in the controls bound to AR and DS.
    bool FillForm();
    // Numbers "0" (with the type's decimals), texts empty.
    void FillNeu();
    // Inserts a document from the controls bound to AR; it becomes the
    // current document. False (reported) when nothing was stored.
    bool CreateFromForm();
    // Stores the controls bound to AR in the current document and, in the
    // same transaction, what `together` writes (the document's lines): all
    // of it or nothing. Another workstation's change of the header is asked
    // about before the transaction; a document booked meanwhile is never
    // written. Save: stored; Reloaded: the controls show the stored header
    // (also after the refusal of a document printed or booked elsewhere,
    // said once); Refused: nothing was stored (said or reported).
    Globales::SaveDecision SaveFromForm(const std::function<void(Connection&)>& together);
    bool SaveFromForm() { return SaveFromForm({}) == Globales::SaveDecision::Save; }
    // The editor stored, copied or printed.
    void frmDetail_HasChanged() { changed_ = true; }
    bool Changed() const { return changed_; }
    void SetChanged(bool changed) { changed_ = changed; }

    qint64 ID() const { return currentId_; }
    // Makes a document the current one; false when it is not there.
    bool MoveToId(qint64 id);
    // The current document's stored columns; Null for a column not there.
    QVariant Stored(const QString& column);
    bool Gedruckt();

    // --- Numbering ---------------------------------------------------------
    void RueckGutATS(Cents amount) { rueckGutATS_ = amount; }
    void RueckGutEUR(Cents amount) { rueckGutEUR_ = amount; }
    // The number of the current document for an invoice or credit note: the
    // one an earlier numbering drew for it, or one drawn now from the firm's
    // counter (the immediate invoices' own when ownCounter) and written into
    // the document, marked as drawn, together with the arrears or credit, in
    // one transaction. A number the document holds without that mark (typed,
    // or from before the mark existed) is no invoice number and is replaced.
    // A number once given is never given back. Empty when nothing could be
    // drawn or written (reported).
    std::optional<qint64> Nummerieren(bool ownCounter);

    // --- Writes ------------------------------------------------------------
    // Deletes the document of the grid's selected row (the current row when
    // none is selected) with its lines in one transaction. A document booked
    // meanwhile (at another workstation) is kept, and the user is told.
    bool Loeschen();
    bool LoeschenID(qint64 id);
    // Copies the header, footer and note texts of another document that are
    // not empty into the current document.
    bool CopyText(qint64 idFrom, qint64 idTo);
    // The current document as stored, its header and its lines: what a
    // print of it shows. Empty when it is not there.
    QByteArray StoredState();
    // Books the current document: an invoice (true) or a credit note.
    // False (reported, nothing written) when it failed or was booked. Given
    // the state of the document when it went to paper, only that document is
    // booked: one changed or deleted since is not, and the office is told.
    bool Verbuchen(bool boolRechnung, const QByteArray& printed = {});
    const JournalPage& Journalseite() const { return page_; }

    // The print's query: the document with its customer, bank and the
    // customer's article payment terms (either may be missing).
    static QString DruckSQL(qint64 id);

Q_SIGNALS:
    void ListChanged();

private:
    // Writes the drawn number and the arrears or credit into the current
    // document (inside the numbering's transaction).
    void updateBelegNr(Connection& connection, qint64 number);
    Globales::SaveDecision showStoredAfterRefusal();
    // Tells the office that the number the document held is replaced by a
    // drawn one (or drawn as it was).
    void tellNumberReplaced(qint64 replaced, qint64 number) const;
    // Whether a document other than this one carries the number, or, where
    // the documents draw from the fee invoices' counter, a fee invoice.
    bool carriedByAnother(Connection& connection, qint64 number, bool ownCounter) const;
    static QByteArray storedState(Connection& connection, qint64 id);
    QString listStatement() const;
    bool openList();
    void replaceList(RecordsetPtr rows);
    void showListInGrid();
    bool anyDocument(const QString& condition);
    void openEditor(bool neu);
    void refillAfterEditor();
    qint64 selectedId();
    Recordset* documentRow();

    InstanceRegistration registration_{QStringLiteral("clsAR")};
    std::unique_ptr<clsDatabase> db_;
    int waehrung_ = 0;
    double euroFaktor_ = 13.7603;
    bool suchSpalte_ = true;
    bool kompletteListe_ = false;
    QString baseSQL_;   // the list without the search row's filter
    QString letzteSQL_; // what was opened last
    QString filter_;
    QString found_;
    RecordsetPtr list_;
    QPointer<QTableView> grid_;
    QPointer<RecordsetModel> records_;
    QPointer<FilterRowModel> searchRow_;
    bool pickListOpen_ = false;
    QVariant parameter1_;
    QVariant parameter2_;

    QList<QWidget*> formControls_;
    bool changed_ = false;
    QString kundenNr_;
    qint64 currentId_ = 0;
    RecordsetPtr document_; // the current document, updatable
    Cents rueckGutATS_;
    Cents rueckGutEUR_;
    JournalPage page_;
};
