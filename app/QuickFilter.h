#pragma once

#include "store/engine/RowId.h"

#include <QObject>
#include <QVector>

class QLabel;
class QLineEdit;
class QTimer;

namespace ks {

class ContactGrid;
class ContactStore;
class ContactView;

// The search box of the toolbar: typing narrows the grid to the records holding every word, after
// a short pause (at once on Enter); emptying the box brings back the view as it was before typing,
// with its selection and current record. While the box holds text the status bar shows the count.
class QuickFilter : public QObject {
    Q_OBJECT
public:
    // Long enough that a quick typist's word is looked up once, short enough to feel instant.
    static constexpr int PauseMs = 120;
    // Text of only one- and two-letter words is not in the search index: every record is read for
    // it, which takes a moment on a large table. There the box waits longer, as a third letter
    // usually follows (Enter applies at once).
    static constexpr int ShortTextPauseMs = 700;
    static constexpr qint64 LargeTable = 200000;

    QuickFilter(QLineEdit& box, QLabel& count, ContactView& view, ContactGrid& grid, ContactStore& data,
                QObject* parent = nullptr);
    ~QuickFilter() override;

    // The text the view is narrowed by; the box may hold newer text while the pause runs.
    QString appliedText() const;
    bool isPending() const;
    // Applies what the box holds now, without waiting for the pause (Enter).
    void applyPending();
    // What the box holds goes to the view without being applied: applying the category next
    // applies both at once.
    void takePending();
    // Puts the text into the box and the view without applying it and without the user's
    // bookkeeping: applying the category next applies both (the job frame, "All Categories").
    void setText(const QString& text);
    // Escape: an empty box, the view as it was before typing, and the grid gets the focus back.
    void cancel();
    // The user chose another category: the view before typing is gone.
    void forgetView();
    // "312 of 100,000 contacts" while the box holds text, nothing otherwise.
    void updateCount();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The view changed: the detail pane and name panel follow the current row.
    void applied();

private:
    void onTextChanged(const QString& text);
    bool readsEveryRecord(const QString& text) const;
    void apply(const QString& text);
    void rememberView();
    void restoreView();

    QLineEdit& m_box;
    QLabel& m_count;
    ContactView& m_view;
    ContactGrid& m_grid;
    ContactStore& m_data;
    QTimer* m_pause = nullptr;
    QTimer* m_countLater = nullptr;
    bool m_settingText = false;

    // The view before the user started typing.
    bool m_remembered = false;
    RowId m_rememberedCurrent = 0;
    QVector<RowId> m_rememberedSelection;
};

} // namespace ks
