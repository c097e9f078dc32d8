#pragma once

#include "reference/MasterTable.h"

#include <QDate>
#include <QList>
#include <QPointer>

class QComboBox;
class QPlainTextEdit;
class QPushButton;

// The sweep tours (table Kehrtour): a weekday every so many weeks from a
// start week. Fills tour lists of other windows (item text "KurzBez:
// Bezeichnung (W:Woche, T:Tag)", item data the tour's ID, sorted by
// KurzBez) and opens the tour editor "Kehrtouren", which computes a tour's
// dates in the billing year and opens its tour-date window.
//
// A tour that customers ride is not deleted; a tour without customers goes
// together with its tour dates.
class clsKehrtour : public MasterTable {
public:
    clsKehrtour();
    ~clsKehrtour() override;

    static const MasterTableDefinition& TableDefinition();

    void Container(QWidget* control) { SetContainer(control); }
    QString LetzteSQL() const;
    void MoveFirst();
    // Adds "[Keine]" (item data -1) after the tours of a combo fill.
    bool LeerEintragErlauben() const { return emptyEntry_; }
    void LeerEintragErlauben(bool allowed) { emptyEntry_ = allowed; }

    // The computed dates the tour-date window offers to adopt.
    void DatumsEintraege(const QList<QDate>& dates) { dates_ = dates; }
    const QList<QDate>& DatumsEintraege() const { return dates_; }
    // The tour-date window of the current tour; a tour without dates is
    // first offered the computed ones.
    void ShowDatum();

    // The editor's date computation: the dates of the tour its four lists
    // show, in the billing year read when it opened; the box shows them.
    void BerechneTourTermine();

    // The item text of a tour; a Null column adds nothing.
    static QString ComboText(const QVariant& kurzBez, const QVariant& bezeichnung, const QVariant& woche,
                             const QVariant& tag);
    // The customers who ride the tour.
    long KundenAnzahl(qint64 tourId);

    // The editor's own controls (null while no editor is open).
    QPointer<QComboBox> cmbBeginn, cmbLaenge, cmbWoche, cmbTag;
    QPointer<QPlainTextEdit> txtTermine;
    QPointer<QPushButton> Command1;

protected:
    QString ComboItemText() const override;
    // Adds the tours after the items the combo box holds already.
    void FillComboBox(QComboBox& combo) override;
    bool MayDelete(qint64 key) override;
    bool DeleteCurrentRow(qint64 key) override;
    void PrepareEditor(MasterEditor& editor) override;

private:
    ListPrint::Job PrintWithDates() const;
    void RefuseDelete(long customers) const;

    bool emptyEntry_ = false;
    QList<QDate> dates_;
    QList<QDate> computed_;
    int billingYear_ = 0;
    QPointer<QObject> editorLink_;
};
