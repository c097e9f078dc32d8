#include "reference/tests/support/ReferenceFixture.h"

#include "core/db/clsDatabase.h"
#include "core/util/AppError.h"

ReferenceFixture::ReferenceFixture() {
    env.installCompanyDatabase();
    db = std::make_unique<clsDatabase>();
}

ReferenceFixture::~ReferenceFixture() = default;

void ReferenceFixture::exec(const QString& sql) {
    try {
        db->GetConnection().Execute(sql);
    } catch (const AppError& error) {
        ADD_FAILURE() << qPrintable(sql) << ": " << error.what();
    }
}

QVariant ReferenceFixture::scalar(const QString& sql) {
    try {
        RecordsetPtr rs = db->GetConnection().Execute(sql);
        return rs && !rs->Eof() ? rs->Value(0) : QVariant();
    } catch (const AppError& error) {
        ADD_FAILURE() << qPrintable(sql) << ": " << error.what();
        return {};
    }
}
