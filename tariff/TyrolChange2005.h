#pragma once

#include <QString>
#include <functional>

class clsDatabase;
class clsDL_Soll;

// The steps of the Tyrol tariff change of 2005, without a window. Each step
// that deletes works in one transaction: it deletes, asks with the number of
// rows it deleted, and commits only on Yes; what it did goes into the log.
// A step run again finds nothing left to delete.
class TyrolChange2005 {
public:
    // Asked with the question text; true goes on.
    using Confirm = std::function<bool(const QString& question)>;

    // Runs on the caller's database (which must outlive this).
    explicit TyrolChange2005(clsDatabase& database);

    // The planned "B" and "C" months, with the heads left without months
    // when asked to. The rows deleted; 0 when none or not confirmed, -1
    // after an error (reported).
    long EntferneSoll(bool mitKoepfen, const Confirm& confirm);
    // The performed "B", "C" and "Q" months after 2004 not yet priced.
    long EntferneIst(const Confirm& confirm);
    // The performed months of 2005 not priced and not signed, generated
    // again from the plan. False when not confirmed or after an error.
    bool ErzeugeIst2005(clsDL_Soll& plan, const Confirm& confirm);
    // Planned and performed lines linked again to the price list.
    static void VerweiseAktualisieren();

private:
    long deleteConfirmed(const QString& countSql, const QString& deleteSql, const QString& question,
                         const Confirm& confirm, const std::function<void()>& alsoInside, const QString& logText);
    clsDatabase& db_;
};
