#pragma once

namespace ks {

class ContactHost;
class JobFrame;
class SearchHost;
class ContactStore;
class SearchDialog;
class ViewHost;

// The main window's "&Search": the dialog runs inside the saved view; after "&Go To Record" only the
// found record stays selected.
class SearchCommand {
public:
    SearchCommand(ContactStore& data, ViewHost& view, ContactHost& host, SearchHost& search, JobFrame& frame,
                  SearchDialog& dialog);
    void run();

private:
    ContactStore& m_data;
    ViewHost& m_view;
    ContactHost& m_host;
    SearchHost& m_search;
    JobFrame& m_frame;
    SearchDialog& m_dialog;
};

} // namespace ks
