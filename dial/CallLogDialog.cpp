/*
 * Shows a modal note editor for a call, titled with the callee's name, and returns the notes only
 * when the user edited them.
 */
#include "dial/CallLogDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ks {

CallLogDialog::CallLogDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm4"));
    setWindowTitle(QStringLiteral("Call Log"));
    // No close box: the call ends with "End Call".
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    m_calling = new QLabel(this);
    m_calling->setObjectName(QStringLiteral("lblCalling"));
    QFont bold = m_calling->font();
    bold.setBold(true);
    m_calling->setFont(bold);
    m_notes = new QPlainTextEdit(this);
    m_notes->setObjectName(QStringLiteral("memNotes"));
    auto* end = new QPushButton(QStringLiteral("End Call"), this);
    end->setObjectName(QStringLiteral("btnEnd"));
    connect(end, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(m_calling);
    // Stretch factor 1 gives the note editor all extra height when the dialog is resized.
    layout->addWidget(m_notes, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(end);
    layout->addLayout(row);
    resize(460, 320);
}

std::optional<QString> CallLogDialog::run(const QString& displayName, const QString& notes) {
    m_calling->setText(QStringLiteral("Calling: ") + displayName);
    m_notes->setPlainText(notes);
    // Clearing the modified flag after loading keeps the loaded text itself from counting as an
    // edit.
    m_notes->document()->setModified(false);
    // The caret goes to the end so typing continues after the existing notes.
    m_notes->moveCursor(QTextCursor::End);
    m_notes->setFocus();
    exec(); // Escape ends the call as "End Call" does: the notes are kept either way
    // Unchanged notes give nullopt, letting the caller skip writing them back; any edit returns
    // the whole current text.
    if (!m_notes->document()->isModified())
        return std::nullopt;
    return m_notes->toPlainText();
}

} // namespace ks
