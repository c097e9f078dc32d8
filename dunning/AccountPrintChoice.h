#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

class clsLLVariablen;

// What the account print window says at the moment of a print or export:
// print form, content, order, dates, customer range, criteria and bank.
struct AccountPrintChoice {
    enum class Form { None, Kontenform, Listenform, ListenformSumme, Saldenliste };
    // None: no content option chosen, which prints everything.
    enum class Content {
        None,
        Alles,
        Rechnungen,
        Zahlungen,
        Barzahlungen,
        Nachlaesse,
        RfkRechnungen,
        Sofortfakturen
    };
    enum class Order { None, Kundennummer, Kundenname, Betrag };

    Form form = Form::Listenform;
    Content content = Content::None;
    Order order = Order::None;
    QDate datumVon{};
    QDate datumBis{};
    QString knrVon = QStringLiteral("[Erster]");
    QString knrBis = QStringLiteral("[Letzter]");
    QString criteriaWhere{};     // " AND fragment " per criterion
    QStringList criteriaTexts{}; // their readable texts
    bool nurEineBank = false;
    QString bankText{}; // the bank combo's text: short code, " - ", name, " (sort code)"
    bool adresseDrucken = true;
};

// One print of the window: the statement and where it goes.
struct AccountPrintPlan {
    QString sql{};
    QString formKey{};
    QString dataset{};
    QString title{};
};

// The statements and report variables of the account print and its export.
// Every typed value (customer numbers, the bank code) reaches the statement
// as a text literal, which the database layer binds.
namespace AccountPrintStatement {

// The condition on KT.BelegArt of a content option; "" for everything. The
// export knows only the first four filters.
QString ContentCondition(AccountPrintChoice::Content content, bool forExport = false);
// " AND (KT.BK = '<code>')" with the text before the combo text's first
// blank, when the bank filter is on and a bank is chosen; else "". For the
// code "ST" the cancellation lines are left out.
QString BankCondition(const AccountPrintChoice& choice);
// "Kontendruck Konten", … (Italian by the language flag); "" for no form.
QString Title(AccountPrintChoice::Form form);
// The report's "Druckinhalt" and "Sortierung".
QString ContentText(AccountPrintChoice::Content content);
QString OrderText(AccountPrintChoice::Order order);

// The print of the chosen form; nothing when no form is chosen.
std::optional<AccountPrintPlan> Print(const AccountPrintChoice& choice);
// The export's statement: no bank filter, no order option; nothing for the
// sums list or no form.
std::optional<QString> Export(const AccountPrintChoice& choice);

// Every variable of the print in its order: Selektion01 to 09, NurEineBank,
// Bankname, Druckinhalt, Sortierung, DatumVon, DatumBis, KNRVon, KNRBis,
// AdresseDrucken, Titel.
void AddVariables(clsLLVariablen& variables, const AccountPrintChoice& choice);

} // namespace AccountPrintStatement
