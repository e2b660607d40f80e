// The envelope dialog: its controller's rules (fit test and undo, nudging, what to print, stored
// settings), the window clicked by object name, the two envelope commands and the calibration.
#include "common/Clock.h"
#include "common/IniFile.h"
#include "common/Paths.h"
#include "common/ScriptedPrompt.h"
#include "print/listings/EnvelopeFont.h"
#include "print/listings/EnvelopePlacement.h"
#include "print/listings/PrinterOffsets.h"
#include "print/ui/CalibrationDialog.h"
#include "print/ui/EnvelopeDialog.h"
#include "print/ui/EnvelopeDialogController.h"
#include "print/ui/EnvelopePrinterList.h"
#include "print/ui/EnvelopePrinting.h"
#include "print/ui/PrintCommands.h"
#include "store/ContactSchema.h"
#include "store/ContactStore.h"
#include "store/JobFrame.h"
#include "store/MatchList.h"
#include "store/engine/Cursor.h"
#include "support/ContactFixtures.h"
#include "support/ContactStoreTestCase.h"
#include "support/ui/FakeMainWindow.h"
#include "support/ui/ModalScript.h"
#include "support/ui/WidgetDriver.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace ks;
using kstest::FakeMainWindow;
using Nudge = EnvelopeDialogController::Nudge;
using Scope = EnvelopeDialogController::Scope;

namespace {

// Only the PDF file printer, so that no test depends on the machine's printers.
class PdfOnly : public EnvelopePrinterList {
public:
    QStringList printerNames() const override { return {pdfPrinterName()}; }
    QList<QPageSize> papers(const QString&) const override { return {}; }
};

class Matches : public MatchList {
public:
    QStringList titles{"Matching Field", "Matching Value", "Last Name", "First Name", "Phone"};
    QList<QStringList> rows;
    int matchCount() const override { return int(rows.size()); }
    int columnCount() const override { return int(titles.size()); }
    QString columnTitle(int column) const override { return titles.at(column); }
    QString cell(int match, int column) const override { return rows.at(match).at(column); }
};

QString storedSetting(const QString& key) {
    return IniFile(programFile(QStringLiteral("KESTRUM.INI")))
        .readString(QStringLiteral("Envelope Settings"), key);
}

const QStringList people{"Adams", "Baker", "Clark", "Davis", "Evans"};
const QStringList categories{"Work", "Home", "Work", "Work", "Home"};

} // namespace

class TestEnvelopeDialog : public kstest::ContactStoreTestCase {
    Q_OBJECT
    FakeMainWindow* host = nullptr;
    PdfOnly printers;
    std::unique_ptr<EnvelopeDialogController> env;
    std::unique_ptr<ManualClock> clock;

    std::unique_ptr<EnvelopeDialogController> newController() {
        auto c = std::make_unique<EnvelopeDialogController>(*g, *host, host->jobFrame(), printers);
        c->setPixelsPerInch(96);
        c->setClock(clock.get());
        return c;
    }
    void choosePaper(const QString& name) {
        const int index = int(env->paperNames().indexOf(name));
        QVERIFY2(index >= 0, qPrintable(env->paperNames().join(',')));
        env->choosePaper(index);
    }
    // Holds the arrow for `repetitions` steps.
    void hold(Nudge button, int repetitions) {
        auto c = connect(env.get(), &EnvelopeDialogController::nudged, this, [&](int repetition) {
            if (repetition + 1 >= repetitions)
                env->releaseNudge();
        });
        env->pressNudge(button);
        disconnect(c);
    }

private slots:
    void init() {
        openStore();
        setProgramDirectory(storeDir());
        using C = QList<QPair<QString, QString>>;
        for (int i = 0; i < people.size(); ++i)
            kstest::addContact(*g, C{{Contact::LastName, people.at(i)},
                                     {Contact::FirstName, QStringLiteral("F%1").arg(i)},
                                     {Contact::Category, categories.at(i)},
                                     {Contact::AddressOne, QStringLiteral("%1 Main Street").arg(i + 1)},
                                     {Contact::City, "Dayton"},
                                     {Contact::State, "OH"},
                                     {Contact::Zip, "45402"}});
        g->buildCategoryList();
        cur().setIndexName(Contact::UniqueIndex);
        cur().first();
        host = new FakeMainWindow(*g);
        host->category = QStringLiteral("All Categories");
        clock = std::make_unique<ManualClock>(QDateTime(QDate(2024, 1, 1), QTime(9, 0)));
        host->selection = {idOf("Baker"), idOf("Davis")};
        host->jobFrame().markSelection();
        env = newController();
    }
    void cleanup() {
        env.reset();
        delete host;
        closeStore();
    }

    void opensOnTheStandardPlaceWithOffsetsAtZero() {
        QVERIFY(env->open());
        QCOMPARE(env->paperNames().first(), env->paperNames().value(env->paperIndex()));
        QCOMPARE(env->envelopeInches(), QSizeF(9.5, 4.125));
        QVERIFY(!env->customPaper());
        const QRect r = env->recipientRect();
        QCOMPARE(r.left(), 456 - r.width() / 2);
        QCOMPARE(r.top(), 198 - r.height() / 5);
        QCOMPARE(env->returnRect().topLeft(), QPoint(5, 5));
        QCOMPARE(env->pageLabel(), QStringLiteral("1 of 2"));
        QVERIFY(prompt->messages.isEmpty());
    }

    void lettersInTheHeightBoxAreUndone() {
        QVERIFY(env->open());
        choosePaper(QStringLiteral("Custom"));
        QVERIFY(env->customPaper());
        env->setHeightText(QStringLiteral("5"));
        QCOMPARE(storedSetting(QStringLiteral("Envelope Height")), QStringLiteral("5"));
        hold(Nudge::RecipientDown, 3);
        QVERIFY(env->recipientOffset() != QPoint());

        env->setHeightText(QStringLiteral("abc"));
        QCOMPARE(prompt->messages, QStringList{EnvelopePlacement::NoFitMessage});
        QCOMPARE(env->heightText(), QStringLiteral("5"));
        QCOMPARE(storedSetting(QStringLiteral("Envelope Height")), QStringLiteral("5"));
        QCOMPARE(env->recipientOffset(), QPoint());
        QVERIFY(env->customPaper());
        QCOMPARE(env->envelopeInches(), QSizeF(9.5, 5));
    }

    void blocksTooLargeBringTheLastSettingsBack() {
        QVERIFY(env->open());
        env->setReturnAddress(QStringLiteral("Jo Sender"));
        const QFont before = env->recipientFont();
        QFont huge = before;
        huge.setPointSize(72);
        env->setRecipientFont(huge);
        QCOMPARE(env->recipientFont(), before);
        QStringList lines;
        for (int i = 0; i < 40; ++i)
            lines << QStringLiteral("Line %1").arg(i);
        env->setReturnAddress(lines.join('\n'));
        QCOMPARE(env->returnAddress(), QStringLiteral("Jo Sender"));
        QCOMPARE(prompt->messages, QStringList(2, EnvelopePlacement::NoFitMessage));
    }

    void storedSettingsThatNoLongerFitPrintNothing() {
        EnvelopeFont huge = EnvelopeFont::defaultFont();
        huge.font.setPointSize(90);
        QString error;
        QVERIFY2(EnvelopeFontFile::write(programFile(QStringLiteral("RecipientFont.dat")), huge, &error),
                 qPrintable(error));
        QVERIFY(env->open());
        QCOMPARE(prompt->messages, QStringList{EnvelopePlacement::NoFitMessage});
        QVERIFY(!env->fits());
        QVERIFY(!EnvelopePrinting::printEnvelopes(*env, nullptr));
        QCOMPARE(prompt->messages.size(), 2);
        QVERIFY(prompt->fileTitles.isEmpty());
    }

    void aBrokenLayoutIsReported() {
        const QString file = QDir(storeDir()).filePath(QStringLiteral("Templates/Envelopes/Envelope.rtm"));
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[]");
        f.close();
        QVERIFY(!env->open());
        QCOMPARE(prompt->messages.size(), 1);
        QVERIFY2(prompt->messages.first().contains(QStringLiteral("Envelope.rtm")),
                 qPrintable(prompt->messages.first()));
    }

    void holdingAnArrowSpeedsUp() {
        QVERIFY(env->open());
        const QRect start = env->recipientRect();
        hold(Nudge::RecipientRight, 12);
        QCOMPARE(env->recipientOffset(), QPoint(21, 0));
        QCOMPARE(env->recipientRect().left(), start.left() + 21);
        QVERIFY(!env->nudging());

        hold(Nudge::ReturnDown, 4);
        QCOMPARE(env->returnOffset(), QPoint(0, 4));
        QCOMPARE(env->returnRect().top(), 9);
        QCOMPARE(env->recipientOffset(), QPoint(21, 0));
        env->pressNudge(Nudge::RecipientReset); // stops by itself
        QCOMPARE(env->recipientOffset(), QPoint());
        QCOMPARE(env->returnOffset(), QPoint(0, 4));
    }

    void anArrowStopsAtTheEdgeAndComesBackAtOnce() {
        QVERIFY(env->open());
        hold(Nudge::RecipientRight, 60);
        const int bandWidth = qRound(9.5 * 96);
        QCOMPARE(env->recipientRect().left() + env->recipientRect().width(), bandWidth);
        const int atEdge = env->recipientRect().left();
        hold(Nudge::RecipientLeft, 1);
        QCOMPARE(env->recipientRect().left(), atEdge - 1);
    }

    void aPressWhileNudgingIsIgnored() {
        QVERIFY(env->open());
        auto c = connect(env.get(), &EnvelopeDialogController::nudged, this, [&](int repetition) {
            env->pressNudge(Nudge::RecipientUp);
            if (repetition == 2)
                env->releaseNudge();
        });
        env->pressNudge(Nudge::RecipientLeft);
        disconnect(c);
        QCOMPARE(env->recipientOffset(), QPoint(-3, 0));
    }

    void whatToPrintSetsTheJobFilter_data() {
        QTest::addColumn<int>("scope");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("envelopes");
        QTest::newRow("selected") << 0 << "Work"
                                  << "RealPrint = True" << 2;
        QTest::newRow("category") << 1 << "Work"
                                  << "Category = 'Work'" << 3;
        QTest::newRow("all categories") << 1 << "All Categories"
                                        << "" << 5;
        QTest::newRow("all contacts") << 2 << "Home"
                                      << "" << 5;
    }
    void whatToPrintSetsTheJobFilter() {
        QFETCH(int, scope);
        QFETCH(QString, category);
        QFETCH(QString, filter);
        QFETCH(int, envelopes);
        host->category = category;
        QVERIFY(env->open());
        env->setScope(Scope(scope));
        QCOMPARE(cur().filtered() ? cur().filterText() : QString(), filter);
        QCOMPARE(env->pageCount(), envelopes);
        QCOMPARE(env->pageLabel(), QStringLiteral("1 of %1").arg(envelopes));
        QCOMPARE(storedSetting(QStringLiteral("WhatToPrint")), QString::number(scope));
    }

    // "Current category" is the view the main window shows: its category and its search text.
    void categoryScopeTakesTheSearchText() {
        host->category = QStringLiteral("Work");
        host->searchText = QStringLiteral("DAVIS");
        QVERIFY(env->open());
        env->setScope(Scope::Category);
        QCOMPARE(cur().filterText(), QStringLiteral("Category = 'Work'"));
        QCOMPARE(cur().filter().text(), QStringLiteral("DAVIS"));
        QCOMPARE(env->pageCount(), 1);
    }

    void pagesTurn() {
        QVERIFY(env->open());
        env->setScope(Scope::All);
        env->nextPage();
        env->nextPage();
        QCOMPARE(env->pageLabel(), QStringLiteral("3 of 5"));
        env->lastPage();
        env->nextPage();
        QCOMPARE(env->pageLabel(), QStringLiteral("5 of 5"));
        env->priorPage();
        QCOMPARE(env->pageLabel(), QStringLiteral("4 of 5"));
        env->firstPage();
        env->priorPage();
        QCOMPARE(env->pageLabel(), QStringLiteral("1 of 5"));
    }

    void settingsOutliveTheDialogButOffsetsDoNot() {
        QVERIFY(env->open());
        choosePaper(QStringLiteral("Custom"));
        env->setWidthText(QStringLiteral("8"));
        env->setReturnAddress(QStringLiteral("Jo Sender\n1 Post Road"));
        QFont font = env->returnFont();
        font.setPointSize(9);
        env->setReturnFont(font);
        env->setScope(Scope::All);
        hold(Nudge::ReturnRight, 5);
        const int paper = env->paperIndex();
        env->close();

        env = newController();
        QVERIFY(env->open());
        QCOMPARE(env->paperIndex(), paper);
        QCOMPARE(env->widthText(), QStringLiteral("8"));
        QCOMPARE(env->returnAddress(), QStringLiteral("Jo Sender\n1 Post Road"));
        QCOMPARE(env->returnFont().pointSize(), 9);
        QCOMPARE(env->scope(), Scope::All);
        QCOMPARE(env->returnOffset(), QPoint());
        QCOMPARE(env->returnRect().topLeft(), QPoint(5, 5));
    }

    void storedPositionsOutsideTheListsFallBack() {
        IniFile ini(programFile(QStringLiteral("KESTRUM.INI")));
        ini.writeString(QStringLiteral("Envelope Settings"), QStringLiteral("Printer"), QStringLiteral("7"));
        ini.writeString(QStringLiteral("Envelope Settings"), QStringLiteral("Envelope"), QStringLiteral("x"));
        QVERIFY(ini.save());
        QVERIFY(env->open());
        QCOMPARE(env->printerIndex(), 0);
        QCOMPARE(env->paperIndex(), 0);
        QVERIFY(prompt->messages.isEmpty());
    }

    // The window, driven as a user drives it.
    void theWindowShowsAndPrints() {
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("envelopes.pdf"));
        QVERIFY(env->open());
        EnvelopeDialog dialog(*env);
        dialog.setPrintHandler([&] { EnvelopePrinting::printEnvelopes(*env, &dialog); });
        kstest::whenShown(&dialog, [&] {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Envelope Printing"));
            auto* count = kstest::child<QLabel>(dialog, "lblEnvelopeCt");
            QCOMPARE(count->text(), QStringLiteral("1 of 2"));
            kstest::click(&dialog, "btnNextPage");
            QCOMPARE(count->text(), QStringLiteral("2 of 2"));
            kstest::click(&dialog, "btnFirst");
            QCOMPARE(count->text(), QStringLiteral("1 of 2"));

            auto* height = kstest::child<QLineEdit>(dialog, "txtEnvHeight");
            QVERIFY(!height->isEnabled());
            QCOMPARE(height->text(), env->heightText());
            kstest::choose(kstest::child<QComboBox>(dialog, "cbEnvelope"), QStringLiteral("Custom"));
            QVERIFY(height->isEnabled());
            // Letters in the height box: the message, and the last height that fitted comes back.
            kstest::retype(&dialog, "txtEnvHeight", QStringLiteral("abc"));
            QTest::keyClick(height, Qt::Key_Return);
            QCOMPARE(prompt->messages, QStringList{EnvelopePlacement::NoFitMessage});
            QCOMPARE(height->text(), QStringLiteral("4.125"));
            prompt->messages.clear();

            kstest::click(&dialog, "rbWhatToPrint2");
            QCOMPARE(count->text(), QStringLiteral("1 of 5"));
            QVERIFY(kstest::child<QGroupBox>(dialog, "RadioGroup1")->isVisible());
            QVERIFY(!kstest::child<QLabel>(dialog, "lblSearchPrint")->isVisible());

            // A refresh that lasts shows "Please Wait" after 400 ms.
            auto* wait = kstest::child<QLabel>(dialog, "StaticText1");
            QVERIFY(!wait->isVisible());
            emit env->busyChanged(true);
            QTRY_VERIFY(wait->isVisible());
            emit env->busyChanged(false);
            QVERIFY(!wait->isVisible());

            kstest::click(&dialog, "btnRtnReset");
            QCOMPARE(env->returnOffset(), QPoint());

            prompt->files.enqueue(pdf);
            kstest::click(&dialog, "btnPrint");
            kstest::click(&dialog, "Button2");
        });
        dialog.run();
        QVERIFY2(prompt->messages.isEmpty(), qPrintable(prompt->messages.join('|')));
        QVERIFY2(QFileInfo(pdf).size() > 1000, qPrintable(QString::number(QFileInfo(pdf).size())));
    }

    // The PDF printer's calibration moves every printed envelope back by the measured offset.
    void printedEnvelopesTakeThePrintersCalibration() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QVERIFY(env->open());
        QTemporaryDir out;
        const auto firstWordAt = [&](const QString& name) {
            prompt->files.enqueue(out.filePath(name));
            [&] { QVERIFY(EnvelopePrinting::printEnvelopes(*env, nullptr)); }();
            QProcess p;
            p.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-bbox"), out.filePath(name), QStringLiteral("-")});
            p.waitForFinished(30000);
            static const QRegularExpression word(
                QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\""));
            const auto m = word.match(QString::fromUtf8(p.readAllStandardOutput()));
            return QPointF(m.captured(1).toDouble(), m.captured(2).toDouble());
        };
        const QPointF plain = firstWordAt(QStringLiteral("plain.pdf"));
        QString error;
        QVERIFY(PrinterOffsets::write(EnvelopePrinterList::pdfPrinterName(), QPointF(2, -3), &error));
        const QPointF moved = firstWordAt(QStringLiteral("moved.pdf"));
        const double ptPerMm = 72 / 25.4;
        QVERIFY2(qAbs(moved.x() - (plain.x() - 2 * ptPerMm)) < 0.2, qPrintable(QString::number(moved.x())));
        QVERIFY2(qAbs(moved.y() - (plain.y() + 3 * ptPerMm)) < 0.2, qPrintable(QString::number(moved.y())));
        QVERIFY(prompt->messages.isEmpty());
    }

    void mainWindowEnvelopesMarkTheSelectionAndGiveTheViewBack() {
        PrintCommands print(*g, *host, host->jobFrame(), nullptr);
        print.setPrinterList(std::make_shared<PdfOnly>());
        host->setCategoryText(QStringLiteral("Work"));
        host->selection = {idOf("Adams"), idOf("Clark")};
        cur().gotoRowId(idOf("Davis"));
        int envelopes = -1;
        QString filter;
        print.setEnvelopeDialogHook([&](EnvelopeDialog& dialog) {
            kstest::whenShown(&dialog, [&] {
                envelopes = cur().recordCount();
                filter = cur().filterText();
                QVERIFY(kstest::child<QGroupBox>(dialog, "RadioGroup1")->isVisible());
                kstest::click(&dialog, "Button2");
            });
        });
        print.printEnvelopes();
        QCOMPARE(envelopes, 2);
        QCOMPARE(filter, QStringLiteral("RealPrint = True"));
        QCOMPARE(host->category, QStringLiteral("Work"));
        QCOMPARE(cur().filterText(), QStringLiteral("Category = 'Work'"));
        QCOMPARE(cur().text(Contact::LastName), QStringLiteral("Davis"));
        QVERIFY(host->selectedNames().contains(QStringLiteral("Adams")));
        QVERIFY(host->selectedNames().contains(QStringLiteral("Clark")));
    }

    void searchEnvelopesPrintTheMatches() {
        PrintCommands print(*g, *host, host->jobFrame(), nullptr);
        print.setPrinterList(std::make_shared<PdfOnly>());
        host->setCategoryText(QStringLiteral("Home"));
        Matches matches;
        matches.rows << QStringList{"Last Name", "c", "Clark", "F2", ""}
                     << QStringList{"Last Name", "e", "Evans", "F4", ""}
                     << QStringList{"Last Name", "x", "", "", ""};
        int envelopes = -1;
        print.setEnvelopeDialogHook([&](EnvelopeDialog& dialog) {
            kstest::whenShown(&dialog, [&] {
                envelopes = cur().recordCount();
                QVERIFY(!kstest::child<QGroupBox>(dialog, "RadioGroup1")->isVisible());
                auto* label = kstest::child<QLabel>(dialog, "lblSearchPrint");
                QVERIFY(label->isVisible());
                QCOMPARE(label->text(), QStringLiteral("Printing Contacts from Search"));
                kstest::click(&dialog, "Button2");
            });
        });
        print.printSearchEnvelopes(matches);
        QCOMPARE(envelopes, 2);
        QCOMPARE(host->category, QStringLiteral("All Categories"));
        QVERIFY(!cur().filtered());
        QVERIFY(cur().filterText().isEmpty());
        QCOMPARE(cur().indexName(), Contact::UniqueIndex);
        QCOMPARE(cur().recordCount(), people.size());
        // The stored choice is left as it was.
        QCOMPARE(storedSetting(QStringLiteral("WhatToPrint")), QStringLiteral("0"));
    }

    void calibrationKeepsTheMeasuredOffsets() {
        CalibrationDialog dialog(printers, EnvelopePrinterList::pdfPrinterName(), QPageSize(QPageSize::A4),
                                 false);
        QTemporaryDir out;
        prompt->files.enqueue(out.filePath(QStringLiteral("calibration.pdf")));
        QVERIFY(dialog.printCalibrationPage());
        QVERIFY(QFileInfo(out.filePath(QStringLiteral("calibration.pdf"))).size() > 500);
        kstest::child<QDoubleSpinBox>(dialog, "edtHorizontalOffset")->setValue(1.5);
        kstest::child<QDoubleSpinBox>(dialog, "edtVerticalOffset")->setValue(-2);
        QVERIFY(dialog.saveOffsets());
        QCOMPARE(PrinterOffsets::read(EnvelopePrinterList::pdfPrinterName()), QPointF(1.5, -2));
        CalibrationDialog again(printers, EnvelopePrinterList::pdfPrinterName(), QPageSize(QPageSize::A4),
                                false);
        QCOMPARE(kstest::child<QDoubleSpinBox>(again, "edtHorizontalOffset")->value(), 1.5);
    }
};

QTEST_MAIN(TestEnvelopeDialog)
#include "tst_envelopedialog.moc"
