/*
 * Drives the toolbar search box. A text change starts a single-shot pause timer; when it fires, or
 * on Enter or Down, applyPending compares the box with the view's applied text and narrows the
 * ContactView through apply. The first narrowing takes a snapshot of the grid selection and
 * current row, and going back to no words restores it. A zero-interval timer, started on each
 * cursor reset, refreshes the count label once the table has settled. m_settingText mutes
 * onTextChanged while setText writes the box itself.
 */
#include "app/QuickFilter.h"

#include "app/ContactGrid.h"
#include "app/ContactView.h"
#include "app/GridSelection.h"
#include "store/ContactStore.h"
#include "store/engine/Cursor.h"
#include "store/engine/Filter.h"
#include "store/engine/Table.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>
#include <algorithm>

namespace ks {

namespace {
// Decisions about narrowing and counting go by the words Filter::splitWords finds, not by the raw
// text.
bool holdsWords(const QString& text) {
    return !Filter::splitWords(text).isEmpty();
}
} // namespace

QuickFilter::QuickFilter(QLineEdit& box, QLabel& count, ContactView& view, ContactGrid& grid,
                         ContactStore& data, QObject* parent)
    : QObject(parent), m_box(box), m_count(count), m_view(view), m_grid(grid), m_data(data),
      m_pause(new QTimer(this)), m_countLater(new QTimer(this)) {
    m_pause->setObjectName(QStringLiteral("tmrQuickFilter"));
    m_pause->setSingleShot(true);
    m_pause->setInterval(PauseMs);
    connect(m_pause, &QTimer::timeout, this, &QuickFilter::applyPending);
    // Writes change the count too; counted once the table has settled.
    m_countLater->setSingleShot(true);
    m_countLater->setInterval(0);
    connect(m_countLater, &QTimer::timeout, this, &QuickFilter::updateCount);
    // The timer is started rather than the count run directly, so several resets in one pass of
    // the event loop give a single count.
    connect(data.contacts(), &Cursor::reset, m_countLater, qOverload<>(&QTimer::start));
    connect(&m_box, &QLineEdit::textChanged, this, &QuickFilter::onTextChanged);
    connect(&m_box, &QLineEdit::returnPressed, this, &QuickFilter::applyPending);
    // Lets eventFilter take Escape and Down before the line edit handles them.
    m_box.installEventFilter(this);
    m_count.hide();
}

QuickFilter::~QuickFilter() = default;

QString QuickFilter::appliedText() const {
    return m_view.quickFilterText();
}

bool QuickFilter::isPending() const {
    return m_pause->isActive();
}

void QuickFilter::onTextChanged(const QString& text) {
    // setText hands the text to the view itself, so this change must not also start the pause.
    if (m_settingText)
        return;
    // Emptying the box is never worth a pause: the whole view comes back at once.
    if (!holdsWords(text)) {
        applyPending();
        return;
    }
    // Example: "ab" typed into a table of 200001 rows waits ShortTextPauseMs; "abc", or any table
    // of at most 200000 rows, waits PauseMs.
    m_pause->start(readsEveryRecord(text) ? ShortTextPauseMs : PauseMs);
}

bool QuickFilter::readsEveryRecord(const QString& text) const {
    const QStringList words = Filter::splitWords(text);
    const bool shortWords =
        std::all_of(words.cbegin(), words.cend(), [](const QString& word) { return word.size() < 3; });
    const Cursor& cursor = *m_data.contacts();
    // A cursor that is not open never counts as large, so it gets the normal PauseMs.
    return shortWords && cursor.isOpen() && cursor.table()->rowCount() > LargeTable;
}

void QuickFilter::applyPending() {
    // Stopping first keeps a running pause from applying the same text again after Enter or Down.
    m_pause->stop();
    const QString text = m_box.text();
    if (text == appliedText())
        return;
    // A blank typed after a word looks for nothing new.
    if (Filter::splitWords(text) == Filter::splitWords(appliedText())) {
        // The view still records the new text, so appliedText matches the box and the next call
        // returns early.
        m_view.setQuickFilterText(text);
        return;
    }
    apply(text);
}

void QuickFilter::apply(const QString& text) {
    const bool wasNarrowed = holdsWords(appliedText());
    const bool narrows = holdsWords(text);
    // The snapshot is taken only on the step from no words to some words, so narrowing further
    // keeps the view from before the first word.
    if (!wasNarrowed && narrows)
        rememberView();
    m_view.applyQuickFilter(text);
    // Restored only after applyQuickFilter has widened the view again, so the remembered rows are
    // back in it.
    if (wasNarrowed && !narrows)
        restoreView();
    updateCount();
    emit applied();
}

void QuickFilter::rememberView() {
    const Cursor& cursor = *m_data.contacts();
    // 0 stands for no current row, and restoreView skips the cursor move for it.
    m_rememberedCurrent = cursor.isOpen() ? cursor.currentRowId() : 0;
    m_rememberedSelection = m_grid.selection().rowIds();
    m_remembered = true;
}

void QuickFilter::restoreView() {
    if (!m_remembered)
        return;
    m_remembered = false;
    GridSelection& selection = m_grid.selection();
    selection.clear();
    selection.beginBatch();
    for (RowId id : std::as_const(m_rememberedSelection))
        selection.selectRowId(id);
    selection.endBatch();
    m_rememberedSelection.clear();
    Cursor& cursor = *m_data.contacts();
    if (m_rememberedCurrent != 0 && cursor.isOpen())
        cursor.gotoRowId(m_rememberedCurrent); // a record removed since stays away
}

void QuickFilter::takePending() {
    // Only a running pause has unapplied text; the view gets it without applyQuickFilter, and the
    // count and snapshot stay as they are.
    if (!m_pause->isActive())
        return;
    m_pause->stop();
    m_view.setQuickFilterText(m_box.text());
}

void QuickFilter::setText(const QString& text) {
    m_pause->stop();
    m_settingText = true;
    m_box.setText(text);
    m_settingText = false;
    m_view.setQuickFilterText(text);
}

void QuickFilter::cancel() {
    // Clearing emits textChanged with no words, which applies at once and restores the remembered
    // view.
    if (!m_box.text().isEmpty())
        m_box.clear();
    m_grid.setFocus(Qt::ShortcutFocusReason);
}

// Escape belongs to the box alone; a line edit would pass it on to the window. Down goes on to the
// rows found, as in a list under the box.
bool QuickFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_box && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_Escape) {
            cancel();
            return true;
        }
        if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_Down) {
            // The pending text is applied before the focus moves, so the grid already shows the
            // rows found.
            applyPending();
            m_grid.setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void QuickFilter::forgetView() {
    // Only the snapshot goes; a later emptying of the box then leaves the selection and current
    // row as they are.
    m_remembered = false;
    m_rememberedSelection.clear();
}

void QuickFilter::updateCount() {
    // A count made now makes the deferred one unneeded.
    m_countLater->stop();
    const Cursor& cursor = *m_data.contacts();
    if (!holdsWords(appliedText()) || !cursor.isOpen()) {
        m_count.hide();
        return;
    }
    const QLocale locale;
    m_count.setText(
        QStringLiteral("%1 of %2 contacts")
            .arg(locale.toString(cursor.recordCount()), locale.toString(cursor.table()->rowCount())));
    m_count.show();
}

} // namespace ks
