#include "findings/clsBefundung.h"

#include "core/binding/ChangedSinceRead.h"
#include "core/binding/ControlBinding.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/ui/ControlTags.h"
#include "core/ui/clsErrHandler.h"
#include "core/ui/clsTag.h"
#include "core/util/AppError.h"
#include "findings/FindingList.h"

#include <QLineEdit>

namespace {

const QString kRecordTable = QStringLiteral("Befunde");

} // namespace

clsBefundung::clsBefundung() : db_(std::make_unique<clsDatabase>()) {}

clsBefundung::~clsBefundung() = default;

bool clsBefundung::KundeID(long id) {
    kundeId_ = id;
    row_.reset();
    try {
        row_ = db_->GetConnection().OpenRecordset(QStringLiteral("SELECT * FROM Befunde WHERE IDDS = ") +
                                                  QString::number(id) + QStringLiteral(" ORDER BY ID"));
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
    return BefundID() != 0;
}

long clsBefundung::BefundID() const {
    try {
        if (!row_ || row_->RecordCount() == 0 || row_->Eof() || row_->Bof())
            return 0;
        return long(row_->Value(QStringLiteral("ID")).toLongLong());
    } catch (const AppError&) {
        return 0;
    }
}

void clsBefundung::FillForm() {
    if (BefundID() != 0)
        Globales::FillControlsFromRecord(controls_, kRecordTable, *row_);
}

void clsBefundung::FillNeu() {
    PrepareNewBoxes(controls_, kRecordTable);
}

bool clsBefundung::CreateFromForm() {
    if (!row_ || !Globales::SaveControlsToRecord(controls_, kRecordTable, *row_, true))
        return false;
    KundeID(kundeId_);
    if (BefundID() != 0) {
        // The next save compares with what this one stored.
        Globales::RememberShownValues(controls_, kRecordTable);
        Globales::RememberRowAsRead(controls_, kRecordTable, *row_);
    }
    return true;
}

bool clsBefundung::SaveFromForm() {
    if (!row_ || BefundID() == 0)
        return false;
    return Globales::SaveControlsToRecord(controls_, kRecordTable, *row_, false);
}
