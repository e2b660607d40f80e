#include "export/engine/ClipboardWriter.h"

#include "common/IniFile.h"
#include "export/engine/ExportError.h"
#include "store/engine/Dataset.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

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

namespace {

// The text of a large export runs to a hundred megabytes. Touched a page at a time it costs tens of
// thousands of page faults, more than the export itself; huge pages (a hint the kernel may ignore)
// bring that down to a few dozen.
void adviseHugePages([[maybe_unused]] const void* data, [[maybe_unused]] qsizetype bytes) {
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    constexpr quintptr kHuge = 2 * 1024 * 1024;
    const quintptr begin = (quintptr(data) + kHuge - 1) & ~(kHuge - 1);
    const quintptr end = (quintptr(data) + quintptr(bytes)) & ~(kHuge - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

// Room for `needed` characters, doubling as it grows.
void reserveLarge(QString& s, qsizetype needed) {
    if (s.capacity() >= needed)
        return;
    s.reserve(qMax(needed, 2 * s.capacity()));
    adviseHugePages(s.constData(), s.capacity() * qsizetype(sizeof(QChar)));
}

void appendRightJustified(QString& out, QStringView text, int width) {
    if (width > text.size())
        out.resize(out.size() + (width - text.size()), QLatin1Char(' '));
    out += text;
}

} // namespace

bool ClipboardWriter::writeData(ExportOutput& out) {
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
    if (m_options.form == Form::Fixed)
        return writeFixed(out, captions);
    if (colHeaders())
        m_text += captions.join(m_options.separator) + QStringLiteral("\r\n");
    return exportRecords(out, [&] {
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const QString text = exportText(fields.at(i));
            reserveLarge(m_text, m_text.size() + text.size() + 3);
            if (i > 0)
                m_text += m_options.separator;
            m_text += text;
        }
        m_text += QLatin1String("\r\n");
    });
}

// The table is read once: the texts are kept one after the other with their lengths while the
// column widths grow, then the lines are laid out from them.
bool ClipboardWriter::writeFixed(ExportOutput& out, const QStringList& captions) {
    const QVector<int>& fields = exportedFieldIndexes();
    QVector<int> widths(fields.size(), -1);
    if (colHeaders())
        for (qsizetype i = 0; i < fields.size(); ++i)
            widths[i] = int(captions.at(i).size());
    QString cells;
    QVector<int> lengths; // one per value
    QVector<int> recNos;  // one per record
    const bool measured = fetchRecords(out, [&] {
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const QString text = exportText(fields.at(i));
            reserveLarge(cells, cells.size() + text.size());
            cells += text;
            lengths << int(text.size());
            if (!text.isEmpty()) // a column of empty values stays narrowest
                widths[i] = qMax(widths.at(i), int(text.size()));
        }
        recNos << dataset()->recNo();
    });
    if (!measured)
        return false;
    qsizetype lineLength = 2;
    for (int& w : widths) {
        w += m_options.spacing;
        lineLength += qMax(0, w);
    }
    reserveLarge(m_text, m_text.size() + lineLength * (recNos.size() + 1));
    if (colHeaders()) {
        for (qsizetype i = 0; i < fields.size(); ++i)
            appendRightJustified(m_text, captions.at(i), widths.at(i));
        m_text += QLatin1String("\r\n");
    }
    qsizetype at = 0;
    qsizetype value = 0;
    for (int recNo : std::as_const(recNos)) {
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const int length = lengths.at(value++);
            appendRightJustified(m_text, QStringView(cells).mid(at, length), widths.at(i));
            at += length;
        }
        m_text += QLatin1String("\r\n");
        if (!afterRecord(out, onRecordExported, recNo))
            return false;
    }
    return true;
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
