#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

class Connection;

// The values a findings document's bookmarks are filled with: the customer
// with his authority and address blocks, the chosen addressee, the findings
// record, the firm, and the customer's chimneys (15 slots), installations
// (15 slots) and defects (20 slots). Each name is cut to the 40 characters a
// bookmark name can have; a name given again keeps the later value but its
// first place, so the list is also the field list for template authors.
namespace FindingsDocumentFields {

using FieldList = QList<std::pair<QString, QString>>;

// The addressee ticked in the findings window: the customer's object,
// billing or owner address, or an addressee row by its ID.
enum Addressee : long { NoAddressee = 0, ObjectAddress = -1, BillingAddress = -2, OwnerAddress = -3 };

struct Request {
    long customerId = 0;
    // Only this installation (in slot 01); 0 for all of the customer's.
    long installationId = 0;
    // NoAddressee without a findings window (the batch print).
    long addressee = NoAddressee;
};

constexpr int kChimneySlots = 15;
constexpr int kInstallationSlots = 15;
constexpr int kDefectSlots = 20;
constexpr int kNameLength = 40;

// A family whose query fails is left out; the others are still collected.
// Rows beyond a family's last slot are left out and written to the log.
// `unusedSlots` gets the prefix of each cleared slot ("Fang02_", ...), whose
// lines the document leaves out. A firm without its own findings header
// gets its head lines (Firmenkopf1 to 5) there.
FieldList Collect(Connection& connection, const Request& request, QStringList* unusedSlots = nullptr);

// "Keine sichtbaren Mängel festgestellt.": the first defect's description of
// a customer without defects.
QString NoDefectText();

} // namespace FindingsDocumentFields
