#pragma once
// What a generation run reads from and shows on its window, and the state it works on. The runs
// (ExecucaoAnual, ExecucaoBimestral, PassoGeracao) know the window only through these; the
// generator windows implement JanelaGeracao and own an EstadoGeracao.
#include "generation/IconesStatus.h"
#include "platform/dataset/ClientDataSet.h"

#include <QString>

struct AreaGeracao;

// The entry fields a run reads and may put the focus on.
enum class EntradaGeracao { Caminho, Versao, Empresa, NomeEmpresa, IBGE };

// The two gauges: the current pass and the whole run.
enum class MedidorGeracao { Parte, Todos };

// The state of a run: its year, the parameter table and the three work tables with their work
// files.
class EstadoGeracao {
public:
    // `sufixoTrabalho` goes before ".XML" in the work file names.
    explicit EstadoGeracao(const QString& sufixoTrabalho);
    EstadoGeracao(const EstadoGeracao&) = delete;
    EstadoGeracao& operator=(const EstadoGeracao&) = delete;

    QString ano; // exercise year of the run in progress

    platform::ClientDataSet cdsGERAR_REC;
    platform::ClientDataSet cdsGERAR_DES;
    platform::ClientDataSet cdsGERAR_DES_SUB;
    platform::ClientDataSet QrAux1; // the parameter table a run loads

    // The area's work table, and its work file in the year's data folder (folder code "D"),
    // looked up afresh.
    platform::ClientDataSet& trabalho(const AreaGeracao& area);
    QString arquivoTrabalho(const AreaGeracao& area) const;

    // Recreates the area's work table with its fields, empty and open, and saves it as its work
    // file, which replaces an old one whole (CRIA_XML_RECEITA, CRIA_XML_DESPESA and
    // CRIA_XML_DESPESA_SUB of the generator windows, one per area). A save that fails throws
    // platform::Error and leaves an old file as it was.
    void criaTrabalho(const AreaGeracao& area);

private:
    QString sufixoTrabalho_;
};

class JanelaGeracao {
public:
    virtual ~JanelaGeracao() = default;

    virtual EstadoGeracao& estado() = 0;

    // ---- entries
    virtual QString entrada(EntradaGeracao campo) const = 0;
    virtual void focaEntrada(EntradaGeracao campo) = 0;
    virtual bool exportaReceitas() const = 0;
    virtual bool exportaDespesas() const = 0;

    // ---- gauges; while a gauge's painting is held it is repainted only by repintaMedidor
    virtual int valorMedidor(MedidorGeracao medidor) const = 0;
    virtual void mudaMedidor(MedidorGeracao medidor, int valor) = 0;
    virtual void maximoMedidor(MedidorGeracao medidor, int maximo) = 0;
    virtual QString textoMedidor(MedidorGeracao medidor) const = 0;
    virtual void seguraPinturaMedidor(MedidorGeracao medidor, bool segura) = 0;
    virtual void repintaMedidor(MedidorGeracao medidor) = 0;

    // ---- status list and label
    virtual void limpaStatus() = 0; // the list emptied, no status row in progress
    // A new status row with the caption in state EstadoPreenchendo becomes the row in progress;
    // messages are let through.
    virtual void iniciaLinhaStatus(const QString& legenda) = 0;
    // The row in progress gets the state alone (EstadoVazio for a pass that found nothing,
    // EstadoErro for a collector file that was not written); its columns stay as they are.
    virtual void estadoLinhaAtual(EstadoStatus estado) = 0;
    // The row in progress completed: the count, today's date, no errors, and the state.
    virtual void terminaLinhaStatus(EstadoStatus estado, int quantas) = 0;
    // These two throw platform::Error without a row in progress (the list may have been emptied
    // since the row began).
    virtual void mostraProgresso(const QString& texto) = 0; // the status label
    virtual void repintaProgresso() = 0;

    // ---- error memo and buttons
    virtual void limpaErros() = 0;
    virtual void habilitaGerar(bool habilitado) = 0;
    virtual void mostraVisualizar(bool visivel) = 0;
    virtual void habilitaVisualizar(bool habilitado) = 0;

    // ---- a run in progress defers a close request (see ExecucaoGerador)
    virtual void entraExecucao() = 0;
    virtual void saiExecucao() = 0;
};

// Brackets a run: while it lives a close request is deferred; its destructor carries out a
// deferred request. The outermost one tells the window's execucaoMudou.
class ExecucaoGerador {
public:
    explicit ExecucaoGerador(JanelaGeracao& janela) : janela_(janela) { janela_.entraExecucao(); }
    ~ExecucaoGerador() { janela_.saiExecucao(); }
    ExecucaoGerador(const ExecucaoGerador&) = delete;
    ExecucaoGerador& operator=(const ExecucaoGerador&) = delete;

private:
    JanelaGeracao& janela_;
};
