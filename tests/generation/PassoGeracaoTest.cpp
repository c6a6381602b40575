// A pass of a run on its window's interface alone: no window, tables in memory, the work file in
// a temporary folder.
#include "generation/PassoGeracao.h"

#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace {

// What a run shows, as a window would keep it.
class JanelaGravada : public JanelaGeracao {
public:
    // Handed out by estado() with an empty work suffix; the test fills its QrAux1 as the code
    // table the pass walks.
    EstadoGeracao estadoGravado{QString()};
    QStringList status; // "ARQ|CONDICAO|QuantasLin|Erros" of each call
    // Both gauges are present from the start, so valorMedidor's at() finds them; any other gauge
    // would throw std::out_of_range.
    std::map<MedidorGeracao, int> medidores{{MedidorGeracao::Parte, 0}, {MedidorGeracao::Todos, 0}};
    // Filled only by seguraPinturaMedidor; reading it with operator[] gives false for a gauge that
    // was never held.
    std::map<MedidorGeracao, bool> segurados;
    QString progresso;

    EstadoGeracao& estado() override { return estadoGravado; }
    QString entrada(EntradaGeracao) const override { return QString(); }
    void focaEntrada(EntradaGeracao) override {}
    bool exportaReceitas() const override { return true; }
    bool exportaDespesas() const override { return true; }
    int valorMedidor(MedidorGeracao m) const override { return medidores.at(m); }
    void mudaMedidor(MedidorGeracao m, int valor) override { medidores[m] = valor; }
    void maximoMedidor(MedidorGeracao, int) override {}
    // The raw value rather than a percentage, which is enough for these checks.
    QString textoMedidor(MedidorGeracao m) const override {
        return QString::number(medidores.at(m));
    }
    void seguraPinturaMedidor(MedidorGeracao m, bool segura) override { segurados[m] = segura; }
    void repintaMedidor(MedidorGeracao) override {}
    void limpaStatus() override { status.clear(); }
    // Each status call appends one line ("inicia <caption>", "estado <n>", "termina <n> <count>"),
    // so the test compares the whole sequence of calls in order.
    void iniciaLinhaStatus(const QString& legenda) override { status << "inicia " + legenda; }
    void estadoLinhaAtual(EstadoStatus estado) override {
        status << QStringLiteral("estado %1").arg(estado);
    }
    void terminaLinhaStatus(EstadoStatus estado, int quantas) override {
        status << QStringLiteral("termina %1 %2").arg(estado).arg(quantas);
    }
    void mostraProgresso(const QString& texto) override { progresso = texto; }
    void repintaProgresso() override {}
    void limpaErros() override {}
    void habilitaGerar(bool) override {}
    void mostraVisualizar(bool) override {}
    void habilitaVisualizar(bool) override {}
    void entraExecucao() override {}
    void saiExecucao() override {}
};

// Rebuilds t with one 20-character string column, one row per value in list order, and leaves the
// cursor on the first row; close() first lets a dataset be refilled, and an empty list leaves an
// empty table.
void criaTabela(platform::ClientDataSet& t, const char* coluna, const QStringList& valores) {
    t.close();
    t.setFieldDefs({platform::FieldDef(QLatin1String(coluna), platform::FieldType::String, 20)});
    t.createDataSet();
    for (const QString& v : valores) {
        t.append();
        t.fieldByName(QLatin1String(coluna)).setAsString(v);
        t.post();
    }
    t.first();
}

struct CasoPasso {
    const char* nome;
    QStringList trabalho; // work rows at the end of the pass
    const char* fim;      // how the status row ends
};

void PrintTo(const CasoPasso& c, std::ostream* os) {
    *os << c.nome;
}

class PassoSemJanela : public ::testing::TestWithParam<CasoPasso> {};

TEST_P(PassoSemJanela, counts_what_the_rule_counts_and_moves_the_gauges) {
    const CasoPasso& caso = GetParam();
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    JanelaGravada janela;
    // Code "C" is found twice in the dataset, "D" not at all; the rule refuses "C".
    criaTabela(janela.estado().QrAux1, "CODIGO", {"A", "B", "C", "D"});
    platform::ClientDataSet consulta, trabalho;
    criaTabela(consulta, "CONTA", {"C", "A", "B", "C"});
    criaTabela(trabalho, "CODIGO", caso.trabalho);
    janela.mudaMedidor(MedidorGeracao::Todos, 2);

    PassoGeracao passo(janela, "Receita - Exercicio 2025");
    passo.inicia();
    EXPECT_EQ(janela.progresso, "Receita - Exercicio 2025");
    QStringList encontrados;
    // The callback is expected for A, B and C once each, in code-table order, although C appears
    // twice in consulta and D never; returning false for C refuses it.
    passo.percorre(consulta, "CONTA", [&] {
        encontrados << consulta.fieldByName("CONTA").asString();
        return consulta.fieldByName("CONTA").asString() != "C";
    });
    EXPECT_FALSE(janela.segurados[MedidorGeracao::Parte]); // painted again after the pass
    const QString arquivo = pasta.filePath("TRABALHO.XML");
    // The work table is saved to this file, which must exist afterwards even when the table has no
    // rows.
    passo.termina(trabalho, arquivo);

    EXPECT_EQ(encontrados, QStringList({"A", "B", "C"}));
    EXPECT_EQ(janela.valorMedidor(MedidorGeracao::Parte), 4);
    EXPECT_EQ(janela.valorMedidor(MedidorGeracao::Todos), 3);
    // After "inicia" exactly one call follows: "termina 1 2" when the work table holds two rows,
    // "estado 3" alone when it is empty.
    EXPECT_EQ(janela.status, QStringList({"inicia Receita - Exercicio 2025", caso.fim}));
    EXPECT_TRUE(QFileInfo::exists(arquivo));
}

INSTANTIATE_TEST_SUITE_P(Passo, PassoSemJanela,
                         // green flag with the count; white flag alone
                         ::testing::Values(CasoPasso{"com_linhas", {"A", "B"}, "termina 1 2"},
                                           CasoPasso{"sem_linhas", {}, "estado 3"}),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace
