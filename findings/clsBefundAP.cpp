#include "findings/clsBefundAP.h"

#include "core/binding/ControlBinding.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/ui/ControlTags.h"
#include "core/ui/Interaction.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "core/ui/clsTag.h"
#include "core/util/AppError.h"
#include "findings/FindingList.h"
#include "findings/BusyPointer.h"
#include "findings/frmBefundAP.h"

#include <QLineEdit>
#include <QListWidget>

namespace {

const QString kAddresseeTable = QStringLiteral("BefundAnsprechpartner");


} // namespace

clsBefundAP::clsBefundAP() : db_(std::make_unique<clsDatabase>()) {
    try {
        rows_ = db_->GetConnection().OpenRecordset(
            QStringLiteral("SELECT * FROM BefundAnsprechpartner ORDER BY APName, ID;"));
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

clsBefundAP::~clsBefundAP() = default;

void clsBefundAP::Container(QListWidget* list) {
    list_ = list;
    if (list_)
        list_->clear();
}

void clsBefundAP::FillContainer() {
    if (!list_ || !rows_)
        return;
    try {
        if (rows_->RecordCount() == 0)
            return;
        for (rows_->MoveFirst(); !rows_->Eof(); rows_->MoveNext()) {
            auto* item = new QListWidgetItem(rows_->Value(QStringLiteral("APName")).toString(), list_);
            item->setData(Qt::UserRole, rows_->Value(QStringLiteral("ID")));
        }
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

long clsBefundAP::APID() const {
    try {
        if (!rows_ || rows_->RecordCount() == 0 || rows_->Eof() || rows_->Bof())
            return 0;
        return long(rows_->Value(QStringLiteral("ID")).toLongLong());
    } catch (const AppError&) {
        return 0;
    }
}

bool clsBefundAP::findId(long id) {
    if (!rows_)
        return false;
    for (int turn = 0; turn < 2; ++turn) {
        if (turn == 1)
            rows_->Requery(); // added at another workstation meanwhile
        if (rows_->RecordCount() == 0)
            continue;
        rows_->MoveFirst();
        if (rows_->Find(QStringLiteral("ID = ") + QString::number(id)))
            return true;
    }
    return false;
}

void clsBefundAP::refill() {
    BusyPointer busy;
    try {
        rows_->Requery();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    if (list_) {
        list_->clear();
        FillContainer();
    }
}

void clsBefundAP::openEditor(bool neu) {
    std::unique_ptr<frmBefundAP> editor;
    {
        BusyPointer busy;
        editor = std::make_unique<frmBefundAP>(*this, neu);
        changed_ = false;
    }
    Interaction::current().runModal(*editor);
    editor.reset();
    if (changed_)
        refill();
    changed_ = false;
}

void clsBefundAP::ShowNeu() {
    openEditor(true);
}

void clsBefundAP::ShowDetailID(long id) {
    try {
        if (!findId(id))
            return;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return;
    }
    openEditor(false);
}

void clsBefundAP::DeleteID(long id) {
    {
        BusyPointer busy;
        try {
            if (!findId(id))
                return;
            rows_->Delete();
        } catch (const AppError& error) {
            clsErrHandler::Report(error);
        }
    }
    refill();
}

void clsBefundAP::FillForm() {
    if (APID() != 0)
        Globales::FillControlsFromRecord(controls_, kAddresseeTable, *rows_);
}

void clsBefundAP::FillNeu() {
    PrepareNewBoxes(controls_, kAddresseeTable);
}

bool clsBefundAP::CreateFromForm() {
    if (!rows_ || !Globales::SaveControlsToRecord(controls_, kAddresseeTable, *rows_, true))
        return false;
    changed_ = true;
    return true;
}

bool clsBefundAP::SaveFromForm() {
    if (!rows_ || APID() == 0 || !Globales::SaveControlsToRecord(controls_, kAddresseeTable, *rows_, false))
        return false;
    changed_ = true;
    return true;
}
