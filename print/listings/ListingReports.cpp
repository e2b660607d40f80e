#include "print/listings/ListingReports.h"

#include "print/engine/LayoutFile.h"
#include "print/listings/AddressCardListing.h"
#include "print/listings/TemplateFolder.h"
#include "store/ContactSchema.h"

namespace ks::ListingReports {

QString layoutName(Listing listing) {
    switch (listing) {
    case Listing::Addresses:
        return QString();
    case Listing::AddressListing:
        return QStringLiteral("AddressListing");
    case Listing::CondensedListing:
        return QStringLiteral("CondensedListing");
    case Listing::NotesListing:
        break;
    }
    return QStringLiteral("NotesListing");
}

QString orderFields(Listing listing) {
    switch (listing) {
    case Listing::Addresses:
        return QString();
    case Listing::CondensedListing:
        return Contact::RowKeyFields;
    default:
        return Contact::Category;
    }
}

QString layoutFile(Listing listing) {
    return templateFolder(QStringLiteral("Reports")) + QLatin1Char('/') + layoutName(listing) +
           QStringLiteral(".rtm");
}

bool loadLayout(Listing listing, ReportLayout& layout, QString* error) {
    if (listing == Listing::Addresses) {
        layout = AddressCardListing::layout();
        return true;
    }
    return LayoutFile::load(layoutFile(listing), layout, error);
}

bool fromName(const QString& name, Listing& listing) {
    const std::pair<const char*, Listing> names[] = {{"addresses", Listing::Addresses},
                                                     {"address-listing", Listing::AddressListing},
                                                     {"condensed", Listing::CondensedListing},
                                                     {"notes", Listing::NotesListing}};
    for (const auto& [n, l] : names)
        if (name == QLatin1String(n)) {
            listing = l;
            return true;
        }
    return false;
}

} // namespace ks::ListingReports
