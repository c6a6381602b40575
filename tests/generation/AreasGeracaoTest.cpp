// The areas table: every row is whole and consistent with itself, so an area added or changed
// in one place cannot leave the runs and the writer disagreeing.
#include "generation/AreasGeracao.h"

#include "generation/ArquivoImpt.h"
#include "platform/dataset/ClientDataSet.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(AreasGeracao, the_runs_go_through_revenue_expense_and_subfunction_once_each) {
    const AreaSIOPS ordem[] = {AreaSIOPS::Receita, AreaSIOPS::Despesa, AreaSIOPS::DespesaSub};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(AreasGeracao[i].area, ordem[i]);
        EXPECT_EQ(&AreaDe(ordem[i]), &AreasGeracao[i]);
    }
}

TEST(AreasGeracao, every_statement_selects_entity_and_the_areas_key_column) {
    for (const AreaGeracao& a : AreasGeracao) {
        for (const SqlGeracao* sql : {&a.sqlAnualAtual, &a.sqlAnualSeguinte, &a.sqlBimestral}) {
            for (bool uma : {true, false}) {
                const QString texto = sql->texto(uma);
                EXPECT_TRUE(texto.contains(QLatin1String(a.chave))) << a.chave;
                EXPECT_TRUE(texto.contains(QLatin1String("EMPRESA"))) << a.chave;
            }
            EXPECT_NE(sql->texto(true), sql->texto(false)) << a.chave;
        }
    }
}

// What the collector writer reads from a work table, and names that never collide.
TEST(AreasGeracao, work_tables_carry_what_the_writer_reads_and_names_are_distinct) {
    QSet<QString> nomes;
    for (const AreaGeracao& a : AreasGeracao) {
        platform::ClientDataSet t;
        t.setFieldDefs(DefinicoesTrabalho(a));
        t.createDataSet();
        for (const char* campo : {"TIPO", "CODIGO", "VALOR1", "VALOR2", "CHAVE", "TAG"})
            EXPECT_NE(t.findField(QLatin1String(campo)), nullptr) << a.arquivoTrabalho << campo;
        nomes << QLatin1String(a.arquivoTrabalho) << QString::fromUtf8(a.legendaAnual)
              << QString::fromUtf8(a.legendaBimestral);
        ContextoImpt ctx;
        nomes << NomeArquivoImpt(a.area, ctx);
    }
    EXPECT_EQ(nomes.size(), 12);
}

} // namespace
