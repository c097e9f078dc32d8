#include "handheld/Install.h"

#include "core/db/JetAlterTable.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowCatalog.h"
#include "customers/CustomerDetailHooks.h"
#include "customers/frmDSDetail.h"
#include "handheld/GermanOnly.h"
#include "handheld/JourneymanRepair.h"
#include "handheld/JourneymanUpgrade.h"
#include "handheld/clsEKKDatabase.h"
#include "handheld/clsSignatur.h"
#include "handheld/frmElektronischeKK.h"
#include "handheld/frmElektronischeKKDetail.h"
#include "handheld/frmElektronischeKKVerwaltung.h"
#include "handheld/frmElektronischeKKDruck.h"
#include "handheld/frmElektronischeKKLeistungen.h"
#include "handheld/frmElektronischeKKZeitWeg.h"
#include "reports/HandheldDatabase.h"

#include <QTableWidget>
#include <memory>

namespace handheld {
namespace {

// The customer editor's list of the remarks the shown customer gave with
// his signatures; the grid keeps its list object for the editor's life.
void listSignatureRemarks(frmDSDetail& editor) {
    QTableWidget* grid = editor.VSFlexGridSignatur;
    if (!grid)
        return;
    auto* remarks = grid->findChild<clsSignatur*>(QString(), Qt::FindDirectChildrenOnly);
    if (!remarks)
        remarks = new clsSignatur(grid);
    remarks->SetKundenID(editor.BaseObject() && !editor.Neu() ? editor.BaseObject()->KundeID() : 0);
    remarks->Initialize();
    remarks->Container(grid);
    remarks->FillContainer();
}

} // namespace

void install() {
    // The upgrade adds several columns in one statement.
    JetAlterTable::install();
    // Command 360: the exchange window, which has nothing to show without a
    // journeyman; a new office is told where to enter them.
    WindowCatalog::registerWindow(QStringLiteral("frmElektronischeKK"), WindowPresentation::MdiChild,
                                  []() -> QWidget* {
                                      auto* window = new frmElektronischeKK;
                                      if (window->HatGesellen())
                                          return window;
                                      delete window;
                                      const GermanOnly german;
                                      Globales::ShowMessage(
                                          QStringLiteral("Es ist noch kein Geselle erfasst. Bitte erfassen Sie "
                                                         "die Gesellen unter Extras - Stammdaten - "
                                                         "Gesellenstamm."),
                                          MsgStyle::Information, QStringLiteral("Elektronische Kehrkartei"));
                                      return nullptr;
                                  });
    // Command 1250.
    WindowCatalog::registerRoutine(QStringLiteral("Globales.GesellendatenbankenKomprimieren"),
                                   [](int) { Globales::GesellendatenbankenReparieren(); });
    // Command 1260: every journeyman; the entries of submenu 1270: the one chosen.
    WindowCatalog::registerRoutine(QStringLiteral("Globales.GesellendatenbankenAktualisieren"),
                                   [](int) { Globales::GesellendatenbankenAktualisieren(false, 0); });
    WindowCatalog::registerRoutine(QStringLiteral("Globales.GesellendatenbankenAktualisieren.Geselle"),
                                   [](int number) { Globales::GesellendatenbankenAktualisieren(false, number); });
    // Command 1280.
    WindowCatalog::registerRoutine(QStringLiteral("Globales.GesellendatenbankenNetzwerkAktualisieren"),
                                   [](int) { Globales::GesellendatenbankenAktualisieren(true, 0); });
    // The prints over the company database: the customer list and the customer
    // editor open the proof of service, the exchange window the other two.
    WindowCatalog::registerWindow(QStringLiteral("frmElektronischeKKDruck"), WindowPresentation::Modeless,
                                  [] { return new frmElektronischeKKDruck; });
    WindowCatalog::registerWindow(QStringLiteral("frmElektronischeKKDruckModal"), WindowPresentation::Modal,
                                  [] { return new frmElektronischeKKDruckModal; });
    WindowCatalog::registerWindow(QStringLiteral("frmElektronischeKKZeitWeg"), WindowPresentation::Modal,
                                  [] { return new frmElektronischeKKZeitWeg; });
    WindowCatalog::registerWindow(QStringLiteral("frmElektronischeKKLeistungen"), WindowPresentation::Modal,
                                  [] { return new frmElektronischeKKLeistungen; });
    // The review of the staged results and their take-over, opened from the
    // exchange window.
    WindowCatalog::registerWindow(QStringLiteral("frmElektronischeKKDetail"), WindowPresentation::Modal,
                                  [] { return new frmElektronischeKKDetail; });
    WindowCatalog::registerWindow(QStringLiteral("frmElektronischeKKVerwaltung"), WindowPresentation::Modal,
                                  [] { return new frmElektronischeKKVerwaltung; });
    CustomerDetailHooks::AddRefreshHook(listSignatureRemarks);
    // The handheld lists of the report engine print from the journeyman's file.
    HandheldDatabase::Install([](int number) -> std::shared_ptr<Connection> {
        auto database = std::make_shared<clsEKKDatabase>();
        database->SetDatenBankNummer(number);
        if (!database->DBInitialize())
            return nullptr;
        return std::shared_ptr<Connection>(database, database->GetConnection());
    });
}

} // namespace handheld
