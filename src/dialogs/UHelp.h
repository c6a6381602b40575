#pragma once
// Help picture: shows where the SIOPS data collector displays its version number, the value
// that the generators' collector-version field asks for.
#include <QDialog>
#include <QPixmap>

class QLabel;

class TfrmHelp : public QDialog {
    Q_OBJECT
public:
    explicit TfrmHelp(QWidget* owner = nullptr);

    // The 555 x 129 picture: the top of the collector's main window, its version underlined
    // and pointed at in red.
    static QPixmap figuraVersaoColetor();

private:
    QLabel* Image1;
};
