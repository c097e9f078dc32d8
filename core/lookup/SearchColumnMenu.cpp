/*
 * Lets the user pick a customer number from a sorted list. One table supplies the menu entries,
 * and the chosen action carries its row index back. A row with a column opens the modal pick list
 * in that order, while the two marker rows return their text at once. Whatever comes back goes to
 * the info-line display and then to the caller, such as the button inside a number box. Two
 * installed functions can replace the menu display and the list's data object; while they are
 * empty the defaults apply.
 */
#include "core/lookup/SearchColumnMenu.h"

#include "core/base/ProcessValues.h"
#include "core/db/Connection.h"
#include "core/db/SqlLiterals.h"
#include "core/db/clsDatabase.h"
#include "core/lookup/CustomerListe.h"
#include "core/lookup/frmListe.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"
#include "core/util/AppError.h"

#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace Globales {
namespace {

MenuChooser& chooser() {
    static MenuChooser installed;
    return installed;
}

CustomerListFactory& factory() {
    static CustomerListFactory installed;
    return installed;
}

struct MenuItem {
    const char* german;
    const char* italian;
    const char* column; // nullptr for the first and last customer
    int gridColumn;     // where the pick list puts the cursor
};

// The column names go into the SQL text as they stand, so they must be real columns of DS.
const MenuItem Items[] = {
    {"Kundennummer", "codice cliente", "KNR", 2},
    {"Kundenname", "cognome", "NAME1", 4},
    {"Matchcode", "matchcode", "MATCHCODE", 3},
    {"Straße", "via", "STR", 9},
    {"Ort", "cittá", "ORT", 8},
    {"PLZ", "C.A.P", "PLZ", 7},
    {"[Erster]", "[primo] - [Erster]", nullptr, 0},
    {"[Letzter]", "[ultimo] - [Letzter]", nullptr, 0},
};

// Must not be called for a marker row, whose column is null. The PLZ row gives "Select * from DS
// ORDER BY PLZ, KNR;", where KNR orders customers that share a postcode.
QString pickCustomer(const MenuItem& item) {
    const QString column = QString::fromLatin1(item.column);
    const QString sql = "Select * from DS ORDER BY " + column + ", KNR;";
    // Declared before the dialog, which gets a raw pointer to it, so that it is destroyed after
    // the dialog.
    std::unique_ptr<ListeParent> parent = factory() ? factory()(sql) : std::make_unique<CustomerListe>(sql);
    frmListe list;
    list.SetListeParent(parent.get());
    list.SetZeigeWelcheListe("DSSELEKTION_" + column);
    list.SetSuchspalte(item.gridColumn);
    list.ShowModal();
    return list.Parameter1().toString();
}

} // namespace

void SetMenuChooser(MenuChooser c) {
    chooser() = std::move(c);
}
void SetCustomerListFactory(CustomerListFactory f) {
    factory() = std::move(f);
}

QString ShowSearchColumnMenu() {
    QMenu menu;
    menu.setTitle(QStringLiteral("DSSELEKTION"));
    for (int i = 0; i < int(std::size(Items)); ++i)
        menu.addAction(QString::fromUtf8(Lang(Items[i].german, Items[i].italian)))->setData(i);
    QAction* chosen = chooser() ? chooser()(menu) : menu.exec(QCursor::pos());
    if (!chosen)
        return {};
    const MenuItem& item = Items[chosen->data().toInt()];
    // A marker is returned in German whatever the menu language, because CopyRangeStart compares
    // with "[ERSTER]".
    const QString picked = item.column ? pickCustomer(item) : QString::fromUtf8(item.german);
    ShowImportantCustomerInfo(picked);
    return picked;
}

void ShowImportantCustomerInfo(const QString& knr) {
    try {
        clsDatabase db;
        if (!db.IsOpen())
            return;
        // DI refers to a customer by DS.id, not by the number, hence the join.
        RecordsetPtr rs = db.GetConnection().OpenForwardOnly(
            "SELECT DI.* from DS inner join DI on DS.id = DI.KundenNr where DS.KNR = " + SQLString(knr) +
            " AND DI.DIAnzeige;");
        QString lines;
        for (; !rs->Eof(); rs->MoveNext())
            lines += rs->Value(QStringLiteral("Text")).toString() + QStringLiteral("\r\n");
        if (!lines.isEmpty())
            ShowMessage(QStringLiteral("Wichtige Kundeninformation zu diesem Kunden: \r\n\r\n") + lines, 64,
                        QStringLiteral("Ruvol 7100"));
    } catch (const AppError&) {
        // nothing is shown
    }
}

QToolButton* AddCustomerNumberPicker(QLineEdit* box) {
    auto* picker = new QToolButton(box);
    picker->setText(QStringLiteral("..."));
    PlaceButtonInTextBox(picker, box);
    QObject::connect(picker, &QToolButton::clicked, box, [box] {
        const QString chosen = ShowSearchColumnMenu();
        if (!chosen.isEmpty())
            box->setText(chosen);
    });
    return picker;
}

void CopyRangeStart(const QLineEdit* from, QLineEdit* to) {
    to->setText(from->text().toUpper() == QLatin1String("[ERSTER]") ? QStringLiteral("[Letzter]")
                                                                    : from->text());
}

} // namespace Globales
