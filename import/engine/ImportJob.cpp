#include "import/engine/ImportJob.h"

#include "common/Prompt.h"
#include "import/engine/CellConverter.h"
#include "import/engine/ImportError.h"
#include "import/engine/SourceReader.h"
#include "store/engine/Dataset.h"
#include "store/engine/EngineError.h"

#include <QObject>

namespace ks {

namespace {

ImportError toImportError(const std::exception& e) {
    if (const auto* ie = dynamic_cast<const ImportError*>(&e))
        return *ie;
    if (const auto* ee = dynamic_cast<const EngineError*>(&e))
        return ImportError(ee->message(), ee->code());
    return ImportError(QString::fromUtf8(e.what()));
}

} // namespace

ImportJob::ImportJob(std::unique_ptr<SourceReader> reader) : m_reader(std::move(reader)) {}

ImportJob::~ImportJob() {
    QObject::disconnect(m_dataSetGuard);
}

void ImportJob::setReader(std::unique_ptr<SourceReader> reader) {
    m_reader = std::move(reader);
}

void ImportJob::setDataSet(EditableDataset* dataSet) {
    QObject::disconnect(m_dataSetGuard);
    m_dataSet = dataSet;
    if (auto* obj = dynamic_cast<QObject*>(dataSet))
        m_dataSetGuard = QObject::connect(obj, &QObject::destroyed, [this] { clearDataSet(); });
}

void ImportJob::clearDataSet() {
    m_dataSet = nullptr;
}

QString ImportJob::successText() {
    return QStringLiteral("The data importing successfuly is finished.");
}
QString ImportJob::cancelledText() {
    return QStringLiteral("Data importing was canceled by user.");
}
QString ImportJob::failureText() {
    return QStringLiteral("Error of data import.");
}

// --- Running ------------------------------------------------------------------------------------

void ImportJob::checkSettings() const {
    if (!m_dataSet)
        throw ImportError::missingProperty(QStringLiteral("DataSet"));
    if (!m_reader)
        throw ImportError::missingProperty(QStringLiteral("SourceReader"));
    const QString missing = m_reader->missingSetting(m_settings);
    if (!missing.isEmpty())
        throw ImportError::missingProperty(missing);
    if (keyedMode() && m_settings.datasetKeys.isEmpty())
        throw ImportError::missingProperty(QStringLiteral("DatasetKeys"));
}

bool ImportJob::keyedMode() const {
    const ImportMode mode = m_settings.mode;
    return mode == ImportMode::Update || mode == ImportMode::AppendUpdate || mode == ImportMode::Delete;
}

void ImportJob::execute() {
    if (onBeforeExecute)
        onBeforeExecute(*this);
    checkSettings();

    m_counters = ImportCounters();
    m_warnings.clear();
    m_cancelRequested = false;
    m_result = ImportResult::Failed;
    m_errorText.clear();
    if (m_animatedStatus)
        startProgress();
    // Without mapping lines every field takes the source of its own name.
    QStringList mappings = m_settings.mappings;
    if (mappings.isEmpty())
        for (int i = 0; i < m_dataSet->fieldCount(); ++i)
            mappings << m_dataSet->fieldDef(i).name + QLatin1Char('=') + m_dataSet->fieldDef(i).name;
    bool failed = false;
    m_writing = false;
    try {
        runImport(mappings);
    } catch (const std::exception& e) {
        failed = true;
        m_errorText = toImportError(e).message();
    }
    if (failed && m_writing) {
        // Rows counted in a batch that was lost were never stored.
        m_counters.added = m_stored.added;
        m_counters.updated = m_stored.updated;
        m_counters.deleted = m_stored.deleted;
        m_errorText += QLatin1Char('\n') + storedText();
    }
    m_result = failed              ? ImportResult::Failed
               : cancelRequested() ? ImportResult::Cancelled
                                   : ImportResult::Finished;
    m_resultText = failed                                ? failureText()
                   : m_result == ImportResult::Cancelled ? cancelledText()
                                                         : successText();
    if (m_progress) {
        // What the reader noticed stays in the summary the window ends with.
        refreshProgress(m_warnings.isEmpty()
                            ? m_resultText
                            : m_resultText + QLatin1Char(' ') + m_warnings.join(QLatin1Char(' ')),
                        1);
        m_progress->finish();
        m_progress.reset();
    }
    tellResult(failed);
    if (onAfterExecute)
        onAfterExecute(*this);
}

void ImportJob::tellResult(bool failed) {
    if (!m_options.testFlag(ImportOption::ShowMessage))
        return;
    // A failure is always worth a word, with its cause; the progress window closes too fast to tell it.
    if (failed)
        Prompt::current().message(m_errorText.isEmpty() ? m_resultText
                                                        : m_resultText + QStringLiteral("\n\n") + m_errorText,
                                  Prompt::Buttons::Ok, Prompt::Icon::Error);
    else if (!m_animatedStatus)
        Prompt::current().message(m_resultText, Prompt::Buttons::Ok, Prompt::Icon::Information);
}

void ImportJob::startProgress() {
    const ImportProgress::Factory& factory =
        m_progressFactory ? m_progressFactory : ImportProgress::defaultFactory();
    if (!factory)
        return; // no window system: the run is silent
    m_progress = factory();
    if (!m_progress) {
        Prompt::current().message(QStringLiteral("Can't create a process dialog"), Prompt::Buttons::Ok,
                                  Prompt::Icon::Error);
        return;
    }
    m_shown = ImportCounters();
    m_progress->start(m_titleStatus, m_options.testFlag(ImportOption::ExtendedStatistics));
    m_progress->setStatus(QStringLiteral("Importing..."));
}

bool ImportJob::cancelRequested() const {
    return m_cancelRequested || (m_progress && m_progress->cancelRequested());
}

void ImportJob::refreshProgress(const QString& status, int step) {
    if (!m_progress)
        return;
    m_progress->setStatus(status);
    if (m_options.testFlag(ImportOption::ExtendedStatistics)) {
        // Counters are redrawn only when they moved by a step (or still show 0), which keeps the
        // per-row cost of a long import low.
        auto show = [&](ImportProgress::Counter which, int value, int& shown) {
            if (shown == 0 || qAbs(qint64(value) - shown) >= step) {
                m_progress->setCounter(which, value);
                shown = value;
            }
        };
        show(ImportProgress::Added, m_counters.added, m_shown.added);
        show(ImportProgress::Updated, m_counters.updated, m_shown.updated);
        show(ImportProgress::Deleted, m_counters.deleted, m_shown.deleted);
        show(ImportProgress::Errors, m_counters.errors, m_shown.errors);
        show(ImportProgress::Processed, m_counters.processed, m_shown.processed);
    }
    m_progress->refresh();
}

// --- The record loop ----------------------------------------------------------------------------

QStringList ImportJob::keyNames() const {
    QStringList names;
    for (const QString& piece : m_settings.datasetKeys.toUpper().split(QLatin1Char(';'))) {
        // Blanks around a key name would silently drop it from the lookup and match wrong rows.
        const QString name = piece.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

void ImportJob::buildEntries(const QStringList& mappings) {
    m_keys.clear();
    m_entries.clear();
    m_entries.reserve(mappings.size());
    for (const QString& line : mappings) {
        MappingEntry e;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        e.destName = (eq < 0 ? line : line.left(eq)).trimmed().toUpper();
        e.sourceName = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
        e.fieldIndex = m_dataSet->fieldIndex(e.destName);
        m_entries << e;
    }
    if (keyedMode() && !m_settings.datasetKeys.isEmpty()) {
        for (const QString& key : keyNames()) {
            for (const MappingEntry& e : std::as_const(m_entries))
                if (e.destName == key) {
                    m_keys << e;
                    break;
                }
        }
    }
}

void ImportJob::runImport(const QStringList& mappings) {
    // The source is opened first: a copy must not empty the table when there is nothing to read.
    if (!m_reader->open(m_settings))
        throw ImportError(m_reader->errorText());
    struct ReaderCloser {
        SourceReader& reader;
        ~ReaderCloser() { reader.close(); }
    } closer{*m_reader};
    // A damaged table file is refused before the first write could make it worse.
    m_dataSet->checkStorage();
    buildEntries(mappings);
    m_counters = ImportCounters();
    m_stored = ImportCounters();
    m_dataSet->disableControls();
    m_writing = true;
    std::exception_ptr failure;
    try {
        if (m_settings.mode == ImportMode::Copy)
            removeAllRows();
        importRows();
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    endWrites(failure);
    if (failure)
        std::rethrow_exception(failure);
}

// However the rows ended: a row left pending is dropped (never stored half-filled by a later
// append), the batch is committed and the table's controls come back on. A commit that fails is
// the run's failure when nothing else was.
void ImportJob::endWrites(std::exception_ptr& failure) {
    EditableDataset& ds = *m_dataSet;
    if (ds.state() != EditableDataset::State::Browse)
        ds.cancel();
    try {
        ds.enableControls();
        m_stored = m_counters;
        ds.first();
    } catch (const std::exception&) {
        if (!failure)
            failure = std::current_exception();
    }
}

// What a failed run tells besides its cause: the records that did reach the table.
QString ImportJob::storedText() const {
    return QStringLiteral("Records stored before the failure: %1 added, %2 updated, %3 deleted.")
        .arg(m_stored.added)
        .arg(m_stored.updated)
        .arg(m_stored.deleted);
}

void ImportJob::removeAllRows() {
    EditableDataset& ds = *m_dataSet;
    ds.first();
    while (!ds.eof()) {
        ds.deleteRecord();
        ++m_counters.deleted;
    }
    noteStored();
}

// Counts what has reached the file: after a failed commit the counters fall back to it.
void ImportJob::noteStored() {
    if (!m_dataSet->hasUnsavedWrites())
        m_stored = m_counters;
}

void ImportJob::importRows() {
    EditableDataset& ds = *m_dataSet;
    QStringList keyFields;
    for (const MappingEntry& k : std::as_const(m_keys))
        keyFields << (k.fieldIndex >= 0 ? ds.fieldDef(k.fieldIndex).name : k.destName);
    const bool lookUp = keyedMode() && !m_settings.datasetKeys.isEmpty() && !m_keys.isEmpty();

    m_reader->firstRow();
    m_found = false;
    bool abort = false;
    while (!abort && !cancelRequested() && !m_reader->atEnd()) {
        refreshProgress(QStringLiteral("Importing..."), 50);
        ++m_counters.processed;
        if (const QString damaged = m_reader->rowError(); !damaged.isEmpty()) {
            rowFailed(ImportError(damaged));
        } else if (readRecord()) {
            if (lookUp)
                m_found = findKey(keyFields);
            int* counter = positionForMode();
            if (ds.state() != EditableDataset::State::Browse)
                writeRecord(counter);
        }
        noteStored();
        abort = false;
        if (onAfterRecordEvent)
            onAfterRecordEvent(*this, abort);
        m_reader->nextRow();
    }
    m_warnings = m_reader->warnings();
    // A row that can't be read ends the run as a failure.
    if (!m_reader->errorText().isEmpty())
        throw ImportError(m_reader->errorText());
}

bool ImportJob::readRecord() {
    for (MappingEntry& e : m_entries) {
        const QVariant value = m_reader->value(e.sourceName);
        e.value = e.fieldIndex < 0 ? value
                                   : CellConverter::convert(value, m_dataSet->fieldDef(e.fieldIndex).type,
                                                            m_settings.valueFormats);
    }
    bool accept = true;
    if (onBeforeRecordEvent)
        onBeforeRecordEvent(*this, QString(), QVariant(), accept);
    if (accept && onGetCellParams)
        for (MappingEntry& e : m_entries) {
            const FieldDef* field = e.fieldIndex >= 0 ? &m_dataSet->fieldDef(e.fieldIndex) : nullptr;
            onGetCellParams(*this, field, e.value);
        }
    // A key looks up what its field will hold: the value of the last line writing that field.
    for (MappingEntry& k : m_keys)
        for (const MappingEntry& e : std::as_const(m_entries))
            if (e.destName == k.destName)
                k.value = e.value;
    return accept;
}

bool ImportJob::findKey(const QStringList& keyFields) {
    QVariantList values;
    for (const MappingEntry& k : std::as_const(m_keys))
        values << k.value;
    return m_dataSet->locate(keyFields, values);
}

// Puts the table where the mode wants the row: a new record or the found one in the edit buffer,
// or the found one removed. Gives the counter that a stored row adds to.
int* ImportJob::positionForMode() {
    EditableDataset& ds = *m_dataSet;
    switch (m_settings.mode) {
    case ImportMode::Append:
    case ImportMode::Copy:
        ds.append();
        return &m_counters.added;
    case ImportMode::Update:
        if (!m_found)
            return nullptr;
        ds.edit();
        return &m_counters.updated;
    case ImportMode::AppendUpdate:
        if (m_found) {
            ds.edit();
            return &m_counters.updated;
        }
        ds.append();
        return &m_counters.added;
    case ImportMode::Delete:
        if (m_found) {
            ds.deleteRecord();
            ++m_counters.deleted;
        }
        return nullptr;
    }
    return nullptr;
}

// Stores the edit buffer; a row whose write fails counts as an error, not in `counter`.
void ImportJob::writeRecord(int* counter) {
    EditableDataset& ds = *m_dataSet;
    try {
        for (const MappingEntry& e : std::as_const(m_entries)) {
            // A line without a source leaves its field alone, so updating existing rows from a
            // source that lacks some columns never wipes them.
            if (e.fieldIndex < 0 || e.sourceName.isEmpty())
                continue;
            ds.setValue(e.fieldIndex, e.value);
        }
        ds.post();
        if (counter)
            ++*counter;
    } catch (const std::exception& e) {
        // A table that can't take any record (full disk, lock, I/O error) ends the run at once
        // instead of failing every remaining row the same way.
        if (const auto* ee = dynamic_cast<const EngineError*>(&e); ee && ee->storeFailure())
            throw;
        rowFailed(toImportError(e)); // the handler sees the failed row still pending
    }
}

// A row that is not stored: counted, told to the error handler, dropped; the handler may end the run.
void ImportJob::rowFailed(const ImportError& error) {
    EditableDataset& ds = *m_dataSet;
    ++m_counters.errors;
    bool abortRun = false;
    if (onErrorEvent)
        onErrorEvent(*this, error, abortRun);
    if (ds.state() != EditableDataset::State::Browse)
        ds.cancel();
    if (abortRun)
        throw error;
}

} // namespace ks
