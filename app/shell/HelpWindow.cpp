#include "app/shell/HelpWindow.h"

#include "common/Shell.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ks {

namespace {
constexpr int PageRole = Qt::UserRole;

QPushButton* namedButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}
} // namespace

HelpWindow::HelpWindow(HelpCatalog catalog, QWidget* parent)
    : QWidget(parent, Qt::Window), m_catalog(std::move(catalog)) {
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Kestrum Help"));

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabsHelp"));
    m_tabs->addTab(buildContentsTab(), QStringLiteral("&Contents"));
    m_tabs->addTab(buildIndexTab(), QStringLiteral("In&dex"));
    m_tabs->addTab(buildSearchTab(), QStringLiteral("&Search"));

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("hlpBrowser"));
    m_browser->setSearchPaths({m_catalog.directory()});
    // Pages link to each other; anything else goes to the user's browser.
    m_browser->setOpenExternalLinks(false);
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        if (link.isRelative() || link.isLocalFile())
            m_browser->setSource(m_browser->source().resolved(link));
        else
            Shell::current().open(link.toString());
    });

    QPushButton* back = namedButton(this, QStringLiteral("btnBack"), QStringLiteral("&Back"));
    QPushButton* forward = namedButton(this, QStringLiteral("btnForward"), QStringLiteral("&Forward"));
    QPushButton* home = namedButton(this, QStringLiteral("btnHome"), QStringLiteral("&Home"));
    QPushButton* close = namedButton(this, QStringLiteral("btnClose"), QStringLiteral("&Close"));
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    connect(home, &QPushButton::clicked, this, [this] { open(m_catalog.homePage()); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addWidget(home);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 640});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);
    resize(940, 640);
}

HelpWindow::~HelpWindow() = default;

QWidget* HelpWindow::buildContentsTab() {
    m_contents = new QTreeWidget;
    m_contents->setObjectName(QStringLiteral("tvContents"));
    m_contents->setHeaderHidden(true);
    QVector<QTreeWidgetItem*> parents;
    for (const HelpCatalog::Entry& e : m_catalog.contents()) {
        parents.resize(std::min<qsizetype>(parents.size(), e.level));
        auto* item =
            parents.isEmpty() ? new QTreeWidgetItem(m_contents) : new QTreeWidgetItem(parents.last());
        item->setText(0, e.title);
        item->setData(0, PageRole, e.page);
        parents.append(item);
    }
    m_contents->expandAll();
    connect(m_contents, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { open(item->data(0, PageRole).toString()); });
    connect(m_contents, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { open(item->data(0, PageRole).toString()); });
    return m_contents;
}

QWidget* HelpWindow::buildIndexTab() {
    auto* tab = new QWidget;
    m_indexFilter = new QLineEdit(tab);
    m_indexFilter->setObjectName(QStringLiteral("edtIndex"));
    m_indexFilter->setPlaceholderText(QStringLiteral("Type the word you look for"));
    m_indexList = new QListWidget(tab);
    m_indexList->setObjectName(QStringLiteral("lstIndex"));
    connect(m_indexFilter, &QLineEdit::textChanged, this, &HelpWindow::fillIndex);
    openOnPick(m_indexList);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(m_indexFilter);
    layout->addWidget(m_indexList, 1);
    fillIndex(QString());
    return tab;
}

QWidget* HelpWindow::buildSearchTab() {
    auto* tab = new QWidget;
    m_searchWords = new QLineEdit(tab);
    m_searchWords->setObjectName(QStringLiteral("edtSearch"));
    m_searchWords->setPlaceholderText(QStringLiteral("Words to find"));
    QPushButton* find = namedButton(tab, QStringLiteral("btnSearch"), QStringLiteral("&List Topics"));
    m_searchResults = new QListWidget(tab);
    m_searchResults->setObjectName(QStringLiteral("lstSearchResults"));
    connect(m_searchWords, &QLineEdit::returnPressed, this, &HelpWindow::runSearch);
    connect(find, &QPushButton::clicked, this, &HelpWindow::runSearch);
    openOnPick(m_searchResults);
    auto* row = new QHBoxLayout;
    row->addWidget(m_searchWords, 1);
    row->addWidget(find);
    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(row);
    layout->addWidget(m_searchResults, 1);
    return tab;
}

void HelpWindow::openOnPick(QListWidget* list) {
    auto openItem = [this](QListWidgetItem* item) { open(item->data(PageRole).toString()); };
    connect(list, &QListWidget::itemActivated, this, openItem);
    connect(list, &QListWidget::itemClicked, this, openItem);
}

void HelpWindow::fillIndex(const QString& filter) {
    m_indexList->clear();
    const auto& index = m_catalog.index();
    for (auto it = index.cbegin(); it != index.cend(); ++it) {
        if (!filter.isEmpty() && !it.key().startsWith(filter, Qt::CaseInsensitive))
            continue;
        for (const QString& page : it.value()) {
            const QString text =
                it.value().size() > 1 ? it.key() + QStringLiteral(" - ") + m_catalog.titleOf(page) : it.key();
            auto* item = new QListWidgetItem(text, m_indexList);
            item->setData(PageRole, page);
        }
    }
}

void HelpWindow::runSearch() {
    m_searchResults->clear();
    const QVector<HelpCatalog::Match> matches = m_catalog.search(m_searchWords->text());
    for (const HelpCatalog::Match& m : matches) {
        auto* item = new QListWidgetItem(m.title, m_searchResults);
        item->setData(PageRole, m.page);
    }
    if (matches.isEmpty() && !m_searchWords->text().trimmed().isEmpty())
        new QListWidgetItem(QStringLiteral("No topics found."), m_searchResults);
}

void HelpWindow::open(const QString& page) {
    if (page.isEmpty())
        return;
    m_browser->setSource(QUrl::fromLocalFile(m_catalog.pagePath(page)));
}

QString HelpWindow::currentPage() const {
    return QFileInfo(m_browser->source().toLocalFile()).fileName();
}

void HelpWindow::showPage(const QString& page) {
    if (m_catalog.isEmpty()) {
        m_browser->setHtml(
            QStringLiteral("<h3>The help pages are missing</h3><p>Kestrum looked for them in <b>%1</b>.</p>")
                .arg(m_catalog.directory().toHtmlEscaped()));
    } else {
        open(page.isEmpty() ? m_catalog.homePage() : page);
    }
    bringForward();
}

void HelpWindow::bringForward() {
    // Over a modal dialog only a modal window can take input; otherwise it stays beside the program.
    const Qt::WindowModality wanted =
        QApplication::activeModalWidget() && QApplication::activeModalWidget() != this ? Qt::ApplicationModal
                                                                                       : Qt::NonModal;
    if (windowModality() != wanted) {
        hide();
        setWindowModality(wanted);
    }
    if (!m_placed) {
        // First showing: over the program's main window, or in the middle of the screen.
        const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
        const QRect area = over && over->isVisible() ? over->frameGeometry() : screen()->availableGeometry();
        move(area.center() - rect().center());
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
}

} // namespace ks
