#pragma once

#include "common/PictureFormat.h"
#include "common/TextCodec.h"
#include "export/engine/ExportValueFormats.h"
#include "export/engine/ExportWriterDescriptor.h"
#include "export/engine/GuardedDataset.h"
#include "store/engine/Dataset.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

class QIODevice;

namespace ks {

class IniFile;
class ExportOutput;

// The base of every export writer: the settings all formats share, how a value becomes text, which
// fields take part, the column captions, and the run with its events. A writer declares what it
// writes and can do (descriptor()) and fills in writeData(); the run opens and closes the output
// around it. The output is a device (a file, a buffer); the file-name form creates the file.
//
// Events are plain callbacks; handlers steer the run through their reference arguments. Errors
// (bad settings, file errors, anything a handler throws) leave execute() as ExportError or as the
// handler's own exception; the output is closed either way.
class ExportWriter : public QObject {
    Q_OBJECT
public:
    explicit ExportWriter(QObject* parent = nullptr);
    ~ExportWriter() override;

    virtual const ExportWriterDescriptor& descriptor() const = 0;
    // The writer's own options in the export options file (a section of its own); a key that is
    // missing or unreadable keeps the current value.
    virtual void saveOptions(IniFile& ini) const;
    virtual void loadOptions(const IniFile& ini);

    // Settings
    ExportValueFormats& formats() { return m_formats; }
    const ExportValueFormats& formats() const { return m_formats; }
    void setFormats(const ExportValueFormats& formats) { m_formats.assign(formats); }
    QString fileName() const { return m_fileName; }
    void setFileName(const QString& fileName) { m_fileName = fileName; }
    Dataset* dataset() const { return m_dataset.get(); }
    void setDataset(Dataset* dataset) { m_dataset.reset(dataset); } // cleared when a cursor goes
    const QStringList& userFormats() const { return m_userFormats; }
    void setUserFormats(const QStringList& lines) { m_userFormats = lines; }
    const QStringList& footer() const { return m_footer; }
    void setFooter(const QStringList& lines) { m_footer = lines; }
    const QStringList& header() const { return m_header; }
    void setHeader(const QStringList& lines) { m_header = lines; }
    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    const QStringList& captions() const { return m_captions; }
    void setCaptions(const QStringList& lines) { m_captions = lines; }
    const QStringList& columnCaptions() const { return m_columnCaptions; } // one per table field
    bool showFile() const { return m_showFile; }
    void setShowFile(bool on) { m_showFile = on; }
    bool goToFirstRecord() const { return m_goToFirstRecord; }
    void setGoToFirstRecord(bool on) { m_goToFirstRecord = on; }
    const QStringList& exportedFields() const { return m_exportedFields; }
    void setExportedFields(const QStringList& names) { m_exportedFields = names; }
    bool colHeaders() const { return m_colHeaders; }
    void setColHeaders(bool on) { m_colHeaders = on; }
    bool printFile() const { return m_printFile; }
    // The character set: the user's choice where the kind offers one, else the kind's own.
    TextEncoding encoding() const;
    void setEncoding(std::optional<TextEncoding> encoding) { m_encoding = encoding; }
    // Values of the last run that had characters the set can't hold (written with "?"), and
    // what the finish message says about them (empty when none).
    int replacedValues() const { return m_replacedValues; }
    QString replacedValuesNote() const;
    void setPrintFile(bool on) { m_printFile = on; }
    bool stopRequested() const { return m_stopRequested; }

    // Events
    using RecordEvent = std::function<void(ExportWriter& sender, int recNo)>;
    std::function<void(ExportWriter& sender)> onBeginExport;
    RecordEvent onRecordExported;
    // Fired per record by the passes that only read: measuring (text) and counting (DIF).
    RecordEvent onRecordFetched;
    std::function<void(ExportWriter& sender)> onEndExport;
    std::function<void(ExportWriter& sender)> onStopExport;
    std::function<void(ExportWriter& sender, int field, QString& text)> onGetExportText;

    // Runs the export into fileName(): checks, begin event, file created or emptied, data, end
    // event, then the file is opened or printed when asked. Returns true; errors are exceptions.
    bool execute();
    // The same into a device (left open when it was open; the file is never shown).
    bool execute(QIODevice& device);
    // Ends a running export after the current record. Safe to call from any event handler.
    void stopExport() { m_stopRequested = true; }

    bool isFieldExported(int field) const;
    QString fieldText(int field) const; // the formatted value of a field of the current record

protected:
    // The whole run; writers that don't write a stream (the clipboard) replace it.
    virtual bool doExecute(QIODevice* device);
    // Checks the settings, builds the column captions, moves to the first record when asked.
    void prepareExport(bool needFileName);
    // Writes everything after the output is open; returns false when a stop ended it.
    virtual bool writeData(ExportOutput& out) = 0;
    // The closing lines, after the last record and after a stop alike.
    virtual void writeEnd(ExportOutput& out);
    virtual void showResult();

    void doBeginExport();
    void doEndExport();
    void doStopExport();
    void doGetExportText(int field, QString& text) {
        if (onGetExportText)
            onGetExportText(*this, field, text);
    }

    // The exported fields in table order, fixed once the begin event has run.
    const QVector<int>& exportedFieldIndexes() const { return m_exported; }
    // A value as written: the formatted text, then the text event.
    QString exportText(int field) {
        QString text = fieldText(field);
        doGetExportText(field, text);
        noteValue(text);
        return text;
    }
    // Counts a value being written that the 8-bit character set can't hold.
    void noteValue(QStringView text) {
        if (m_writingPass && m_checkEncoding && !fitsWindows1252(text))
            ++m_replacedValues;
    }

    // Walk the records from the current one to the end: `perRecord` for each, then the record
    // event (exported on the writing pass, fetched on a pass that only reads) and a pending stop.
    // False when a stop ended the walk.
    template <typename PerRecord> bool exportRecords(ExportOutput& out, PerRecord&& perRecord) {
        m_writingPass = true;
        const bool finished = walkRecords(out, onRecordExported, perRecord);
        m_writingPass = false;
        return finished;
    }
    template <typename PerRecord> bool fetchRecords(ExportOutput& out, PerRecord&& perRecord) {
        return walkRecords(out, onRecordFetched, perRecord);
    }

    // What follows a record written without walking the table (a pass over texts read earlier):
    // its event, then a pending stop. False when the stop ended the run.
    bool afterRecord(ExportOutput& out, const RecordEvent& event, int recNo) {
        if (event)
            event(*this, recNo);
        return !checkStop(out);
    }

private:
    template <typename PerRecord>
    bool walkRecords(ExportOutput& out, const RecordEvent& event, PerRecord& perRecord) {
        Dataset& ds = *dataset();
        while (!ds.eof()) {
            perRecord();
            if (!afterRecord(out, event, ds.recNo()))
                return false;
            ds.next();
        }
        return true;
    }
    // After a record: handles a pending stop (closing lines, stop event, flag cleared); true when
    // the run must end.
    bool checkStop(ExportOutput& out);
    void startRun(); // per-run caches, after the begin event
    QString userFormatFor(int field) const;

    ExportValueFormats m_formats;
    QString m_fileName;
    GuardedDataset m_dataset;
    QStringList m_userFormats;
    QStringList m_footer;
    QStringList m_header;
    QString m_title;
    QStringList m_captions;
    QStringList m_columnCaptions;
    bool m_showFile = false;
    bool m_goToFirstRecord = true;
    bool m_stopRequested = false;
    QStringList m_exportedFields;
    bool m_colHeaders = true;
    bool m_printFile = false;
    std::optional<TextEncoding> m_encoding;

    // Per run
    QVector<int> m_exported;
    QStringList m_fieldUserFormat; // per table field; null when none
    bool m_running = false;
    bool m_checkEncoding = false; // an 8-bit set: values are checked as they are written
    bool m_writingPass = false;   // values seen now are written (not only measured)
    int m_replacedValues = 0;
    PictureFormat m_picture;
};

} // namespace ks
