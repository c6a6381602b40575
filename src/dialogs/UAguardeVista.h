#pragma once
// The wait panel shown around long database work: "Aguarde..." with the busy cursor. The
// callers create it, set the gauge's maximum to 1, show it without waiting and free it when the
// work ends, also when it fails; freeing it restores the default cursor.
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;

class TfrmAguardeVista : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAguardeVista(QWidget* owner = nullptr);
    ~TfrmAguardeVista() override;

    // The pictures: the glossy green bar (400 x 100, transparent around it) and the clock with
    // a blue circular arrow (96 x 96).
    static QPixmap figuraBarra();
    static QPixmap figuraRelogio();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class AguardeVista; // sets the gauge's maximum

    QLabel* Img;
    QLabel* Image1;
    QLabel* lblCaption;
    QLabel* Lmens1;
    QProgressBar* PROGRESS;
};

// The panel most recently created; cleared when that panel is freed.
extern TfrmAguardeVista* frmAguardeVista;

// What every caller does around its work: creates the panel into frmAguardeVista, sets the
// gauge's maximum to 1 and shows it; frees it when the scope ends, also by an exception.
class AguardeVista {
public:
    explicit AguardeVista(QWidget* owner = nullptr);
    ~AguardeVista();
    AguardeVista(const AguardeVista&) = delete;
    AguardeVista& operator=(const AguardeVista&) = delete;

private:
    QPointer<TfrmAguardeVista> painel_; // its owner may have freed it first
};
