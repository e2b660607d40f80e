/*
 * Builds the envelope printing window around an EnvelopeDialogController and keeps the two in
 * step. User edits go one way, as calls on the controller for printer, paper, sizes, return
 * address, fonts, scope, page moves and nudge presses. The controller's changed signal comes back
 * to showState, which redraws every control from the controller's values. run opens the
 * controller, shows its state and executes the dialog, then finish releases any held nudge and
 * closes the controller. Printing and calibrating go to handlers set from outside.
 */
#include "print/ui/EnvelopeDialog.h"

#include "print/ui/EnvelopePreview.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleValidator>
#include <QEvent>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace ks {

namespace {

using Nudge = EnvelopeDialogController::Nudge;

// None of these buttons becomes the default when it gets focus, so Enter never presses whichever
// one was last focused.
QPushButton* pushButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// Leaving the return address box applies it, as leaving a line edit does.
class FocusOutFilter : public QObject {
public:
    FocusOutFilter(QObject* parent, std::function<void()> left) : QObject(parent), m_left(std::move(left)) {}
    // The callback runs on every focus-out, and the event still goes on to the watched object
    // because the base filter returns false.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut)
            m_left();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_left;
};

} // namespace

EnvelopeDialog::EnvelopeDialog(EnvelopeDialogController& controller, QWidget* parent)
    : QDialog(parent), m_controller(controller) {
    setObjectName(QStringLiteral("frmEnvSetup"));
    setWindowTitle(QStringLiteral("Envelope Printing"));
    // The DPI is handed over before either column is built, so the controller has it before the
    // preview is created.
    m_controller.setPixelsPerInch(logicalDpiX());

    auto* columns = new QHBoxLayout;
    columns->addWidget(buildSettingsColumn());
    columns->addWidget(buildPreviewColumn(), 1);

    m_pleaseWait = new QLabel(QStringLiteral("Please Wait"), this);
    m_pleaseWait->setObjectName(QStringLiteral("StaticText1"));
    QFont bold = m_pleaseWait->font();
    bold.setBold(true);
    m_pleaseWait->setFont(bold);
    m_pleaseWait->setVisible(false);
    auto* print = pushButton(this, "btnPrint", QStringLiteral("&Print"));
    auto* exit = pushButton(this, "Button2", QStringLiteral("E&xit"));
    // Print does nothing until setPrintHandler has supplied a handler.
    connect(print, &QPushButton::clicked, this, [this] {
        if (m_print)
            m_print();
    });
    // Exit goes through the reject override, which releases a held nudge first.
    connect(exit, &QPushButton::clicked, this, &EnvelopeDialog::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_pleaseWait);
    bottom->addStretch();
    bottom->addWidget(print);
    bottom->addWidget(exit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(bottom);

    // While busy, every 400 ms tick flips the label's colour. The label first appears on the first
    // tick, so a busy spell shorter than 400 ms never shows it.
    m_busyTimer.setInterval(400);
    connect(&m_busyTimer, &QTimer::timeout, this, &EnvelopeDialog::blinkPleaseWait);
    // Connecting runs last because it needs every control that the two columns create.
    connectControls();
}

EnvelopeDialog::~EnvelopeDialog() = default;

QGroupBox* EnvelopeDialog::buildPaperGroup(QWidget* column) {
    auto* paperGroup = new QGroupBox(QStringLiteral("Envelope"), column);
    auto* form = new QFormLayout(paperGroup);
    m_printer = new QComboBox(paperGroup);
    m_printer->setObjectName(QStringLiteral("cbxPrinterName"));
    m_printer->setMinimumContentsLength(24);
    m_printer->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_paper = new QComboBox(paperGroup);
    m_paper->setObjectName(QStringLiteral("cbEnvelope"));
    m_paper->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_height = new QLineEdit(paperGroup);
    m_height->setObjectName(QStringLiteral("txtEnvHeight"));
    m_width = new QLineEdit(paperGroup);
    m_width->setObjectName(QStringLiteral("txtEnvWidth"));
    for (QLineEdit* box : {m_height, m_width})
        box->setMaximumWidth(80);
    auto* sizes = new QHBoxLayout;
    sizes->addWidget(m_height);
    sizes->addSpacing(12);
    auto* widthLabel = new QLabel(QStringLiteral("Width (in.)"), paperGroup);
    widthLabel->setBuddy(m_width);
    sizes->addWidget(widthLabel);
    sizes->addWidget(m_width);
    sizes->addStretch();
    auto* calibrate = pushButton(paperGroup, "btnCalibrate", QStringLiteral("Calibrate..."));
    calibrate->setToolTip(QStringLiteral("Measure and correct where this printer puts the page"));
    // The printer name is taken from the controller, not the combo box; without a handler the
    // button does nothing.
    connect(calibrate, &QPushButton::clicked, this, [this] {
        if (m_calibrate)
            m_calibrate(m_controller.printerName());
    });
    form->addRow(QStringLiteral("Printer Name"), m_printer);
    form->addRow(QStringLiteral("Paper Size"), m_paper);
    form->addRow(QStringLiteral("Height (in.)"), sizes);
    auto* calibrateRow = new QHBoxLayout;
    calibrateRow->addWidget(calibrate);
    calibrateRow->addStretch();
    form->addRow(QString(), calibrateRow);
    return paperGroup;
}

QLayout* EnvelopeDialog::buildFontRows(QWidget* column) {
    auto* fonts = new QGridLayout;
    auto* returnFont = pushButton(column, "btnReturnAddrFont", QStringLiteral("&Return Address Font"));
    auto* recipientFont =
        pushButton(column, "btnRecipientAddrFont", QStringLiteral("&Recipient Address Font"));
    m_returnSample = new QLabel(QStringLiteral("Abc"), column);
    m_returnSample->setObjectName(QStringLiteral("lblReturnFontSample"));
    m_recipientSample = new QLabel(QStringLiteral("Abc"), column);
    m_recipientSample->setObjectName(QStringLiteral("lblRecipientFontSample"));
    for (QLabel* sample : {m_returnSample, m_recipientSample}) {
        sample->setFrameShape(QFrame::StyledPanel);
        sample->setAlignment(Qt::AlignCenter);
        sample->setFixedSize(96, 40);
    }
    fonts->addWidget(returnFont, 0, 0);
    fonts->addWidget(m_returnSample, 0, 1);
    fonts->addWidget(recipientFont, 1, 0);
    fonts->addWidget(m_recipientSample, 1, 1);
    fonts->setColumnStretch(2, 1);
    connect(returnFont, &QPushButton::clicked, this, [this] { chooseFont(false); });
    connect(recipientFont, &QPushButton::clicked, this, [this] { chooseFont(true); });
    return fonts;
}

QWidget* EnvelopeDialog::buildSettingsColumn() {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildPaperGroup(column));

    auto* returnGroup = new QGroupBox(QStringLiteral("Return Address"), column);
    auto* returnLayout = new QVBoxLayout(returnGroup);
    m_returnAddress = new QPlainTextEdit(returnGroup);
    m_returnAddress->setObjectName(QStringLiteral("memReturnAddress"));
    m_returnAddress->setTabChangesFocus(true);
    // Tab leaves the box instead of typing a tab, and that leaving applies the text. The height is
    // five text lines plus 12 px: lines of 16 px give 92 px.
    m_returnAddress->setFixedHeight(m_returnAddress->fontMetrics().lineSpacing() * 5 + 12);
    returnLayout->addWidget(m_returnAddress);
    layout->addWidget(returnGroup);

    layout->addLayout(buildFontRows(column));

    m_scopeGroup = new QGroupBox(QStringLiteral("What to Print"), column);
    m_scopeGroup->setObjectName(QStringLiteral("RadioGroup1"));
    auto* scopeLayout = new QVBoxLayout(m_scopeGroup);
    m_scope = new QButtonGroup(this);
    const QStringList entries{QStringLiteral("Selected Contacts"),
                              QStringLiteral("All Contacts in Current Category"),
                              QStringLiteral("All Contacts")};
    // Each button's id is its entry's position. idClicked casts that id straight to Scope, and
    // showState looks buttons up by int(Scope), so this order is tied to that enum's values.
    for (int i = 0; i < entries.size(); ++i) {
        auto* radio = new QRadioButton(entries.at(i), m_scopeGroup);
        radio->setObjectName(QStringLiteral("rbWhatToPrint%1").arg(i));
        m_scope->addButton(radio, i);
        scopeLayout->addWidget(radio, 0, Qt::AlignLeft);
    }
    layout->addWidget(m_scopeGroup);
    m_searchLabel = new QLabel(QStringLiteral("Printing Contacts from Search"), column);
    m_searchLabel->setObjectName(QStringLiteral("lblSearchPrint"));
    QFont bold = m_searchLabel->font();
    bold.setBold(true);
    m_searchLabel->setFont(bold);
    m_searchLabel->setAlignment(Qt::AlignCenter);
    // Hidden until run shows it in place of the scope group while search matches are printed.
    m_searchLabel->setVisible(false);
    layout->addWidget(m_searchLabel);
    layout->addStretch();
    return column;
}

QGroupBox* EnvelopeDialog::buildNudgeGroup(const QString& title, const char* prefix, int first) {
    auto* group = new QGroupBox(title, this);
    auto* grid = new QGridLayout(group);
    grid->setSpacing(2);
    struct Arrow {
        const char* name;
        Qt::ArrowType arrow;
        int row;
        int column;
        const char* tip;
    };
    // Arrows sit on the arms of a 3-by-3 cross, and Reset sits in the centre cell.
    const Arrow arrows[] = {{"Up", Qt::UpArrow, 0, 1, "Move up"},
                            {"Down", Qt::DownArrow, 2, 1, "Move down"},
                            {"Left", Qt::LeftArrow, 1, 0, "Move left"},
                            {"Right", Qt::RightArrow, 1, 2, "Move right"},
                            {"Reset", Qt::NoArrow, 1, 1, "Back to the standard place"}};
    // Each button's Nudge is first + i, so the table order must follow the enum from first. For
    // example, with first = ReturnUp the return group's Left button is ReturnUp + 2.
    for (int i = 0; i < 5; ++i) {
        const Arrow& a = arrows[i];
        auto* b = new QToolButton(group);
        b->setObjectName(QLatin1String(prefix) + QLatin1String(a.name));
        b->setToolTip(QLatin1String(a.tip));
        if (a.arrow == Qt::NoArrow)
            b->setText(QStringLiteral("Reset"));
        else
            b->setArrowType(a.arrow);
        b->setFixedSize(a.arrow == Qt::NoArrow ? QSize(48, 28) : QSize(28, 28));
        grid->addWidget(b, a.row, a.column, Qt::AlignCenter);
        const auto button = Nudge(first + i);
        // Only a press says which button it was; any release ends whatever nudge is running.
        connect(b, &QToolButton::pressed, this, [this, button] { m_controller.pressNudge(button); });
        connect(b, &QToolButton::released, &m_controller, &EnvelopeDialogController::releaseNudge);
    }
    return group;
}

QWidget* EnvelopeDialog::buildPreviewColumn() {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    m_preview = new EnvelopePreview(m_controller, column);
    layout->addWidget(m_preview, 1);

    auto* pages = new QHBoxLayout;
    auto* first = pushButton(column, "btnFirst", QStringLiteral("&First"));
    auto* prior = pushButton(column, "BitBtn1", QStringLiteral("&Prev"));
    auto* next = pushButton(column, "btnNextPage", QStringLiteral("&Next"));
    auto* last = pushButton(column, "btnLast", QStringLiteral("&Last"));
    m_pageLabel = new QLabel(column);
    m_pageLabel->setObjectName(QStringLiteral("lblEnvelopeCt"));
    m_pageLabel->setAlignment(Qt::AlignCenter);
    m_pageLabel->setMinimumWidth(110);
    pages->addStretch();
    pages->addWidget(first);
    pages->addWidget(prior);
    pages->addWidget(m_pageLabel);
    pages->addWidget(next);
    pages->addWidget(last);
    pages->addStretch();
    layout->addLayout(pages);
    connect(first, &QPushButton::clicked, &m_controller, &EnvelopeDialogController::firstPage);
    connect(prior, &QPushButton::clicked, &m_controller, &EnvelopeDialogController::priorPage);
    connect(next, &QPushButton::clicked, &m_controller, &EnvelopeDialogController::nextPage);
    connect(last, &QPushButton::clicked, &m_controller, &EnvelopeDialogController::lastPage);

    auto* nudges = new QHBoxLayout;
    nudges->addStretch();
    // Each group receives its own Up value as the base from which buildNudgeGroup counts its five
    // buttons.
    nudges->addWidget(buildNudgeGroup(QStringLiteral("Recipient Address"), "btn", int(Nudge::RecipientUp)));
    nudges->addSpacing(24);
    nudges->addWidget(buildNudgeGroup(QStringLiteral("Return Address"), "btnRtn", int(Nudge::ReturnUp)));
    nudges->addStretch();
    layout->addLayout(nudges);
    return column;
}

void EnvelopeDialog::connectControls() {
    // Without the guard, showState refilling this list would call choosePrinter twice: with -1
    // when clear empties the box, then with 0 when addItems fills it.
    connect(m_printer, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_showing)
            m_controller.choosePrinter(index);
    });
    connect(m_paper, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_showing)
            m_controller.choosePaper(index);
    });
    // editingFinished also fires on focus loss with nothing typed; the modified flag limits the
    // call to real edits. The flag is cleared before the controller is told, so a following
    // showState may replace the text with the controller's form of the value.
    connect(m_height, &QLineEdit::editingFinished, this, [this] {
        if (!m_height->isModified())
            return;
        m_height->setModified(false);
        m_controller.setHeightText(m_height->text());
    });
    connect(m_width, &QLineEdit::editingFinished, this, [this] {
        if (!m_width->isModified())
            return;
        m_width->setModified(false);
        m_controller.setWidthText(m_width->text());
    });
    // As with the sizes, the document's modified flag is cleared before the controller is told, so
    // a refresh that follows may rewrite the box. The filter is owned by the dialog.
    m_returnAddress->installEventFilter(new FocusOutFilter(this, [this] {
        if (!m_returnAddress->document()->isModified())
            return;
        m_returnAddress->document()->setModified(false);
        m_controller.setReturnAddress(m_returnAddress->toPlainText());
    }));
    // idClicked comes only from user clicks, so showState's setChecked does not feed back into
    // setScope.
    connect(m_scope, &QButtonGroup::idClicked, this,
            [this](int id) { m_controller.setScope(EnvelopeDialogController::Scope(id)); });
    connect(&m_controller, &EnvelopeDialogController::changed, this, &EnvelopeDialog::showState);
    connect(&m_controller, &EnvelopeDialogController::busyChanged, this, &EnvelopeDialog::busyChanged);
}

int EnvelopeDialog::run() {
    m_finished = false;
    const bool search = m_controller.searchMatches();
    m_scopeGroup->setVisible(!search);
    m_searchLabel->setVisible(search);
    // If opening fails, the dialog is never executed and finish is not reached.
    if (!m_controller.open())
        return QDialog::Rejected; // the reason has been shown
    showState();
    const int result = exec();
    // This runs after exec returns, whichever way the window was closed.
    finish();
    // After search envelopes the choice shows again at its first entry, without applying it.
    m_scopeGroup->setVisible(true);
    m_searchLabel->setVisible(false);
    return result;
}

void EnvelopeDialog::showState() {
    m_showing = true;
    // showItems keeps an unchanged list, so repeated refreshes, such as during a nudge, do not
    // rebuild the combo boxes.
    showItems(m_printer, m_controller.printerNames(), m_controller.printerIndex());
    showItems(m_paper, m_controller.paperNames(), m_controller.paperIndex());
    const bool custom = m_controller.customPaper();
    m_height->setEnabled(custom);
    m_width->setEnabled(custom);
    // A size being typed stays until the box is left.
    if (!m_height->isModified())
        m_height->setText(m_controller.heightText());
    if (!m_width->isModified())
        m_width->setText(m_controller.widthText());
    // The text is replaced only when the user is not editing it and it really differs, so an
    // unchanged refresh leaves the cursor where it is. Clearing modified afterwards keeps this
    // text from counting as an edit.
    if (!m_returnAddress->document()->isModified() &&
        m_returnAddress->toPlainText() != m_controller.returnAddress()) {
        m_returnAddress->setPlainText(m_controller.returnAddress());
        m_returnAddress->document()->setModified(false);
    }
    showFontSample(m_returnSample, m_controller.returnFont(), m_controller.returnColor());
    showFontSample(m_recipientSample, m_controller.recipientFont(), m_controller.recipientColor());
    // While search matches are printed, the hidden group holds Selected whatever scope the
    // controller keeps.
    if (QAbstractButton* radio = m_scope->button(int(
            m_controller.searchMatches() ? EnvelopeDialogController::Scope::Selected : m_controller.scope())))
        radio->setChecked(true);
    m_pageLabel->setText(m_controller.pageLabel());
    // updateGeometry makes the layout ask the preview for its size hint again, and update repaints
    // it.
    m_preview->updateGeometry();
    m_preview->update();
    m_showing = false;
}

// Fills a list only when its entries changed: a nudge step must not rebuild it.
void EnvelopeDialog::showItems(QComboBox* box, const QStringList& items, int current) {
    // Count and each text are compared in order, so the same names in another order count as
    // different and rebuild the list.
    bool same = box->count() == items.size();
    for (int i = 0; same && i < items.size(); ++i)
        same = box->itemText(i) == items.at(i);
    if (!same) {
        box->clear();
        box->addItems(items);
    }
    // The index is set even when the list is kept. The resulting signal reaches the controller
    // only if the caller has not raised m_showing.
    box->setCurrentIndex(current);
}

void EnvelopeDialog::showFontSample(QLabel* sample, const QFont& font, const QColor& color) {
    QPalette palette = sample->palette();
    palette.setColor(QPalette::WindowText, color);
    sample->setPalette(palette);
    QFont shown = font;
    // The sample shows the face and style; a very large size would not fit its box.
    if (shown.pointSizeF() > 20)
        shown.setPointSizeF(20);
    sample->setFont(shown);
    // The tip shows the real size: a 28 pt font is drawn at 20 pt, but its tip still says 28 pt.
    sample->setToolTip(QStringLiteral("%1, %2 pt").arg(font.family()).arg(font.pointSizeF()));
}

void EnvelopeDialog::chooseFont(bool recipient) {
    bool ok = false;
    const QFont current = recipient ? m_controller.recipientFont() : m_controller.returnFont();
    // The font dialog opens at the block's current font. Cancelling returns before the controller
    // is touched.
    const QFont font = QFontDialog::getFont(&ok, current, this,
                                            recipient ? QStringLiteral("Recipient Address Font")
                                                      : QStringLiteral("Return Address Font"));
    if (!ok)
        return;
    if (recipient)
        m_controller.setRecipientFont(font);
    else
        m_controller.setReturnFont(font);
}

void EnvelopeDialog::busyChanged(bool busy) {
    // Starting the timer does not show the label; blinkPleaseWait does that on the first tick.
    if (busy) {
        m_busyTimer.start();
        return;
    }
    m_busyTimer.stop();
    m_pleaseWait->setVisible(false);
}

void EnvelopeDialog::blinkPleaseWait() {
    // Each tick flips between blue and black and makes sure the label is visible.
    m_blinkBlue = !m_blinkBlue;
    QPalette p = m_pleaseWait->palette();
    p.setColor(QPalette::WindowText, m_blinkBlue ? Qt::blue : Qt::black);
    m_pleaseWait->setPalette(p);
    m_pleaseWait->setVisible(true);
}

void EnvelopeDialog::finish() {
    // m_finished is reset in run, so each run closes the controller at most once.
    if (m_finished)
        return;
    m_finished = true;
    m_controller.releaseNudge();
    m_controller.close();
}

void EnvelopeDialog::reject() {
    // A nudge held while the window closes must not keep stepping.
    m_controller.releaseNudge();
    QDialog::reject();
}

} // namespace ks
