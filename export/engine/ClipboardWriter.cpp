#include "export/engine/ClipboardWriter.h"

#include "common/IniFile.h"
#include "export/engine/ExportError.h"
#include "store/engine/Dataset.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>

namespace ks {

namespace {
const QString kSection = QStringLiteral("Clipboard");
}

ClipboardWriter::ClipboardWriter(QObject* parent) : ExportWriter(parent), m_sink(&putOnDesktopClipboard) {
    setFileName(QStringLiteral("Clipboard"));
}

const ExportWriterDescriptor& ClipboardWriter::descriptor() const {
    static const ExportWriterDescriptor d{
        .kindNumber = ExportKindNumber::Clipboard,
        .name = QStringLiteral("clipboard"),
        .filter = QString(),
        .extension = QString(),
        .writesFile = false,
    };
    return d;
}

void ClipboardWriter::putOnDesktopClipboard(const QString& text) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || !QGuiApplication::clipboard())
        throw ExportError(QStringLiteral("The clipboard is not available without a desktop session."));
    QGuiApplication::clipboard()->setText(text); // whatever it held (an image, nothing) is replaced
}

// No file: the run goes into a scratch device and the text onto the clipboard.
bool ClipboardWriter::doExecute(QIODevice*) {
    setFileName(QStringLiteral("Dummy"));
    QBuffer scratch;
    return ExportWriter::doExecute(&scratch);
}

QString ClipboardWriter::recordLine(const QVector<int>& widths) {
    const QVector<int>& fields = exportedFieldIndexes();
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString text = exportText(fields.at(i));
        if (m_options.form == Form::Fixed) {
            line += text.rightJustified(widths.at(i), QLatin1Char(' '));
        } else {
            if (i > 0)
                line += m_options.separator;
            line += text;
        }
    }
    return line + QStringLiteral("\r\n");
}

bool ClipboardWriter::writeData(ExportOutput& out) {
    Dataset& ds = *dataset();
    const QVector<int>& fields = exportedFieldIndexes();
    m_text.clear();
    if (!title().isEmpty())
        m_text += title() + QStringLiteral("\r\n");
    if (!header().join(QString()).isEmpty()) {
        for (const QString& line : header())
            m_text += line + QStringLiteral("\r\n");
        m_text += QStringLiteral("\r\n");
    }
    QStringList captions;
    for (int f : fields)
        captions << columnCaptions().at(f);
    if (m_options.form == Form::Separated) {
        if (colHeaders())
            m_text += captions.join(m_options.separator) + QStringLiteral("\r\n");
        return exportRecords(out, [&] { m_text += recordLine({}); });
    }
    QVector<int> widths(fields.size(), -1);
    if (colHeaders())
        for (qsizetype i = 0; i < fields.size(); ++i)
            widths[i] = int(captions.at(i).size());
    const bool measured = fetchRecords(out, [&] {
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const int length = int(exportText(fields.at(i)).size());
            if (length > 0) // a column of empty values stays narrowest
                widths[i] = qMax(widths.at(i), length);
        }
    });
    if (!measured)
        return false;
    for (int& w : widths)
        w += m_options.spacing;
    if (colHeaders()) {
        for (qsizetype i = 0; i < fields.size(); ++i)
            m_text += captions.at(i).rightJustified(widths.at(i), QLatin1Char(' '));
        m_text += QStringLiteral("\r\n");
    }
    ds.first();
    return exportRecords(out, [&] { m_text += recordLine(widths); });
}

// Once at the end, with the footer; a stop puts what was collected so far.
void ClipboardWriter::writeEnd(ExportOutput&) {
    if (!stopRequested())
        for (const QString& line : footer())
            m_text += line + QStringLiteral("\r\n");
    m_sink(m_text);
    m_text = QString();
}

void ClipboardWriter::saveOptions(IniFile& ini) const {
    ini.writeBool(kSection, QStringLiteral("Fixed"), m_options.form == Form::Fixed);
    ini.writeString(kSection, QStringLiteral("Separator"), QString(m_options.separator));
    ini.writeInteger(kSection, QStringLiteral("Spacing"), m_options.spacing);
}

void ClipboardWriter::loadOptions(const IniFile& ini) {
    Options& o = m_options;
    o.form = ini.readBool(kSection, QStringLiteral("Fixed"), o.form == Form::Fixed) ? Form::Fixed
                                                                                    : Form::Separated;
    const QString sep = ini.readString(kSection, QStringLiteral("Separator"));
    if (!sep.isEmpty())
        o.separator = sep.at(0);
    o.spacing = qMax(0, ini.readInteger(kSection, QStringLiteral("Spacing"), o.spacing));
}

} // namespace ks
