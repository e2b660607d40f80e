#pragma once

#include "export/engine/ExportWriterDescriptor.h"
#include "export/engine/HtmlTemplate.h"

#include <QObject>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace ks {

class ExportWriter;
class HtmlWriter;
class RtfWriter;
class SqlWriter;
class XmlPacketWriter;
struct ExportFont;

// The pages of the export window that edit one format's own options (HTML, SQL, Word/RTF, XML,
// vCard).
// They show a writer's options when the window opens and copy them back when an export starts.
class ExportOptionsPages : public QObject {
    Q_OBJECT
public:
    explicit ExportOptionsPages(QObject* parent = nullptr);

    void addTo(QTabWidget& tabs);
    void showPageFor(QTabWidget& tabs, ExportOptionsPage page);
    // The writers the pages edit; the RTF page edits every RTF writer (RTF and Word alike).
    void showWriters(const QList<ExportWriter*>& writers);
    void applyTo(ExportWriter& writer) const;

private:
    QWidget* buildHtmlPage();
    QWidget* buildHtmlPreview();
    QWidget* buildHtmlAdvanced();
    QWidget* buildSqlPage();
    QWidget* buildRtfPage();
    QWidget* buildXmlPage();
    QWidget* buildVCardPage();
    void showHtml();
    void pickColor(QColor HtmlColors::*member);
    void pickRtfFont(bool header);
    void updateFontSamples();

    QWidget* m_tsHtml = nullptr;
    QWidget* m_tsSql = nullptr;
    QWidget* m_tsRtf = nullptr;
    QWidget* m_tsXml = nullptr;
    QWidget* m_tsVCard = nullptr;

    HtmlWriter* m_html = nullptr;
    QList<RtfWriter*> m_rtf;
    HtmlColors m_colors;
    HtmlTemplate m_template = HtmlTemplate::Classic;
    QComboBox* m_cbTemplate = nullptr;
    QList<QPushButton*> m_colorButtons;
    QLineEdit* m_edTitle = nullptr;
    QRadioButton* m_rbExternal = nullptr;
    QLineEdit* m_edCss = nullptr;
    QLineEdit* m_edBackground = nullptr;
    QFontComboBox* m_cbFontName = nullptr;
    QSpinBox* m_seFontSize = nullptr;
    QSpinBox* m_seCellPadding = nullptr;
    QSpinBox* m_seCellSpacing = nullptr;
    QSpinBox* m_seBorder = nullptr;
    QCheckBox* m_chMultiFile = nullptr;
    QSpinBox* m_seMaxRecords = nullptr;

    QCheckBox* m_chCommitAfter = nullptr;
    QSpinBox* m_seCommitCount = nullptr;
    QCheckBox* m_chCommitAfterScript = nullptr;
    QLineEdit* m_edCommit = nullptr;
    QCheckBox* m_chCreateTable = nullptr;
    QLineEdit* m_edTableName = nullptr;
    QLineEdit* m_edNull = nullptr;
    QLineEdit* m_edTerm = nullptr;

    QLabel* m_sampleDefault = nullptr;
    QLabel* m_sampleHeader = nullptr;

    QCheckBox* m_chStandalone = nullptr;
    QLineEdit* m_edEncoding = nullptr;

    QComboBox* m_cbVCardVersion = nullptr;
};

} // namespace ks
