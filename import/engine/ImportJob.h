#pragma once

#include "import/engine/ImportProgress.h"
#include "import/engine/ImportSettings.h"
#include "import/engine/ImportTypes.h"
#include "import/engine/SourceReader.h"

#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <exception>
#include <functional>
#include <memory>

namespace ks {

class EditableDataset;
class ImportError;
struct FieldDef;

// An import: runs a source reader against one destination table with the settings. It does the
// modes and the key look-up, converts the values, fires the events, counts and shows progress;
// the reader only gives rows, whatever its format.
//
// Events are plain callbacks; handlers steer the run through their reference arguments.
class ImportJob {
public:
    explicit ImportJob(std::unique_ptr<SourceReader> reader = nullptr);
    ~ImportJob();
    ImportJob(const ImportJob&) = delete;
    ImportJob& operator=(const ImportJob&) = delete;

    // --- What runs ------------------------------------------------------------------------------
    SourceReader* reader() const { return m_reader.get(); }
    void setReader(std::unique_ptr<SourceReader> reader);
    ImportSettings& settings() { return m_settings; }
    const ImportSettings& settings() const { return m_settings; }
    void setSettings(const ImportSettings& settings) { m_settings = settings; }
    EditableDataset* dataSet() const { return m_dataSet; }
    void setDataSet(EditableDataset* dataSet); // cleared when a QObject table is destroyed

    // --- How it shows itself --------------------------------------------------------------------
    ImportOptions options() const { return m_options; }
    void setOptions(ImportOptions options) { m_options = options; }
    bool animatedStatus() const { return m_animatedStatus; }
    void setAnimatedStatus(bool on) { m_animatedStatus = on; }
    QString titleStatus() const { return m_titleStatus; }
    void setTitleStatus(const QString& title) { m_titleStatus = title; }
    // Where progress is shown; empty uses ImportProgress::defaultFactory().
    void setProgressFactory(ImportProgress::Factory factory) { m_progressFactory = std::move(factory); }
    const ImportProgress::Factory& progressFactory() const { return m_progressFactory; }

    // --- Events ---------------------------------------------------------------------------------
    std::function<void(ImportJob& sender)> onBeforeExecute;
    std::function<void(ImportJob& sender)> onAfterExecute;
    std::function<void(ImportJob& sender, const QString& fields, const QVariant& values, bool& accept)>
        onBeforeRecordEvent;
    // `field` is nullptr when the table has no field of the mapping line's name.
    std::function<void(ImportJob& sender, const FieldDef* field, QVariant& value)> onGetCellParams;
    std::function<void(ImportJob& sender, const ImportError& error, bool& abort)> onErrorEvent;
    std::function<void(ImportJob& sender, bool& abort)> onAfterRecordEvent;

    // --- Running --------------------------------------------------------------------------------
    // Runs one import. A missing setting throws ImportError before anything changes; everything
    // else ends in result(), resultText() and the counters.
    void execute();
    // Asks a running import to stop before its next row (what the progress window's Cancel does).
    void cancel() { m_cancelRequested = true; }

    ImportResult result() const { return m_result; }
    QString resultText() const { return m_resultText; }
    QString errorText() const { return m_errorText; } // why the last run failed
    const ImportCounters& counters() const { return m_counters; }
    // What the source's reader had to say about the last run although it went on.
    const QStringList& warnings() const { return m_warnings; }
    bool found() const { return m_found; }

    static QString successText();
    static QString cancelledText();
    static QString failureText();

private:
    // One mapping line, resolved for a run: destination (trimmed, upper-cased), source (trimmed),
    // the value read for the current row, and the destination field's position (-1 when absent).
    struct MappingEntry {
        QString destName;
        QString sourceName;
        QVariant value;
        int fieldIndex = -1;
    };

    void checkSettings() const;
    bool keyedMode() const;
    QStringList keyNames() const;
    void runImport(const QStringList& mappings);
    void buildEntries(const QStringList& mappings);
    void endWrites(std::exception_ptr& failure);
    QString storedText() const;
    void noteStored();
    void removeAllRows();
    void importRows();
    bool readRecord();
    bool findKey(const QStringList& keyFields);
    int* positionForMode();
    void writeRecord(int* counter);
    void rowFailed(const ImportError& error);
    void tellResult(bool failed);
    bool cancelRequested() const;
    void refreshProgress(const QString& status, int step);
    void startProgress();
    void clearDataSet();

    std::unique_ptr<SourceReader> m_reader;
    ImportSettings m_settings;
    EditableDataset* m_dataSet = nullptr;
    QMetaObject::Connection m_dataSetGuard;
    ImportOptions m_options = ImportOptions(ImportOption::ShowMessage) | ImportOption::ExtendedStatistics;
    bool m_animatedStatus = true;
    QString m_titleStatus = QStringLiteral("Importing...");
    ImportProgress::Factory m_progressFactory;

    // Per run
    QVector<MappingEntry> m_entries; // the mapping lines, in order; values are read into them
    QVector<MappingEntry> m_keys;    // one per key name that has a mapping line
    ImportCounters m_counters;
    ImportCounters m_shown;  // what the progress window last showed
    ImportCounters m_stored; // the counters when the last write reached the file
    bool m_writing = false;  // the run got as far as writing
    QStringList m_warnings;
    bool m_found = false;
    bool m_cancelRequested = false;
    std::unique_ptr<ImportProgress> m_progress;
    ImportResult m_result = ImportResult::NotRun;
    QString m_resultText;
    QString m_errorText;
};

} // namespace ks
