#pragma once

#include "customers/CustomerPaging.h"

#include <QString>
#include <QVariantHash>

class frmDSDetail;

// The commands of the customer editor that go beyond the customer row: the
// child windows of other subsystems, the info lines, the documents (findings
// forms, letters, envelopes and labels, the heating-program exchange, the
// sketch) and the small address tools (letter salutation, address to the
// clipboard, map, e-mail and web, Outlook). Installed as an action hook of
// the editor.
//
// Windows of other subsystems are opened by their command name through the
// window catalogue: a routine receives the customer ID as its argument, a
// window gets the customer as dynamic properties ("KundenID", "KundeText",
// "VKZText", "NichtAbrechnen" and what the command adds) before it is shown.
namespace CustomerDetailActions {

void Install();

// Runs one command of the editor; false when the key is none of these.
bool Run(frmDSDetail& editor, const QString& key);

// Opens a catalogue target for the customer; without one the user is told
// that the function is not available yet. True when something was opened.
// A window that pages between customers (CustomerPaging) is followed through
// the pager while it is open.
bool OpenTarget(const QString& target, const QString& caption, long customerId,
                const QVariantHash& properties = {}, const CustomerPaging::Pager& pager = {});

// For a routine the editor runs (the comparison print of Alt+F7), which
// takes the customer's ID only: whether the editor's designer chord is armed,
// and the routine's word that it opened the designer, after which the editor
// leaves designer mode.
bool DesignerRequested();
void DesignerUsed();

// ">" beside the letter salutation: the salutation for a title and a name.
QString LetterSalutation(const QString& title, const QString& name);

// The object address as the clipboard gets it, lines ended by CR LF.
struct AddressBoxes {
    QString titel, vorname, name, name2, name3, strasse, plz, ort;
};
QString ClipboardAddress(const AddressBoxes& address);

// What the map window is given: street, postcode, town and country, the
// country taken from a vehicle code before "-" in the postcode, else from
// the firm's country (1 Italy, otherwise Austria).
QString MapAddress(const QString& street, const QString& postcode, const QString& town, int firmCountry);

// The customer as child windows show him: number, name and street when a
// window opens, number and name after paging.
QString CustomerText(const QString& knr, const QString& name, const QString& street, bool paging);
// "  VKZ: (F/T) 12/2009 - 11/2009", with "    NICHT ABRECHNEN!" after
// paging when the customer is not billed.
QString ProcessingText(const QString& faktMonat, const QString& faktJahr, const QString& tarifMonat,
                       const QString& tarifJahr, bool paging, bool notBilled);

} // namespace CustomerDetailActions
