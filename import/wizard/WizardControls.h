#pragma once

#include "import/wizard/WizardAccess.h"

#include <QList>
#include <QString>

class QLabel;
class QTableWidget;
class QTableWidgetItem;
class QWidget;

namespace ks {

// What the import wizard's pages build their controls with.
class WizardControls {
public:
    template <typename T> static T* named(T* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    }
    // A page's explanatory text.
    static QLabel* infoLabel(const QString& text, const char* name, QWidget* parent);

    // Shows, hides or locks a control by its access; `followers` take its visibility and
    // `lockedFollowers` its changeability too.
    static void restrict(ControlAccess access, QWidget* leader, const QList<QWidget*>& followers = {},
                         const QList<QWidget*>& lockedFollowers = {});
    // Whether restrict() hid the control (a page may hide it for its own reasons too).
    static bool hiddenByAccess(const QWidget* widget);

    // A preview cell: a long text is cut, a short one is its own tool tip.
    static QTableWidgetItem* previewCell(const QString& text);
    // Row headers 1, 2, ... on the right.
    static void numberRows(QTableWidget* grid, int rows);
    static constexpr int kCellTextLimit = 500; // a preview cell shows this much of a long field
};

} // namespace ks
