/*
 * Builds the modal About dialog: the icon on the left, a column of labels on the right and an OK
 * button below. The two static helpers read the running system and library versions for two of the
 * labels.
 */
#include "app/shell/AboutBox.h"

#include "app/AppInfo.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>
#include <sqlite3.h>

namespace ks {

AboutBox::AboutBox(const QIcon& icon, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setModal(true);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("ProgramIcon"));
    // The icon is drawn at 64 by 64; a null icon gives an empty picture.
    picture->setPixmap(icon.pixmap(64, 64));
    picture->setAlignment(Qt::AlignTop);

    // Every text label gets an object name and can be selected with the mouse, so the versions can
    // be copied.
    auto label = [this](const QString& name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    QLabel* product = label(QStringLiteral("ProductName"), AppInfo::Product);
    QFont big = product->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.6);
    product->setFont(big);
    QLabel* version = label(QStringLiteral("Version"), QStringLiteral("Version ") + AppInfo::Version);
    QLabel* platform = label(QStringLiteral("Platform"), platformLine());
    QLabel* libraries = label(QStringLiteral("Libraries"), librariesLine());
    QLabel* purpose = label(QStringLiteral("Comments"), QStringLiteral("A desktop address book."));

    auto* text = new QVBoxLayout;
    text->addWidget(product);
    text->addWidget(version);
    text->addSpacing(8);
    text->addWidget(purpose);
    text->addWidget(platform);
    text->addWidget(libraries);
    text->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addSpacing(12);
    top->addLayout(text, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(buttons);
    // SetFixedSize makes the dialog take its layout's size hint and keeps the user from resizing
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString AboutBox::platformLine() {
    return QStringLiteral("for %1, %2")
        .arg(QSysInfo::prettyProductName(), QSysInfo::currentCpuArchitecture());
}

QString AboutBox::librariesLine() {
    return QStringLiteral("Qt %1, SQLite %2")
        .arg(QString::fromLatin1(qVersion()), QString::fromLatin1(sqlite3_libversion()));
}

} // namespace ks
