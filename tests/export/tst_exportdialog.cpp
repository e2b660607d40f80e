#include "common/IniFile.h"
#include "common/PictureFormat.h"
#include "common/ScriptedPrompt.h"
#include "common/Shell.h"
#include "export/dialog/ExportDialog.h"
#include "export/dialog/ExportDialogController.h"
#include "export/engine/ClipboardWriter.h"
#include "export/engine/ExportWriter.h"
#include "support/ExportTestTable.h"
#include "support/TestFiles.h"
#include "support/ui/WidgetDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

using namespace ks;
using kstest::child;
using kstest::ExportTestTable;
using kstest::itemTexts;
using kstest::selectRows;

namespace {

void chooseKind(ExportDialog& frm, const QString& caption) {
    for (QRadioButton* rb : frm.findChildren<QRadioButton*>())
        if (rb->text() == caption) {
            rb->click();
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no kind %1").arg(caption)));
}

} // namespace

class TestExportDialog : public QObject {
    Q_OBJECT
    std::unique_ptr<ExportTestTable> m_table;
    std::unique_ptr<ExportDialogController> m_dialog;
    ScriptedPrompt* m_prompt = nullptr;
    RecordingShell* m_shell = nullptr;

    // Shows the dialog; `act` runs once the window is open, after which the window is closed.
    void show(const std::function<void(ExportDialog&)>& act) {
        QTimer::singleShot(0, this, [&] {
            ExportDialog* frm = m_dialog->window();
            QVERIFY(frm);
            QVERIFY(frm->isVisible());
            act(*frm);
            if (frm->isVisible() && !frm->isExporting())
                child<QPushButton>(*frm, "btnClose")->click();
        });
        m_dialog->execute();
        QCOMPARE(m_dialog->window(), nullptr);
    }

private slots:
    void initTestCase() { PictureFormat::setCurrentSettings(PictureFormat::Settings()); }
    void init() {
        m_table = std::make_unique<ExportTestTable>();
        m_dialog = std::make_unique<ExportDialogController>();
        m_dialog->setDataset(&m_table->cursor());
        m_prompt = ScriptedPrompt::installNew();
        auto shell = std::make_unique<RecordingShell>();
        m_shell = shell.get();
        Shell::install(std::move(shell));
    }
    void cleanup() {
        m_dialog.reset();
        m_table.reset();
        Prompt::install(nullptr);
        Shell::install(nullptr);
        QCOMPARE(QApplication::topLevelWidgets().size(), 0);
    }

    void exportsChosenFieldsAndReportsTheCount() {
        m_dialog->settings().fileName = m_table->path(QStringLiteral("people.export.doc"));
        QString written;
        show([&](ExportDialog& frm) {
            chooseKind(frm, QStringLiteral("CSV file"));
            auto* fileName = child<QLineEdit>(frm, "edtFileName");
            // The extension follows the kind; the rest of the name stays.
            QCOMPARE(fileName->text(), m_table->path(QStringLiteral("people.export.csv")));
            written = fileName->text();
            auto* available = child<QListWidget>(frm, "lstAvailable");
            selectRows(available, {4, 0}); // Id and Name
            child<QPushButton>(frm, "btnAdd")->click();
            QCOMPARE(itemTexts(child<QListWidget>(frm, "lstExported")),
                     (QStringList{"Id", "Name"})); // last to first
            child<QCheckBox>(frm, "chkOpenFile")->setChecked(false);
            child<QLineEdit>(frm, "edtInteger")->setText(QStringLiteral("000"));
            child<QTableWidget>(frm, "sgCaptions")->item(0, 1)->setText(QStringLiteral("Who"));
            child<QPushButton>(frm, "btnStart")->click();
            QVERIFY(frm.isVisible()); // stays open for another export
            QCOMPARE(frm.windowTitle(), QStringLiteral("Export data"));
        });
        QCOMPARE(m_prompt->messages, QStringList{ExportDialog::finishText(4, written)});
        // Columns follow the table, not the list.
        QCOMPARE(kstest::readFile(written), QByteArray("Who;Id\r\n\"Baker\";001\r\n\"O\"\"Neil; Jr.\";002\r\n"
                                                       "\"M\xC3\xBCller \xE2\x82\xAC\";003\r\n\"\";004\r\n"));
        QVERIFY(m_shell->opened.isEmpty());
    }

    void emptyFieldListExportsEveryVisibleFieldAndOpensTheFile() {
        m_dialog->settings().fileName = m_table->path(QStringLiteral("all"));
        m_dialog->settings().allowedExports = {ExportKindNumber::Sylk, ExportKindNumber::Excel};
        show([&](ExportDialog& frm) {
            QCOMPARE(child<QLineEdit>(frm, "edtFileName")->text(), m_table->path(QStringLiteral("all.slk")));
            child<QPushButton>(frm, "btnStart")->click();
        });
        QVERIFY(m_prompt->messages.isEmpty()); // the file is opened instead of the count message
        QCOMPARE(m_shell->opened, QStringList{m_table->path(QStringLiteral("all.slk"))});
        const QByteArray out = kstest::readFile(m_table->path(QStringLiteral("all.slk")));
        // Notes too: a memo field is no longer left out.
        QVERIFY(out.contains("C;X1;Y1;K\"Name\"\r\nC;X2;Y1;K\"Notes\"\r\nC;X3;Y1;K\"Active\""));
    }

    void kindListAndDestination() {
        m_dialog->settings().fileName = QStringLiteral("KestrumExport");
        m_dialog->settings().allowedExports = {ExportKindNumber::Word, ExportKindNumber::Text,
                                               ExportKindNumber::Csv,  ExportKindNumber::Dif,
                                               ExportKindNumber::Sylk, ExportKindNumber::Clipboard};
        show([&](ExportDialog& frm) {
            QStringList captions;
            for (QRadioButton* rb : child<QGroupBox>(frm, "rgExportType")->findChildren<QRadioButton*>())
                captions << rb->text();
            QCOMPARE(captions, (QStringList{"MS Word", "Text file", "CSV file", "DIFF file", "SYLK file",
                                            "Windows Clipboard"}));
            QVERIFY(child<QRadioButton>(frm, "rbExportType1")->isChecked());
            auto* fileName = child<QLineEdit>(frm, "edtFileName");
            auto* start = child<QPushButton>(frm, "btnStart");
            QCOMPARE(fileName->text(), QStringLiteral("KestrumExport.doc"));
            chooseKind(frm, QStringLiteral("DIFF file"));
            QCOMPARE(fileName->text(), QStringLiteral("KestrumExport.dif"));
            fileName->setText(QStringLiteral("  "));
            QVERIFY(!start->isEnabled());
            fileName->clear();
            QVERIFY(!child<QCheckBox>(frm, "chkOpenFile")->isEnabled());
            m_prompt->files.enqueue(m_table->path(QStringLiteral("chosen.dif")));
            child<QPushButton>(frm, "btnSelect")->click();
            QCOMPARE(fileName->text(), m_table->path(QStringLiteral("chosen.dif")));
            QVERIFY(start->isEnabled());
            // The text kinds show every common page and no format's own page.
            auto* pages = child<QTabWidget>(frm, "pcExport");
            for (int i = 0; i < pages->count(); ++i)
                QCOMPARE(pages->isTabVisible(i), i < 5);
        });
    }

    void fieldListMoves() {
        show([&](ExportDialog& frm) {
            auto* available = child<QListWidget>(frm, "lstAvailable");
            auto* exported = child<QListWidget>(frm, "lstExported");
            auto* remove = child<QPushButton>(frm, "btnRemove");
            QVERIFY(!remove->isEnabled());
            selectRows(available, {1, 3});
            child<QPushButton>(frm, "btnAdd")->click();
            QCOMPARE(itemTexts(exported), (QStringList{"Qty", "Notes"}));
            // The entry now at the first moved one's place is selected.
            QCOMPARE(available->selectedItems().size(), 1);
            QCOMPARE(available->selectedItems().at(0)->text(), QStringLiteral("Active"));
            QVERIFY(remove->isEnabled());
            selectRows(available, {7});
            child<QPushButton>(frm, "btnAdd")->click();
            QCOMPARE(available->selectedItems().at(0)->text(), QStringLiteral("Alarm")); // past the end: last
            child<QPushButton>(frm, "btnRemoveAll")->click();
            QCOMPARE(itemTexts(available).mid(7), (QStringList{"Qty", "Notes", "Stamp"}));
            QVERIFY(!remove->isEnabled());
            QVERIFY(!child<QPushButton>(frm, "btnRemoveAll")->isEnabled());
            child<QPushButton>(frm, "btnAddAll")->click();
            QCOMPARE(exported->count(), 10);
            QVERIFY(!child<QPushButton>(frm, "btnAdd")->isEnabled());
            selectRows(exported, {0});
            emit exported->itemDoubleClicked(exported->item(0));
            QCOMPARE(itemTexts(available), QStringList{"Name"});
        });
    }

    void userFormats() {
        m_dialog->settings().fileName = m_table->path(QStringLiteral("user.csv"));
        m_dialog->settings().showFile = false;
        show([&](ExportDialog& frm) {
            chooseKind(frm, QStringLiteral("CSV file"));
            auto* names = child<QComboBox>(frm, "cmbFieldName");
            auto* suggestions = child<QComboBox>(frm, "cmbUserFormat");
            auto* list = child<QListWidget>(frm, "lstUserFormats");
            auto* edit = child<QPushButton>(frm, "btnUserEdit");
            QCOMPARE(itemTexts(names), (QStringList{"Qty", "Id", "Price", "Cost", "Born", "Alarm", "Stamp"}));
            names->setCurrentText(QStringLiteral("Price"));
            QCOMPARE(suggestions->count(), 4);
            QCOMPARE(suggestions->currentText(), QStringLiteral("#,###,##0.00"));
            names->setCurrentText(QStringLiteral("Stamp"));
            QCOMPARE(suggestions->count(), 8);
            QCOMPARE(suggestions->itemText(2), QStringLiteral("M/d/yy h:nn AMPM"));
            suggestions->setEditText(QStringLiteral("yyyy"));
            child<QPushButton>(frm, "btnUserAdd")->click();
            names->setCurrentText(QStringLiteral("Price"));
            suggestions->setEditText(QStringLiteral("0.0"));
            child<QPushButton>(frm, "btnUserAdd")->click();
            QCOMPARE(itemTexts(list), (QStringList{"Stamp=yyyy", "Price=0.0"}));
            QVERIFY(!edit->isEnabled());
            list->setCurrentRow(1);
            QVERIFY(edit->isEnabled());
            QStringList asked;
            frm.inputBox = [&](const QString& title, const QString& prompt, QString& value) {
                asked << title << prompt << value;
                value = QStringLiteral("0.000");
                return true;
            };
            edit->click();
            QCOMPARE(asked, (QStringList{"New format value", "Enter Value:", "0.0"}));
            QCOMPARE(itemTexts(list), (QStringList{"Stamp=yyyy", "Price=0.000"}));
            list->setCurrentRow(0);
            child<QPushButton>(frm, "btnUserDelete")->click();
            QCOMPARE(itemTexts(list), QStringList{"Price=0.000"});
            selectRows(child<QListWidget>(frm, "lstAvailable"), {5});
            child<QPushButton>(frm, "btnAdd")->click();
            child<QPushButton>(frm, "btnStart")->click();
            list->setCurrentRow(0);
            child<QPushButton>(frm, "btnUserClear")->click();
            QCOMPARE(list->count(), 0);
            QVERIFY(!edit->isEnabled());
        });
        QCOMPARE(kstest::readFile(m_table->path(QStringLiteral("user.csv"))),
                 QByteArray("Price\r\n1234.500\r\n-0.500\r\n\r\n\r\n"));
    }

    void headerAndFooterReachTheWriter() {
        m_dialog->settings().fileName = m_table->path(QStringLiteral("report.txt"));
        m_dialog->settings().showFile = false;
        m_dialog->onGetExportHeader = [](ExportWriter&, QStringList& lines) {
            lines << QStringLiteral("From the owner");
        };
        show([&](ExportDialog& frm) {
            chooseKind(frm, QStringLiteral("Text file"));
            auto* header = child<QPlainTextEdit>(frm, "memHeader");
            QCOMPARE(header->toPlainText(), QStringLiteral("From the owner"));
            header->setPlainText(QStringLiteral("Top one\nTop two"));
            child<QPlainTextEdit>(frm, "memFooter")->setPlainText(QStringLiteral("Bottom"));
            selectRows(child<QListWidget>(frm, "lstAvailable"), {0});
            child<QPushButton>(frm, "btnAdd")->click();
            child<QPushButton>(frm, "btnStart")->click();
        });
        const QByteArray out = kstest::readFile(m_table->path(QStringLiteral("report.txt")));
        QVERIFY2(out.startsWith("Top one\r\nTop two\r\n         Name\r\n"), out.constData());
        QVERIFY(out.endsWith("\r\n\r\nBottom\r\n"));
    }

    // The owner's cell handlers reach the writer that runs: HTML's for HTML, RTF's for RTF and Word.
    void ownerCellHandlersReachTheirWriters_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("boldCell");
        QTest::newRow("html") << "HTML"
                              << "cells.html" << QByteArray("style=\"font-weight: bold\">Baker</td>");
        QTest::newRow("word") << "MS Word"
                              << "cells.doc" << QByteArray("{\\b Baker}\\cell");
    }
    void ownerCellHandlersReachTheirWriters() {
        QFETCH(QString, kind);
        QFETCH(QString, file);
        QFETCH(QByteArray, boldCell);
        m_dialog->settings().fileName = m_table->path(file);
        m_dialog->settings().showFile = false;
        QStringList seen;
        auto bold = [&seen](const QString& by) {
            return [&seen, by](ExportWriter&, int, ExportCellParams& p) {
                seen << by;
                p.font.bold = true;
            };
        };
        m_dialog->onGetHtmlCellParams = bold(QStringLiteral("html"));
        m_dialog->onGetRtfCellParams = bold(QStringLiteral("rtf"));
        show([&](ExportDialog& frm) {
            chooseKind(frm, kind);
            selectRows(child<QListWidget>(frm, "lstAvailable"), {0});
            child<QPushButton>(frm, "btnAdd")->click();
            child<QPushButton>(frm, "btnStart")->click();
        });
        QCOMPARE(seen.size(), 4); // one exported field, four records
        QCOMPARE(seen.removeDuplicates(), 3);
        QCOMPARE(seen.first(),
                 file.endsWith(QLatin1String("html")) ? QStringLiteral("html") : QStringLiteral("rtf"));
        const QByteArray out = kstest::readFile(m_dialog->settings().fileName);
        QVERIFY2(out.contains(boldCell), out.constData());
    }

    // The text font's size on the HTML page is saved with a template, comes back with it and
    // reaches the style sheet; "Default" leaves it to the browser.
    void htmlFontSizeTravelsWithTheTemplate() {
        m_dialog->settings().fileName = m_table->path(QStringLiteral("sized.html"));
        m_dialog->settings().showFile = false;
        const QString htf = m_table->path(QStringLiteral("sized.htf"));
        show([&](ExportDialog& frm) {
            chooseKind(frm, QStringLiteral("HTML"));
            auto* size = child<QSpinBox>(frm, "seFontSize");
            QCOMPARE(size->text(), QStringLiteral("Default"));
            size->setValue(14);
            m_prompt->files.enqueue(htf);
            child<QPushButton>(frm, "btnSaveTemplate")->click();
            size->setValue(0);
            m_prompt->files.enqueue(htf);
            child<QPushButton>(frm, "btnLoadTemplate")->click();
            QCOMPARE(size->value(), 14);
            QCOMPARE(child<QComboBox>(frm, "cbTemplate")->currentText(), QStringLiteral("Custom"));
            selectRows(child<QListWidget>(frm, "lstAvailable"), {0});
            child<QPushButton>(frm, "btnAdd")->click();
            child<QPushButton>(frm, "btnStart")->click();
        });
        QVERIFY(kstest::readFile(htf).contains("Font-size=14"));
        QVERIFY(kstest::readFile(m_dialog->settings().fileName).contains("         font-size: 14pt;\r\n"));
    }

    void errorIsShownAndWindowStaysOpen() {
        m_dialog->settings().fileName = m_table->path(QStringLiteral("missing/folder/out.csv"));
        show([&](ExportDialog& frm) {
            child<QPushButton>(frm, "btnStart")->click();
            QCOMPARE(m_prompt->messages.size(), 1);
            QVERIFY2(m_prompt->messages.at(0).contains(QStringLiteral("No such file or directory")),
                     qPrintable(m_prompt->messages.at(0)));
            QVERIFY(frm.isVisible());
            QVERIFY(!frm.isExporting());
            QVERIFY(child<QPushButton>(frm, "btnStart")->isEnabled());
            QCOMPARE(child<QPushButton>(frm, "btnClose")->text(), QStringLiteral("Close"));
            QVERIFY(child<QTabWidget>(frm, "pcExport")->isEnabled());
        });
    }

    // The options file: written on close, read on the next showing; every field listed.
    void optionsSurviveBetweenShowings() {
        const QString cfg = m_table->path(QStringLiteral("auto.cfg"));
        m_dialog->settings().saveFileName = cfg;
        m_dialog->settings().autoLoadOptions = true;
        m_dialog->settings().autoSaveOptions = true;
        m_dialog->settings().saveOptions = ExportOptionsGroup::ExportKind | ExportOptionsGroup::FileName |
                                           ExportOptionsGroup::OpenAfterExport | ExportOptionsGroup::Formats |
                                           ExportOptionsGroup::Fields;
        m_dialog->settings().fileName = QStringLiteral("KestrumExport");
        m_dialog->defaultFormats().setIntegerFormat(QStringLiteral("0"));
        show([&](ExportDialog& frm) {
            QCOMPARE(child<QLineEdit>(frm, "edtInteger")->text(), QStringLiteral("0"));
            chooseKind(frm, QStringLiteral("SYLK file"));
            auto* characterSet = child<QComboBox>(frm, "cbCharacterSet");
            QCOMPARE(characterSet->currentText(), QStringLiteral("UTF-8"));
            characterSet->setCurrentIndex(characterSet->findText(QStringLiteral("Windows-1252")));
            emit characterSet->activated(characterSet->currentIndex());
            selectRows(child<QListWidget>(frm, "lstAvailable"), {2, 0});
            child<QPushButton>(frm, "btnAdd")->click();
            child<QCheckBox>(frm, "chkOpenFile")->setChecked(false);
            child<QLineEdit>(frm, "edtFloat")->setText(QStringLiteral("0.0"));
            child<QLineEdit>(frm, "edtDate")->clear();
        });
        const IniFile ini(cfg);
        QCOMPARE(ini.readInteger("General", "ExportType"), 9);
        QCOMPARE(ini.readString("General", "CharacterSet"), QStringLiteral("windows-1252"));
        QCOMPARE(ini.readString("General", "FileName"), QStringLiteral("KestrumExport.slk"));
        QCOMPARE(ini.readString("General", "OpenFileAfterExport"), QStringLiteral("0"));
        QCOMPARE(ini.readString("Formats", "Float"), QStringLiteral("0.0"));
        QCOMPARE(ini.keys("Fields").size(), 10);
        QCOMPARE(ini.readString("Fields", "Active"), QStringLiteral("1"));
        QCOMPARE(ini.readString("Fields", "Notes"), QStringLiteral("0"));

        show([&](ExportDialog& frm) {
            QVERIFY(child<QRadioButton>(frm, "rbExportType9")->isChecked());
            QCOMPARE(child<QComboBox>(frm, "cbCharacterSet")->currentText(), QStringLiteral("Windows-1252"));
            QCOMPARE(frm.currentWriter()->encoding(), TextEncoding::Windows1252);
            QCOMPARE(child<QLineEdit>(frm, "edtFileName")->text(), QStringLiteral("KestrumExport.slk"));
            QVERIFY(!child<QCheckBox>(frm, "chkOpenFile")->isChecked());
            QCOMPARE(itemTexts(child<QListWidget>(frm, "lstExported")), (QStringList{"Name", "Active"}));
            QCOMPARE(child<QLineEdit>(frm, "edtFloat")->text(), QStringLiteral("0.0"));
            // Empty in the file: the default comes back (the component's, reset after the first showing).
            QCOMPARE(child<QLineEdit>(frm, "edtDate")->text(), QStringLiteral("M/d/yy"));
            QCOMPARE(child<QLineEdit>(frm, "edtInteger")->text(), QStringLiteral("0"));
        });
    }

    // A format's own page shows only for its kind, reaches its writer, and comes back from the
    // options file in the next showing.
    void formatPageReachesItsWriterAndComesBack() {
        const QString cfg = m_table->path(QStringLiteral("auto.cfg"));
        m_dialog->settings().saveFileName = cfg;
        m_dialog->settings().autoLoadOptions = true;
        m_dialog->settings().autoSaveOptions = true;
        m_dialog->settings().saveOptions = ExportOptionsGroup::ExportKind | ExportOptionsGroup::WriterOptions;
        m_dialog->settings().fileName = m_table->path(QStringLiteral("people"));
        m_dialog->settings().showFile = false;
        show([&](ExportDialog& frm) {
            auto* pages = child<QTabWidget>(frm, "pcExport");
            QVERIFY(pages->isTabVisible(pages->indexOf(child<QWidget>(frm, "tsRTF"))));
            chooseKind(frm, QStringLiteral("SQL"));
            QVERIFY(!pages->isTabVisible(pages->indexOf(child<QWidget>(frm, "tsRTF"))));
            QVERIFY(pages->isTabVisible(pages->indexOf(child<QWidget>(frm, "tsSQL"))));
            child<QCheckBox>(frm, "chCreateTable")->setChecked(true);
            child<QLineEdit>(frm, "edTableName")->setText(QStringLiteral("People"));
            child<QLineEdit>(frm, "edNullString")->setText(QStringLiteral("''"));
            child<QPushButton>(frm, "btnStart")->click();
        });
        const QByteArray sql = kstest::readFile(m_table->path(QStringLiteral("people.sql")));
        QVERIFY2(sql.startsWith("CREATE TABLE People("), sql.constData());
        QVERIFY(sql.contains(",'',"));
        show([&](ExportDialog& frm) {
            QVERIFY(child<QRadioButton>(frm, "rbExportType11")->isChecked());
            QCOMPARE(child<QLineEdit>(frm, "edTableName")->text(), QStringLiteral("People"));
            QCOMPARE(child<QLineEdit>(frm, "edNullString")->text(), QStringLiteral("''"));
        });
    }

    void damagedOrMissingOptionsLoadDefaults() {
        const QString cfg = m_table->path(QStringLiteral("damaged.cfg"));
        QFile f(cfg);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\x01\x02garbage line\r\n[General\r\nExportType=banana\r\n[General]\r\nExportType=x7\r\n"
                "OpenFileAfterExport=maybe\r\n[Formats]\r\nInteger=00\r\nFloat=\r\n[Fields]\r\nQty=1\r\nName="
                "yes\r\n\xff\xfe");
        f.close();
        m_dialog->settings().saveFileName = cfg;
        m_dialog->settings().autoLoadOptions = true;
        m_dialog->settings().saveOptions = ExportOptionsGroup::ExportKind | ExportOptionsGroup::FileName |
                                           ExportOptionsGroup::OpenAfterExport | ExportOptionsGroup::Formats |
                                           ExportOptionsGroup::Fields;
        m_dialog->settings().fileName = QStringLiteral("KestrumExport");
        show([&](ExportDialog& frm) {
            QVERIFY(child<QRadioButton>(frm, "rbExportType1")->isChecked()); // the first entry
            QCOMPARE(child<QLineEdit>(frm, "edtFileName")->text(), QStringLiteral("KestrumExport.doc"));
            QVERIFY(!child<QCheckBox>(frm, "chkOpenFile")->isChecked());
            QCOMPARE(child<QLineEdit>(frm, "edtInteger")->text(), QStringLiteral("00"));
            QCOMPARE(child<QLineEdit>(frm, "edtFloat")->text(), QStringLiteral("#,###,##0.00"));
            QCOMPARE(itemTexts(child<QListWidget>(frm, "lstExported")), QStringList{"Qty"});
        });
        m_dialog->settings().saveFileName = m_table->path(QStringLiteral("none.cfg"));
        show([&](ExportDialog& frm) {
            QCOMPARE(child<QListWidget>(frm, "lstExported")->count(), 0);
            QVERIFY(!child<QCheckBox>(frm, "chkOpenFile")->isChecked());
        });
        QVERIFY(m_prompt->messages.isEmpty());
    }

    void manualSaveAndLoad() {
        const QString cfg = m_table->path(QStringLiteral("manual.cfg"));
        m_dialog->settings().saveOptions = ExportOptionsGroup::FileName | ExportOptionsGroup::Fields;
        m_dialog->settings().fileName = QStringLiteral("first");
        show([&](ExportDialog& frm) {
            selectRows(child<QListWidget>(frm, "lstAvailable"), {3});
            child<QPushButton>(frm, "btnAdd")->click();
            m_prompt->files.enqueue(cfg);
            child<QPushButton>(frm, "btnSaveOptions")->click();
            child<QPushButton>(frm, "btnRemoveAll")->click();
            chooseKind(frm, QStringLiteral("CSV file"));
            child<QLineEdit>(frm, "edtFileName")->setText(QStringLiteral("other.txt"));
            m_prompt->files.enqueue(cfg);
            child<QPushButton>(frm, "btnLoadOptions")->click();
            // The name comes back with the extension of the kind now chosen.
            QCOMPARE(child<QLineEdit>(frm, "edtFileName")->text(), QStringLiteral("first.csv"));
            QCOMPARE(itemTexts(child<QListWidget>(frm, "lstExported")), QStringList{"Qty"});
            QVERIFY(child<QRadioButton>(frm, "rbExportType7")->isChecked());
        });
        QCOMPARE(IniFile(cfg).sections(), (QStringList{"General", "Fields"}));
    }

    // Cancel answers while a long export runs: "No" lets it go on, "Yes" stops it after the
    // record being written; the count message gives what was written.
    void cancelStopsALongExport() {
        m_table->addRows(100000);
        const QString path = m_table->path(QStringLiteral("long.csv"));
        m_dialog->settings().fileName = path;
        m_dialog->settings().showFile = false;
        int countAtNo = -1, countAtYes = -1;
        QElapsedTimer sinceCancel;
        qint64 stopLatencyMs = -1;
        ExportDialog* running = nullptr;
        // The cancels come at fixed records, where the dialog also looks at its event queue: timers
        // raced an export that may end within a few of its event looks.
        int seen = 0;
        m_dialog->onRecordExported = [&](ExportWriter&, int) {
            ++seen;
            auto* cancel = child<QPushButton>(*running, "btnClose");
            if (seen == 1000) {
                QVERIFY(running->isExporting());
                QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
                countAtNo = seen; // this record is written; the counter follows after the hook
                m_prompt->answers.enqueue(Prompt::Answer::No);
                cancel->click();
            } else if (seen == 2000) {
                countAtYes = seen;
                sinceCancel.start();
                QTest::keyClick(running, Qt::Key_Escape); // Esc acts like Cancel; the answer is Yes
            }
        };
        show([&](ExportDialog& frm) {
            running = &frm;
            chooseKind(frm, QStringLiteral("CSV file"));
            // One line per record: the names only (the fixture's notes hold line breaks).
            selectRows(child<QListWidget>(frm, "lstAvailable"), {0});
            child<QPushButton>(frm, "btnAdd")->click();
            child<QPushButton>(frm, "btnStart")->click();
            stopLatencyMs = sinceCancel.elapsed();
        });
        QCOMPARE(m_prompt->messages.mid(0, 2), (QStringList{"Abort export?", "Abort export?"}));
        QVERIFY(countAtNo > 0);
        QVERIFY2(countAtYes > countAtNo, "the export went on after No");
        QVERIFY(countAtYes < 100004);
        QCOMPARE(m_prompt->messages.value(2), ExportDialog::finishText(countAtYes, path));
        QCOMPARE(kstest::readFile(path).count("\r\n"), countAtYes + 1);
        qInfo("stopped after %d of 100004 records, %lld ms after the cancel", countAtYes, stopLatencyMs);
    }

    // A typed or remembered name that exists is replaced only when the user says so; one picked in
    // the save dialog was asked about there. A bare name lands in the documents folder.
    void replacingAFileAsksFirst_data() {
        QTest::addColumn<bool>("picked");
        QTest::addColumn<int>("answer"); // -1: no question expected
        QTest::addColumn<bool>("written");
        QTest::newRow("typed, yes") << false << int(Prompt::Answer::Yes) << true;
        QTest::newRow("typed, no") << false << int(Prompt::Answer::No) << false;
        QTest::newRow("picked in the dialog") << true << -1 << true;
    }
    void replacingAFileAsksFirst() {
        QFETCH(bool, picked);
        QFETCH(int, answer);
        QFETCH(bool, written);
        const QString path = m_table->path(QStringLiteral("old.csv"));
        kstest::writeFile(path, "keep me");
        m_dialog->settings().fileName = path;
        m_dialog->settings().showFile = false;
        if (answer >= 0)
            m_prompt->answers.enqueue(Prompt::Answer(answer));
        show([&](ExportDialog& frm) {
            chooseKind(frm, QStringLiteral("CSV file"));
            if (picked) {
                m_prompt->files.enqueue(path);
                child<QPushButton>(frm, "btnSelect")->click();
            }
            child<QPushButton>(frm, "btnStart")->click();
        });
        const QString question =
            QDir::toNativeSeparators(path) + QStringLiteral(" already exists.\n\nDo you want to replace it?");
        QCOMPARE(m_prompt->messages.contains(question), !picked);
        QCOMPARE(kstest::readFile(path) != QByteArray("keep me"), written);
        QCOMPARE(m_prompt->messages.last().startsWith("4 record(s) are exported!"), written);
    }

    void relativeNamesLieInTheDocumentsFolder() {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(ExportDialog::resolvedFileName("contacts.csv"), QDir(documents).filePath("contacts.csv"));
        QCOMPARE(ExportDialog::resolvedFileName("sub/../c.csv"), QDir(documents).filePath("c.csv"));
        QCOMPARE(ExportDialog::resolvedFileName("~/c.csv"), QDir::home().filePath("c.csv"));
        QCOMPARE(ExportDialog::resolvedFileName("/tmp/c.csv"), QStringLiteral("/tmp/c.csv"));
        QCOMPARE(ExportDialog::finishText(2, "/tmp/c.csv"),
                 QStringLiteral("2 record(s) are exported!\n\n/tmp/c.csv"));
    }

    void closingDuringExportWaitsForTheEnd() {
        m_table->addRows(20000);
        m_dialog->settings().fileName = m_table->path(QStringLiteral("closing.sylk"));
        m_dialog->settings().showFile = false;
        bool closedEarly = true;
        show([&](ExportDialog& frm) {
            QTimer::singleShot(20, &frm, [&] {
                QVERIFY(frm.isExporting());
                frm.close();
                closedEarly = !frm.isVisible();
            });
            child<QPushButton>(frm, "btnStart")->click();
            QVERIFY(!frm.isVisible());
        });
        QVERIFY(!closedEarly);
        QCOMPARE(m_prompt->messages.size(), 1);
        QVERIFY(m_prompt->messages.first().startsWith("20004 record(s) are exported!\n\n"));
    }

    // The clipboard's finish message names no file (its writer's file name is a placeholder).
    void clipboardFinishNamesNoFile() {
        m_dialog->settings().showFile = false;
        show([&](ExportDialog& frm) {
            chooseKind(frm, QStringLiteral("Windows Clipboard"));
            child<QPushButton>(frm, "btnStart")->click();
        });
        QVERIFY(!m_prompt->messages.isEmpty());
        QCOMPARE(m_prompt->messages.last(), QStringLiteral("4 record(s) are exported!"));
        QVERIFY(!QApplication::clipboard()->text().isEmpty());
    }

    // The clipboard holds the UTF-8 bytes themselves; a program reading it as text sees the same
    // characters.
    void clipboardGetsUtf8() {
        const QString text = QString::fromUtf8("Zo\xC3\xAB \xE2\x82\xAC \xF0\x9F\x98\x80\r\nPe\xC3\xB1"
                                               "a\r\n");
        ClipboardWriter::putOnDesktopClipboard(text.toUtf8());
        QCOMPARE(QApplication::clipboard()->text(), text);
        QCOMPARE(QApplication::clipboard()->mimeData()->data("text/plain;charset=utf-8"), text.toUtf8());
    }
};

QTEST_MAIN(TestExportDialog)
#include "tst_exportdialog.moc"
