#pragma once

class Connection;
class CremulDatentraeger;

// What the office is told and asked before a credit-advice file is posted,
// from what the records say of it (BankFileRecords); nothing is written, so
// that no question waits while the database is locked.
namespace BankFileCheck {

// Whether the file may be posted. Refused, naming the earlier posting, when
// its content was posted already, under its number or another. Asked
// whether to go on with a file whose posting stopped; asked, No the
// default, before a file of a sender and number posted before with other
// content, or a file sharing payments with one its sender posted under
// another number (naming those files and how many of its payments are alike
// one they posted, which the run lists instead of posting), or of a number
// posted before the records kept what a file held. Told, where another sender's file has the
// number, that this one is posted as a file of its own.
bool MayPost(Connection& connection, const CremulDatentraeger& file);

} // namespace BankFileCheck
