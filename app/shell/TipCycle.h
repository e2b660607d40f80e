#pragma once

#include <QString>
#include <QVector>

namespace ks {

class Connection;

// The tips of the tips table in number order and the one the user is on. "Next" past the last
// tip comes back to the first and "Previous" before the first goes to the last. The table is
// small, so it is read once and kept.
class TipCycle {
public:
    struct Tip {
        int number = 0;
        QString text;
    };

    TipCycle() = default;
    explicit TipCycle(QVector<Tip> tips) : m_tips(std::move(tips)) {}

    // Reads the tips table of `connection` in the order of its TIPNUMBER index. Throws EngineError
    // when the table is missing or unreadable.
    static TipCycle load(Connection& connection);

    // Goes to the tip numbered `number`; a number that names no tip leaves the position alone.
    bool goToNumber(int number);
    void next();
    void previous();

    int count() const { return static_cast<int>(m_tips.size()); }
    bool isEmpty() const { return m_tips.isEmpty(); }
    int currentNumber() const { return isEmpty() ? 0 : m_tips.at(m_position).number; }
    QString currentText() const { return isEmpty() ? QString() : m_tips.at(m_position).text; }
    // "4/30": the current tip's number and the number of tips.
    QString positionText() const;

private:
    QVector<Tip> m_tips;
    int m_position = 0;
};

} // namespace ks
