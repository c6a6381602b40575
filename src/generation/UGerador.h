#pragma once
// What the annual and the bimonthly generator windows share: the entry fields, the status list
// with its state icons and legend, the gauges, the three work tables with their work files, the
// module settings file "SIOPSKLEV.INI" read on showing, and the window's lifecycle. The two
// windows differ only in what PerfilGerador holds and in the controls of their title panel.
//
// Runs and closing. A run (the "Gerar Arquivos" handler) lets the window system's messages
// through (when a status row begins and after each pass), so the main window may ask this window to
// close in the middle of it. The window must not be destroyed under the run, so:
//   - the run holds an ExecucaoGerador (JanelaGeracao.h) for its whole length (declared first
//     in the handler, so that it ends after the run's own clean-up, also when the run ends by an
//     exception);
//   - while it lives, a close request is refused (closeEvent ignores it, close() returns false)
//     and recorded;
//   - when it ends, a recorded request is carried out: the window (with its MDI frame) closes
//     and is freed once control returns to the event loop.
// Callers that close a generator must therefore use close() (on the window or its MDI frame)
// and never delete it directly.
#include "generation/ConfiguracaoGerador.h"
#include "generation/JanelaGeracao.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

struct AreaGeracao;

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// Where the two windows differ.
struct PerfilGerador {
    QString nomeJanela;     // object name and caption: "frmGerarAnual", "frmGerarBimestral"
    QString titulo;         // caption of the title panel
    QString chaveVersao;    // settings key of the collector version
    QString versaoPadrao;   // version when that key is missing or empty
    QString tituloPasta;    // title of the folder dialog; empty for the dialog's standard one
    QString sufixoTrabalho; // put before ".XML" in the work file names
    const char* AreaGeracao::*legenda = nullptr; // the status captions its run writes
};

class TfrmGerador : public QWidget, public JanelaGeracao {
    Q_OBJECT
public:
    ~TfrmGerador() override;

    // Data role of column 0 of a status row that holds its state (EstadoStatus).
    static constexpr int PapelEstado = Qt::UserRole + 1;

    // The state of the runs: year, parameter and work tables.
    EstadoGeracao& estado() override { return estado_; }

    // The status call in its text form, over the typed calls the runs use: CONDICAO "2" begins
    // a row with caption ARQ (iniciaLinhaStatus), "3" marks the current row empty (the white
    // flag alone); any other is the number of a state: the current row gets QuantasLin, today's
    // date, Erros and that state. Throws platform::Error without a current row or for a
    // CONDICAO that is not a state's number.
    void ESCREVE_ESTATUS(const QString& ARQ, const QString& CONDICAO, int QuantasLin, int Erros);

    // Appends a problem ("P") or solution ("S") block to the error memo (LinhasErro); any other
    // TIPO appends nothing. No run writes errors.
    void ESCREVE_ERRO(const QString& MSG, const QString& TIPO);

    // ---- handlers
    void FormShow();
    void edEmpresaExit();
    void btnEntidadeClick();
    void btnAbrirClick();
    void BitHelpClick();
    // The inconsistency report window with the error memo's text, modal.
    void btnVisualizarClick();
    // The run; each window has its own.
    virtual void btnGeraArqClick();

    // ---- runs and the deferred close
    bool emExecucao() const { return execucoes_ > 0; }

signals:
    // A run begins (true) or ends (false); its end is told before a close it deferred is
    // carried out.
    void execucaoMudou(bool emExecucao);

protected:
    TfrmGerador(const PerfilGerador& perfil, QWidget* parent);

    // The title panel and its layout, for the controls of each window.
    QLabel* painelTitulo() const { return pTitulo; }
    QHBoxLayout* layoutTitulo() const { return layoutTitulo_; }

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ---- JanelaGeracao
    QString entrada(EntradaGeracao campo) const override;
    void focaEntrada(EntradaGeracao campo) override;
    bool exportaReceitas() const override;
    bool exportaDespesas() const override;
    int valorMedidor(MedidorGeracao medidor) const override;
    void mudaMedidor(MedidorGeracao medidor, int valor) override;
    void maximoMedidor(MedidorGeracao medidor, int maximo) override;
    QString textoMedidor(MedidorGeracao medidor) const override;
    void seguraPinturaMedidor(MedidorGeracao medidor, bool segura) override;
    void repintaMedidor(MedidorGeracao medidor) override;
    void limpaStatus() override;
    // A new row with the caption and the gear, brought into view; messages are let through and
    // the list gets the focus.
    void iniciaLinhaStatus(const QString& legenda) override;
    // The current row's state and icon alone.
    void estadoLinhaAtual(EstadoStatus estado) override;
    void terminaLinhaStatus(EstadoStatus estado, int quantas) override;
    void mostraProgresso(const QString& texto) override;
    void repintaProgresso() override;
    void limpaErros() override;
    void habilitaGerar(bool habilitado) override;
    void mostraVisualizar(bool visivel) override;
    void habilitaVisualizar(bool habilitado) override;
    void entraExecucao() override;
    void saiExecucao() override;

    // ---- controls (object names as the fields are named; tests find them by those names)
    QLabel* pTitulo;
    QLineEdit* edCaminho;
    QToolButton* btnAbrir;
    QLineEdit* edVersao;
    QToolButton* BitHelp;
    QLineEdit* edEmpresa;
    QToolButton* btnEntidade;
    QLabel* lblNome;
    QLineEdit* edIBGE;
    QLabel* Label1;
    QCheckBox* chReceitas;
    QCheckBox* chDespesas;
    QLabel* lblStatus;
    QTreeWidget* lstStatus;
    QProgressBar* GParte;
    QProgressBar* GTodos;
    QPushButton* btnGeraArq;
    QPushButton* btnVisualizar;
    QPlainTextEdit* Memo1;
    QList<QIcon> imgStatus; // IconesStatus()

    QLineEdit* caixa(EntradaGeracao campo) const;
    QProgressBar* medidor(MedidorGeracao medidor) const;
    QTreeWidgetItem& linhaAtual() const; // throws platform::Error without one
    void completaLinha(int estado, int quantas, int erros);
    void fechaJanela();

    PerfilGerador perfil_;
    EstadoGeracao estado_;
    QTreeWidgetItem* linhaAtual_ = nullptr; // status row begun last (iniciaLinhaStatus)
    QHBoxLayout* layoutTitulo_;
    bool mostrada_ = false;
    int execucoes_ = 0;
    bool fechamentoPendente_ = false;
};
