#pragma once
// SIOPS code pick list: the modal dialog in which the user picks one code of a SIOPS parameter
// table, narrowing the list by a code prefix or by a piece of the description. Its caller (the
// relation by code lookup) loads the table into cdsDados, sets the title, the starting prefix and
// the status label, shows it and, on OK, reads CODIGO and TAG of the current row. The dialog
// never changes the list: insertions are cancelled and deletions refused, without a message.
#include "dialogs/CelulaGrid.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "relationship/ConsultaCodigo.h"

#include <QColor>
#include <QDialog>
#include <QStyledItemDelegate>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

// The help message: carriage returns without line feeds, a blank at the end.
QString MsgAjudaLista();
inline constexpr const char* TituloAjudaLista = "ATENÇÃO";

// ---- search

// The filter a search leaves on the list.
struct FiltroLista {
    QString expressao;
    bool ligado = false;
};

// The upper-casing of the filter engine's Upper(), so that a typed piece and a stored
// description fold alike: "saúde" and "SAÚDE" both give "SAÚDE".
QString MaiusculasPesquisa(const QString& texto);

// The filter built from the two search boxes. The code box decides while it holds anything:
// " CODIGO like '<code>%'"; otherwise the description box: " Upper(Descricao) like '%<piece>%'"
// with the piece upper-cased as Upper() does; both empty: no filter. The text goes in untrimmed;
// "%" and "_" stay wildcards and a quote is doubled, so it is matched literally.
FiltroLista FiltroPesquisaLista(const QString& codigo, const QString& descricao);

// The search: first row, the filter of the two boxes switched on or off (the first matching row
// in CODIGO order becomes current), and the list opened if it is not open.
void PesquisaLista(platform::ClientDataSet& lista, const QString& codigo, const QString& descricao);

// ---- painting

// A tinted row: its CHAVE is empty or exactly "N" (padding of a fixed-length field aside).
bool LinhaTingidaLista(const QString& chave);

// The colours of a data cell: stripes by the row's 1-based position in the list as shown,
// tinted rows in their own colour, and the current row (a state of exactly selected and/or
// focused) orange, bold when tinted.
CoresCelula CoresGridLista(int posicao, const QString& chave, EstadosCelula estado);

// Cell painting of the list's grid.
class PintaGridLista : public QStyledItemDelegate {
    Q_OBJECT
public:
    PintaGridLista(const platform::ClientDataSet& lista, QObject* parent = nullptr);

    CoresCelula cores(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    const platform::ClientDataSet& lista_;
};

// ---- the dialog

class TFLista : public QDialog {
    Q_OBJECT
public:
    explicit TFLista(QWidget* owner = nullptr);
    ~TFLista() override;

    // The list: TIPO, CODIGO, DESCRICAO, CHAVE, TAG, fixed-length text, in CODIGO order.
    platform::ClientDataSet cdsDados;

    void BitPesquisarClick();
    void edCodigoChange();
    void DBGrid1DblClick();
    void spHelpClick();

protected:
    void showEvent(QShowEvent* event) override; // FormShow
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    friend std::optional<EscolhaLista> EscolheNaLista(const PedidoLista& pedido, QWidget* dono);
    void montaTela();

    // The widgets, named as their objects are: tests find them by that name.
    platform::DataSetModel* dsDados;
    QLabel* pNome;
    QLineEdit* edCodigo;
    QLineEdit* edPesquisa;
    QPushButton* BitPesquisar;
    QTableView* DBGrid1;
    PintaGridLista* pintaGrid;
    QLabel* lblStatus;
    QToolButton* spHelp;
    QPushButton* btnOK;
    QPushButton* btncancelar;
};

// The dialog while a lookup shows it; null otherwise.
extern TFLista* FLista;

// The lookup's pick list: creates it, loads the file into it (a failure passes on, nothing
// shown), sets title, prefix and status, shows it through the platform's modal call owned by
// `dono` and reads the current row on OK.
std::optional<EscolhaLista> EscolheNaLista(const PedidoLista& pedido, QWidget* dono = nullptr);
