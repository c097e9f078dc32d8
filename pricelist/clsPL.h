#pragma once

#include "core/base/ProcessValues.h"
#include "core/db/Recordset.h"
#include "core/util/Cents.h"
#include "core/util/InstanceList.h"
#include "core/util/UnitRate.h"
#include "pricelist/PriceListIndex.h"
#include "pricelist/ServiceNumberRules.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

class FilterRowGrid;
class QComboBox;
class clsDatabase;

// The price list for the whole program. An object holds every entry in
// memory (a firm keeps a few hundred to a few thousand) and has a current
// entry: the tariff engine and the time-need calculation position it by ID
// or by letter code and read its values for a location class and a pricing
// month; typed service numbers are mapped to their entry by the rules of the
// firm's federal state or of Italy. None of these lookups runs SQL.
//
// The list (the rows of a grid or a combo box, the search and the search
// row's filter, the entry editor and its browsing) is a recordset on the
// object's database, opened when first needed.
//
// Calling order of a lookup: Ortsklasse, Privat, aktJahr and aktMonat as
// needed, GotoID (after LeistungsnummerToID when only a number is known) or
// GotoKennung, then the getters. Getters give 0, false or "" without a
// current entry.
//
// A run that writes in its own transaction hands its database in, so that
// the object reads what the run wrote; otherwise the object opens its own.
class clsPL : public QObject {
    Q_OBJECT

public:
    explicit clsPL(QObject* parent = nullptr);
    explicit clsPL(clsDatabase& database, QObject* parent = nullptr);
    ~clsPL() override;
    clsPL(const clsPL&) = delete;
    clsPL& operator=(const clsPL&) = delete;

    // --- Lookups ---------------------------------------------------------
    // The ID of the entry of a typed service number (padded to four digits,
    // then mapped) and its Bezeichnung; 0 and "" when there is none. Throws
    // AppError for a number the rules cannot map (see ServiceNumberRules).
    qint64 LeistungsnummerToID(const QString& lnr, QString* bezeichnung = nullptr) const;
    // The ID and LNR of the entry whose Code is the first character of the
    // code; 0 and "" when there is none.
    qint64 SonderKennungToID(const QString& kennung, QString* lnr = nullptr) const;
    // The service number of the entry that prices a typed four-character
    // number. Throws AppError as LeistungsnummerToID.
    QString LeistungsnummerToPlainLNR(const QString& lnr) const;
    // Makes the entry with that ID current; false (and no current entry)
    // when there is none.
    bool GotoID(qint64 id);
    // Makes the entry whose Code is that upper-case code current; false at
    // once for a code with lower-case letters (a month not performed).
    bool GotoKennung(const QString& kennung);

    // The location class 1 to 3 whose columns the getters read: 0 counts as
    // 1, above 3 as 3, every class as 1 when the firm ignores location
    // classes. The caller's variable receives the class used.
    void Ortsklasse(int& klasse);
    int Ortsklasse() const { return ortsklasse_; }
    // The customer kind for the number rules (DS.GewerbePrivat).
    void Privat(int privat) { privat_ = privat; }
    // The pricing month: new values price every month whose last day is not
    // before their valid-from date.
    void aktJahr(int jahr);
    void aktMonat(int monat);

    qint64 ID() const;
    QString LNR() const;
    int Gruppe() const;
    // Price and surcharge per unit of the class for the pricing month; the
    // surcharge keeps its fractions of a cent until it is multiplied.
    Cents Preis() const;
    UnitRate Zuschlag() const;
    // The free allowance for the pricing month.
    int BerechnungAb() const;
    // The time need of the class (no valid-from switch).
    double ZeitBedarfBasis() const;
    double ZeitBedarfZuschlag() const;
    bool SonderKehrung() const;
    bool Rabatt() const;
    qint64 SonderBauart() const;
    bool Hauptueberpruefung() const;

    // --- The list --------------------------------------------------------
    // Binds a list grid (with its search row) or a combo box and prepares it;
    // nullptr unbinds.
    void Container(QWidget* control);
    QWidget* Container() const { return container_; }
    void FillContainer();
    // Reads the entries and the list again and moves to the first entry.
    void Requery();
    // The list's query without the search row's filter: what the prints show.
    QString LetzteSQL() const;
    // The search row's condition; "" without one.
    QString Filter() const { return filter_; }
    // The entries the list shows under its filter.
    int RecordCount();
    // Re-reads the list with the entries whose column (a grid column number)
    // begins with the text, shortening the text until something is found;
    // the caller's text holds what was found with.
    void ListeSearch(QString& suchbegriff, int suchspalte);
    // Empties the search row and removes its filter; true when there was one.
    bool ClearSelection();
    // The bound grid's search row was edited: filters the list by its cells.
    void SearchRowChanged(const QStringList& cells);
    // A click on a column title: sorts the list; the same column again the
    // other way round.
    void SortByTitle(int column);
    // The sort order the grid shows ("Gruppe, LNR" until a title is clicked).
    QString SortOrder() const { return sortOrder_; }

    // Deletes the entry of the bound grid's chosen row: 0 deleted, 1 no row
    // chosen, 2 the entry is used by a planned or performed service, 4 no
    // grid bound. Throws AppError when the database fails.
    int Loeschen();
    // Takes every pending new price over as current (whatever its date);
    // the number of entries changed, -1 after an error (reported).
    qint64 PreiseNeuAktuell();
    // Writes the entries the list shows to the file, or to the next free
    // numbered name beside it ("preisliste_1.xml" ...), tells the user and
    // returns the name used. Throws AppError when it cannot be written.
    QString SaveXML(const QString& destination);
    // Imports the entries of a file written by SaveXML, asking before it
    // starts and before it overwrites an entry with the same number.
    void LoadXML(const QString& fileName);

    // --- The entry editor ------------------------------------------------
    // Opens the editor modally on the first entry of the list.
    void ShowDetail();
    // Opens the editor modally on the entry of a grid row (1 and up); its
    // browsing follows the grid's order and filter.
    void ShowDetailFlex(int row);
    // Opens the editor modally for a new entry.
    void ShowNeu();
    void FormControls(const QList<QWidget*>& controls) { formControls_ = controls; }
    // Shows the current entry of the list in the editor's bound controls.
    void FillForm();
    // Clears the bound controls for a new entry; the group, the two texts,
    // the check boxes and the date keep their values.
    void FillNeu();
    // Store the editor's controls in the current entry or in a new one,
    // which becomes current. False when nothing was stored (reported).
    bool SaveFromForm();
    bool CreateFromForm();
    // Next and previous entry of the list, shown in the editor; at the end
    // (start) the last (first) stays and the result is false.
    bool Naechster();
    bool Vorheriger();
    // Whether the editor stored something since it opened.
    bool Changed() const { return changed_; }

Q_SIGNALS:
    // An entry was added or deleted, or the search row changed the list's
    // filter.
    void HasChanged();

private:
    void readFirmSettings() const;
    void loadEntries() const;
    const PriceListIndex& index() const;
    const ServiceNumberRegion& region() const;
    Recordset* list();
    void openList();
    RecordsetPtr openStatement();
    void replaceList(RecordsetPtr rows);
    QString listStatement() const;
    bool reopen(const QString& condition, const QString& order);
    void prepareGrid(FilterRowGrid& grid);
    void showListInGrid();
    void fillCombo(QComboBox& combo);
    // Makes the list's current row the current entry.
    void followList();
    bool step(bool forward);
    bool moveListTo(qint64 id);
    void openEditor(bool neu);
    const PriceListEntry* entry() const;
    int klasse() const { return ortsklasse_ - 1; }
    bool newValuesApply(const PriceListEntry& e) const { return e.newValuesApply(monthEnd_); }
    bool entryInUse(qint64 id);
    void afterWrite();
    void refillContainer();

    InstanceRegistration registration_{QStringLiteral("clsPL")};
    std::unique_ptr<clsDatabase> ownDatabase_;
    clsDatabase* db_ = nullptr;

    mutable PriceListIndex entries_;
    mutable bool entriesRead_ = false;
    mutable int current_ = -1;
    mutable ServiceNumberRegion region_;
    mutable bool ignoreLocationClass_ = false;
    mutable bool firmRead_ = false;
    bool italian_ = Globales::AktuelleSprache == 1;
    int ortsklasse_ = 1;
    int aktJahr_ = 0;
    int aktMonat_ = 0;
    qint64 monthEnd_ = 0; // Julian day of the pricing month's last day; 0 before it is set
    int privat_ = 0;

    RecordsetPtr list_;
    QString searchCondition_; // of the list search; "" for every entry
    QString queryOrder_ = QStringLiteral("Gruppe, LNR");
    QString filter_; // of the search row
    QString sortOrder_ = QStringLiteral("Gruppe, LNR");
    int sortColumn_ = -1;
    bool sortDescending_ = false;

    QPointer<QWidget> container_;
    QList<QWidget*> formControls_;
    bool changed_ = false;
};
