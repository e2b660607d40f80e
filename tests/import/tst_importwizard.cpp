#include "common/IniFile.h"
#include "common/Paths.h"
#include "common/ScriptedPrompt.h"
#include "import/engine/ImportError.h"
#include "import/engine/ImportJob.h"
#include "import/engine/ImportRegistry.h"
#include "import/engine/ImportSpecification.h"
#include "import/engine/TextFileReader.h"
#include "import/wizard/ColumnBreakEditor.h"
#include "import/wizard/ImportProgressDialog.h"
#include "import/wizard/ImportWizardController.h"
#include "import/wizard/ImportWizardDialog.h"
#include "import/wizard/SourceFilePage.h"
#include "import/wizard/SpecificationsDialog.h"
#include "import/wizard/TextLayoutDetector.h"
#include "store/ContactSchema.h"
#include "support/ContactTable.h"
#include "support/ImportTestTable.h"
#include "support/TestFiles.h"
#include "support/ui/ModalScript.h"
#include "support/ui/WidgetDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

using namespace ks;
using kstest::child;
using kstest::click;
using kstest::ImportTestTable;
using kstest::onModal;

namespace {

QString fixture(const QString& name) {
    return kstest::fixturePath(QStringLiteral("import/") + name);
}

QString header(QWidget* w) {
    return child<QLabel>(w, "lblStep")->text();
}

QStringList sources(QWidget* w) {
    auto* grid = child<QTableWidget>(w, "grdMappings");
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->item(r, 2)->text();
    return out;
}

void setKey(QWidget* w, int row, bool on) {
    child<QTableWidget>(w, "grdMappings")->item(row, 3)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

QStringList columnTexts(QTableWidget* grid, int column) {
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << (grid->item(r, column) ? grid->item(r, column)->text() : QString());
    return out;
}

} // namespace

class TestImportWizard : public QObject {
    Q_OBJECT
    std::unique_ptr<ImportTestTable> m_table;
    ScriptedPrompt* m_prompt = nullptr;
    std::unique_ptr<ImportWizardController> m_wizard;

    void newWizard() {
        m_wizard = std::make_unique<ImportWizardController>();
        m_wizard->setDataSet(&m_table->cursor());
        m_wizard->setUseDisplayNames(true);
        m_wizard->setFormats(
            {SourceFormat::Paradox, SourceFormat::Text, SourceFormat::Html, SourceFormat::Xml});
        m_wizard->setTitle(QStringLiteral("Kestrum Data Import"));
    }

private slots:
    void init() {
        m_table = std::make_unique<ImportTestTable>();
        setProgramDirectory(m_table->dir());
        m_prompt = ScriptedPrompt::installNew();
        newWizard();
    }
    void cleanup() {
        m_wizard.reset();
        m_table.reset();
        Prompt::install(nullptr);
        kstest::verifyNoVisibleWindow(); // no window may outlive its run
    }

    void delimitedImport() {
        m_table->add(QStringLiteral("Smith"), QStringLiteral("Ann"), QStringLiteral("555-0101"),
                     QStringLiteral("London"));
        int events = 0;
        m_wizard->onBeforeExecute = [&](ImportWizardController&) { ++events; };
        m_wizard->onAfterExecute = [&](ImportWizardController&) { events += 10; };
        QStringList seen;
        onModal([&](QWidget* w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Kestrum Data Import"));
            QCOMPARE(header(w), QStringLiteral("Step 1 of 8  "));
            QCOMPARE(child<QPushButton>(w, "btnExecute")->text(), QStringLiteral("&Cancel"));
            QVERIFY(!child<QPushButton>(w, "btnBack")->isEnabled());
            auto* formats = child<QListWidget>(w, "lstTableType");
            QCOMPARE(formats->count(), 4);
            QCOMPARE(formats->currentItem()->text(), QStringLiteral("Text file (*.txt)"));
            click(w, "btnNext");

            // Step 2 wants a file that is there.
            auto* file = child<QLineEdit>(w, "edtSourceFileName");
            file->clear();
            click(w, "btnNext");
            file->setText(m_table->path(QStringLiteral("nowhere.csv")));
            click(w, "btnNext");
            QCOMPARE(header(w), QStringLiteral("Step 2 of 8  "));
            file->setText(fixture(QStringLiteral("Contacts.csv")));
            click(w, "btnNext");

            click(w, "rbSemicolon");
            click(w, "btnNext");
            child<QLineEdit>(w, "edtFirstRow")->setText(QStringLiteral("2"));
            click(w, "btnNext");

            QCOMPARE(header(w), QStringLiteral("Step 5 of 8  "));
            auto* fields = child<QTableWidget>(w, "grdDelimitedPreview");
            QCOMPARE(fields->columnCount(), 4);
            QCOMPARE(fields->horizontalHeaderItem(3)->text(), QStringLiteral("Field4"));
            QCOMPARE(columnTexts(fields, 1), (QStringList{"Ann", "Bob \"B\"", "Cy"}));
            click(w, "btnNext");

            // The header line names the fields.
            seen = sources(w);
            // Picking a source in the drop-down writes it to the grid when the cell is left.
            auto* grid = child<QTableWidget>(w, "grdMappings");
            grid->setCurrentCell(4, 2);
            auto* combo = grid->findChild<QComboBox*>(QStringLiteral("cmbSource"));
            QVERIFY(combo);
            QCOMPARE(combo->count(), 5);
            // The title row's names stand beside the sources.
            QCOMPARE(combo->itemText(4), QStringLiteral("Field4 \u2014 City"));
            kstest::choose(combo, QStringLiteral("Field4 \u2014 City"));
            grid->setCurrentCell(5, 1);
            QCOMPARE(grid->item(4, 2)->text(), QStringLiteral("Field4"));
            setKey(w, 0, true);
            setKey(w, 1, true);
            setKey(w, 2, true);
            click(w, "btnNext");

            auto* preview = child<QTableWidget>(w, "grdPreview");
            QCOMPARE(preview->columnCount(), 5);
            QCOMPARE(preview->horizontalHeaderItem(0)->text(),
                     child<QTableWidget>(w, "grdMappings")->item(0, 1)->text());
            QCOMPARE(columnTexts(preview, 3), (QStringList{"Paris", "Rome", "New;York"}));
            click(w, "btnNext");

            QCOMPARE(header(w), QStringLiteral("Step 8 of 8  "));
            QCOMPARE(child<QPushButton>(w, "btnExecute")->text(), QStringLiteral("Execute"));
            QVERIFY(!child<QPushButton>(w, "btnNext")->isEnabled());
            QVERIFY(child<QRadioButton>(w, "rbAppendUpdate")->isEnabled());
            click(w, "rbAppendUpdate");
            click(w, "btnExecute");
        });
        QCOMPARE(m_wizard->execute(), ImportWizardController::Outcome::Imported);
        QCOMPARE(events, 11);
        QCOMPARE(m_prompt->messages.size(), 2);
        QCOMPARE(m_prompt->messages.at(0), QStringLiteral("Property File Name wasn't specified."));
        QVERIFY(m_prompt->messages.at(1).contains(QStringLiteral("nowhere.csv")));
        QCOMPARE(seen.mid(0, 5), (QStringList{"Field1", "Field2", "Field3", "Field4", ""}));
        QCOMPARE(m_table->rows(), (QStringList{"Smith|Ann|555-0101|Paris", "Jones|Bob \"B\"|555-0102|Rome",
                                               "Brown|Cy|555-0103|New;York"}));
        QCOMPARE(m_wizard->settings().datasetKeys, QStringLiteral("Last;First;Phone"));
        QCOMPARE(m_wizard->settings().mappings.value(4), QStringLiteral("Notes = Field4"));
        QCOMPARE(m_table->column(QStringLiteral("Notes")), (QStringList{"Paris", "Rome", "New;York"}));
        QCOMPARE(m_wizard->settings().mode, ImportMode::AppendUpdate);
        QCOMPARE(m_wizard->job().counters().updated, 1);
        QCOMPARE(m_wizard->job().counters().added, 2);
    }

    void fixedWidthImport() {
        m_wizard->settings().sourceFileName = fixture(QStringLiteral("FixedWidth.txt"));
        m_wizard->settings().fixedWidth = true;
        QList<int> guessed, edited;
        onModal([&](QWidget* w) {
            click(w, "btnNext");
            click(w, "btnNext");
            QVERIFY(child<QRadioButton>(w, "rbFixedWidth")->isChecked());
            click(w, "btnNext");
            click(w, "btnNext");
            auto* editor = child<ColumnBreakEditor>(w, "pbBreaks");
            QVERIFY(editor->isVisible());
            QVERIFY(!child<QTableWidget>(w, "grdDelimitedPreview")->isVisible());
            QCOMPARE(editor->rows().size(), 3);
            guessed = editor->breaks();
            // Delete the first guess, add two breaks, then drag the second one into place.
            QTest::mouseDClick(editor, Qt::LeftButton, {}, editor->pointForColumn(21));
            QTest::mouseClick(editor, Qt::LeftButton, {}, editor->pointForColumn(10));
            QTest::mouseClick(editor, Qt::LeftButton, {}, editor->pointForColumn(12));
            QTest::mouseClick(editor, Qt::LeftButton, {}, editor->pointForColumn(0)); // never at column 0
            QTest::mousePress(editor, Qt::LeftButton, {}, editor->pointForColumn(12));
            QMouseEvent move(QEvent::MouseMove, editor->pointForColumn(20),
                             editor->mapToGlobal(editor->pointForColumn(20)), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(editor, &move);
            QTest::mouseRelease(editor, Qt::LeftButton, {}, editor->pointForColumn(20));
            edited = editor->breaks();
            click(w, "btnNext");
            QCOMPARE(sources(w).mid(0, 4), (QStringList{"Text1-10", "Text11-20", "Text21-28", ""}));
            click(w, "btnNext");
            QCOMPARE(columnTexts(child<QTableWidget>(w, "grdPreview"), 1),
                     (QStringList{"Ann       ", "Bob       ", "Cy        "}));
            click(w, "btnNext");
            QVERIFY(!child<QRadioButton>(w, "rbUpdate")->isEnabled()); // no key marked
            click(w, "btnExecute");
        });
        QCOMPARE(m_wizard->execute(), ImportWizardController::Outcome::Imported);
        QCOMPARE(guessed, (QList<int>{21, 28})); // table widths 20, 20, 15 over a 28-character line
        QCOMPARE(edited, (QList<int>{10, 20, 28}));
        QCOMPARE(m_table->rows(),
                 (QStringList{"Smith|Ann|555-0101|", "Jones|Bob|555-0102|", "Brown|Cy|555-0103|"}));
    }

    void failureGivesThree() {
        // Update mode without a key can't start: the wizard says why and returns 3.
        m_wizard->settings().mode = ImportMode::Update;
        m_wizard->settings().sourceFileName = fixture(QStringLiteral("Contacts.csv"));
        onModal([&](QWidget* w) {
            static_cast<ImportWizardDialog*>(w)->goToStep(8);
            QVERIFY(!child<QRadioButton>(w, "rbUpdate")->isEnabled());
            click(w, "btnExecute");
        });
        QCOMPARE(m_wizard->execute(), ImportWizardController::Outcome::Failed);
        QCOMPARE(m_prompt->messages,
                 QStringList{"Error of data import.\n\nProperty DatasetKeys wasn't specified."});
        QVERIFY(m_table->rows().isEmpty());
    }

    void abandoning() {
        int after = 0;
        m_wizard->onAfterExecute = [&](ImportWizardController&) { ++after; };
        m_prompt->answers << Prompt::Answer::No << Prompt::Answer::Yes;
        onModal([&](QWidget* w) {
            click(w, "btnExecute"); // Cancel, then No: the wizard stays
            QVERIFY(w->isVisible());
            static_cast<ImportWizardDialog*>(w)->goToStep(8);
            w->close(); // the close box asks even on the last step
        });
        QCOMPARE(m_wizard->execute(), ImportWizardController::Outcome::Abandoned);
        QCOMPARE(after, 1);
        QCOMPARE(m_prompt->messages.size(), 2);
        QVERIFY(m_prompt->messages.at(0).startsWith(QStringLiteral("Wizard is not complete.")));
        QVERIFY(m_table->rows().isEmpty());
    }

    void formatsWithoutReader() {
        m_wizard->setFormats({SourceFormat::Text, SourceFormat::Excel});
        onModal([&](QWidget* w) {
            child<QListWidget>(w, "lstTableType")->setCurrentRow(1); // Excel
            click(w, "btnNext");
            QCOMPARE(header(w), QStringLiteral("Step 1 of 8  "));
            m_prompt->answers << Prompt::Answer::Yes;
            click(w, "btnExecute");
        });
        QCOMPARE(m_wizard->execute(), ImportWizardController::Outcome::Abandoned);
        QVERIFY(m_prompt->messages.value(0).contains(QStringLiteral("Excel files is not available yet")));
    }

    // Pages, packets and tables skip the text steps; their column names are the sources.
    void namedColumnImports_data() {
        QTest::addColumn<int>("format"); // its row in the list
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("names"); // for Last, First, Phone and City
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<int>("previewRows");
        QTest::addColumn<int>("imported");
        QTest::newRow("Paradox table")
            << 0 << "paradox/AREACODE.DB" << QStringList{"Full State", "country", "Area Code", "State"}
            << QList<int>{1, 2, 6, 7, 8} << 19 << 135;
        QTest::newRow("HTML page") << 2 << "SpreadsheetExport.html"
                                   << QStringList{"Last Name,A,10", "First Name,A,20", "Phone,A,15", ""}
                                   << QList<int>{1, 2, 4, 6, 7, 8} << 20 << 56;
    }
    void namedColumnImports() {
        QFETCH(int, format);
        QFETCH(QString, file);
        QFETCH(QStringList, names);
        QList<int> steps;
        int previewRows = 0;
        QStringList firstPreviewRow;
        onModal([&](QWidget* w) {
            child<QListWidget>(w, "lstTableType")->setCurrentRow(format);
            steps << header(w).mid(5, 1).toInt();
            click(w, "btnNext");
            child<QLineEdit>(w, "edtSourceFileName")->setText(fixture(file));
            for (int i = 0; i < 5 && !header(w).startsWith(QStringLiteral("Step 8")); ++i) {
                steps << header(w).mid(5, 1).toInt();
                if (header(w).startsWith(QStringLiteral("Step 6"))) {
                    auto* grid = child<QTableWidget>(w, "grdMappings");
                    for (int r = 0; r < names.size(); ++r)
                        grid->item(r, 2)->setText(names.at(r));
                }
                click(w, "btnNext");
            }
            steps << header(w).mid(5, 1).toInt();
            auto* preview = child<QTableWidget>(w, "grdPreview");
            previewRows = preview->rowCount();
            firstPreviewRow = columnTexts(preview, 0).mid(0, 1);
            click(w, "btnExecute");
        });
        QCOMPARE(m_wizard->execute(), ImportWizardController::Outcome::Imported);
        QTEST(steps, "steps");
        QTEST(previewRows, "previewRows");
        QTEST(int(m_table->rows().size()), "imported");
        QCOMPARE(m_table->column(QStringLiteral("Last")).mid(0, 1), firstPreviewRow);
        QVERIFY(!firstPreviewRow.value(0).isEmpty());
    }

    // The layout of files people have, found from their first records.
    void detectsTheLayoutOfRealFiles_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QChar>("delimiter");
        QTest::addColumn<int>("firstRow");
        QTest::newRow("semicolons, titles") << "Contacts.csv" << QChar(';') << 2;
        QTest::newRow("mail client, commas") << "MailClientExport.csv" << QChar(',') << 2;
        QTest::newRow("mail client, tabs") << "MailClientExport.txt" << QChar('\t') << 2;
        QTest::newRow("webmail, multi-line fields") << "WebmailExport.csv" << QChar(',') << 2;
        QTest::newRow("titles known only by name") << "QuotedFields.csv" << QChar(',') << 2;
        QTest::newRow("byte-order mark") << "ByteOrderMark.csv" << QChar(';') << 2;
        QTest::newRow("no titles") << "EndOfFileChar.txt" << QChar(';') << 1;
        QTest::newRow("one line, 8-bit") << "Windows1252.csv" << QChar(';') << 1;
    }
    void detectsTheLayoutOfRealFiles() {
        QFETCH(QString, file);
        QFETCH(QChar, delimiter);
        QFETCH(int, firstRow);
        const QStringList known{"last", "first", "notes"};
        const TextLayoutDetector::Layout layout =
            TextLayoutDetector::detect(TextLayoutDetector::firstLines(fixture(file)),
                                       [&](const QString& title) { return known.contains(title.toLower()); });
        QCOMPARE(layout.delimiter, delimiter);
        QCOMPARE(layout.qualifier, QChar('"'));
        QCOMPARE(layout.firstRow, firstRow);
    }

    // Another address book's export: named on the layout step, laid out and mapped whole, and its
    // records arrive in the contact fields.
    void knownLayoutImportsWhole() {
        kstest::ContactTable contacts;
        m_wizard->setDataSet(&contacts.cursor());
        m_wizard->settings().fieldDelimiter = QLatin1Char('|');
        QString recognised;
        bool comma = false;
        QString firstRow;
        QStringList seen;
        onModal([&](QWidget* w) {
            click(w, "btnNext");
            child<QLineEdit>(w, "edtSourceFileName")
                ->setText(fixture(QStringLiteral("MailClientExport.csv")));
            click(w, "btnNext");
            auto* label = child<QLabel>(w, "lblRecognised");
            recognised = label->isVisibleTo(w) ? label->text() : QString();
            comma = child<QRadioButton>(w, "rbComma")->isChecked();
            click(w, "btnNext");
            firstRow = child<QLineEdit>(w, "edtFirstRow")->text();
            click(w, "btnNext");
            click(w, "btnNext");
            seen = sources(w);
            click(w, "btnNext");
            click(w, "btnNext");
            click(w, "btnExecute");
        });
        QCOMPARE(m_wizard->execute(), ImportWizardController::Outcome::Imported);
        QCOMPARE(recognised, QStringLiteral("Recognised: Thunderbird"));
        QVERIFY(comma);
        QCOMPARE(firstRow, QStringLiteral("2"));
        // Last, first, home phone, category, company, business phone: in table order.
        QCOMPARE(seen.mid(0, 6), (QStringList{"Field2", "Field1", "Field9", "", "Field27", "Field8"}));
        Cursor& c = contacts.cursor();
        c.setIndexName(Contact::UniqueIndex);
        QCOMPARE(c.recordCount(), 2);
        c.first();
        QCOMPARE(c.text(Contact::LastName), QStringLiteral("one"));
        QCOMPARE(c.text(Contact::EMail), QStringLiteral("contact1@invalid"));
        c.next();
        QCOMPARE(c.text(Contact::FirstName), QStringLiteral("contact"));
        QCOMPARE(c.text(Contact::Notes), QString::fromUtf8("here's some unicode text\u2026"));
    }

    void csvFilesShowWithTextFiles() {
        const QString filter =
            SourceFilePage::browseFilter(ImportRegistry::instance().format(SourceFormat::Text));
        const QString first = filter.section('|', 0, 0);
        QVERIFY2(first.contains("*.txt") && first.contains("*.csv"), qPrintable(first));
        QVERIFY(filter.section('|', 1, 1).split(';').contains("*.csv"));
    }

    // Another file than last time: its own layout and mappings from its titles. Back at the layout
    // steps and forward again, the mappings the user made stay. The same file as last time keeps
    // the remembered layout.
    void newFileGetsItsOwnLayout() {
        ImportSettings& s = m_wizard->settings();
        s.sourceFileName = m_table->path(QStringLiteral("last.txt"));
        s.fieldDelimiter = QLatin1Char('\t');
        s.rowFirst = 1;
        s.mappings = {QStringLiteral("Last = Field2")};
        QStringList seen;
        QStringList afterBack;
        QString firstRow;
        bool semicolon = false;
        onModal([&](QWidget* w) {
            click(w, "btnNext");
            child<QLineEdit>(w, "edtSourceFileName")->setText(fixture(QStringLiteral("Contacts.csv")));
            click(w, "btnNext");
            semicolon = child<QRadioButton>(w, "rbSemicolon")->isChecked();
            click(w, "btnNext");
            firstRow = child<QLineEdit>(w, "edtFirstRow")->text();
            click(w, "btnNext");
            click(w, "btnNext");
            seen = sources(w);
            auto* grid = child<QTableWidget>(w, "grdMappings");
            grid->item(4, 2)->setText(QStringLiteral("Field4")); // Notes from the city too
            grid->item(2, 2)->setText(QString());                // no phone
            click(w, "btnBack");
            click(w, "btnBack");
            click(w, "btnBack");
            child<QLineEdit>(w, "edtFirstRow")->setText(QStringLiteral("1"));
            click(w, "btnNext");
            click(w, "btnNext");
            click(w, "btnNext");
            afterBack = sources(w);
            w->close();
        });
        m_prompt->answers.enqueue(Prompt::Answer::Yes);
        QCOMPARE(m_wizard->execute(), ImportWizardController::Outcome::Abandoned);
        QVERIFY(semicolon);
        QCOMPARE(firstRow, QStringLiteral("2"));
        QCOMPARE(seen.mid(0, 5), (QStringList{"Field1", "Field2", "Field3", "Field4", ""}));
        QCOMPARE(afterBack.mid(0, 5), (QStringList{"Field1", "Field2", "", "Field4", "Field4"}));

        // The remembered file keeps what was remembered for it.
        newWizard();
        m_wizard->settings().sourceFileName = fixture(QStringLiteral("Contacts.csv"));
        m_wizard->settings().fieldDelimiter = QLatin1Char('|');
        bool other = false;
        onModal([&](QWidget* w) {
            click(w, "btnNext");
            click(w, "btnNext");
            other = child<QRadioButton>(w, "rbOther")->isChecked();
            w->close();
        });
        m_prompt->answers.enqueue(Prompt::Answer::Yes);
        m_wizard->execute();
        QVERIFY(other);
    }

    void windowShowsTheSettings() {
        ImportSettings& s = m_wizard->settings();
        s.fieldDelimiter = QLatin1Char('|');
        s.textQualifier = QChar(0);
        s.recordSeparator = QStringLiteral("#");
        s.rowFirst = 3;
        s.mappings = {QStringLiteral("last = Field2"), QStringLiteral("City=Field9"),
                      QStringLiteral("City = Field4")};
        s.datasetKeys = QStringLiteral("Last;Home Phone"); // "Phone" is no key
        m_wizard->userAccess().specificationsButton = false;
        m_wizard->userAccess().sourceFile = ControlAccess::Hidden;
        m_wizard->userAccess().fieldDelimiter = ControlAccess::ReadOnly;
        ImportWizardDialog w(*m_wizard);
        w.fillFromController();
        QVERIFY(child<QRadioButton>(&w, "rbOther")->isChecked());
        QCOMPARE(child<QLineEdit>(&w, "edtOtherSymbol")->text(), QStringLiteral("|"));
        QCOMPARE(child<QComboBox>(&w, "cmbTextQualifier")->currentText(), QStringLiteral("none"));
        QCOMPARE(child<QComboBox>(&w, "cmbRecordSeparator")->currentText(), QStringLiteral("#"));
        QCOMPARE(child<QLineEdit>(&w, "edtLastRow")->text(), QString());
        QCOMPARE(sources(&w).mid(0, 4), (QStringList{"Field2", "", "", "Field4"}));
        auto* grid = child<QTableWidget>(&w, "grdMappings");
        QCOMPARE(grid->item(0, 3)->checkState(), Qt::Checked);
        QCOMPARE(grid->item(2, 3)->checkState(), Qt::Unchecked);
        QVERIFY(child<QPushButton>(&w, "btnSpecifications")->isHidden());
        QVERIFY(child<QLineEdit>(&w, "edtSourceFileName")->isHidden());
        QVERIFY(child<QPushButton>(&w, "btnBrowse")->isHidden());
        QVERIFY(child<QLabel>(&w, "lblSourceFileName")->isHidden());
        QVERIFY(!child<QRadioButton>(&w, "rbComma")->isEnabled());
        QVERIFY(child<QLineEdit>(&w, "edtOtherSymbol")->isReadOnly());

        w.takeSettings();
        QCOMPARE(s.rowLast, INT_MAX);
        QCOMPARE(s.fieldDelimiterKind(), FieldDelimiter::Custom);
        QCOMPARE(s.fieldDelimiter, QLatin1Char('|'));
        QCOMPARE(s.textQualifierKind(), TextQualifier::None);
        QCOMPARE(s.recordSeparatorKind(), RecordSeparator::Custom);
        QCOMPARE(m_wizard->settings().datasetKeys, QStringLiteral("Last"));
        QCOMPARE(m_wizard->settings().mappings.mid(0, 4),
                 (QStringList{"Last = Field2", "First = ", "Phone = ", "City = Field4"}));
    }

    void specificationsSaveAndLoad() {
        const QString specFile = m_table->path(QStringLiteral("people.plx"));
        // First run: set up a semicolon import, save it as a specification, then leave.
        onModal([&](QWidget* w) {
            click(w, "btnNext");
            child<QLineEdit>(w, "edtSourceFileName")->setText(fixture(QStringLiteral("Contacts.csv")));
            click(w, "btnNext");
            click(w, "rbSemicolon");
            click(w, "btnNext");
            child<QLineEdit>(w, "edtFirstRow")->setText(QStringLiteral("2"));
            click(w, "btnNext");
            click(w, "btnNext");
            setKey(w, 0, true);
            onModal(
                [&](QWidget* specs) {
                    QCOMPARE(specs->windowTitle(), QStringLiteral("Specifications..."));
                    QVERIFY(!child<QPushButton>(specs, "btnLoad")->isEnabled());
                    onModal(
                        [&](QWidget* save) {
                            QCOMPARE(child<QLineEdit>(save, "edtName")->text(),
                                     QStringLiteral("Import specification"));
                            child<QLineEdit>(save, "edtName")->setText(QStringLiteral("People"));
                            child<QLineEdit>(save, "edtFileName")->setText(specFile);
                            click(save, "btnOK");
                        },
                        specs);
                    click(specs, "btnSave");
                    QCOMPARE(child<QListWidget>(specs, "lstSpecs")->currentItem()->text(),
                             QStringLiteral("People"));
                    click(specs, "btnClose");
                },
                w);
            click(w, "btnSpecifications");
            m_prompt->answers << Prompt::Answer::Yes;
            click(w, "btnExecute");
        });
        QCOMPARE(m_wizard->execute(), ImportWizardController::Outcome::Abandoned);
        QVERIFY(QFile::exists(specFile));
        QVERIFY(m_table->rows().isEmpty());

        // A fresh wizard loads it and runs it from step 8.
        newWizard();
        onModal([&](QWidget* w) {
            onModal(
                [&](QWidget* specs) {
                    auto* list = child<QListWidget>(specs, "lstSpecs");
                    QCOMPARE(list->count(), 1);
                    QCOMPARE(list->item(0)->text(), QStringLiteral("People"));
                    click(specs, "btnLoad");
                },
                w);
            click(w, "btnSpecifications");
            QCOMPARE(header(w), QStringLiteral("Step 8 of 8  "));
            QVERIFY(child<QRadioButton>(w, "rbSemicolon")->isChecked());
            QCOMPARE(child<QLineEdit>(w, "edtFirstRow")->text(), QStringLiteral("2"));
            QCOMPARE(sources(w).mid(0, 4), (QStringList{"Field1", "Field2", "Field3", "Field4"}));
            QVERIFY(child<QRadioButton>(w, "rbUpdate")->isEnabled());
            click(w, "btnExecute");
        });
        QCOMPARE(m_wizard->execute(), ImportWizardController::Outcome::Imported);
        QCOMPARE(m_table->rows().size(), 3);
        QCOMPARE(m_wizard->settings().datasetKeys, QStringLiteral("Last"));
    }

    void progressWindowCancels() {
        QByteArray many;
        for (int i = 0; i < 20000; ++i)
            many += "N" + QByteArray::number(i) + ";F;" + QByteArray::number(i) + "\r\n";
        ImportJob imp(std::make_unique<TextFileReader>());
        imp.setDataSet(&m_table->cursor());
        imp.settings().sourceFileName = m_table->writeFile(QStringLiteral("many.txt"), many);
        imp.settings().setFieldDelimiter(FieldDelimiter::Semicolon);
        imp.settings().mappings = {QStringLiteral("Last=Field1"), QStringLiteral("First=Field2"),
                                   QStringLiteral("Phone=Field3")};
        imp.setOptions(ImportOption::ExtendedStatistics);
        imp.setTitleStatus(QStringLiteral("Loading contacts"));
        imp.setProgressFactory(ImportProgressDialog::factory());
        QString caption, processedShown;
        QTimer timer;
        timer.setInterval(2);
        connect(&timer, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() != QLatin1String("frmImportProgress") || !w->isVisible())
                    continue;
                // Cancel once the counters have moved past their first redraw step.
                processedShown = child<QLabel>(w, "lblProcessed")->text();
                if (processedShown.toInt() > 50) {
                    caption = w->windowTitle();
                    click(w, "btnCancel");
                    timer.stop();
                }
            }
        });
        timer.start();
        imp.execute();
        QCOMPARE(caption, QStringLiteral("Loading contacts"));
        QCOMPARE(imp.result(), ImportResult::Cancelled);
        QVERIFY(imp.counters().processed < 20000);
        QCOMPARE(m_table->rows().size(), imp.counters().added);
        QVERIFY(processedShown.toInt() > 50);
    }

    void wideAndEmptyFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QByteArray wide;
        for (int r = 0; r < 3; ++r) {
            for (int c = 1; c <= 10000; ++c)
                wide += (c > 1 ? ";" : "") + QByteArray::number(r * 10000 + c);
            wide += "\r\n";
        }
        QTest::newRow("10,000 columns") << wide << 10000 << 3;
        QTest::newRow("empty file") << QByteArray() << 0 << 0;
        QTest::newRow("binary file") << QByteArray("\x00\xff\x01;\x9d\r\x1a\x00", 8) << 2 << 2;
    }
    void wideAndEmptyFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, columns);
        QFETCH(int, rows);
        m_wizard->settings().sourceFileName = m_table->writeFile(QStringLiteral("odd.csv"), bytes);
        m_wizard->settings().setFieldDelimiter(FieldDelimiter::Semicolon);
        ImportWizardDialog w(*m_wizard);
        w.fillFromController();
        w.show();
        for (int i = 0; i < 6; ++i)
            click(&w, "btnNext");
        QCOMPARE(header(&w), QStringLiteral("Step 7 of 8  "));
        QCOMPARE(child<QTableWidget>(&w, "grdDelimitedPreview")->columnCount(), columns);
        QCOMPARE(child<QTableWidget>(&w, "grdPreview")->rowCount(), rows);
        w.done(QDialog::Rejected);
    }

    void deletingASpecification() {
        ImportSettings settings;
        const QString file = m_table->path(QStringLiteral("old.plx"));
        ImportSpecification::save(settings, QStringLiteral("Old"), file);
        SpecificationsDialog specs(settings, [&] { return ImportSpecification::list(m_table->dir()); });
        auto* list = child<QListWidget>(&specs, "lstSpecs");
        QCOMPARE(list->count(), 1);
        m_prompt->answers << Prompt::Answer::No << Prompt::Answer::Yes;
        click(&specs, "btnDelete");
        QVERIFY(QFile::exists(file));
        click(&specs, "btnDelete");
        QVERIFY(!QFile::exists(file));
        QCOMPARE(list->count(), 0);
        QVERIFY(!child<QPushButton>(&specs, "btnLoad")->isEnabled());
        QVERIFY(m_prompt->messages.value(0).startsWith(QStringLiteral("Delete import specification ")));
    }

    void savingAsksForNameAndFile() {
        // Nothing selected: the save asks with a default name and a file named after the source in
        // the program directory. Cancelling writes nothing.
        ImportSettings settings;
        settings.sourceFileName = m_table->path(QStringLiteral("people.csv"));
        SpecificationsDialog specs(settings, [&] { return ImportSpecification::list(m_table->dir()); });
        const QString file = m_table->path(QStringLiteral("people.plx"));
        onModal([&](QWidget* save) {
            QCOMPARE(child<QLineEdit>(save, "edtName")->text(), QStringLiteral("Import specification"));
            QCOMPARE(child<QLineEdit>(save, "edtFileName")->text(), file);
            click(save, "btnCancel");
        });
        click(&specs, "btnSave");
        QVERIFY(!QFile::exists(file));
        onModal([&](QWidget* save) { click(save, "btnOK"); });
        click(&specs, "btnSave");
        QCOMPARE(IniFile(file).readString(QStringLiteral("Common"), QStringLiteral("Specification")),
                 QStringLiteral("Import specification"));
        QCOMPARE(child<QListWidget>(&specs, "lstSpecs")->currentItem()->text(),
                 QStringLiteral("Import specification"));
    }

    void batchRunWithoutWindow() {
        // The settings alone run the import, as the command-line tool will.
        ImportSettings& s = m_wizard->settings();
        s.sourceFileName = fixture(QStringLiteral("Contacts.csv"));
        s.setFieldDelimiter(FieldDelimiter::Semicolon);
        s.rowFirst = 2;
        s.mappings = {QStringLiteral("Last=Field1"), QStringLiteral("City=Field4")};
        m_wizard->job().setAnimatedStatus(false);
        m_wizard->job().setOptions({});
        QCOMPARE(m_wizard->runImport(), ImportResult::Finished);
        QCOMPARE(m_table->column(QStringLiteral("City")), (QStringList{"Paris", "Rome", "New;York"}));
        m_wizard->setFormat(SourceFormat::Excel);
        QVERIFY_THROWS_EXCEPTION(ImportError, m_wizard->runImport());
    }
};

QTEST_MAIN(TestImportWizard)
#include "tst_importwizard.moc"
