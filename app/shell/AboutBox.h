#pragma once

#include <QDialog>

class QIcon;

namespace ks {

// "About": the icon, the name and version, the platform this build runs on and the versions of Qt
// and SQLite in use.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(const QIcon& icon, QWidget* parent = nullptr);

    // "for Debian GNU/Linux 12 (bookworm), x86_64": the system it runs on now.
    static QString platformLine();
    // "Qt 6.4.2, SQLite 3.40.1": the libraries loaded, not the ones it was built against.
    static QString librariesLine();
};

} // namespace ks
