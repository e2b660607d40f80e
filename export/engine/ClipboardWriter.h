#pragma once

#include "export/engine/ExportWriter.h"

#include <functional>
#include <memory>

namespace ks {

// Puts the records on the clipboard as plain text, as separated values or as right-aligned
// columns. The text is collected and put there once, at the end (or at a stop), in UTF-8: a
// million contacts make hundreds of megabytes of text, twice that as UTF-16.
class ClipboardText;

class ClipboardWriter : public ExportWriter {
    Q_OBJECT
public:
    enum class Form { Separated, Fixed };
    struct Options {
        Form form = Form::Separated;
        QChar separator = QLatin1Char(',');
        int spacing = 2; // blanks added to every column width of the fixed form
    };

    explicit ClipboardWriter(QObject* parent = nullptr);

    const ExportWriterDescriptor& descriptor() const override;
    void saveOptions(IniFile& ini) const override;
    void loadOptions(const IniFile& ini) override;

    Options& options() { return m_options; }
    const Options& options() const { return m_options; }

    // Where the text goes, in UTF-8; by default the desktop's clipboard, which a program without a
    // desktop session does not have (an ExportError then). A large text lies in a mapped temporary
    // file: the bytes are valid during the call only, so a sink that keeps them copies them.
    using TextSink = std::function<void(const QByteArray& utf8)>;
    void setTextSink(TextSink sink) { m_sink = std::move(sink); }
    // `keeper` owns the memory of `utf8`; the clipboard holds it as long as it holds the text.
    static void putOnDesktopClipboard(const QByteArray& utf8, std::shared_ptr<const void> keeper = {});

protected:
    bool doExecute(QIODevice* device) override;
    bool writeData(ExportOutput& out) override;
    void writeEnd(ExportOutput& out) override;

private:
    bool writeFixed(ExportOutput& out, const QStringList& captions);

    Options m_options;
    TextSink m_sink;
    std::shared_ptr<ClipboardText> m_text; // during a run
};

} // namespace ks
