// The relationship editor's window offscreen on the fixture databases: its modes, the opening's
// captions, tabs and counts, the grids, and the wiring of its buttons, keys, tabs and popup to
// the editor's rules, with every box answered through the message responder.
#include "CampoJanela.h"
#include "InstalacaoRelacionamento.h"
#include "ScriptedResponder.h"
#include "TextoVisivel.h"
#include "app/UPrincipalSIOPS.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>

using testsupport::campo;

namespace {

using platform::ui::Button;
using platform::ui::Icon;
using platform::ui::ScriptedResponder;
using platform::ui::ShownKind;

// Simulates a user's click on tab `indice`: a left-button press and then a release, both at the
// centre of that tab's rectangle, are sent straight to the control's tab bar. The change therefore
// goes through the bar's own mouse handling, and through whatever the control does on that path,
// rather than through a direct setCurrentIndex call. The global positions are mapped from the same
// local point.
void clicaAba(PaginaFolhas* controle, int indice) {
    QTabBar* barra = controle->tabBar();
    const QPoint p = barra->tabRect(indice).center();
    // On the press, the left button is both the event's button and the only button held.
    QMouseEvent aperta(QEvent::MouseButtonPress, p, barra->mapToGlobal(p), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(barra, &aperta);
    // On the release, no button is held any more, so the held-buttons argument is NoButton while
    // the event's button stays LeftButton.
    QMouseEvent solta(QEvent::MouseButtonRelease, p, barra->mapToGlobal(p), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(barra, &solta);
}

// The pending-changes question, built once from the UTF-8 message constant. The sheet-change and
// closing tests compare the asked box's text against it.
const QString perguntaTexto = QString::fromUtf8(MsgDadosSemGravar);

// Base fixture for every test below. It adds two helpers to JanelaRelacionamento, whose setup and
// window helpers (monta, abreJanela, tecla, consulta and the rest) the tests call.
class URelacionarTest : public JanelaRelacionamento {
protected:
    // Clears the relation of the row of FICHA `ficha` on the revenue sheet through the popup.
    void limpaReceita(platform::ClientDataSet& cds, int ficha) {
        // The popup acts on the set's current row, so the row must be located first. Being an
        // ASSERT inside a void helper, a failed locate returns from this helper only, and the
        // calling test goes on.
        ASSERT_TRUE(cds.locate("FICHA", ficha));
        campo<QAction>(*janela, "LimparaCampo1")->trigger();
    }
    // Checks all five properties of one shown box with EXPECT, so a wrong text and a wrong icon
    // are both reported in the same run.
    static void confereCaixa(const platform::ui::Shown& s, const QString& texto,
                             const QString& caption, Icon icone, platform::ui::Buttons botoes) {
        EXPECT_EQ(s.kind, ShownKind::MessageBox);
        EXPECT_EQ(s.text, texto);
        EXPECT_EQ(s.caption, caption);
        EXPECT_EQ(s.icon, icone);
        EXPECT_EQ(s.buttons, botoes);
    }
};

// ---- modes

struct CasoModo {
    // Suffix of the instance's test name, taken by the name generator in INSTANTIATE_TEST_SUITE_P.
    const char* nome;
    PaginaRelacionamento modo;
    // Expected caption of lblTitulo, kept as UTF-8 and converted at comparison.
    const char* titulo;
    // objectName of the mode control's page the mode must show.
    const char* pagina;
    // Whether BitRelacionar, BntExportar and BntImportar are visible in this mode; btnOK is
    // expected visible in every mode.
    bool botoes;
    const char* grid;
    // Horizontal header titles in column order.
    QStringList colunas;
    // Rows the fixture's current-year sheet holds; also the number at the start of the status
    // panel's text.
    int registros;
};

class URelacionarModos : public URelacionarTest, public ::testing::WithParamInterface<CasoModo> {};

// Checks, for one mode, the page shown, the buttons, the grid's behaviour and headers, and the row
// count as seen by both the model and the status bar.
TEST_P(URelacionarModos, each_mode_shows_its_page_title_buttons_and_grid) {
    const CasoModo& c = GetParam();
    monta();
    TFRelacionar& j = abreJanela(c.modo);
    // The window title is the same in every mode; only lblTitulo tells the modes apart.
    EXPECT_EQ(j.windowTitle(), "(KLEV - SIOPS)");
    EXPECT_EQ(campo<QLabel>(j, "lblTitulo")->text(), QString::fromUtf8(c.titulo));
    EXPECT_EQ(campo<QTabWidget>(j, "RzPageControlTipo")->currentWidget()->objectName(), c.pagina);
    // The mode control's tab bar stays hidden, so the user cannot reach another mode's page by
    // clicking.
    EXPECT_TRUE(campo<QTabWidget>(j, "RzPageControlTipo")->tabBar()->isHidden());
    EXPECT_EQ(campo<QPushButton>(j, "BitRelacionar")->isVisible(), c.botoes);
    EXPECT_EQ(campo<QPushButton>(j, "BntExportar")->isVisible(), c.botoes);
    EXPECT_EQ(campo<QPushButton>(j, "BntImportar")->isVisible(), c.botoes);
    EXPECT_TRUE(campo<QPushButton>(j, "btnOK")->isVisible());
    EXPECT_EQ(campo<QPushButton>(j, "btnOK")->text(), "&Salvar");
    EXPECT_EQ(campo<QPushButton>(j, "btncancelar")->text(), "&Fechar");

    // Found by name under the window; the ASSERT stops the test before the null pointer would be
    // dereferenced.
    auto* grid = j.findChild<QTableView*>(QString::fromLatin1(c.grid));
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->isVisible());
    // Cells are not editable in place, and a click selects a whole row.
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    // The titles in order; that each fits its column: LarguraColunasTest.
    QStringList titulos;
    // Collects the model's horizontal header texts, column 0 first, so order and titles are
    // checked in one comparison.
    for (int i = 0; i < grid->model()->columnCount(); ++i)
        titulos << grid->model()->headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, c.colunas);
    EXPECT_EQ(grid->model()->rowCount(), c.registros);
    // The count and the fixed suffix are joined with a single space; for example revenue's 11 rows
    // give "11 Registro Encontrados...".
    EXPECT_EQ(campo<QLabel>(j, "StatusBar1Painel0")->text(),
              QString::number(c.registros) + " Registro Encontrados...");
}

// The three modes. Expense has no FICHA column, so it has three titles. Deduction alone hides the
// three side buttons. The fixture holds 11 revenue, 4 deduction and 8 expense rows.
const CasoModo modos[] = {
    {"revenue", PaginaRelacionamento::Receita, "Relacionamento dos Códigos SIOPS [RECEITA]",
     "TabSheetReceita", true, "DBGridR_BIM",
     QStringList{QString::fromUtf8("Código SIOPS [F2]"), "FICHA", QString::fromUtf8("CÓDIGO"),
                 QString::fromUtf8("DESCRIÇÃO")},
     11},
    {"deduction", PaginaRelacionamento::Deducao,
     "Relacionamento dos Códigos SIOPS [RECEITA DEDUÇÃO]", "TabSheetDeduz", false, "DBGridDEDUZ",
     QStringList{QString::fromUtf8("Código SIOPS [F2]"), "FICHA", QString::fromUtf8("CÓDIGO"),
                 QString::fromUtf8("DESCRIÇÃO")},
     4},
    {"expense", PaginaRelacionamento::Despesa, "Relacionamento dos Códigos SIOPS [DESPESA]",
     "TabSheetDespesa", true, "DBGridD_BIM",
     QStringList{QString::fromUtf8("Código SIOPS [F2]"), QString::fromUtf8("CÓDIGO"),
                 QString::fromUtf8("DESCRIÇÃO")},
     8},
};

// Names each instance by its nome, for example
// Modos/URelacionarModos.each_mode_shows_its_page_title_buttons_and_grid/revenue.
INSTANTIATE_TEST_SUITE_P(Modos, URelacionarModos, ::testing::ValuesIn(modos),
                         [](const auto& info) { return std::string(info.param.nome); });

// ---- every code whole on the current row

// A code column of a mode's two grids and the longest code it holds.
struct CasoColunaCodigo {
    const char* nome;
    PaginaRelacionamento modo;
    // Both grids of the mode's sheet control; the test checks the same column in each.
    const char* grids[2]; // current year, next year
    // Zero-based model column holding the code.
    int coluna;
    // Length of the longest code that column must show whole.
    int digitos;
};
// Lets googletest print the parameter by its name in failure messages instead of as raw bytes.
void PrintTo(const CasoColunaCodigo& c, std::ostream* os) {
    *os << c.nome;
}

class CodigosInteiros : public URelacionarTest,
                        public ::testing::WithParamInterface<CasoColunaCodigo> {};

// The current row is painted bold, and bold digits may be wider: each column holds its longest
// code in the font its cells are painted with, on the current row and on the others, in both
// years' grids.
TEST_P(CodigosInteiros, the_longest_code_shows_whole_in_the_current_rows_font) {
    const CasoColunaCodigo& c = GetParam();
    monta();
    TFRelacionar& j = abreJanela(c.modo);
    QCoreApplication::processEvents();
    // A run of nines as long as the longest code, for example 11 characters for the code columns
    // in column 0.
    const QString codigo(c.digitos, u'9');
    for (const char* nome : c.grids) {
        auto* grid = testsupport::campo<QTableView>(j, nome);
        // The delegate must be the relationship painter, since the font weight is asked of its
        // cores(); any other delegate fails here for that grid.
        auto* pinta = qobject_cast<PintaGridRelacionamento*>(grid->itemDelegate());
        ASSERT_NE(pinta, nullptr) << nome;
        // Row 0 is used for both states; only the option's state decides whether the current row's
        // look is asked for.
        const QModelIndex celula = grid->model()->index(0, c.coluna);
        for (const QStyle::State estado :
             {QStyle::State(QStyle::State_None), QStyle::State_Selected | QStyle::State_HasFocus}) {
            QStyleOptionViewItem opcao;
            opcao.state = estado;
            QFont fonte = grid->font();
            // The font is the grid's own, made bold only when the delegate paints that state bold,
            // so the width is measured in the font actually used.
            fonte.setBold(pinta->cores(opcao, celula).negrito);
            EXPECT_TRUE(testsupport::cabeNaColuna(*grid, c.coluna, codigo, fonte))
                << nome << (estado == QStyle::State_None ? "" : ", current row");
        }
    }
}

// Eight columns. Expense has no FICHA column, so its code sits in column 1, while revenue and
// deduction have FICHA in column 1 and the code in column 2.
INSTANTIATE_TEST_SUITE_P(
    Colunas, CodigosInteiros,
    ::testing::Values(
        // SIOPS codes: 11 characters; FICHA: 5 digits; revenue codes and CATEC: 14
        CasoColunaCodigo{
            "revenue_siops", PaginaRelacionamento::Receita, {"DBGridR_BIM", "DBGridR_ANU"}, 0, 11},
        CasoColunaCodigo{
            "revenue_ficha", PaginaRelacionamento::Receita, {"DBGridR_BIM", "DBGridR_ANU"}, 1, 5},
        CasoColunaCodigo{
            "revenue_code", PaginaRelacionamento::Receita, {"DBGridR_BIM", "DBGridR_ANU"}, 2, 14},
        CasoColunaCodigo{
            "expense_siops", PaginaRelacionamento::Despesa, {"DBGridD_BIM", "DBGridD_ANU"}, 0, 11},
        CasoColunaCodigo{
            "expense_code", PaginaRelacionamento::Despesa, {"DBGridD_BIM", "DBGridD_ANU"}, 1, 14},
        CasoColunaCodigo{"deduction_siops",
                         PaginaRelacionamento::Deducao,
                         {"DBGridDEDUZ", "DBGridDEDUZ_ANU"},
                         0,
                         11},
        CasoColunaCodigo{"deduction_ficha",
                         PaginaRelacionamento::Deducao,
                         {"DBGridDEDUZ", "DBGridDEDUZ_ANU"},
                         1,
                         5},
        CasoColunaCodigo{"deduction_code",
                         PaginaRelacionamento::Deducao,
                         {"DBGridDEDUZ", "DBGridDEDUZ_ANU"},
                         2,
                         14}),
    [](const auto& info) { return std::string(info.param.nome); });

// The window as designed: component names, texts, sizes and colours.
class DelegadoExposto : public PintaGridRelacionamento {
public:
    using PintaGridRelacionamento::initStyleOption;
    using PintaGridRelacionamento::PintaGridRelacionamento;
};

// Checks the designed window: every named component exists, then size, title-bar boxes, texts,
// fonts, the top-to-bottom layout, the title's contrast, the page and sheet controls, and the
// grids.
TEST_F(URelacionarTest, window_has_its_designed_names_texts_layout_and_colours) {
    monta();
    TFRelacionar& j = abreJanela(PaginaRelacionamento::Receita);
    for (const char* nome :
         {"PnTitulo",        "lblTitulo",       "BitRelacionar", "RzPageControlTipo",
          "TabSheetReceita", "TabSheetDespesa", "TabSheetDeduz", "RzPageControlR",
          "RzPageControlD",  "RzPageControlA",  "TabSheetR_BIM", "TabSheetR_ANU",
          "TabSheetD_BIM",   "TabSheetD_ANU",   "TabSheetA_BIM", "TabSheetA_ANU",
          "DBGridR_BIM",     "DBGridR_ANU",     "DBGridD_BIM",   "DBGridD_ANU",
          "DBGridDEDUZ",     "DBGridDEDUZ_ANU", "BntExportar",   "BntImportar",
          "btnOK",           "btncancelar",     "StatusBar1",    "PopLimpar",
          "LimparaCampo1"})
        EXPECT_NE(j.findChild<QObject*>(QString::fromLatin1(nome)), nullptr) << nome;

    // Fixed size of the window as opened in revenue mode.
    EXPECT_EQ(j.size(), QSize(831, 643));
    // Only the close box is offered; minimise, maximise and context help are absent.
    const Qt::WindowFlags f = j.windowFlags();
    EXPECT_TRUE(f.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(f.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(f.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(f.testFlag(Qt::WindowContextHelpButtonHint));
    EXPECT_EQ(campo<QLabel>(j, "lblTitulo")->text(),
              QString::fromUtf8("Relacionamento dos Códigos SIOPS [RECEITA]"));
    EXPECT_TRUE(campo<QLabel>(j, "lblTitulo")->font().bold());
    EXPECT_EQ(campo<QPushButton>(j, "BitRelacionar")->text(),
              QString::fromUtf8("Executar o Relacionamento Automático"));
    EXPECT_EQ(campo<QPushButton>(j, "BntExportar")->text(), "Exportar\nRelacionamento");
    EXPECT_EQ(campo<QPushButton>(j, "BntImportar")->text(), "Importar\nRelacionamento");
    // Looked up directly because the tests name it nowhere else; the ASSERT protects the
    // dereferences below.
    auto* dica = j.findChild<QLabel*>("lblF2");
    ASSERT_NE(dica, nullptr);
    EXPECT_EQ(dica->text(), "F2 - Localizar a Conta do SIOPS");
    EXPECT_EQ(dica->font().family(), "Arial");
    EXPECT_TRUE(dica->font().bold());

    // Top to bottom: the title with the automatic relation's button at its right, the pages,
    // the row of buttons with the F2 hint, the status bar. Every text shows whole.
    using testsupport::acima;
    using testsupport::aEsquerda;
    // Both the title and the automatic-relation button lie inside PnTitulo, with the title to the
    // button's left.
    EXPECT_TRUE(
        testsupport::dentroDe(*campo<QLabel>(j, "lblTitulo"), *campo<QWidget>(j, "PnTitulo")));
    EXPECT_TRUE(testsupport::dentroDe(*campo<QPushButton>(j, "BitRelacionar"),
                                      *campo<QWidget>(j, "PnTitulo")));
    EXPECT_TRUE(aEsquerda(*campo<QLabel>(j, "lblTitulo"), *campo<QPushButton>(j, "BitRelacionar")));
    EXPECT_TRUE(acima(*campo<QWidget>(j, "PnTitulo"), *campo<QTabWidget>(j, "RzPageControlTipo")));
    // Each bottom-row widget lies below the mode control and above the status bar.
    for (QWidget* w :
         {static_cast<QWidget*>(campo<QPushButton>(j, "BntExportar")),
          static_cast<QWidget*>(campo<QPushButton>(j, "BntImportar")), static_cast<QWidget*>(dica),
          static_cast<QWidget*>(campo<QPushButton>(j, "btnOK")),
          static_cast<QWidget*>(campo<QPushButton>(j, "btncancelar"))}) {
        EXPECT_TRUE(acima(*campo<QTabWidget>(j, "RzPageControlTipo"), *w));
        EXPECT_TRUE(acima(*w, *campo<QStatusBar>(j, "StatusBar1")));
    }
    // Left to right: export, import, the F2 hint, save, close.
    EXPECT_TRUE(
        aEsquerda(*campo<QPushButton>(j, "BntExportar"), *campo<QPushButton>(j, "BntImportar")));
    EXPECT_TRUE(aEsquerda(*campo<QPushButton>(j, "BntImportar"), *dica));
    EXPECT_TRUE(aEsquerda(*dica, *campo<QPushButton>(j, "btnOK")));
    EXPECT_TRUE(aEsquerda(*campo<QPushButton>(j, "btnOK"), *campo<QPushButton>(j, "btncancelar")));
    // No text is cut off in any of these widgets.
    for (QWidget* w :
         {static_cast<QWidget*>(campo<QLabel>(j, "lblTitulo")),
          static_cast<QWidget*>(campo<QPushButton>(j, "BitRelacionar")),
          static_cast<QWidget*>(campo<QPushButton>(j, "BntExportar")),
          static_cast<QWidget*>(campo<QPushButton>(j, "BntImportar")), static_cast<QWidget*>(dica),
          static_cast<QWidget*>(campo<QPushButton>(j, "btnOK")),
          static_cast<QWidget*>(campo<QPushButton>(j, "btncancelar"))})
        EXPECT_TRUE(testsupport::textoCabe(*w));
    // The title's text stands out from the panel's gradient all along the title.
    {
        // The panel is grabbed as drawn, gradient included, so the sampled pixels are the ones a
        // user sees.
        const QImage painel = campo<QWidget>(j, "PnTitulo")->grab().toImage();
        const int texto =
            qGray(campo<QLabel>(j, "lblTitulo")->palette().color(QPalette::WindowText).rgb());
        // Samples run along pixel row 1 of the panel, from x = 0 to the label's right edge in
        // steps of 8. The last sample is at or before that edge.
        const int fim = campo<QLabel>(j, "lblTitulo")->geometry().right();
        for (int x = 0; x <= fim; x += 8)
            EXPECT_GT(qAbs(qGray(painel.pixel(x, 1)) - texto), 100) << x;
    }

    // The mode tabs sit at the bottom, in the order revenue, expense, deductions, each page at its
    // index.
    EXPECT_EQ(campo<QTabWidget>(j, "RzPageControlTipo")->tabPosition(), QTabWidget::South);
    const QStringList paginas{"Receita", "Despesa", QString::fromUtf8("Deduções")};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(campo<QTabWidget>(j, "RzPageControlTipo")->tabText(i), paginas[i]);
    EXPECT_EQ(campo<QTabWidget>(j, "RzPageControlTipo")->widget(0),
              campo<QWidget>(j, "TabSheetReceita"));
    EXPECT_EQ(campo<QTabWidget>(j, "RzPageControlTipo")->widget(1),
              campo<QWidget>(j, "TabSheetDespesa"));
    EXPECT_EQ(campo<QTabWidget>(j, "RzPageControlTipo")->widget(2),
              campo<QWidget>(j, "TabSheetDeduz"));
    // One entry per mode's sheet control, naming its current-year and next-year sheets.
    const struct {
        PaginaFolhas* controle;
        QWidget* atual;
        QWidget* seguinte;
    } paginasFolhas[] = {{campo<PaginaFolhas>(j, "RzPageControlR"),
                          campo<QWidget>(j, "TabSheetR_BIM"), campo<QWidget>(j, "TabSheetR_ANU")},
                         {campo<PaginaFolhas>(j, "RzPageControlD"),
                          campo<QWidget>(j, "TabSheetD_BIM"), campo<QWidget>(j, "TabSheetD_ANU")},
                         {campo<PaginaFolhas>(j, "RzPageControlA"),
                          campo<QWidget>(j, "TabSheetA_BIM"), campo<QWidget>(j, "TabSheetA_ANU")}};
    for (const auto& p : paginasFolhas) {
        // Sheet tabs sit at the top, current year first.
        EXPECT_EQ(p.controle->tabPosition(), QTabWidget::North);
        EXPECT_EQ(p.controle->widget(0), p.atual);
        EXPECT_EQ(p.controle->widget(1), p.seguinte);
        // Each current-year sheet and each next-year sheet has its own background colour, the same
        // across all three modes.
        EXPECT_EQ(p.atual->palette().color(QPalette::Window), QColor(179, 231, 255));
        EXPECT_EQ(p.seguinte->palette().color(QPalette::Window), QColor(193, 255, 193));
    }
    // Each sheet holds exactly its own grid: the first QTableView found under it is the named one.
    EXPECT_EQ(campo<QWidget>(j, "TabSheetR_BIM")->findChild<QTableView*>(),
              campo<QTableView>(j, "DBGridR_BIM"));
    EXPECT_EQ(campo<QWidget>(j, "TabSheetR_ANU")->findChild<QTableView*>(),
              campo<QTableView>(j, "DBGridR_ANU"));
    EXPECT_EQ(campo<QWidget>(j, "TabSheetD_BIM")->findChild<QTableView*>(),
              campo<QTableView>(j, "DBGridD_BIM"));
    EXPECT_EQ(campo<QWidget>(j, "TabSheetD_ANU")->findChild<QTableView*>(),
              campo<QTableView>(j, "DBGridD_ANU"));
    EXPECT_EQ(campo<QWidget>(j, "TabSheetA_BIM")->findChild<QTableView*>(),
              campo<QTableView>(j, "DBGridDEDUZ"));
    EXPECT_EQ(campo<QWidget>(j, "TabSheetA_ANU")->findChild<QTableView*>(),
              campo<QTableView>(j, "DBGridDEDUZ_ANU"));

    // The grids: titles and row indicator shown, lines, columns resizable, FICHA left-aligned.
    QTableView* g = campo<QTableView>(j, "DBGridR_BIM");
    EXPECT_FALSE(g->horizontalHeader()->isHidden());
    EXPECT_FALSE(g->verticalHeader()->isHidden());
    EXPECT_TRUE(g->showGrid());
    // Column 1 (FICHA on the revenue grid) can be resized by dragging its header.
    EXPECT_EQ(g->horizontalHeader()->sectionResizeMode(1), QHeaderView::Interactive);
    // Exists only to reach the protected initStyleOption; built on the window's editor with no
    // parent, it lives on the stack and paints nothing.
    DelegadoExposto delegado(j.editor(), nullptr);
    // All four revenue columns, FICHA included, are aligned to the left.
    for (int coluna = 0; coluna < 4; ++coluna) {
        QStyleOptionViewItem o;
        delegado.initStyleOption(&o, g->model()->index(0, coluna));
        EXPECT_EQ(o.displayAlignment & Qt::AlignHorizontal_Mask, Qt::AlignLeft) << coluna;
    }
    // The status bar carries a single label, the count panel.
    EXPECT_EQ(campo<QStatusBar>(j, "StatusBar1")->findChildren<QLabel*>().size(), 1);
    // The set's current row is the grid's selected row, so its cells paint as current.
    EXPECT_EQ(g->currentIndex().row(), j.cdsRECEITA.recNo() - 1);
    EXPECT_TRUE(g->selectionModel()->isRowSelected(g->currentIndex().row(), {}));
}

// ---- opening

TEST_F(URelacionarTest, year_2013_with_the_next_database_captions_both_sheets) {
    // The next-year database is named so it exists. With CADCLI.MEXER set to 2013, every sheet
    // control's captions read 2013 and 2014.
    monta(true, "KLEV2014.FDB");
    sqlAtual("UPDATE CADCLI SET MEXER = '2013'");
    TFRelacionar& j = abreJanela(PaginaRelacionamento::Receita);
    for (PaginaFolhas* c :
         {campo<PaginaFolhas>(j, "RzPageControlR"), campo<PaginaFolhas>(j, "RzPageControlD"),
          campo<PaginaFolhas>(j, "RzPageControlA")}) {
        EXPECT_EQ(c->tabText(0), "Bimestral/Anual - Exercicio Atual - 2013");
        EXPECT_EQ(c->tabText(1), "Anual - Exercicio Seguinte - 2014");
        // The next-year tab is shown because its database was installed.
        EXPECT_TRUE(c->isTabVisible(1));
    }
    // Opening starts on the current-year sheet.
    EXPECT_EQ(campo<PaginaFolhas>(j, "RzPageControlR")->currentIndex(), 0);
    // No waiting panel is left after the opening.
    EXPECT_EQ(frmAguardeVista, nullptr);
}

TEST_F(URelacionarTest, year_2013_without_the_next_database_shows_only_the_current_tab) {
    monta(true); // KLEV2026.FDB is there, KLEV2014.FDB is not
    sqlAtual("UPDATE CADCLI SET MEXER = '2013'");
    TFRelacionar& j = abreJanela(PaginaRelacionamento::Despesa);
    for (PaginaFolhas* c :
         {campo<PaginaFolhas>(j, "RzPageControlR"), campo<PaginaFolhas>(j, "RzPageControlD"),
          campo<PaginaFolhas>(j, "RzPageControlA")}) {
        EXPECT_TRUE(c->isTabVisible(0));
        // With no next-year database, every control hides its second tab and keeps the first.
        EXPECT_FALSE(c->isTabVisible(1));
    }
}

TEST_F(URelacionarTest, empty_sheet_counts_zero) {
    monta(false);
    // With every deduction row deleted, the panel still shows the count followed by the suffix,
    // here 0.
    sqlAtual("DELETE FROM RECORC_DEDUCOES");
    TFRelacionar& j = abreJanela(PaginaRelacionamento::Deducao);
    EXPECT_EQ(campo<QLabel>(j, "StatusBar1Painel0")->text(), "0 Registro Encontrados...");
}

TEST_F(URelacionarTest, missing_code_list_shows_the_plain_message) {
    monta(false);
    // tabdef is the directory the code list is read from; without the expense list, opening shows
    // a plain message.
    QFile::remove(tabdef + "SIOPS_DESPESA.XML");
    ScriptedResponder respostas;
    // One Ok is queued, for the single plain message expected.
    respostas.answerMessage(Button::Ok);
    TFRelacionar& j = abreJanela(PaginaRelacionamento::Despesa);
    ASSERT_EQ(respostas.shown().size(), 1u);
    EXPECT_EQ(respostas.shown()[0].kind, ShownKind::PlainMessage);
    EXPECT_EQ(respostas.shown()[0].text, MsgListaAusente());
    EXPECT_EQ(respostas.shown()[0].caption, platform::ui::applicationTitle());
    // The window still opens after the message, with the code-list set left inactive.
    EXPECT_TRUE(j.isVisible());
    EXPECT_FALSE(j.cdsXML.active());
}

// The sheets are captioned and the next-year tabs set before the current-year sheet loads, so a
// failure there (the default error handler) leaves them right.
struct CasoFalhaAbertura {
    const char* nome;
    // Whether the fixture installs the next-year database.
    bool comSeguinte;
};

class URelacionarFalhaAbertura : public URelacionarTest,
                                 public ::testing::WithParamInterface<CasoFalhaAbertura> {};

TEST_P(URelacionarFalhaAbertura, failing_sheet_load_leaves_captions_and_tabs_set) {
    monta(GetParam().comSeguinte);
    // Renaming the column makes loading the current-year expense sheet fail, after the captions
    // and tabs are set.
    sqlAtual("ALTER TABLE TABCATEC ALTER COLUMN CONTA_SIOPS TO CONTA_SIOPS_ANTIGA");
    ScriptedResponder respostas;
    respostas.answerMessage(Button::Ok);
    TFRelacionar& j = abreJanela(PaginaRelacionamento::Despesa);
    ASSERT_EQ(respostas.shown().size(), 1u);
    EXPECT_EQ(respostas.shown()[0].caption, platform::ui::applicationTitle());
    // The failure reaches the default error handler's box: the application's caption with an error
    // icon.
    EXPECT_EQ(respostas.shown()[0].icon, Icon::Error);
    EXPECT_TRUE(j.isVisible());
    for (PaginaFolhas* c :
         {campo<PaginaFolhas>(j, "RzPageControlR"), campo<PaginaFolhas>(j, "RzPageControlD"),
          campo<PaginaFolhas>(j, "RzPageControlA")}) {
        // The fixture's current year gives 2025 and 2026 on every control, whether or not the next
        // year's database exists.
        EXPECT_EQ(c->tabText(0), "Bimestral/Anual - Exercicio Atual - 2025");
        EXPECT_EQ(c->tabText(1), "Anual - Exercicio Seguinte - 2026");
        // The next-year tab's visibility follows only whether that database was installed.
        EXPECT_EQ(c->isTabVisible(1), GetParam().comSeguinte);
    }
    EXPECT_EQ(frmAguardeVista, nullptr);
}

const CasoFalhaAbertura falhasAbertura[] = {
    {"with_the_next_year", true},
    {"without_the_next_year", false},
};

INSTANTIATE_TEST_SUITE_P(FalhasAbertura, URelacionarFalhaAbertura,
                         ::testing::ValuesIn(falhasAbertura),
                         [](const auto& info) { return std::string(info.param.nome); });

// ---- painting through the grid's delegate

TEST_F(URelacionarTest, grid_paints_invalid_codes_until_the_list_file_is_removed) {
    monta(false);
    TFRelacionar& j = abreJanela(PaginaRelacionamento::Despesa);
    QTableView* g = campo<QTableView>(j, "DBGridD_BIM");
    auto* pinta = qobject_cast<PintaGridRelacionamento*>(g->itemDelegate());
    ASSERT_NE(pinta, nullptr);
    // Rows in CATEC order: 3.1.90.11 (valid), 3.3.90.14 (empty), ..., 3.3.90.36 (key "N").
    auto cor = [&](int linha, int coluna, QStyle::State estado = QStyle::State_Enabled) {
        QStyleOptionViewItem o;
        o.state = estado;
        return pinta->cores(o, g->model()->index(linha, coluna));
    };
    // Column 0 of row 0 holds a listed code; rows 1 and 4 hold an empty code and a code not on the
    // list, and both take the highlight colour.
    EXPECT_EQ(cor(0, 0).fundo, QColor(223, 223, 206));
    EXPECT_EQ(cor(1, 0).fundo, QColor(255, 128, 128));
    EXPECT_EQ(cor(4, 0).fundo, QColor(255, 128, 128));
    // Outside the code column, rows take one of two backgrounds, as rows 4 and 3 show.
    EXPECT_EQ(cor(4, 1).fundo, QColor(223, 223, 206)); // record 5
    EXPECT_EQ(cor(3, 1).fundo, QColor(249, 249, 247));
    // Selected makes the cell paint as the current row: its own background and a bold font.
    const auto atual = cor(4, 1, QStyle::State_Selected);
    EXPECT_EQ(atual.fundo, QColor(255, 177, 100));
    EXPECT_TRUE(atual.negrito);

    // Removing the list during the session changes the next answer. The unlisted code on row 4 is
    // no longer marked, while the empty code on row 1 still is.
    ASSERT_TRUE(QFile::remove(tabdef + "SIOPS_DESPESA.XML"));
    EXPECT_EQ(cor(4, 0).fundo, QColor(223, 223, 206));
    EXPECT_EQ(cor(1, 0).fundo, QColor(255, 128, 128)); // empty stays highlighted
    // Repainting with the list gone must not fail.
    g->viewport()->repaint();                          // paints without error
}

// ---- clearing and keys

TEST_F(URelacionarTest, popup_entry_clears_the_current_row_to_null) {
    monta(false);
    TFRelacionar& j = abreJanela(PaginaRelacionamento::Receita);
    // The popup holds this entry with its caption.
    EXPECT_EQ(campo<QAction>(j, "LimparaCampo1")->text(), "Limpar Campo [SIOPS]");
    EXPECT_TRUE(
        campo<QMenu>(j, "PopLimpar")->actions().contains(campo<QAction>(j, "LimparaCampo1")));
    limpaReceita(j.cdsRECEITA, 1);
    // The code becomes null, not an empty string, and exactly one change is pending.
    EXPECT_TRUE(j.cdsRECEITA.fieldByName("CONTA_SIOPS").isNull());
    EXPECT_EQ(j.cdsRECEITA.changeCount(), 1);
    // After the clear, the grid's current row still follows the set's current row.
    EXPECT_EQ(campo<QTableView>(j, "DBGridR_BIM")->currentIndex().row(), j.cdsRECEITA.recNo() - 1);
}

TEST_F(URelacionarTest, grid_keys_add_remove_or_type_nothing) {
    monta(false);
    TFRelacionar& j = abreJanela(PaginaRelacionamento::Receita);
    // F2 opens the code lookup: see the lookup's wiring below.
    for (int k : {int(Qt::Key_Insert), int(Qt::Key_Delete), int(Qt::Key_A), int(Qt::Key_Return),
                  int(Qt::Key_Down)})
        tecla(campo<QTableView>(j, "DBGridR_BIM"), k);
    EXPECT_EQ(j.cdsRECEITA.recordCount(), 11);
    EXPECT_EQ(j.cdsRECEITA.changeCount(), 0);
}

// The mode is fixed while the editor is open: no key turns the page, and the sheet keys go
// through the sheet change (here with nothing pending: no question, the sheet reloaded).
TEST_F(URelacionarTest, keys_never_change_the_mode_page) {
    monta();
    TFRelacionar& j = abreJanela(PaginaRelacionamento::Despesa);
    // Control-key presses reach four different targets: the grid, the mode control, the expense
    // sheet control and the save button.
    for (QWidget* alvo : std::initializer_list<QWidget*>{
             campo<QTableView>(j, "DBGridD_BIM"), campo<QTabWidget>(j, "RzPageControlTipo"),
             campo<PaginaFolhas>(j, "RzPageControlD"), campo<QPushButton>(j, "btnOK")}) {
        for (int k :
             {int(Qt::Key_Tab), int(Qt::Key_Backtab), int(Qt::Key_PageDown), int(Qt::Key_PageUp)}) {
            // Only key presses are sent; each combination is Ctrl with Tab, Backtab, PageDown or
            // PageUp.
            QKeyEvent aperta(QEvent::KeyPress, k, Qt::ControlModifier);
            QApplication::sendEvent(alvo, &aperta);
        }
    }
    // After every key the expense page is still shown, and the editor still reports expense as its
    // mode.
    EXPECT_EQ(campo<QTabWidget>(j, "RzPageControlTipo")->currentWidget(),
              campo<QWidget>(j, "TabSheetDespesa"));
    EXPECT_EQ(j.editor().pagina(), PaginaRelacionamento::Despesa);
    // Whatever sheet the keys led to, the sheet control's index agrees with the editor's active
    // sheet.
    EXPECT_EQ(campo<PaginaFolhas>(j, "RzPageControlD")->currentIndex(),
              int(j.editor().folhaAtiva()));
}

// ---- saving

TEST_F(URelacionarTest, save_button_shows_the_sheet_success_text) {
    monta(false);
    TFRelacionar& j = abreJanela(PaginaRelacionamento::Receita);
    // Clearing FICHA 10 leaves one change for the save button to write.
    limpaReceita(j.cdsRECEITA, 10);
    ScriptedResponder respostas;
    respostas.answerMessage(Button::Ok);
    campo<QPushButton>(j, "btnOK")->click();
    ASSERT_EQ(respostas.shown().size(), 1u);
    // Exactly one box follows a successful current-year save: the success text with Information
    // and only Ok.
    confereCaixa(respostas.shown()[0], QString::fromUtf8(MsgSalvoAtual), "Atenção",
                 Icon::Information, Button::Ok);
    // The database itself now holds null; consulta renders a null value as "<null>".
    EXPECT_EQ(consulta(baseAtual(), "SELECT CONTA_SIOPS FROM RECDIS WHERE FICHA = 10"),
              QStringList{"<null>"});
    EXPECT_EQ(frmAguardeVista, nullptr);
}

TEST_F(URelacionarTest, refused_save_shows_a_warning_naming_the_refusal) {
    monta(false);
    // The constraint refuses a null code on FICHA 3 only, so clearing that row makes the save fail
    // in the database.
    sqlAtual("ALTER TABLE RECDIS ADD CONSTRAINT CK_TESTE_RECUSA CHECK (FICHA <> 3 OR "
             "CONTA_SIOPS IS NOT NULL)");
    TFRelacionar& j = abreJanela(PaginaRelacionamento::Receita);
    limpaReceita(j.cdsRECEITA, 3);
    ScriptedResponder respostas;
    respostas.answerMessage(Button::Ok);
    campo<QPushButton>(j, "btnOK")->click();
    ASSERT_EQ(respostas.shown().size(), 1u);
    const auto& s = respostas.shown()[0];
    EXPECT_EQ(s.caption, "Atenção");
    EXPECT_EQ(s.icon, Icon::Warning);
    // The warning gives the number of changes it could not write and the name of the constraint
    // that refused them.
    EXPECT_TRUE(s.text.contains("1 alteração")) << s.text.toStdString();
    EXPECT_TRUE(s.text.contains("CK_TESTE_RECUSA")) << s.text.toStdString();
    // After the refusal the change is still pending in the set.
    EXPECT_EQ(j.cdsRECEITA.changeCount(), 1);
}

TEST_F(URelacionarTest, error_while_saving_reaches_the_default_error_handler) {
    monta(false);
    TFRelacionar& j = abreJanela(PaginaRelacionamento::Despesa);
    // The window is opened first, so the sheet loads with the column present; renaming it
    // afterwards makes only the save fail.
    ASSERT_TRUE(j.cdsDESPESA.locate("CATEC", "3.3.90.30"));
    campo<QAction>(j, "LimparaCampo1")->trigger();
    executa(baseAtual(), "ALTER TABLE TABCATEC ALTER COLUMN CONTA_SIOPS TO CONTA_SIOPS_ANTIGA");
    ScriptedResponder respostas;
    respostas.answerMessage(Button::Ok);
    campo<QPushButton>(j, "btnOK")->click();
    ASSERT_EQ(respostas.shown().size(), 1u);
    // The error reaches the default error handler, and its text names the missing column.
    EXPECT_EQ(respostas.shown()[0].caption, platform::ui::applicationTitle());
    EXPECT_EQ(respostas.shown()[0].icon, Icon::Error);
    EXPECT_TRUE(respostas.shown()[0].text.contains("CONTA_SIOPS"))
        << respostas.shown()[0].text.toStdString();
    EXPECT_EQ(frmAguardeVista, nullptr);
    // The failed save leaves no transaction open on the connection, the waiting panel gone and the
    // change still pending.
    EXPECT_FALSE(dm->Conexao.inTransaction());
    EXPECT_EQ(j.cdsDESPESA.changeCount(), 1);
}

// ---- sheet changes

TEST_F(URelacionarTest, tab_click_with_changes_asks_and_yes_saves_before_reloading) {
    monta();
    TFRelacionar& j = abreJanela(PaginaRelacionamento::Deducao);
    // Clears the code of FICHA 13 on the deduction current-year sheet, so the sheet change has
    // something to ask about.
    ASSERT_TRUE(j.cdsDEDUZ.locate("FICHA", 13));
    campo<QAction>(j, "LimparaCampo1")->trigger();
    ScriptedResponder respostas;
    respostas.answerMessage(Button::Yes);
    // A Yes answer to the question saves the pending change before the next-year sheet loads.
    clicaAba(campo<PaginaFolhas>(j, "RzPageControlA"), 1);
    ASSERT_EQ(respostas.shown().size(), 1u); // no success text after Yes
    confereCaixa(respostas.shown()[0], perguntaTexto, "Atenção", Icon::Question,
                 Button::Yes | Button::No);
    // The question box is shown with no owner.
    EXPECT_EQ(respostas.shown()[0].owner, nullptr);
    EXPECT_EQ(campo<PaginaFolhas>(j, "RzPageControlA")->currentIndex(), 1);
    // The next-year deduction sheet holds two rows.
    EXPECT_EQ(campo<QLabel>(j, "StatusBar1Painel0")->text(), "2 Registro Encontrados...");
    // The change was written to the current-year database before the switch.
    EXPECT_EQ(consulta(baseAtual(), "SELECT CONTA_SIOPS FROM RECORC_DEDUCOES WHERE FICHA = 13"),
              QStringList{"<null>"});
    EXPECT_EQ(frmAguardeVista, nullptr);
}

TEST_F(URelacionarTest, tab_click_without_changes_asks_nothing_and_reloads) {
    monta();
    TFRelacionar& j = abreJanela(PaginaRelacionamento::Deducao);
    // With nothing pending, the click moves to the next-year sheet and shows no box, since the
    // responder has no answer queued.
    clicaAba(campo<PaginaFolhas>(j, "RzPageControlA"), 1);
    EXPECT_EQ(campo<PaginaFolhas>(j, "RzPageControlA")->currentIndex(), 1);
    EXPECT_EQ(campo<QLabel>(j, "StatusBar1Painel0")->text(), "2 Registro Encontrados...");
    // The database is changed behind the window's back while it shows the next-year sheet.
    executa(baseAtual(), "UPDATE RECORC_DEDUCOES SET CONTA_SIOPS = 'NOVO' WHERE FICHA = 15");
    // Back on the current year, the four rows and FICHA 15's new value show that the sheet is read
    // again from the database on each change.
    clicaAba(campo<PaginaFolhas>(j, "RzPageControlA"), 0);
    EXPECT_EQ(campo<PaginaFolhas>(j, "RzPageControlA")->currentIndex(), 0);
    EXPECT_EQ(campo<QLabel>(j, "StatusBar1Painel0")->text(), "4 Registro Encontrados...");
    ASSERT_TRUE(j.cdsDEDUZ.locate("FICHA", 15));
    EXPECT_EQ(j.cdsDEDUZ.fieldByName("CONTA_SIOPS").asString(), "NOVO");
}

TEST_F(URelacionarTest, next_year_database_gone_keeps_the_sheet_and_frees_the_panel) {
    monta();
    TFRelacionar& j = abreJanela(PaginaRelacionamento::Receita);
    // Renaming the next-year database file makes it unreachable when its sheet is asked for.
    ASSERT_TRUE(QFile::rename(baseSeguinte(), baseSeguinte() + ".fora"));
    ScriptedResponder respostas;
    respostas.answerMessage(Button::Ok);
    clicaAba(campo<PaginaFolhas>(j, "RzPageControlR"), 1);
    ASSERT_EQ(respostas.shown().size(), 1u);
    // The failure shows one message dialog, and the control falls back to the current-year sheet
    // with its 11 rows.
    EXPECT_EQ(respostas.shown()[0].kind, ShownKind::MessageDialog);
    EXPECT_EQ(campo<PaginaFolhas>(j, "RzPageControlR")->currentIndex(), 0);
    EXPECT_EQ(campo<QLabel>(j, "StatusBar1Painel0")->text(), "11 Registro Encontrados...");
    // The waiting panel shown for the load is freed even though the load failed.
    EXPECT_EQ(frmAguardeVista, nullptr);
}

// ---- closing

enum class Fecho { Botao, Esc, EscNoGrid, CaixaTitulo };

// One way of closing the editor, named for the instance.
struct CasoFecho {
    const char* nome;
    Fecho como;
};

class URelacionarFecho : public URelacionarTest, public ::testing::WithParamInterface<CasoFecho> {
protected:
    // Closes the editor in the instance's way: the close button, Escape on the window, Escape on
    // the focused current-year grid, or close(), which goes through the same close event as the
    // title-bar box.
    void fecha(TFRelacionar& j) {
        switch (GetParam().como) {
        case Fecho::Botao:
            campo<QPushButton>(j, "btncancelar")->click();
            break;
        case Fecho::Esc:
            tecla(&j, Qt::Key_Escape);
            break;
        case Fecho::EscNoGrid: {
            // The current-year grid of the open mode; it gets the focus first, so the Escape
            // starts from inside the grid.
            QTableView* g = gridDaFolha(j, j.editor().pagina(), FolhaRelacionamento::Atual);
            g->setFocus();
            tecla(g, Qt::Key_Escape);
            break;
        }
        case Fecho::CaixaTitulo:
            j.close();
            break;
        }
    }
};

// A No answer discards the change. The window closes as Rejected, and FICHA 10 keeps its earlier
// code in the database.
TEST_P(URelacionarFecho, pending_changes_are_asked_about_and_no_closes) {
    monta(false);
    TFRelacionar& j = abreJanela(PaginaRelacionamento::Receita);
    limpaReceita(j.cdsRECEITA, 10);
    ScriptedResponder respostas;
    respostas.answerMessage(Button::No);
    fecha(j);
    ASSERT_EQ(respostas.shown().size(), 1u);
    confereCaixa(respostas.shown()[0], perguntaTexto, "Atenção", Icon::Question,
                 Button::Yes | Button::No);
    EXPECT_FALSE(j.isVisible());
    EXPECT_EQ(j.result(), QDialog::Rejected);
    EXPECT_EQ(consulta(baseAtual(), "SELECT CONTA_SIOPS FROM RECDIS WHERE FICHA = 10"),
              QStringList{"411125301"});
}

// A Yes answer saves and closes with a single box, the question, so no success text is shown on
// this path.
TEST_P(URelacionarFecho, yes_saves_then_closes) {
    monta(false);
    TFRelacionar& j = abreJanela(PaginaRelacionamento::Receita);
    limpaReceita(j.cdsRECEITA, 10);
    ScriptedResponder respostas;
    respostas.answerMessage(Button::Yes);
    fecha(j);
    EXPECT_EQ(respostas.shown().size(), 1u);
    EXPECT_FALSE(j.isVisible());
    EXPECT_EQ(consulta(baseAtual(), "SELECT CONTA_SIOPS FROM RECDIS WHERE FICHA = 10"),
              QStringList{"<null>"});
}

// With no change pending no box appears; the responder has nothing queued and records nothing.
TEST_P(URelacionarFecho, nothing_pending_closes_without_a_question) {
    monta(false);
    TFRelacionar& j = abreJanela(PaginaRelacionamento::Despesa);
    ScriptedResponder respostas;
    fecha(j);
    EXPECT_TRUE(respostas.shown().empty());
    EXPECT_FALSE(j.isVisible());
}

// The four ways of closing, each run through the three closing tests.
const CasoFecho fechos[] = {
    {"close_button", Fecho::Botao},
    {"escape_key", Fecho::Esc},
    {"escape_key_in_the_grid", Fecho::EscNoGrid},
    {"title_bar_close_box", Fecho::CaixaTitulo},
};

INSTANTIATE_TEST_SUITE_P(Fechos, URelacionarFecho, ::testing::ValuesIn(fechos),
                         [](const auto& info) { return std::string(info.param.nome); });

// Two rows are cleared and the constraint refuses FICHA 3. Yes and then Ok answer the question and
// the warning in that order.
TEST_F(URelacionarTest, close_yes_and_a_refused_row_warns_and_stays_open) {
    monta(false);
    sqlAtual("ALTER TABLE RECDIS ADD CONSTRAINT CK_TESTE_RECUSA CHECK (FICHA <> 3 OR "
             "CONTA_SIOPS IS NOT NULL)");
    TFRelacionar& j = abreJanela(PaginaRelacionamento::Receita);
    limpaReceita(j.cdsRECEITA, 1);
    limpaReceita(j.cdsRECEITA, 3);
    ScriptedResponder respostas;
    respostas.answerMessage(Button::Yes);
    respostas.answerMessage(Button::Ok);
    campo<QPushButton>(j, "btncancelar")->click();
    ASSERT_EQ(respostas.shown().size(), 2u);
    EXPECT_EQ(respostas.shown()[1].icon, Icon::Warning);
    // The refused save keeps the window open with both changes pending. FICHA 1 is not written
    // either: it still holds its earlier code.
    EXPECT_TRUE(j.isVisible());
    EXPECT_EQ(j.cdsRECEITA.changeCount(), 2);
    EXPECT_EQ(consulta(baseAtual(), "SELECT CONTA_SIOPS FROM RECDIS WHERE FICHA = 1"),
              QStringList{"411125001"});
}

// Yes, and the save fails with an error (the column is gone): the error reaches the default error
// handler and the close or the sheet change does not happen, the change still pending.
enum class SaidaComErro { Fechar, Esc, CaixaTitulo, TrocaFolha };

struct CasoSaidaComErro {
    const char* nome;
    // The way the pending change is left, named for the instance.
    SaidaComErro como;
};

class URelacionarSaidaComErro : public URelacionarTest,
                                public ::testing::WithParamInterface<CasoSaidaComErro> {};

TEST_P(URelacionarSaidaComErro, error_in_the_yes_save_keeps_the_editor_and_the_sheet) {
    monta();
    TFRelacionar& j = abreJanela(PaginaRelacionamento::Despesa);
    ASSERT_TRUE(j.cdsDESPESA.locate("CATEC", "3.3.90.30"));
    campo<QAction>(j, "LimparaCampo1")->trigger();
    // The column is renamed after the sheet loaded, so only the save that Yes starts fails.
    executa(baseAtual(), "ALTER TABLE TABCATEC ALTER COLUMN CONTA_SIOPS TO CONTA_SIOPS_ANTIGA");
    ScriptedResponder respostas;
    // Yes answers the question, and Ok answers the error box that follows it.
    respostas.answerMessage(Button::Yes);
    respostas.answerMessage(Button::Ok);
    switch (GetParam().como) {
    case SaidaComErro::Fechar:
        campo<QPushButton>(j, "btncancelar")->click();
        break;
    case SaidaComErro::Esc:
        tecla(&j, Qt::Key_Escape);
        break;
    case SaidaComErro::CaixaTitulo:
        j.close();
        break;
    case SaidaComErro::TrocaFolha:
        clicaAba(campo<PaginaFolhas>(j, "RzPageControlD"), 1);
        break;
    }
    // Exactly two boxes are shown: the question, and then the default error handler's box.
    ASSERT_EQ(respostas.shown().size(), 2u);
    EXPECT_EQ(respostas.shown()[0].text, perguntaTexto);
    EXPECT_EQ(respostas.shown()[1].caption, platform::ui::applicationTitle());
    EXPECT_EQ(respostas.shown()[1].icon, Icon::Error);
    // Whatever the way out, the window stays open on the current-year sheet. Its 8 rows and one
    // pending change remain, no transaction is left open and the waiting panel is gone.
    EXPECT_TRUE(j.isVisible());
    EXPECT_EQ(campo<PaginaFolhas>(j, "RzPageControlD")->currentIndex(), 0);
    EXPECT_EQ(j.cdsDESPESA.changeCount(), 1);
    EXPECT_EQ(campo<QLabel>(j, "StatusBar1Painel0")->text(), "8 Registro Encontrados...");
    EXPECT_FALSE(dm->Conexao.inTransaction());
    EXPECT_EQ(frmAguardeVista, nullptr);
}

// Escape inside the grid is not among these ways.
const CasoSaidaComErro saidasComErro[] = {
    {"close_button", SaidaComErro::Fechar},
    {"escape_key", SaidaComErro::Esc},
    {"title_bar_close_box", SaidaComErro::CaixaTitulo},
    {"sheet_change", SaidaComErro::TrocaFolha},
};

INSTANTIATE_TEST_SUITE_P(SaidasComErro, URelacionarSaidaComErro, ::testing::ValuesIn(saidasComErro),
                         [](const auto& info) { return std::string(info.param.nome); });

// ---- the main window's menu

struct CasoMenu {
    const char* nome;
    // objectName of the main window's menu action that opens this mode.
    const char* entrada;
    // Page of the mode control the editor must show when opened from that action.
    const char* pagina;
};

class URelacionarMenu : public URelacionarTest, public ::testing::WithParamInterface<CasoMenu> {};

// Opens the editor from the main window's menu. It checks, from inside the modal run, that the
// editor is shown, that it is the FRelacionar global and which page and count it shows. After the
// run it checks that the editor was deleted and the global cleared.
TEST_P(URelacionarMenu, entry_opens_a_fresh_modal_editor_and_frees_it) {
    monta(false);
    conecta();
    TfrmPrincipalSIOPS2013 principal(QStringList{"xq", "ana"});
    auto* entrada = principal.findChild<QAction*>(QString::fromLatin1(GetParam().entrada));
    ASSERT_NE(entrada, nullptr);
    ScriptedResponder respostas;
    QString pagina, status;
    bool mostrada = false;
    // QPointer turns null when the editor is deleted, which shows whether it was freed after its
    // modal run.
    QPointer<TFRelacionar> editor;
    // Called with the dialog when it is run modally. It records the state the checks below need,
    // then closes the dialog by returning Rejected.
    respostas.answerModal([&](QDialog& d) {
        editor = qobject_cast<TFRelacionar*>(&d);
        mostrada = d.isVisible() && FRelacionar == editor;
        if (editor) {
            pagina = campo<QTabWidget>(*editor, "RzPageControlTipo")->currentWidget()->objectName();
            status = campo<QLabel>(*editor, "StatusBar1Painel0")->text();
        }
        return int(QDialog::Rejected);
    });
    entrada->trigger();
    EXPECT_EQ(respostas.count(ShownKind::ModalWindow), 1);
    EXPECT_TRUE(mostrada);
    EXPECT_EQ(pagina, GetParam().pagina);
    EXPECT_TRUE(status.endsWith(" Registro Encontrados..."));
    // The editor was deleted after its modal run, the global was reset and the database connection
    // is still open.
    EXPECT_TRUE(editor.isNull()); // freed
    EXPECT_EQ(FRelacionar, nullptr);
    EXPECT_TRUE(dm->Conexao.connected());
}

// From the menu: a cleared code saved, the editor closed, and the next opening shows it saved.
TEST_F(URelacionarTest, cleared_code_saved_from_the_menu_shows_saved_on_reopening) {
    monta();
    conecta();
    TfrmPrincipalSIOPS2013 principal(QStringList{"xq", "ana"});
    ScriptedResponder respostas;
    // First opening: clears FICHA 2, saves, then closes; the result returned is the one the dialog
    // set.
    respostas.answerModal([](QDialog& d) {
        auto& j = dynamic_cast<TFRelacionar&>(d);
        EXPECT_TRUE(j.cdsRECEITA.locate("FICHA", 2));
        campo<QAction>(j, "LimparaCampo1")->trigger();
        campo<QPushButton>(j, "btnOK")->click();
        campo<QPushButton>(j, "btncancelar")->click();
        return int(d.result());
    });
    // Answers the success box shown by the first editor's save.
    respostas.answerMessage(Button::Ok); // the success text
    // Starts as a valid "?" so that, if FICHA 2 is not found on reopening, the null check below
    // fails instead of passing.
    QVariant codigo = QStringLiteral("?");
    respostas.answerModal([&](QDialog& d) {
        auto& j = dynamic_cast<TFRelacionar&>(d);
        if (j.cdsRECEITA.locate("FICHA", 2))
            codigo = j.cdsRECEITA.fieldByName("CONTA_SIOPS").asVariant();
        campo<QPushButton>(j, "btncancelar")->click();
        return int(d.result());
    });
    // Triggered twice; each trigger runs one modal editor, taking the modal answers in the order
    // they were queued.
    testsupport::campo<QAction>(principal, "Relacionamentoda1")->trigger();
    testsupport::campo<QAction>(principal, "Relacionamentoda1")->trigger();
    EXPECT_EQ(respostas.count(ShownKind::ModalWindow), 2);
    EXPECT_EQ(respostas.count(ShownKind::MessageBox), 1);
    // A null field comes back as an invalid QVariant, so the code was saved as null and read back
    // that way.
    EXPECT_FALSE(codigo.isValid()); // null
    EXPECT_EQ(FRelacionar, nullptr);
}

// Each mode's menu action and page, shared by the menu and demo suites.
const CasoMenu menus[] = {
    {"revenue", "Relacionamentoda1", "TabSheetReceita"},
    {"deduction", "RelacionamentodaReceitadeDeduoAdmDireta1", "TabSheetDeduz"},
    {"expense", "RelacionamentodaDespesaAdmDireta1", "TabSheetDespesa"},
};

INSTANTIATE_TEST_SUITE_P(Menus, URelacionarMenu, ::testing::ValuesIn(menus),
                         [](const auto& info) { return std::string(info.param.nome); });

// On an installation laid out as the demo's, through the main window's menu: each mode opens,
// a code cleared on each sheet is saved, and the next opening shows both cleared.
class URelacionarDemo : public URelacionarTest, public ::testing::WithParamInterface<CasoMenu> {
protected:
    // Clears the first related account of a sheet and saves it; returns its key values.
    static QVariantList limpaESalva(TFRelacionar& j, FolhaRelacionamento folha) {
        const PaginaRelacionamento pagina = j.editor().pagina();
        // The set of the given sheet of the editor's current mode.
        platform::ClientDataSet& cds = j.editor().conjunto(pagina, folha).cds;
        QVariantList chave;
        // Stops on the first row, from the top, whose code is not null; if no row has one, the
        // scan ends at eof.
        for (cds.first(); !cds.eof(); cds.next()) {
            if (!cds.fieldByName("CONTA_SIOPS").isNull())
                break;
        }
        // A sheet with no related account fails the test, and an empty key is returned.
        EXPECT_FALSE(cds.eof()) << "no related account on the sheet";
        if (cds.eof())
            return chave;
        // The key fields for the mode, with their values collected in the same order, so that
        // locate can find the row again after reopening.
        for (const QString& campo : ChavesContas(pagina))
            chave << cds.fieldByName(campo).asVariant();
        // The popup clears the located row, and btnOK saves the sheet that is showing.
        campo<QAction>(j, "LimparaCampo1")->trigger();
        campo<QPushButton>(j, "btnOK")->click();
        return chave;
    }
    // True only when the key is not empty, the row is found on that sheet, and its code is null.
    static bool limpa(TFRelacionar& j, FolhaRelacionamento folha, const QVariantList& chave) {
        const PaginaRelacionamento pagina = j.editor().pagina();
        platform::ClientDataSet& cds = j.editor().conjunto(pagina, folha).cds;
        return !chave.isEmpty() && cds.locate(ChavesContas(pagina), chave) &&
               cds.fieldByName("CONTA_SIOPS").isNull();
    }
};

TEST_P(URelacionarDemo, cleared_codes_saved_on_both_sheets_show_saved_on_reopening) {
    // Installs the demo's layout, in which both years' databases exist.
    montaComoDemo();
    conecta();
    TfrmPrincipalSIOPS2013 principal(QStringList{"xq", "ana"});
    // As the program does: the main window owns the editor and the success boxes.
    platform::ui::setApplicationWindow(&principal);
    // Clears the application window when the test ends, even when a fatal assertion returns early.
    struct RestauraJanela {
        ~RestauraJanela() { platform::ui::setApplicationWindow(nullptr); }
    } restaura;
    auto* entrada = principal.findChild<QAction*>(QString::fromLatin1(GetParam().entrada));
    ASSERT_NE(entrada, nullptr);
    ScriptedResponder respostas;
    QVariantList chaveAtual, chaveSeguinte;
    QString pagina;
    // First opening: clears and saves a row on the current-year sheet, clicks to the next-year
    // sheet, clears and saves a row there too, then closes.
    respostas.answerModal([&](QDialog& d) {
        auto& j = dynamic_cast<TFRelacionar&>(d);
        // Opened from the menu, the editor is parented to the main window.
        EXPECT_EQ(j.parentWidget(), &principal);
        pagina = campo<QTabWidget>(j, "RzPageControlTipo")->currentWidget()->objectName();
        chaveAtual = limpaESalva(j, FolhaRelacionamento::Atual);
        PaginaFolhas* folhas = controleFolhas(j, j.editor().pagina());
        // The next-year sheet is reachable, because the demo's layout has its database.
        EXPECT_TRUE(folhas->isTabVisible(1));
        clicaAba(folhas, 1);
        EXPECT_EQ(folhas->currentIndex(), 1);
        chaveSeguinte = limpaESalva(j, FolhaRelacionamento::Seguinte);
        campo<QPushButton>(j, "btncancelar")->click();
        return int(d.result());
    });
    // One Ok for each success box: the current-year save and then the next-year save.
    respostas.answerMessage(Button::Ok);
    respostas.answerMessage(Button::Ok);
    bool atualLimpa = false, seguinteLimpa = false;
    respostas.answerModal([&](QDialog& d) {
        auto& j = dynamic_cast<TFRelacionar&>(d);
        atualLimpa = limpa(j, FolhaRelacionamento::Atual, chaveAtual);
        // The next-year sheet is clicked to before it is checked, so its set holds the next year's
        // rows.
        clicaAba(controleFolhas(j, j.editor().pagina()), 1);
        seguinteLimpa = limpa(j, FolhaRelacionamento::Seguinte, chaveSeguinte);
        campo<QPushButton>(j, "btncancelar")->click();
        return int(d.result());
    });
    entrada->trigger();
    entrada->trigger();
    EXPECT_EQ(pagina, GetParam().pagina);
    EXPECT_EQ(respostas.count(ShownKind::ModalWindow), 2);
    // A fatal check, since the two success boxes are indexed below. Entry 0 is the first modal
    // run, and entries 1 and 2 are its two saves' boxes.
    ASSERT_EQ(respostas.count(ShownKind::MessageBox), 2);
    EXPECT_EQ(respostas.shown()[1].text, QString::fromUtf8(MsgSalvoAtual));
    EXPECT_EQ(respostas.shown()[2].text, QString::fromUtf8(MsgSalvoSeguinte));
    // Both success boxes are owned by the main window set as the application window.
    EXPECT_EQ(respostas.shown()[1].owner, &principal);
    EXPECT_EQ(respostas.shown()[2].owner, &principal);
    EXPECT_TRUE(atualLimpa);
    EXPECT_TRUE(seguinteLimpa);
    // Both cleared rows read back as null, and the global is cleared after the second editor is
    // freed.
    EXPECT_EQ(FRelacionar, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Demo, URelacionarDemo, ::testing::ValuesIn(menus),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace
