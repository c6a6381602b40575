#pragma once
// A generator window for the run tests that need only the run: the entries are set by the test,
// and what the run shows is recorded (status rows, status label, gauges, error memo, buttons).
// The status rows follow the window's rules (the typed status calls of TfrmGerador): the same
// states, columns and errors; the window's own tests check that it shows them.
#include "generation/ExecucaoBimestral.h"
#include "generation/IconesStatus.h"
#include "generation/JanelaGeracao.h"
#include "platform/Errors.h"
#include "platform/text/Regional.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class JanelaGravada : public JanelaGeracao {
public:
    // A status row as the list shows it: caption, count, date, errors and state (EstadoStatus).
    struct Linha {
        QString legenda, ocorrencia, data, erros;
        int estado = EstadoPreenchendo;
    };
    struct Medidor {
        int valor = 0;
        int maximo = 100;
        bool segura = false;      // painting held
        std::vector<int> valores; // each value it moved to
    };

    // `sufixoTrabalho` as the window's profile gives it: "" annual, "_BIM" bimonthly.
    explicit JanelaGravada(const QString& sufixoTrabalho = QString()) : estado_(sufixoTrabalho) {}

    // ---- entries, as the user left them
    QString caminho, versao = QStringLiteral("1.3.0"), empresa, nomeEmpresa,
                     ibge = QStringLiteral("123456");
    bool receitas = true, despesas = true;

    // ---- recorded
    std::vector<Linha> linhas;
    int linhaAtual = -1;      // the row in progress; -1 when none
    QString rotulo;           // the status label
    QStringList rotulosParte; // the label whenever the pass gauge moved, when it was another
    Medidor parte, todos;
    int limpezasMemo = 0; // times the run emptied the error memo
    bool gerarHabilitado = true, visualizarVisivel = false, visualizarHabilitado = true;
    std::vector<EntradaGeracao> focos; // entries the run put the focus on, in order
    int execucoes = 0;                 // runs in progress

    // The entry the run put the focus on last; none when it put it on none.
    std::optional<EntradaGeracao> foco() const {
        if (focos.empty())
            return std::nullopt;
        return focos.back();
    }

    EstadoGeracao& estado() override { return estado_; }

    QString entrada(EntradaGeracao campo) const override {
        switch (campo) {
        case EntradaGeracao::Caminho:
            return caminho;
        case EntradaGeracao::Versao:
            return versao;
        case EntradaGeracao::Empresa:
            return empresa;
        case EntradaGeracao::NomeEmpresa:
            return nomeEmpresa;
        case EntradaGeracao::IBGE:
            break;
        }
        return ibge;
    }
    void focaEntrada(EntradaGeracao campo) override { focos.push_back(campo); }
    bool exportaReceitas() const override { return receitas; }
    bool exportaDespesas() const override { return despesas; }

    int valorMedidor(MedidorGeracao m) const override { return medidor(m).valor; }
    void mudaMedidor(MedidorGeracao m, int valor) override {
        const bool moveu = medidor(m).valor != valor;
        medidor(m).valor = valor;
        if (moveu)
            medidor(m).valores.push_back(valor);
        if (m == MedidorGeracao::Parte && moveu &&
            (rotulosParte.isEmpty() || rotulosParte.last() != rotulo))
            rotulosParte << rotulo;
    }
    void maximoMedidor(MedidorGeracao m, int maximo) override { medidor(m).maximo = maximo; }
    // The percentage, as a gauge shows it.
    QString textoMedidor(MedidorGeracao m) const override {
        const Medidor& g = medidor(m);
        return QString::number(g.maximo > 0 ? qint64(g.valor) * 100 / g.maximo : 0) + '%';
    }
    void seguraPinturaMedidor(MedidorGeracao m, bool segura) override {
        medidor(m).segura = segura;
    }
    void repintaMedidor(MedidorGeracao) override {}

    void limpaStatus() override {
        linhas.clear();
        linhaAtual = -1;
    }
    void iniciaLinhaStatus(const QString& legenda) override {
        linhas.push_back({legenda, {}, {}, {}, EstadoPreenchendo});
        linhaAtual = int(linhas.size()) - 1;
    }
    void estadoLinhaAtual(EstadoStatus estado) override { atual().estado = estado; }
    void terminaLinhaStatus(EstadoStatus estado, int quantas) override {
        Linha& linha = atual();
        linha.ocorrencia = QString::number(quantas);
        linha.data = platform::Regional::formatShortDate(QDate::currentDate());
        linha.erros = QStringLiteral("0");
        linha.estado = estado;
    }
    void mostraProgresso(const QString& texto) override { rotulo = texto; }
    void repintaProgresso() override {}

    void limpaErros() override { ++limpezasMemo; }
    void habilitaGerar(bool habilitado) override { gerarHabilitado = habilitado; }
    void mostraVisualizar(bool visivel) override { visualizarVisivel = visivel; }
    void habilitaVisualizar(bool habilitado) override { visualizarHabilitado = habilitado; }

    void entraExecucao() override { ++execucoes; }
    void saiExecucao() override { --execucoes; }

private:
    Medidor& medidor(MedidorGeracao m) { return m == MedidorGeracao::Parte ? parte : todos; }
    const Medidor& medidor(MedidorGeracao m) const {
        return m == MedidorGeracao::Parte ? parte : todos;
    }
    Linha& atual() {
        if (linhaAtual < 0 || linhaAtual >= int(linhas.size()))
            throw platform::Error(QStringLiteral("No status row in progress"));
        return linhas[size_t(linhaAtual)];
    }

    EstadoGeracao estado_;
};

// The bimester box of the bimonthly window, as the user left it.
class BimestreGravado : public EscolhaBimestre {
public:
    // The item at `indice` (0..5) picked, as the box shows it; -1: none picked.
    explicit BimestreGravado(int indice = 1) { escolhe(indice); }

    void escolhe(int indice) {
        static const char* const itens[] = {
            "1º Bimestre (Janeiro -  Fevereiro)", "2º Bimestre (Março - Abril)",
            "3º Bimestre (Maio - Junho)",         "4º Bimestre (Julho - Agosto)",
            "5º Bimestre (Setembro - Outubro)",   "6º Bimestre (Novembro - Dezembro)"};
        indice_ = indice;
        texto_ = indice >= 0 && indice < 6 ? QString::fromUtf8(itens[indice])
                                           : QStringLiteral(" <Escolha o Mês>");
    }

    int focos = 0; // times the run put the focus on the box

    int indiceBimestre() const override { return indice_; }
    QString textoBimestre() const override { return texto_; }
    void focaBimestre() override { ++focos; }

private:
    int indice_ = -1;
    QString texto_;
};
