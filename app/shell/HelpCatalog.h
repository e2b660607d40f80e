#pragma once

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

namespace ks {

// The help pages shipped in data/help: the contents tree read from "contents.txt", the index
// gathered from each page's keywords, a word search over the pages' text, and which page a
// window's F1 opens. A new page is one HTML file and one line of contents.txt.
class HelpCatalog {
public:
    struct Entry {
        QString title;
        QString page; // file name inside the help directory
        int level = 0;
    };
    struct Match {
        QString page;
        QString title;
        int hits = 0;
    };

    // data/help of the shipped data: found from the program's own location, whatever the
    // working directory.
    static QString defaultDirectory();
    // Reads contents.txt and the pages it names. A missing directory gives an empty catalog.
    static HelpCatalog load(const QString& directory);

    QString directory() const { return m_directory; }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const QVector<Entry>& contents() const { return m_entries; }
    // The first page of the contents.
    QString homePage() const { return isEmpty() ? QString() : m_entries.first().page; }
    QString titleOf(const QString& page) const;
    // Keyword -> pages, in keyword order.
    const QMap<QString, QStringList>& index() const { return m_index; }
    // The page for the window with this object name; the home page when none is named for it.
    QString pageForWindow(const QString& objectName) const;
    // Pages holding every word of `words` (any case), most hits first.
    QVector<Match> search(const QString& words) const;
    QString pagePath(const QString& page) const { return m_directory + QLatin1Char('/') + page; }

private:
    void readPage(const QString& page);

    QString m_directory;
    QVector<Entry> m_entries;
    QMap<QString, QStringList> m_index;
    QHash<QString, QString> m_windowPages;
    QHash<QString, QString> m_pageText; // lower-cased plain text of each page
};

} // namespace ks
