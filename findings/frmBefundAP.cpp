/*
 * Dialog for entering or changing one addressee of a finding. The constructor builds the boxes
 * from kFields, lends them to the clsBefundAP object and has that object fill them. OK and leaving
 * with unsaved changes both lead to store(), which checks the name and has the object write the
 * record. The flags neu_ and stored_ carry the state between these steps: whether to create or
 * update, and whether closing counts as accepted.
 */
#include "findings/frmBefundAP.h"

#include "core/ui/Interaction.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/WindowLanguage.h"
#include "findings/clsBefundAP.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// One row of the form. The letter after "&" is the label's shortcut and has to be unique among the
// rows; width is the most characters the box accepts.
struct ApField {
    const char* label;
    const char* column;
    int width;
};

// In the order of the boxes txtAP(0) to txtAP(7).
const ApField kFields[] = {{"&Name", "APName", 30},          {"F&unktion", "APFunktion", 20},
                           {"&Strasse", "APStrasse", 30},     {"PLZ &Ort", "APPLZOrt", 30},
                           {"&Telefon", "APTelefon", 20},     {"&Mobil", "APMobil", 20},
                           {"Tele&fax", "APTelefax", 20},     {"&eMail", "APEmail", 30}};

} // namespace

frmBefundAP::frmBefundAP(clsBefundAP& base, bool neu) : base_(base), neu_(neu) {
    const WindowLanguage::Speaks german(this, Globales::German);
    setObjectName(QStringLiteral("frmBefundAP"));
    setWindowTitle(QStringLiteral("Befund Adresse"));
    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Globales::AddToolbarButtons(toolbar, this,
                                {{"ENTER", "OK", {}, [this] { Speichern(); }},
                                 {"ESC", "Abbrechen", {}, [this] { reject(); }}});
    layout->addWidget(toolbar);
    auto* grid = new QGridLayout;
    int row = 0;
    for (const ApField& field : kFields) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtAP%1").arg(row));
        box->setMaxLength(field.width);
        // "A0": a new addressee's boxes start empty and an empty box is Null.
        box->setProperty("tag", QStringLiteral("DB;BefundAnsprechpartner;%1;A0").arg(QLatin1String(field.column)));
        auto* label = new QLabel(QString::fromUtf8(field.label), this);
        // The buddy makes the label's shortcut letter move the focus to this box.
        label->setBuddy(box);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        boxes_.append(box);
        fields_.append(box);
        ++row;
    }
    layout->addLayout(grid);
    new KeyPreview(*this, [this](QKeyEvent& key) {
        // Escape with a modifier key is not handled here. Plain Escape takes the same way as the
        // button, including the question about unsaved changes.
        if (key.key() != Qt::Key_Escape || key.modifiers() != Qt::NoModifier)
            return false;
        reject();
        return true;
    });
    Globales::RestoreWindowPos(this);
    // The boxes need their tags before this call, and the object needs the boxes before it can
    // fill them.
    base_.FormControls({boxes_.begin(), boxes_.end()});
    if (neu_)
        base_.FillNeu();
    else
        base_.FillForm();
    // Comes after filling, so that the loaded values count as the unchanged state and not as
    // input.
    unsaved_.Remember();
}

// The object outlives the dialog, while the boxes are deleted right after this body. Taking them
// back here keeps it from holding dangling pointers.
frmBefundAP::~frmBefundAP() {
    base_.FormControls({});
}

bool frmBefundAP::store() {
    // The first box is the name because kFields starts with it; reordering that table would move
    // this check to another field. Blanks alone do not count as a name.
    if (boxes_.first()->text().trimmed().isEmpty()) {
        Globales::ShowMessage(QStringLiteral("Geben Sie bitte einen Namen für den Befundempfänger an!"),
                              MsgStyle::Information, QStringLiteral("Ruvol 7100"));
        boxes_.first()->setFocus();
        return false;
    }
    if (!(neu_ ? base_.CreateFromForm() : base_.SaveFromForm()))
        return false;
    // Cleared once the record exists, so that another store updates it instead of creating a
    // second one.
    neu_ = false;
    stored_ = true;
    return true;
}

void frmBefundAP::Speichern() {
    if (store())
        accept();
}

// When storing fails or the user stays, the dialog remains open with its input.
void frmBefundAP::reject() {
    if (!unsaved_.MayLeave())
        return;
    // "Ja" stored the addressee: the window closes as after OK.
    if (stored_)
        accept();
    else
        QDialog::reject();
}

// Both accept and reject of QDialog end here, so the window position is saved whichever way the
// dialog closes.
void frmBefundAP::done(int result) {
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}
