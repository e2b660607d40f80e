#pragma once

#include "import/wizard/ImportWizardPage.h"

#include <QHash>
#include <QStringList>

class QTableWidget;

namespace ks {

class EditableDataset;
class MappingDelegate;

// Step 6: the source of each destination field, and which fields are keys. Sources are picked
// from those the source offers or typed (a text that names no source imports as itself).
class MappingsPage : public ImportWizardPage {
    Q_OBJECT
public:
    explicit MappingsPage(QWidget* parent = nullptr);

    // The destination table: one grid row per field, captioned by display name when asked.
    void setDestination(const EditableDataset* table, bool useDisplayNames, bool editable);
    // Other titles a field goes by in files from elsewhere ("E-mail Address" for "E-Mail"), by
    // field name; matched without regard to case, blanks or punctuation.
    void setFieldCaptions(const QHash<QString, QStringList>& captions) { m_captions = captions; }
    // The destination field a column title names; -1 when none.
    int fieldOfTitle(const QString& title) const;
    void showSettings(const ImportSettings& settings) override;
    void takeSettings(ImportSettings& settings) const override;
    void applyAccess(const WizardAccess& access) override;

    // What the source offers (the first is empty, for no source).
    void setSources(const QStringList& sources);
    // The column titles of a title row, by source ("Field3" -> "E-mail Address"), shown in the
    // drop-down beside the sources.
    void setSourceTitles(const QHash<QString, QString>& titles);
    // After the layout changed: mappings to sources the new layout no longer has are cleared, the
    // others stay.
    void keepExistingSources();
    // Whether the settings shown had no mapping lines, so that the wizard fills in its own guesses.
    bool wantsPresets() const { return m_noMappings; }
    // Guesses for delimited text: by the header line's names when it names fields or is skipped,
    // else the fields in table order.
    void presetByHeader(const QStringList& header, bool headerSkipped);
    // Guesses for fixed-width text: the ranges in table order.
    void presetInOrder();
    // Guesses for named columns: the column of the field's name.
    void presetByName();
    // A format's own preset: "destination = source" lines.
    void presetFromLines(const QStringList& mappings);

    bool hasKeyMark() const;
    // The fields that have a source: their captions and sources, in table order.
    struct MappedField {
        QString caption;
        QString source;
    };
    QList<MappedField> mappedFields() const;

private:
    QString destinationCaption(int field) const;
    bool matches(const QString& text, int field) const;
    static QString titleKey(const QString& text);
    void setPresets(const QStringList& presets);

    const EditableDataset* m_table = nullptr;
    bool m_useDisplayNames = false;
    bool m_editable = true;
    bool m_noMappings = false;
    QStringList m_sources;
    QStringList m_oldSources; // before the last setSources
    QHash<QString, QStringList> m_captions;
    QTableWidget* m_grdMappings;
    MappingDelegate* m_sourceDelegate;
};

} // namespace ks
