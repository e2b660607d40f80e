#pragma once

#include <QString>

namespace ks {

struct ReportLayout;

// The four address listings the print menu offers.
enum class Listing { Addresses, AddressListing, CondensedListing, NotesListing };

namespace ListingReports {

// "AddressListing", ...; empty for the card listing, which has no file.
QString layoutName(Listing listing);
// The order the listing prints in: index field names, or empty for the view's own order.
QString orderFields(Listing listing);
// The file the listing's layout is read from: "Templates/Reports/<name>.rtm".
QString layoutFile(Listing listing);
// The listing's layout (built in for the card listing); false with a message naming the file.
bool loadLayout(Listing listing, ReportLayout& layout, QString* error);
// For the tool's --report: "addresses", "address-listing", "condensed", "notes".
bool fromName(const QString& name, Listing& listing);

} // namespace ListingReports

} // namespace ks
