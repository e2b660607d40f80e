#pragma once

#include <QAnyStringView>
#include <QList>
#include <QObject>
#include <QStringList>

class QComboBox;
class QListWidget;
class QWidget;

namespace kstest {

// Ends the test run naming the widget a test looked for and did not find.
[[noreturn]] void noSuchChild(const QObject* parent, const char* type, const QString& name);

// The child of `parent` with this objectName. A missing one ends the run with a clear message
// instead of a crash on a null pointer.
template <class T> T* child(const QObject* parent, QAnyStringView name) {
    const QString text = name.toString();
    T* found = parent->findChild<T*>(text);
    if (!found)
        noSuchChild(parent, T::staticMetaObject.className(), text);
    return found;
}
template <class T> T* child(const QObject& parent, QAnyStringView name) {
    return child<T>(&parent, name);
}

// A left click on the named button (push, radio, check or tool button).
void click(const QWidget* parent, QAnyStringView button);
// Types the text into the named line edit, or into the line edit of the named editable combo box.
void type(const QWidget* parent, QAnyStringView edit, const QString& text);
// Selects all of the named line edit's (or editable combo box's) text and types over it, as a user
// replacing a value does; an empty text leaves it empty.
void retype(const QWidget* parent, QAnyStringView edit, const QString& text);

// Chooses the item with exactly this text; a text the box doesn't offer fails the test.
void choose(QComboBox* box, const QString& text);
QStringList itemTexts(const QComboBox* box);
QStringList itemTexts(const QListWidget* list);
// Selects exactly these rows of the list.
void selectRows(QListWidget* list, const QList<int>& rows);

// Fails the test for every top-level window still visible (a test leaves none open).
void verifyNoVisibleWindow();

} // namespace kstest
