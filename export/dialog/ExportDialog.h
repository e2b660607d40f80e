#pragma once

#include "export/dialog/ExportDialogSettings.h"
#include "export/engine/ExportCellParams.h"
#include "export/engine/ExportRegistry.h"
#include "export/engine/ExportValueFormats.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QVBoxLayout;

namespace ks {

class Dataset;
class ExportFieldLists;
class ExportFormatsPage;
class ExportOptionsPages;
class ExportWriter;
class ExportDialogController;

// The export window: kind, fields, formats, header and footer, captions, destination; runs the
// writer of the chosen kind and stays open for another export. Created anew for every showing
// by ExportDialogController. It owns one writer per offered kind.
class ExportDialog : public QDialog {
    Q_OBJECT
public:
    // A typed file name as a full path: a relative name lies in the user's documents folder.
    static QString resolvedFileName(const QString& typed);
    // The message shown when an export ends: the count and the file written.
    static QString finishText(int records, const QString& fileName);

    explicit ExportDialog(QWidget* parent = nullptr);
    ~ExportDialog() override;

    // Fills the field lists, the user-format field names and the caption grid.
    void setDataset(Dataset* dataset, bool onlyVisibleFields);
    // Takes the component's settings and events (not its default formats; see setDefaultFormats).
    void configure(const ExportDialogController& component);
    // The window's copy of the default formats, shown in the edits and given to every writer.
    void setDefaultFormats(const ExportValueFormats& formats);
    void setWriterFormats(const ExportValueFormats& formats);

    void loadOptions(const QString& path);       // a missing or damaged file loads defaults
    void saveOptions(const QString& path) const; // throws ExportError when it can't write

    QList<ExportWriter*> writers() const;
    ExportWriter* currentWriter() const { return m_currentWriter; }
    const ExportKind* currentKind() const { return m_currentKind; }
    bool isExporting() const { return m_exporting; }
    int recordCounter() const { return m_counter; }

    // The "New format value" question; replaceable so tests never block. Returns false on cancel.
    std::function<bool(const QString& title, const QString& prompt, QString& value)> inputBox;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void buildUi();
    QVBoxLayout* buildSidePanel();
    QWidget* buildTypePage();
    QWidget* buildHeaderFooterPage();
    QWidget* buildCaptionsPage();
    QGroupBox* buildDestination();
    QHBoxLayout* buildBottomStrip();
    void connectControls();
    void openWindow();
    void setUpWriters();
    static QString replacedNote(const ExportWriter& writer);
    void addKindButtons();
    void applyKind(const ExportKind* kind);
    void updateFileControls();
    void enterExporting();
    void leaveExporting();
    void showExporting(bool on);
    void prepareWriter(ExportWriter& writer, const ExportKind& kind);
    void writerBeginExport(ExportWriter& writer, const ExportKind& kind);
    void writerRecordExported(ExportWriter& writer, int recNo);
    QStringList captionLines() const;
    QString fieldLabel(int field) const;
    int listPositionOf(int storedKind) const;

    // Handlers
    void onStartClicked();
    void onCloseClicked();
    void onSelectClicked();
    bool confirmDestination();
    void onSaveOptionsClicked();
    void onLoadOptionsClicked();
    void onExportTypeClicked(int kindNumber);
    void onFileNameEdited();
    void onCharacterSetChosen(int index);

    // Widgets (object names as the members without the m_)
    QLabel* m_imgExport = nullptr;
    QPushButton* m_btnSaveOptions = nullptr;
    QPushButton* m_btnLoadOptions = nullptr;
    QTabWidget* m_pcExport = nullptr;
    QWidget* m_tsExportType = nullptr;
    ExportFieldLists* m_tsFields = nullptr;
    ExportFormatsPage* m_tsFormats = nullptr;
    QWidget* m_tsHeaderFooter = nullptr;
    QWidget* m_tsCaptions = nullptr;
    QGroupBox* m_rgExportType = nullptr;
    QComboBox* m_cbCharacterSet = nullptr; // for the kinds that take a character set
    QButtonGroup* m_kindGroup = nullptr;
    QPlainTextEdit* m_memHeader = nullptr;
    QPlainTextEdit* m_memFooter = nullptr;
    QTableWidget* m_sgCaptions = nullptr;
    QGroupBox* m_gbDestination = nullptr;
    QLineEdit* m_edtFileName = nullptr;
    QPushButton* m_btnSelect = nullptr;
    QCheckBox* m_chkOpenFile = nullptr;
    QLabel* m_lblRecordsExported = nullptr;
    QLabel* m_lblCounter = nullptr;
    QPushButton* m_btnStart = nullptr;
    QPushButton* m_btnClose = nullptr;

    // State
    Dataset* m_dataset = nullptr;
    QList<int> m_offeredFields;
    ExportOptionsPages* m_optionsPages = nullptr; // the pages of the formats' own options
    std::map<ExportKindNumber, std::unique_ptr<ExportWriter>> m_writers;
    QList<const ExportKind*> m_kinds; // the list, in list order
    const ExportKind* m_currentKind = nullptr;
    ExportWriter* m_currentWriter = nullptr;
    ExportValueFormats m_defaultFormats;
    int m_initialListPos = 0;
    int m_counter = 0;
    bool m_exporting = false;
    bool m_closeWhenDone = false;
    bool m_opened = false;
    QElapsedTimer m_sinceEvents;
    QString m_saveFilter = QStringLiteral("Microsoft Excel (*.xls)|*.xls");
    QString m_saveExt = QStringLiteral("xls");

    // Taken from the component
    ExportDialogSettings m_settings;
    std::function<void(ExportWriter&)> m_ownerBeginExport;
    std::function<void(ExportWriter&)> m_ownerEndExport;
    std::function<void(ExportWriter&, int)> m_ownerRecordExported;
    CellParamsEvent m_ownerHtmlCellParams;
    CellParamsEvent m_ownerRtfCellParams;
    std::function<void(int, const QString&)> m_ownerExported;
    QString m_pickedFileName; // the last file chosen in the save dialog, as a full path
};

} // namespace ks
