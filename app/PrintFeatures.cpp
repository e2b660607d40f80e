/*
 * Wires the print commands into the main window. One PrintCommands, built on the window's contact
 * store and job frame, serves the print menu handlers registered in the window's CommandSet. When
 * a search dialog is given, it also serves that dialog's envelope and address-listing handlers.
 * Every handler lambda holds a reference to that PrintCommands, so the handlers work only while
 * this object, which owns it, exists.
 */
#include "app/PrintFeatures.h"

#include "app/CommandSet.h"
#include "app/MainWindow.h"
#include "common/Prompt.h"
#include "print/ui/PrintCommands.h"
#include "search/SearchDialog.h"
#include "store/engine/EngineError.h"

namespace ks {

PrintFeatures::PrintFeatures(MainWindow& main, SearchDialog* search)
    : QObject(&main), m_commands(std::make_unique<PrintCommands>(main.data(), main, main.jobFrame(), &main)) {
    setObjectName(QStringLiteral("PrintFeatures"));
    // PrintCommands calls this when a job needs the view put back, and it goes through the main
    // window's restoreView.
    m_commands->setRestoreView([&main] { main.restoreView(); });
    PrintCommands& print = *m_commands;
    CommandSet& commands = main.commands();
    commands.setHandler(Command::PrintLabels, [&print] { print.printLabels(); });
    commands.setHandler(Command::PrintAddresses, [&print] { print.printListing(Listing::Addresses); });
    // The same Addresses listing as the command above, with the second argument set to true.
    commands.setHandler(Command::PrintSelected, [&print] { print.printListing(Listing::Addresses, true); });
    commands.setHandler(Command::ReportByCategory, [&print] { print.printListing(Listing::AddressListing); });
    commands.setHandler(Command::ReportCondensed,
                        [&print] { print.printListing(Listing::CondensedListing); });
    commands.setHandler(Command::ReportNamesNotes, [&print] { print.printListing(Listing::NotesListing); });
    commands.setHandler(Command::PrintEnvelope, [&print] { print.printEnvelopes(); });
    // Search matches are printed through the dialog's own handler, so an EngineError from the
    // store is caught here and shown as an error message.
    if (search)
        search->setEnvelopeHandler([&print](const MatchList& matches) {
            try {
                print.printSearchEnvelopes(matches);
            } catch (const EngineError& e) {
                Prompt::current().error(e.message());
            }
        });
    if (search)
        search->setAddressListingHandler([&print](const MatchList& matches) {
            try {
                print.printMatches(matches);
            } catch (const EngineError& e) {
                Prompt::current().error(e.message());
            }
        });
}

PrintFeatures::~PrintFeatures() = default;

} // namespace ks
