// What the grids show whole: in the fonts of this platform every column title, and a longest code
// of the length the column holds, fit their column with the margins the style keeps; the editor
// and the pick list open at their size, and an enlarged editor gives the extra width to the
// description. One installation serves every window.
#include "../generation/InstalacaoBimestral.h"
#include "CampoJanela.h"

#include "datapacket/ArquivoPacote.h"
#include "dialogs/LocalizaEmpresa.h"
#include "platform/ui/ColumnWidths.h"
#include "relationship/ULista.h"
#include "relationship/URelacionar.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QTableView>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

using testsupport::campo;

namespace {

// The windows of one case, freed before the installation.
struct Janelas {
    // The window is freed in the destructor body, before either member is destroyed, so it never
    // outlives the installation it was built on.
    InstalacaoBimestral inst;
    std::unique_ptr<QWidget> janela;
    ~Janelas() { janela.reset(); }
};

// Any view that is not a QTableView is taken as a QTreeView; the QTreeWidget case falls there.
QHeaderView* titulos(QAbstractItemView* v) {
    if (auto* t = qobject_cast<QTableView*>(v))
        return t->horizontalHeader();
    return static_cast<QTreeView*>(v)->header();
}

QAbstractItemView* editor(Janelas& j, PaginaRelacionamento modo, const char* grid) {
    // The installation is connected before the dialog is built, and the mode is set before show(),
    // as DefineModo requires. The grid is found by its object name and may be null, which the test
    // asserts. Moving the window into j keeps it alive until the case ends.
    j.inst.conecta();
    auto tela = std::make_unique<TFRelacionar>();
    tela->DefineModo(modo);
    tela->show();
    auto* g = tela->findChild<QTableView*>(QLatin1String(grid));
    j.janela = std::move(tela);
    return g;
}

QAbstractItemView* listaCodigos(Janelas& j) {
    auto tela = std::make_unique<TFLista>();
    // The code list is loaded from the installation's TABDEF folder before show(), so the grid
    // lays out with rows in it.
    CarregaPacoteDadosXML(tela->cdsDados, j.inst.tabdef + "SIOPS_RECEITA.XML");
    tela->show();
    auto* g = campo<QTableView>(*tela, "DBGrid1");
    j.janela = std::move(tela);
    return g;
}

QAbstractItemView* pesquisaEmpresa(Janelas& j) {
    j.inst.conecta();
    // The search window is built on the data module's connection, which conecta() has just opened.
    auto tela = std::make_unique<TFrmPesquisaEmpresa>(dm->Conexao);
    tela->show();
    auto* g = campo<QTableView>(*tela, "gridpesquisa");
    j.janela = std::move(tela);
    return g;
}

QAbstractItemView* statusGerador(Janelas& j) {
    // The status tree belongs to the window that the installation opens; it is not stored in
    // j.janela.
    return campo<QTreeWidget>(j.inst.abre(), "lstStatus");
}

struct Coluna {
    QString titulo;
    QString amostra; // the longest text of its kind; empty for a free text
};

// nome names the test instance and is what PrintTo prints; colunas lists every column in model
// order.
struct CasoGrid {
    const char* nome;
    std::function<QAbstractItemView*(Janelas&)> abre;
    QList<Coluna> colunas;
};
void PrintTo(const CasoGrid& c, std::ostream* os) {
    *os << c.nome;
}

// Runs of '9' serve as the widest samples of fixed-length codes.
const QString siops(11, u'9');     // a SIOPS code: the 11-character account code
const QString receita(14, u'9');   // a revenue code of 14 digits
const QString categoria(14, u'9'); // CATEC, 14 characters
const QString ficha = QStringLiteral("99999");

class TextosCabem : public ::testing::TestWithParam<CasoGrid> {};

TEST_P(TextosCabem, every_title_and_longest_code_fits_its_column) {
    const CasoGrid& c = GetParam();
    Janelas j;
    QAbstractItemView* grid = c.abre(j);
    ASSERT_NE(grid, nullptr);
    // Processing events lets the layout run before any column width is read.
    QCoreApplication::processEvents();
    QHeaderView* cabecalho = titulos(grid);
    // Equal counts keep the indexing of c.colunas within range and catch an extra or missing
    // column.
    ASSERT_EQ(grid->model()->columnCount(), c.colunas.size());
    const int margens = platform::ui::cellTextMargins(*grid);
    QFont negrito = cabecalho->font();
    negrito.setBold(true); // titles are bold in most grids: the wider case for all
    const QFontMetricsF titulo(negrito);
    const QFontMetricsF celula(grid->font());
    for (int i = 0; i < c.colunas.size(); ++i) {
        const Coluna& col = c.colunas[i];
        const int largura = cabecalho->sectionSize(i);
        EXPECT_EQ(grid->model()->headerData(i, Qt::Horizontal).toString(), col.titulo);
        EXPECT_LE(titulo.horizontalAdvance(col.titulo) + margens, largura)
            << col.titulo.toStdString();
        // The header's own size hint also covers what the style adds beyond the text, such as a
        // sort indicator.
        EXPECT_LE(cabecalho->sectionSizeHint(i), largura) << col.titulo.toStdString();
        if (!col.amostra.isEmpty()) {
            EXPECT_LE(celula.horizontalAdvance(col.amostra) + margens, largura)
                << col.titulo.toStdString() << ": " << col.amostra.toStdString();
        }
    }
}

const QString codigoSiops = QString::fromUtf8("Código SIOPS [F2]");
const QString codigo = QString::fromUtf8("CÓDIGO");
const QString descricao = QString::fromUtf8("DESCRIÇÃO");

// The last lambda gives each instance its case name, e.g.
// Grids/TextosCabem.every_title_and_longest_code_fits_its_column/editor_revenue. The deduction
// grid is expected to show the same four columns as the revenue grid.
INSTANTIATE_TEST_SUITE_P(
    Grids, TextosCabem,
    ::testing::Values(
        CasoGrid{"editor_revenue",
                 [](Janelas& j) { return editor(j, PaginaRelacionamento::Receita, "DBGridR_BIM"); },
                 {{codigoSiops, siops}, {"FICHA", ficha}, {codigo, receita}, {descricao, {}}}},
        CasoGrid{"editor_expense",
                 [](Janelas& j) { return editor(j, PaginaRelacionamento::Despesa, "DBGridD_BIM"); },
                 {{codigoSiops, siops}, {codigo, categoria}, {descricao, {}}}},
        CasoGrid{"editor_deduction",
                 [](Janelas& j) { return editor(j, PaginaRelacionamento::Deducao, "DBGridDEDUZ"); },
                 {{codigoSiops, siops}, {"FICHA", ficha}, {codigo, receita}, {descricao, {}}}},
        CasoGrid{"pick_list",
                 listaCodigos,
                 {{QString::fromUtf8("Código"), siops}, {QString::fromUtf8("Descrição"), {}}}},
        CasoGrid{"company_search", pesquisaEmpresa, {{"EMPRESA", "9999"}, {"NOME", {}}}},
        CasoGrid{"generator_status_list",
                 statusGerador,
                 {{"Arquivo Gerado", {}},
                  {QString::fromUtf8("Ocorrência"), "99999"},
                  {"Data", "28/12/2026"},
                  {"Erros", "0"}}}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---------------------------------------------------------------- size and stretch

TEST(TamanhoJanelas, editor_and_pick_list_open_at_their_size) {
    // One Janelas serves both windows: listaCodigos replaces j.janela, which frees the editor
    // before the list is measured.
    Janelas j;
    editor(j, PaginaRelacionamento::Receita, "DBGridR_BIM");
    QCoreApplication::processEvents();
    // The sizes are exact pixel sizes, so any change to a window's initial geometry must update
    // them.
    EXPECT_EQ(j.janela->size(), QSize(831, 643));
    listaCodigos(j);
    QCoreApplication::processEvents();
    EXPECT_EQ(j.janela->size(), QSize(743, 457));
}

TEST(TamanhoJanelas, an_enlarged_editor_gives_the_extra_width_to_the_description) {
    // Each mode gets a fresh Janelas, so each editor is freed before the next one is built.
    for (const auto& [modo, nome] : {std::pair{PaginaRelacionamento::Receita, "DBGridR_BIM"},
                                     std::pair{PaginaRelacionamento::Despesa, "DBGridD_BIM"},
                                     std::pair{PaginaRelacionamento::Deducao, "DBGridDEDUZ"}}) {
        Janelas j;
        auto* grid = static_cast<QTableView*>(editor(j, modo, nome));
        QCoreApplication::processEvents();
        const int colunas = grid->model()->columnCount();
        QList<int> antes;
        for (int i = 0; i < colunas; ++i)
            antes << grid->columnWidth(i);
        // The description ends at the grid's right edge: no empty band, no scroll bar.
        EXPECT_EQ(grid->horizontalHeader()->length(), grid->viewport()->width()) << nome;

        // The window grows by 200 by 100. Every column but the last must keep its width, and the
        // description column must take exactly the 200 extra pixels.
        j.janela->resize(j.janela->width() + 200, j.janela->height() + 100);
        QCoreApplication::processEvents();
        for (int i = 0; i < colunas - 1; ++i)
            EXPECT_EQ(grid->columnWidth(i), antes[i]) << nome << " column " << i;
        EXPECT_EQ(grid->columnWidth(colunas - 1), antes.last() + 200) << nome;
    }
}

} // namespace
