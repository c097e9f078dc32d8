/*
 * Connects the command keys of the customer selection windows with the prints and exports behind
 * them. The menus hand a key to the window's callback, and the window passes it to Print or
 * Export, which look it up in tables and start the matching form or file export. A new entry
 * therefore needs the same key in its menu and in its table. The sort boxes built here store the
 * choice numbers that CustomerRangeQuery expects.
 */
#include "customers/CustomerSelectionCommands.h"

#include "core/base/AppPath.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "customers/CustomerRangeExports.h"
#include "customers/CustomerRangeQuery.h"
#include "customers/CustomerTexts.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QMenu>
#include <QRadioButton>

namespace CustomerSelectionCommands {
namespace {

// Maps a command key to its form. Four keys share "Kundenliste mehrzeilig" and differ only in
// kind, 0 to 3; the value -1 is handed on by Print as an empty optional.
struct ListKind {
    const char* key;
    const char* form;
    int kind; // -1: none
};
const ListKind kLists[] = {
    {"F4EIN", "Kundenliste einzeilig", -1},        {"F4MEHR", "Kundenliste mehrzeilig", 0},
    {"F4INFO", "Kundenliste mehrzeilig", 1},       {"F4LEIS", "Kundenliste mehrzeilig", 2},
    {"F4INLE", "Kundenliste mehrzeilig", 3},       {"F4LEKE", "Kundenliste mit Kesseldaten", 4},
    {"F4PAUS", "Kundenliste Jahrespauschale", -1}, {"F4EIG", "Kundenliste Eigenwahl", -1},
};

// Two keys share the form "Kunden Etiketten" and differ in whether the customer number is printed.
struct LabelKind {
    const char* key;
    const char* form;
    bool withNumber;
};
const LabelKind kLabels[] = {{"F4ETIK", "Kunden Etiketten", false},
                             {"F4ETKN", "Kunden Etiketten", true},
                             {"F4ETRE", "Kunden Etiketten Rechnung", true}};

} // namespace

// A table row without a key becomes a separator. In the captions a single ampersand marks the
// shortcut letter and a double one shows as an ampersand.
QMenu* PrintMenu(QWidget* owner, const std::function<void(const QString&)>& command) {
    auto* menu = new QMenu(owner);
    const struct {
        const char* key;
        const char* german;
        const char* italian;
    } entries[] = {
        {"F4EIN", "Liste &einzeilig", "listino rigo singolo"},
        {nullptr, nullptr, nullptr},
        {"F4MEHR", "Liste &mehrzeilig", "listino parecchie righe"},
        {"F4INFO", "Liste mehrzeilig mit &Infozeilen", "listino parecchie righe (informazioni)"},
        {"F4LEIS", "Liste mehrzeilig mit &Leistungen", "listino parecchie righe (prestazioni)"},
        {"F4INLE", "Liste mehrzeilig mit Info &und Leistungen",
         "listino parecchie righe (informazioni && prestazioni)"},
        {"F4LEKE", "Liste mit Leistungen und Kesseldaten", "Liste mit Leistungen und Kesseldaten"},
        {nullptr, nullptr, nullptr},
        {"F4PAUS", "&Liste Jahrespauschale", "listino importo fisso"},
        {nullptr, nullptr, nullptr},
        {"F4ETIK", "&Etiketten", "etichette"},
        {"F4ETKN", "Etiketten mit &Kundennummer", "etichette (codice cliente)"},
        {"F4ETRE", "Etiketten &Rechnungsadressen", "etichette (indirizzo fattura)"},
        {nullptr, nullptr, nullptr},
        {"F4EIG", "Liste &Eigenwahl...", "listino autoselezione..."},
    };
    for (const auto& entry : entries) {
        if (!entry.key) {
            menu->addSeparator();
            continue;
        }
        // The action keeps its own copies of the key and the callback, so it does not depend on
        // the caller's objects. The key is also its object name, by which it can be found in the
        // menu.
        const QString key = QString::fromLatin1(entry.key);
        menu->addAction(CustomerTexts::lang(entry.german, entry.italian), owner,
                        [command, key] { command(key); })
            ->setObjectName(key);
    }
    return menu;
}

// Builds the four entries first and then switches two of them by the firm's user code. Passing
// owner as the receiver ends the connections when that widget is destroyed.
QMenu* ExportMenu(QWidget* owner, const std::function<void(const QString&)>& command) {
    auto* menu = new QMenu(owner);
    for (const auto& [key, caption] :
         {std::pair{"EXPSTA", "&Standard"}, std::pair{"EXPORG", "&Organizer"},
          std::pair{"EXPTEL", "&Telefonanlage"}, std::pair{"EXPEXT", "&Extra (Usercode)"}}) {
        const QString k = QString::fromLatin1(key);
        menu->addAction(QString::fromLatin1(caption), owner, [command, k] { command(k); })->setObjectName(k);
    }
    // An error while the code is read counts as not having it: the menu still opens, with the two
    // exports greyed out.
    bool userCode = false;
    try {
        userCode = clsFS().IsUserCode(61);
    } catch (const AppError&) {
        userCode = false;
    }
    // The lookup uses the object names given in the loop above. A key missing there would give a
    // null pointer here, so both lists must agree.
    for (const char* key : {"EXPORG", "EXPTEL"})
        menu->findChild<QAction*>(QString::fromLatin1(key))->setEnabled(userCode);
    return menu;
}

// The frame owns the combo box and both buttons; box only receives pointers to them and must not
// outlive the frame. The two buttons exclude each other because they share this parent, and for
// the same reason the boxes do not affect one another.
QWidget* AddSortBox(QWidget* owner, const QString& caption, SortBox& box) {
    auto* frame = new QGroupBox(caption, owner);
    auto* grid = new QGridLayout(frame);
    box.choice = new QComboBox(frame);
    const QStringList choices = CustomerRangeQuery::SortChoices();
    // The position is stored as item data, and it is the number that SortColumns takes.
    for (int item = 0; item < choices.size(); ++item)
        box.choice->addItem(choices[item], item);
    box.choice->setCurrentIndex(0);
    box.ascending = new QRadioButton(QStringLiteral("Aufsteigend"), frame);
    box.descending = new QRadioButton(QStringLiteral("Absteigend"), frame);
    box.ascending->setChecked(true);
    grid->addWidget(box.choice, 0, 0, 1, 2);
    grid->addWidget(box.ascending, 1, 0);
    grid->addWidget(box.descending, 1, 1);
    return frame;
}

// The comparison is case-sensitive, so the key must arrive in upper case. A known key returns the
// result of the print itself, so false can also come from there.
bool Print(const QString& key, const CustomerListPrints::Context& context) {
    for (const auto& list : kLists)
        if (key == QLatin1String(list.key))
            return CustomerListPrints::PrintList(context, QString::fromLatin1(list.form),
                                                 list.kind < 0 ? std::nullopt : std::optional(list.kind));
    for (const auto& label : kLabels)
        if (key == QLatin1String(label.key))
            return CustomerListPrints::PrintLabels(context, QString::fromLatin1(label.form),
                                                   label.withNumber);
    return false;
}

bool Export(const QString& key, const QString& statement) {
    using Kind = CustomerRangeExports::Kind;
    // Each export key with the file name suggested in the dialog and the row format of the export.
    const struct {
        const char* key;
        const char* file;
        Kind kind;
    } kinds[] = {{"EXPSTA", "Kunden", Kind::Standard},
                 {"EXPORG", "KundenOrg", Kind::Organizer},
                 {"EXPTEL", "KundenTel", Kind::Telephone},
                 {"EXPEXT", "KundenExt", Kind::Extra}};
    for (const auto& k : kinds) {
        if (key != QLatin1String(k.key))
            continue;
        const QString file = Interaction::current().saveFileName(
            QStringLiteral("Exportdatei festlegen"), Globales::AppFile(QString::fromLatin1(k.file)),
            QStringLiteral("Textdatei (*.txt);;Alle Dateien (*.*);;Zeichengetrennte Textdatei (*.csv)"));
        // A cancelled dialog ends the export without a message and before the database is opened.
        if (file.isEmpty())
            return false;
        const QString begin = QStringLiteral("Der Export der Kundendateien nach '") + file;
        // Stays false unless Write reports success, so an error also leads to the failure message
        // below, after the error report itself.
        bool done = false;
        Globales::MouseBusy();
        try {
            // The recordset is declared after the database and so is released before it. Both are
            // gone before the closing message is shown.
            clsDatabase db;
            RecordsetPtr rs = db.GetConnection().OpenRecordset(statement);
            done = CustomerRangeExports::Write(k.kind, *rs, db.GetConnection(), file);
        } catch (const AppError& error) {
            clsErrHandler::Report(error);
        }
        // Reached after an AppError too, because that is caught above; otherwise the busy pointer
        // would remain. It is reset before the message waits for the user.
        Globales::MouseNormal();
        if (done)
            Globales::ShowGermanMessage(begin + QString::fromUtf8("' ist vollständig!"),
                                        MsgStyle::Information, QString());
        else
            Globales::ShowGermanMessage(begin +
                                            QString::fromUtf8("' ist NICHT erfolgreich durchgeführt worden!"),
                                        MsgStyle::Critical, QString());
        return done;
    }
    return false;
}

} // namespace CustomerSelectionCommands
