// The import wizard with a vCard file: the format is offered, the mapping step starts with the
// preset mapping, and the cards land in the contact table.
#include "common/Paths.h"
#include "common/ScriptedPrompt.h"
#include "import/engine/VCardReader.h"
#include "import/wizard/ImportWizardController.h"
#include "store/ContactSchema.h"
#include "support/ContactTable.h"
#include "support/TestFiles.h"
#include "support/ui/ModalScript.h"
#include "support/ui/WidgetDriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace ks;
using kstest::child;
using kstest::click;
using kstest::onModal;

class TestVCardWizard : public QObject {
    Q_OBJECT

private slots:
    void presetMappingImportsCards() {
        kstest::ContactTable contacts;
        setProgramDirectory(contacts.dir());
        ScriptedPrompt::installNew();
        ImportWizardController wizard;
        wizard.setDataSet(&contacts.cursor());
        wizard.setFormats({SourceFormat::Text, SourceFormat::VCard});
        QStringList mapped;
        QStringList expected;
        for (const QString& line : VCardReader::presetMappings())
            expected << line.section(QLatin1Char('='), 1).trimmed();
        onModal([&](QWidget* w) {
            auto* formats = child<QListWidget>(w, "lstTableType");
            QCOMPARE(formats->item(1)->text(), QStringLiteral("vCard file (*.vcf;*.vcard)"));
            formats->setCurrentRow(1);
            click(w, "btnNext");
            child<QLineEdit>(w, "edtSourceFileName")
                ->setText(kstest::fixturePath(QStringLiteral("vcard/Version30.vcf")));
            for (int i = 0; i < 6 && !child<QTableWidget>(w, "grdMappings")->isVisible(); ++i)
                click(w, "btnNext");
            auto* grid = child<QTableWidget>(w, "grdMappings");
            for (int r = 0; r < grid->rowCount(); ++r)
                if (grid->item(r, 0)->text() != Contact::RealPrint)
                    mapped << grid->item(r, 2)->text();
            for (int i = 0; i < 3 && child<QPushButton>(w, "btnNext")->isEnabled(); ++i)
                click(w, "btnNext");
            click(w, "btnExecute");
        });
        QCOMPARE(wizard.execute(), ImportWizardController::Outcome::Imported);
        QCOMPARE(mapped, expected);
        Cursor& c = contacts.cursor();
        QVERIFY(c.locate({Contact::LastName}, {QStringLiteral("Acme Hardware")}));
        QCOMPARE(c.text(Contact::BusinessFlag), QStringLiteral("Y"));
        QVERIFY(c.locate({Contact::LastName}, {QStringLiteral("O'Brien")}));
        QCOMPARE(c.text(Contact::ContactField), QStringLiteral("Acme, Inc."));
        Prompt::install(nullptr);
    }
};

QTEST_MAIN(TestVCardWizard)
#include "tst_vcardwizard.moc"
