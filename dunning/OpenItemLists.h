#pragma once

#include "core/ui/ListPrint.h"

#include <QDate>
#include <QString>
#include <QStringList>

struct DunningFirm;

// The three lists of open items on one report form: all unsettled items by
// document date, the dunning list (overdue by due date and grace days, not
// with the collection agency) and the collection list (overdue, with the
// agency). They differ in selection and title alone.
namespace OpenItemLists {

enum class List { OpenItems, Dunning, Collection };

const QString kFormKey = QStringLiteral("OP-Mahnliste");
const QString kDataset = QStringLiteral("Mahnliste");

struct Choice {
    QDate datumVon{};
    QDate datumBis{};
    QString knrVon = QStringLiteral("[Erster]");
    QString knrBis = QStringLiteral("[Letzter]");
    // The amount filter on the item's full amount, inclusive.
    bool betrag = false;
    QString betragVon = QStringLiteral("0,00");
    QString betragBis = QStringLiteral("0,00");
    bool kundenadresse = false;
    bool rechnungsadresse = false;
    QStringList criteria{};     // WHERE fragments
    QStringList criteriaTexts{}; // their readable texts
};

QString Title(List list);
// The statement of a list; the customer range, the amounts and the dates are
// literals the database layer binds. Every row carries its open amount
// rounded to cents as "Offen", so a list's sums add exact cents.
QString Sql(List list, const Choice& choice, const DunningFirm& firm);
QList<ListPrint::Variable> Variables(List list, const Choice& choice, const DunningFirm& firm);
// The print job of a list (design: open the designer instead).
ListPrint::Job Job(List list, const Choice& choice, const DunningFirm& firm, bool design);

// The first nine criteria texts as "Selektion01" to "Selektion09" (empty text
// for the rest); a tenth and later ones are not handed over.
void AddSelectionVariables(QList<ListPrint::Variable>& variables, const QStringList& texts);
// A date handed over as a day number.
ListPrint::Variable DayVariable(const QString& name, const QDate& date);

} // namespace OpenItemLists
