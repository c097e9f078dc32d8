#pragma once

#include "core/db/Recordset.h"
#include "core/util/InstanceList.h"
#include "tours/Zeitautomatik.h"

#include <QDateTime>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>

class QAbstractItemModel;
class QTableView;
class RecordsetModel;
class clsDatabase;

// The appointment plan: one row per planned month (DLSollDetail) of every
// planned service line, with the customer, its tour and regular journeyman
// (both required), and the line's construction type and price-list entry
// (both optional). Narrowed by the planning window's WHERE and ORDER BY
// texts; shows the plan in a grid; assigns a tour, a journeyman or a planned
// date to marked rows or to the whole selection, each assignment one
// transaction on the plan's own connection (a failure rolls back and is
// shown); lays out automatic appointment times; prints the plan as a list.
class clsTerminplan : public QObject {
    Q_OBJECT

public:
    clsTerminplan();
    ~clsTerminplan() override;

    // Grid columns.
    static constexpr int Spalten = 33;
    enum Spalte { SpalteKundeID = 1, SpalteCode2 = 11, SpalteDatumErf = 17, SpalteMonat = 22, SpalteDatum = 23,
                  SpalteDLSollID = 32 };

    // Automatic appointment times.
    void DatumStart(const QDateTime& value) { vorgaben_.DatumStart = value; }
    QDateTime DatumStart() const { return vorgaben_.DatumStart; }
    void DatumEnde(const QDateTime& value) { vorgaben_.DatumEnde = value; }
    QDateTime DatumEnde() const { return vorgaben_.DatumEnde; }
    void FixesIntervall(bool value) { vorgaben_.FixesIntervall = value; }
    bool FixesIntervall() const { return vorgaben_.FixesIntervall; }
    void Intervall(int value) { vorgaben_.Intervall = value; }
    int Intervall() const { return vorgaben_.Intervall; }

    // Empty, or a WHERE clause beginning with "WHERE".
    void SQLWhere(const QString& where) { where_ = where; }
    QString SQLWhere() const { return where_; }
    void SQLOrder(const QString& order) { order_ = order; }
    QString SQLOrder() const { return order_; }

    // The plan's FROM clause (the table part of the updates of the whole
    // selection) and its whole statement, which reads the same joins
    // without brackets.
    static QString FromClause();
    static QString BaseStatement();
    QString PlanStatement() const;

    // Runs the plan statement again; false (the error shown) when it failed.
    bool Requery();
    // Binds the grid and sets it up for the current plan.
    void Container(QTableView* grid);
    QTableView* Container() const { return grid_; }
    // Fills the bound grid with the plan rows, or with the selection hint.
    void FillContainer(bool leereListe);
    // The plan's row count (0 when it cannot be read); raises AnzahlDatensaetze.
    long Recordcount();
    // Customers with planned services that the plan leaves out because they
    // have no tour or no regular journeyman (or one that no longer exists);
    // 0 when they cannot be counted.
    long KundenOhneKehrtourOderGeselle();
    // The grid font of the setting "GridSchriftart".
    QFont GridSchriftart() const { return font_; }

    // The marking of the bound grid: its current row and the row where the
    // marking ends, as grid rows (0 is the header, data rows from 1).
    struct Markierung {
        int Zeile = 0;
        int Ende = 0;
    };
    Markierung AktuelleMarkierung() const;
    // Marks the rows from `zeile` to `ende`, `zeile` current.
    void Markieren(int zeile, int ende);
    // The marked grid rows from the current row towards the end of the
    // marking; none when only the header is current.
    QList<int> MarkierteZeilen() const;
    // The keys of a plan row: customer, month and planned line.
    struct Schluessel {
        QVariant KundeID, Monat, DLSollID;
        bool operator==(const Schluessel&) const = default;
    };
    Schluessel SchluesselDerZeile(int zeile) const;
    QList<Schluessel> MarkierteSchluessel() const;
    // Marks the rows that hold these keys (looked for first at their old
    // grid rows), the row of `aktuell` current; a key no longer in the plan
    // loses its mark.
    void MarkierungWiederherstellen(const QList<Schluessel>& schluessel, const Schluessel& aktuell,
                                    const QList<int>& alteZeilen = {});

    void UpdateKehrtourSelektierte(long kehrtourId);
    void UpdateKehrtourAlle(long kehrtourId);
    void UpdateGeselleSelektierte(long geselleId);
    void UpdateGeselleAlle(long geselleId);
    void UpdateDatumSelektierte(const QDateTime& datum, bool mitUhrzeit);
    void UpdateDatumAlle(const QDateTime& datum, bool mitUhrzeit);
    void UpdateZeitAutomatikAlle();
    void UpdateZeitAutomatikSelektierte();

    // Prints the plan list (or opens the designer, clearing `design`); false
    // when the form key is not registered or nothing was printed.
    bool ListeDrucken(bool& design, const QStringList& kriterien, const QString& sortierung1,
                      const QString& sortierung2, const QString& sortierung3, const QString& formular);

    // The grid's hint when nothing is selected yet.
    static QString Hinweis();

signals:
    void AnzahlDatensaetze(long anzahl);

private:
    bool openPlan(const QString& sql);
    // Reads the rows of the whole plan counted at creation, while no
    // selection has replaced it.
    void ganzenPlanLesen();
    // Runs the statements in one transaction; a failure rolls back and is shown.
    bool inTransaktion(const QStringList& statements);
    bool inTransaktion(const std::function<void()>& schritte);
    void zeitAutomatik(const QList<clsKundeMonat>& paare);
    QString datumLiteral(const QDateTime& datum, bool mitUhrzeit) const;
    QString updateAlle(const QString& zuweisung) const;

    InstanceRegistration registration_{QStringLiteral("clsTerminplan")};
    std::unique_ptr<clsDatabase> db_;
    RecordsetPtr plan_;
    // The whole plan's statement and count until its rows are read or a
    // selection replaces it.
    QString ganzerPlan_;
    long anzahlGanzerPlan_ = 0;
    QString where_;
    QString order_;
    Zeitautomatik::Vorgaben vorgaben_;
    QFont font_;
    QPointer<QTableView> grid_;
    QPointer<RecordsetModel> model_;
    QPointer<QAbstractItemModel> hinweis_;
};
