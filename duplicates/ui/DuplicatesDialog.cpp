#include "duplicates/ui/DuplicatesDialog.h"

#include "common/Prompt.h"
#include "store/ContactSchema.h"
#include "store/engine/EngineError.h"
#include "store/engine/Table.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ks {

namespace {
const QColor kDiffering(255, 243, 196); // a soft yellow: these values don't agree
} // namespace

DuplicatesDialog::DuplicatesDialog(Table& contacts, const QVector<DuplicateGroup>& groups, QWidget* parent)
    : QDialog(parent), m_contacts(contacts), m_groups(groups) {
    setObjectName(QStringLiteral("frmDuplicates"));
    setWindowTitle(QStringLiteral("Find Duplicates"));
    buildWindow();
    fillGroups();
    resize(900, 560);
}

DuplicatesDialog::~DuplicatesDialog() = default;

void DuplicatesDialog::buildWindow() {
    auto* outer = new QVBoxLayout(this);
    auto* splitter = new QSplitter(this);
    m_lstGroups = new QListWidget(splitter);
    m_lstGroups->setObjectName(QStringLiteral("lstGroups"));
    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    m_lblGroup = new QLabel(right);
    m_lblGroup->setObjectName(QStringLiteral("lblGroup"));
    m_lblGroup->setWordWrap(true);
    m_grdContacts = new QTableWidget(right);
    m_grdContacts->setObjectName(QStringLiteral("grdContacts"));
    m_grdContacts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdContacts->setSelectionMode(QAbstractItemView::NoSelection);
    m_grdContacts->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_grdContacts->setWordWrap(false);
    // One line per field, so that a whole contact fits without scrolling.
    m_grdContacts->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grdContacts->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    rightLayout->addWidget(m_lblGroup);
    rightLayout->addWidget(m_grdContacts, 1);
    splitter->addWidget(m_lstGroups);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({240, 660});
    outer->addWidget(splitter, 1);

    auto* buttons = new QDialogButtonBox(this);
    m_btnMerge = buttons->addButton(QStringLiteral("&Merge"), QDialogButtonBox::ActionRole);
    m_btnMerge->setObjectName(QStringLiteral("btnMerge"));
    m_btnDismiss = buttons->addButton(QStringLiteral("&Dismiss"), QDialogButtonBox::ActionRole);
    m_btnDismiss->setObjectName(QStringLiteral("btnDismiss"));
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("btnClose"));
    outer->addWidget(buttons);

    connect(m_lstGroups, &QListWidget::currentRowChanged, this, &DuplicatesDialog::showGroup);
    connect(m_grdContacts, &QTableWidget::cellClicked, this, &DuplicatesDialog::onCellClicked);
    connect(m_btnMerge, &QPushButton::clicked, this, &DuplicatesDialog::mergeGroup);
    connect(m_btnDismiss, &QPushButton::clicked, this, &DuplicatesDialog::dismissGroup);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int DuplicatesDialog::groupCount() const {
    return int(m_groups.size());
}

void DuplicatesDialog::fillGroups() {
    m_lstGroups->clear();
    // The first contact's name stands for the group; all of them read at once.
    QVector<RowId> firsts;
    for (const DuplicateGroup& g : std::as_const(m_groups))
        firsts << g.rows.first();
    QVector<QStringList> names;
    try {
        names = m_contacts.readTexts(
            firsts, {m_contacts.fieldIndex(Contact::LastName), m_contacts.fieldIndex(Contact::FirstName)});
    } catch (const EngineError& e) {
        Prompt::current().error(e.message());
    }
    for (qsizetype i = 0; i < m_groups.size(); ++i) {
        const QStringList name = names.value(i);
        QString text = name.value(0);
        if (!name.value(1).isEmpty())
            text += (text.isEmpty() ? QString() : QStringLiteral(", ")) + name.value(1);
        m_lstGroups->addItem(QStringLiteral("%1 (%2)").arg(text).arg(m_groups.at(i).rows.size()));
    }
    if (m_groups.isEmpty())
        showGroup(-1);
    else
        m_lstGroups->setCurrentRow(0);
}

void DuplicatesDialog::showGroup(int index) {
    m_merge.reset();
    if (index >= 0 && index < m_groups.size()) {
        try {
            m_merge = std::make_unique<ContactMerge>(m_contacts, m_groups.at(index).rows);
        } catch (const EngineError& e) {
            Prompt::current().error(e.message());
        }
    }
    m_btnMerge->setEnabled(m_merge != nullptr);
    m_btnDismiss->setEnabled(index >= 0 && index < m_groups.size());
    m_lblGroup->setText(
        m_merge ? describe(*m_merge, m_groups.at(index))
                : (m_groups.isEmpty() ? QStringLiteral("No duplicate contacts are left.") : QString()));
    fillContacts();
}

QString DuplicatesDialog::describe(const ContactMerge& merge, const DuplicateGroup& group) {
    QStringList why;
    if (group.sameName)
        why << QStringLiteral("the same name");
    if (group.sameEMail)
        why << QStringLiteral("the same e-mail address");
    if (group.samePhone)
        why << QStringLiteral("the same phone number");
    return QStringLiteral("%1 contacts with %2. Click the value each field should keep; "
                          "highlighted fields differ.")
        .arg(merge.contactCount())
        .arg(why.join(QStringLiteral(" or ")));
}

void DuplicatesDialog::fillContacts() {
    m_grdContacts->clear();
    if (!m_merge) {
        m_grdContacts->setRowCount(0);
        m_grdContacts->setColumnCount(0);
        return;
    }
    const ContactMerge& m = *m_merge;
    const int merged = m.contactCount(); // the last column
    m_grdContacts->setColumnCount(merged + 1);
    m_grdContacts->setRowCount(int(m.fieldNames().size()));
    m_grdContacts->setVerticalHeaderLabels(m.fieldNames());
    QStringList titles;
    for (int c = 0; c < merged; ++c)
        titles << QStringLiteral("Contact %1").arg(c + 1);
    m_grdContacts->setHorizontalHeaderLabels(titles << QStringLiteral("Merged"));
    for (int f = 0; f < m.fieldNames().size(); ++f) {
        const bool differs = m.differs(f);
        for (int c = 0; c <= merged; ++c) {
            const QString text = c < merged ? m.value(c, f) : m.mergedValue(f);
            auto* item = new QTableWidgetItem(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
            item->setToolTip(text);
            const bool chosen = c == m.choice(f) || (c == merged && m.choice(f) == ContactMerge::kJoined);
            QFont font = item->font();
            font.setBold(chosen && differs);
            item->setFont(font);
            if (differs && c < merged)
                item->setBackground(kDiffering);
            if (chosen && differs)
                item->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
            m_grdContacts->setItem(f, c, item);
        }
    }
}

void DuplicatesDialog::onCellClicked(int row, int column) {
    if (!m_merge)
        return;
    chooseValue(row, column == m_merge->contactCount() ? ContactMerge::kJoined : column);
}

void DuplicatesDialog::chooseValue(int field, int contact) {
    if (!m_merge || field < 0 || field >= m_merge->fieldNames().size())
        return;
    m_merge->choose(field, contact);
    fillContacts();
}

void DuplicatesDialog::mergeGroup() {
    if (m_merge && onMerge && onMerge(*m_merge))
        takeGroupOff();
}

void DuplicatesDialog::dismissGroup() {
    takeGroupOff();
}

void DuplicatesDialog::takeGroupOff() {
    const int row = m_lstGroups->currentRow();
    if (row < 0 || row >= m_groups.size())
        return;
    m_groups.remove(row);
    {
        const QSignalBlocker quiet(m_lstGroups);
        delete m_lstGroups->takeItem(row);
        if (!m_groups.isEmpty())
            m_lstGroups->setCurrentRow(qMin(row, int(m_groups.size()) - 1));
    }
    showGroup(m_groups.isEmpty() ? -1 : m_lstGroups->currentRow());
}

} // namespace ks
