#pragma once
// The link-group dialog: the link groups that the revenue allocations use, in a check list, and
// the choice stored in the client record (VinculosCliente). Shown modally through
// platform::ui::execModal; "&Salvar" stores the ticked groups and closes with Accepted,
// "Apagar Itens Selecionados" stores NULL and unticks everything, "&Cancela" stores nothing.
// What was stored stays stored whatever button closes the dialog afterwards.
//
// Database failures are not handled here: they reach the default error handler, and "&Salvar"
// then neither shows its message nor closes the dialog.
#include "dialogs/VinculosCliente.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace platform {
class Connection;
}

inline constexpr const char* MsgParametrosSalvos = "Parâmetros Salvos Com Sucesso!";

class TFrmVinculo : public QDialog {
    Q_OBJECT
public:
    // Over the data module's current-year connection.
    explicit TFrmVinculo(QWidget* owner = nullptr);
    TFrmVinculo(platform::Connection& conexao, QWidget* owner = nullptr);
    ~TFrmVinculo() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* Panel2;
    QLabel* Label4;
    QLabel* Label2;
    QListWidget* CheckVINCULO;
    QLabel* Label3;
    QPushButton* Button1;
    QPushButton* btnOk;
    QPushButton* BitBtn1;

    VinculosCliente vinculos; // qrVINCULO, qrAux, qrExecute

    // Fills the list and ticks the stored groups; run once, when the dialog is first shown.
    void FormShow();
    void btnOkClick();
    void Button1Click();

    // The texts of the ticked items, in list order.
    QStringList itensMarcados() const;

    void montaTela();
    bool mostrada_ = false;
};

// The dialog while the main window shows it; null otherwise.
extern TFrmVinculo* FrmVinculo;
