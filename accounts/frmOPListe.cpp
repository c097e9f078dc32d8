/*
 * Shows the open items of a customer in a grid and offers the operations on them, while the clsOP
 * behind the window holds the customer, fills the grid and does the work. That object is either
 * the opener's or one the window creates for itself. Toolbar, menu and keys call the same methods,
 * which forward to the object and show the text it returns. Paging emits a signal to the object,
 * and customers handed over as dynamic properties arrive through event and RefreshWindow.
 */
#include "accounts/frmOPListe.h"

#include "accounts/clsOP.h"
#include "core/base/LangText.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/Interaction.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "customers/CustomerDetailActions.h"

#include <QAction>
#include <QDynamicPropertyChangeEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kOpenItemsHelpContext = 86;

} // namespace

// Without an object the window creates and owns one; a given object stays with the caller and has
// to outlive the window. From here on object_ is set in both cases, so the other methods use it
// without a null test.
frmOPListe::frmOPListe(clsOP* object, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmOPListe"));
    if (!object) {
        ownObject_ = std::make_unique<clsOP>();
        object = ownObject_.get();
    }
    object_ = object;
    connect(this, &frmOPListe::KundeChange, object_, &clsOP::ChangeKunde);

    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbOP"));
    buttons_ = Globales::AddToolbarButtons(
        toolbar, this,
        {{"F1", "Hilfe", QKeySequence(), [] { Globales::ShowHelpTopic(kOpenItemsHelpContext); }},
         {"ESC", "Abbrechen", QKeySequence(), [this] { reject(); }},
         {"F4", "Direktmahnung", QKeySequence(), [this] { OpenDunning(QStringLiteral("F4MAHN")); }},
         {"F6", "Markierte OPs ausziffern", QKeySequence(), [this] { Ausziffern(); }},
         {"F8", "Bei markierten OPs Mahnstufe senken", QKeySequence(), [this] { MahnstufeSenken(); }},
         {"F9", "Markierten OP -> Inkasso", QKeySequence(), [this] { Inkasso(); }},
         {"PGUP", "Vorheriger", QKeySequence(), [this] { page(1); }},
         {"PGDN", "Nächster", QKeySequence(), [this] { page(0); }}});
    auto* dunningMenu = new QMenu(this);
    dunningMenu->addAction(QStringLiteral("Direktmahnung"), this, [this] { OpenDunning(QStringLiteral("F4MAHN")); })
        ->setObjectName(QStringLiteral("F4MAHN"));
    dunningMenu->addAction(QStringLiteral("Zahlungserinnerung"), this, [this] {
        OpenDunning(QStringLiteral("F4ZAHL"));
    })->setObjectName(QStringLiteral("F4ZAHL"));
    // Attached to the F4 button, whose plain click still opens the direct dunning.
    Globales::SetButtonMenu(toolbar, button(QStringLiteral("F4")), dunningMenu);

    VSFlexGridOP = new QTableView(this);
    VSFlexGridOP->setObjectName(QStringLiteral("VSFlexGridOP"));
    VSFlexGridOP->verticalHeader()->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addWidget(VSFlexGridOP, 1);

    keys_ = new KeyPreview(*this, [this](QKeyEvent& key) { return handleKey(key); });
    Globales::RestoreWindowPos(this);
    Globales::SetHelpTopic(this, kOpenItemsHelpContext);
    // Enlarges the window where needed but does not shrink it: 700 x 600 becomes 900 x 600.
    resize(size().expandedTo(QSize(900, 480)));
    // The object must know the grid before it can fill it.
    object_->Container(VSFlexGridOP);
    object_->FillContainer();
}

// Placed here because deleting ownObject_ needs the complete clsOP, which the header only
// declares.
frmOPListe::~frmOPListe() = default;

// Qt hides a visible window when its flags change, so a caller has to show it again afterwards.
// While on top it also appears without taking the focus; switching back leaves the position as it
// is.
void frmOPListe::Topmost(bool topmost) {
    setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    setAttribute(Qt::WA_ShowWithoutActivating, topmost);
    if (topmost)
        Globales::CenterOnScreen(this);
}

bool frmOPListe::event(QEvent* event) {
    // The catalogue hands the customer over as properties once the window
    // exists; the first one loads it, later ones come with RefreshWindow.
    if (event->type() == QEvent::DynamicPropertyChange) {
        // A text that arrives before the number is not lost, since RefreshWindow reads both
        // properties. After loading, a new text goes straight to the object and the title, while a
        // new number waits for the next RefreshWindow.
        const QByteArray name = static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName();
        if (name == "KundenID" && !loaded_) {
            RefreshWindow();
        } else if (name == "KundeText" && loaded_) {
            object_->KundeText(property("KundeText").toString());
            setWindowTitle(object_->Titel());
        }
    }
    return QDialog::event(event);
}

// Sets loaded_ first, which ends the automatic loading in event. A missing property reads as an
// empty text or the number 0. The title comes last, when the object has the new customer.
void frmOPListe::RefreshWindow() {
    loaded_ = true;
    object_->KundeText(property("KundeText").toString());
    object_->KundeID(long(property("KundenID").toLongLong()));
    object_->Container(VSFlexGridOP);
    object_->RefreshWindow();
    setWindowTitle(object_->Titel());
}

// Loads nothing itself; what follows depends on the receivers of the signal, of which object_ is
// one.
void frmOPListe::page(int direction) {
    Q_EMIT KundeChange(direction);
}

void frmOPListe::Ausziffern() {
    Globales::ShowGermanMessage(object_->OPsLoeschen(), MsgStyle::Information, QString());
}

void frmOPListe::MahnstufeSenken() {
    Globales::ShowGermanMessage(object_->MahnstufeSenken(), MsgStyle::Information, QString());
}

void frmOPListe::Inkasso() {
    Globales::ShowGermanMessage(object_->Inkasso(), MsgStyle::Information, QString());
}

// The case of the key does not matter, and anything other than F4ZAHL opens the direct dunning.
void frmOPListe::OpenDunning(const QString& key) {
    const bool reminder = key.toUpper() == QLatin1String("F4ZAHL");
    CustomerDetailActions::OpenTarget(reminder ? QStringLiteral("frmZahlungserinnerung")
                                               : QStringLiteral("frmMahnungDirekt"),
                                      reminder ? QStringLiteral("Zahlungserinnerung")
                                               : QStringLiteral("Direktmahnung"),
                                      object_->KundeID());
}

bool frmOPListe::handleKey(QKeyEvent& key) {
    if (DesignerChord::KeysOf(key) != DesignerChord::Keys::Plain)
        return false;
    switch (key.key()) {
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_PageUp:
        page(1);
        return true;
    case Qt::Key_PageDown:
        page(0);
        return true;
    case Qt::Key_F4:
        OpenDunning(QStringLiteral("F4MAHN"));
        return true;
    case Qt::Key_F6:
        Ausziffern();
        return true;
    case Qt::Key_F8:
        MahnstufeSenken();
        return true;
    default:
        return false;
    }
}

// QDialog leads both accept and reject through done, so widths and position are saved on either
// way out, and before the base class hides the window.
void frmOPListe::done(int result) {
    Globales::SaveFlexGridColumnWidths(VSFlexGridOP);
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}
