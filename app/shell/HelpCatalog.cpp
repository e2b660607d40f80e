/*
 * Loads the help catalog. load reads contents.txt line by line into entries and window-to-page
 * links, and has readPage read each named page once, keeping its lower-cased plain text and adding
 * its keywords to the index. Lookups then use these tables only; search counts words in the stored
 * text, so no file is read after loading.
 */
#include "app/shell/HelpCatalog.h"

#include "common/Paths.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>

namespace ks {

namespace {

QString readText(const QString& path) {
    QFile f(path);
    // An unreadable file gives an empty string. A missing contents.txt splits into one empty line,
    // which is skipped, leaving an empty catalog.
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// The text a reader sees: tags, scripts and styles dropped, entities of the common kind decoded.
QString plainText(const QString& html) {
    // The backreference closes the same element, and the lazy .*? stops at its first end tag, so
    // two scripts don't swallow the text between them.
    static const QRegularExpression hidden(QStringLiteral("<(script|style|head)[^>]*>.*?</\\1>"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString text = html;
    text.remove(hidden);
    // Tags become spaces so the words on either side of a tag don't run together; simplified then
    // collapses the runs of spaces.
    text.replace(tag, QStringLiteral(" "));
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    // &amp; is decoded last, so "&amp;lt;" becomes "&lt;", not "<".
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text.simplified();
}

} // namespace

QString HelpCatalog::defaultDirectory() {
    const QString shared = sharedDataDirectory();
    return shared.isEmpty() ? QString() : shared + QStringLiteral("/data/help");
}

HelpCatalog HelpCatalog::load(const QString& directory) {
    HelpCatalog catalog;
    catalog.m_directory = directory;
    // Lines "Title|page.html|window names"; two blanks of indent per level; '#' starts a comment.
    const QStringList lines = readText(directory + QStringLiteral("/contents.txt")).split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char('|'));
        if (parts.size() < 2)
            continue;
        const int indent = static_cast<int>(raw.indexOf(QRegularExpression(QStringLiteral("\\S"))));
        // The level is the indent halved: four leading spaces give level 2, three give level 1.
        const Entry entry{parts.at(0).trimmed(), parts.at(1).trimmed(), indent / 2};
        catalog.m_entries.append(entry);
        if (parts.size() > 2) {
            // A window named on a later line replaces the page an earlier line gave it.
            for (const QString& window : parts.at(2).split(QLatin1Char(','), Qt::SkipEmptyParts))
                catalog.m_windowPages.insert(window.trimmed(), entry.page);
        }
        catalog.readPage(entry.page);
    }
    return catalog;
}

void HelpCatalog::readPage(const QString& page) {
    // A page listed twice in the contents is read and indexed only once.
    if (m_pageText.contains(page))
        return;
    const QString html = readText(pagePath(page));
    m_pageText.insert(page, plainText(html).toLower());
    static const QRegularExpression keywords(
        QStringLiteral("<meta\\s+name=\"keywords\"\\s+content=\"([^\"]*)\""),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = keywords.match(html);
    if (!m.hasMatch())
        return;
    for (const QString& word : m.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Keywords are case-sensitive keys; operator[] creates the list on first use.
        QStringList& pages = m_index[word.trimmed()];
        if (!pages.contains(page))
            pages.append(page);
    }
}

QString HelpCatalog::titleOf(const QString& page) const {
    for (const Entry& e : m_entries) {
        if (e.page == page)
            return e.title;
    }
    return page;
}

QString HelpCatalog::pageForWindow(const QString& objectName) const {
    return m_windowPages.value(objectName, homePage());
}

QVector<HelpCatalog::Match> HelpCatalog::search(const QString& words) const {
    const QStringList wanted = words.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QVector<Match> matches;
    if (wanted.isEmpty())
        return matches;
    for (const Entry& e : m_entries) {
        // A page listed under several entries is matched at most once.
        if (std::any_of(matches.cbegin(), matches.cend(), [&e](const Match& m) { return m.page == e.page; }))
            continue;
        const QString text = m_pageText.value(e.page);
        int hits = 0;
        for (const QString& w : wanted) {
            // count finds substrings, and any missing word drops the page. For "phone call" in a
            // text with 3 "phone" and 1 "call", hits is 4.
            const int n = static_cast<int>(text.count(w));
            if (n == 0) {
                hits = 0;
                break;
            }
            hits += n;
        }
        if (hits > 0)
            matches.append(Match{e.page, e.title, hits});
    }
    // The stable sort keeps contents order among pages with equal hits.
    std::stable_sort(matches.begin(), matches.end(),
                     [](const Match& a, const Match& b) { return a.hits > b.hits; });
    return matches;
}

} // namespace ks
