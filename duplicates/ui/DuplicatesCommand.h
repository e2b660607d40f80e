#pragma once

class QWidget;

namespace ks {

class ContactHost;
class ContactMerge;
class ContactStore;
class ViewHost;

// Data > "Find Duplicates...": finds the groups, shows them, and merges the ones the user merges.
// Engine errors end here as a message.
class DuplicatesCommand {
public:
    DuplicatesCommand(ContactStore& data, ViewHost& view, ContactHost& host);

    void run(QWidget* parent);
    // Merges the group and brings the main window's category list up to date; false (after the
    // message) when it failed and nothing changed.
    bool merge(ContactMerge& merge);

private:
    ContactStore& m_data;
    ViewHost& m_view;
    ContactHost& m_host;
};

} // namespace ks
