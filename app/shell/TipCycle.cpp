#include "app/shell/TipCycle.h"

#include "store/ContactSchema.h"
#include "store/engine/Cursor.h"

namespace ks {

TipCycle TipCycle::load(Connection& connection) {
    Cursor cursor(connection, Contact::TipsFile);
    cursor.setIndexName(QStringLiteral("TIPNUMBER"));
    cursor.open();
    QVector<Tip> tips;
    for (cursor.first(); !cursor.eof(); cursor.next())
        tips.append(
            Tip{cursor.value(QStringLiteral("TipNumber")).toInt(), cursor.text(QStringLiteral("Tip"))});
    return TipCycle(std::move(tips));
}

bool TipCycle::goToNumber(int number) {
    for (int i = 0; i < count(); ++i) {
        if (m_tips.at(i).number == number) {
            m_position = i;
            return true;
        }
    }
    return false;
}

void TipCycle::next() {
    if (!isEmpty())
        m_position = (m_position + 1) % count();
}

void TipCycle::previous() {
    if (!isEmpty())
        m_position = (m_position + count() - 1) % count();
}

QString TipCycle::positionText() const {
    return QStringLiteral("%1/%2").arg(currentNumber()).arg(count());
}

} // namespace ks
