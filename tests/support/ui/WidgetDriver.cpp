#include "WidgetDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

namespace kstest {

namespace {

// The line edit a user types into: the edit itself, or an editable combo box's.
QLineEdit* editNamed(const QWidget* parent, QAnyStringView name) {
    if (auto* box = parent->findChild<QComboBox*>(name.toString()); box && box->lineEdit())
        return box->lineEdit();
    return child<QLineEdit>(parent, name);
}

} // namespace

void noSuchChild(const QObject* parent, const char* type, const QString& name) {
    qFatal("no %s named \"%s\" in %s \"%s\"", type, qPrintable(name), parent->metaObject()->className(),
           qPrintable(parent->objectName()));
}

void click(const QWidget* parent, QAnyStringView button) {
    QTest::mouseClick(child<QAbstractButton>(parent, button), Qt::LeftButton);
}

void type(const QWidget* parent, QAnyStringView edit, const QString& text) {
    QTest::keyClicks(editNamed(parent, edit), text);
}

void retype(const QWidget* parent, QAnyStringView edit, const QString& text) {
    QLineEdit* e = editNamed(parent, edit);
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
}

void choose(QComboBox* box, const QString& text) {
    const int index = box->findText(text, Qt::MatchExactly);
    QVERIFY2(index >= 0, qPrintable(QStringLiteral("%1 offers no \"%2\"").arg(box->objectName(), text)));
    box->setCurrentIndex(index);
}

QStringList itemTexts(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

QStringList itemTexts(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

void selectRows(QListWidget* list, const QList<int>& rows) {
    list->clearSelection();
    for (int r : rows)
        list->item(r)->setSelected(true);
}

void verifyNoVisibleWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

} // namespace kstest
