// The report engine, checked on the laid-out pages: texts and positions in millimetres.
#include "print/engine/LayoutFile.h"
#include "print/engine/ReportLayouter.h"
#include "print/engine/ReportPainter.h"
#include "print/engine/ReportSource.h"

#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtMath>
#include <QtTest>

using namespace ks;

namespace {

// Records as rows of texts under field names.
class RowsSource : public ReportSource {
public:
    RowsSource(QStringList fields, QList<QStringList> rows)
        : m_fields(std::move(fields)), m_rows(std::move(rows)) {}
    bool first() override {
        m_row = 0;
        return !m_rows.isEmpty();
    }
    bool next() override { return ++m_row < m_rows.size(); }
    int fieldIndex(const QString& name) const override { return int(m_fields.indexOf(name)); }
    QString text(int field) const override { return field < 0 ? QString() : m_rows.at(m_row).value(field); }

private:
    QStringList m_fields;
    QList<QStringList> m_rows;
    int m_row = 0;
};

ReportElement element(ElementKind kind, QRectF box, const QString& textOrField = QString()) {
    ReportElement e;
    e.kind = kind;
    e.box = box;
    if (kind == ElementKind::Field || kind == ElementKind::Memo)
        e.field = textOrField;
    else
        e.text = textOrField;
    return e;
}

// Letter portrait, 10 mm margins: 259.4 mm of height for bands.
ReportLayout simpleLayout() {
    ReportLayout l;
    l.paper = QSizeF(215.9, 279.4);
    l.marginLeft = l.marginTop = l.marginRight = l.marginBottom = 10;
    l.title.height = 20;
    l.title.elements << element(ElementKind::Text, QRectF(0, 0, 100, 8), QStringLiteral("Title"));
    l.pageHeader.height = 10;
    l.pageHeader.elements << element(ElementKind::Text, QRectF(1, 1, 30, 4), QStringLiteral("Name"));
    l.detail.height = 10;
    l.detail.elements << element(ElementKind::Field, QRectF(2, 1, 50, 4), QStringLiteral("Name"));
    l.pageFooter.height = 9.4;
    ReportElement count = element(ElementKind::SystemValue, QRectF(100, 1, 50, 4));
    count.systemValue = SystemValueKind::PageOfCount;
    l.pageFooter.elements << count;
    return l;
}

QList<QStringList> names(int n, const QString& group = QString()) {
    QList<QStringList> rows;
    for (int i = 0; i < n; ++i)
        rows << QStringList{QStringLiteral("N%1").arg(i), group};
    return rows;
}

const DisplayItem* findText(const ReportDocument& doc, int page, const QString& text) {
    for (const DisplayItem& item : doc.pages.at(page).items)
        if (doc.textOf(item, page + 1) == text)
            return &item;
    return nullptr;
}

QStringList textsOf(const ReportDocument& doc, int page) {
    QStringList out;
    for (const DisplayItem& item : doc.pages.at(page).items)
        if (!doc.textOf(item, page + 1).isEmpty())
            out << doc.textOf(item, page + 1);
    return out;
}

} // namespace

class TestReportEngine : public QObject {
    Q_OBJECT

private slots:
    void bandsFlowOverPagesWithPageCount() {
        // Page 1: title 20 + header 10 leave 250 - 30 = 220 mm: 22 details; later pages 240 mm: 24.
        RowsSource source({QStringLiteral("Name")}, names(70));
        const ReportDocument doc = ReportLayouter::layoutAll(simpleLayout(), source);
        QCOMPARE(doc.pageCount(), 3);
        QVERIFY(findText(doc, 0, QStringLiteral("Title")));
        QVERIFY(!findText(doc, 1, QStringLiteral("Title")));
        const DisplayItem* first = findText(doc, 0, QStringLiteral("N0"));
        QVERIFY(first);
        QCOMPARE(first->box, QRectF(12, 10 + 20 + 10 + 1, 50, 4));
        QVERIFY(findText(doc, 0, QStringLiteral("N21")));
        const DisplayItem* top2 = findText(doc, 1, QStringLiteral("N22"));
        QVERIFY(top2);
        QCOMPARE(top2->box.top(), 10 + 10 + 1.0);
        QVERIFY(findText(doc, 2, QStringLiteral("N69")));
        for (int p = 0; p < 3; ++p) {
            const DisplayItem* footer = findText(doc, p, QStringLiteral("Page %1 of 3").arg(p + 1));
            QVERIFY(footer);
            QCOMPARE(footer->box.top(), 279.4 - 10 - 9.4 + 1);
            QVERIFY(findText(doc, p, QStringLiteral("Name")));
        }
    }

    void incrementalLayoutShowsPagesBeforeTheEnd() {
        RowsSource source({QStringLiteral("Name")}, names(200));
        ReportLayouter layouter(simpleLayout(), source);
        QVERIFY(!layouter.layoutSome(50));
        QCOMPARE(layouter.completedPages(), 2);
        while (!layouter.layoutSome(50)) {
        }
        QCOMPARE(layouter.completedPages(), layouter.document().pageCount());
    }

    void groupHeadersOnEachChange() {
        ReportLayout l = simpleLayout();
        l.groupField = QStringLiteral("Category");
        l.groupHeader.height = 6;
        l.groupHeader.elements << element(ElementKind::Field, QRectF(0, 0, 60, 4),
                                          QStringLiteral("Category"));
        l.groupFooter.height = 3;
        l.groupFooter.elements << element(ElementKind::Text, QRectF(0, 0, 60, 3), QStringLiteral("end"));
        RowsSource source({QStringLiteral("Name"), QStringLiteral("Category")},
                          {{"a1", "A"}, {"a2", "A"}, {"b1", "B"}, {"a3", "A"}});
        const ReportDocument doc = ReportLayouter::layoutAll(l, source);
        QCOMPARE(textsOf(doc, 0).mid(2, 11),
                 (QStringList{"A", "a1", "a2", "end", "B", "b1", "end", "A", "a3", "end", "Page 1 of 1"}));
        // Header 6 mm after the page header, then the details.
        QCOMPARE(findText(doc, 0, QStringLiteral("a1"))->box.top(), 10 + 20 + 10 + 6 + 1.0);
    }

    void detailsFlowAcrossColumnsThenDown() {
        ReportLayout l;
        l.paper = QSizeF(100, 100);
        l.marginLeft = 5;
        l.marginTop = 10;
        l.marginBottom = 10;
        l.columnLefts = {5, 35, 65};
        l.detail.height = 20;
        l.detail.elements << element(ElementKind::Field, QRectF(1, 2, 25, 5), QStringLiteral("Name"));
        RowsSource source({QStringLiteral("Name")}, names(14));
        const ReportDocument doc = ReportLayouter::layoutAll(l, source);
        QCOMPARE(doc.pageCount(), 2); // four rows of three per page
        QCOMPARE(findText(doc, 0, QStringLiteral("N1"))->box.topLeft(), QPointF(36, 12));
        QCOMPARE(findText(doc, 0, QStringLiteral("N3"))->box.topLeft(), QPointF(6, 32));
        QCOMPARE(findText(doc, 0, QStringLiteral("N11"))->box.topLeft(), QPointF(66, 72));
        QCOMPARE(findText(doc, 1, QStringLiteral("N13"))->box.topLeft(), QPointF(36, 12));
    }

    void memosStretchAndStayInsideTheirPage() {
        ReportLayout l = simpleLayout();
        ReportElement memo = element(ElementKind::Memo, QRectF(60, 0, 100, 4), QStringLiteral("Notes"));
        memo.stretch = true;
        ReportElement rule = element(ElementKind::Line, QRectF(0, 6, 150, 4));
        rule.edge = LineEdge::Bottom;
        rule.followBand = true;
        l.detail.elements << memo << rule;
        QStringList many;
        for (int i = 0; i < 200; ++i)
            many << QStringLiteral("line %1").arg(i);
        RowsSource source({QStringLiteral("Name"), QStringLiteral("Notes")}, {{"short", "one"},
                                                                              {"tall", "1\r\n2\n3\r4\n5"},
                                                                              {"next", ""},
                                                                              {"huge", many.join('\n')},
                                                                              {"after", ""}});
        const ReportDocument doc = ReportLayouter::layoutAll(l, source);
        const DisplayItem* tallMemo = findText(doc, 0, QStringLiteral("1\n2\n3\n4\n5"));
        QVERIFY(tallMemo);
        QVERIFY(tallMemo->box.height() > 15);
        const double growth = tallMemo->box.height() - 4;
        // The next record starts below the grown band, and the line moved down with it.
        const DisplayItem* next = findText(doc, 0, QStringLiteral("next"));
        QCOMPARE(next->box.top(), findText(doc, 0, QStringLiteral("tall"))->box.top() + 10 + growth);
        // The huge memo starts on a new page and is cut at the page footer.
        const DisplayItem* huge = findText(doc, 1, many.join('\n'));
        QVERIFY(huge);
        QVERIFY(huge->box.bottom() <= 279.4 - 10 - 9.4 + 1e-6);
        QVERIFY(findText(doc, 2, QStringLiteral("after")));
    }

    void layoutFilesRoundTrip() {
        ReportLayout l = simpleLayout();
        l.landscape = true;
        l.groupField = QStringLiteral("Category");
        l.detail.elements.first().font = ReportFont{QStringLiteral("Times New Roman"), 9, true, false};
        l.detail.elements.first().color = QColor(0, 0, 0x80);
        l.detail.elements.first().align = TextAlign::Right;
        ReportLayout back;
        QString reason;
        QVERIFY2(LayoutFile::parse(LayoutFile::toJson(l), back, &reason), qPrintable(reason));
        QCOMPARE(back.pageSize(), QSizeF(279.4, 215.9));
        QCOMPARE(back.groupField, l.groupField);
        QCOMPARE(back.detail.elements.size(), 1);
        QCOMPARE(back.detail.elements.first().font, l.detail.elements.first().font);
        QCOMPARE(back.detail.elements.first().color, l.detail.elements.first().color);
        QCOMPARE(back.detail.elements.first().align, TextAlign::Right);
        QCOMPARE(back.pageFooter.elements.first().systemValue, SystemValueKind::PageOfCount);
    }

    void badLayoutFilesAreNamed_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not json") << QByteArray("{\"bands\": ") << "it is not JSON";
        QTest::newRow("array") << QByteArray("[1, 2]") << "not a JSON object";
        QTest::newRow("no bands") << QByteArray("{\"name\": \"x\"}") << "it has no \"bands\"";
        QTest::newRow("unknown band") << QByteArray("{\"bands\": {\"side\": {}}}") << "unknown band \"side\"";
        QTest::newRow("element type")
            << QByteArray("{\"bands\": {\"detail\": {\"height\": 5, \"elements\": [{\"type\": \"gif\", "
                          "\"box\": [0,0,1,1]}]}}}")
            << "element 1 of the band \"detail\": type has the unknown value \"gif\"";
        QTest::newRow("no box") << QByteArray(
                                       "{\"bands\": {\"detail\": {\"elements\": [{\"type\": \"text\"}]}}}")
                                << "needs a box of four numbers";
        QTest::newRow("negative height") << QByteArray("{\"bands\": {\"detail\": {\"height\": -4}}}")
                                         << "\"height\" is not a number of 0 or more";
        QTest::newRow("too tall") << QByteArray("{\"bands\": {\"detail\": {\"height\": 400}}}")
                                  << "its bands do not fit on the page";
    }

    void badLayoutFilesAreNamed() {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Bad.rtm"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        ReportLayout layout;
        QString error;
        QVERIFY(!LayoutFile::load(file, layout, &error));
        QVERIFY2(error.contains(file) && error.contains(reason), qPrintable(error));
        QVERIFY(!LayoutFile::load(dir.filePath(QStringLiteral("Missing.rtm")), layout, &error));
        QVERIFY2(error.contains(QStringLiteral("Missing.rtm")) &&
                     error.contains(QStringLiteral("does not exist")),
                 qPrintable(error));
    }

    void pageNumbersAreNeverCut() {
        // The box holds one digit, as in the listings' footers; page 12 must still read 12.
        ReportDocument doc;
        doc.pageSize = QSizeF(40, 15);
        doc.styles << DisplayStyle();
        DisplayItem number;
        number.kind = DisplayItem::Kind::PageNumber;
        number.box = QRectF(5, 5, 3, 5);
        doc.pages.fill(ReportPage{{number}}, 12);
        const auto inkRightOfTheBox = [&doc](int page) {
            QImage image(160, 60, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            ReportPainter(doc).paint(painter, page);
            painter.end();
            const int right = qCeil(8 * image.logicalDpiX() / 25.4) + 1;
            int ink = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = right; x < image.width(); ++x)
                    ink += image.pixel(x, y) != qRgb(255, 255, 255);
            return ink;
        };
        QCOMPARE(inkRightOfTheBox(0), 0);
        QVERIFY(inkRightOfTheBox(11) > 0);
    }

    void pdfHoldsThePagesTexts() {
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        RowsSource source({QStringLiteral("Name")}, names(30));
        const ReportDocument doc = ReportLayouter::layoutAll(simpleLayout(), source);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        QString error;
        QVERIFY2(writeReportPdf(doc, pdf, QStringLiteral("t"), &error), qPrintable(error));
        QProcess p;
        p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(text.contains(QStringLiteral("N29")) && text.contains(QStringLiteral("Page 2 of 2")),
                 qPrintable(text));
        QCOMPARE(text.count(QLatin1Char('\f')), 2);

        QVERIFY(!writeReportPdf(doc, dir.filePath(QStringLiteral("no/such/dir/out.pdf")), QString(), &error));
        QVERIFY2(error.contains(QStringLiteral("out.pdf")), qPrintable(error));
    }
};

QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
