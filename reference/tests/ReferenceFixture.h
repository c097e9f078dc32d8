#pragma once

#include "testsupport/TestEnvironment.h"

#include <QVariant>
#include <memory>

class clsDatabase;

// A company database (company 1) with the seven reference tables and the
// columns of the neighbouring tables that their guards and the statistics read.
class ReferenceFixture : public RuvolTest {
protected:
    ReferenceFixture();
    ~ReferenceFixture() override;

    // Runs a statement on the company database; fails the test on an error.
    void exec(const QString& sql);
    // The first column of the first row; Null when there is none.
    QVariant scalar(const QString& sql);

    std::unique_ptr<clsDatabase> db;
};
