#pragma once

#include "core/db/Recordset.h"
#include "core/util/InstanceList.h"
#include "findings/FindingList.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

class BoundStatement;
class QWidget;
class clsDatabase;

// The state findings of one customer (table Befunde): the first row of the
// customer, shown and stored through the window's tagged controls. A
// customer has no row until the first save creates one.
class clsBefundung {
public:
    clsBefundung();
    ~clsBefundung();

    // Reads the customer's row; false when he has none (or it failed).
    bool KundeID(long id);
    long KundeID() const { return kundeId_; }
    // ID of the customer's row; 0 when there is none.
    long BefundID() const;

    void FormControls(const QList<QWidget*>& controls);
    // Shows the stored row in the controls.
    void FillForm();
    // Number boxes "0", text boxes empty; check boxes and dates stay.
    void FillNeu();
    // Store the controls as the customer's new row / onto his row; false
    // (after a message) when nothing was stored, the input kept.
    bool CreateFromForm();
    bool SaveFromForm();

    // Documents from the firm's templates in the folder "Listen". The kind
    // names the template; with an installation its fuel (" Flüssig", " Fest",
    // " Gas") and the variant (" Lang") are added. "FunktionFreierBefund"
    // asks for any template, "Feldliste" writes and opens the list of field
    // names. The customer is the object's unless one is passed. Returns the
    // document written, empty when none was (after a message).
    QString Drucken(const QString& strBefund, long lngFeuerstaetteID, long lngKundeID,
                    const QString& strFormSuffix);
    bool boolDrucken = false; // print, else open the document
    int intCopies = 1;
    bool boolCollate = true;
    // The addressee ticked in the findings window (FindingsDocumentFields);
    // none when the document is made without it.
    void ErgehtAn(long addressee) { ergehtAn_ = addressee; }

    // The fuel part of a template name from BefundAnlage.OEFG.
    static QString FuelPart(const QVariant& oefg);
    // folder / name_yyyyMMdd_HHmmss_KNR.docx, the name cleaned as every
    // document name made from customer data.
    static QString DocumentPath(const QString& folder, const QString& name, const QDateTime& moment,
                                const QString& knr);
    // Where the customer's documents are written: his folder among the
    // customer files (setting "KundendateienOrdner"), else the user's
    // documents folder when that one cannot be made.
    static QString DocumentFolder(long kundeId);

private:
    // Opens the customer's row(s) for editing.
    void openRow();

    std::unique_ptr<clsDatabase> db_;
    std::unique_ptr<BoundStatement> rowOfCustomer_; // prepared at the first read
    RecordsetPtr row_;
    QList<QWidget*> controls_;
    QList<NewBoxText> newBoxes_; // of controls_
    long kundeId_ = 0;
    long ergehtAn_ = 0;
    InstanceRegistration registration_{QStringLiteral("clsBefundung")};
};
