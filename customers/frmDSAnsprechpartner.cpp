/*
 * Edits one contact person in a modal dialog whose boxes are built from a table and carry their
 * column names in a "tag" property. The opener passes a clsAP to BaseObject and then calls Neu,
 * which hands over the boxes and fills them for a new or an existing record. Ok has the same clsAP
 * create or save the record. Both load and Ok address boxes by their position in txtAP.
 */
#include "customers/frmDSAnsprechpartner.h"

#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"
#include "customers/clsAP.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

struct ContactField {
    const char* label;
    const char* column;
    int length;
};

// Row order fixes the txtAP indexes: the name must stay at 0, where Ok checks it, and exactly
// eight rows must precede the hidden ID box at 8. The letter after & is the label's shortcut, so
// it has to be unique.
const ContactField kContactFields[] = {
    {"&Name", "APName", 30},       {"F&unktion", "APFunktion", 20}, {"&Strasse", "APStrasse", 30},
    {"PLZ &Ort", "APPLZOrt", 30},  {"&Telefon", "APTelefon", 20},   {"&Mobil", "APMobil", 20},
    {"Tele&fax", "APTelefax", 20}, {"&eMail", "APEMail", 30},
};

} // namespace

frmDSAnsprechpartner::frmDSAnsprechpartner(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDSAnsprechpartner"));
    setWindowTitle(QStringLiteral("Ansprechpartner"));
    auto* toolbar = new QToolBar(this);
    QAction* ok = toolbar->addAction(QStringLiteral("OK"), this, &frmDSAnsprechpartner::Ok);
    ok->setObjectName(QStringLiteral("ENTER"));
    ok->setToolTip(QStringLiteral("OK"));
    QAction* cancel = toolbar->addAction(QStringLiteral("Abbrechen"), this, &QDialog::reject);
    cancel->setObjectName(QStringLiteral("ESC"));
    cancel->setToolTip(QStringLiteral("Abbrechen"));

    auto* fields = new QFormLayout;
    int index = 0;
    for (const ContactField& field : kContactFields) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtAP_%1").arg(index++));
        box->setMaxLength(field.length);
        // The first row gives "DB;DSAnsprechpartner;APName;A0".
        box->setProperty("tag",
                         QStringLiteral("DB;DSAnsprechpartner;%1;A0").arg(QLatin1String(field.column)));
        fields->addRow(QString::fromUtf8(field.label), box);
        txtAP << box;
    }
    // Hidden, but handed to clsAP with the visible boxes, so the customer's ID travels with the
    // record.
    auto* customer = new QLineEdit(this);
    customer->setObjectName(QStringLiteral("txtAP_8"));
    customer->setProperty("tag", QStringLiteral("DB;DSAnsprechpartner;IDDS;N0"));
    customer->hide();
    txtAP << customer;

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(toolbar);
    layout->addLayout(fields);
    Globales::SelectAllOnFocus(this);
}

frmDSAnsprechpartner::~frmDSAnsprechpartner() = default;

// Keeps a plain pointer without taking ownership; contacts must outlive its use here. Nothing is
// loaded until Neu.
void frmDSAnsprechpartner::BaseObject(clsAP* contacts) {
    contacts_ = contacts;
    loaded_ = false;
}

// The opener sets the base object first; the mode then loads the boxes.
void frmDSAnsprechpartner::Neu(bool isNew) {
    neu_ = isNew;
    loaded_ = false;
    load();
}

void frmDSAnsprechpartner::showEvent(QShowEvent* event) {
    Globales::RestoreWindowPos(this);
    QDialog::showEvent(event);
}

void frmDSAnsprechpartner::load() {
    if (!contacts_ || loaded_)
        return;
    loaded_ = true;
    contacts_->FormControls({txtAP.begin(), txtAP.end()});
    if (neu_) {
        contacts_->FillNeu();
        txtAP[8]->setText(QString::number(contacts_->KundeID()));
    } else {
        contacts_->FillForm();
    }
}

void frmDSAnsprechpartner::Ok() {
    if (!contacts_)
        return;
    if (txtAP[0]->text().isEmpty()) {
        Globales::ShowMessage(QStringLiteral("Geben Sie bitte einen Namen für den Ansprechpartner an!"),
                              MsgStyle::Information, QStringLiteral("Ruvol 7100"));
        return;
    }
    // On false the dialog stays open with the input intact.
    if (neu_ ? contacts_->CreateFromForm() : contacts_->SaveFromForm())
        accept();
}

// accept and reject both end here, so the position is saved on cancelling too.
void frmDSAnsprechpartner::done(int result) {
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}
