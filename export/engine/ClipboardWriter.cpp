#include "export/engine/ClipboardWriter.h"

#include "common/IniFile.h"
#include "export/engine/ClipboardText.h"
#include "export/engine/ExportError.h"
#include "store/engine/Dataset.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace ks {

namespace {
const QString kSection = QStringLiteral("Clipboard");
// Pieces of text big enough that the C library maps each from the kernel on its own (beyond its
// 32 MB limit), so that each goes back to the kernel as soon as it is dropped.
constexpr qsizetype kPieceBytes = 40 * 1024 * 1024;

QByteArray newPiece() {
    QByteArray piece;
    piece.reserve(kPieceBytes + kPieceBytes / 8);
    return piece;
}

// Clipboard data that keeps the memory its bytes lie in.
class KeepingMimeData : public QMimeData {
public:
    explicit KeepingMimeData(std::shared_ptr<const void> keeper) : m_keeper(std::move(keeper)) {}

private:
    std::shared_ptr<const void> m_keeper;
};
} // namespace

ClipboardWriter::ClipboardWriter(QObject* parent)
    : ExportWriter(parent), m_sink([this](const QByteArray& utf8) { putOnDesktopClipboard(utf8, m_text); }) {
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

void ClipboardWriter::putOnDesktopClipboard(const QByteArray& utf8, std::shared_ptr<const void> keeper) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || !QGuiApplication::clipboard())
        throw ExportError(QStringLiteral("The clipboard is not available without a desktop session."));
    // The bytes as they are, shared by both names: no UTF-16 copy of a text this size.
    auto* mime = new KeepingMimeData(std::move(keeper));
    mime->setData(QStringLiteral("text/plain;charset=utf-8"), utf8);
    mime->setData(QStringLiteral("text/plain"), utf8);
    QGuiApplication::clipboard()->setMimeData(mime); // whatever it held (an image, nothing) is replaced
}

// No file: the run goes into a scratch device and the text onto the clipboard.
bool ClipboardWriter::doExecute(QIODevice*) {
    setFileName(QStringLiteral("Dummy"));
    QBuffer scratch;
    return ExportWriter::doExecute(&scratch);
}

namespace {

// The text of a large export runs to hundreds of megabytes. Touched a page at a time it costs tens
// of thousands of page faults, more than the export itself; huge pages (a hint the kernel may
// ignore) bring that down to a few dozen.
void adviseHugePages([[maybe_unused]] const void* data, [[maybe_unused]] qsizetype bytes) {
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    constexpr quintptr kHuge = 2 * 1024 * 1024;
    const quintptr begin = (quintptr(data) + kHuge - 1) & ~(kHuge - 1);
    const quintptr end = (quintptr(data) + quintptr(bytes)) & ~(kHuge - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

// Room for `needed` bytes, doubling as it grows.
void reserveLarge(QByteArray& s, qsizetype needed) {
    if (s.capacity() >= needed)
        return;
    s.reserve(qMax(needed, 2 * s.capacity()));
    adviseHugePages(s.constData(), s.capacity());
}

// Appends the UTF-8 of `text` straight into the buffer, without a converted copy of each value;
// text with surrogates (rare) goes through Qt's encoder.
void appendUtf8(QByteArray& out, QStringView text) {
    const qsizetype at = out.size();
    reserveLarge(out, at + 3 * text.size());
    out.resize(at + 3 * text.size());
    char* p = out.data() + at;
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c < 0x80) {
            *p++ = char(c);
        } else if (c < 0x800) {
            *p++ = char(0xc0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3f));
        } else if (QChar::isSurrogate(c)) {
            out.resize(at);
            out += text.toUtf8();
            return;
        } else {
            *p++ = char(0xe0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3f));
            *p++ = char(0x80 | (c & 0x3f));
        }
    }
    out.resize(p - out.constData());
}

// UTF-16 units of UTF-8 text, the measure of the column widths: one per sequence, two for the
// four-byte ones.
qsizetype utf16Length(const char* text, qsizetype bytes) {
    qsizetype units = 0;
    for (qsizetype i = 0; i < bytes; ++i) {
        const uchar b = uchar(text[i]);
        if ((b & 0xc0) != 0x80)
            units += b >= 0xf0 ? 2 : 1;
    }
    return units;
}

// The byte length of each kept value, seven bits a byte: most values take one.
void appendLength(QByteArray& out, quint32 n) {
    for (; n >= 0x80; n >>= 7)
        out += char(0x80 | (n & 0x7f));
    out += char(n);
}

quint32 takeLength(const char*& p) {
    quint32 n = 0;
    for (int shift = 0;; shift += 7) {
        const uchar b = uchar(*p++);
        n |= quint32(b & 0x7f) << shift;
        if (b < 0x80)
            return n;
    }
}

void appendRightJustified(QByteArray& out, const char* text, qsizetype bytes, int width) {
    const qsizetype units = utf16Length(text, bytes);
    if (width > units)
        out.append(width - units, ' ');
    out.append(text, bytes);
}

void appendLine(QByteArray& out, const QString& line) {
    appendUtf8(out, line);
    out += "\r\n";
}

} // namespace

bool ClipboardWriter::writeData(ExportOutput& out) {
    const QVector<int>& fields = exportedFieldIndexes();
    m_text = std::make_shared<ClipboardText>(kPieceBytes);
    if (!title().isEmpty())
        appendLine(m_text->piece(), title());
    if (!header().join(QString()).isEmpty()) {
        for (const QString& line : header())
            appendLine(m_text->piece(), line);
        m_text->piece() += "\r\n";
    }
    QStringList captions;
    for (int f : fields)
        captions << columnCaptions().at(f);
    if (m_options.form == Form::Fixed)
        return writeFixed(out, captions);
    if (colHeaders())
        appendLine(m_text->piece(), captions.join(m_options.separator));
    const QByteArray separator = QString(m_options.separator).toUtf8();
    return exportRecords(out, [&] {
        QByteArray& piece = m_text->piece();
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i > 0)
                piece += separator;
            appendUtf8(piece, exportText(fields.at(i)));
        }
        piece += "\r\n";
    });
}

// The table is read once: the texts are kept one after the other with their lengths while the
// column widths grow, then the lines are laid out from them. The texts are kept in slices, each
// dropped once laid out, and the lines go to the clipboard text's pieces, so that neither the kept
// texts nor the lines are held whole in memory.
bool ClipboardWriter::writeFixed(ExportOutput& out, const QStringList& captions) {
    const QVector<int>& fields = exportedFieldIndexes();
    QVector<int> widths(fields.size(), -1);
    if (colHeaders())
        for (qsizetype i = 0; i < fields.size(); ++i)
            widths[i] = int(captions.at(i).size());
    QList<QByteArray> slices{newPiece()};
    QByteArray lengths;  // the byte length of each value
    QVector<int> recNos; // one per record
    const bool measured = fetchRecords(out, [&] {
        if (slices.last().size() > kPieceBytes) // a record never straddles two slices
            slices << newPiece();
        QByteArray& cells = slices.last();
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const QString text = exportText(fields.at(i));
            const qsizetype before = cells.size();
            appendUtf8(cells, text);
            appendLength(lengths, quint32(cells.size() - before));
            if (!text.isEmpty()) // a column of empty values stays narrowest
                widths[i] = qMax(widths.at(i), int(text.size()));
        }
        recNos << dataset()->recNo();
    });
    if (!measured)
        return false;
    for (int& w : widths)
        w += m_options.spacing;
    if (colHeaders()) {
        QByteArray& line = m_text->piece();
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const QByteArray caption = captions.at(i).toUtf8();
            appendRightJustified(line, caption.constData(), caption.size(), widths.at(i));
        }
        line += "\r\n";
    }
    const char* length = lengths.constData();
    qsizetype slice = 0;
    qsizetype at = 0;
    for (int recNo : std::as_const(recNos)) {
        if (at == slices.at(slice).size() && slice + 1 < slices.size()) {
            slices[slice] = QByteArray();
            ++slice;
            at = 0;
        }
        const char* cells = slices.at(slice).constData();
        QByteArray& line = m_text->piece();
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const quint32 n = takeLength(length);
            appendRightJustified(line, cells + at, n, widths.at(i));
            at += n;
        }
        line += "\r\n";
        if (!afterRecord(out, onRecordExported, recNo))
            return false;
    }
    return true;
}

// Once at the end, with the footer; a stop puts what was collected so far.
void ClipboardWriter::writeEnd(ExportOutput&) {
    QByteArray footerText;
    if (!stopRequested())
        for (const QString& line : footer())
            appendLine(footerText, line);
    if (!m_text) // the run ended before any text (no records to read)
        m_text = std::make_shared<ClipboardText>(kPieceBytes);
    m_text->piece() += footerText;
    m_sink(m_text->finish());
    m_text.reset();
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
