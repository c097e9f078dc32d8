#pragma once

#include "testsupport/ScriptedInteraction.h"

class MemoryPasswordStore;
class PasswordStore;

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Everything a test needs to run the program's code in isolation: a temporary
// program folder (Globales::AppPath), its own settings file, the scripted
// interaction seam, a fixed clock (2026-12-13 10:00), company 1, German, the
// regional locale de_AT, an empty instance list and passwords kept in memory. Restores the previous
// state when it ends.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    QString folder() const { return dir_.path(); }
    QString file(const QString& name) const;
    ScriptedInteraction& interaction() { return *interaction_; }
    MemoryPasswordStore& passwords() { return *passwords_; }

    // Puts a company database of the current layout (created and upgraded
    // as the program does it) in place for company 1. The first call of a
    // test process builds it; later calls copy it, as building takes a second.
    void installCompanyDatabase();

    static QDateTime defaultMoment();

private:
    QTemporaryDir dir_;
    ScriptedInteraction* interaction_ = nullptr;
    std::unique_ptr<Interaction> previous_;
    MemoryPasswordStore* passwords_ = nullptr;
    std::unique_ptr<PasswordStore> previousPasswords_;
};

// A fixture with a TestEnvironment in place for each test.
class RuvolTest : public ::testing::Test {
protected:
    TestEnvironment env;
    ScriptedInteraction& interaction() { return env.interaction(); }
};
