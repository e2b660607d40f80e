#include "ModalScript.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QtTest>

namespace kstest {

void onModal(std::function<void(QWidget*)> script, QWidget* except) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, script, except] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == except || !w->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        script(w);
        if (QTest::currentTestFailed() && w->isVisible())
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->done(QDialog::Rejected);
    });
    timer->start();
}

void whenShown(QDialog* dialog, std::function<void()> steps) {
    QTimer::singleShot(0, dialog, [dialog, steps] {
        QVERIFY2(dialog->isVisible(), qPrintable(dialog->objectName() + QStringLiteral(" is not shown")));
        steps();
        if (dialog->isVisible())
            dialog->reject();
    });
}

} // namespace kstest
