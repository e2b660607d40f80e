#include "export/dialog/ExportFormatsPage.h"

#include "common/PictureFormat.h"
#include "store/engine/Dataset.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ks {

namespace {

using ValueType = ExportValueFormats::ValueType;

template <typename T> T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// By ExportValueFormats::ValueType.
const char* const kFormatLabels[ExportValueFormats::ValueTypeCount] = {
    "Integer Format", "Float Format", "Date Format", "Time Format", "DateTime Format", "Currency Format"};
const char* const kFormatNames[ExportValueFormats::ValueTypeCount] = {
    "edtInteger", "edtFloat", "edtDate", "edtTime", "edtDateTime", "edtCurrency"};

QStringList suggestionsFor(FieldType type) {
    const PictureFormat::Settings& s = PictureFormat::currentSettings();
    const QString sd = s.shortDateFormat, ld = s.longDateFormat, st = s.shortTimeFormat,
                  lt = s.longTimeFormat;
    const QString sp = QStringLiteral(" ");
    switch (type) {
    case FieldType::Integer:
    case FieldType::AutoInc:
        return {QStringLiteral("#,###,##0"), QStringLiteral("0")};
    case FieldType::Float:
        return {QStringLiteral("#,###,##0.00"), QStringLiteral("#,###,##0.000"),
                QStringLiteral("#,###,##0.0000"), QStringLiteral("0.00")};
    case FieldType::Currency:
        return {PictureFormat().defaultCurrencyFormat()};
    case FieldType::Date:
        return {sd, ld};
    case FieldType::Time:
        return {st, lt};
    case FieldType::DateTime:
        return {sd, ld, sd + sp + st, sd + sp + lt, ld + sp + st, ld + sp + lt, st, lt};
    default:
        break;
    }
    return {};
}

} // namespace

ExportFormatsPage::ExportFormatsPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsFormats"));
    auto* page = new QVBoxLayout(this);
    page->addWidget(buildCommonBox());
    page->addWidget(buildUserBox());

    m_lstUserFormats->installEventFilter(this);
    connect(m_cmbFieldName, &QComboBox::currentIndexChanged, this, &ExportFormatsPage::fillSuggestedFormats);
    connect(m_btnUserAdd, &QPushButton::clicked, this, &ExportFormatsPage::onUserAddClicked);
    connect(m_btnUserEdit, &QPushButton::clicked, this, &ExportFormatsPage::onUserEditClicked);
    connect(m_btnUserDelete, &QPushButton::clicked, this, &ExportFormatsPage::onUserDeleteClicked);
    connect(m_btnUserClear, &QPushButton::clicked, this, &ExportFormatsPage::onUserClearClicked);
    connect(m_lstUserFormats, &QListWidget::itemDoubleClicked, this, &ExportFormatsPage::onUserEditClicked);
    connect(m_lstUserFormats, &QListWidget::itemSelectionChanged, this,
            &ExportFormatsPage::updateUserFormatButtons);
    updateUserFormatButtons();
}

QGroupBox* ExportFormatsPage::buildCommonBox() {
    auto* common = named(new QGroupBox(QStringLiteral("Common")), "gbCommon");
    auto* form = new QGridLayout(common);
    // Shown in two columns: currency, date-time, float on the left; integer, date, time on the right.
    const ValueType order[ExportValueFormats::ValueTypeCount] = {ValueType::Currency, ValueType::DateTime,
                                                                 ValueType::Float,    ValueType::Integer,
                                                                 ValueType::Date,     ValueType::Time};
    for (int k = 0; k < ExportValueFormats::ValueTypeCount; ++k) {
        const int i = int(order[k]);
        m_edtFormats[i] = named(new QLineEdit, kFormatNames[i]);
        auto* label = new QLabel(QString::fromLatin1(kFormatLabels[i]));
        label->setBuddy(m_edtFormats[i]);
        form->addWidget(label, k % 3, (k / 3) * 2);
        form->addWidget(m_edtFormats[i], k % 3, (k / 3) * 2 + 1);
    }
    return common;
}

QGroupBox* ExportFormatsPage::buildUserBox() {
    m_gbUser = named(new QGroupBox(QStringLiteral("User")), "gbUser");
    auto* user = new QGridLayout(m_gbUser);
    m_cmbFieldName = named(new QComboBox, "cmbFieldName");
    m_cmbUserFormat = named(new QComboBox, "cmbUserFormat");
    m_cmbUserFormat->setEditable(true);
    m_lstUserFormats = named(new QListWidget, "lstUserFormats");
    m_btnUserAdd = named(new QPushButton(QStringLiteral("&Add")), "btnUserAdd");
    m_btnUserEdit = named(new QPushButton(QStringLiteral("&Edit")), "btnUserEdit");
    m_btnUserDelete = named(new QPushButton(QStringLiteral("&Delete")), "btnUserDelete");
    m_btnUserClear = named(new QPushButton(QStringLiteral("C&lear")), "btnUserClear");
    auto* top = new QHBoxLayout;
    top->addWidget(m_cmbFieldName, 1);
    top->addWidget(new QLabel(QStringLiteral("=")));
    top->addWidget(m_cmbUserFormat, 1);
    user->addLayout(top, 0, 0);
    user->addWidget(m_btnUserAdd, 0, 1);
    user->addWidget(m_lstUserFormats, 1, 0, 4, 1);
    user->addWidget(m_btnUserEdit, 1, 1);
    user->addWidget(m_btnUserDelete, 2, 1);
    user->addWidget(m_btnUserClear, 3, 1);
    return m_gbUser;
}

void ExportFormatsPage::setFields(const Dataset* dataset, const QList<int>& offeredFields) {
    m_dataset = dataset;
    m_cmbFieldName->clear();
    if (!dataset)
        return;
    for (int f : offeredFields) {
        const FieldDef& def = dataset->fieldDef(f);
        if (def.type != FieldType::String && def.type != FieldType::Memo && def.type != FieldType::Logical)
            m_cmbFieldName->addItem(def.name, f);
    }
    if (m_cmbFieldName->count() > 0)
        m_cmbFieldName->setCurrentIndex(0);
    m_gbUser->setEnabled(m_cmbFieldName->count() > 0);
}

QString ExportFormatsPage::formatText(ValueType type) const {
    return m_edtFormats[int(type)]->text();
}

void ExportFormatsPage::setFormatText(ValueType type, const QString& text) {
    m_edtFormats[int(type)]->setText(text);
}

void ExportFormatsPage::showFormats(const ExportValueFormats& formats) {
    for (int i = 0; i < ExportValueFormats::ValueTypeCount; ++i)
        setFormatText(ValueType(i), formats.format(ValueType(i)));
}

void ExportFormatsPage::applyFormats(ExportValueFormats& formats) const {
    for (int i = 0; i < ExportValueFormats::ValueTypeCount; ++i)
        formats.setFormat(ValueType(i), formatText(ValueType(i)));
}

QStringList ExportFormatsPage::userFormats() const {
    QStringList lines;
    for (int i = 0; i < m_lstUserFormats->count(); ++i)
        lines << m_lstUserFormats->item(i)->text();
    return lines;
}

bool ExportFormatsPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_lstUserFormats && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        onUserDeleteClicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ExportFormatsPage::fillSuggestedFormats() {
    m_cmbUserFormat->clear();
    if (!m_dataset || m_cmbFieldName->currentIndex() < 0)
        return;
    const QStringList suggestions =
        suggestionsFor(m_dataset->fieldDef(m_cmbFieldName->currentData().toInt()).type);
    m_cmbUserFormat->addItems(suggestions);
    if (!suggestions.isEmpty())
        m_cmbUserFormat->setCurrentIndex(0);
}

void ExportFormatsPage::updateUserFormatButtons() {
    const bool selected = m_lstUserFormats->count() > 0 && !m_lstUserFormats->selectedItems().isEmpty();
    m_btnUserEdit->setEnabled(selected);
    m_btnUserDelete->setEnabled(selected);
    m_btnUserClear->setEnabled(selected);
}

void ExportFormatsPage::onUserAddClicked() {
    const QString format = m_cmbUserFormat->currentText();
    if (format.isEmpty() || m_cmbFieldName->currentIndex() < 0)
        return;
    m_lstUserFormats->addItem(m_cmbFieldName->currentText() + QLatin1Char('=') + format);
    updateUserFormatButtons();
}

void ExportFormatsPage::onUserEditClicked() {
    QListWidgetItem* item = m_lstUserFormats->currentItem();
    if (!item || !item->isSelected())
        return;
    const QString line = item->text();
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    const QString name = line.left(eq);
    const QString old = line.mid(eq + 1);
    QString value = old;
    if (!inputBox || !inputBox(QStringLiteral("New format value"), QStringLiteral("Enter Value:"), value) ||
        value == old)
        return;
    // The first line for that field gets the new format.
    for (int i = 0; i < m_lstUserFormats->count(); ++i) {
        QListWidgetItem* it = m_lstUserFormats->item(i);
        if (it->text().section(QLatin1Char('='), 0, 0) == name) {
            it->setText(name + QLatin1Char('=') + value);
            break;
        }
    }
}

void ExportFormatsPage::onUserDeleteClicked() {
    QListWidgetItem* item = m_lstUserFormats->currentItem();
    if (item && item->isSelected())
        delete m_lstUserFormats->takeItem(m_lstUserFormats->row(item));
    updateUserFormatButtons();
}

void ExportFormatsPage::onUserClearClicked() {
    m_lstUserFormats->clear();
    updateUserFormatButtons();
}

} // namespace ks
