#pragma once

#include <QWidget>

namespace ks {

class EnvelopeDialogController;

// The envelope shown in the dialog, at half its size, drawn as a sheet on a grey desk.
class EnvelopePreview : public QWidget {
    Q_OBJECT
public:
    explicit EnvelopePreview(const EnvelopeDialogController& controller, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr double Zoom = 0.5;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize envelopeSize() const;

    const EnvelopeDialogController& m_controller;
};

} // namespace ks
